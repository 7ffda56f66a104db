// The connection manager against the scripted trading server: connecting,
// the login both ends see, refusals, key files, pushes and the idle loop,
// reconnecting, and removing a connector.

#include "NetUtils/HandShakePackage.h"
#include "NetUtils/KeyDirectory.h"
#include "foundation/SystemInfoReport.h"
#include "packages/PasswordHash.h"
#include "platform/files/VersionInfo.h"
#include "session/ClientConnectionMgr.h"
#include "session/PureORDOQuery.h"
#include "session/QueryObject.h"
#include "tests/session/ConnectionLayerFixture.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/tradingserver/ServerKeyExchange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>

using namespace connectiontest;
using testsupport::HandshakeAnswer;
using testsupport::LoginAnswer;

namespace
{
// A login answer that refuses the user.
LoginAnswer Refusal()
{
    LoginAnswer refused;
    refused.kind = LoginAnswer::Handshake;
    refused.handshake = HandshakeAnswer{2, false, 0, 0, L"Refused"};
    return refused;
}

std::vector<int32_t> Codes(std::initializer_list<int32_t> codes)
{
    return codes;
}
}

TEST_F(ConnectionLayer, ConnectReportsEachStepAndLogsIn)
{
    LoginAnswer answer;
    answer.sessionFlags = 0x6;
    answer.serverText = L"Welcome";
    server.SetLoginAnswer(answer);
    MakeManager();
    AddConnector();
    std::wstring address;
    uint16_t port = 0;
    EXPECT_FALSE(manager->GetServerAddress(Id(), address, port));
    EXPECT_EQ(address, L"127.0.0.1");

    sessionFlags = 0x1;
    ASSERT_EQ(Connect(), ClientConnection::ConnectSucceeded) << error;
    EXPECT_EQ(store.Progress(), Codes({0, 2, 4}));
    EXPECT_EQ(sessionFlags, 0x6u);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->GetServerText(), L"Welcome");
    EXPECT_EQ(manager->GetLoginResponse(Id()), response);
    EXPECT_EQ(manager->GetSessionFlags(Id()), 0x6u);
    EXPECT_TRUE(manager->IsConnected(Id()));
    EXPECT_TRUE(manager->GetServerAddress(Id(), address, port));
    EXPECT_EQ(address, L"127.0.0.1");
    EXPECT_EQ(port, server.Port());
    EXPECT_EQ(negotiations.load(), 1);
    EXPECT_TRUE(manager->GetSerializerContainer(Id()));
    // Without a key file and without TLS nothing proves who answered.
    EXPECT_TRUE(log.Contains(L"is not authenticated"));

    // The soft keepalive goes out right after the login.
    ASSERT_TRUE(server.WaitUntil([&] { return !server.GetCommands().empty(); }));
    EXPECT_EQ(server.GetCommands().front(), std::make_pair(std::wstring(L"SET SOFT KEEPALIVE"), 120000));

    // A second connect while the session runs is refused at once.
    EXPECT_EQ(Connect(), ClientConnection::ConnectAlreadyConnecting);
    EXPECT_EQ(error, L"Already connected or connection attempt in progress");
}

// What arrives at the server is the version-9 request, decoded there.
TEST_F(ConnectionLayer, TheServerReadsTheLoginRequest)
{
    ConnectNow();
    const auto requests = server.GetLoginRequests();
    ASSERT_EQ(requests.size(), 1u);
    const CConnectionRecord& request = *requests.front();
    EXPECT_EQ(request.GetVersion(), 9);
    EXPECT_EQ(request.m_applicationName, L"Zentry");
    EXPECT_EQ(request.m_programPath, platform::GetModuleFileName(platform::GetProgramModule()));
    std::wstring computer;
    ASSERT_TRUE(GetLocalComputerName(computer));
    EXPECT_EQ(request.m_computerName, computer.substr(0, 15));
    EXPECT_EQ(request.m_clientVersionFirst, 0x000E0000u);
    EXPECT_EQ(request.m_clientVersionWord, 0x080B0000u);
    EXPECT_EQ(request.m_clientVersionThird, 8943u);
    EXPECT_EQ(request.m_serviceType, 1);
    EXPECT_EQ(request.m_word4, 1);
    EXPECT_EQ(request.m_clientKind, 3);
    EXPECT_EQ(request.m_sessionFlags, CConnectionRecord::kAnsiPasswordFlag);
    CPasswordHash hash;
    ASSERT_TRUE(hash.Compute(L"secret"));
    EXPECT_TRUE(request.m_password.Contains(L"ann", hash));
    EXPECT_FALSE(request.m_machineDetails.GetItem(0).empty());
    EXPECT_EQ(request.m_clientManifest, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));
}

