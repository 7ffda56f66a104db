// The relations of the implied-price engine on an in-memory session: the
// worked examples of period spreads, period aggregation, combinations and
// product spreads publish the stated prices, and recalculations publish
// only what changed.
#include "prices/implied/RelationSupport.h"
#include "prices/implied/SequentialInterperiod.h"
#include "tests/support/ImpliedPriceSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace impliedrelationstest
{
namespace
{
using namespace DuviZode;
using testsupport::CImpliedPriceSession;
using testsupport::Months;
using CPrice = CZQRecord::CPrice;
using Journal = std::vector<std::string>;

// The journal without order ids, sorted.
Journal Sorted(CImpliedPriceSession& session)
{
    Journal journal = session.TakeJournal();
    for (std::string& line : journal)
        line = std::regex_replace(line, std::regex(" #[0-9]+"), "");
    std::sort(journal.begin(), journal.end());
    return journal;
}

constexpr uint32_t kPeriods = 20;
constexpr uint32_t kInstrument = 7;

CInstLocator Single(uint32_t item)
{
    return SinglePeriodLocator(kInstrument, kPeriods, item);
}
CInstLocator Spread(uint32_t first, uint32_t second)
{
    return SpreadLocator(kInstrument, kPeriods, first, second);
}

// Instrument 7 over three months of sequence 20 (items 1 to 3), the first
// one ended when the relation is built when asked.
class PeriodSpreads : public ::testing::Test
{
protected:
    void Build(uint32_t flags, bool firstEnded = false)
    {
        auto periods = Months(1, 1, 3);
        if (firstEnded)
            periods[0].tradingEnd = testsupport::Day(2000, 1);
        ASSERT_TRUE(session.data.AddSequence(kPeriods, periods));
        ASSERT_TRUE(session.data.AddSequential(kInstrument, 0x30, 70, {{kPeriods, 0x300, flags, {}}}));
        session.data.SetPriceDecimals(kInstrument, 0);
        session.Start();
    }
    void Quote(const CInstLocator& locator, int64_t bid, int64_t ask)
    {
        session.Insert(locator, kBidSide, CPrice(bid), ++m_orders);
        session.Insert(locator, kAskSide, CPrice(ask), ++m_orders);
    }

    CImpliedPriceSession session;
    int32_t m_orders = 0;
};

TEST_F(PeriodSpreads, TwoPeriodsImplyTheirSpread)
{
    Build(0xC);
    Quote(Single(1), 100, 101);
    Quote(Single(2), 98, 99);
    session.EndOfBatch();
    EXPECT_EQ(Sorted(session), (Journal{"+7:1-2 ask 3", "+7:1-2 bid 1"}));
    EXPECT_EQ(session.Best(Spread(1, 2), kBidSide), "1");
    EXPECT_EQ(session.Best(Spread(1, 2), kAskSide), "3");
    EXPECT_EQ(session.Best(Single(1), kBidSide), "100") << "no single period from a spread built on it";

    // A better bid of period 1 recalculates: a delete, then an insert under a
    // new order id.
    const int32_t before = session.FindBest(Spread(1, 2), kBidSide)->GetPriceLocator().GetOrderId().Get();
    session.Insert(Single(1), kBidSide, CPrice(102), ++m_orders);
    session.EndOfBatch();
    const Journal journal = session.TakeJournal();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0], "-7:1-2 #" + std::to_string(before));
    EXPECT_EQ(journal[1].rfind("+7:1-2 bid 3 #", 0), 0u) << journal[1];
    EXPECT_GT(session.FindBest(Spread(1, 2), kBidSide)->GetPriceLocator().GetOrderId().Get(), before);

    // A worse price leaves the best legs as they are: nothing is published.
    session.Insert(Single(1), kBidSide, CPrice(90), ++m_orders);
    session.EndOfBatch();
    EXPECT_TRUE(session.TakeJournal().empty());
}

