// Trading-server connections over TLS against the scripted trading server:
// the certificate a trusted authority issued for the name connected to is
// taken; a refused one closes the connection, so a later attempt starts
// afresh.

#include "NetUtils/ConnectionProxy_SOCKS4.h"
#include "NetUtils/PacBasedConnectionProxy.h"
#include "foundation/StringConversions.h"
#include "tests/NetUtils/ProxyTesting.h"
#include "tests/NetUtils/TlsTesting.h"
#include "tests/session/ConnectionLayerFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>

using namespace connectiontest;
using tlstest::Identity;

namespace
{
// The trusted PKI, and a trading server's TLS options.
struct CTlsMaterial : tlstest::TrustedPki
{
    static testsupport::ServerOptions Serving(const Identity& identity)
    {
        testsupport::ServerOptions options;
        options.transportMode = 2;
        options.certificatePem = tlstest::Pem(identity);
        options.keyPem = tlstest::KeyPem(identity);
        return options;
    }
};

class TlsConnections : public CTlsMaterial, public ConnectionLayer
{
protected:
    TlsConnections() : ConnectionLayer(Serving(trusted)) {}
};
}

TEST_F(TlsConnections, TrustedServerLogsInOverTls)
{
    MakeManager();
    manager->AddConnector(Id(), 1, L"localhost", server.Port(), 2);
    ASSERT_EQ(Connect(), ClientConnection::ConnectSucceeded) << std::string(error.begin(), error.end());
    EXPECT_FALSE(log.Contains(L"is not authenticated"));
    // This server speaks TLS 1.0 only: the session says so.
    EXPECT_EQ(manager->GetSecurityProtocol(Id()), L"TLS 1.0");
    EXPECT_TRUE(log.Contains(L"The server localhost speaks only TLS 1.0, an outdated protocol version"));
    CCommandQuery query(L"GET THINGS");
    EXPECT_TRUE(manager->Query(Id(), query));
    EXPECT_EQ(server.GetLoginRequests().size(), 1u);
}

// A server list whose first host does not answer: the hello names the host
// the connection reached, the one its certificate is checked against.
TEST_F(TlsConnections, HelloNamesTheHostReached)
{
    MakeManager();
    manager->AddConnector(Id(), 1, L"127.0.0.2 localhost", server.Port(), 2);
    ASSERT_EQ(Connect(), ClientConnection::ConnectSucceeded) << std::string(error.begin(), error.end());
    EXPECT_EQ(server.GetTlsRequestedNames(), std::vector<std::string>{"localhost"});
}

// The certificate of a server nobody trusts: the attempt fails with the
// checker's reason and the connection is closed; a reconnect connects the
// transport again instead of finding the old connection still open.
TEST_F(TlsConnections, RefusedCertificateClosesTheConnection)
{
    testsupport::ScriptedTradingServer untrusted(Serving(tlstest::MakeIdentity("localhost")));
    ASSERT_TRUE(untrusted.Start());
    MakeManager();
    manager->AddConnector(Id(), 1, L"localhost", untrusted.Port(), 2);
    EXPECT_EQ(Connect(), ClientConnection::ConnectCertificateRefused);
    EXPECT_EQ(error.rfind(L"Failed to validate certificate based on SSL policy: ", 0), 0u);
    ASSERT_TRUE(untrusted.WaitUntil([&] { return untrusted.GetReceived().size() == 1; }));
    // The refused attempt's connection thread ends before the next attempt.
    ASSERT_TRUE(store.WaitForProgress(8, 1));

    manager->SetReconnectInterval(Id(), 0);
    EXPECT_EQ(Connect(), ClientConnection::ConnectCertificateRefused);
    ASSERT_TRUE(store.WaitForProgress(5, 3));
    manager->SetReconnectInterval(Id(), -1);
    ASSERT_TRUE(store.WaitForProgress(8, 2));
    const std::vector<int32_t> codes = store.Progress();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 3), 0);
    EXPECT_GE(untrusted.GetConnectionsAccepted(), 3);
    EXPECT_TRUE(untrusted.GetLoginRequests().empty());
}

