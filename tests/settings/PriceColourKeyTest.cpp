#include <gtest/gtest.h>

#include "settings/PriceColourKey.h"

using K = PriceColourKey;

TEST(PriceColourKey, ParsesKeyTexts)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* separator;
        uint32_t status;
        uint32_t state;
        uint32_t baseRule;
    };
    const Case cases[] = {
        {L"Firm:Tradable", L":", K::Firm, K::Tradable, 0},
        {L"Withheld:Delete", L":", K::Firm, K::Delete, 0},
        {L"Own Activity:NonTradable", L":", K::OwnActivity, K::NonTradable, 2},
        {L"Summary:NonTradable", L":", K::Summary, K::NonTradable, 0},
        {L"Delete", L":", K::Firm, K::Delete, 0},
        {L"Firm", L":", K::Firm, K::Tradable, 0},
        {L"Calculated Indicative - Order Cancelled", L" - ", K::CalculatedIndicative, K::OrderCancelled, 0},
        {L"firm:nontradable", L":", K::Firm, K::Tradable, 0},
        {L"Take Profit:Not Yet Tradable", L":", K::TakeProfit, K::NotYetTradable, 0},
    };
    for (const Case& c : cases)
    {
        const PriceColourKey key = ParsePriceColourKeyText(c.text, c.separator);
        EXPECT_EQ(key.status, c.status) << c.text;
        EXPECT_EQ(key.state, c.state) << c.text;
        EXPECT_EQ(key.baseRule, c.baseRule) << c.text;
        EXPECT_EQ(key.highlightRule, 2u) << c.text;
    }
}

TEST(PriceColourKey, FormatsKeysAndLabels)
{
    EXPECT_EQ(FormatPriceColourKeyText({K::DealTicker, K::UnknownTradability}, L":"),
              L"Deal Ticker:Unknown Tradability");
    EXPECT_EQ(FormatPriceColourKeyText({12, 7}, L":"), L":");
    EXPECT_EQ(GetPriceColourKeyLabel({K::Firm, K::NonTradable}), L"Firm - Non Tradable");
    EXPECT_EQ(GetPriceColourKeyLabel({K::CalculatedIndicative, K::NonTradable}), L"Implied - Indicative");
    EXPECT_EQ(GetPriceColourKeyLabel({K::Firm, K::Delete}), L"Delete Pending");
    EXPECT_EQ(GetPriceColourKeyLabel({K::DealTicker, K::NonTradable}), L"Ticker");
    // Rules do not take part in the lookup.
    EXPECT_EQ(GetPriceColourKeyLabel({K::Summary, K::NonTradable, 0, 0}), L"Summary");
    EXPECT_EQ(GetPriceColourKeyLabel({K::StopOrder, K::Tradable}), L"Stop Order - Tradable");
    EXPECT_EQ(GetPriceColourKeyLabel({K::StopOrder, K::Tradable}), L"Stop Order - Tradable");
    EXPECT_EQ(GetPriceColourKeyLabel({K::Firm, K::NotYetTradable}), L"Firm - Not Yet Tradable");
}

TEST(PriceColourKey, ColourTexts)
{
    struct Case
    {
        const wchar_t* text;
        COLORREF colour;
    };
    const Case cases[] = {
        {L"255;0;0", 0x0000FF},
        {L"255:0:0", 0x0000FF},
        {L"300;0;0", RGB(44, 0, 0)},
        {L"1;2:3", RGB(1, 2, 3)},
        {L"InvalidColour", kInvalidColour},
        {L"invalidcolour", kInvalidColour},
        {L"1;2", kInvalidColour},
        {L"a;2;3", kInvalidColour},
        {L"1;2;3;4", kInvalidColour},
        {L"", kInvalidColour},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseColourText(c.text), c.colour) << c.text;

    EXPECT_EQ(FormatColourText(RGB(10, 200, 3)), L"10;200;3");
    EXPECT_EQ(FormatColourText(kInvalidColour), L"InvalidColour");
    EXPECT_EQ(FormatColourText(0), L"0;0;0");
}