// Full recalculations one after another: a spread built on the very same
// period prices stays published under its order while the states of its
// instrument give implied prices the same answer; once they answer
// otherwise it is withdrawn and published again, so that the session tests
// it against the states as they are. One whose period changed under the
// same order since the last recalculation is made again too.
TEST_F(PeriodSpreads, AFullRecalculationKeepsASpreadOnlyWhileItsLegsAndItsStatesStay)
{
    Build(0xC);
    Quote(Single(1), 100, 101);
    Quote(Single(2), 98, 99);
    session.EndOfBatch();
    session.TakeJournal();

    const CInstLocator own(kInstrument, CInstLocator::Sequence, kPeriods, 0, 0);
    const CInstLocator other(8, 0, 0, 0, 0);
    const Journal republished{"+7:1-2 ask 3", "+7:1-2 bid 1", "-7:1-2", "-7:1-2"};
    const struct
    {
        const char* name;
        std::vector<CInstLocator> allowing;
        Journal sent;
    } steps[] = {
        {"nothing changed", {}, {}},
        {"another instrument's states", {other}, {}},
        {"the instrument's states allow them", {own, other}, republished},
        {"the same states listed in another order", {other, own}, {}},
        {"the instrument's states refuse them again", {other}, republished},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        session.data.statesAllowingImplied = step.allowing;
        session.engine.RecalculateAll();
        session.EndOfBatch();
        EXPECT_EQ(Sorted(session), step.sent);
        EXPECT_EQ(session.Best(Spread(1, 2), kBidSide), "1");
    }

    session.Update(CPriceLocator(CEngineId(1), COrderId(1)),
                   CImpliedPriceSession::MakePrice(Single(1), kBidSide, CPrice(97), 1));
    session.engine.RecalculateAll();
    session.EndOfBatch();
    EXPECT_EQ(Sorted(session), (Journal{"+7:1-2 bid -2", "-7:1-2"}));
    EXPECT_EQ(session.Best(Spread(1, 2), kAskSide), "3");
}

TEST_F(PeriodSpreads, ASpreadAndOnePeriodImplyTheOtherPeriod)
{
    Build(0xC);
    Quote(Spread(1, 2), 2, 3);
    Quote(Single(2), 98, 99);
    session.EndOfBatch();
    EXPECT_EQ(Sorted(session), (Journal{"+7:1 ask 102", "+7:1 bid 100"}));

    CImpliedPriceSession other;
    ASSERT_TRUE(other.data.AddSequence(kPeriods, Months(1, 1, 3)));
    ASSERT_TRUE(other.data.AddSequential(kInstrument, 0x30, 70, {{kPeriods, 0x300, 0xC, {}}}));
    other.data.SetPriceDecimals(kInstrument, 0);
    other.Start();
    other.Insert(Spread(1, 2), kBidSide, CPrice(2), 1);
    other.Insert(Spread(1, 2), kAskSide, CPrice(3), 2);
    other.Insert(Single(1), kBidSide, CPrice(100), 3);
    other.Insert(Single(1), kAskSide, CPrice(101), 4);
    other.EndOfBatch();
    EXPECT_EQ(Sorted(other), (Journal{"+7:2 ask 99", "+7:2 bid 97"}));
}

TEST_F(PeriodSpreads, SecondMinusFirstSwapsTheRoles)
{
    Build(0xC | CSequentialInterperiod::SecondMinusFirst);
    Quote(Single(1), 100, 101);
    Quote(Single(2), 98, 99);
    session.EndOfBatch();
    EXPECT_EQ(session.Best(Spread(1, 2), kBidSide), "-3"); // bid(2) - ask(1)
    EXPECT_EQ(session.Best(Spread(1, 2), kAskSide), "-1"); // ask(2) - bid(1)
    Quote(Spread(2, 3), 2, 3);
    session.EndOfBatch();
    EXPECT_EQ(session.Best(Single(3), kBidSide), "100"); // bid(2) + bid(S)
    EXPECT_EQ(session.Best(Single(3), kAskSide), "102");
}

TEST_F(PeriodSpreads, AnEndedPeriodIsNeverALegAndTriggersCanBeOff)
{
    Build(0x8, true);
    Quote(Single(1), 100, 101);
    Quote(Single(2), 98, 99);
    Quote(Single(3), 96, 97);
    Quote(Spread(2, 3), 1, 2); // spreads trigger nothing without 0x4
    session.EndOfBatch();
    EXPECT_EQ(session.Best(Spread(1, 2), kBidSide), "none");
    EXPECT_EQ(session.Best(Spread(1, 3), kBidSide), "none");
    EXPECT_EQ(session.Best(Spread(2, 3), kBidSide), "1") << "the server's own spread";
    EXPECT_EQ(session.Best(Spread(2, 3), kAskSide), "2");
    ASSERT_NE(session.FindBest(Spread(2, 3), kAskSide), nullptr);
    // The implied spread 98 - 97 = 1 sits behind the server's 1 (not implied
    // first); the implied ask 99 - 96 = 3 behind the server's 2.
    EXPECT_FALSE(session.FindBest(Spread(2, 3), kBidSide)->IsImplied());
    EXPECT_EQ(session.engine.GetController()->GetRelationCount(), 1u);
}

