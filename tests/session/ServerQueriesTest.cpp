// Queries on a connector's thread against the scripted trading server: from
// other threads and from the connection thread itself, replies passed on to
// the package store in both server forms, time-outs and the reconnect that
// follows, cancelling, subscriptions, the soft keepalive and packages sent
// without an answer.

#include "NetUtils/HandShakePackage.h"
#include "NetUtils/ResultHeaderPackage.h"
#include "session/ClientConnection.h"
#include "platform/framework/Archive.h"
#include "session/GetFileQuery.h"
#include "session/PureORDOQuery.h"
#include "session/Query2Q.h"
#include "session/QueryObject.h"
#include "session/ThrowPackageAtServer.h"
#include "tests/session/ConnectionLayerFixture.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"

#include <gtest/gtest.h>

#include <future>
#include <sstream>
#include <thread>

using namespace connectiontest;
using testsupport::CRawServerPackage;
using testsupport::HandshakeAnswer;
using testsupport::LoginAnswer;
using testsupport::ScriptedAnswer;

namespace
{
CPackagePtr Raw(uint8_t typeId, std::vector<uint8_t> body)
{
    return CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CRawServerPackage(3, typeId, std::move(body)));
}

// Writes down who was told what, on which thread.
class CRecordingObserver : public ClientConnection::CQueryObserver
{
public:
    void OnQuerySucceeded(ClientConnection::IServerQuerier&, CSessionLocator, CClientConnectionFunctor&) override
    {
        Note(true);
    }
    void OnQueryFailed(ClientConnection::IServerQuerier&, CSessionLocator, CClientConnectionFunctor&) override
    {
        Note(false);
    }
    std::vector<bool> outcomes;
    std::vector<std::thread::id> threads;
    std::mutex mutex;

private:
    void Note(bool succeeded)
    {
        std::lock_guard<std::mutex> guard(mutex);
        outcomes.push_back(succeeded);
        threads.push_back(std::this_thread::get_id());
    }
};

bool Received(const testsupport::ScriptedTradingServer& server, const std::wstring& command)
{
    for (const auto& entry : server.GetCommands())
        if (entry.first == command)
            return true;
    return false;
}
}

TEST_F(ConnectionLayer, QueryFromAnotherThread)
{
    ConnectNow();
    server.Script(L"GET THINGS", Answer({}, HandshakeAnswer{3, false, 0, 0, L"all there"}));
    CCommandQuery query(L"GET THINGS");
    auto asked = std::async(std::launch::async, [&] { return manager->Query(Id(), query); });
    EXPECT_TRUE(asked.get());
    EXPECT_TRUE(query.Succeeded());
    ASSERT_TRUE(query.GetHandshake());
    EXPECT_EQ(query.GetHandshake()->GetReplyText(), L"all there");
    EXPECT_TRUE(Received(server, L"GET THINGS"));
}

// On the window thread a query waits through the loop's synchronous wait:
// work posted meanwhile stays queued until the query has returned.
TEST_F(ConnectionLayer, QueryOnTheWindowThreadWaitsThroughTheModalWait)
{
    ConnectNow();
    class CCountingWait : public testsupport::PumpedWindowLoop
    {
    public:
        using PumpedWindowLoop::PumpedWindowLoop;
        bool WaitUntil(const std::function<bool()>& ready, std::uint32_t timeoutMs) override
        {
            ++waits;
            return PumpedWindowLoop::WaitUntil(ready, timeoutMs);
        }
        std::atomic<int> waits{0};
    } loop(clock);
    manager->SetModalWait(&loop);
    bool ran = false;
    loop.Post([&] { ran = true; });
    CCommandQuery query(L"GET THINGS");
    EXPECT_TRUE(manager->Query(Id(), query));
    EXPECT_GE(loop.waits.load(), 1);
    EXPECT_FALSE(ran);
    EXPECT_EQ(loop.Pump(), 1u);
    EXPECT_TRUE(ran);
    manager->SetModalWait(nullptr);
}

