#include "NetUtils/ClientSession.h"
#include "NetUtils/Connection.h"
#include "NetUtils/ConnectionProxy_HTTP.h"
#include "NetUtils/HttpProxyReply.h"
#include "NetUtils/LowLevelConnectionImpl.h"
#include "NetUtils/PackageCache.h"
#include "tests/NetUtils/FramingTesting.h"
#include "tests/NetUtils/ProxyTesting.h"
#include "tests/support/HttpFileServer.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <future>
#include <thread>

using framingtest::Bytes;
using proxytest::CProxyProgram;
using proxytest::CScriptPeer;
using proxytest::StartTinyproxy;
using testsupport::LoopbackListener;
using testsupport::LoopbackPeer;

namespace
{
constexpr uint32_t kHttpProxyTimeout = 5000;

std::wstring WideText(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// An HTTP proxy for one connection: it keeps the request's header and
// answers with the pieces given, each after its pause; then it waits for the
// client to close.
class CScriptedHttpProxy
{
public:
    struct Piece
    {
        std::string bytes;
        int pauseMs = 0;
    };
    explicit CScriptedHttpProxy(std::vector<Piece> answer) : m_answer(std::move(answer))
    {
        m_thread = std::thread([this] { Serve(); });
    }
    ~CScriptedHttpProxy() { m_thread.join(); }
    uint16_t Port() const { return m_listener.Port(); }
    std::string Request()
    {
        m_done.get_future().wait();
        return m_request;
    }

private:
    void Serve()
    {
        LoopbackPeer client = m_listener.Accept(kHttpProxyTimeout);
        while (m_request.find("\r\n\r\n") == std::string::npos)
        {
            const Bytes byte = client.Receive(1, kHttpProxyTimeout);
            if (byte.empty())
                break;
            m_request += static_cast<char>(byte[0]);
        }
        m_done.set_value();
        for (const Piece& piece : m_answer)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(piece.pauseMs));
            client.Send(piece.bytes);
        }
        client.ShutdownSend();
        client.Receive(1, kHttpProxyTimeout);
    }

    LoopbackListener m_listener;
    std::vector<Piece> m_answer;
    std::string m_request;
    std::promise<void> m_done;
    std::thread m_thread;
};

std::wstring Granted(uint16_t port, const std::wstring& statusLine)
{
    return L"HTTP Proxy server 127.0.0.1 " + std::to_wstring(port) +
           L" was connected and the tunnelling granted.\nThe header of the proxy reply was [" + statusLine + L"]";
}

std::wstring Rejected(uint16_t port, const std::wstring& statusLine)
{
    return L"HTTP Proxy server 127.0.0.1 " + std::to_wstring(port) +
           L" was connected but the tunnelling request was rejected.\nThe header of the proxy reply was [" +
           statusLine + L"]";
}

// A framed connection of transport mode 2 over TLS with the gateway, through
// the HTTP proxy; a package each way once the tunnel stands.
void TunnelThroughProxy(CConnectionProxy_HTTP& proxy)
{
    proxytest::CGatewayName name;
    proxytest::GatewayIdentity identity;
    const std::string address = proxytest::OwnLoopbackAddress();
    const Bytes pushed = framingtest::Frame(3, 1, 0, Bytes{4, 3, 2, 1});
    auto gateway = proxytest::StartGateway(address, 443, "CONNECTED", &identity, testsupport::ToHex(pushed));
    ASSERT_TRUE(gateway->Ready()) << gateway->Errors();

    framingtest::CRawFactory factory;
    factory.Add(3, 1);
    CPackageBufferSettings settings(&factory);
    CConnection connection(2, &settings, std::make_unique<CNullPackageCache>(), nullptr, kHttpProxyTimeout);
    ASSERT_TRUE(connection.StartTls(std::make_shared<ssl::CClientSession>(L"gateway.test")));
    std::wstring reason;
    ASSERT_TRUE(connection.Connect(WideText(address), 11997, kHttpProxyTimeout, 0, reason, &proxy)) << proxy.GetMessageText();
    EXPECT_EQ(proxy.GetStatus(), ProxyStatusConnected);
    EXPECT_NE(proxy.GetMessageText().find(L"\nZQProxy connected!"), std::wstring::npos) << proxy.GetMessageText();

    CorePackageTypes::CPackagePtr in;
    ASSERT_TRUE(connection.ReceiveWithTimeout(in, kHttpProxyTimeout, nullptr));
    EXPECT_EQ(dynamic_cast<const framingtest::CRawPackage&>(*in).body, (Bytes{4, 3, 2, 1}));
    framingtest::CRawPackage out(3, 1, Bytes{9, 9, 9, 9});
    ASSERT_TRUE(connection.SendPackage(out, nullptr));
    connection.Disconnect(L"Graceful Shutdown");
    const auto record = gateway->Record();
    EXPECT_EQ(CScriptPeer::Value(record, "DEST"), address + " 11997");
    EXPECT_EQ(CScriptPeer::Value(record, "RECEIVED").substr(54, 8), "09090909");
}

}