// An older server refuses with a handshake whose status word names the
// reason; the connector gives its own result with the server's text.
TEST_F(ConnectionLayer, RefusalsOfOlderServersBecomeConnectResults)
{
    MakeManager();
    AddConnector();
    const struct
    {
        uint8_t id;
        uint32_t status;
        int32_t result;
    } cases[] = {{2, 8, 6}, {2, 0, 8}, {2, 16, 10}, {2, 32, 11}, {2, 64, 12}, {2, 128, 13}, {5, 64, 3}};
    size_t attempts = 0;
    for (const auto& c : cases)
    {
        LoginAnswer answer;
        answer.kind = LoginAnswer::Handshake;
        answer.handshake = HandshakeAnswer{c.id, false, c.status, 0, L"Refused " + std::to_wstring(c.status)};
        server.SetLoginAnswer(answer);
        EXPECT_EQ(Connect(), c.result) << c.status;
        EXPECT_EQ(error, L"Refused " + std::to_wstring(c.status));
        // Without a reconnect interval the thread ends after the attempt.
        ASSERT_TRUE(store.WaitForProgress(8, ++attempts));
        EXPECT_FALSE(manager->IsConnected(Id()));
    }
    EXPECT_EQ(store.Progress().size(), 4 * attempts);
}

// An older server accepts with handshake 1: the response is made from it.
TEST_F(ConnectionLayer, OlderServerAcceptsWithAHandshake)
{
    LoginAnswer answer;
    answer.kind = LoginAnswer::Handshake;
    answer.handshake = HandshakeAnswer{1, true, 1, 2, L"DESK"};
    server.SetLoginAnswer(answer);
    MakeManager();
    AddConnector();
    ASSERT_EQ(Connect(), ClientConnection::ConnectSucceeded) << error;
    EXPECT_EQ(sessionFlags, 0x6u);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->GetVersion(), 1);
    EXPECT_EQ(response->GetServerType(), 2u);
    EXPECT_EQ(response->GetServerId(), L"DESK");
    EXPECT_EQ(response->GetServerIdentifier(), GUID{});
}

TEST_F(ConnectionLayer, LoginFailuresCloseTheConnection)
{
    MakeManager();
    AddConnector();

    LoginAnswer badManifest;
    badManifest.manifest = {0, 0, 0, 0, 0, 0, 0, 0};
    server.SetLoginAnswer(badManifest);
    EXPECT_EQ(Connect(), ClientConnection::ConnectSecurityFailed);
    EXPECT_EQ(error, L"Invalid server login response; failed to deserialise the server manifest: "
                     L"Invalid manifest version");
    ASSERT_TRUE(store.WaitForProgress(8, 1));

    LoginAnswer closing;
    closing.kind = LoginAnswer::Close;
    server.SetLoginAnswer(closing);
    EXPECT_EQ(Connect(), ClientConnection::ConnectSecurityFailed);
    EXPECT_EQ(error, L"Invalid login response from server.");
    ASSERT_TRUE(store.WaitForProgress(8, 2));
    EXPECT_EQ(store.Progress(), Codes({0, 2, 5, 8, 0, 2, 5, 8}));
}

