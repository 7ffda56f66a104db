#include "NetUtils/Connection.h"
#include "NetUtils/ConnectionSettings.h"
#include "NetUtils/EndPoint.h"
#include "NetUtils/LowLevelConnectionImpl.h"
#include "NetUtils/PacBasedConnectionProxy.h"
#include "NetUtils/PackageCache.h"
#include "foundation/StringConversions.h"
#include "tests/NetUtils/FramingTesting.h"
#include "tests/NetUtils/ProxyTesting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace
{
constexpr uint32_t kPacTimeout = 5000;
constexpr auto kPacWait = std::chrono::seconds(30);

// A proxy auto-configuration script that answers the routes for every address.
class PacScriptFile
{
public:
    explicit PacScriptFile(const std::string& routes)
    {
        testsupport::WriteFileBytes(m_dir / "proxy.pac",
                                    "function FindProxyForURL(url, host) { return '" + routes + "'; }");
    }
    std::wstring Url() const { return ToWideString("file://" + (m_dir / "proxy.pac").string()); }

private:
    testsupport::TempDir m_dir;
};

std::unique_ptr<CPacBasedConnectionProxy> PacProxyFor(const PacScriptFile& script)
{
    auto proxy = std::make_unique<CPacBasedConnectionProxy>(0, script.Url());
    proxy->SetAutoProxyClient(ToWideString(PACWALKER_PATH), kPacWait);
    return proxy;
}

// An HTTP proxy that answers every CONNECT request with 407 and keeps the
// request headers, one per connection.
class DemandingProxy
{
public:
    DemandingProxy()
    {
        m_thread = std::thread([this] {
            while (!m_stop)
            {
                testsupport::LoopbackPeer client = m_listener.Accept(100);
                if (!client.IsOpen())
                    continue;
                std::string request;
                while (request.find("\r\n\r\n") == std::string::npos)
                {
                    const std::vector<uint8_t> byte = client.Receive(1, kPacTimeout);
                    if (byte.empty())
                        break;
                    request += static_cast<char>(byte[0]);
                }
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_requests.push_back(request);
                }
                client.Send(std::string("HTTP/1.0 407 Proxy Authentication Required\r\n"
                                        "Proxy-Authenticate: Basic realm=\"corp\"\r\n\r\n"));
                client.ShutdownSend();
                client.Receive(1, kPacTimeout);
            }
        });
    }
    ~DemandingProxy()
    {
        m_stop = true;
        m_thread.join();
    }
    uint16_t Port() const { return m_listener.Port(); }
    std::vector<std::string> Requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    testsupport::LoopbackListener m_listener;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

bool CarriesCredentials(const std::string& request)
{
    return request.find("Proxy-authorization: Basic ") != std::string::npos;
}

// Counts what a negotiation sends.
class CountingEndPoint : public CEndPoint
{
public:
    int Send(const uint8_t*, int length) override
    {
        ++sends;
        return length;
    }
    int Receive(uint8_t*, int) override { return -1; }
    int32_t Wait(int, const platform::IWaitHandle*, uint32_t) override { return ReceiveFailure; }
    int sends = 0;
};

bool LogContains(const std::wstring& text, const std::wstring& part)
{
    return text.find(part) != std::wstring::npos;
}
}

TEST(PacBasedProxy, DirectRouteConnectsStraightToTheDestination)
{
    testsupport::LoopbackListener server;
    PacScriptFile script("DIRECT");
    auto proxy = PacProxyFor(script);
    CLowLevelConnectionImpl connection(nullptr);
    std::wstring reason;
    ASSERT_TRUE(proxy->Connect(connection, L"127.0.0.1", server.Port(), kPacTimeout, reason))
        << proxy->GetMessageText();
    EXPECT_TRUE(server.HasPending(kPacTimeout));
    EXPECT_EQ(proxy->GetStatus(), ProxyStatusConnected);
    EXPECT_EQ(proxy->GetCurrentEntry(), ProxyEntry{});
    EXPECT_TRUE(LogContains(proxy->GetMessageText(),
                         L"Attempting direct connection to 127.0.0.1:" + std::to_wstring(server.Port()) + L"\n"))
        << proxy->GetMessageText();
    CountingEndPoint endPoint;
    EXPECT_TRUE(proxy->Negotiate(endPoint, L"127.0.0.1", server.Port(), kPacTimeout, reason));
    EXPECT_EQ(endPoint.sends, 0);

    // A clone carries the routes found.
    const auto clone = proxy->Clone();
    EXPECT_EQ(dynamic_cast<CPacBasedConnectionProxy&>(*clone).GetRoutes(), proxy->GetRoutes());
    connection.Close(L"done");
}