TEST_F(ConnectionLayer, QueriesWithoutASessionDoNotRun)
{
    MakeManager();
    AddConnector();
    CCommandQuery query(L"GET THINGS");
    EXPECT_FALSE(manager->Query(Id(), query));
    CRecordingObserver observer;
    EXPECT_FALSE(manager->QueryAsync(Id(), query, &observer));
    EXPECT_EQ(observer.outcomes, std::vector<bool>{false});
    EXPECT_EQ(observer.threads.front(), std::this_thread::get_id());
    EXPECT_EQ(manager->Subscribe(Id(), 1), 2);
    manager->SetKeepAliveTime(Id(), 60000);
    EXPECT_EQ(server.GetConnectionsAccepted(), 0);
}

// Replies reach the package store behind the leading package, in order, the
// owner's function seeing each first and the handshake last; an older server
// sends a result header first and leaves its replies unmarked, a server of
// version 0x08050000 marks them.
TEST_F(ConnectionLayer, RepliesGoOnToTheStoreInBothServerForms)
{
    for (const uint32_t version : {0x08040000u, 0x08050000u})
    {
        LoginAnswer login;
        login.version.word = version;
        server.SetLoginAnswer(login);
        MakeManager();
        AddConnector();
        ASSERT_EQ(Connect(), ClientConnection::ConnectSucceeded) << error;
        server.Script(L"GET LIST", Answer({Raw(kKnownPush, {1}), Raw(kKnownPush, {2})}));

        std::vector<std::pair<uint8_t, bool>> seen;
        CQuery2Q query([&](const CorePackageTypes::CPackage& package) { seen.emplace_back(package.GetFamily(), package.IsQueryReply()); },
                       Raw(kKnownPush, {0}));
        CQueryObject object(CQueryObject::MakeCommand(L"GET LIST"));
        query.SetPackage(&object.GetCommand());
        EXPECT_TRUE(manager->Query(Id(), query)) << std::hex << version;
        EXPECT_EQ(seen, (std::vector<std::pair<uint8_t, bool>>{{3, true}, {3, true}, {1, true}}));
        const std::vector<CPackagePtr> stored = store.Pushed();
        ASSERT_EQ(stored.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(dynamic_cast<const CRawServerPackage&>(*stored[i]).GetBody(), std::vector<uint8_t>{uint8_t(i)});
        EXPECT_EQ(stored[2]->GetOwnerWord(), 7u);
        EXPECT_TRUE(stored[2]->IsQueryReply());
        manager.reset();
        store.Clear();
    }
}

TEST_F(ConnectionLayer, ARejectedReplyClosesTheConnectionWithItsText)
{
    ConnectNow();
    server.Script(L"GET LIST", Answer({Raw(kKnownPush, {1})}));
    CQuery2Q query([](const CorePackageTypes::CPackage&) { throw CQuery2Q::XBadData(L"No such list."); }, nullptr);
    CQueryObject object(CQueryObject::MakeCommand(L"GET LIST"));
    query.SetPackage(&object.GetCommand());
    EXPECT_FALSE(manager->Query(Id(), query));
    EXPECT_EQ(query.GetErrorText(), L"No such list.");
    ASSERT_TRUE(store.WaitForProgress(6));
    EXPECT_EQ(progress.TextOf(6), L"No such list.");
}

// What a query that expects nothing may not get: each closes the connection
// with its own text.
TEST_F(ConnectionLayer, UnexpectedAnswersEndTheSession)
{
    const struct
    {
        CPackagePtr reply;
        const wchar_t* text;
    } cases[] = {
        {Raw(kKnownPush, {}), L"Unexpected package type received from server"},
        {Raw(kUnknownPush, {}), L"Unknown package type received from server"},
        {CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new TransportPackages::CResultHeaderPackage()),
         L"The server sent an inappropriate handshake type."},
    };
    MakeManager();
    AddConnector();
    size_t sessions = 0;
    for (const auto& c : cases)
    {
        ASSERT_EQ(Connect(), ClientConnection::ConnectSucceeded) << error;
        server.Script(L"PING", Answer({c.reply}, c.reply->GetFamily() == 1 ? std::nullopt
                                                                           : std::optional<HandshakeAnswer>(HandshakeAnswer{})));
        CCommandQuery query(L"PING");
        EXPECT_FALSE(manager->Query(Id(), query));
        ASSERT_TRUE(store.WaitForProgress(8, ++sessions));
        EXPECT_EQ(progress.TextOf(6), c.text);
    }
}

