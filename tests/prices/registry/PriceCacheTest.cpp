// The order-state cache: live orders following the pushed prices of the
// user's own orders, the history fetched with "GET ORDERS" and kept to 1000
// per owner, and what its change subscribers hear.

#include "tests/prices/PriceSessionFixture.h"

#include "packages/OrderTrackingRecord.h"

namespace
{
using namespace pricestest;
using OrderTrackingTypes::COrderTrackingPackage;
using OrderTrackingTypes::COrderTrackingRecord;

constexpr int32_t kOwnCompany = 70;

std::unique_ptr<CZQRecord> Order(int32_t order, int32_t company = kOwnCompany, int32_t owner = 21, uint16_t second = 0)
{
    auto record = Price({.order = order, .company = company, .second = second});
    record->SetPriceOwnerId(owner);
    return record;
}

class Changes : public CPriceCache::CChangeSubscriber
{
public:
    void OnOrderStateAdded(const CPriceCache::COrderStatePtr& state) override { Note("+", *state); }
    void OnOrderStateRemoved(const CPriceCache::COrderStatePtr& state) override { Note("-", *state); }
    void OnReset() override { heard.push_back("reset"); }
    std::vector<std::string> heard;

private:
    void Note(const char* sign, const CPriceCache::COrderState& state)
    {
        heard.push_back(sign + std::to_string(state.GetRecord().GetPriceLocator().GetOrderId().Get()) + " " +
                        std::to_string(state.GetStateCode()));
    }
};

class Collector : public CPriceCache::CForEachPrice
{
public:
    void Visit(const CPriceCache::COrderStatePtr& state) override
    {
        orders.push_back(state->GetRecord().GetPriceLocator().GetOrderId().Get());
    }
    std::vector<int32_t> orders;
};

class PriceCacheTest : public PriceSessionFixture
{
protected:
    PriceCacheTest() { m_cache.AddChangeSubscriber(m_changes); }

    // A "GET ORDERS" answer holding orders of the given codes.
    void AnswerHistory(const std::vector<std::pair<int32_t, int32_t>>& ordersAndCodes, int32_t owner = 21)
    {
        auto package = CorePackageTypes::AdoptPackage(new COrderTrackingPackage());
        for (const auto& [order, code] : ordersAndCodes)
            package->GetRecords().push_back(COrderTrackingRecord(
                OrderTrackingTypes::COrderStateRecord(*Order(order, kOwnCompany, owner), code), CSystemTime()));
        m_factory.querier.Answer(package);
    }
    std::vector<int32_t> Live(int32_t company = kOwnCompany, int32_t owner = 0)
    {
        Collector collector;
        m_cache.ForEachLiveOrder(collector, company, owner);
        return collector.orders;
    }
    std::vector<int32_t> History(int32_t owner = 21)
    {
        Collector collector;
        std::wstring failure;
        EXPECT_TRUE(m_cache.ForEachHistoricalOrder(collector, kOwnCompany, owner, failure));
        return collector.orders;
    }

    CPriceCache m_cache{m_session, &m_factory.querier};
    Changes m_changes;
};
}

TEST_F(PriceCacheTest, LiveOrdersFollowInsertsUpdatesAndDeletions)
{
    Loaded();
    Push(InsertOf(Order(1)));
    Push(InsertOf(Order(2, kOwnCompany, 22)));
    EXPECT_EQ(Live(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Live(kOwnCompany, 22), std::vector<int32_t>{2});

    Push(UpdateOf(Order(1), Order(3)));
    EXPECT_EQ(Live(), (std::vector<int32_t>{3, 2}));
    Push(DeleteOf(3, 57007));
    EXPECT_EQ(Live(), std::vector<int32_t>{2});
    EXPECT_EQ(m_changes.heard, (std::vector<std::string>{"+1 1", "+2 1", "-1 1", "+3 2", "-3 2"}));
    // Visiting a company nobody has seen visits nothing.
    EXPECT_EQ(Live(99), std::vector<int32_t>{});
}

TEST_F(PriceCacheTest, ASecondInsertOfAnOrderIdReplacesTheFirstAndSaysSo)
{
    // The same order id on another engine is another price for the
    // registry, but one order here: the first state goes, the new one comes.
    Loaded();
    Push(InsertOf(Order(5)));
    auto again = Order(5);
    again->SetPriceLocator(CPriceLocator(CEngineId(2), COrderId(5)));
    Push(InsertOf(std::move(again), 6));
    EXPECT_EQ(Live(), std::vector<int32_t>{5});
    EXPECT_EQ(m_changes.heard, (std::vector<std::string>{"+5 1", "-5 1", "+5 6"}));
}

TEST_F(PriceCacheTest, ATraderKeepsOnlyItsOwnCompanysOrdersABrokerEveryOrder)
{
    struct Case
    {
        uint8_t userType;
        int32_t company;
        bool kept;
    } cases[] = {{2, kOwnCompany, true}, {2, 71, false}, {6, 71, false}, {1, 71, true}, {5, 72, true}};
    Loaded();
    int32_t order = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.userType) * 100 + c.company);
        Database().companyType = c.userType;
        Push(InsertOf(Order(++order, c.company)));
        EXPECT_EQ(Live(c.company).size() == 1, c.kept);
        Push(DeleteOf(order, 57007));
    }
    // Implied prices and prices without an order id are never own orders.
    Database().companyType = 2;
    Push(InsertOf(Order(0)));
    auto implied = Order(40);
    implied->SetState(ZQS_FIRM | ZQS_IMPLIED);
    Push(InsertOf(std::move(implied)));
    EXPECT_EQ(Live(), std::vector<int32_t>{});
}

