// Market events end to end: a session of the real connection manager and
// session collection, over the real trading database and the session
// factory's market events cache, against the scripted trading server. The
// cache loads the server's events at the start of a user who may see them,
// takes what the server pushes before the windows hear of it, and carries
// the windows' requests; fired events change the instrument states that
// order entry and the auction check read.

#include "actions/MultiActionRecord.h"
#include "actions/PriceMatcher.h"
#include "actions/PriceMatcherAction.h"
#include "packages/FireMarketEventPackage.h"
#include "packages/MarketEventActionFactory.h"
#include "packages/MarketEventActions.h"
#include "packages/MarketEventPackages.h"
#include "platform/system/DebugOutput.h"
#include "prices/OrdoSessionFactory.h"
#include "prices/marketevents/MarketEventSubscriber.h"
#include "prices/marketevents/OrdoMarketEventsCache.h"
#include "staticdata/instruments/InstCollectionListPackage.h"
#include "staticdata/tradingdb/StaticDataPackageKinds.h"
#include "tests/prices/FakeUpperParts.h"
#include "tests/session/SessionServerFixture.h"
#include "tests/staticdata/ScenarioServer.h"

namespace marketeventsendtoend
{
using namespace sessiontest;
using Zentry::ServerConnection::COrdoSession;

constexpr uint32_t kEventsVersion = 0x08050008;

CInstLocator EventTarget(uint32_t id)
{
    return CInstLocator(id, 0, 0, 0, 0);
}

// An event as the server keeps it.
CMarketEventPtr ServerEvent(int32_t id, const std::wstring& name, int32_t status, std::vector<uint32_t> targets = {},
                      std::vector<CMarketEventActionPtr> actions = {})
{
    auto event = std::make_shared<CMarketEvent>();
    event->SetId(id);
    event->SetName(name);
    event->SetStatus(status);
    for (uint32_t target : targets)
        event->AddTarget(EventTarget(target));
    for (const CMarketEventActionPtr& action : actions)
        event->AddAction(action);
    return event;
}

CPackagePtr ServerEvents(std::vector<CMarketEventPtr> events)
{
    auto package = CorePackageTypes::AdoptPackage(new CMarketEventsPackage());
    for (const CMarketEventPtr& event : events)
        package->AddEvent(event);
    return package;
}

CPackagePtr ResultCodes(std::vector<MarketEventResult> codes)
{
    auto package = CorePackageTypes::AdoptPackage(new CMarketEventResultsPackage());
    int32_t first = 1;
    for (MarketEventResult code : codes)
        package->GetResults().Add(first++, code);
    return package;
}

// A window's notifications, each with what the session's cache held then.
class EventsWindowStandIn : public CMarketEventSubscriber
{
public:
    EventsWindowStandIn(CPublisher& publisher, COrdoSession& session) : CMarketEventSubscriber(publisher), m_session(session)
    {
    }
    void OnMarketEventsChanged() override { heard.push_back("events changed: " + Cached()); }
    void OnMarketEventChanged(const CUpdateMarketEventStatusPackage& package) override
    {
        heard.push_back("status changed (" + std::to_string(package.GetStatusMap().size()) + "): " + Cached());
    }
    void OnSessionLost() override { heard.push_back("session lost"); }
    void OnSessionRestored() override { heard.push_back("session restored"); }