TEST(PacBasedProxy, ProxyDemandingCredentialsIsPassedOverUnlessAskedToStop)
{
    const auto tinyproxy = proxytest::StartTinyproxy("BasicAuth alice s3cret\n");
    ASSERT_TRUE(tinyproxy->Ready()) << tinyproxy->Output();
    testsupport::LoopbackListener server;
    PacScriptFile script("PROXY 127.0.0.1:" + std::to_string(tinyproxy->Port()) + "; DIRECT");
    const ProxyEntry demanding{kProxyHttp, L"127.0.0.1", tinyproxy->Port()};

    for (const bool stop : {false, true})
    {
        SCOPED_TRACE(stop);
        auto proxy = PacProxyFor(script);
        proxy->SetStopAtAuthFailure(stop);
        CLowLevelConnectionImpl connection(nullptr);
        std::wstring reason;
        const bool connected = proxy->Connect(connection, L"127.0.0.1", server.Port(), kPacTimeout, reason);
        const std::wstring& log = proxy->GetMessageText();
        EXPECT_TRUE(LogContains(log, L"The header of the proxy reply was [HTTP/1.0 407")) << log;
        if (stop)
        {
            EXPECT_FALSE(connected);
            EXPECT_EQ(proxy->GetStatus(), ProxyStatusCredentialsMissing);
            EXPECT_EQ(proxy->GetCurrentEntry(), demanding);
            EXPECT_EQ(proxy->GetProxyHost(), L"127.0.0.1");
            EXPECT_EQ(proxy->GetProxyPort(), tinyproxy->Port());
            EXPECT_FALSE(LogContains(log, L"Attempting direct connection")) << log;
            EXPECT_FALSE(connection.IsConnected());
        }
        else
        {
            EXPECT_TRUE(connected) << log;
            EXPECT_EQ(proxy->GetStatus(), ProxyStatusConnected);
            EXPECT_EQ(proxy->GetRoutes(), ProxyList{ProxyEntry{}});
            EXPECT_TRUE(server.HasPending(kPacTimeout));
            server.Accept(kPacTimeout);
        }
        connection.Close(L"done");
    }
}

TEST(PacBasedProxy, CredentialsGoOnlyToTheProxyThatAskedForThem)
{
    DemandingProxy first;
    DemandingProxy second;
    PacScriptFile script("PROXY 127.0.0.1:" + std::to_string(first.Port()) + "; PROXY 127.0.0.1:" +
                  std::to_string(second.Port()));
    CConnectionSettings settings(L"A", nullptr);
    settings.ProxyType = CConnectionSettings::kProxyAutoConfigured;
    settings.UseWpad = false;
    settings.PacScriptUrl = script.Url();
    settings.AutoHTTPRequireLogin = 1;
    settings.AutoHTTPProxyUsername = L"alice";
    settings.AutoHTTPProxyPassword = L"s3cret";
    settings.StopAtProxyAuthFailure = true;
    std::unique_ptr<CConnectionProxy> made;
    ASSERT_TRUE(settings.CreateProxy(made));
    auto& proxy = dynamic_cast<CPacBasedConnectionProxy&>(*made);
    proxy.SetAutoProxyClient(ToWideString(PACWALKER_PATH), kPacWait);

    const auto attempt = [&proxy] {
        CLowLevelConnectionImpl connection(nullptr);
        std::wstring reason;
        const bool connected = proxy.Connect(connection, L"srv.example", 11997, kPacTimeout, reason);
        connection.Close(L"done");
        return connected;
    };
    // The script's proxy asks; the stored credentials were given for no proxy yet.
    EXPECT_FALSE(attempt());
    EXPECT_EQ(proxy.GetStatus(), ProxyStatusCredentialsMissing);
    EXPECT_EQ(proxy.GetCurrentEntry(), (ProxyEntry{kProxyHttp, L"127.0.0.1", first.Port()}));

    // The user answers for that proxy.
    settings.ApplyProxyCredentials(&proxy);
    EXPECT_EQ(settings.AutoHTTPLoginProxyHost, L"127.0.0.1");
    EXPECT_EQ(settings.AutoHTTPLoginProxyPort, first.Port());
    EXPECT_FALSE(attempt());
    EXPECT_EQ(proxy.GetStatus(), ProxyStatusCredentialsRefused);

    // Passing the first over, the second proxy gets no credentials.
    proxy.SetStopAtAuthFailure(false);
    EXPECT_FALSE(attempt());
    EXPECT_EQ(proxy.GetStatus(), ProxyStatusNoRoute);
    EXPECT_EQ(proxy.GetProxyHost(), L"");
    EXPECT_EQ(proxy.GetProxyPort(), 0);

    const std::vector<std::string> toFirst = first.Requests();
    ASSERT_EQ(toFirst.size(), 3u);
    EXPECT_FALSE(CarriesCredentials(toFirst[0])) << toFirst[0];
    EXPECT_TRUE(CarriesCredentials(toFirst[1])) << toFirst[1];
    EXPECT_TRUE(CarriesCredentials(toFirst[2])) << toFirst[2];
    const std::vector<std::string> toSecond = second.Requests();
    ASSERT_EQ(toSecond.size(), 1u);
    EXPECT_FALSE(CarriesCredentials(toSecond[0])) << toSecond[0];
}

