// The scripted trading server's market orders: what an order package is
// answered and what the market publishes of it, and how the server prints
// each published action.

#include "actions/DealConfirmAction.h"
#include "actions/DealPriceAction.h"
#include "actions/DealVolumeAction.h"
#include "actions/FailedActionResult.h"
#include "actions/MultiActionResults.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceMatcherAction.h"
#include "actions/PriceUpdAction.h"
#include "tests/records/DealRecordTypes.h"
#include "tests/records/PriceRecordTypes.h"
#include "tests/support/tradingserver/scenario/ScenarioAnswers.h"
#include "tests/support/tradingserver/scenario/ScenarioOrders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

namespace
{
using testsupport::ScenarioOrders;

testsupport::ServerScenario Market()
{
    testsupport::ServerScenario scenario;
    std::string error;
    EXPECT_TRUE(testsupport::ParseScenario("user ann secret\n"
                                           "user bob secret\n"
                                           "broker bob\n"
                                           "user cat secret\n"
                                           "broker cat nocompany\n"
                                           "user eve secret\n"
                                           "counterparty eve\n"
                                           "instrument 101 BUND \"Bund Future\"\n"
                                           "price 101 bid 131.25 50\n"
                                           "push 101 bid 131.26 40 60\n",
                                           scenario, error))
        << error;
    return scenario;
}

std::unique_ptr<CZQRecord> Order(int32_t side, int64_t hundredths, int64_t quantity)
{
    auto record = std::make_unique<CZQRecord>();
    record->SetInstLocator(CInstLocator(101, 0, 0, 0, 0));
    record->SetSide(side);
    record->SetBidAskPrice(side, CZQRecord::CPrice(hundredths, 100));
    record->SetQuantity(CZQRecord::CQuantity(quantity));
    record->SetState(ZQS_FIRM);
    return record;
}

boost::intrusive_ptr<CoreActionTypes::CMultiActionRecord> Package(std::unique_ptr<CoreActionTypes::CBaseAction> action)
{
    auto package = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord());
    package->AddAction(std::move(action));
    return package;
}

const CMultiActionResult& OnlyResult(const ScenarioOrders::Outcome& outcome)
{
    const auto* results = dynamic_cast<const CMultiActionResults*>(outcome.results.get());
    EXPECT_NE(results, nullptr);
    EXPECT_EQ(results->GetRecords().size(), 1u);
    return results->GetRecords().at(0);
}

const CoreActionTypes::CBaseAction* OnlyPublished(const ScenarioOrders::Outcome& outcome)
{
    const auto* published = dynamic_cast<const CoreActionTypes::CMultiActionRecord*>(outcome.published.get());
    if (!published || published->GetActions().size() != 1)
        return nullptr;
    return published->GetActions()[0].get();
}

class ScenarioOrdersTest : public ::testing::Test
{
protected:
    // The price records are set up before the orders are made.
    bool m_recordTypes = (recordstest::EnsurePriceRecordTypes(), true);
    testsupport::ServerScenario m_scenario = Market();
    ScenarioOrders m_orders{m_scenario};
};
}