    std::vector<std::string> heard;

private:
    // "id/status" of every cached event.
    std::string Cached() const
    {
        std::string text;
        m_session.GetMarketEventsCache().ForEachMarketEvent([&text](const CMarketEventPtr& event) {
            text += (text.empty() ? "" : " ") + std::to_string(event->GetId()) + "/" +
                    std::to_string(event->GetStatus());
        });
        return text;
    }
    COrdoSession& m_session;
};

// Notes what the trading database answers for instrument 10 when a fired
// event is heard.
class FiredEventStateProbe : public Zentry::ServerConnection::COrdoSubscriber
{
public:
    bool OnFireMarketEvent(COrdoSession& session, const CFireMarketEventPackage& package) override
    {
        const auto& database = session.GetSessionTradingDB();
        heard.push_back("fired " + std::to_string(package.GetMarketEvent()->GetId()) + ": " +
                        (database.InstrumentStateAllows(EventTarget(10), 0x2) ? "trading" : "no trading") + ", " +
                        (database.GetInstrumentStates().IsAuctionInProgress(EventTarget(10)) ? "auction" : "no auction"));
        return true;
    }
    std::vector<std::string> heard;
};

class MarketEventsEndToEnd : public SessionServer
{
protected:
    MarketEventsEndToEnd()
        : SessionServer(staticdatatest::ScenarioServerOptions(), staticdatatest::RegisterScenarioServerKinds)
    {
        RegisterMarketEventActions();
        RegisterStaticDataPackageKinds(packages);
        RegisterInstCollectionPackageKinds(packages);
        RegisterTradingStaticDataPackages(packages);
        RegisterMarketEventPackages(packages);
        serializers = staticdatatest::ScenarioSerializers;
        server.ScriptAlways(L"GET ALL PRICES", Answer({Prices()}));
        scenario.userRights = {{34, 1}};
    }
    ~MarketEventsEndToEnd() override
    {
        m_window.reset();
        if (core)
            core->GetSessionCollection().Unsubscribe(&m_probe);
        session.reset();
    }

    // The server of the version answers the events request with these
    // events; the session starts and the subscribers register.
    void StartSession(uint32_t version, std::vector<CMarketEventPtr> events)
    {
        testsupport::LoginAnswer login;
        login.version.word = version;
        server.SetLoginAnswer(login);
        staticdatatest::ScriptScenario(server, scenario);
        server.ScriptPackage(CGetMarketEventsPackage::Key(), Answer({ServerEvents(std::move(events))}));
        Connect(120, &m_factory);
        RecordingProgress progress;
        session->Start(progress);
        m_window.emplace(core->GetSessionCollection(), *session);
        core->GetSessionCollection().Subscribe(&m_probe);
    }

    // Pushes the package and dispatches until the window heard one more
    // notification.
    bool PushHeard(const CPackagePtr& package)
    {
        const size_t heard = m_window->heard.size() + m_probe.heard.size();
        server.Push(package);
        return DispatchUntil([&] { return m_window->heard.size() + m_probe.heard.size() > heard; });
    }

    size_t Received(CorePackageTypes::PackageKey key) const
    {
        size_t count = 0;
        for (const auto& received : server.GetReceived())
            count += received.package && received.package->GetKey() == key ? 1 : 0;
        return count;
    }
    template <typename P> boost::intrusive_ptr<const P> LastReceived() const
    {
        boost::intrusive_ptr<const P> last;
        for (const auto& received : server.GetReceived())
            if (const auto* typed = dynamic_cast<const P*>(received.package.get()))
                last.reset(typed);
        return last;
    }

    std::string Cached() const
    {
        std::string text;
        session->GetMarketEventsCache().ForEachMarketEvent([&text](const CMarketEventPtr& event) {
            text += (text.empty() ? "" : " ") + std::to_string(event->GetId());
        });
        return text;
    }

    staticdatatest::CStaticDataScenario scenario;
    pricestest::FakeUpperParts m_upper{parts};
    Zentry::ServerConnection::COrdoSessionFactory m_factory{m_upper};
    std::optional<EventsWindowStandIn> m_window;
    FiredEventStateProbe m_probe;
};
}

using namespace marketeventsendtoend;