// A file comes raw after the handshake that gives its size, and a second
// handshake closes it; a completion that is no handshake ends the session.
TEST_F(ConnectionLayer, FileQueries)
{
    ConnectNow();
    std::vector<uint8_t> content(40000);
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<uint8_t>(i * 7);
    ScriptedAnswer download;
    download.file = content;
    server.Script(L"GET FILE", download);
    platform::MemoryStream file;
    uint32_t size = 1;
    uint32_t written = 1;
    CGetFileQuery query(file, size, written, 30000);
    EXPECT_EQ(size, 0u);
    CQueryObject command(CQueryObject::MakeCommand(L"GET FILE"));
    query.SetPackage(&command.GetCommand());
    EXPECT_TRUE(manager->Query(Id(), query));
    EXPECT_TRUE(query.Succeeded());
    EXPECT_EQ(size, content.size());
    EXPECT_EQ(written, content.size());
    EXPECT_EQ(file.Bytes(), content);

    // The next query runs as usual behind it.
    CCommandQuery after(L"AFTER");
    EXPECT_TRUE(manager->Query(Id(), after));

    server.Script(L"GET FILE",
                  Answer({CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new TransportPackages::CResultHeaderPackage())},
                         std::nullopt));
    CGetFileQuery refused(file, size, written, 30000);
    refused.SetPackage(&command.GetCommand());
    EXPECT_FALSE(manager->Query(Id(), refused));
    ASSERT_TRUE(store.WaitForProgress(6));
    EXPECT_EQ(progress.TextOf(6), L"Unexpected response to file query.");
}

// A query the server leaves unanswered fails with "Client timeout during
// query.", the session is lost, and the connector reconnects inside its
// jitter window: 5I/4 less a random part below I/2.
TEST_F(ConnectionLayer, QueryTimeOutThenReconnectInsideTheJitterWindow)
{
    MakeManager(&clock);
    AddConnector();
    ASSERT_EQ(Connect(), ClientConnection::ConnectSucceeded) << error;
    manager->SetReconnectInterval(Id(), 1000);
    server.Script(L"SLOW", Answer({}, std::nullopt));

    CCommandQuery query(L"SLOW", 200);
    auto asked = std::async(std::launch::async, [&] { return manager->Query(Id(), query); });
    // The query's wait for its answer, and nothing after it, sees the clock
    // move.
    ASSERT_TRUE(server.WaitUntil([&] { return Received(server, L"SLOW") && clock.LastTimeout() == 200; }));
    ASSERT_TRUE(clock.AwaitSleeper(clock.WaitsBegun()));
    clock.Advance(200);
    EXPECT_FALSE(asked.get());
    ASSERT_TRUE(store.WaitForProgress(6));
    EXPECT_EQ(progress.TextOf(6), L"Client timeout during query.");

    ASSERT_TRUE(clock.AwaitSleeper(clock.WaitsBegun()));
    ASSERT_TRUE(store.WaitUntil([&] { return manager->IsReconnectPending(Id()); }));
    const uint32_t wait = clock.LastTimeout();
    EXPECT_GE(wait, 751u);
    EXPECT_LE(wait, 1250u);
    clock.Advance(wait - 1);
    EXPECT_FALSE(store.WaitForProgress(1, 1, 50ms));
    clock.Advance(1);
    ASSERT_TRUE(store.WaitForProgress(4, 2));
    EXPECT_EQ(store.Progress(), (std::vector<int32_t>{0, 2, 4, 6, 1, 2, 4}));
    EXPECT_EQ(server.GetLoginRequests().size(), 2u);
}

// Work that gives up on its answer without closing the connection leaves
// one completion expected; when it comes late, nothing awaits it and the
// connection closes.
TEST_F(ConnectionLayer, ALateCompletionNobodyAwaitsClosesTheConnection)
{
    ConnectNow();
    ScriptedAnswer late;
    late.delay = 600ms;
    server.Script(L"LATE", late);
    class CImpatient : public CClientConnectionFunctor
    {
    public:
        int32_t Run(CClientConnection& connection, const platform::CEvent& wakeEvent) override
        {
            CQueryObject command(CQueryObject::MakeCommand(L"LATE"));
            CClientConnection::CExpectNothing expectNothing;
            CPackagePtr completion;
            const int32_t result =
                connection.ExecuteQuery(command.GetCommand(), &wakeEvent, 50, expectNothing, completion);
            outstanding = connection.GetOutstandingReplies();
            return result;
        }
        uint32_t outstanding = 0;
    } impatient;
    EXPECT_FALSE(manager->Query(Id(), impatient));
    EXPECT_EQ(impatient.outstanding, 1u);
    EXPECT_TRUE(manager->IsConnected(Id()));
    ASSERT_TRUE(store.WaitForProgress(6));
    EXPECT_EQ(progress.TextOf(6), L"Unexpected result header or handshake package received!");
}

