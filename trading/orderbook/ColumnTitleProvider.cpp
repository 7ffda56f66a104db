#include "trading/orderbook/ColumnTitleProvider.h"

#include "grid/views/InterestFieldAliasMaps.h"

#include <map>

namespace
{
constexpr int32_t kNoTitleInterest = -1;
constexpr int32_t kPrices = CMarketDepthColumnKey::kPricesInterest;
constexpr int32_t kAggregated = CMarketDepthColumnKey::kAggregatedInterest;

// A column key without its side (and without its attribute name): the
// interest (kNoTitleInterest when there is none) and the field.
using CTitleKey = std::pair<int32_t, int32_t>;
using CTitleTable = std::map<CTitleKey, std::wstring>;

CTitleKey TitleKeyOf(const CMarketDepthColumnKey& key)
{
    return CTitleKey(key.interest.value_or(kNoTitleInterest), key.field);
}

// The header row's texts for the quantity columns of the prices view.
const CTitleTable& ShortTitles()
{
    static const CTitleTable table = {
        {{kPrices, 7}, L"Qty"},
        {{kPrices, 9}, L"Qty"},
        {{kPrices, 37}, L"Qty"},
    };
    return table;
}

const CTitleTable& LongTitles()
{
    static const CTitleTable table = {
        {{kNoTitleInterest, 0}, L"Row Numbers"},
        {{kPrices, 27}, L"MSDs"},
        {{kPrices, 26}, L"LSDs"},
        {{kPrices, 7}, L"Qty"},
        {{kPrices, 9}, L"Qty + All or None"},
        {{kPrices, 37}, L"Qty + Indicators"},
        {{kPrices, 20}, L"Hidden"},
        {{kPrices, 1}, L"Trader Code"},
        {{kPrices, 3}, L"Broker Code"},
        {{kPrices, 2}, L"Trader Co."},
        {{kPrices, 39}, L"Cum.Qty"},
        {{kAggregated, 5}, L"MSDs"},
        {{kAggregated, 4}, L"LSDs"},
        {{kAggregated, 9}, L"Cum.Qty"},
        {{kAggregated, 3}, L"Agg.Qty"},
    };
    return table;
}

bool FindTitle(const CTitleTable& table, const CMarketDepthColumnKey& key, std::wstring& title)
{
    const auto found = table.find(TitleKeyOf(key));
    if (found == table.end())
        return false;
    title = found->second;
    return true;
}

bool IsPriceColumn(const CMarketDepthColumnKey& key)
{
    const CTitleKey titleKey = TitleKeyOf(key);
    return titleKey == CTitleKey(kPrices, 6) || titleKey == CTitleKey(kAggregated, 2);
}

// The digit-part columns name their side in the short form too.
bool ShowsSideInShortTitle(const CMarketDepthColumnKey& key)
{
    const CTitleKey titleKey = TitleKeyOf(key);
    return titleKey == CTitleKey(kAggregated, 5) || titleKey == CTitleKey(kAggregated, 4) ||
           titleKey == CTitleKey(kPrices, 27) || titleKey == CTitleKey(kPrices, 26);
}
}

CColumnTitleProvider::CColumnTitleProvider(const IMarketDepthPriceObject& priceObject, EForm form)
    : m_form(form),
      m_fields(priceObject.GetBidAskFields()),
      m_aliases(priceObject.GetFieldNames(m_fieldNames)),
      m_mapping(priceObject.GetInterestType() == kAggregated ? &MapAggregatedFieldToAlias
                : priceObject.GetInterestType() == kPrices ? &MapPricesFieldToAlias
                                                           : nullptr)
{
}

bool CColumnTitleProvider::HasServerAlias(const CMarketDepthColumnKey& key) const
{
    if (key.field >= CMarketDepthColumnKey::kFirstAttributeField || !key.interest)
        return false;
    if (m_aliases.GetName() == L"System Default Aliases")
        return false;
    int32_t alias = 0;
    return m_mapping != nullptr && m_mapping(key.field, alias) && m_aliases.HasAlias(alias);
}

std::wstring CColumnTitleProvider::GetSideName(int32_t side) const
{
    const wchar_t* name = m_fields.GetSideName(side);
    return name != nullptr ? name : L"";
}

std::wstring CColumnTitleProvider::GetTitle(const CMarketDepthColumnKey& key) const
{
    std::wstring title;
    if (!HasServerAlias(key))
    {
        if (IsPriceColumn(key))
            title = GetSideName(key.side.value_or(0));
        if (title.empty() && m_form == FormShort)
            FindTitle(ShortTitles(), key, title);
        if (title.empty())
            FindTitle(LongTitles(), key, title);
    }
    if (title.empty() && key.field >= CMarketDepthColumnKey::kFirstAttributeField && key.stringId)
        title = *key.stringId;
    if (title.empty() && key.interest)
    {
        for (const auto& [field, text] : m_fieldNames)
        {
            if (field == key.field)
            {
                title = text;
                break;
            }
        }
    }
    if (title.empty())
        title = L"Unknown";
    if ((m_form == FormLong || ShowsSideInShortTitle(key)) && key.side)
        title += L" (" + GetSideName(*key.side) + L")";
    return title;
}