TEST_F(PriceCacheTest, WhileLoadingInsertsAreSilentAndUpdatesChangeNothing)
{
    Loaded();
    Push(InsertOf(Order(7)));
    m_changes.heard.clear();

    // The session's reset notice (type 0) forgets everything, silently.
    StartLoading();
    EXPECT_EQ(Live(), std::vector<int32_t>{});
    std::vector<std::unique_ptr<CoreActionTypes::CBaseAction>> batch;
    batch.push_back(InsertOf(Order(1)));
    batch.push_back(UpdateOf(Order(1), Order(2)));
    Push(std::move(batch));
    EXPECT_EQ(Live(), std::vector<int32_t>{1});
    EXPECT_EQ(m_changes.heard, std::vector<std::string>{});
}

TEST_F(PriceCacheTest, TheHistoryIsAskedOnceAndFollowsFinishedOrders)
{
    Loaded();
    AnswerHistory({{5, 57006}, {6, 2}, {7, 57007}});
    EXPECT_EQ(History(), (std::vector<int32_t>{5, 7}));
    ASSERT_EQ(m_factory.querier.queries.size(), 1u);
    EXPECT_EQ(m_factory.querier.queries[0].command, L"GET ORDERS");
    EXPECT_EQ(m_factory.querier.queries[0].firstInteger, kOwnCompany);
    EXPECT_EQ(m_factory.querier.queries[0].timeoutMs, 120000u);

    // Known now: a dealt order joins the history with no quantity left.
    Push(InsertOf(Order(8, kOwnCompany, 21, 1)));
    m_changes.heard.clear();
    Push(DeleteOf(8, 57006));
    EXPECT_EQ(History(), (std::vector<int32_t>{5, 7, 8}));
    EXPECT_EQ(m_changes.heard, (std::vector<std::string>{"-8 1", "+8 57006"}));
    EXPECT_EQ(m_factory.querier.queries.size(), 1u);

    // Neither company nor owner: nothing is asked.
    Collector none;
    std::wstring failure;
    EXPECT_TRUE(m_cache.ForEachHistoricalOrder(none, 0, 0, failure));
    EXPECT_EQ(m_factory.querier.queries.size(), 1u);
}

TEST_F(PriceCacheTest, AfterACompanyWideQueryNoOwnerIsAskedAgain)
{
    AnswerHistory({{5, 57006}});
    Collector all;
    std::wstring failure;
    EXPECT_TRUE(m_cache.ForEachOrder(all, kOwnCompany, 0, failure));
    EXPECT_EQ(History(21), std::vector<int32_t>{5});
    EXPECT_EQ(History(23), std::vector<int32_t>{});
    EXPECT_EQ(m_factory.querier.queries.size(), 1u);
}

TEST_F(PriceCacheTest, AFailedHistoryQueryIsReportedAndAskedAgain)
{
    m_factory.querier.Handshake(2, L"History is not available");
    m_factory.querier.Fail(L"");
    Collector collector;
    std::wstring failure;
    EXPECT_FALSE(m_cache.ForEachHistoricalOrder(collector, kOwnCompany, 21, failure));
    EXPECT_EQ(failure, L"History is not available");
    failure.clear();
    EXPECT_FALSE(m_cache.ForEachHistoricalOrder(collector, kOwnCompany, 21, failure));
    EXPECT_EQ(failure, L"Unable to query orders from server.");

    AnswerHistory({{5, 57006}});
    EXPECT_EQ(History(), std::vector<int32_t>{5});
    EXPECT_EQ(m_factory.querier.queries.size(), 3u);
}

TEST_F(PriceCacheTest, TheHistoryKeepsTheLatestThousandOrdersOfAnOwner)
{
    // Two orders in each second: the oldest second goes first, and within a
    // second the lower order id.
    Loaded();
    auto package = CorePackageTypes::AdoptPackage(new COrderTrackingPackage());
    for (int32_t order = 1; order <= 1000; ++order)
        package->GetRecords().push_back(COrderTrackingRecord(
            OrderTrackingTypes::COrderStateRecord(
                *Order(order, kOwnCompany, 21, static_cast<uint16_t>(10 + (order - 1) / 2)), 57007),
            CSystemTime()));
    m_factory.querier.Answer(package);
    EXPECT_EQ(History().size(), 1000u);

    Push(InsertOf(Order(2000, kOwnCompany, 21, 59)));
    m_changes.heard.clear();
    Push(DeleteOf(2000, 57007));
    const std::vector<int32_t> history = History();
    ASSERT_EQ(history.size(), 1000u);
    EXPECT_EQ(history.front(), 2);
    EXPECT_EQ(history.back(), 2000);
    EXPECT_EQ(m_changes.heard, (std::vector<std::string>{"-2000 1", "+2000 57007", "-1 57007"}));
}