TEST(HttpProxyReplyTest, StatusLinesHeadersAndChallenges)
{
    EXPECT_TRUE(CHttpProxyReply::HeaderEnded("HTTP/1.0 200 OK\r\n\r\n"));
    EXPECT_TRUE(CHttpProxyReply::HeaderEnded("HTTP/1.0 200 OK\n\n"));
    EXPECT_FALSE(CHttpProxyReply::HeaderEnded("HTTP/1.0 200 OK\r\n"));
    const struct
    {
        const char* reply;
        int code;
    } statuses[] = {
        {"HTTP/1.0 200 Connection established\r\n", 200},
        {"HTTP/1.1 407 Proxy Authentication Required\r\n", 407},
        {"HTTP/1.1 200", 200},
        {"HTTP/1.1 403 Forbidden 200\r\n", 403},
        {"HTTP/1.1 2000 OK\r\n", -1},
        {"http/1.1 200 OK\r\n", -1},
        {"HTTP/1.1  200 OK\r\n", -1},
        {"ICY 200 OK\r\n", -1},
        {"", -1},
    };
    for (const auto& s : statuses)
        EXPECT_EQ(CHttpProxyReply::StatusCode(s.reply), s.code) << s.reply;
    EXPECT_EQ(CHttpProxyReply::StatusLine("HTTP/1.0 200 OK\fX\r\n"), "HTTP/1.0 200 OK");

    std::string challenge;
    EXPECT_TRUE(CHttpProxyReply::NtlmChallenge("HTTP/1.1 407 X\r\nProxy-Authenticate: NTLM TlRMTVNTUA==\r\n\r\n",
                                               challenge));
    EXPECT_EQ(challenge, "TlRMTVNTUA==");
    EXPECT_FALSE(CHttpProxyReply::NtlmChallenge("HTTP/1.1 407 X\r\nProxy-Authenticate: NTLM\r\n\r\n", challenge));
    EXPECT_FALSE(CHttpProxyReply::NtlmChallenge("HTTP/1.1 407 X\r\nProxy-Authenticate: NTLM \r\n", challenge));

    uint64_t length = 0;
    EXPECT_TRUE(CHttpProxyReply::ContentLength("HTTP/1.1 407 X\r\ncontent-LENGTH:  52\r\n\r\n", length));
    EXPECT_EQ(length, 52u);
    EXPECT_FALSE(CHttpProxyReply::ContentLength("HTTP/1.1 407 X\r\nContent-Length: x\r\n\r\n", length));
    EXPECT_FALSE(CHttpProxyReply::ContentLength("HTTP/1.1 407 X\r\nContent-Length: 99999999999999999999999\r\n",
                                                length));
    EXPECT_EQ(CConnectionProxy_HTTP::GetRealm(L"Proxy-Authenticate: Basic realm=\"Zone 7\"\r\n"), L"Zone 7");
    EXPECT_EQ(CConnectionProxy_HTTP::GetRealm(L"Basic realm=\"open"), L"open");
    EXPECT_EQ(CConnectionProxy_HTTP::GetRealm(L"Basic realm=Zone"), L"");
}