TEST_F(MarketEventsEndToEnd, TheCacheLoadsAtTheStartAndTakesPushedChangesBeforeTheWindowsHearThem)
{
    ASSERT_NO_FATAL_FAILURE(StartSession(kEventsVersion, {ServerEvent(2, L"Open", MarketEventEnabled, {10}),
                                                          ServerEvent(-5, L"Halt", MarketEventDisabled, {10}),
                                                          ServerEvent(10, L"Halt here", MarketEventTemplate)}));
    EXPECT_EQ(1u, Received(CGetMarketEventsPackage::Key()));
    ASSERT_NE(nullptr, LastReceived<CGetMarketEventsPackage>());
    EXPECT_TRUE(LastReceived<CGetMarketEventsPackage>()->GetIds().empty());
    EXPECT_EQ("-5 2 10", Cached());

    auto inserted = CorePackageTypes::AdoptPackage(new CInsertMarketEventsPackage());
    inserted->AddEvents({ServerEvent(11, L"Close", MarketEventEnabled, {10})});
    ASSERT_TRUE(PushHeard(inserted));
    auto statuses = CorePackageTypes::AdoptPackage(new CUpdateMarketEventStatusPackage());
    statuses->Add(2, MarketEventExpired);
    statuses->Add(-5, MarketEventEnabled);
    ASSERT_TRUE(PushHeard(statuses));
    auto deleted = CorePackageTypes::AdoptPackage(new CDeleteMarketEventsPackage());
    deleted->GetIds() = {2};
    ASSERT_TRUE(PushHeard(deleted));
    EXPECT_EQ((std::vector<std::string>{"events changed: -5/1 2/0 10/3 11/0", "status changed (2): -5/0 2/2 10/3 11/0",
                                        "events changed: -5/0 10/3 11/0"}),
              m_window->heard);
    // Nothing more was asked of the server.
    EXPECT_EQ(1u, Received(CGetMarketEventsPackage::Key()));
}

TEST_F(MarketEventsEndToEnd, AFiredEventChangesTheStatesBeforeTheSubscribersHearIt)
{
    ASSERT_NO_FATAL_FAILURE(StartSession(kEventsVersion, {}));
    // The scenario's states: instrument 10 open for entry and trading.
    ASSERT_TRUE(session->GetSessionTradingDB().InstrumentStateAllows(EventTarget(10), 0x2));

    const CMarketEventPtr call =
        ServerEvent(21, L"Closing auction", MarketEventEnabled, {10},
              {std::make_shared<CSetInstrumentStatusAction>(0x1, L"Auction call"),
               std::make_shared<CSetAuctionInProgressAction>(true)});
    ASSERT_TRUE(PushHeard(CorePackageTypes::AdoptPackage(new CFireMarketEventPackage(call))));
    EXPECT_EQ(std::vector<std::string>{"fired 21: no trading, auction"}, m_probe.heard);
    EXPECT_EQ(L"Auction call", session->GetSessionTradingDB().GetInstrumentStatusText(EventTarget(10)));
    // Neither the cache nor the windows hear of a fired event.
    EXPECT_TRUE(m_window->heard.empty());
    EXPECT_EQ("", Cached());

    // The auction holds back an action on the instrument, and nothing is
    // sent.
    auto package = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord(L"Zentry: Order Book"));
    CPriceMatcher matcher;
    matcher.SetInstrument(EventTarget(10));
    package->AddAction(std::make_unique<CPriceMatcherAction>(matcher, 0));
    std::wstring text;
    boost::intrusive_ptr<CMultiActionResults> results;
    int32_t status = -1;
    session->ExecuteActions(package, text, results, status);
    EXPECT_EQ(COrdoSession::ExecutionObstructedByAuction, status);
    EXPECT_EQ(L"Price Matcher failed due to an auction in progress.", text);
    EXPECT_EQ(0u, Received(CorePackageTypes::PackageKey(3, CoreActionTypes::CMultiActionRecord::kTypeId)));
}