// The settings dialog's round: a script names an HTTP proxy that wants
// credentials; the first test stops there, the user answers for that proxy,
// and the same proxy object then tunnels through it to the gateway.
TEST(PacBasedProxy, HttpRouteTunnelsToTheGatewayOnceCredentialsAreGiven)
{
    const auto tinyproxy = proxytest::StartTinyproxy("BasicAuth alice s3cret\n");
    ASSERT_TRUE(tinyproxy->Ready()) << tinyproxy->Output();
    proxytest::CGatewayName name;
    const std::string address = proxytest::OwnLoopbackAddress();
    auto gateway = proxytest::StartGateway(address, 443, "CONNECTED", nullptr);
    ASSERT_TRUE(gateway->Ready()) << gateway->Errors();
    PacScriptFile script("PROXY 127.0.0.1:" + std::to_string(tinyproxy->Port()) + "; DIRECT");
    const ProxyEntry demanding{kProxyHttp, L"127.0.0.1", tinyproxy->Port()};

    CConnectionSettings settings(L"A", nullptr);
    settings.ProxyType = CConnectionSettings::kProxyAutoConfigured;
    settings.UseWpad = false;
    settings.PacScriptUrl = script.Url();
    settings.StopAtProxyAuthFailure = true;
    std::unique_ptr<CConnectionProxy> made;
    ASSERT_TRUE(settings.CreateProxy(made));
    auto& proxy = dynamic_cast<CPacBasedConnectionProxy&>(*made);
    proxy.SetAutoProxyClient(ToWideString(PACWALKER_PATH), kPacWait);

    framingtest::CRawFactory factory;
    CPackageBufferSettings packageSettings(&factory);
    const auto attempt = [&] {
        CConnection connection(2, &packageSettings, std::make_unique<CNullPackageCache>(), nullptr, kPacTimeout);
        std::wstring reason;
        const bool connected =
            connection.Connect(ToWideString(address), 11997, kPacTimeout, 0, reason, &proxy);
        connection.Disconnect(L"done");
        return connected;
    };

    EXPECT_FALSE(attempt()) << proxy.GetMessageText();
    EXPECT_EQ(proxy.GetStatus(), ProxyStatusCredentialsMissing);
    EXPECT_EQ(proxy.GetCurrentEntry(), demanding);

    settings.AutoHTTPRequireLogin = 1;
    settings.AutoHTTPProxyUsername = L"alice";
    settings.AutoHTTPProxyPassword = L"s3cret";
    settings.ApplyProxyCredentials(&proxy);
    ASSERT_TRUE(attempt()) << proxy.GetMessageText();
    EXPECT_EQ(proxy.GetStatus(), ProxyStatusConnected);
    EXPECT_EQ(proxy.GetRoutes(), ProxyList{demanding});
    EXPECT_EQ(proxy.GetProxyHost(), L"127.0.0.1");
    EXPECT_EQ(proxy.GetProxyPort(), tinyproxy->Port());
    EXPECT_TRUE(LogContains(proxy.GetMessageText(), L"\nZQProxy connected!")) << proxy.GetMessageText();
    EXPECT_FALSE(LogContains(proxy.GetMessageText(), L"Attempting direct connection")) << proxy.GetMessageText();
    EXPECT_EQ(proxytest::CScriptPeer::Value(gateway->Record(), "DEST"), address + " 11997");
}

