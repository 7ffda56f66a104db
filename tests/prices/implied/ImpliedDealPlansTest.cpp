// What the relations say about deals on their implied prices: the shape a
// deal plan must have, the deal price of one node from the others, and the
// sources of an implied price.
#include "prices/implied/ComboRel.h"
#include "prices/implied/PeriodAggregation.h"
#include "prices/implied/RelationSupport.h"
#include "prices/implied/SequentialInterperiod.h"
#include "records/CalculatedZqRecord.h"
#include "tests/support/ImpliedPriceSession.h"

#include <gtest/gtest.h>

namespace implieddealplanstest
{
namespace
{
using namespace DuviZode;
using testsupport::CImpliedPriceSession;
using CPrice = CZQRecord::CPrice;
using CQuantity = CZQRecord::CQuantity;

constexpr uint32_t kSequence = 20;

CDealInfoNode& Node(CDealInfoNode& node, const CInstLocator& locator, int32_t side, int64_t stored, int32_t kind = 0)
{
    node.SetInstLocator(locator);
    node.SetSide(side);
    node.SetPrice(CPrice(stored));
    node.SetQuantity(CQuantity(5));
    node.SetCalculationKind(kind);
    return node;
}

bool AcceptAll(CDealInfoNode&, CDealInfoNode::CPayload&)
{
    return true;
}

class DealPlans : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto months = testsupport::Months(1, 1, 3);
        months[1].weightNumerator = 2;
        ASSERT_TRUE(session.data.AddSequence(kSequence, months));
        ASSERT_TRUE(session.data.AddSequential(7, 0x30, 70, {{kSequence, 0x300, 0xC, {}}}));
        session.data.SetPriceDecimals(7, 1);
    }
    const CSequence& Sequence() { return *session.data.collection.FindSequence(kSequence); }
    static CInstLocator Single(uint32_t item) { return SinglePeriodLocator(7, kSequence, item); }

    CImpliedPriceSession session;
};

TEST_F(DealPlans, PeriodSpreads)
{
    const CSequentialInterperiod relation(7, Sequence(), 1, 0xC);
    // Implied bid of period 1 via period 2: bid(2) + bid(S(1, 2)).
    CDealInfoNode node;
    Node(node, Single(1), kBidSide, -100, PeriodSpreadCalculation);
    CDealInfoNode& spread = Node(node.AddChild(), SpreadLocator(7, kSequence, 1, 2), kBidSide, -2);
    CDealInfoNode& single = Node(node.AddChild(), Single(2), kBidSide, -98);
    node.GetPayload().ownerIndex = 4;
    ASSERT_TRUE(relation.CheckDealLegs(node, AcceptAll));
    EXPECT_EQ(spread.GetRepresentedNode(), &node);
    EXPECT_EQ(node.GetPayload().marks, CDealInfoNode::kShapeLegMark) << "the spread's mark goes to the implied node";
    EXPECT_EQ(single.GetPayload().marks, CDealInfoNode::kOtherLegMark);
    EXPECT_EQ(spread.GetPayload().ownerIndex, 4) << "payloads exchanged with a spread without legs";

    // Refused shapes: wrong side of the single period, unequal quantities.
    CDealInfoNode wrongSide(node);
    wrongSide.GetChild(1).SetSide(kAskSide);
    EXPECT_FALSE(relation.CheckDealLegs(wrongSide, AcceptAll));
    CDealInfoNode unequal(node);
    unequal.GetChild(0).SetQuantity(CQuantity(4));
    EXPECT_FALSE(relation.CheckDealLegs(unequal, AcceptAll));

    // Deal prices: the implied node from its legs, a leg from the others.
    EXPECT_TRUE(relation.PriceDeal(session.engine, node, node));
    EXPECT_EQ(node.GetPrice(), CPrice(-100));
    node.SetPrice(CPrice(-10033, 100));
    EXPECT_TRUE(relation.PriceDeal(session.engine, node, spread));
    EXPECT_EQ(spread.GetPrice(), CPrice(-23, 10)) << "-100.33 + 98 rounded to one decimal away from the better side";
    EXPECT_EQ(spread.GetCalculationKind(), PeriodSpreadCalculation);

    CInstCal::CSourceList sources;
    EXPECT_EQ(relation.ListSources(SpreadLocator(7, kSequence, 1, 2), kBidSide, sources), CInstCal::SpreadOrCombination);
    EXPECT_EQ(sources, (CInstCal::CSourceList{{Single(1), kBidSide}, {Single(2), kAskSide}}));
    sources.clear();
    EXPECT_EQ(relation.ListSources(Single(3), kAskSide, sources), CInstCal::OutrightOrLeg);
    EXPECT_EQ(sources.size(), 2u);
    EXPECT_EQ(relation.ListSources(CInstLocator(8, 0x105, kSequence, 1, 0), kAskSide, sources), CInstCal::NotProduced);
}

