// The texts of the market events list: what an event's actions do and its
// message, its status, and its times in the local zone.

#include "MarketEventTesting.h"

#include "packages/MarketEventTexts.h"
#include "tests/support/FakeSystemClock.h"
#include "tests/support/ScopedTimeZone.h"

#include <gtest/gtest.h>

using namespace marketeventtest;
using testsupport::MakeSystemTime;

TEST(MarketEventTextsTest, ActionAndMessageTexts)
{
    const auto status = [](uint32_t flags) { return std::make_shared<CSetInstrumentStatusAction>(flags, L"ignored"); };
    const auto message = [](const wchar_t* text) { return std::make_shared<CSendMessageAction>(text); };
    struct Case
    {
        std::vector<CMarketEventActionPtr> actions;
        const wchar_t* actionText;
        const wchar_t* messageText;
    };
    const Case cases[] = {
        {{status(0x3), message(L"Opening")},
         L"Set Instrument Status  (Allow order entry, Allow trading), Send Message ",
         L"Opening"},
        {{status(0)}, L"Set Instrument Status ", L""},
        {{std::make_shared<CSetOverriddenStatusAction>(CSetInstrumentStatusAction(0x10, L"x"))},
         L"Override Instrument Status  (Allow manual deal)",
         L""},
        {{std::make_shared<CRevertAction>(), std::make_shared<CStartAuctionAction>(3)}, L"Revert, ", L""},
        {{std::make_shared<CStartAuctionAction>(3), std::make_shared<CRevertAction>()}, L"Revert", L""},
        {{message(L"one"), message(L"two")}, L"Send Message , Send Message ", L"two"},
        {{std::make_shared<CNewDayAction>()}, L"", L""},
        {{std::make_shared<CSetAuctionInProgressAction>(true), std::make_shared<CPriceAction>(1),
          std::make_shared<CPriceAction>(2), std::make_shared<CPriceAction>(0)},
         L"Withdraw Prices, Delete Prices, Price Action (No Action)",
         L""},
        {{std::make_shared<CStartAuctionAction>(1), std::make_shared<CStartAuctionAction>(2),
          std::make_shared<CStartAuctionAction>(4), std::make_shared<CTransitionSessionAction>(12, 3)},
         L"Opening Auction, Intraday Auction, Closing Auction, Transition Session for Series of Session: 12",
         L""},
    };
    for (const Case& c : cases)
    {
        CMarketEvent event;
        for (const CMarketEventActionPtr& action : c.actions)
            event.AddAction(action);
        std::wstring actionText;
        std::wstring messageText;
        DescribeActions(event, actionText, messageText);
        EXPECT_EQ(c.actionText, actionText);
        EXPECT_EQ(c.messageText, messageText);
    }
}

TEST(MarketEventTextsTest, StatusNames)
{
    const std::pair<int32_t, const wchar_t*> cases[] = {
        {0, L"Enabled"}, {1, L"Disabled"}, {2, L"Expired"}, {3, L"Template"}, {7, L"Enabled"}, {-1, L"Enabled"}};
    for (const auto& [status, name] : cases)
        EXPECT_EQ(name, GetStatusName(status)) << status;
}

TEST(MarketEventTextsTest, TimesInTheLocalZoneWithTodayShownAsTheTimeAlone)
{
    // Nine hours east of UTC all year; now is 5 March, 19:00 there.
    testsupport::ScopedTimeZone zone("JST-9");
    const testsupport::FakeSystemClock clock(MakeSystemTime(2024, 3, 5, 10, 0, 0, 0));
    struct Case
    {
        SYSTEMTIME utc;
        const wchar_t* text;
    };
    const Case cases[] = {
        // 4 March 23:30 UTC is 5 March 08:30 local: today.
        {MakeSystemTime(2024, 3, 4, 23, 30, 0, 0), L"08:30:00"},
        {MakeSystemTime(2024, 3, 5, 0, 30, 5, 0), L"09:30:05"},
        {MakeSystemTime(2024, 3, 4, 0, 30, 5, 0), L"04-Mar-2024 09:30:05"},
        {MakeSystemTime(2024, 3, 5, 15, 0, 0, 0), L"06-Mar-2024 00:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, FormatEventTime(FileTimeOf(c.utc), clock));
    EXPECT_EQ(L" - ", FormatEventTime(FILETIME(), clock));

    // Without a display time the display column shows the scheduled time.
    CMarketEvent event;
    event.SetScheduledTime(FileTimeOf(MakeSystemTime(2024, 3, 5, 0, 30, 5, 0)), clock);
    EXPECT_EQ(L"09:30:05", FormatScheduledTime(event, clock));
    EXPECT_EQ(L"09:30:05", FormatDisplayTime(event, clock));
    event.SetDisplayTime(FileTimeOf(MakeSystemTime(2024, 3, 4, 0, 0, 0, 0)));
    EXPECT_EQ(L"04-Mar-2024 09:00:00", FormatDisplayTime(event, clock));
}
