#pragma once
// The look and the value of every grid cell that shows a live price: the
// price colour attribute the colour settings choose for the price, the
// hashed-out mark, the struck-out font while the session is disconnected,
// the timed colour steps (flashes) that follow a change, and the value with
// the instrument's decimal places, quantity marks, expiry texts and bitmap
// buttons. Trading objects make a CPriceCellStyleWriter for one writing pass;
// the free functions serve every other writer of price cells. Window thread
// only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/interests/BaseInterest.h"
#include "records/PriceLocator.h"
#include "records/ZQRecord.h"
#include "settings/PriceColourSettings.h"

namespace gridmodel
{
class CGXStyle;
}
namespace Zentry::ServerConnection
{
class COrdoSession;
class IZQRecordReg;
}
namespace PrcFmt
{
class CAttribValsCollection;
}
namespace InstrumentProperties
{
class CRecord;
}
class CDataTypeDefContainer;
class CClientTradingDB;
struct CInterestContext;

// What one price flash step needs: the item (row) whose cells flash, the two
// flash values (the first is the delay of the next step; both 0 end the
// flash), the account, the field positions of the flashing cells, the price
// and, for objects whose levels are no single price, a copy of the level as
// it was written.
struct CPriceFlashItem
{
    // The record is copied only when the interest has no price identity.
    CPriceFlashItem(int32_t itemIndex, uint32_t firstFlash, uint32_t secondFlash, const CPriceLocator& locator,
                    int32_t account, const CBaseInterest& interest, const CZQRecord& record,
                    const Zentry::ServerConnection::IZQRecordReg* recordReg);

    int32_t item = 0;
    uint32_t flash1 = 0;
    uint32_t flash2 = 0;
    int32_t accountId = 0;
    std::vector<int32_t> fieldPositions;
    CPriceLocator priceLocator;
    std::shared_ptr<const CZQRecord> record;
    // The registry of the session the price came from; a step finds its
    // price only in that registry.
    const Zentry::ServerConnection::IZQRecordReg* registry = nullptr;
};

class CPriceCellStyleWriter
{
public:
    // Flags.
    static constexpr uint32_t kHashedOut = 0x1;
    static constexpr uint32_t kNoPriceIdentity = 0x2;

    CPriceCellStyleWriter(CInterestContext* context, CBaseInterest& interest, bool suppressFlash);

    // The step runs after the item's first flash value; the item's row keys
    // it in the interest's pending callbacks.
    void ScheduleFlash(const CPriceFlashItem& item);
    // One flash step: the item's cells take the price's colours of now, the
    // row is repainted, and the next step is scheduled while one follows. A
    // step whose session or price has gone does nothing.
    void ContinueFlash(const CPriceFlashItem& item);
    // A summary display's price cell: its colours (hashed out past the
    // subscription limit) and, when they change later, a flash of the one
    // cell; then the style goes into the cell.
    void WriteSummaryPriceCell(Zentry::ServerConnection::COrdoSession& session, const CPriceColourContext& colours,
                               const CZQRecord& record, int32_t item, int32_t position, gridmodel::CGXStyle& style);

    uint32_t GetFlags() const noexcept { return m_flags; }
    void SetHashedOut(bool hashedOut) noexcept;
    bool IsFlashSuppressed() const noexcept { return m_suppressFlash; }
    CBaseInterest& GetInterest() const noexcept { return m_interest; }

private:
    CBaseInterest& m_interest;
    CInterestContext* m_context;
    bool m_suppressFlash;
    uint32_t m_flags = 0;
};

template <> inline void CInterestCallbackAction<CPriceFlashItem>::Execute()
{
    CPriceCellStyleWriter(m_interest.GetContext(), m_interest, false).ContinueFlash(m_item);
    m_interest.RemovePendingCallback(this);
}

// The value kinds of WritePriceValue.
enum EPriceValueKind : uint32_t
{
    PriceValueKind = 0,
    QuantityValueKind = 1,
    AllOrNoneMarkKind = 2,
    QuantityAllOrNoneKind = 3,
    BrokerCompanyCodeKind = 4,
    CompanyCodeKind = 5,
    OwnerNameKind = 6,
    LastUpdateKind = 7,
    HiddenQuantityKind = 8,
    HiddenPriceDeltaKind = 9,
    ValidityKind = 10,
    TreasuryFirstPartKind = 11,
    TreasurySecondPartKind = 12,
    ActivationPriceKind = 13,
    SettlementPriceKind = 14,
    QuantityHiddenMarkKind = 15,
    QuantityAllMarksKind = 16,
    OptionalTextKind = 17,
    CumulativeQuantityKind = 18,
};

// The colours of a price for the user in focus: black on white and no
// flash for a record without an order id, else the colour settings' (a
// colour they leave unset stays kInvalidColour).
void GetPriceCellColours(const CPriceColourSettings& settings, const CPriceColourContext& colours,
                         const CZQRecord& record, const Zentry::ServerConnection::COrdoSession& session,
                         bool noPriceIdentity, COLORREF& text, COLORREF& background, uint32_t& flash1,
                         uint32_t& flash2);
// The price's colour attribute (hashed out by flags bit 0x1, colours for no
// price identity by bit 0x2) and a font struck out while the session is not
// connected.
void MakePriceColouredStyle(gridmodel::CGXStyle& style, const CPriceColourSettings& settings,
                            const CPriceColourContext& colours, const CZQRecord& record,
                            const Zentry::ServerConnection::COrdoSession& session, uint32_t flags, uint32_t& flash1,
                            uint32_t& flash2);