TEST_F(ScenarioOrdersTest, AnOrderIsEnteredAmendedAndDeletedAsTheMarketPublishesIt)
{
    // The scenario's prices are the market's first orders.
    ASSERT_NE(m_orders.Find(1), nullptr);
    ASSERT_NE(m_orders.Find(2), nullptr);

    // Entered: numbered after them, of the own company, its owner's to
    // change, named in the result.
    auto entered = Order(kAskSide, 13135, 6);
    entered->SetTimeInForce(TIF_GoodTillDate);
    entered->SetDuration(3600);
    const ScenarioOrders::Outcome insert =
        m_orders.Apply(L"ann", *Package(std::make_unique<CPriceInsAction>(std::move(entered), 1)));
    const CMultiActionResult& named = OnlyResult(insert);
    EXPECT_EQ(named.GetData(), nullptr);
    EXPECT_EQ(named.GetFirstValue(), testsupport::kScenarioEngine);
    EXPECT_EQ(named.GetSecondValue(), 3);
    EXPECT_EQ(named.GetTrailingValue(), 3);
    const auto* inserted = dynamic_cast<const CPriceInsAction*>(OnlyPublished(insert));
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted->GetRecord()->GetPriceLocator(),
              CPriceLocator(CEngineId(testsupport::kScenarioEngine), COrderId(3)));
    EXPECT_EQ(inserted->GetRecord()->GetPersistentOrderId(), 3);
    EXPECT_EQ(inserted->GetRecord()->GetCompanyId(), testsupport::kScenarioOwnCompany);
    EXPECT_EQ(inserted->GetRecord()->GetPermittedActions() & 0x6, 0x6u);
    EXPECT_EQ(insert.lines, std::vector<std::string>{"insert order 3: BUND ask 131.35 x 6, Good Till Date (3600 s)"});

    // Amended: the new price and quantity under the same order.
    const CPriceLocator locator = inserted->GetRecord()->GetPriceLocator();
    auto amended = Order(kAskSide, 13128, 7);
    amended->SetPriceLocator(locator);
    const ScenarioOrders::Outcome update =
        m_orders.Apply(L"ann", *Package(std::make_unique<CPriceUpdAction>(locator, std::move(amended), 2)));
    EXPECT_EQ(OnlyResult(update).GetSecondValue(), 3);
    const auto* updated = dynamic_cast<const CPriceUpdAction*>(OnlyPublished(update));
    ASSERT_NE(updated, nullptr);
    EXPECT_EQ(updated->GetOldPriceLocator(), locator);
    EXPECT_EQ(updated->GetNewRecord()->GetPriceLocator(), locator);
    EXPECT_EQ(updated->GetNewRecord()->GetPersistentOrderId(), 3);
    EXPECT_EQ(updated->GetNewRecord()->GetCompanyId(), testsupport::kScenarioOwnCompany);
    EXPECT_EQ(update.lines, std::vector<std::string>{"update order 3: BUND ask 131.28 x 7, Good Till Cancelled"});
    ASSERT_NE(m_orders.Find(3), nullptr);
    EXPECT_EQ(m_orders.Find(3)->GetQuantity(), CZQRecord::CQuantity(7));

    // Deleted: gone from the market.
    const ScenarioOrders::Outcome removal = m_orders.Apply(L"ann", *Package(MakePriceDelAction(locator)));
    EXPECT_EQ(OnlyResult(removal).GetData(), nullptr);
    ASSERT_NE(dynamic_cast<const CPriceDelAction*>(OnlyPublished(removal)), nullptr);
    EXPECT_EQ(removal.lines, std::vector<std::string>{"delete order 3: BUND ask 131.28 x 7, Good Till Cancelled"});
    EXPECT_EQ(m_orders.Find(3), nullptr);
}

TEST_F(ScenarioOrdersTest, AnOrderTheMarketDoesNotKeepIsRefusedAndOtherActionsAreDone)
{
    const CPriceLocator unknown(CEngineId(testsupport::kScenarioEngine), COrderId(99));
    auto amended = Order(kBidSide, 13100, 1);
    for (const auto& outcome :
         {m_orders.Apply(L"ann", *Package(std::make_unique<CPriceUpdAction>(unknown, std::move(amended), 2))),
          m_orders.Apply(L"ann", *Package(MakePriceDelAction(unknown)))})
    {
        const auto* failed = dynamic_cast<const CFailedActionResult*>(OnlyResult(outcome).GetData());
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->GetErrorMessage(), ScenarioOrders::kNoSuchOrder);
        EXPECT_EQ(outcome.published, nullptr);
    }
    recordstest::EnsureDealRecordTypes();
    const ScenarioOrders::Outcome other = m_orders.Apply(L"ann", *Package(std::make_unique<CDealConfirmAction>()));
    EXPECT_EQ(OnlyResult(other).GetData(), nullptr);
    EXPECT_EQ(other.published, nullptr);
}

