#pragma once
// Names the columns of a market depth window. The short form gives the
// texts of the grid's header row, the long form those of the column chooser
// and the header cells' descriptions. A provider is made over the price
// object of the window's current view, asked for its columns' titles and
// dropped; it keeps nothing between uses.

#include "grid/interests/BidAskFieldsList.h"
#include "packages/AliasBundle.h"
#include "trading/orderbook/MarketDepthColumnKey.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What a provider reads of a market depth price object (a prices or an
// aggregated prices object).
class IMarketDepthPriceObject
{
public:
    using CFieldNames = std::vector<std::pair<int32_t, std::wstring>>;

    virtual ~IMarketDepthPriceObject() = default;
    // 105 for a prices object, 110 for an aggregated prices object.
    virtual int32_t GetInterestType() const = 0;
    virtual const CBidAskFieldsList& GetBidAskFields() const = 0;
    // Fills the (field, text) pairs of the object's fields, and answers the
    // alias bundle whose texts it used.
    virtual CAliasBundle GetFieldNames(CFieldNames& names) const = 0;
};

class CColumnTitleProvider
{
public:
    enum EForm : int32_t
    {
        FormShort = 0,
        FormLong = 1,
    };

    CColumnTitleProvider(const IMarketDepthPriceObject& priceObject, EForm form);

    std::wstring GetTitle(const CMarketDepthColumnKey& key) const;

private:
    using CAliasMapping = bool (*)(int32_t field, int32_t& alias) noexcept;

    bool HasServerAlias(const CMarketDepthColumnKey& key) const;
    std::wstring GetSideName(int32_t side) const;

    EForm m_form;
    CBidAskFieldsList m_fields;
    IMarketDepthPriceObject::CFieldNames m_fieldNames;
    CAliasBundle m_aliases;
    CAliasMapping m_mapping;
};
