#include <gtest/gtest.h>
#include <tuple>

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

TEST(PriceColourKey, OnlyStatusAndStateIdentifyAKeyAndRulesSayWhichColoursApply)
{
    const PriceColourKey indicativeDelete(K::Indicative, K::Delete, 1, 1);
    EXPECT_EQ(std::make_tuple(indicativeDelete.status, indicativeDelete.state, indicativeDelete.baseRule,
                              indicativeDelete.highlightRule),
              std::make_tuple(0u, 3u, 0u, 2u));
    const PriceColourKey firmDelete(K::Firm, K::Delete, 1, 3);
    EXPECT_EQ(std::make_tuple(firmDelete.baseRule, firmDelete.highlightRule), std::make_tuple(1u, 3u));
    EXPECT_TRUE(firmDelete.IsDelete());
    EXPECT_FALSE(firmDelete.IsOrderDealt());
    EXPECT_TRUE(PriceColourKey(K::Firm, K::OrderDealt).IsOrderDealt());

    const PriceColourKey countdown(K::Countdown, K::NonTradable, 3, 2);
    const PriceColourKey sameCountdown(K::Countdown, K::NonTradable, 0, 2);
    EXPECT_TRUE(countdown == sameCountdown);
    EXPECT_FALSE(countdown < sameCountdown);
    EXPECT_FALSE(sameCountdown < countdown);

    struct Case
    {
        uint32_t rule;
        bool text;
        bool background;
    };
    const Case cases[] = {{0, true, false}, {1, false, true}, {2, true, true}, {3, false, false}, {4, false, false}};
    for (const Case& c : cases)
    {
        const PriceColourKey base(K::Summary, K::NonTradable, c.rule, 3);
        const PriceColourKey flash(K::Summary, K::NonTradable, 3, c.rule);
        EXPECT_EQ(base.AllowsTextColour(false), c.text) << c.rule;
        EXPECT_EQ(base.AllowsBackgroundColour(false), c.background) << c.rule;
        EXPECT_EQ(flash.AllowsTextColour(true), c.text) << c.rule;
        EXPECT_EQ(flash.AllowsBackgroundColour(true), c.background) << c.rule;
        EXPECT_FALSE(flash.AllowsTextColour(false) || flash.AllowsBackgroundColour(false)) << c.rule;
    }
}