// Cancelling: a queued query is failed on the caller's thread and never
// runs; the running one is interrupted, and the next one runs at once (its
// drain takes the interrupted query's late answer).
TEST_F(ConnectionLayer, CancellingQueries)
{
    ConnectNow();
    ScriptedAnswer late;
    late.delay = 300ms;
    server.Script(L"SLOW", late);
    CCommandQuery slow(L"SLOW");
    CCommandQuery next(L"NEXT");
    CCommandQuery third(L"THIRD");
    CRecordingObserver slowObserver;
    CRecordingObserver nextObserver;
    CRecordingObserver thirdObserver;
    ASSERT_TRUE(manager->QueryAsync(Id(), slow, &slowObserver));
    ASSERT_TRUE(manager->QueryAsync(Id(), next, &nextObserver));
    ASSERT_TRUE(manager->QueryAsync(Id(), third, &thirdObserver));
    ASSERT_TRUE(server.WaitUntil([&] { return Received(server, L"SLOW"); }));
    manager->CancelQuery(Id(), third);
    EXPECT_EQ(thirdObserver.outcomes, std::vector<bool>{false});
    EXPECT_EQ(thirdObserver.threads.front(), std::this_thread::get_id());

    manager->CancelQuery(Id(), slow);
    auto told = [](CRecordingObserver& observer) {
        std::lock_guard<std::mutex> guard(observer.mutex);
        return !observer.outcomes.empty();
    };
    ASSERT_TRUE(store.WaitUntil([&] { return told(slowObserver) && told(nextObserver); }));
    EXPECT_EQ(slowObserver.outcomes, std::vector<bool>{false});
    EXPECT_NE(slowObserver.threads.front(), std::this_thread::get_id());
    EXPECT_EQ(nextObserver.outcomes, std::vector<bool>{true});
    EXPECT_FALSE(Received(server, L"THIRD"));
    EXPECT_TRUE(manager->IsConnected(Id()));
}

// Work running on the connection thread that queries the same connector runs
// that query at once instead of waiting for itself.
TEST_F(ConnectionLayer, AQueryFromTheConnectionThreadRunsAtOnce)
{
    ConnectNow();
    class COuter : public CClientConnectionFunctor
    {
    public:
        explicit COuter(CClientConnectionMgr& owner) : m_manager(owner) {}
        int32_t Run(CClientConnection&, const platform::CEvent&) override
        {
            CCommandQuery inner(L"INNER");
            innerRan = m_manager.Query(CSessionLocator(kConnector), inner) && inner.Succeeded();
            return 0;
        }
        bool innerRan = false;

    private:
        CClientConnectionMgr& m_manager;
    } outer(*manager);
    EXPECT_TRUE(manager->Query(Id(), outer));
    EXPECT_TRUE(outer.innerRan);
    EXPECT_TRUE(Received(server, L"INNER"));
}

// A functor held running until the test lets it return its result.
class CHeldFunctor : public CClientConnectionFunctor
{
public:
    explicit CHeldFunctor(int32_t result) : m_result(result) {}
    int32_t Run(CClientConnection&, const platform::CEvent&) override
    {
        started.set_value();
        release.get_future().wait();
        return m_result;
    }
    std::promise<void> started;
    std::promise<void> release;

private:
    int32_t m_result;
};

bool Told(CRecordingObserver& observer)
{
    std::lock_guard<std::mutex> guard(observer.mutex);
    return !observer.outcomes.empty();
}