// A trader who is refused tries again at once: the failed attempt's thread
// may still be on its way out, and the new attempt waits for it instead of
// being refused as "already connecting". Nor does an interval set right
// after a final failure revive the thread that failed: the next attempt is
// the new connect's own.
TEST_F(ConnectionLayer, ARefusedConnectCanBeRepeatedAtOnce)
{
    MakeManager();
    AddConnector();
    server.SetLoginAnswer(Refusal());
    constexpr int kRounds = 25;
    for (int round = 0; round < kRounds; ++round)
        ASSERT_EQ(Connect(), ClientConnection::ConnectRefused) << "round " << round << ": " << error;

    manager->SetReconnectInterval(Id(), 0);
    ASSERT_EQ(Connect(), ClientConnection::ConnectRefused) << error;
    ASSERT_TRUE(store.WaitForProgress(1));
    manager->SetReconnectInterval(Id(), -1);
    ASSERT_TRUE(store.WaitForProgress(8, kRounds + 1));
    // Every connect started an attempt of its own, and only the last one's
    // thread reconnected.
    const std::vector<int32_t> codes = store.Progress();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), kRounds + 1);
    const auto firstReconnect = std::find(codes.begin(), codes.end(), 1);
    EXPECT_EQ(std::count(firstReconnect, codes.end(), 0), 0);
    EXPECT_EQ(std::count(firstReconnect, codes.end(), 8), 1);
}

// Any negative interval means never: the refused attempt's thread ends
// instead of waiting to reconnect.
TEST_F(ConnectionLayer, ANegativeIntervalNeverReconnects)
{
    MakeManager();
    AddConnector();
    server.SetLoginAnswer(Refusal());
    manager->SetReconnectInterval(Id(), -30000);
    ASSERT_EQ(Connect(), ClientConnection::ConnectRefused) << error;
    ASSERT_TRUE(store.WaitForProgress(8));
    EXPECT_FALSE(manager->IsReconnectPending(Id()));
    EXPECT_EQ(server.GetConnectionsAccepted(), 1);
}

// The login waits for its answer 30000 ms at most.
TEST_F(ConnectionLayer, LoginAnswerIsAwaitedThirtySeconds)
{
    LoginAnswer silence;
    silence.kind = LoginAnswer::Silence;
    server.SetLoginAnswer(silence);
    MakeManager(&clock);
    AddConnector();
    auto connecting = std::async(std::launch::async, [&] { return Connect(); });
    ASSERT_TRUE(server.WaitUntil([&] { return server.GetLoginRequests().size() == 1; }));
    ASSERT_TRUE(clock.AwaitSleeper(clock.WaitsBegun()));
    EXPECT_EQ(clock.LastTimeout(), 30000u);
    clock.Advance(29999);
    EXPECT_EQ(connecting.wait_for(50ms), std::future_status::timeout);
    clock.Advance(1);
    EXPECT_EQ(connecting.get(), ClientConnection::ConnectSecurityFailed);
    EXPECT_EQ(error, L"The server did not answer the login within 30000 ms.");
}

// With the server's key in a key file the exchange is encrypted for it, and
// only that server can answer it.
TEST_F(ConnectionLayer, KeyFilesAuthenticateTheServer)
{
    std::vector<uint8_t> privateKey;
    std::vector<uint8_t> publicKey;
    ASSERT_TRUE(testsupport::MakeServerKeyPair(true, privateKey, publicKey));
    testsupport::ServerOptions options;
    options.keyPair = privateKey;
    testsupport::ScriptedTradingServer keyed(options);
    ASSERT_TRUE(keyed.Start());

    MakeManager();
    manager->AddConnector(Id(), 1, L"127.0.0.1", keyed.Port(), 0);
    CKeyDirectory directory;
    KeyDescriptor descriptor;
    descriptor.keyKind = CKeyDirectory::kPublicKey;
    descriptor.serviceKind = CKeyDirectory::ServiceKindOfConnectionType(1);
    descriptor.strength = CKeyDirectory::kEnhanced;
    directory.AddKey({L"127.0.0.1"}, true, descriptor, publicKey);
    manager->SetKeyDirectory(Id(), directory);
    ASSERT_EQ(Connect(), ClientConnection::ConnectSucceeded) << error;
    EXPECT_TRUE(log.Contains(L"Enhanced public key for ORDO on 127.0.0.1 was used."));
    EXPECT_FALSE(log.Contains(L"is not authenticated"));

    // A server without the key pair cannot open the exchange.
    manager->RemoveConnector(Id());
    manager->AddConnector(Id(), 1, L"127.0.0.1", server.Port(), 0);
    manager->SetKeyDirectory(Id(), directory);
    EXPECT_EQ(Connect(), ClientConnection::ConnectSecurityFailed);
    EXPECT_TRUE(server.GetLoginRequests().empty());
}