TEST_F(DealPlans, PeriodAggregation)
{
    const testsupport::CPeriod quarter{10, testsupport::Day(2099, 1), testsupport::Day(2099, 4),
                                       testsupport::Day(2099, 1)};
    ASSERT_TRUE(session.data.AddSequence(31, {quarter}));
    const CPeriodAggregation relation(7, Sequence(), *session.data.collection.FindSequence(31), 1);
    CDealInfoNode node;
    Node(node, SinglePeriodLocator(7, 31, 10), kBidSide, 0, PeriodAggregationCalculation);
    Node(node.AddChild(), Single(1), kBidSide, -10);
    Node(node.AddChild(), Single(2), kBidSide, -11); // weight 2
    Node(node.AddChild(), Single(3), kBidSide, -13);
    EXPECT_TRUE(relation.CheckDealLegs(node, AcceptAll));
    EXPECT_TRUE(relation.PriceDeal(session.engine, node, node));
    EXPECT_EQ(node.GetPrice(), CPrice(-56, 5)) << "a bid of 11.25 rounded down to 11.2";
    EXPECT_FALSE(relation.PriceDeal(session.engine, node, node.GetChild(0))) << "only the implied node is priced";
    node.SetCalculationKind(PeriodSpreadCalculation);
    EXPECT_FALSE(relation.CheckDealLegs(node, AcceptAll));

    CInstCal::CSourceList sources;
    EXPECT_EQ(relation.ListSources(SinglePeriodLocator(7, 31, 10), kAskSide, sources), CInstCal::OutrightOrLeg);
    EXPECT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[1].first.GetFirstItemId(), 2u);
    EXPECT_EQ(sources[1].second, kAskSide);
}

TEST_F(DealPlans, CombinationLegs)
{
    // C = A - 2B, B implied.
    const CInstLocator a(1, 0, 0, 0, 0), b(2, 0, 0, 0, 0), c(3, 0, 0, 0, 0);
    auto combination = std::make_shared<const CComboRel>(CComboRel::CEntries{
        {nullptr, c, {1, 1}, CComboRel::Calculated},
        {nullptr, a, {1, 1}, CComboRel::Calculated},
        {nullptr, b, {2, 1}, CComboRel::Calculated | CComboRel::Direction}});
    const CAtomicLeg leg(combination, 2);
    CDealInfoNode node;
    Node(node, b, kBidSide, 0, CombinationLegCalculation);
    Node(node.AddChild(), a, kBidSide, -100);
    Node(node.AddChild(), c, kAskSide, 3);
    EXPECT_TRUE(leg.PriceDeal(session.engine, node, node));
    EXPECT_EQ(node.GetPrice(), CPrice(-97, 2));
    EXPECT_TRUE(leg.PriceDeal(session.engine, node, node.GetChild(1)));
    EXPECT_EQ(node.GetChild(1).GetPrice(), CPrice(3)) << "C = B's price times 2 less A's";
    EXPECT_TRUE(leg.CheckDealLegs(node, AcceptAll));
    EXPECT_EQ(node.GetChild(1).GetPayload().marks, CDealInfoNode::kShapeLegMark);
    EXPECT_EQ(node.GetChild(0).GetPayload().marks, CDealInfoNode::kOtherLegMark);

    CInstCal::CSourceList sources;
    EXPECT_EQ(leg.ListSources(b, kBidSide, sources), CInstCal::OutrightOrLeg);
    EXPECT_EQ(sources, (CInstCal::CSourceList{{a, kBidSide}, {c, kAskSide}}));
    EXPECT_EQ(leg.ListSources(a, kBidSide, sources), CInstCal::NotProduced);

    // A zero ratio divides by zero: no price.
    auto broken = std::make_shared<const CComboRel>(CComboRel::CEntries{
        {nullptr, c, {1, 1}, CComboRel::Calculated}, {nullptr, a, {0, 1}, CComboRel::Calculated}});
    CDealInfoNode single;
    Node(single, a, kBidSide, 0, CombinationLegCalculation);
    Node(single.AddChild(), c, kBidSide, -1);
    EXPECT_FALSE(CAtomicLeg(broken, 1).PriceDeal(session.engine, single, single));
    EXPECT_THROW((void)CComboRel(CComboRel::CEntries{}), CComboRel::XEmpty);
}
}
}