TEST_F(MarketEventsEndToEnd, OnlyServersWithMarketEventsAreAsked)
{
    for (const uint32_t version : {kEventsVersion - 1, kEventsVersion})
    {
        SCOPED_TRACE(version);
        m_window.reset();
        if (core)
            core->GetSessionCollection().Unsubscribe(&m_probe);
        session.reset();
        core.reset();
        ASSERT_NO_FATAL_FAILURE(StartSession(version, {ServerEvent(4, L"Open", MarketEventEnabled, {10})}));
        const bool supported = version >= kEventsVersion;
        EXPECT_EQ(supported ? "4" : "", Cached());
        EXPECT_EQ(supported, dynamic_cast<const COrdoMarketEventsCache&>(session->GetMarketEventsCache())
                                 .IsMarketEventsSupported());
    }
    // One request, from the newer server's session.
    EXPECT_EQ(1u, Received(CGetMarketEventsPackage::Key()));
}

TEST_F(MarketEventsEndToEnd, AUserWithoutTheRightsGetsNoCacheButFiredEventsStillApply)
{
    scenario.userRights = {{24, 2}};
    ASSERT_NO_FATAL_FAILURE(StartSession(kEventsVersion, {ServerEvent(4, L"Open", MarketEventEnabled, {10})}));
    EXPECT_EQ(0u, Received(CGetMarketEventsPackage::Key()));
    EXPECT_EQ("", Cached());

    const CMarketEventPtr halt = ServerEvent(22, L"Halt", MarketEventEnabled, {10},
                                       {std::make_shared<CSetInstrumentStatusAction>(0x1, L"Halted")});
    ASSERT_TRUE(PushHeard(CorePackageTypes::AdoptPackage(new CFireMarketEventPackage(halt))));
    EXPECT_EQ(std::vector<std::string>{"fired 22: no trading, no auction"}, m_probe.heard);
    EXPECT_EQ(L"Halted", session->GetSessionTradingDB().GetInstrumentStatusText(EventTarget(10)));
}

TEST_F(MarketEventsEndToEnd, RequestsGoOutAsSingleQueriesAndRaiseTheFirstFailedResult)
{
    ASSERT_NO_FATAL_FAILURE(StartSession(kEventsVersion, {ServerEvent(2, L"Open", MarketEventEnabled, {10}),
                                                          ServerEvent(-5, L"Halt", MarketEventDisabled, {10}),
                                                          ServerEvent(10, L"Halt here", MarketEventTemplate),
                                                          ServerEvent(12, L"Targeted", MarketEventTemplate, {10})}));
    ISessionMarketEventsCache& cache = session->GetMarketEventsCache();

    // Only templates without targets are offered, with their ids.
    const auto startable = cache.GetStartableEvents(EventTarget(10));
    ASSERT_EQ(1u, startable.size());
    EXPECT_EQ(10, startable[0].id);
    EXPECT_EQ(L"Halt here", startable[0].name);

    // The first failed result is raised with its text; the cache changes
    // only when the server pushes the change.
    server.ScriptPackage(CInsertMarketEventsPackage::Key(), Answer({ResultCodes({0, 215, 209})}));
    const CMarketEventPtr added = ServerEvent(0, L"New", MarketEventEnabled, {10});
    try
    {
        cache.InsertMarketEvent(added);
        ADD_FAILURE() << "no failure";
    }
    catch (const COrdoMarketEventsCache::Exception& e)
    {
        EXPECT_EQ(215, e.GetResultCode());
        EXPECT_EQ(L"The market event time has already passed", GetExceptionMessage(e));
    }
    ASSERT_NE(nullptr, LastReceived<CInsertMarketEventsPackage>());
    ASSERT_EQ(1u, LastReceived<CInsertMarketEventsPackage>()->GetEvents().size());
    EXPECT_EQ(L"New", LastReceived<CInsertMarketEventsPackage>()->GetEvents()[0]->GetName());

    server.ScriptPackage(CDeleteMarketEventsPackage::Key(), Answer({ResultCodes({0})}));
    cache.DeleteMarketEvent(2);
    ASSERT_NE(nullptr, LastReceived<CDeleteMarketEventsPackage>());
    EXPECT_EQ(std::vector<int32_t>{2}, LastReceived<CDeleteMarketEventsPackage>()->GetIds());

    server.ScriptPackage(CUpdateMarketEventStatusPackage::Key(), Answer({ResultCodes({0, 0})}));
    cache.UpdateMarketEventStatus({10, -5}, MarketEventDisabled);
    ASSERT_NE(nullptr, LastReceived<CUpdateMarketEventStatusPackage>());
    EXPECT_EQ((CUpdateMarketEventStatusPackage::CStatusMap{{1, {-5, 10}}}),
              LastReceived<CUpdateMarketEventStatusPackage>()->GetStatusMap());
    EXPECT_EQ("-5 2 10 12", Cached());

    // A server that answers without results fails the request with the
    // query's text.
    server.ScriptPackage(CDeleteMarketEventsPackage::Key(), Answer({}));
    try
    {
        cache.DeleteMarketEvents({2, 10});
        ADD_FAILURE() << "no failure";
    }
    catch (const kx::_std_exception<std::exception>& e)
    {
        EXPECT_EQ(L"The server did not send a result in response to a query that demands one.",
                  GetExceptionMessage(e));
    }
}