constexpr uint32_t kMonths = 30;
constexpr uint32_t kQuarters = 31;
constexpr uint32_t kAggregated = 8;

class PeriodAggregation : public ::testing::Test
{
protected:
    void Build(int32_t w1, int32_t w2, int32_t w3)
    {
        auto months = Months(1, 1, 3);
        months[0].weightNumerator = w1;
        months[1].weightNumerator = w2;
        months[2].weightNumerator = w3;
        ASSERT_TRUE(session.data.AddSequence(kMonths, months));
        const testsupport::CPeriod quarter{10, testsupport::Day(2099, 1), testsupport::Day(2099, 4),
                                           testsupport::Day(2099, 1)};
        ASSERT_TRUE(session.data.AddSequence(kQuarters, {quarter}));
        ASSERT_TRUE(session.data.AddSequential(kAggregated, 0x30, 80, {{kMonths, 0x100, 0, {kQuarters}}}));
        session.data.SetPriceDecimals(kAggregated, 1);
        session.Start();
    }
    static CInstLocator Month(uint32_t item) { return SinglePeriodLocator(kAggregated, kMonths, item); }
    static CInstLocator Quarter() { return SinglePeriodLocator(kAggregated, kQuarters, 10); }

    CImpliedPriceSession session;
};

TEST_F(PeriodAggregation, EqualWeightsAverageTheMonths)
{
    Build(1, 1, 1);
    session.Insert(Month(1), kBidSide, CPrice(10), 1);
    session.Insert(Month(2), kBidSide, CPrice(11), 2);
    session.Insert(Month(3), kBidSide, CPrice(12), 3);
    session.EndOfBatch();
    EXPECT_EQ(session.Best(Quarter(), kBidSide), "11");
    EXPECT_EQ(session.Best(Quarter(), kAskSide), "none");

    // Best legs unchanged: nothing; one month without a price: withdrawn.
    session.TakeJournal();
    session.Insert(Month(3), kBidSide, CPrice(11), 4);
    session.EndOfBatch();
    EXPECT_TRUE(session.TakeJournal().empty());
    session.Delete(CPriceLocator(CEngineId(1), COrderId(2)));
    session.EndOfBatch();
    EXPECT_EQ(session.Best(Quarter(), kBidSide), "none");
    EXPECT_EQ(Sorted(session), Journal{"-8:10"});
}

// A full recalculation evaluates every quarter side from the months as they
// are: a side built on the very same month prices stays published under its
// order, one whose month changed (also under the same order) is made again,
// one missing a month is withdrawn.
TEST_F(PeriodAggregation, AFullRecalculationRemakesOnlyTheSidesWhoseMonthsChanged)
{
    Build(1, 1, 1);
    for (int32_t item = 1; item <= 3; ++item)
    {
        session.Insert(Month(static_cast<uint32_t>(item)), kBidSide, CPrice(10 + item), item);
        session.Insert(Month(static_cast<uint32_t>(item)), kAskSide, CPrice(20 + item), 10 + item);
    }
    session.EndOfBatch();
    ASSERT_EQ(session.Best(Quarter(), kBidSide), "12");
    ASSERT_EQ(session.Best(Quarter(), kAskSide), "22");
    session.TakeJournal();

    session.engine.RecalculateAll();
    session.EndOfBatch();
    EXPECT_TRUE(session.TakeJournal().empty());

    session.Update(CPriceLocator(CEngineId(1), COrderId(2)),
                   CImpliedPriceSession::MakePrice(Month(2), kBidSide, CPrice(15), 2));
    session.engine.RecalculateAll();
    session.EndOfBatch();
    EXPECT_EQ(session.Best(Quarter(), kBidSide), "13");
    EXPECT_EQ(session.Best(Quarter(), kAskSide), "22");
    EXPECT_EQ(Sorted(session), (Journal{"+8:10 bid 13", "-8:10"}));

    session.Delete(CPriceLocator(CEngineId(1), COrderId(13)));
    session.engine.RecalculateAll();
    session.EndOfBatch();
    EXPECT_EQ(session.Best(Quarter(), kBidSide), "13");
    EXPECT_EQ(session.Best(Quarter(), kAskSide), "none");
    EXPECT_EQ(Sorted(session), Journal{"-8:10"});
}

