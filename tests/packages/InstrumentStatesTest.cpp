// Instrument states with their overrides and auctions, the instrument status
// request and answer (3/90, 3/91), and the session of a series that is
// active at a time.

#include "StaticDataBytes.h"

#include "foundation/Exception.h"
#include "foundation/SystemTime.h"
#include "packages/ActiveSessionFinder.h"
#include "packages/InstrumentStatusPackages.h"
#include "packages/MarketEventPackages.h"
#include "packages/NetPackageFactory.h"
#include "tests/packages/PackageTesting.h"
#include "tests/support/WorkCost.h"

#include <gtest/gtest.h>

using namespace staticdatatest;

namespace
{
constexpr uint32_t kSequenceItem = CInstLocator::Sequence | CInstLocator::FirstItem | CInstLocator::SinglePeriod;

CorePackageTypes::CPackagePtr Received(CorePackageTypes::PackageKey key, const Bytes& body)
{
    CorePackageTypes::INetPackageFactory factory;
    RegisterMarketEventPackages(factory);
    CSerializerContainer serializers;
    CorePackageTypes::CPackagePtr package;
    factory.Create(package, key, body.data(), static_cast<uint32_t>(body.size()), serializers, 3);
    return package;
}

TEST(InstrumentStatesTest, ItemsOfASequenceShareItsState)
{
    CInstrumentStateCollection states;
    states.SetInstrumentStatus(CInstLocator(100, kSequenceItem, 2, 5, 0), 0x1, L"Open");
    EXPECT_EQ(states.GetState(CInstLocator(100, kSequenceItem, 2, 9, 0)),
              states.GetState(CInstLocator(100, kSequenceItem, 2, 5, 0)));
    EXPECT_NE(nullptr, states.GetState(CInstLocator(100, CInstLocator::Sequence, 2, 0, 0)));
    EXPECT_EQ(nullptr, states.GetState(CInstLocator(100, 0, 0, 0, 0)));
    EXPECT_EQ(CInstLocator(100, CInstLocator::Sequence, 2, 0, 0),
              ReduceLocator(CInstLocator(100, kSequenceItem | CInstLocator::SecondItem, 2, 5, 6)));
    EXPECT_EQ(CInstLocator(100, 0, 0, 0, 0), ReduceLocator(CInstLocator(100, 0x100, 2, 5, 6)));

    // Overrides and reverts need a state.
    states.SetOverriddenStatus(CInstLocator(101, 0, 0, 0, 0), 0x3, L"Halted");
    states.Revert(CInstLocator(101, 0, 0, 0, 0));
    EXPECT_EQ(nullptr, states.GetState(CInstLocator(101, 0, 0, 0, 0)));
}

TEST(InstrumentStatesTest, OverridesLastUntilAReversion)
{
    CInstrumentStateCollection states;
    const CInstLocator locator(7, 0, 0, 0, 0);
    states.SetInstrumentStatus(locator, 0x3, L"");
    const auto state = states.GetState(locator);
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(L"Allow order entry, Allow trading", state->GetStatusText());
    EXPECT_TRUE(state->Allows(0x2));

    states.SetOverriddenStatus(locator, 0x1, L"Pre-open");
    EXPECT_EQ(L"Pre-open", state->GetStatusText());
    EXPECT_FALSE(state->Allows(0x2));
    EXPECT_TRUE(state->IsOverridden());
    // A new base status under an override changes only the base.
    states.SetInstrumentStatus(locator, 0x2, L"Trading");
    EXPECT_EQ(L"Pre-open", state->GetStatusText());
    EXPECT_FALSE(state->Allows(0x2));
    EXPECT_EQ(L"Trading", state->GetBaseStatusText());

    states.Revert(locator);
    EXPECT_EQ(L"Trading", state->GetStatusText());
    EXPECT_TRUE(state->Allows(0x2));
    states.SetInstrumentStatus(locator, 0x2, L"");
    EXPECT_EQ(L"Allow trading", state->GetStatusText());

    states.SetOverriddenStatus(locator, 0x21, L"");
    EXPECT_EQ(L"Allow order entry, Auction on Open", state->GetStatusText());
    // Bits without a name add a separator and nothing more.
    EXPECT_EQ(L"Allow order entry, ", GetAllowedActionsText(0x1 | 0x200));
}

TEST(InstrumentStatesTest, AuctionsAreCountedPerStateAndOverAll)
{
    CInstrumentStateCollection states;
    const CInstLocator locator(7, 0, 0, 0, 0);
    states.SetAuctionInProgress(locator, true);
    states.SetAuctionInProgress(locator, true);
    states.SetAuctionInProgress(locator, false);
    EXPECT_TRUE(states.IsAuctionInProgress(locator));
    EXPECT_TRUE(states.AnyAuctionInProgress());
    states.SetAuctionInProgress(locator, false);
    EXPECT_FALSE(states.IsAuctionInProgress(locator));
    EXPECT_FALSE(states.AnyAuctionInProgress());
    // A third end is refused and changes nothing: the counter stays the sum
    // of the states' counts. Ending one on an instrument without a state
    // leaves it without one.
    const CInstLocator unknown(8, 0, 0, 0, 0);
    for (const CInstLocator& ended : {locator, unknown})
    {
        try
        {
            states.SetAuctionInProgress(ended, false);
            ADD_FAILURE() << "no error";
        }
        catch (const std::out_of_range& e)
        {
            EXPECT_EQ(L"< 0 auctions in progress is invalid", GetExceptionMessage(e));
        }
        EXPECT_EQ(0, states.GetAuctionsInProgress());
    }
    ASSERT_NE(nullptr, states.GetState(locator));
    EXPECT_EQ(0, states.GetState(locator)->GetAuctionCount());
    EXPECT_EQ(nullptr, states.GetState(unknown));

    // A copy shares the counter and the states.
    CInstrumentStateCollection copy(states);
    copy.SetAuctionInProgress(locator, true);
    EXPECT_EQ(1, states.GetAuctionsInProgress());
    EXPECT_TRUE(states.IsAuctionInProgress(locator));
}

Bytes StateBody(uint8_t version, uint32_t overrideMask, uint32_t baseMask, bool overridden, const std::wstring& over,
                const std::wstring& base, int auctions)
{
    Wire state;
    state.Open().U8(version).U32(overrideMask).U32(baseMask).I32(overridden ? 1 : 0).Text(over).Text(base);
    if (auctions >= 0)
        state.U32(static_cast<uint32_t>(auctions));
    return state.Close().Get();
}

Bytes LocatorBody(uint32_t instrument, uint32_t flags, uint32_t sequence)
{
    return Wire().Open().U8(1).U32(instrument).U32(flags).U32(sequence).U32(sequence).U32(0).U32(0).Close().Get();
}

TEST(InstrumentStatesTest, TheStatusRequestAndAnswerOnTheWire)
{
    // 3/90: a section with the version alone.
    CGetInstrumentStatusPackage request;
    CSerializerContainer serializers;
    EXPECT_EQ((Bytes{1, 0, 0, 0, 1}), packagestest::Encode(request, serializers));
    EXPECT_NE(nullptr, Received(CGetInstrumentStatusPackage::Key(), Bytes{1, 0, 0, 0, 1}));
    EXPECT_THROW(Received(CGetInstrumentStatusPackage::Key(), Bytes{1, 0, 0, 0, 0}),
                 CorePackageTypes::CPackage::XBadPackageData);

    // 3/91 with one state of instrument 7, overridden, one auction, the
    // counter at 0.
    Wire body;
    body.Open().U8(1).Open().U8(2).Open().U8(1).I32(1);
    body.Append(LocatorBody(7, 0, 0)).Append(StateBody(2, 0x1, 0x3, true, L"Halt", L"Open", 1));
    body.Close().I32(0).Close().Close();
    const auto package = Received(CInstrumentStatusPackage::Key(), body);
    const auto* answer = dynamic_cast<const CInstrumentStatusPackage*>(package.get());
    ASSERT_NE(nullptr, answer);
    const auto state = answer->GetStates().GetState(CInstLocator(7, 0, 0, 0, 0));
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(L"Halt", state->GetStatusText());
    EXPECT_EQ(L"Open", state->GetBaseStatusText());
    EXPECT_TRUE(state->IsAuctionInProgress());
    EXPECT_FALSE(answer->GetStates().AnyAuctionInProgress());
    // Written again, byte for byte.
    CInstrumentStatusPackage copy(*answer);
    EXPECT_EQ(body.Get(), packagestest::Encode(copy, serializers));
}

TEST(InstrumentStatesTest, OlderAndBrokenStatusAnswers)
{
    // Outer version 0: nothing more is read.
    const auto empty = Received(CInstrumentStatusPackage::Key(), Wire().Open().U8(1).Open().U8(0).Close().Close());
    ASSERT_NE(nullptr, empty);
    EXPECT_TRUE(static_cast<const CInstrumentStatusPackage&>(*empty).GetStates().GetStates().empty());

    // Version 1 of the collection has no counter, version 1 of a state no
    // auction count; a key that is not reduced is kept and never found.
    Wire old;
    old.Open().U8(1).Open().U8(1).Open().U8(1).I32(2);
    old.Append(LocatorBody(7, 0, 0)).Append(StateBody(1, 0, 0x3, false, L"", L"", -1));
    old.Append(Wire().Open().U8(1).U32(8).U32(kSequenceItem).U32(2).U32(2).U32(5).U32(0).Close().Get());
    old.Append(StateBody(2, 0, 0x3, false, L"", L"", 0));
    old.Close().Close().Close();
    const auto package = Received(CInstrumentStatusPackage::Key(), old);
    ASSERT_NE(nullptr, package);
    const auto& states = static_cast<const CInstrumentStatusPackage&>(*package).GetStates();
    EXPECT_EQ(0, states.GetAuctionsInProgress());
    EXPECT_FALSE(states.IsAuctionInProgress(CInstLocator(7, 0, 0, 0, 0)));
    EXPECT_EQ(2u, states.GetStates().size());
    EXPECT_EQ(nullptr, states.GetState(CInstLocator(8, kSequenceItem, 2, 5, 0)));

    const Bytes broken[] = {
        // The map section of version 0.
        Wire().Open().U8(1).Open().U8(2).Open().U8(0).I32(0).Close().I32(0).Close().Close(),
        // More entries than bytes.
        Wire().Open().U8(1).Open().U8(2).Open().U8(1).I32(1000).Close().I32(0).Close().Close(),
        // An entry cut short.
        Wire().Open().U8(1).Open().U8(2).Open().U8(1).I32(1).Append(LocatorBody(7, 0, 0)).Close().I32(0).Close()
            .Close(),
        // The package version 0.
        Wire().Open().U8(0).Open().U8(0).Close().Close(),
    };
    for (const Bytes& body : broken)
        EXPECT_THROW(Received(CInstrumentStatusPackage::Key(), body), CorePackageTypes::CPackage::XBadPackageData);
}

// A 3/91 of states for the given instruments, each with empty texts.
Bytes StatusAnswer(uint32_t count, uint32_t idStep)
{
    Wire body;
    body.Open().U8(1).Open().U8(2).Open().U8(1).I32(static_cast<int32_t>(count));
    const Bytes state = StateBody(2, 0, 0x3, false, L"", L"", 0);
    for (uint32_t i = 1; i <= count; ++i)
        body.Append(LocatorBody(i * idStep, 0, 0)).Append(state);
    return body.Close().I32(0).Close().Close().Get();
}

TEST(InstrumentStatesTest, ManyStatesCostInProportionToTheirNumber)
{
    // Instrument ids 256 apart differ only above their low eight bits.
    constexpr uint32_t kSmall = 2000;
    constexpr uint32_t kLarge = 8 * kSmall;
    const Bytes small = StatusAnswer(kSmall, 256);
    const Bytes large = StatusAnswer(kLarge, 256);
    const auto readAndAsk = [](const Bytes& body, uint32_t count) {
        return [&body, count] {
            const auto package = Received(CInstrumentStatusPackage::Key(), body);
            const auto& states = static_cast<const CInstrumentStatusPackage&>(*package).GetStates();
            ASSERT_EQ(count, states.GetStates().size());
            for (uint32_t i = 1; i <= count; ++i)
                ASSERT_NE(nullptr, states.GetState(CInstLocator(i * 256, 0, 0, 0, 0)));
        };
    };
    const double ratio = testsupport::CostRatio(readAndAsk(small, kSmall), readAndAsk(large, kLarge));
    EXPECT_LT(ratio, 20.0) << "eight times the states cost " << ratio << " times as much";

    // An answer of more states than a collection may hold is refused, with
    // every entry there to be read.
    EXPECT_THROW(Received(CInstrumentStatusPackage::Key(),
                          StatusAnswer(CInstrumentStateCollection::kMaximumStates + 1, 1)),
                 CorePackageTypes::CPackage::XBadPackageData);
}

uint64_t At(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    return SystemTimeToUInt64(CSystemTime(static_cast<uint16_t>(year), static_cast<uint16_t>(month), 0,
                                          static_cast<uint16_t>(day), static_cast<uint16_t>(hour),
                                          static_cast<uint16_t>(minute), static_cast<uint16_t>(second),
                                          static_cast<uint16_t>(millisecond)));
}

nsTradingSessions::CSeriesOfSessions Weekdays(int startHour, int hours)
{
    nsTradingSessions::CSeriesOfSessions series(2);
    series.SetWeekdays({2, 3, 4, 5, 6});
    nsTradingSessions::CTradingSession session(4);
    session.SetName(L"Day");
    session.SetStart(CSystemTimeSpan(0, static_cast<int16_t>(startHour), 0, 0, 0));
    session.SetDuration(CSystemTimeSpan(0, static_cast<int16_t>(hours), 0, 0, 0));
    EXPECT_TRUE(series.AddSession(session));
    return series;
}

TEST(ActiveSessionFinderTest, SessionsActiveAtATime)
{
    using nsTradingSessions::CActiveSessionFinder;
    // 8 January 2024 is a Monday.
    const auto day = Weekdays(8, 9);
    struct Case
    {
        uint64_t time;
        bool active;
    };
    const Case cases[] = {
        {At(2024, 1, 8, 7, 59, 59, 800), true},
        {At(2024, 1, 8, 7, 59, 59, 700), false},
        {At(2024, 1, 8, 16, 59, 59, 700), true},
        {At(2024, 1, 8, 17, 0, 0, 0), false},
        {At(2024, 1, 13, 12, 0, 0, 0), false},
    };
    for (const Case& c : cases)
    {
        const CActiveSessionFinder finder(day, c.time, 250);
        EXPECT_EQ(c.active, finder.HasCurrent()) << c.time;
        EXPECT_EQ(c.active ? L"Day" : L"No Active Session", finder.GetCurrent().GetName());
    }
    // On Saturday the next session is Monday's.
    const CActiveSessionFinder saturday(day, At(2024, 1, 13, 12, 0, 0, 0), 250);
    EXPECT_EQ(At(2024, 1, 15, 8, 0, 0, 0), saturday.GetCurrentEnd());

    // A session past midnight is found only until midnight.
    const auto night = Weekdays(22, 4);
    EXPECT_TRUE(CActiveSessionFinder(night, At(2024, 1, 8, 23, 30, 0, 0), 250).HasCurrent());
    const CActiveSessionFinder tuesday(night, At(2024, 1, 9, 1, 0, 0, 0), 250);
    EXPECT_FALSE(tuesday.HasCurrent());
    EXPECT_EQ(At(2024, 1, 9, 22, 0, 0, 0), tuesday.GetCurrentEnd());

    // An excluded date moves the next session on; one with a time of day
    // excludes nothing.
    auto excluded = Weekdays(8, 9);
    excluded.AddExcludedDate(CSystemTime(2024, 1, 0, 15, 0, 0, 0, 0));
    excluded.AddExcludedDate(CSystemTime(2024, 1, 0, 16, 12, 0, 0, 0));
    EXPECT_EQ(At(2024, 1, 16, 8, 0, 0, 0), CActiveSessionFinder(excluded, At(2024, 1, 13, 12, 0, 0, 0), 250)
                                              .GetCurrentEnd());

    // A session lasting longer than FILETIME values reach runs past every
    // time asked about; its end does not wrap round to the next morning.
    nsTradingSessions::CSeriesOfSessions endless(3);
    nsTradingSessions::CTradingSession lasting(1);
    lasting.SetStart(CSystemTimeSpan(0, 8, 0, 0, 0));
    // In 100-ns units this length is 2^64 + 8384.
    lasting.SetDuration(CSystemTimeSpan(21350398, 5, 36, 10, 956));
    ASSERT_TRUE(endless.AddSession(lasting));
    const CActiveSessionFinder later(endless, At(2024, 1, 8, 9, 0, 0, 0), 250);
    EXPECT_TRUE(later.HasCurrent());
    EXPECT_EQ(platform::kMaxFileTime, later.GetCurrentEnd());

    // A series that never trades has no session at any time.
    auto never = Weekdays(8, 9);
    never.SetWeekdays({});
    EXPECT_FALSE(CActiveSessionFinder(never, At(2024, 1, 8, 9, 0, 0, 0), 250).HasCurrent());
}

// A series of weekdays 2 to 6 from 08:00 for 9 hours whose excluded dates are
// the count days from the first.
nsTradingSessions::CSeriesOfSessions ExcludingDays(int year, int month, int day, uint32_t count)
{
    auto series = Weekdays(8, 9);
    const CSystemTime first(static_cast<uint16_t>(year), static_cast<uint16_t>(month), 0, static_cast<uint16_t>(day),
                            0, 0, 0, 0);
    for (uint32_t i = 0; i < count; ++i)
        series.AddExcludedDate(first + CSystemTimeSpan(static_cast<int32_t>(i), 0, 0, 0, 0));
    return series;
}

TEST(ActiveSessionFinderTest, ExcludedDatesCostALookUpLittle)
{
    using nsTradingSessions::CActiveSessionFinder;
    // A run of excluded days moves the session on to the first day after it.
    const auto fortnight = ExcludingDays(2024, 1, 8, 14);
    EXPECT_EQ(At(2024, 1, 22, 8, 0, 0, 0), CActiveSessionFinder(fortnight, At(2024, 1, 8, 9, 0, 0, 0), 250)
                                               .GetCurrentEnd());

    // Every cell that shows a session looks it up again. Excluded dates long
    // past cost each look-up about as little as a few; a run of excluded
    // days ahead is searched only so far (here more than ten years of
    // days), after which the series has no session.
    constexpr uint32_t kSmall = 4000;
    constexpr uint32_t kLarge = 8 * kSmall;
    struct Case
    {
        const char* what;
        int year;
        bool active;
    };
    const Case cases[] = {
        {"past", 1900, true},
        {"ahead", 2024, false},
    };
    for (const Case& c : cases)
    {
        const auto small = ExcludingDays(c.year, 1, 8, kSmall);
        const auto large = ExcludingDays(c.year, 1, 8, kLarge);
        const auto lookUps = [&c](const nsTradingSessions::CSeriesOfSessions& series) {
            return [&c, &series] {
                for (int cell = 0; cell < 20; ++cell)
                    ASSERT_EQ(c.active, CActiveSessionFinder(series, At(2024, 1, 8, 9, 0, 0, 0), 250).HasCurrent())
                        << c.what;
            };
        };
        const double ratio = testsupport::CostRatio(lookUps(small), lookUps(large));
        EXPECT_LT(ratio, 3.0) << c.what << ": eight times the excluded dates cost " << ratio << " times as much";
    }
}
}