// The look of a cell without a price: the attribute without colours.
void MakePriceColourStyle(gridmodel::CGXStyle& style, bool hashedOut);
// Black on light grey.
void MakeGreyPriceStyle(gridmodel::CGXStyle& style);

// The instrument properties of the cells of one line, looked up once for
// the line's locator rather than once a cell (each look-up takes the
// properties' lock). Kept only while the line is drawn: the properties are
// rebuilt between passes, never during one.
class CLinePropertiesMemo
{
public:
    explicit CLinePropertiesMemo(Zentry::ServerConnection::COrdoSession& session) noexcept : m_session(session) {}
    const InstrumentProperties::CRecord& Of(const CInstLocator& locator);

private:
    Zentry::ServerConnection::COrdoSession& m_session;
    CInstLocator m_locator;
    const InstrumentProperties::CRecord* m_record = nullptr;
};

// Writes the value of a kind (EPriceValueKind) into the style; false for a
// kind above 18, for the optional text and for an absent optional value.
// The memo, when given, serves the instrument's properties.
bool WritePriceValue(Zentry::ServerConnection::COrdoSession& session, const CZQRecord& record,
                     gridmodel::CGXStyle& style, uint32_t kind, CLinePropertiesMemo* memo = nullptr);
// A number with the instrument's display format of the kind; true.
bool WriteNumericValue(Zentry::ServerConnection::COrdoSession& session, double value, const CInstLocator& locator,
                       gridmodel::CGXStyle& style, uint32_t kind, CLinePropertiesMemo* memo = nullptr);
// The values of a kind whose texts are the widest the instrument's formats
// let it show (a price at the bounds the instrument accepts, with every
// decimal place; the largest quantity with its marks; an update time in
// each month), as WritePriceValue would write them; none for a kind whose
// texts have no such bound (names, codes, validity, treasury parts, ...).
void CollectWidestPriceValues(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator,
                              uint32_t kind, std::vector<gridmodel::CGXStyle>& out,
                              CLinePropertiesMemo* memo = nullptr);
// The first (kind 11) or second (kind 12) part of the price in treasury
// notation; empty for other kinds.
void GetTreasuryPartText(std::wstring& text, Zentry::ServerConnection::COrdoSession& session,
                         const CInstLocator& locator, const CZQRecord::CPrice& price, uint32_t kind);

// Attribute n of a price format: written when n is one of the container's
// definitions, the values are of the container's format id and hold one
// value per definition (numeric results as numbers with format code 2);
// else empty text and false.
bool WriteAttributeValue(Zentry::ServerConnection::COrdoSession& session, const PrcFmt::CAttribValsCollection& values,
                         int32_t formatId, gridmodel::CGXStyle& style, size_t attribute, int32_t side,
                         const CDataTypeDefContainer& container);
// The same with the first price format of the instrument's properties, and
// with the trading database's format of the price's format id (false when
// that is unknown).
bool WriteInstrumentAttributeValue(Zentry::ServerConnection::COrdoSession& session, const CZQRecord& record,
                                   gridmodel::CGXStyle& style, size_t attribute, int32_t side);
bool WriteBrokerAttributeValue(Zentry::ServerConnection::COrdoSession& session, const CZQRecord& record,
                               gridmodel::CGXStyle& style, size_t attribute, int32_t side);
// Every attribute of the broker's price formats for the instrument that has
// a value, joined by "; ", as text.
void WriteAllAttributes(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator,
                        int32_t brokerCompanyId, const PrcFmt::CAttribValsCollection& values, int32_t side,
                        gridmodel::CGXStyle& style);
// The text of the instrument's attribute n, for the attributes that stand
// for one (definitions of the instrument phase, 1000): the value the session
// holds for the instrument, else the attribute's default.
void WriteInstrumentAttributeText(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator,
                                  size_t attribute, gridmodel::CGXStyle& style);
// The name of the price's trading account, or empty text.
void WriteTradingAccount(const CClientTradingDB& database, const CZQRecord& record, gridmodel::CGXStyle& style);

// "-" below the instrument's default quantity, "+" above, empty when equal.
void WriteQuantityIndicator(Zentry::ServerConnection::COrdoSession& session, const CZQRecord& record,
                            gridmodel::CGXStyle& style);
// The deal and deal-volume buttons of a tradable price (bitmaps 218 and 219).
void WriteDealCell(Zentry::ServerConnection::COrdoSession& session, const CZQRecord& record,
                   gridmodel::CGXStyle& style);
void WriteDealVolumeCell(Zentry::ServerConnection::COrdoSession& session, const CZQRecord& record,
                         gridmodel::CGXStyle& style);
void WriteGroupCtrlPicture(gridmodel::CGXStyle& style);
void WriteGroupCtrlButton(bool pressed, gridmodel::CGXStyle& style);
// The price's current-session-only flag; false for a record without that
// member.
bool IsCurrentSessionOnlyPrice(const CZQRecord& record);
// A text value (value type string).
void WriteTextValue(gridmodel::CGXStyle& style, std::wstring text);
// "#BMP(id)", or empty text for -1.
std::wstring MakePictureValue(int32_t id);