// A server that neither a key file nor TLS authenticates is refused before
// the login sends the password's hash, unless the connector allows it.
TEST_F(ConnectionLayer, UnauthenticatedServersAreRefusedUnlessAllowed)
{
    MakeManager();
    manager->AddConnector(Id(), 1, L"127.0.0.1", server.Port(), 0);
    manager->SetPassword(Id(), L"ann", L"secret");
    EXPECT_EQ(Connect(), ClientConnection::ConnectSecurityFailed);
    EXPECT_EQ(error, L"The server could not be authenticated: no key file holds its public key and the connection does "
                     L"not use TLS.");
    EXPECT_TRUE(server.GetLoginRequests().empty());
    ASSERT_TRUE(store.WaitForProgress(8));
    EXPECT_EQ(store.Progress(), Codes({0, 2, 5, 8}));

    manager->AllowUnauthenticatedServer(Id(), true);
    EXPECT_EQ(Connect(), ClientConnection::ConnectSucceeded) << error;
    EXPECT_EQ(server.GetLoginRequests().size(), 1u);
}

TEST_F(ConnectionLayer, KeyExchangeFailures)
{
    MakeManager();
    AddConnector();
    const struct
    {
        testsupport::KeyExchangeAnswer::EKind kind;
        const wchar_t* text;
    } cases[] = {{testsupport::KeyExchangeAnswer::EmptyKeys, L"Session key package was empty."},
                 {testsupport::KeyExchangeAnswer::WrongKind, L"Invalid response during key exchange."}};
    size_t attempts = 0;
    for (const auto& c : cases)
    {
        server.SetKeyExchangeAnswer({c.kind});
        EXPECT_EQ(Connect(), ClientConnection::ConnectSecurityFailed);
        EXPECT_EQ(error, c.text);
        ASSERT_TRUE(store.WaitForProgress(8, ++attempts));
    }
}