// Removing the connector from inside a running functor fails that query at
// once and stops the connector without waiting; the functor's node, whose
// done event is its wake event, lives until the functor has returned.
TEST_F(ConnectionLayer, RemovingTheConnectorFromInsideARunningFunctor)
{
    ConnectNow();
    class CRemoving : public CClientConnectionFunctor
    {
    public:
        explicit CRemoving(CClientConnectionMgr& owner) : m_manager(owner) {}
        int32_t Run(CClientConnection&, const platform::CEvent& wakeEvent) override
        {
            m_manager.RemoveConnector(CSessionLocator(kConnector));
            wokenAfterRemoval = wakeEvent.IsSet();
            returned = true;
            return 0;
        }
        std::atomic<bool> wokenAfterRemoval{false};
        std::atomic<bool> returned{false};

    private:
        CClientConnectionMgr& m_manager;
    } removing(*manager);
    CRecordingObserver observer;
    ASSERT_TRUE(manager->QueryAsync(Id(), removing, &observer));
    ASSERT_TRUE(store.WaitUntil([&] { return removing.returned.load(); }));
    EXPECT_TRUE(removing.wokenAfterRemoval.load());
    EXPECT_EQ(observer.outcomes, std::vector<bool>{false});
    EXPECT_THROW(manager->IsConnected(Id()), ClientConnection::XBadConnector);
}

// Cancelling a functor from another thread while a query it made on its own
// connector runs in front of it: the outer one is failed once, on the
// cancelling thread, and its node lives until it has returned.
TEST_F(ConnectionLayer, CancellingAFunctorWhileItsNestedQueryRuns)
{
    ConnectNow();
    CHeldFunctor inner(0);
    class COuter : public CClientConnectionFunctor
    {
    public:
        COuter(CClientConnectionMgr& owner, CClientConnectionFunctor& nested) : m_manager(owner), m_nested(nested) {}
        int32_t Run(CClientConnection&, const platform::CEvent& wakeEvent) override
        {
            m_manager.Query(CSessionLocator(kConnector), m_nested);
            wokenAfterCancel = wakeEvent.IsSet();
            returned = true;
            return 0;
        }
        std::atomic<bool> wokenAfterCancel{false};
        std::atomic<bool> returned{false};

    private:
        CClientConnectionMgr& m_manager;
        CClientConnectionFunctor& m_nested;
    } outer(*manager, inner);
    CRecordingObserver observer;
    ASSERT_TRUE(manager->QueryAsync(Id(), outer, &observer));
    inner.started.get_future().wait();
    manager->CancelQuery(Id(), outer);
    EXPECT_EQ(observer.outcomes, std::vector<bool>{false});
    inner.release.set_value();
    ASSERT_TRUE(store.WaitUntil([&] { return outer.returned.load(); }));
    EXPECT_TRUE(outer.wokenAfterCancel.load());
    CCommandQuery after(L"AFTER");
    EXPECT_TRUE(manager->Query(Id(), after));
    std::lock_guard<std::mutex> guard(observer.mutex);
    EXPECT_EQ(observer.outcomes, std::vector<bool>{false});
}

// Queries queued together behind a functor: after its result 1 the next one
// runs at once; after its result 5 the rest wait for the connection thread's
// next wake (another query queued).
TEST_F(ConnectionLayer, FunctorResultsOneAndFiveAndTheQueriesBehindThem)
{
    ConnectNow();
    for (const int32_t result : {1, 5})
    {
        SCOPED_TRACE(result);
        // The connection thread is held in the package store while both
        // queries are queued, so that it takes them with one wake.
        std::promise<void> holding;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        store.onServerPackage = [&holding, released] {
            holding.set_value();
            released.wait();
        };
        server.Push(Raw(kKnownPush, {}));
        holding.get_future().wait();
        class CResult : public CClientConnectionFunctor
        {
        public:
            explicit CResult(int32_t code) : m_code(code) {}
            int32_t Run(CClientConnection&, const platform::CEvent&) override { return m_code; }

        private:
            int32_t m_code;
        } first(result);
        const std::wstring behindCommand = result == 1 ? L"BEHIND ONE" : L"BEHIND FIVE";
        CCommandQuery behind(behindCommand);
        CRecordingObserver firstObserver;
        CRecordingObserver behindObserver;
        ASSERT_TRUE(manager->QueryAsync(Id(), first, &firstObserver));
        ASSERT_TRUE(manager->QueryAsync(Id(), behind, &behindObserver));
        release.set_value();
        ASSERT_TRUE(store.WaitUntil([&] { return Told(firstObserver); }));
        EXPECT_EQ(firstObserver.outcomes, std::vector<bool>{false});
        if (result == 5)
        {
            EXPECT_FALSE(store.WaitUntil([&] { return Told(behindObserver); }, 300ms));
            EXPECT_FALSE(Received(server, behindCommand));
            CCommandQuery waking(L"WAKING");
            EXPECT_TRUE(manager->Query(Id(), waking));
        }
        ASSERT_TRUE(store.WaitUntil([&] { return Told(behindObserver); }));
        EXPECT_EQ(behindObserver.outcomes, std::vector<bool>{true});
        EXPECT_TRUE(manager->IsConnected(Id()));
        // The connection thread is past the store's hook and waits.
        store.onServerPackage = nullptr;
    }
}