TEST_F(MarketEventsEndToEnd, PushedChangesKeepTheCachedEvents)
{
    ASSERT_NO_FATAL_FAILURE(StartSession(kEventsVersion, {ServerEvent(2, L"Open", MarketEventEnabled, {10}),
                                                          ServerEvent(-5, L"Halt", MarketEventDisabled, {10})}));
    ISessionMarketEventsCache& cache = session->GetMarketEventsCache();
    const CMarketEventPtr held = cache.GetMarketEvent(-5);
    ASSERT_NE(nullptr, held);
    EXPECT_EQ(nullptr, cache.GetMarketEvent(3));
    EXPECT_FALSE(cache.Contains(3));

    // An insert of a cached id keeps the cached event.
    auto inserted = CorePackageTypes::AdoptPackage(new CInsertMarketEventsPackage());
    inserted->AddEvents({ServerEvent(2, L"Replaced", MarketEventEnabled, {10})});
    ASSERT_TRUE(PushHeard(inserted));
    EXPECT_EQ(L"Open", cache.GetMarketEvent(2)->GetName());

    // A new status is set on the cached event: every holder sees it.
    auto statuses = CorePackageTypes::AdoptPackage(new CUpdateMarketEventStatusPackage());
    statuses->Add(-5, MarketEventEnabled);
    ASSERT_TRUE(PushHeard(statuses));
    EXPECT_EQ(MarketEventEnabled, held->GetStatus());

    // A status outside 0 to 3 leaves its event as it was and is logged; the
    // other ids of the package are still applied.
    std::vector<std::wstring> logged;
    const platform::DebugOutputSink previous =
        platform::SetDebugOutputSink([&logged](const std::wstring& line) { logged.push_back(line); });
    CUpdateMarketEventStatusPackage local;
    local.Add(-5, 7);
    local.Add(2, MarketEventExpired);
    EXPECT_TRUE(session->ForwardToMarketEventsCache(local));
    platform::SetDebugOutputSink(previous);
    EXPECT_EQ(MarketEventEnabled, held->GetStatus());
    EXPECT_EQ(MarketEventExpired, cache.GetMarketEvent(2)->GetStatus());
    EXPECT_EQ(std::vector<std::wstring>{L"Market event -5: status 7 not applied: Invalid Status Value"}, logged);

    // A deleted id that is not cached is ignored.
    auto deleted = CorePackageTypes::AdoptPackage(new CDeleteMarketEventsPackage());
    deleted->GetIds() = {3, -5};
    ASSERT_TRUE(PushHeard(deleted));
    EXPECT_EQ("2", Cached());
    EXPECT_EQ(MarketEventEnabled, held->GetStatus());
}
