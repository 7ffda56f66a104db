// The deal filter of the confirmation box and the ticker: the test order of
// Accepts, role matching, the day ranges on the local calendar and the
// server's midnight.

#include "trading/confirmation/DealFilter.h"

#include "records/DealRecord.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "tests/records/DealRecordTypes.h"
#include "tests/staticdata/CollectionBuilders.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/SessionCollectionWiring.h"
#include "tests/support/SystemTimes.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using sessiontest::FakeSession;
using testsupport::MakeSystemTime;

// Central European time without daylight saving: local is UTC + 1.
constexpr const char* kZone = "CET-1";

// Instrument 1 trades; instrument 7's period 3 traded in January only.
void FillFilterCollection(CInstCollection& collection)
{
    collection.ResetIdCounters();
    auto plain = std::make_unique<CInstTypeAtomic>(1, L"GDG", L"Gadget");
    plain->SetFlags(CInstTypeBase::FlagLiveInstrument);
    testsupport::AddTo(collection, std::move(plain));
    auto periodic = testsupport::MakeSequential(7, L"WIDGET", {{12, 0x700, 0}});
    periodic->SetFlags(CInstTypeBase::FlagLiveInstrument);
    testsupport::AddTo(collection, std::move(periodic));
    auto months = testsupport::MakeSequence(12, L"Months", {{3, L"Jan-26"}});
    months->GetItems().FindItem(3)->SetTradingWindow(MakeSystemTime(2026, 1, 1), MakeSystemTime(2026, 2, 1));
    testsupport::AddTo(collection, std::move(months));
}

class DealFilterTest : public testsupport::SessionCollectionWiring<>, public ::testing::Test
{
protected:
    DealFilterTest()
    {
        recordstest::EnsureDealRecordTypes();
        FillFilterCollection(collection);
        session.instruments = &collection;
        // Sunday 15 March 2026, 11:00 local.
        session.serverTime = MakeSystemTime(2026, 3, 15, 10, 0, 0);
    }

    testsupport::ScopedTimeZone zone{kZone};
    CInstCollection collection;
    FakeSession session{5, m_sessions, m_delayed, m_journal};
};

struct FilterSpec
{
    bool include = true;
    int32_t dayRange = CDealFilter::Today;
    uint32_t tradedAs = 0;
    int32_t companyId = 0;
    int32_t traderId = 0;
    bool brokerIds = false;
    bool wantedFlag = false;
};

// Initiator: broker 20, company 10, trader 11, user 21; aggressor: broker
// 40, company 30, trader 31, user 41. Instrument 1, bought by the initiator
// at 12:00 local today.
CDealRecord PlainDeal()
{
    CDealRecord deal;
    deal.SetInstLocator(CInstLocator(1, 0, 0, 0, 0));
    deal.SetDealTime(MakeSystemTime(2026, 3, 15, 11, 0, 0));
    deal.SetSide(1);
    deal.GetInitiator() = CDealParty{20, 10, 11, 21};
    deal.GetAggressor() = CDealParty{40, 30, 31, 41};
    return deal;
}
}

