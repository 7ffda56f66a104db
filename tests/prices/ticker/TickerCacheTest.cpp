#include "tests/prices/PriceTesting.h"

#include "packages/OrderTrackingRecord.h"
#include "packages/TSCommand.h"
#include "platform/text/OleDateTime.h"
#include "packages/FireMarketEventPackage.h"
#include "prices/ticker/TickerCache.h"
#include "session/ComsProgressPackage.h"
#include "tests/support/RecordingStaticDataQuerier.h"
#include "tests/support/SessionCollectionWiring.h"
#include "tests/prices/SessionSerializers.h"
#include "tests/session/SessionServerFixture.h"
#include "session/ZentryFunCallPackage.h"

#include <chrono>

#include <optional>

#include <gtest/gtest.h>

using namespace pricestest;

namespace tickercachetest
{
using OrderTrackingTypes::COrderStateRecord;
using OrderTrackingTypes::COrderTrackingPackage;
using OrderTrackingTypes::COrderTrackingRecord;

COrderTrackingRecord Tracked(int32_t order, int32_t code, uint16_t second)
{
    CPriceSpec spec;
    spec.order = order;
    spec.second = second;
    spec.engine = 4;
    return COrderTrackingRecord(COrderStateRecord(*Price(spec), code), CSystemTime());
}

CorePackageTypes::CPackagePtr History(std::initializer_list<COrderTrackingRecord> records)
{
    auto package = CorePackageTypes::AdoptPackage(new COrderTrackingPackage());
    for (const COrderTrackingRecord& record : records)
        package->GetRecords().push_back(record);
    return package;
}

struct CRecordingListener : CTickerCache::IListener
{
    void OnTickerOrderState(CSessionLocator session, const CTickerCache::COrderStatePtr& state) override
    {
        heard.emplace_back(session.Get(), state->GetRecord().GetPriceLocator().GetOrderId().Get());
    }
    void OnTickerMarketEvent(CSessionLocator session, const CMarketEventPtr& event) override
    {
        events.emplace_back(session.Get(), event);
    }
    void OnTickerHistoryLoaded(CSessionLocator session) override { loads.push_back(session.Get()); }
    std::vector<int32_t> loads;
    std::vector<std::pair<int32_t, int32_t>> heard;
    std::vector<std::pair<int32_t, CMarketEventPtr>> events;
};
}

using namespace tickercachetest;

