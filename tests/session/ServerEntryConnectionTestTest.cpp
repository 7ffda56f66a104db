// The connection test of a server entry against the scripted trading server,
// directly and through proxies on 127.0.0.1, read through its report.

#include "NetUtils/ConnectionProxy_HTTP.h"
#include "NetUtils/ConnectionSettings.h"
#include "NetUtils/PacBasedConnectionProxy.h"
#include "NetUtils/PackageBufferSettings.h"
#include "foundation/StringConversions.h"
#include "packages/NetPackageFactory.h"
#include "platform/files/ResourcePackage.h"
#include "session/ClientConnection.h"
#include "session/ServerEntryConnectionTest.h"
#include "tests/NetUtils/ProxyTesting.h"
#include "tests/NetUtils/TlsTesting.h"
#include "tests/support/tradingserver/ScriptedTradingServer.h"

#include <gtest/gtest.h>

namespace
{
class ServerEntryConnectionTest : public ::testing::Test
{
protected:
    ServerEntryConnectionTest()
    {
        auto package = std::make_shared<platform::CResourcePackage>();
        std::wstring error;
        EXPECT_TRUE(package->Parse("ProductVersion \"1\"\nSTRING 24503 \"Trading\"\nSTRING 24504 \" - orders\"\n"
                                   "STRING 24511 \"native\"\nSTRING 24518 \"TLS\"\nSTRING 24517 \"gateway TLS\"\n",
                                   error));
        platform::SetResourcePackage(package);
        CClientConnection::RegisterPackageKinds(factory);
        settings.AddTradingServerEntries();
    }
    ~ServerEntryConnectionTest() override { platform::SetResourcePackage(nullptr); }

    // The trading server's entry of the mode, on the port.
    CServerEntry& Entry(int32_t mode, uint16_t port)
    {
        CServerEntry* entry = settings.FindServerEntry(kConnectionTypeTradingServer, mode);
        entry->SetPort(port);
        return *entry;
    }

    // The scripted servers have no key file: unless told otherwise the test
    // allows a server it cannot authenticate, as an account can.
    bool Test(int32_t mode, const std::wstring& host, uint16_t port, CConnectionProxy* proxy,
              bool allowUnauthenticated = true)
    {
        return TestConnection(Entry(mode, port), host, proxy, report, nullptr, 1, packageSettings,
                              allowUnauthenticated);
    }

    static std::wstring Opening(const std::wstring& host, uint16_t port, const wchar_t* protocol)
    {
        return L"Testing connection to service (Trading) - orders\nInitiating new connection to " + host + L":" +
               std::to_wstring(port) + L" using " + protocol + L" protocol\n";
    }

    CorePackageTypes::INetPackageFactory factory;
    CPackageBufferSettings packageSettings{&factory};
    CConnectionSettings settings{L"Account", nullptr};
    std::wstring report = L"left over";
};
}

TEST_F(ServerEntryConnectionTest, DirectTestIsSecuredWithoutACertificateAndClosed)
{
    testsupport::ScriptedTradingServer server;
    ASSERT_TRUE(server.Start());
    EXPECT_TRUE(Test(0, L"127.0.0.1", server.Port(), nullptr)) << report;
    EXPECT_EQ(report, Opening(L"127.0.0.1", server.Port(), L"native") +
                          L"TCP/IP Level Connection established.\nConnection secured.\nDisconnecting from server.\n"
                          L"Connection terminated.\n");
    // The key exchange and nothing more: no login.
    ASSERT_TRUE(server.WaitUntil([&] { return server.GetReceived().size() == 1; }));
    EXPECT_TRUE(server.GetLoginRequests().empty());
}

TEST_F(ServerEntryConnectionTest, FailuresSayWhereTheTestStopped)
{
    const uint16_t closed = static_cast<uint16_t>(testsupport::UnusedLoopbackPort());
    EXPECT_FALSE(Test(0, L"127.0.0.1", closed, nullptr));
    EXPECT_EQ(report, Opening(L"127.0.0.1", closed, L"native") + L"TCP/IP level connection failed.\n");

    testsupport::ScriptedTradingServer server;
    server.SetKeyExchangeAnswer({testsupport::KeyExchangeAnswer::WrongKind});
    ASSERT_TRUE(server.Start());
    EXPECT_FALSE(Test(0, L"127.0.0.1", server.Port(), nullptr));
    // The reason is given once.
    EXPECT_EQ(report, Opening(L"127.0.0.1", server.Port(), L"native") +
                          L"TCP/IP Level Connection established.\nFailed to secure the connection.\n"
                          L"Connection level disconnection reason: Invalid response during key exchange.\n");

    // A server that nothing authenticates, unless the account allows it.
    testsupport::ScriptedTradingServer plain;
    ASSERT_TRUE(plain.Start());
    EXPECT_FALSE(Test(0, L"127.0.0.1", plain.Port(), nullptr, false));
    EXPECT_EQ(report, Opening(L"127.0.0.1", plain.Port(), L"native") +
                          L"TCP/IP Level Connection established.\nFailed to secure the connection.\n"
                          L"Connection level disconnection reason: The server could not be authenticated: no key "
                          L"file holds its public key and the connection does not use TLS.\n");
}