TEST(PacBasedProxy, SocksRouteGrantedReportsConnected)
{
    testsupport::LoopbackListener socks;
    std::thread server([&socks] {
        testsupport::LoopbackPeer client = socks.Accept(kPacTimeout);
        // Version, command, port, address, then the user id up to its zero.
        std::vector<uint8_t> request = client.Receive(8, kPacTimeout);
        while (!request.empty() && request.back() != 0)
        {
            const std::vector<uint8_t> byte = client.Receive(1, kPacTimeout);
            if (byte.empty())
                break;
            request.push_back(byte[0]);
        }
        client.Send(std::vector<uint8_t>{0, 90, 0, 0, 0, 0, 0, 0});
        client.Receive(1, kPacTimeout);
    });
    PacScriptFile script("SOCKS 127.0.0.1:" + std::to_string(socks.Port()));
    auto proxy = PacProxyFor(script);
    CLowLevelConnectionImpl connection(nullptr);
    std::wstring reason;
    EXPECT_TRUE(proxy->Connect(connection, L"127.0.0.1", 11997, kPacTimeout, reason)) << proxy->GetMessageText();
    EXPECT_EQ(proxy->GetStatus(), ProxyStatusConnected);
    EXPECT_EQ(proxy->GetCurrentEntry(), (ProxyEntry{kProxySocks, L"127.0.0.1", socks.Port()}));
    EXPECT_TRUE(LogContains(proxy->GetMessageText(), L"[Request granted]")) << proxy->GetMessageText();
    CountingEndPoint endPoint;
    EXPECT_TRUE(proxy->Negotiate(endPoint, L"127.0.0.1", 11997, kPacTimeout, reason));
    EXPECT_EQ(endPoint.sends, 0);
    connection.Close(L"done");
    server.join();
}

TEST(PacBasedProxy, NoRouteEndsWithStatusThree)
{
    struct Case
    {
        const char* name;
        std::string program;
        std::string routes;
    };
    const uint16_t closedPort = static_cast<uint16_t>(testsupport::UnusedLoopbackPort());
    const Case cases[] = {
        // Both discovery roads find nothing.
        {"no discovery program", "/nonexistent/pacwalker", "DIRECT"},
        // The only route fails.
        {"direct route refused", PACWALKER_PATH, "DIRECT"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PacScriptFile script(c.routes);
        CPacBasedConnectionProxy proxy(0, script.Url());
        proxy.SetAutoProxyClient(ToWideString(c.program), kPacWait);
        CLowLevelConnectionImpl connection(nullptr);
        std::wstring reason;
        EXPECT_FALSE(proxy.Connect(connection, L"127.0.0.1", closedPort, kPacTimeout, reason));
        EXPECT_EQ(proxy.GetStatus(), ProxyStatusNoRoute);
        EXPECT_EQ(proxy.GetProxyHost(), L"");
        EXPECT_EQ(proxy.GetProxyPort(), 0);
        EXPECT_TRUE(proxy.GetRoutes().empty());
        EXPECT_EQ(proxy.GetCurrentEntry(), ProxyEntry{});
        EXPECT_FALSE(proxy.RemoveCurrentEntry());
        EXPECT_FALSE(proxy.GetMessageText().empty());
    }
}

TEST(PacBasedProxy, ValidateNamesEveryMissingPart)
{
    CPacBasedConnectionProxy script(1, L"");
    std::wstring text;
    EXPECT_FALSE(script.Validate(text));
    EXPECT_EQ(text, L"Destination host address cannot be empty.\nDestination port cannot be 0.\n"
                    L"PAC Script URL cannot be empty.\n");

    CPacBasedConnectionProxy detection(1);
    text.clear();
    EXPECT_FALSE(detection.Validate(text));
    EXPECT_EQ(text, L"Destination host address cannot be empty.\nDestination port cannot be 0.\n");
    detection.SetDestination(L"srv", 443);
    text.clear();
    EXPECT_TRUE(detection.Validate(text));
    EXPECT_EQ(text, L"");
}