TEST_F(ScenarioOrdersTest, OnlyAUserWhoMayActForTheOrdersCompanyChangesIt)
{
    // Order 1 is the counterparty's: its own trader and a broker who acts
    // for companies may change it; a trader of the other company and a
    // broker who acts for none may not, and the order stays as it was.
    const CPriceLocator counterparty(CEngineId(testsupport::kScenarioEngine), COrderId(1));
    const struct
    {
        const wchar_t* user;
        bool allowed;
    } cases[] = {{L"ann", false}, {L"cat", false}, {L"eve", true}, {L"bob", true}};
    for (const auto& c : cases)
    {
        auto amended = Order(kBidSide, 13128, 40);
        amended->SetPriceLocator(counterparty);
        const ScenarioOrders::Outcome update =
            m_orders.Apply(c.user, *Package(std::make_unique<CPriceUpdAction>(counterparty, std::move(amended), 2)));
        const auto* failed = dynamic_cast<const CFailedActionResult*>(OnlyResult(update).GetData());
        if (c.allowed)
        {
            EXPECT_EQ(failed, nullptr);
            EXPECT_NE(update.published, nullptr);
            continue;
        }
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->GetErrorMessage(), ScenarioOrders::kNotYourOrder);
        EXPECT_EQ(update.published, nullptr);
        const ScenarioOrders::Outcome removal = m_orders.Apply(c.user, *Package(MakePriceDelAction(counterparty)));
        ASSERT_NE(dynamic_cast<const CFailedActionResult*>(OnlyResult(removal).GetData()), nullptr);
        EXPECT_EQ(removal.published, nullptr);
        EXPECT_EQ(m_orders.Find(1)->GetQuantity(), CZQRecord::CQuantity(50));
    }
}

TEST_F(ScenarioOrdersTest, APriceMatcherWithdrawsOrDeletesTheOrdersItSelectsThatTheUserMayChange)
{
    // Order 3 is ann's, 4 bob's (both of the own company), 1 and 2 the
    // counterparty's; the matcher names the market's engine unless said.
    const struct
    {
        const wchar_t* user;
        int32_t company;
        int32_t owner;
        uint32_t kind;
        uint32_t engine;
        std::vector<std::string> lines;
    } cases[] = {
        // Withdraw All of a trader: his company's live orders.
        {L"ann", 1, 0, CPriceMatcherAction::UPD, 1,
         {"update order 3: BUND bid 131.27 x 5, Good Till Cancelled, withheld",
          "update order 4: BUND ask 131.35 x 6, Good Till Cancelled, withheld"}},
        // Withdraw Me: his own orders only.
        {L"ann", 1, 11, CPriceMatcherAction::UPD, 1,
         {"update order 3: BUND bid 131.27 x 5, Good Till Cancelled, withheld"}},
        {L"ann", 1, 0, CPriceMatcherAction::DEL, 1,
         {"delete order 3: BUND bid 131.27 x 5, Good Till Cancelled",
          "delete order 4: BUND ask 131.35 x 6, Good Till Cancelled"}},
        // Another company's orders are not the trader's to change.
        {L"ann", 2, 0, CPriceMatcherAction::DEL, 1, {}},
        // A broker acting for the counterparty changes its orders.
        {L"bob", 2, 0, CPriceMatcherAction::DEL, 1,
         {"delete order 1: BUND bid 131.25 x 50, Good Till Cancelled",
          "delete order 2: BUND bid 131.26 x 40, Good Till Cancelled"}},
        // No orders live on another engine; a query changes nothing.
        {L"ann", 1, 0, CPriceMatcherAction::DEL, 2, {}},
        {L"ann", 1, 0, CPriceMatcherAction::QUERY, 1, {}},
    };
    for (const auto& c : cases)
    {
        ScenarioOrders orders(m_scenario);
        for (const auto& [user, owner, side, hundredths, quantity] :
             {std::tuple{L"ann", 11, kBidSide, 13127, 5}, std::tuple{L"bob", 12, kAskSide, 13135, 6}})
        {
            auto order = Order(side, hundredths, quantity);
            order->SetPriceOwnerId(owner);
            ASSERT_NE(orders.Apply(user, *Package(std::make_unique<CPriceInsAction>(std::move(order), 1))).published,
                      nullptr);
        }
        CPriceMatcher matcher;
        matcher.SetCompany(c.company);
        if (c.owner != 0)
            matcher.SetPriceOwner(c.owner);
        if (c.kind == CPriceMatcherAction::UPD)
            matcher.SetPriceStates(ZQS_FIRM);
        CPriceMatcherAction action(matcher, c.kind);
        if (c.kind == CPriceMatcherAction::UPD)
            action.SetUpdate(ZQS_WITHHELD);
        action.SetEngineId(CEngineId(c.engine));
        const ScenarioOrders::Outcome outcome =
            orders.Apply(c.user, *Package(std::make_unique<CPriceMatcherAction>(action)));
        EXPECT_EQ(OnlyResult(outcome).GetData(), nullptr);
        EXPECT_EQ(outcome.lines, c.lines) << c.company << " " << c.owner << " " << c.kind << " " << c.engine;
        EXPECT_EQ(outcome.published == nullptr, c.lines.empty());
        // What was published is what the market now keeps.
        for (int32_t id = 1; id <= 4; ++id)
        {
            const std::string number = " order " + std::to_string(id) + ":";
            const bool deleted = std::any_of(c.lines.begin(), c.lines.end(), [&](const std::string& line) {
                return line.rfind("delete" + number, 0) == 0;
            });
            const bool withheld = std::any_of(c.lines.begin(), c.lines.end(), [&](const std::string& line) {
                return line.rfind("update" + number, 0) == 0;
            });
            EXPECT_EQ(orders.Find(id) == nullptr, deleted) << id;
            if (orders.Find(id))
                EXPECT_EQ(orders.Find(id)->IsWithheld(), withheld) << id;
        }
    }
}