TEST(HttpProxyTest, RequestsNamePort443AndCarryBasicCredentials)
{
    for (const bool login : {false, true})
    {
        CScriptedHttpProxy server({{"HTTP/1.0 200 Connection established\r\nProxy-agent: test\r\n\r\n"}});
        CConnectionProxy_HTTP proxy(0);
        proxy.SetProxyAddress(L"http://127.0.0.1", server.Port());
        proxy.SetLogin(login, L"u", L"p");
        CLowLevelConnectionImpl connection(nullptr);
        std::wstring reason;
        ASSERT_TRUE(proxy.Connect(connection, L"trade1", 11997, kHttpProxyTimeout, reason));
        EXPECT_EQ(reason, L"trade1");
        EXPECT_EQ(proxy.GetStatus(), ProxyStatusConnected);
        EXPECT_EQ(proxy.GetMessageText(), Granted(server.Port(), L"HTTP/1.0 200 Connection established"));
        EXPECT_EQ(proxy.GetDestinationPort(), 11997);
        EXPECT_EQ(server.Request(), login ? "CONNECT trade1:443 HTTP/1.0\r\nProxy-authorization: Basic dTpw\r\n\r\n"
                                          : "CONNECT trade1:443 HTTP/1.0\r\n\r\n");
        connection.Close(L"done");
    }
}

TEST(HttpProxyTest, RepliesAreReadToTheEndOfTheirHeaderAndOnly200Grants)
{
    using Piece = CScriptedHttpProxy::Piece;
    const struct
    {
        std::vector<Piece> answer;
        bool login;
        bool granted;
        int32_t status;
        const wchar_t* statusLine;
    } cases[] = {
        // A status line that arrives in two pieces.
        {{{"HTTP/1.0 2"}, {"00 Connection established\r\n\r\n", 700}}, false, true, 0,
         L"HTTP/1.0 200 Connection established"},
        {{{"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"Zone\"\r\n\r\n"}}, false,
         false, ProxyStatusCredentialsMissing, L"HTTP/1.1 407 Proxy Authentication Required"},
        {{{"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"Zone\"\r\n\r\n"}}, true,
         false, ProxyStatusCredentialsRefused, L"HTTP/1.1 407 Proxy Authentication Required"},
        {{{"HTTP/1.1 403 Forbidden 200\r\n\r\n"}}, false, false, ProxyStatusNotConnected,
         L"HTTP/1.1 403 Forbidden 200"},
        // A reply whose header never ends grants nothing.
        {{{"HTTP/1.0 200 Connection established\r\n"}}, false, false, ProxyStatusNotConnected,
         L"HTTP/1.0 200 Connection established"},
    };
    for (const auto& c : cases)
    {
        CScriptedHttpProxy server(c.answer);
        CConnectionProxy_HTTP proxy(0);
        proxy.SetProxyAddress(L"127.0.0.1", server.Port());
        proxy.SetLogin(c.login, L"u", L"p");
        CLowLevelConnectionImpl connection(nullptr);
        std::wstring reason;
        EXPECT_EQ(proxy.Connect(connection, L"trade1", 11997, 3000, reason), c.granted) << c.statusLine;
        EXPECT_EQ(proxy.GetStatus(), c.status) << c.statusLine;
        EXPECT_EQ(proxy.GetMessageText(),
                  c.granted ? Granted(server.Port(), c.statusLine) : Rejected(server.Port(), c.statusLine));
        if (c.status == ProxyStatusCredentialsMissing)
            EXPECT_EQ(CConnectionProxy_HTTP::GetRealm(proxy.GetLastReply()), L"Zone");
        connection.Close(L"done");
    }
}

TEST(HttpProxyTest, BytesAfterTheReplyStayForTheTunnel)
{
    CScriptedHttpProxy server({{"HTTP/1.0 200 OK\r\n\r\nCONNECTED "}});
    CConnectionProxy_HTTP proxy(0);
    proxy.SetProxyAddress(L"127.0.0.1", server.Port());
    CLowLevelConnectionImpl connection(nullptr);
    std::wstring reason;
    ASSERT_TRUE(proxy.Connect(connection, L"trade1", 11997, kHttpProxyTimeout, reason));
    uint8_t word[10] = {};
    ASSERT_TRUE(connection.ReceiveNumOfChars(word, sizeof word, kHttpProxyTimeout));
    EXPECT_EQ(std::string(word, word + 10), "CONNECTED ");
    connection.Close(L"done");
}