// Whatever the route, the certificate must be valid for the server the
// account names ("localhost"): one valid only for the proxy on the way
// (127.0.0.1), as a proxy that ends TLS itself would show, is refused before
// the login sends anything.
TEST_F(TlsConnections, SocksRoutesCheckTheAccountsServerNotTheProxy)
{
    const auto dante = proxytest::StartDante();
    ASSERT_TRUE(dante->Ready()) << dante->Output();
    testsupport::TempDir scriptDir;
    testsupport::WriteFileBytes(scriptDir / "proxy.pac", "function FindProxyForURL(url, host) { return 'SOCKS 127.0.0.1:" +
                                                             std::to_string(dante->Port()) + "'; }");
    const std::wstring scriptUrl = ToWideString("file://" + (scriptDir / "proxy.pac").string());
    const std::function<std::unique_ptr<CConnectionProxy>()> routes[] = {
        [&] {
            auto socks = std::make_unique<CConnectionProxy_SOCKS4>(0);
            socks->SetProxyAddress(L"127.0.0.1", dante->Port());
            return std::unique_ptr<CConnectionProxy>(std::move(socks));
        },
        [&] {
            auto pac = std::make_unique<CPacBasedConnectionProxy>(0, scriptUrl);
            pac->SetAutoProxyClient(ToWideString(PACWALKER_PATH), std::chrono::seconds(30));
            return std::unique_ptr<CConnectionProxy>(std::move(pac));
        },
    };
    testsupport::ScriptedTradingServer proxyNamed(Serving(IssuedFor("127.0.0.1", "IP:127.0.0.1")));
    ASSERT_TRUE(proxyNamed.Start());
    MakeManager();
    int32_t next = 20;
    for (size_t route = 0; route < std::size(routes); ++route)
    {
        SCOPED_TRACE(route == 0 ? "SOCKS4 proxy" : "SOCKS route of a proxy script");
        const struct
        {
            testsupport::ScriptedTradingServer* peer;
            int32_t expected;
        } cases[] = {{&proxyNamed, ClientConnection::ConnectCertificateRefused},
                     {&server, ClientConnection::ConnectSucceeded}};
        for (const auto& c : cases)
        {
            const CSessionLocator connector(next++);
            manager->AddConnector(connector, 1, L"localhost", c.peer->Port(), 2, routes[route](), 1);
            manager->SetPassword(connector, L"ann", L"secret");
            error.clear();
            EXPECT_EQ(manager->Connect(connector, sessionFlags, error), c.expected)
                << ToUtf8(error) << dante->Output();
            std::wstring name;
            uint16_t port = 0;
            manager->GetServerAddress(connector, name, port);
            EXPECT_EQ(name, L"localhost");
            manager->RemoveConnector(connector);
        }
    }
    EXPECT_TRUE(proxyNamed.GetLoginRequests().empty());
    EXPECT_EQ(server.GetLoginRequests().size(), 2u);
}

// A connector removed while its server's revocation list does not come (the
// list's server takes the connection and answers nothing): the stop ends the
// download, so the removal does not wait for it.
TEST_F(TlsConnections, RemovingAConnectorEndsItsRevocationDownloads)
{
    testsupport::LoopbackListener silent;
    testsupport::ScriptedTradingServer unanswered(Serving(
        IssuedFor("localhost", "DNS:localhost", "http://127.0.0.1:" + std::to_string(silent.Port()) + "/root.crl")));
    ASSERT_TRUE(unanswered.Start());
    MakeManager();
    manager->AddConnector(Id(), 1, L"localhost", unanswered.Port(), 2);
    auto connecting = std::async(std::launch::async, [this] { return Connect(); });
    ASSERT_TRUE(silent.HasPending(10000)) << "the revocation list was not asked for";
    const auto began = std::chrono::steady_clock::now();
    manager->RemoveConnector(Id());
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
    EXPECT_EQ(connecting.get(), ClientConnection::ConnectAborted);
    EXPECT_TRUE(unanswered.GetLoginRequests().empty());
}