TEST_F(ScenarioOrdersTest, ADealTakesTheBestOrdersOfOtherCompaniesOrChangesNothing)
{
    // The counterparty's bids: order 2 at 131.26 x 40, order 1 at 131.25 x
    // 50. A volume deal sends the average it expects (a bid's stored price
    // negated); a price deal names the order.
    const auto volume = [](int64_t quantity, int64_t averageHundredths) {
        auto action = std::make_unique<CDealVolumeAction>();
        action->SetInstrument(CInstLocator(101, 0, 0, 0, 0));
        action->SetEngineId(CEngineId(testsupport::kScenarioEngine));
        action->SetSide(kBidSide);
        action->SetQuantity(CDealVolumeAction::CQuantity(quantity));
        action->SetPrice(CDealVolumeAction::CPrice(-averageHundredths, 100));
        return std::unique_ptr<CoreActionTypes::CBaseAction>(std::move(action));
    };
    const auto single = [](int32_t order, int64_t quantity) {
        return std::unique_ptr<CoreActionTypes::CBaseAction>(std::make_unique<CDealPriceAction>(
            CPriceLocator(CEngineId(testsupport::kScenarioEngine), COrderId(order)), CDealPriceAction::CQuantity(quantity),
            CActionTarget()));
    };
    struct Case
    {
        const wchar_t* user;
        std::function<std::unique_ptr<CoreActionTypes::CBaseAction>()> action;
        const wchar_t* refusal;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {L"ann", [&] { return volume(60, 13125); }, L"",
         {"delete order 2: BUND bid 131.26 x 40, Good Till Cancelled", "deal 1: ann sold 40 of order 2 at 131.26",
          "update order 1: BUND bid 131.25 x 30, Good Till Cancelled", "deal 2: ann sold 20 of order 1 at 131.25"}},
        {L"ann", [&] { return single(1, 5); }, L"",
         {"update order 1: BUND bid 131.25 x 45, Good Till Cancelled", "deal 1: ann sold 5 of order 1 at 131.25"}},
        // More than the side holds, a worse average than sent, only the
        // user's own company's orders, an order the market does not keep.
        {L"ann", [&] { return volume(100, 13125); }, ScenarioOrders::kPriceGone, {}},
        {L"ann", [&] { return volume(60, 13126); }, ScenarioOrders::kPriceMoved, {}},
        {L"eve", [&] { return volume(10, 13125); }, ScenarioOrders::kPriceGone, {}},
        {L"ann", [&] { return single(99, 5); }, ScenarioOrders::kPriceGone, {}},
        {L"ann", [&] { return single(1, 51); }, ScenarioOrders::kPriceGone, {}},
    };
    recordstest::EnsureDealRecordTypes();
    for (const Case& c : cases)
    {
        ScenarioOrders orders(m_scenario);
        const ScenarioOrders::Outcome outcome = orders.Apply(c.user, *Package(c.action()));
        EXPECT_EQ(outcome.refusal, c.refusal);
        EXPECT_EQ(outcome.lines, c.lines);
        if (!c.lines.empty())
        {
            // Each deal is pushed as a deal confirmation: the order's
            // company initiated it, the user dealt it.
            const auto* published = dynamic_cast<const CoreActionTypes::CMultiActionRecord*>(outcome.published.get());
            ASSERT_NE(published, nullptr);
            ASSERT_EQ(published->GetActions().size(), c.lines.size());
            const auto* deal = dynamic_cast<const CDealConfirmAction*>(published->GetActions()[1].get());
            ASSERT_NE(deal, nullptr);
            EXPECT_EQ(deal->GetDeal().GetAggressor().CompanyId, testsupport::kScenarioOwnCompany);
            EXPECT_EQ(deal->GetDeal().GetAggressor().UserName, L"ann");
            EXPECT_EQ(deal->GetDeal().GetInitiator().CompanyId, testsupport::kScenarioCounterparty);
            // The counterparty bid: it bought.
            EXPECT_EQ(deal->GetDeal().GetSide(), 1);
            continue;
        }
        // Refused whole: the market is as it was.
        EXPECT_EQ(outcome.published, nullptr);
        EXPECT_EQ(orders.Find(1)->GetQuantity(), CZQRecord::CQuantity(50));
        EXPECT_EQ(orders.Find(2)->GetQuantity(), CZQRecord::CQuantity(40));
    }
}