TEST(HttpProxyTest, FailuresBeforeAndWithoutAReply)
{
    CLowLevelConnectionImpl connection(nullptr);
    std::wstring reason;
    {
        CConnectionProxy_HTTP proxy(0);
        EXPECT_FALSE(proxy.Connect(connection, L"trade1", 11997, kHttpProxyTimeout, reason));
        EXPECT_EQ(proxy.GetMessageText(), L"Missing Proxy Server Address+Port number.");
    }
    {
        const uint16_t closed = static_cast<uint16_t>(testsupport::UnusedLoopbackPort());
        CConnectionProxy_HTTP proxy(0);
        proxy.SetProxyAddress(L"127.0.0.1", closed);
        EXPECT_FALSE(proxy.Connect(connection, L"trade1", 11997, kHttpProxyTimeout, reason));
        EXPECT_EQ(proxy.GetMessageText(), L"Cannot connect to the proxy server 127.0.0.1 " + std::to_wstring(closed));
    }
    {
        CScriptedHttpProxy server({{"", 1500}});
        CConnectionProxy_HTTP proxy(0);
        proxy.SetProxyAddress(L"127.0.0.1", server.Port());
        EXPECT_FALSE(proxy.Connect(connection, L"trade1", 11997, 300, reason));
        EXPECT_EQ(proxy.GetMessageText(), L"HTTP Proxy server 127.0.0.1 " + std::to_wstring(server.Port()) +
                                              L" was connected did not respond to the redirect request.");
        EXPECT_EQ(proxy.GetStatus(), ProxyStatusNotConnected);
        connection.Close(L"done");
    }
}

TEST(HttpProxyTest, StoredCredentialsGoOnlyToTheirProxy)
{
    {
        CScriptedHttpProxy server(
            {{"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"Zone\"\r\n\r\n"}});
        CConnectionProxy_HTTP proxy(0);
        proxy.SetProxyAddress(L"127.0.0.1", 3128);
        proxy.SetLogin(true, L"u", L"p");
        proxy.SetProxyAddress(L"127.0.0.1", server.Port());
        CLowLevelConnectionImpl connection(nullptr);
        std::wstring reason;
        EXPECT_FALSE(proxy.Connect(connection, L"trade1", 11997, kHttpProxyTimeout, reason));
        EXPECT_EQ(server.Request(), "CONNECT trade1:443 HTTP/1.0\r\n\r\n") << "no credentials for another proxy";
        EXPECT_EQ(proxy.GetStatus(), ProxyStatusCredentialsMissing);
        connection.Close(L"done");
    }
    {
        // A proxy asking for NTLM without a login configured for it: nothing
        // more is sent, and it counts as asking for credentials.
        CScriptedHttpProxy server({{"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: NTLM\r\n\r\n"}});
        CConnectionProxy_HTTP proxy(0);
        proxy.SetProxyAddress(L"127.0.0.1", server.Port());
        CLowLevelConnectionImpl connection(nullptr);
        std::wstring reason;
        EXPECT_FALSE(proxy.Connect(connection, L"trade1", 11997, kHttpProxyTimeout, reason));
        EXPECT_EQ(proxy.GetStatus(), ProxyStatusCredentialsMissing);
        EXPECT_EQ(proxy.GetMessageText(),
                  L"MS-Proxy server NTLM authentication requested.\nTrying NTLM authentication\n" +
                      Rejected(server.Port(), L"HTTP/1.1 407 Proxy Authentication Required"));
        connection.Close(L"done");
    }
}

TEST(HttpProxyTest, SettingsDescriptionAndCopies)
{
    CConnectionProxy_HTTP proxy(1);
    proxy.SetProxyAddress(L"proxy.example", 8080);
    EXPECT_EQ(proxy.Describe(), L"HTTP Proxy on proxy.example:8080");
    std::wstring text;
    EXPECT_FALSE(proxy.Validate(text));
    EXPECT_EQ(text, L"Validating HTTP Proxy Setting.\nValidating Proxy Address and Port Number Settings.\n"
                    L"Destination Server Address Empty");
    proxy.SetDestination(L"trade1", 0);
    text.clear();
    EXPECT_FALSE(proxy.Validate(text));
    EXPECT_NE(text.find(L"Proxy Server Port Number cannot be zero.\n"), std::wstring::npos);
    proxy.SetDestination(L"trade1", 11997);
    proxy.SetLogin(true, L"", L"p");
    text.clear();
    EXPECT_FALSE(proxy.Validate(text));
    EXPECT_NE(text.find(L"Login required but user name is missing.\n"), std::wstring::npos);
    proxy.SetLogin(true, L"u", L"p");
    text.clear();
    EXPECT_TRUE(proxy.Validate(text));
    const auto copy = proxy.Clone();
    auto& http = dynamic_cast<CConnectionProxy_HTTP&>(*copy);
    EXPECT_EQ(http.GetUserName(), L"u");
    EXPECT_EQ(http.GetDestinationHost(), L"trade1");
    proxy.SetLogin(false, L"u", L"p");
    EXPECT_EQ(proxy.GetUserName(), L"");
}