TEST(TickerCacheTest, TodaysHistoryLoadsFromTheSessionsQuerier)
{
    CTickerCache cache;
    CRecordingListener listener;
    cache.AddListener(listener);
    cache.AddListener(listener);
    const CSessionLocator session(3);

    // Nothing held: every argument 0.
    const CorePackageTypes::CTSCommand first = cache.MakeHistoryRequest(session);
    EXPECT_EQ(first.Command, L"GET TODAYS HISTORY");
    EXPECT_EQ(first.IntegerArgs[0], 0);
    EXPECT_EQ(first.IntegerArgs[1], 0);
    EXPECT_EQ(first.DoubleArgs[0], 0.0);

    testsupport::CRecordingStaticDataQuerier querier;
    querier.Answer(History({Tracked(10, OrderTrackingTypes::OrderInserted, 5),
                            Tracked(11, OrderTrackingTypes::OrderPartiallyDealt, 9),
                            Tracked(12, OrderTrackingTypes::OrderDealt, 20)}));
    std::wstring failure;
    ASSERT_TRUE(cache.LoadHistory(session, querier, failure)) << failure;
    ASSERT_EQ(querier.queries.size(), 1u);
    EXPECT_EQ(querier.queries[0].command, L"GET TODAYS HISTORY");
    EXPECT_EQ(querier.queries[0].resultKind, CorePackageTypes::PackageKey(3, 62));
    EXPECT_EQ(querier.queries[0].results, IStaticDataQuerier::EResults::One);
    ASSERT_EQ(cache.GetHistory(session).size(), 3u);
    EXPECT_EQ(cache.GetHistory(session)[1].orderState->GetStateCode(), OrderTrackingTypes::OrderPartiallyDealt);
    // A history reply is told once, as a whole.
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(listener.loads, std::vector<int32_t>{3});
    EXPECT_TRUE(cache.GetHistory(CSessionLocator(4)).empty());

    // The next request starts from the latest open order (order 11; 12 is
    // dealt), and what is held already is not added again.
    const CorePackageTypes::CTSCommand next = cache.MakeHistoryRequest(session);
    EXPECT_EQ(next.IntegerArgs[0], 4);
    EXPECT_EQ(next.IntegerArgs[1], 11);
    EXPECT_DOUBLE_EQ(next.DoubleArgs[0], platform::OleDateTime(CSystemTime(2024, 3, 0, 5, 10, 0, 9, 0)).GetDate());
    querier.Answer(History({Tracked(11, OrderTrackingTypes::OrderPartiallyDealt, 9),
                            Tracked(13, OrderTrackingTypes::OrderUpdated, 30)}));
    ASSERT_TRUE(cache.LoadHistory(session, querier, failure));
    EXPECT_EQ(cache.GetHistory(session).size(), 4u);
    EXPECT_EQ(cache.GetHistory(session).back().orderState->GetRecord().GetPriceLocator().GetOrderId().Get(), 13);
    EXPECT_EQ(listener.loads, (std::vector<int32_t>{3, 3}));

    // A failed query changes nothing and says why.
    querier.Fail(L"Client timeout during query.");
    EXPECT_FALSE(cache.LoadHistory(session, querier, failure));
    EXPECT_EQ(failure, L"Client timeout during query.");
    querier.Answer(CorePackageTypes::AdoptPackage(new CorePackageTypes::CTSCommand(L"NOT HISTORY")));
    EXPECT_FALSE(cache.LoadHistory(session, querier, failure));
    EXPECT_EQ(cache.GetHistory(session).size(), 4u);

    // The session's removal takes its history.
    EXPECT_FALSE(cache.OnConnectionProgress(CComsProgressPackage(3, CComsProgressPackage::SessionStarted)));
    EXPECT_TRUE(cache.OnConnectionProgress(CComsProgressPackage(3, CComsProgressPackage::SessionRemoved)));
    EXPECT_TRUE(cache.GetHistory(session).empty());
    cache.RemoveListener(listener);
    cache.AddOrderState(session, Tracked(14, OrderTrackingTypes::OrderInserted, 1));
    EXPECT_TRUE(listener.heard.empty());
}

namespace tickercachetest
{
// The cache as a subscriber of a session collection with one session.
class TickerSession : public testing::Test, protected testsupport::SessionCollectionWiring<>
{
protected:
    static constexpr int32_t kConnector = 7;

    TickerSession()
    {
        m_connections.known = {kConnector};
        m_sessions.Subscribe(&m_cache);
    }
    ~TickerSession() override { m_sessions.Unsubscribe(&m_cache); }

    CTickerCache m_cache;
    std::optional<sessiontest::PlainFakePartsSession> m_session{std::in_place, kConnector, m_sessions, m_delayed};
};
}

TEST_F(TickerSession, AFiredEventJoinsTheSessionsHistoryUntilTheSessionGoes)
{
    CRecordingListener listener;
    m_cache.AddListener(listener);
    m_cache.AddListener(listener);
    const CSessionLocator session(kConnector);
    m_cache.AddOrderState(session, Tracked(10, OrderTrackingTypes::OrderInserted, 5));

    const auto event = std::make_shared<CMarketEvent>();
    event->SetId(12);
    auto fired = CorePackageTypes::AdoptPackage(new CFireMarketEventPackage(event));
    fired->SetOwnerWord(kConnector);
    EXPECT_TRUE(m_sessions.HandleServerPackage(*fired));

    const auto& history = m_cache.GetHistory(session);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[1].marketEvent, event);
    EXPECT_EQ(history[1].orderState, nullptr);
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0], std::make_pair(kConnector, CMarketEventPtr(event)));
    // The latest open order is still the order state's.
    ASSERT_NE(m_cache.GetLatestOpenOrder(session), nullptr);
    EXPECT_EQ(m_cache.GetLatestOpenOrder(session)->GetRecord().GetPriceLocator().GetOrderId().Get(), 10);

    // The session's removal (progress 10) takes its history.
    m_session.reset();
    EXPECT_TRUE(m_cache.GetHistory(session).empty());
    m_cache.RemoveListener(listener);
}

namespace tickercachetest
{
// The cache over a real session of the connection manager, logged in to
// the scripted trading server.
class TickerHistoryServer : public sessiontest::SessionServer
{
protected:
    TickerHistoryServer() : SessionServer(pricestest::SessionServerOptions())
    {
        CorePackageTypes::RegisterPackageKind<COrderTrackingPackage>(packages);
        serializers = pricestest::SessionSerializers;
    }