// Start, resume and stop, with the answers the server may give.
TEST_F(ConnectionLayer, SubscriptionResultsAndTheResumeRule)
{
    ConnectNow();
    // A fresh connector has no server to resume with.
    EXPECT_EQ(manager->Subscribe(Id(), 2), 4);
    EXPECT_EQ(server.GetCommands().back(), std::make_pair(std::wstring(L"START SUBSCRIBING"), 0));

    for (int i = 0; i < 3; ++i)
        server.Push(Raw(kKnownPush, {}));
    ASSERT_TRUE(store.WaitUntil([&] { return store.Pushed().size() == 3; }));
    // Resumed from the last package pushed.
    EXPECT_EQ(manager->Subscribe(Id(), 2), 5);
    EXPECT_EQ(server.GetCommands().back(), std::make_pair(std::wstring(L"RESUME SUBSCRIPTION"), 3));

    // The server starts afresh instead: its sequence is taken.
    server.Script(L"RESUME SUBSCRIPTION", Answer({}, HandshakeAnswer{2, false, 40}));
    EXPECT_EQ(manager->Subscribe(Id(), 2), 4);
    EXPECT_EQ(manager->Subscribe(Id(), 2), 5);
    EXPECT_EQ(server.GetCommands().back(), std::make_pair(std::wstring(L"RESUME SUBSCRIPTION"), 40));

    server.Script(L"START SUBSCRIBING", Answer({}, HandshakeAnswer{5}));
    EXPECT_EQ(manager->Subscribe(Id(), 1), 2);
    server.Script(L"START SUBSCRIBING", Answer({}, HandshakeAnswer{10}));
    EXPECT_EQ(manager->Subscribe(Id(), 1), 1);
    EXPECT_EQ(manager->Subscribe(Id(), 0), 3);
    EXPECT_EQ(server.GetCommands().back().first, L"STOP SUBSCRIBING");

    // Handshake 2 answers only a resume.
    server.Script(L"START SUBSCRIBING", Answer({}, HandshakeAnswer{2}));
    EXPECT_EQ(manager->Subscribe(Id(), 1), 4);
    ASSERT_TRUE(store.WaitForProgress(6));
    EXPECT_EQ(progress.TextOf(6), L"Unexpected subscription response.");
}

TEST_F(ConnectionLayer, UnknownSubscriptionAnswerEndsTheSession)
{
    ConnectNow();
    server.Script(L"START SUBSCRIBING", Answer({}, HandshakeAnswer{11}));
    EXPECT_EQ(manager->Subscribe(Id()), 4);
    ASSERT_TRUE(store.WaitForProgress(6));
    EXPECT_EQ(progress.TextOf(6), L"Unknown subscription response.");
}

// A reconnect to a server with another identifier starts afresh; an older
// server's sequence is not taken.
TEST_F(ConnectionLayer, ResumeOnlyWithTheSameServer)
{
    LoginAnswer login;
    login.version.word = 0x08040000;
    server.SetLoginAnswer(login);
    ConnectNow();
    server.Script(L"START SUBSCRIBING", Answer({}, HandshakeAnswer{3, false, 99}));
    EXPECT_EQ(manager->Subscribe(Id(), 2), 4);
    server.Push(Raw(kKnownPush, {}));
    ASSERT_TRUE(store.WaitUntil([&] { return store.Pushed().size() == 1; }));
    EXPECT_EQ(manager->Subscribe(Id(), 2), 5);
    EXPECT_EQ(server.GetCommands().back(), std::make_pair(std::wstring(L"RESUME SUBSCRIPTION"), 1));

    login.identifier = platform::NewGuid();
    server.SetLoginAnswer(login);
    manager->SetReconnectInterval(Id(), 0);
    server.DropConnections();
    ASSERT_TRUE(store.WaitForProgress(4, 2));
    EXPECT_EQ(manager->Subscribe(Id(), 2), 4);
    EXPECT_EQ(server.GetCommands().back().first, L"START SUBSCRIBING");
}