// Pushed packages reach the store with the connector's id; a kind the client
// does not know is reported and skipped; a handshake nobody awaits ends the
// session.
TEST_F(ConnectionLayer, PushedPackagesGoToTheStore)
{
    ConnectNow();
    server.Push(CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(
        new testsupport::CRawServerPackage(3, kUnknownPush, {9})));
    server.Push(CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(
        new testsupport::CRawServerPackage(3, kKnownPush, {1, 2, 3})));
    ASSERT_TRUE(store.WaitUntil([&] { return store.Pushed().size() == 1; }));
    const CPackagePtr pushed = store.Pushed().front();
    EXPECT_EQ(pushed->GetOwnerWord(), 7u);
    EXPECT_EQ(pushed->GetHeaderWord(), 2u);
    EXPECT_FALSE(pushed->IsQueryReply());
    EXPECT_EQ(dynamic_cast<const testsupport::CRawServerPackage&>(*pushed).GetBody(), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(progress.unknownPackages.load(), 1);
    EXPECT_TRUE(manager->IsConnected(Id()));

    server.Push(CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(
        new TransportPackages::CHandShakePackage(3)));
    ASSERT_TRUE(store.WaitForProgress(6));
    EXPECT_EQ(progress.TextOf(6), L"Unexpected result header or handshake package received!");
    EXPECT_FALSE(manager->IsConnected(Id()));
}

// An exception in a connection thread fails that connection alone, with the
// reason logged: in the login (the capability callback), and in the session
// (the package store).
TEST_F(ConnectionLayer, AnExceptionInTheConnectionThreadFailsOnlyThatConnection)
{
    const struct
    {
        std::function<void()> fail;
        const wchar_t* error;
    } cases[] = {
        {[] { throw std::runtime_error("no room for serializers"); }, L"The login failed: no room for serializers"},
        {[] { throw ClientConnection::XBadConnector(); }, L"The login failed for an unknown reason."},
    };
    for (const auto& c : cases)
    {
        negotiationFailure = c.fail;
        MakeManager();
        AddConnector();
        EXPECT_EQ(Connect(), ClientConnection::ConnectSecurityFailed);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(progress.TextOf(5), c.error);
        EXPECT_FALSE(manager->IsConnected(Id()));
    }

    negotiationFailure = nullptr;
    // The failed logins' connection threads end with the manager, so that
    // none of their progress reaches the store after it is cleared.
    manager.reset();
    store.Clear();
    ConnectNow();
    store.onServerPackage = [] { throw std::runtime_error("the store is full"); };
    server.Push(CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(
        new testsupport::CRawServerPackage(3, kKnownPush, {1})));
    ASSERT_TRUE(store.WaitForProgress(8));
    EXPECT_EQ(store.Progress(), Codes({0, 2, 4, 6, 8}));
    EXPECT_EQ(progress.TextOf(6), L"The connection failed: the store is full");
    EXPECT_TRUE(log.Contains(L"The connection failed: the store is full"));
    EXPECT_FALSE(manager->IsConnected(Id()));
}

// A server's package may not declare more than 64 MiB of body: the
// connection refuses it before reading or inflating it.
TEST_F(ConnectionLayer, ReceivedPackagesKeepTheSizeLimits)
{
    ConnectNow();
    server.Push(CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(
        new testsupport::CRawServerPackage(3, kKnownPush, std::vector<uint8_t>(0x4000000 + 1))));
    ASSERT_TRUE(store.WaitForProgress(6, 1, 60s));
    EXPECT_EQ(progress.TextOf(6), L"Decompressed package data too large.");
    EXPECT_TRUE(store.Pushed().empty());
}

// The manager's own request to reconnect drops the session, and with an
// interval the connector logs in again.
TEST_F(ConnectionLayer, InternalReconnect)
{
    ConnectNow();
    manager->SetReconnectInterval(Id(), 0);
    manager->Reconnect(Id());
    ASSERT_TRUE(store.WaitForProgress(4, 2));
    EXPECT_EQ(progress.TextOf(6), L"Internal Reconnect");
    EXPECT_EQ(store.Progress(), Codes({0, 2, 4, 6, 1, 2, 4}));
    EXPECT_EQ(server.GetLoginRequests().size(), 2u);
    EXPECT_TRUE(manager->IsConnected(Id()));
}

TEST_F(ConnectionLayer, ReconnectWithoutASessionDoesNothing)
{
    MakeManager();
    AddConnector();
    manager->Reconnect(Id());
    EXPECT_THROW(manager->Reconnect(CSessionLocator(99)), ClientConnection::XBadConnector);
    EXPECT_TRUE(store.Progress().empty());
}

// A server that goes away: the session is lost, and the connector waits to
// reconnect until its interval is changed.
TEST_F(ConnectionLayer, ChangingTheIntervalWakesAWaitingConnector)
{
    ConnectNow();
    manager->SetReconnectInterval(Id(), 3600000);
    server.DropConnections();
    ASSERT_TRUE(store.WaitForProgress(6));
    ASSERT_TRUE(store.WaitUntil([&] { return manager->IsReconnectPending(Id()); }));
    manager->SetReconnectInterval(Id(), 3600000);
    ASSERT_TRUE(store.WaitForProgress(4, 2));
    EXPECT_FALSE(manager->IsReconnectPending(Id()));
}

// A connector removed on its own thread: from a query it runs, and from its
// progress report; neither waits for itself.
TEST_F(ConnectionLayer, ConnectorRemovedFromItsOwnThread)
{
    ConnectNow();
    class CRemover : public CClientConnectionFunctor
    {
    public:
        explicit CRemover(CClientConnectionMgr& owner) : m_manager(owner) {}
        int32_t Run(CClientConnection&, const platform::CEvent&) override
        {
            m_manager.RemoveConnector(CSessionLocator(kConnector));
            return 0;
        }

    private:
        CClientConnectionMgr& m_manager;
    } remover(*manager);
    EXPECT_FALSE(manager->Query(Id(), remover));
    EXPECT_THROW(manager->IsConnected(Id()), ClientConnection::XBadConnector);
    ASSERT_TRUE(server.WaitUntil([&] { return server.GetLoggedInConnections() == 0; }));
    // Nothing is reported for an abandoned connector.
    EXPECT_EQ(store.Progress(), Codes({0, 2, 4}));
}

TEST_F(ConnectionLayer, ConnectorRemovedFromItsProgressReport)
{
    class CRemovingProgress : public CReceiveFunctor
    {
    public:
        void OnLoggedIn(Manager& manager, CSessionLocator connector, const std::wstring&) override
        {
            manager.RemoveConnector(connector);
            removed.store(true);
        }
        std::atomic<bool> removed{false};
    } remover;
    MakeManager();
    manager->SetReceiveFunctor(&remover);
    AddConnector();
    // The attempt's outcome goes to its caller once: the removal aborted it.
    EXPECT_EQ(Connect(), ClientConnection::ConnectAborted);
    EXPECT_EQ(error, L"Connection Aborted");
    ASSERT_TRUE(server.WaitUntil([&] { return remover.removed.load() && server.GetLoggedInConnections() == 0; }));
    EXPECT_THROW(manager->IsConnected(Id()), ClientConnection::XBadConnector);
    manager->SetReceiveFunctor(nullptr);
    manager.reset();
}

TEST_F(ConnectionLayer, UnknownAndDuplicateConnectorIds)
{
    ConnectNow();
    EXPECT_THROW(manager->AddConnector(Id(), 1, L"127.0.0.1", server.Port(), 0), ClientConnection::XBadConnector);
    // The key directory is not changed under a running thread.
    EXPECT_THROW(manager->SetKeyDirectory(Id(), CKeyDirectory()), ClientConnection::XBadConnector);
    const CSessionLocator unknown(99);
    EXPECT_NO_THROW(manager->RemoveConnector(unknown));
    EXPECT_THROW(manager->IsConnected(unknown), ClientConnection::XBadConnector);
    EXPECT_THROW(manager->Subscribe(unknown), ClientConnection::XBadConnector);
    EXPECT_THROW(manager->SetKeepAliveTime(unknown, 60000), ClientConnection::XBadConnector);
    CCommandQuery query(L"ANYTHING");
    EXPECT_THROW(manager->Query(unknown, query), ClientConnection::XBadConnector);
}

// The registry details a server named at login go with every later login of
// the manager's connectors, until the last connection that counted them in
// is gone.
TEST_F(ConnectionLayer, ServerRegistryDetailsAreSharedByTheConnectors)
{
    LoginAnswer limited;
    limited.serverType = 2;
    limited.serverId = L"DESK";
    server.SetLoginAnswer(limited);
    ConnectNow();
    const CSessionLocator second(8);
    manager->AddConnector(second, 1, L"127.0.0.1", server.Port(), 0);
    manager->AllowUnauthenticatedServer(second, true);
    ASSERT_EQ(manager->Connect(second, sessionFlags, error), ClientConnection::ConnectSucceeded) << error;
    auto requests = server.GetLoginRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]->m_serverType, 0u);
    EXPECT_EQ(requests[1]->m_serverType, 2u);
    EXPECT_EQ(requests[1]->m_serverId, L"DESK");

    manager->RemoveConnector(Id());
    manager->RemoveConnector(second);
    AddConnector();
    server.SetLoginAnswer(LoginAnswer{});
    ASSERT_EQ(Connect(), ClientConnection::ConnectSucceeded) << error;
    requests = server.GetLoginRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2]->m_serverType, 0u);
    EXPECT_TRUE(requests[2]->m_serverId.empty());
}
