#pragma once
// The price summary fields (2000 to 2048) of one item of a trading object:
// the best, best tradable and trader's best prices and quantities of an
// instrument, and its totals in the market, written through the owner's
// ApplyFieldStyle, coloured with the price colour settings and flashing
// while their highlight lasts. Window thread only.

#include <cstdint>

#include "grid/objects/PriceCellStyleWriter.h"

class CBaseInterest;
class CInstLocator;
class CPriceSummary;
class CZQRecord;
struct CInterestContext;
namespace Zentry::ServerConnection
{
class COrdoSession;
}

class CPriceSummaryDisplay
{
public:
    // The fixed colour key of summary values.
    static constexpr PriceColourKey kSummaryColourKey{PriceColourKey::Summary, PriceColourKey::NonTradable, 3, 2};

    // With sidesFromFieldList the side stored with each field entry decides
    // instead of the side its id implies.
    CPriceSummaryDisplay(CInterestContext* context, CBaseInterest& owner, bool sidesFromFieldList);

    // Every price summary field of the owner's field list for the item.
    void WriteFields(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator, uint32_t item);

private:
    void WritePrice(Zentry::ServerConnection::COrdoSession& session, const CPriceSummary& summary,
                    const CPriceColourContext& colours, int32_t fieldId, int32_t side, uint32_t item,
                    uint32_t position);
    void WriteTotal(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator,
                    const CPriceSummary& summary, const CPriceColourContext& colours, int32_t fieldId, int32_t side,
                    uint32_t item, uint32_t position);

    CInterestContext* m_context;
    CBaseInterest& m_owner;
    bool m_sidesFromFieldList;
    CPriceCellStyleWriter m_writer;
};

// The price a price summary field shows for the side (1 bid, 2 ask, 3 the
// bid when there is one, else the ask); null when the summary has none.
const CZQRecord* GetPriceSummaryRecord(const CPriceSummary& summary, int32_t fieldId, int32_t side);
// The font of a cell while the session is or is not connected.
void SetSessionStateFont(gridmodel::CGXStyle& style, const Zentry::ServerConnection::COrdoSession& session);