TEST_F(DealFilterTest, AcceptsByFlagDateInstrumentPartiesAndConfirmation)
{
    const CDealFilter::CInstrumentSet chosen{CInstLocator(1, 0, 0, 0, 0), CInstLocator(7, 0x105, 12, 3, 0),
                                             CInstLocator(99, 0, 0, 0, 0)};
    struct Case
    {
        const char* name;
        FilterSpec filter;
        std::function<void(CDealRecord&)> change;
        bool accepted;
    };
    const auto none = [](CDealRecord&) {};
    const auto flagged = [](CDealRecord& deal) { deal.SetFlagWords(0x2000, 0); };
    const auto at = [](int day, int hour, int minute, int second, int ms) {
        return [=](CDealRecord& deal) { deal.SetDealTime(MakeSystemTime(2026, 3, day, hour, minute, second, ms)); };
    };
    const auto state = [](uint32_t word) { return [=](CDealRecord& deal) { deal.SetConfirmState(word); }; };
    const auto instrument = [](CInstLocator locator) {
        return [=](CDealRecord& deal) { deal.SetInstLocator(locator); };
    };
    const auto sold = [](CDealRecord& deal) { deal.SetSide(2); };
    const auto specialParty = [](CDealRecord& deal) {
        deal.GetAggressor().CompanyId = -10;
        deal.GetAggressor().TraderId = -12;
    };
    const Case cases[] = {
        {"a plain deal", {}, none, true},
        {"flag 0x2000 unwanted", {}, flagged, false},
        {"flag 0x2000 wanted", {.wantedFlag = true}, flagged, true},
        {"flag wanted but clear", {.wantedFlag = true}, none, false},
        // Today runs from 00:00 up to 23:59:59 local time, that second
        // itself left out.
        {"a second before the day's end", {}, at(15, 22, 59, 58, 999), true},
        {"the day's end", {}, at(15, 22, 59, 59, 0), false},
        {"the last half second of the day", {}, at(15, 22, 59, 59, 500), false},
        {"the next midnight", {}, at(15, 23, 0, 0, 0), false},
        {"the first moment of the day", {}, at(14, 23, 0, 0, 0), true},
        {"just before the day", {}, at(14, 22, 59, 59, 999), false},
        {"any day", {.dayRange = CDealFilter::AnyDay}, at(1, 10, 0, 0, 0), true},
        // Validation: a period no longer tradable passes, an unknown
        // instrument does not.
        {"validation code 5 ignored", {}, instrument(CInstLocator(7, 0x105, 12, 3, 0)), true},
        {"validation code 1 rejects", {}, instrument(CInstLocator(99, 0, 0, 0, 0)), false},
        {"instrument not chosen", {}, instrument(CInstLocator(1, 0, 0, 0, 0)), true},
        {"excluded instrument", {.include = false}, none, false},
        // Companies: inactive ids filter nothing.
        {"company 0", {.companyId = 0}, none, true},
        {"company -1", {.companyId = -1}, none, true},
        {"company -10 without such a party", {.companyId = -10}, none, false},
        {"company -10 with a party of -10", {.companyId = -10}, specialParty, true},
        {"trader -12 with a party of -12", {.traderId = -12}, specialParty, true},
        {"trader -12 without such a party", {.traderId = -12}, none, false},
        {"traded-as 0 is any role", {.tradedAs = 0, .companyId = 30}, none, true},
        {"aggressor wanted as initiator", {.tradedAs = 4, .companyId = 30}, none, false},
        {"aggressor as aggressor", {.tradedAs = 8, .companyId = 30}, none, true},
        {"initiator as buyer when bought", {.tradedAs = 1, .companyId = 10}, none, true},
        {"aggressor as buyer when bought", {.tradedAs = 1, .companyId = 30}, none, false},
        {"aggressor as buyer when sold", {.tradedAs = 1, .companyId = 30}, sold, true},
        {"initiator as seller when sold", {.tradedAs = 2, .companyId = 10}, sold, true},
        {"trader as initiator", {.tradedAs = 4, .traderId = 11}, none, true},
        {"trader id is not a user id", {.traderId = 21}, none, false},
        {"broker ids in place of companies", {.companyId = 20, .brokerIds = true}, none, true},
        {"company id with broker ids", {.companyId = 10, .brokerIds = true}, none, false},
        {"user ids in place of traders", {.traderId = 41, .brokerIds = true}, none, true},
        // Only deals awaiting confirmation, on any day.
        {"awaiting: pending", {.dayRange = CDealFilter::AwaitingConfirmation}, state(0x10), true},
        {"awaiting: nothing asked", {.dayRange = CDealFilter::AwaitingConfirmation}, state(0), false},
        {"awaiting: confirmed", {.dayRange = CDealFilter::AwaitingConfirmation}, state(0x11), false},
    };
    for (const Case& c : cases)
    {
        CDealRecord deal = PlainDeal();
        c.change(deal);
        const FilterSpec& f = c.filter;
        const CDealFilter filter(&session, chosen, f.include, f.dayRange, f.tradedAs, f.companyId, f.traderId,
                                 f.brokerIds, f.wantedFlag);
        EXPECT_EQ(filter.Accepts(deal), c.accepted) << c.name;
    }
    EXPECT_EQ(CDealFilter(&session, chosen, true, 0, 0, 0, 0, false, false).GetTradedAs(), 15u);
}

TEST_F(DealFilterTest, DayRangesFollowTheLocalCalendar)
{
    struct Case
    {
        int32_t range;
        SYSTEMTIME start;
        SYSTEMTIME end;
    };
    // Bounds in UTC: local midnight is 23:00 UTC the day before.
    const SYSTEMTIME todayEnd = MakeSystemTime(2026, 3, 15, 22, 59, 59);
    const Case cases[] = {
        {CDealFilter::Today, MakeSystemTime(2026, 3, 14, 23, 0, 0), todayEnd},
        // Sunday is the week's seventh day: the week began on Monday the 9th.
        {CDealFilter::ThisWeek, MakeSystemTime(2026, 3, 8, 23, 0, 0), todayEnd},
        {CDealFilter::ThisMonth, MakeSystemTime(2026, 2, 28, 23, 0, 0), todayEnd},
        {CDealFilter::PreviousMonth, MakeSystemTime(2026, 1, 31, 23, 0, 0), MakeSystemTime(2026, 2, 28, 22, 59, 59)},
        // 27 days (February's 28 less one) before the 15th: the 16th.
        {CDealFilter::LastMonthToToday, MakeSystemTime(2026, 2, 15, 23, 0, 0), todayEnd},
    };
    for (const Case& c : cases)
    {
        CSystemTime start;
        CSystemTime end;
        GetDayRange(session, c.range, start, end);
        EXPECT_EQ(start, c.start) << c.range;
        EXPECT_EQ(end, c.end) << c.range;
    }
    CSystemTime start;
    CSystemTime end;
    GetDayRange(session, CDealFilter::AnyDay, start, end);
    EXPECT_EQ(start.wYear, 1899);
    EXPECT_EQ(end, todayEnd);

    // January takes December's 31 days.
    session.serverTime = MakeSystemTime(2026, 1, 20, 12, 0, 0);
    GetDayRange(session, CDealFilter::LastMonthToToday, start, end);
    EXPECT_EQ(start, CSystemTime(MakeSystemTime(2025, 12, 20, 23, 0, 0)));
    GetDayRange(session, CDealFilter::PreviousMonth, start, end);
    EXPECT_EQ(start, CSystemTime(MakeSystemTime(2025, 11, 30, 23, 0, 0)));
    EXPECT_EQ(end, CSystemTime(MakeSystemTime(2025, 12, 31, 22, 59, 59)));
}

TEST_F(DealFilterTest, MillisecondsToTheServersNextMidnight)
{
    EXPECT_EQ(MillisecondsToNextServerMidnight(session), 14u * 3600 * 1000);
    session.serverTime = MakeSystemTime(2026, 2, 28, 23, 59, 59, 750);
    EXPECT_EQ(MillisecondsToNextServerMidnight(session), 250u);
}