TEST_F(ServerEntryConnectionTest, RefusedCertificateEndsTheReportWithItsReason)
{
    testsupport::ServerOptions options;
    options.transportMode = 1;
    const tlstest::Identity identity = tlstest::MakeIdentity("localhost");
    options.certificatePem = tlstest::Pem(identity);
    options.keyPem = tlstest::KeyPem(identity);
    testsupport::ScriptedTradingServer server(options);
    ASSERT_TRUE(server.Start());
    EXPECT_FALSE(Test(1, L"localhost", server.Port(), nullptr));
    const std::wstring expected = Opening(L"localhost", server.Port(), L"TLS") +
                                  L"TCP/IP Level Connection established.\nServer certificate failed validation "
                                  L"checks.\nReason: Failed to validate certificate based on SSL policy: ";
    EXPECT_EQ(report.substr(0, expected.size()), expected) << report;
    EXPECT_EQ(report.back(), L'\n');
    EXPECT_EQ(report.find(L"Disconnecting from server."), std::wstring::npos);
}

TEST_F(ServerEntryConnectionTest, ProxyRefusingTheTunnelGivesItsOwnAccount)
{
    const auto tinyproxy = proxytest::StartTinyproxy("BasicAuth alice s3cret\n");
    ASSERT_TRUE(tinyproxy->Ready()) << tinyproxy->Output();
    settings.ProxyType = CConnectionSettings::kProxyHttp;
    settings.HTTPProxyAddress = L"127.0.0.1";
    settings.HTTPProxyPort = tinyproxy->Port();
    std::unique_ptr<CConnectionProxy> proxy;
    ASSERT_TRUE(settings.CreateProxy(proxy));

    EXPECT_FALSE(Test(2, L"127.0.0.1", 10997, proxy.get()));
    const std::wstring account = proxy->GetMessageText();
    EXPECT_NE(account.find(L"[HTTP/1.0 407"), std::wstring::npos) << account;
    EXPECT_EQ(report, Opening(L"127.0.0.1", 10997, L"gateway TLS") + L"Using Proxy: HTTP Proxy on 127.0.0.1:" +
                          std::to_wstring(tinyproxy->Port()) + L"\nProxy connection failed.\nProxy reply message:\n" +
                          account + L"\n");
    // The dialog reads that the proxy wants credentials.
    EXPECT_EQ(proxy->GetStatus(), ProxyStatusCredentialsMissing);
}

TEST_F(ServerEntryConnectionTest, ProxyFoundByScriptReachesTheServer)
{
    testsupport::ScriptedTradingServer server;
    ASSERT_TRUE(server.Start());
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir / "proxy.pac", "function FindProxyForURL(url, host) { return 'DIRECT'; }");
    CPacBasedConnectionProxy proxy(1, ToWideString("file://" + (dir / "proxy.pac").string()));
    proxy.SetAutoProxyClient(ToWideString(PACWALKER_PATH), std::chrono::seconds(30));

    EXPECT_TRUE(Test(0, L"127.0.0.1", server.Port(), &proxy)) << report;
    const std::wstring account = proxy.GetMessageText();
    EXPECT_NE(account.find(L"Attempting direct connection to 127.0.0.1:"), std::wstring::npos) << account;
    EXPECT_EQ(report, Opening(L"127.0.0.1", server.Port(), L"native") +
                          L"Using Proxy: PAC-discovered Proxy Server\nTCP/IP and Proxy Level Connection established.\n"
                          L"Proxy reply message:\n" +
                          account + L"\nConnection secured.\nDisconnecting from server.\nConnection terminated.\n");
    EXPECT_EQ(proxy.GetStatus(), ProxyStatusConnected);
}