TEST(HttpProxyTest, NegotiateFailuresSetNoRoute)
{
    proxytest::CGatewayName name;
    const struct
    {
        const char* reply;
        bool granted;
        const wchar_t* text;
    } cases[] = {
        {"CONNECTED", true, L"\nZQProxy connected!"},
        {"FAILED", false, L"\nZQProxy connected!\nZQProxy server redirect request has failed."},
        {"REJECTED", false, L"\nZQProxy connected!\nZQProxy server redirect request has been rejected."},
        {"Connected", false, L"\nZQProxy connected!\nUnknown reply was returned form the ZQProxy server."},
    };
    for (const auto& c : cases)
    {
        // The gateway behind the tunnel, reached here directly.
        const std::string address = proxytest::OwnLoopbackAddress();
        auto gateway = proxytest::StartGateway(address, 443, c.reply, nullptr);
        ASSERT_TRUE(gateway->Ready()) << gateway->Errors();
        framingtest::CRawFactory factory;
        CPackageBufferSettings settings(&factory);
        CConnection connection(2, &settings, std::make_unique<CNullPackageCache>(), nullptr, kHttpProxyTimeout);
        std::wstring reason;
        ASSERT_TRUE(connection.Connect(WideText(address), 443, kHttpProxyTimeout, 0, reason, nullptr));
        CConnectionProxy_HTTP proxy(0);
        const auto endPoint = connection.MakeEndPointWrapper(kHttpProxyTimeout);
        EXPECT_EQ(proxy.Negotiate(*endPoint, L"trade1", 11997, kHttpProxyTimeout, reason), c.granted) << c.reply;
        EXPECT_EQ(proxy.GetMessageText(), c.text);
        EXPECT_EQ(proxy.GetStatus(), ProxyStatusNotConnected) << "the status of the tunnel stays";
        connection.Disconnect(L"done");
        EXPECT_EQ(CScriptPeer::Value(gateway->Record(), "DEST"), "trade1 11997");
    }
    {
        framingtest::CRawFactory factory;
        CPackageBufferSettings settings(&factory);
        CConnection connection(2, &settings, std::make_unique<CNullPackageCache>(), nullptr, kHttpProxyTimeout);
        CConnectionProxy_HTTP proxy(0);
        const auto endPoint = connection.MakeEndPointWrapper(kHttpProxyTimeout);
        std::wstring reason;
        EXPECT_FALSE(proxy.Negotiate(*endPoint, L"trade1", 11997, kHttpProxyTimeout, reason));
        EXPECT_EQ(proxy.GetMessageText(),
                  L"\nSendZQProxyHeaderAddress send buffer failed.\nZQAddress SendZQProxyHeaderAddress has failed.");
        EXPECT_EQ(proxy.GetStatus(), ProxyStatusNoRoute);
    }
}

TEST(HttpProxyTest, TinyproxyWithBasicAuthentication)
{
    const auto tinyproxy = StartTinyproxy("BasicAuth alice s3cret\n");
    ASSERT_TRUE(tinyproxy->Ready()) << tinyproxy->Output();
    {
        CConnectionProxy_HTTP proxy(0);
        proxy.SetProxyAddress(L"127.0.0.1", tinyproxy->Port());
        proxy.SetLogin(true, L"alice", L"s3cret");
        TunnelThroughProxy(proxy);
    }
    for (const bool login : {false, true})
    {
        CConnectionProxy_HTTP proxy(0);
        proxy.SetProxyAddress(L"127.0.0.1", tinyproxy->Port());
        proxy.SetLogin(login, L"alice", L"wrong");
        CLowLevelConnectionImpl connection(nullptr);
        std::wstring reason;
        EXPECT_FALSE(proxy.Connect(connection, L"127.0.0.1", 11997, kHttpProxyTimeout, reason));
        EXPECT_EQ(proxy.GetStatus(), login ? ProxyStatusCredentialsRefused : ProxyStatusCredentialsMissing);
        EXPECT_FALSE(CConnectionProxy_HTTP::GetRealm(proxy.GetLastReply()).empty()) << proxy.GetLastReply();
        connection.Close(L"done");
    }
}