TEST_F(PeriodAggregation, WeightsAndRoundingAwayFromTheBetterSide)
{
    Build(31, 28, 31);
    for (auto [item, bid, ask] : {std::tuple{1u, 10, 10}, {2u, 11, 11}, {3u, 13, 13}})
    {
        session.Insert(Month(item), kBidSide, CPrice(bid), static_cast<int32_t>(item));
        session.Insert(Month(item), kAskSide, CPrice(ask), static_cast<int32_t>(item + 10));
    }
    session.EndOfBatch();
    const auto* bid = CCalculatedZqRecord::AsImplied(*session.FindBest(Quarter(), kBidSide));
    ASSERT_NE(bid, nullptr);
    EXPECT_EQ(bid->GetCalculationPrice(), CPrice(-1021, 90));
    EXPECT_EQ(session.Best(Quarter(), kBidSide), "113/10");
    EXPECT_EQ(session.Best(Quarter(), kAskSide), "57/5"); // 11.4
    EXPECT_EQ(bid->GetCalculationKind(), PeriodAggregationCalculation);
    EXPECT_EQ(bid->GetConstituents().size(), 3u);
}

TEST_F(PeriodAggregation, AQuarterNotEndingWithAMonthIsNeverPriced)
{
    ASSERT_TRUE(session.data.AddSequence(kMonths, Months(1, 1, 3)));
    const testsupport::CPeriod quarter{10, testsupport::Day(2099, 1), testsupport::Day(2099, 3, 15),
                                       testsupport::Day(2099, 1)};
    ASSERT_TRUE(session.data.AddSequence(kQuarters, {quarter}));
    ASSERT_TRUE(session.data.AddSequential(kAggregated, 0x30, 80, {{kMonths, 0x100, 0, {kQuarters}}}));
    session.Start();
    for (uint32_t item = 1; item <= 3; ++item)
        session.Insert(Month(item), kBidSide, CPrice(10), static_cast<int32_t>(item));
    session.EndOfBatch();
    EXPECT_EQ(session.Best(Quarter(), kBidSide), "none");
}

// C = A - B (C and A direction 0, B direction 1); B's ratio given.
class Combinations : public ::testing::Test
{
protected:
    void Build(int32_t ratioOfB, uint32_t flagsOfA = 0x30)
    {
        ASSERT_TRUE(session.data.AddAtomic(1, flagsOfA));
        ASSERT_TRUE(session.data.AddAtomic(2, 0x30));
        ASSERT_TRUE(session.data.AddCombination(3, 0x30, {{1, 1, 1, 0x4}, {2, ratioOfB, 1, 0x5}}));
        for (uint32_t id : {1u, 2u, 3u})
            session.data.SetPriceDecimals(id, 1);
        session.Start();
    }
    void Quote(uint32_t instrument, CPrice bid, CPrice ask)
    {
        session.Insert(CInstLocator(instrument, 0, 0, 0, 0), kBidSide, bid, ++m_orders);
        session.Insert(CInstLocator(instrument, 0, 0, 0, 0), kAskSide, ask, ++m_orders);
    }
    std::string Best(uint32_t instrument, int32_t side) { return session.Best(CInstLocator(instrument, 0, 0, 0, 0), side); }

    CImpliedPriceSession session;
    int32_t m_orders = 0;
};