    // A call that runs when the window thread takes it from the store.
    void PostMarker()
    {
        core->GetPackageStore().Store(CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(
            new CZentryFunCallPackage([this] { ++markers; })));
    }

    int markers = 0;
};
}

TEST_F(TickerHistoryServer, TheHistoryIsAskedWithoutHoldingTheWindowThreadAndJoinsBelowWhatCameMeanwhile)
{
    testsupport::ScriptedAnswer slow;
    slow.replies = {History({Tracked(10, OrderTrackingTypes::OrderInserted, 5),
                             Tracked(11, OrderTrackingTypes::OrderDealt, 9)})};
    slow.delay = std::chrono::milliseconds(1500);
    server.Script(L"GET TODAYS HISTORY", slow);
    ASSERT_NO_FATAL_FAILURE(Connect());
    const CSessionLocator id = session->GetConnectorId();
    CTickerCache cache;
    CRecordingListener listener;
    cache.AddListener(listener);

    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(cache.RequestHistory(id, *manager, core->GetPackageStore()));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(500));
    EXPECT_TRUE(cache.IsHistoryRequested(id));

    // The window thread goes on while the server thinks: posted work runs,
    // and a live order state joins the history.
    PostMarker();
    ASSERT_TRUE(DispatchUntil([this] { return markers == 1; }, std::chrono::milliseconds(1000)));
    EXPECT_TRUE(cache.IsHistoryRequested(id));
    cache.AddOrderState(id, Tracked(20, OrderTrackingTypes::OrderInserted, 40));

    // The answer: the history lies below the state that came meanwhile.
    ASSERT_TRUE(DispatchUntil([&] { return !cache.IsHistoryRequested(id); }));
    const auto& history = cache.GetHistory(id);
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].orderState->GetRecord().GetPriceLocator().GetOrderId().Get(), 10);
    EXPECT_EQ(history[1].orderState->GetRecord().GetPriceLocator().GetOrderId().Get(), 11);
    EXPECT_EQ(history[2].orderState->GetRecord().GetPriceLocator().GetOrderId().Get(), 20);
    EXPECT_EQ(listener.loads, std::vector<int32_t>{id.Get()});
    EXPECT_EQ(cache.GetHistoryFailure(id), L"");
    const CorePackageTypes::CTSCommand* sent = sessiontest::LastCommand(server, L"GET TODAYS HISTORY");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->IntegerArgs[0], 0);
}

TEST_F(TickerHistoryServer, ASilentServerHoldsNothingUpAndAnAbandonedRequestChangesNothing)
{
    testsupport::ScriptedAnswer silent;
    silent.completion.reset();
    server.Script(L"GET TODAYS HISTORY", silent);
    ASSERT_NO_FATAL_FAILURE(Connect());
    const CSessionLocator id = session->GetConnectorId();
    auto cache = std::make_unique<CTickerCache>();
    CRecordingListener listener;
    cache->AddListener(listener);

    ASSERT_TRUE(cache->RequestHistory(id, *manager, core->GetPackageStore()));
    ASSERT_TRUE(server.WaitUntil([this] { return sessiontest::LastCommand(server, L"GET TODAYS HISTORY"); }));
    for (int round = 1; round <= 3; ++round)
    {
        PostMarker();
        ASSERT_TRUE(DispatchUntil([&] { return markers == round; }, std::chrono::milliseconds(1000)));
    }
    EXPECT_TRUE(cache->IsHistoryRequested(id));

    // The session's removal abandons the request; the cache may go too.
    EXPECT_FALSE(cache->OnConnectionProgress(CComsProgressPackage(id.Get(), CComsProgressPackage::SessionRemoved)));
    EXPECT_FALSE(cache->IsHistoryRequested(id));
    cache->AddOrderState(id, Tracked(20, OrderTrackingTypes::OrderInserted, 40));
    ASSERT_TRUE(cache->RequestHistory(id, *manager, core->GetPackageStore()));
    cache.reset();
    PostMarker();
    ASSERT_TRUE(DispatchUntil([&] { return markers == 4; }, std::chrono::milliseconds(1000)));
    // The connection's end ends the query; its answer changes nothing.
    server.DropConnections();
    PostMarker();
    ASSERT_TRUE(DispatchUntil([&] { return markers == 5; }, std::chrono::milliseconds(1000)));
    EXPECT_TRUE(listener.loads.empty());
}