TEST(HttpProxyTest, NtlmAnsweredWithTheConfiguredCredentials)
{
    const struct
    {
        const char* password;
        bool again;
        bool granted;
        int32_t status;
    } cases[] = {
        {"Secret-1", false, true, ProxyStatusConnected},
        {"wrong", false, false, ProxyStatusNotConnected},
        {"Secret-1", true, false, ProxyStatusNotConnected},
    };
    for (const auto& c : cases)
    {
        const int port = testsupport::UnusedLoopbackPort();
        std::vector<std::string> arguments = {"127.0.0.1", std::to_string(port), "alice", "TESTDOM", "Secret-1",
                                              "{record}"};
        if (c.again)
            arguments.push_back("--again");
        CScriptPeer server("ntlm_proxy.py", arguments);
        ASSERT_TRUE(server.Ready()) << server.Errors();
        CConnectionProxy_HTTP proxy(0);
        proxy.SetProxyAddress(L"127.0.0.1", static_cast<uint16_t>(port));
        proxy.SetLogin(true, L"TESTDOM\\alice", WideText(c.password));
        CLowLevelConnectionImpl connection(nullptr);
        std::wstring reason;
        EXPECT_EQ(proxy.Connect(connection, L"trade1", 11997, kHttpProxyTimeout, reason), c.granted) << c.password;
        EXPECT_EQ(proxy.GetStatus(), c.status);
        EXPECT_EQ(proxy.GetMessageText().rfind(L"MS-Proxy server NTLM authentication requested.\nTrying NTLM "
                                               L"authentication\n",
                                               0),
                  0u);
        if (c.granted)
        {
            uint8_t rest[3] = {};
            EXPECT_TRUE(connection.ReceiveNumOfChars(rest, 3, kHttpProxyTimeout));
            EXPECT_EQ(std::string(rest, rest + 3), "XYZ");
        }
        connection.Close(L"done");
        const auto record = server.Record();
        EXPECT_EQ(record.size(), 4u);
        for (size_t i = 0; i < 3 && i < record.size(); ++i)
            EXPECT_EQ(record[i], "REQUEST CONNECT trade1:443 HTTP/1.0");
        EXPECT_EQ(CScriptPeer::Value(record, "USER"),
                  std::string("alice DOMAIN TESTDOM VALID ") + (std::string(c.password) == "Secret-1" ? "1" : "0"));
    }
}

TEST(HttpProxyTest, SquidWithNtlm)
{
    CProxyProgram squid(
        "/usr/sbin/squid",
        [](const std::string& dir, int port) {
            return "http_port 127.0.0.1:" + std::to_string(port) +
                   "\nauth_param ntlm program /usr/lib/squid/ntlm_fake_auth\nauth_param ntlm children 1\n"
                   "acl authenticated proxy_auth REQUIRED\nacl SSL_ports port 443\nacl CONNECT method CONNECT\n"
                   "http_access deny CONNECT !SSL_ports\nhttp_access allow authenticated\nhttp_access deny all\n"
                   "cache deny all\ncache_mem 1 MB\naccess_log none\ncache_log " +
                   dir + "/cache.log\npid_filename " + dir + "/squid.pid\ncoredump_dir " + dir +
                   "\nshutdown_lifetime 0 seconds\nvisible_hostname zentry-test\nnetdb_filename none\n"
                   "dns_nameservers 127.0.0.1\n";
        },
        {"squid", "-N", "-f", "{config}"});
    ASSERT_TRUE(squid.Ready()) << squid.Output();
    CConnectionProxy_HTTP proxy(0);
    proxy.SetProxyAddress(L"127.0.0.1", squid.Port());
    proxy.SetLogin(true, L"TESTDOM\\alice", L"Secret-1");
    TunnelThroughProxy(proxy);
    EXPECT_NE(proxy.GetMessageText().find(L"Trying NTLM authentication"), std::wstring::npos);
}