TEST_F(Combinations, ACombinationAndItsLegsImplyEachOther)
{
    Build(1);
    EXPECT_EQ(session.engine.GetController()->GetRelationCount(), 3u);
    Quote(1, CPrice(100), CPrice(101));
    Quote(2, CPrice(98), CPrice(99));
    session.EndOfBatch();
    EXPECT_EQ(Sorted(session), (Journal{"+3 ask 3", "+3 bid 1"}));

    CImpliedPriceSession other;
    ASSERT_TRUE(other.data.AddAtomic(1, 0x30));
    ASSERT_TRUE(other.data.AddAtomic(2, 0x30));
    ASSERT_TRUE(other.data.AddCombination(3, 0x30, {{1, 1, 1, 0x4}, {2, 1, 1, 0x5}}));
    other.Start();
    other.Insert(CInstLocator(3, 0, 0, 0, 0), kBidSide, CPrice(2), 1);
    other.Insert(CInstLocator(3, 0, 0, 0, 0), kAskSide, CPrice(3), 2);
    other.Insert(CInstLocator(2, 0, 0, 0, 0), kBidSide, CPrice(98), 3);
    other.Insert(CInstLocator(2, 0, 0, 0, 0), kAskSide, CPrice(99), 4);
    other.EndOfBatch();
    EXPECT_EQ(Sorted(other), (Journal{"+1 ask 102", "+1 bid 100"}));
}

TEST_F(Combinations, ARatioDividesTheLegsPrice)
{
    Build(2);
    Quote(1, CPrice(100), CPrice(101));
    Quote(3, CPrice(2), CPrice(3));
    session.EndOfBatch();
    EXPECT_EQ(Best(2, kBidSide), "97/2");  // (100 - 3) / 2
    EXPECT_EQ(Best(2, kAskSide), "99/2");  // (101 - 2) / 2
    const auto* bid = CCalculatedZqRecord::AsImplied(*session.FindBest(CInstLocator(2, 0, 0, 0, 0), kBidSide));
    ASSERT_NE(bid, nullptr);
    EXPECT_EQ(bid->GetCalculationKind(), CombinationLegCalculation);
    EXPECT_EQ(bid->GetGenerationDepth(), 1u);
}

TEST_F(Combinations, ALegThatIsNoSourceCanOnlyBeCalculated)
{
    Build(1, 0x10); // A is calculable but no source
    EXPECT_EQ(session.engine.GetController()->GetRelationCount(), 1u);
    Quote(1, CPrice(100), CPrice(101));
    Quote(2, CPrice(98), CPrice(99));
    Quote(3, CPrice(2), CPrice(3));
    session.EndOfBatch();
    EXPECT_EQ(Sorted(session), (Journal{"+1 ask 102", "+1 bid 100"}));
}

TEST(ProductSpreads, EveryPeriodOfTheCombinationIsPricedApart)
{
    CImpliedPriceSession session;
    constexpr uint32_t kSequence = 40;
    ASSERT_TRUE(session.data.AddSequence(kSequence, Months(3, 3, 2))); // March (3), April (4)
    ASSERT_TRUE(session.data.AddAtomic(1, 0));
    ASSERT_TRUE(session.data.AddAtomic(2, 0));
    ASSERT_TRUE(session.data.AddCombination(3, 0, {{1, 1, 1, 0x4}, {2, 1, 1, 0x5}}));
    for (auto [sequential, underlying] : {std::pair{11u, 1u}, {12u, 2u}, {13u, 3u}})
    {
        ASSERT_TRUE(session.data.AddSequential(sequential, 0x30, underlying, {{kSequence, 0x100, 0x3, {}}}));
        session.data.SetPriceDecimals(sequential, 0);
    }
    session.Start();
    EXPECT_EQ(session.engine.GetController()->GetRelationCount(), 1u);
    const auto month = [&](uint32_t instrument, uint32_t item) { return SinglePeriodLocator(instrument, kSequence, item); };
    session.Insert(month(11, 3), kBidSide, CPrice(100), 1);
    session.Insert(month(11, 3), kAskSide, CPrice(101), 2);
    session.Insert(month(12, 3), kBidSide, CPrice(98), 3);
    session.Insert(month(12, 3), kAskSide, CPrice(99), 4);
    session.EndOfBatch();
    EXPECT_EQ(Sorted(session), (Journal{"+13:3 ask 3", "+13:3 bid 1"}));
    EXPECT_EQ(session.Best(month(13, 4), kBidSide), "none");
    // A first price of April makes April's relations.
    session.Insert(month(11, 4), kBidSide, CPrice(50), 5);
    session.Insert(month(13, 4), kAskSide, CPrice(7), 6);
    session.EndOfBatch();
    EXPECT_EQ(Sorted(session), Journal{"+12:4 bid 43"}); // bid(B) = bid(A) - ask(C)
}
}
}