TEST_F(ScenarioOrdersTest, EachUserIsSentItsOwnRightsOnTheOrders)
{
    // The market's prices are the counterparty's: ann is sent them without
    // the rights to change them, eve with them; trading stays.
    for (const auto& [user, rights] : {std::pair{L"ann", false}, std::pair{L"eve", true}})
    {
        const CorePackageTypes::CPackagePtr prices = testsupport::ScenarioPricesPackage(m_scenario);
        const uint32_t before =
            dynamic_cast<const CPriceInsAction&>(*dynamic_cast<const CoreActionTypes::CMultiActionRecord&>(*prices)
                                                      .GetActions()[0])
                .GetRecord()
                ->GetPermittedActions();
        testsupport::ScenarioUserView(m_scenario, user, *prices);
        const auto& actions = dynamic_cast<const CoreActionTypes::CMultiActionRecord&>(*prices).GetActions();
        ASSERT_FALSE(actions.empty());
        for (const auto& action : actions)
        {
            const uint32_t sent = dynamic_cast<const CPriceInsAction&>(*action).GetRecord()->GetPermittedActions();
            EXPECT_EQ(sent & 0x806, rights ? before & 0x806 : 0u) << user;
            EXPECT_EQ(sent & ~0x806u, before & ~0x806u) << user;
        }
    }
}

TEST(ScenarioOrderTexts, PricesAreWrittenExactly)
{
    const struct
    {
        int64_t numerator;
        int64_t denominator;
        int decimals;
        const char* text;
    } cases[] = {{13127, 100, 0, "131.27"}, {1313, 10, 2, "131.30"}, {-5, 4, 0, "-1.25"}, {7, 1, 0, "7"},
                 {1, 1000, 2, "0.001"}, {1, 3, 2, "1/3"}};
    for (const auto& c : cases)
        EXPECT_EQ(testsupport::DecimalText(c.numerator, c.denominator, c.decimals), c.text) << c.text;
    EXPECT_EQ(testsupport::TimeInForceText(TIF_FillAndKill), "Fill And Kill");
}