// The soft keepalive is held to 30000-240000 ms, sent at once during a
// session and else at the next login.
TEST_F(ConnectionLayer, KeepaliveClamping)
{
    MakeManager();
    AddConnector();
    manager->SetKeepAliveTime(Id(), 45000);
    ASSERT_EQ(Connect(), ClientConnection::ConnectSucceeded) << error;
    manager->SetKeepAliveTime(Id(), 10000);
    manager->SetKeepAliveTime(Id(), 300000);
    const std::vector<std::pair<std::wstring, int32_t>> expected = {
        {L"SET SOFT KEEPALIVE", 45000}, {L"SET SOFT KEEPALIVE", 30000}, {L"SET SOFT KEEPALIVE", 240000}};
    EXPECT_EQ(server.GetCommands(), expected);
}

// A package thrown at the server goes out without an answer; without a
// session it is dropped at once.
TEST_F(ConnectionLayer, FireAndForget)
{
    class CCounted : public CRawServerPackage
    {
    public:
        explicit CCounted(std::atomic<int>& gone) : CRawServerPackage(3, kKnownPush, {5}), m_gone(gone) {}
        ~CCounted() override { ++m_gone; }

    private:
        std::atomic<int>& m_gone;
    };
    std::atomic<int> gone{0};
    MakeManager();
    AddConnector();
    EXPECT_FALSE(ThrowPackageAtServer(*manager, Id(), CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CCounted(gone))));
    EXPECT_EQ(gone.load(), 1);
    EXPECT_THROW(ThrowPackageAtServer(*manager, CSessionLocator(99), CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CCounted(gone))),
                 ClientConnection::XBadConnector);
    EXPECT_EQ(gone.load(), 2);

    ASSERT_EQ(Connect(), ClientConnection::ConnectSucceeded) << error;
    EXPECT_TRUE(ThrowPackageAtServer(*manager, Id(), CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CCounted(gone))));
    ASSERT_TRUE(server.WaitUntil([&] {
        const auto received = server.GetReceived();
        return received.back().package == nullptr && gone.load() == 3;
    }));
    // Nothing came back, and the next query runs as usual.
    CCommandQuery after(L"AFTER");
    EXPECT_TRUE(manager->Query(Id(), after));
}

// The outcome in words.
TEST(QueryObject, DescribesItsOutcome)
{
    class CAnswered : public CPureORDOQuery
    {
    public:
        explicit CAnswered(CorePackageTypes::CPackagePtr completion) : CPureORDOQuery(1000)
        {
            m_completion = std::move(completion);
        }
        int32_t Run(CClientConnection&, const platform::CEvent&) override { return 0; }
    };
    auto handshake = [](uint8_t id, const std::wstring& text) {
        return CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(
            new TransportPackages::CHandShakePackage(id, 0, text));
    };
    const struct
    {
        bool issued;
        CorePackageTypes::CPackagePtr completion;
        const wchar_t* description;
        const wchar_t* reply;
    } cases[] = {
        {false, handshake(3, L""), L"Failed to communicate with server",
         L"<no additional information received from server>"},
        {true, handshake(3, L"fine"), L"Query completed successfully", L"fine"},
        {true, nullptr, L"Failed to receive a handshake from the server",
         L"<no additional information received from server>"},
        {true, handshake(5, L""), L"Received a handshake of type 5: <empty server reply message>",
         L"<no additional information received from server>"},
        {true, handshake(2, L"No."), L"Received a handshake of type 2: No.", L"No."},
    };
    for (const auto& c : cases)
    {
        CQueryObject object(CQueryObject::MakeCommand(L"GET X", 4, L"y"));
        EXPECT_EQ(object.GetCommand().IntegerArgs[0], 4);
        EXPECT_EQ(object.GetCommand().StringArgs[0], L"y");
        object.SetQuery(std::make_unique<CAnswered>(c.completion), [&](CClientConnectionFunctor&) { return c.issued; });
        std::wostringstream text;
        DescribeQueryResult(object, text);
        EXPECT_EQ(text.str(), c.description);
        EXPECT_EQ(object.GetServerReply(), c.reply);
    }
}
