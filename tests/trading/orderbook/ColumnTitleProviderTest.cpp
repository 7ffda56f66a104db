// Titles of the market depth columns in the header row and chooser forms.
#include "trading/orderbook/ColumnTitleProvider.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
class CTitleTestPriceObject : public IMarketDepthPriceObject
{
public:
    CTitleTestPriceObject(int32_t type, CAliasBundle aliases, CFieldNames names)
        : m_type(type), m_aliases(std::move(aliases)), m_names(std::move(names))
    {
        m_fields.AddField(6, CBidAskFieldsList::SideBid);
        m_fields.AddField(6, CBidAskFieldsList::SideAsk);
    }
    int32_t GetInterestType() const override { return m_type; }
    const CBidAskFieldsList& GetBidAskFields() const override { return m_fields; }
    CAliasBundle GetFieldNames(CFieldNames& names) const override
    {
        names = m_names;
        return m_aliases;
    }

private:
    int32_t m_type;
    CAliasBundle m_aliases;
    CFieldNames m_names;
    CBidAskFieldsList m_fields;
};

CMarketDepthColumnKey TitleKey(std::optional<int32_t> interest, int32_t field, std::optional<int32_t> side,
                               std::optional<std::wstring> stringId = std::nullopt)
{
    return CMarketDepthColumnKey{interest, field, side, std::move(stringId)};
}

struct CTitleCase
{
    CMarketDepthColumnKey key;
    const wchar_t* shortTitle;
    const wchar_t* longTitle;
};

void ExpectTitles(const IMarketDepthPriceObject& object, const std::vector<CTitleCase>& cases)
{
    const CColumnTitleProvider shortForm(object, CColumnTitleProvider::FormShort);
    const CColumnTitleProvider longForm(object, CColumnTitleProvider::FormLong);
    for (const CTitleCase& c : cases)
    {
        EXPECT_EQ(shortForm.GetTitle(c.key), c.shortTitle) << c.key.field;
        EXPECT_EQ(longForm.GetTitle(c.key), c.longTitle) << c.key.field;
    }
}

const IMarketDepthPriceObject::CFieldNames kTitleFieldNames = {
    {0, L"<Spacer>"}, {1, L"Trader Company Code"}, {6, L"Price Value"}, {15, L"Last Update"}};
}

TEST(ColumnTitleProviderTest, FixedTitlesInBothForms)
{
    const CTitleTestPriceObject prices(105, CAliasBundle(CAliasBundle::FillDefaultTexts), kTitleFieldNames);
    ExpectTitles(prices, {
                             {TitleKey(105, 6, 1), L"Bid", L"Bid (Bid)"},
                             {TitleKey(105, 6, 2), L"Ask", L"Ask (Ask)"},
                             {TitleKey(105, 7, 1), L"Qty", L"Qty (Bid)"},
                             {TitleKey(105, 9, 2), L"Qty", L"Qty + All or None (Ask)"},
                             {TitleKey(105, 37, 1), L"Qty", L"Qty + Indicators (Bid)"},
                             {TitleKey(105, 27, 1), L"MSDs (Bid)", L"MSDs (Bid)"},
                             {TitleKey(105, 26, 2), L"LSDs (Ask)", L"LSDs (Ask)"},
                             {TitleKey(105, 1, 1), L"Trader Code", L"Trader Code (Bid)"},
                             {TitleKey(105, 20, 2), L"Hidden", L"Hidden (Ask)"},
                             {TitleKey(105, 39, 1), L"Cum.Qty", L"Cum.Qty (Bid)"},
                             {TitleKey(std::nullopt, 0, std::nullopt), L"Row Numbers", L"Row Numbers"},
                             // Attribute columns read their attribute's name.
                             {TitleKey(105, 1003, 2, L"Tenor"), L"Tenor", L"Tenor (Ask)"},
                             // The object's own name of the field, else "Unknown".
                             {TitleKey(105, 15, 1), L"Last Update", L"Last Update (Bid)"},
                             {TitleKey(105, 50, 1), L"Unknown", L"Unknown (Bid)"},
                             {TitleKey(105, 1004, 1), L"Unknown", L"Unknown (Bid)"},
                             {TitleKey(105, 15, std::nullopt), L"Last Update", L"Last Update"},
                         });
    const CTitleTestPriceObject aggregated(110, CAliasBundle(CAliasBundle::FillDefaultTexts), {});
    ExpectTitles(aggregated, {
                                 {TitleKey(110, 2, 1), L"Bid", L"Bid (Bid)"},
                                 {TitleKey(110, 5, 2), L"MSDs (Ask)", L"MSDs (Ask)"},
                                 {TitleKey(110, 4, 1), L"LSDs (Bid)", L"LSDs (Bid)"},
                                 {TitleKey(110, 3, 2), L"Agg.Qty", L"Agg.Qty (Ask)"},
                                 {TitleKey(110, 9, 1), L"Cum.Qty", L"Cum.Qty (Bid)"},
                             });
}

TEST(ColumnTitleProviderTest, AServerAliasReplacesTheFixedTitles)
{
    // Alias 6 names the trader company code (prices field 1), alias 13 the
    // price value (prices field 6, aggregated field 2).
    CAliasBundle server(7, L"Desk Aliases", L"");
    server.SetAlias(6, L"Firm");
    server.SetAlias(13, L"Px");
    const IMarketDepthPriceObject::CFieldNames serverNames = {{1, L"Firm"}, {6, L"Px"}, {2, L"Px"}};
    const CTitleTestPriceObject prices(105, server, serverNames);
    ExpectTitles(prices, {
                             {TitleKey(105, 1, 1), L"Firm", L"Firm (Bid)"},
                             {TitleKey(105, 6, 2), L"Px", L"Px (Ask)"},
                             // No alias of its own: the fixed text stays.
                             {TitleKey(105, 9, 2), L"Qty", L"Qty + All or None (Ask)"},
                         });
    const CTitleTestPriceObject aggregated(110, server, serverNames);
    ExpectTitles(aggregated, {{TitleKey(110, 2, 1), L"Px", L"Px (Bid)"}});

    // The same texts in the system's own bundle are no server alias.
    CAliasBundle system(CAliasBundle::FillDefaultTexts);
    system.SetAlias(6, L"Firm");
    const CTitleTestPriceObject defaults(105, system, serverNames);
    ExpectTitles(defaults, {{TitleKey(105, 1, 1), L"Trader Code", L"Trader Code (Bid)"}});
}
