#include "NetUtils/Connection.h"
#include "NetUtils/ConnectionProxy_SOCKS4.h"
#include "NetUtils/LowLevelConnectionImpl.h"
#include "NetUtils/PackageCache.h"
#include "platform/system/ChildProcess.h"
#include "tests/NetUtils/FramingTesting.h"
#include "tests/NetUtils/ProxyTesting.h"
#include "tests/support/FakeNameResolver.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>

#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <thread>

using namespace framingtest;
using testsupport::FakeNameResolver;
using testsupport::LoopbackListener;
using testsupport::LoopbackPeer;

namespace
{
constexpr uint32_t kSocksTimeout = 5000;

// Copies bytes both ways until either side ends.
void Relay(LoopbackPeer& a, LoopbackPeer& b)
{
    pollfd ends[2] = {{a.Fd(), POLLIN, 0}, {b.Fd(), POLLIN, 0}};
    for (;;)
    {
        if (::poll(ends, 2, 10000) <= 0)
            return;
        for (int i = 0; i < 2; ++i)
        {
            if (!ends[i].revents)
                continue;
            uint8_t chunk[4096];
            const ssize_t n = ::recv(ends[i].fd, chunk, sizeof chunk, 0);
            if (n <= 0 || ::send(ends[1 - i].fd, chunk, static_cast<size_t>(n), MSG_NOSIGNAL) != n)
                return;
        }
    }
}

// A SOCKS4 and 4a server for one client: it records the request, answers
// with the reply it is given and, when that grants the tunnel, connects to
// the destination (host names from its own table) and relays.
class CSocksServer
{
public:
    explicit CSocksServer(Bytes reply, std::map<std::string, std::string> hosts = {})
        : m_reply(std::move(reply)), m_hosts(std::move(hosts)), m_requested(m_done.get_future().share())
    {
        m_thread = std::thread([this] { Serve(); });
    }
    ~CSocksServer() { m_thread.join(); }
    uint16_t Port() const { return m_listener.Port(); }
    Bytes Request()
    {
        m_requested.wait();
        return m_request;
    }
    // Ends the relay (or the wait) once the request came: both directions
    // are shut, which wakes the relay's poll at once (closing the socket
    // from this thread would leave it waiting out its limit); the serving
    // thread closes it.
    void Close()
    {
        m_requested.wait();
        const std::lock_guard<std::mutex> lock(m_closing);
        if (m_client.IsOpen())
            ::shutdown(m_client.Fd(), SHUT_RDWR);
    }

private:
    void Serve()
    {
        m_client = m_listener.Accept(kSocksTimeout);
        // Version, command, port, address, then a user id and maybe a host
        // name, each ended by a zero byte.
        m_request = m_client.Receive(8);
        int zeros = m_request.size() == 8 && m_request[4] == 0 && m_request[5] == 0 && m_request[6] == 0 &&
                            m_request[7] != 0
                        ? 2
                        : 1;
        while (zeros > 0)
        {
            const Bytes next = m_client.Receive(1);
            if (next.empty())
                break;
            m_request.push_back(next[0]);
            zeros -= next[0] == 0;
        }
        m_done.set_value();
        if (m_reply.empty())
        {
            CloseClient();
            return;
        }
        m_client.Send(m_reply);
        if (m_reply.size() != 8 || m_reply[1] != 90)
        {
            CloseClient();
            return;
        }
        const uint16_t port = static_cast<uint16_t>(m_request[2] << 8 | m_request[3]);
        std::string host = std::to_string(m_request[4]) + "." + std::to_string(m_request[5]) + "." +
                           std::to_string(m_request[6]) + "." + std::to_string(m_request[7]);
        if (host.rfind("0.0.0.", 0) == 0)
        {
            const auto name = std::find(m_request.begin() + 8, m_request.end(), 0) + 1;
            host = m_hosts[std::string(name, m_request.end() - 1)];
        }
        LoopbackPeer destination;
        if (destination.ConnectTo(host, port))
            Relay(m_client, destination);
        CloseClient();
    }

    void CloseClient()
    {
        const std::lock_guard<std::mutex> lock(m_closing);
        m_client.Close();
    }

    LoopbackListener m_listener;
    LoopbackPeer m_client;
    Bytes m_reply;
    Bytes m_request;
    std::map<std::string, std::string> m_hosts;
    std::promise<void> m_done;
    std::shared_future<void> m_requested;
    std::mutex m_closing;
    std::thread m_thread;
};

// A framed connection and the server at the far end of the tunnel.
struct Tunnel
{
    Tunnel() { factory.Add(3, 1); }

    // Sends one package each way through the tunnel.
    void Exchange()
    {
        LoopbackPeer server = destination.Accept(kSocksTimeout);
        ASSERT_TRUE(server.IsOpen());
        CRawPackage out(3, 1, Bytes{1, 2, 3, 4, 5});
        ASSERT_TRUE(connection.SendPackage(out, nullptr));
        const Bytes wire = server.Receive(27 + 5 + 4);
        ASSERT_EQ(wire.size(), 36u);
        const uint32_t trailer = Get32(wire, 32);
        EXPECT_EQ(wire, Frame(3, 1, 2, Bytes{1, 2, 3, 4, 5}, &trailer));
        ASSERT_TRUE(server.Send(Frame(3, 1, 0, Bytes{9, 8, 7, 6})));
        CorePackageTypes::CPackagePtr in;
        ASSERT_TRUE(connection.ReceiveWithTimeout(in, kSocksTimeout, nullptr));
        EXPECT_EQ(dynamic_cast<const CRawPackage&>(*in).body, (Bytes{9, 8, 7, 6}));
    }

    CRawFactory factory;
    CPackageBufferSettings settings{&factory};
    CConnection connection{2, &settings, std::make_unique<CNullPackageCache>(), nullptr, kSocksTimeout};
    LoopbackListener destination;
};
}

TEST(Socks4RequestTest, RequestBytes)
{
    FakeNameResolver resolver;
    resolver.hosts["trade2"] = {"10.9.8.7"};
    CConnectionProxy_SOCKS4 proxy(0, resolver);
    proxy.SetSocks4a(true);
    ASSERT_TRUE(proxy.SetDestination(L"trade1", 11997));
    proxy.BuildRequest();
    EXPECT_EQ(proxy.GetRequest(), (Bytes{0x04, 0x01, 0x2E, 0xDD, 0x00, 0x00, 0x00, 0xFF, 0x00, 't', 'r', 'a', 'd', 'e',
                                         '1', 0x00}));
    EXPECT_TRUE(resolver.asked.empty()) << "the proxy resolves SOCKS4a names";

    proxy.SetSocks4a(false);
    ASSERT_TRUE(proxy.SetDestination(L"10.1.2.3", 80));
    proxy.BuildRequest();
    EXPECT_EQ(proxy.GetRequest(), (Bytes{0x04, 0x01, 0x00, 0x50, 0x0A, 0x01, 0x02, 0x03, 0x00}));
    ASSERT_TRUE(proxy.SetDestination(L"trade2", 443));
    EXPECT_EQ(proxy.GetDestinationAddress(), 0x0A090807u);

    EXPECT_FALSE(proxy.SetDestination(L"nowhere", 1));
    EXPECT_EQ(proxy.GetDestinationAddress(), 0x0A090807u) << "nothing changes on failure";
    EXPECT_EQ(proxy.GetDestinationPort(), 443);
}

TEST(Socks4SettingsTest, AddressDescriptionValidationAndCopies)
{
    CConnectionProxy_SOCKS4 proxy(1);
    proxy.SetProxyAddress(L"socks://gate.example:1080", 1080);
    EXPECT_EQ(proxy.GetProxyHost(), L"gate.example:1080");
    proxy.SetProxyAddress(L"gate.example", 1080);
    EXPECT_EQ(proxy.GetProxyHost(), L"gate.example");
    EXPECT_EQ(proxy.Describe(), L"SOCKS4 Proxy on gate.example:1080");
    EXPECT_EQ(proxy.GetStatus(), ProxyStatusNotConnected);

    std::wstring text;
    EXPECT_FALSE(proxy.Validate(text));
    EXPECT_EQ(text, L"Validating SOCKS4 Proxy Setting.\nValidating Proxy Address and Port Number Settings.\n"
                    L"Proxy Server Port Number cannot be zero.\n")
        << "address 0 is not the host-name marker; the destination port is";

    proxy.SetSocks4a(true);
    EXPECT_EQ(proxy.GetKind(), CConnectionProxy::kKindSocks4a);
    EXPECT_EQ(proxy.Describe(), L"SOCKS4a (DNS resolve on Server) Proxy on gate.example:1080");
    text.clear();
    EXPECT_FALSE(proxy.Validate(text));
    EXPECT_EQ(text, L"Validating SOCKS4a Proxy Setting.\nValidating Proxy Address and Port Number Settings.\n"
                    L"Destination Server Address Empty.\n");
    ASSERT_TRUE(proxy.SetDestination(L"trade1", 11997));
    text.clear();
    EXPECT_TRUE(proxy.Validate(text));

    const auto copy = proxy.Clone();
    auto& socks = dynamic_cast<CConnectionProxy_SOCKS4&>(*copy);
    EXPECT_TRUE(socks.IsSocks4a());
    EXPECT_EQ(socks.GetDestinationHost(), L"trade1");
    EXPECT_EQ(socks.GetUseMicrosoftTcpProvider(), 1);

    CConnectionProxy_SOCKS4 empty(0);
    text.clear();
    EXPECT_FALSE(empty.Validate(text));
    EXPECT_EQ(text, L"Validating SOCKS4 Proxy Setting.\nValidating Proxy Address and Port Number Settings.\n"
                    L"Proxy Server Address cannot be empty.\n");
}

TEST(ConnectionProxyTest, GatewayKindsPassTheAddressCheckEmpty)
{
    struct CGateway : CConnectionProxy
    {
        explicit CGateway(int32_t kind) : CConnectionProxy(kind, 0) {}
        std::unique_ptr<CConnectionProxy> Clone() const override { return std::make_unique<CGateway>(*this); }
        bool Connect(CLowLevelConnection&, const std::wstring&, uint16_t, uint32_t, std::wstring&) override
        {
            return false;
        }
        bool Negotiate(CEndPoint&, const std::wstring&, uint16_t, uint32_t, std::wstring&) override { return false; }
        std::wstring Describe() const override { return {}; }
    };
    for (const int32_t kind : {CConnectionProxy::kKindGatewaySsl, CConnectionProxy::kKindGatewayHttp})
    {
        std::wstring text;
        EXPECT_TRUE(CGateway(kind).Validate(text));
        EXPECT_EQ(text, L"Validating Proxy Address and Port Number Settings.\n");
    }
}

TEST(Socks4ReplyTest, ReplyCodesAndTheirTexts)
{
    const struct
    {
        uint8_t first;
        uint8_t code;
        bool granted;
        const wchar_t* message;
    } cases[] = {
        {0, 90, true, L"SOCKS proxy server reply:[Request granted]."},
        {4, 90, true, L"SOCKS proxy server reply:[Request granted]."},
        {0, 91, false, L"SOCKS proxy server reply:[Request rejected or failed]."},
        {0, 92, false,
         L"SOCKS proxy server reply:[Request rejected because SOCKS server cannot connect to identd on the client]."},
        {0, 93, false,
         L"SOCKS proxy server reply:[Request rejected because the client program and identd report different "
         L"user-ids]."},
        {0, 17, false, L""},
    };
    for (const auto& c : cases)
    {
        LoopbackListener destination;
        CSocksServer server({c.first, c.code, 0, 0, 0, 0, 0, 0});
        CConnectionProxy_SOCKS4 proxy(0);
        proxy.SetProxyAddress(L"127.0.0.1", server.Port());
        CLowLevelConnectionImpl connection(nullptr);
        std::wstring reason;
        EXPECT_EQ(proxy.Connect(connection, L"127.0.0.1", destination.Port(), kSocksTimeout, reason), c.granted)
            << int(c.code);
        EXPECT_EQ(proxy.GetMessageText(), c.message);
        EXPECT_EQ(proxy.GetStatus(), ProxyStatusNotConnected);
        const uint16_t port = destination.Port();
        EXPECT_EQ(server.Request(), (Bytes{4, 1, static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port), 127, 0,
                                           0, 1, 0}));
        server.Close();
    }
}

TEST(Socks4ReplyTest, FailuresBeforeAndAfterTheRequest)
{
    CLowLevelConnectionImpl connection(nullptr);
    std::wstring reason;
    {
        CConnectionProxy_SOCKS4 proxy(0);
        EXPECT_FALSE(proxy.Connect(connection, L"127.0.0.1", 1, kSocksTimeout, reason));
        EXPECT_EQ(proxy.GetMessageText(), L"Missing or illegal SOCKS Proxy Server Address+Port number.");
    }
    {
        uint16_t closedPort = 0;
        {
            LoopbackListener gone;
            closedPort = gone.Port();
        }
        CConnectionProxy_SOCKS4 proxy(0);
        proxy.SetProxyAddress(L"127.0.0.1", closedPort);
        EXPECT_FALSE(proxy.Connect(connection, L"127.0.0.1", 1, kSocksTimeout, reason));
        EXPECT_EQ(proxy.GetMessageText(), L"Cannot connect to the SOCKS proxy server 127.0.0.1 " +
                                              std::to_wstring(closedPort) + L".");
    }
    {
        // The name is refused before anything reaches the proxy.
        FakeNameResolver resolver;
        CSocksServer server({});
        CConnectionProxy_SOCKS4 proxy(0, resolver);
        proxy.SetProxyAddress(L"127.0.0.1", server.Port());
        EXPECT_FALSE(proxy.Connect(connection, L"trade9", 11997, kSocksTimeout, reason));
        EXPECT_EQ(proxy.GetMessageText(),
                  L"Cannot resolve the destination address trade9 locally for SOCKS4 Proxy.\n The server name may be "
                  L"incorrect.");
        connection.Close(L"test");
        EXPECT_TRUE(server.Request().empty());
    }
    {
        CSocksServer server({0, 90, 0, 0, 0});
        CConnectionProxy_SOCKS4 proxy(0);
        proxy.SetProxyAddress(L"127.0.0.1", server.Port());
        EXPECT_FALSE(proxy.Connect(connection, L"127.0.0.1", 11997, 700, reason));
        EXPECT_EQ(proxy.GetMessageText(), L"SOCKS proxy server have not reply within 700 ms.");
    }
    {
        CSocksServer server({});
        CConnectionProxy_SOCKS4 proxy(0);
        proxy.SetProxyAddress(L"127.0.0.1", server.Port());
        EXPECT_FALSE(proxy.Connect(connection, L"127.0.0.1", 11997, 700, reason));
        EXPECT_EQ(proxy.GetMessageText(), L"SOCKS proxy server did not reply within 700 ms.");
    }
}

TEST(Socks4aTunnelTest, HostNameIsResolvedByTheProxy)
{
    Tunnel tunnel;
    CSocksServer server({0, 90, 0, 0, 0, 0, 0, 0}, {{"trade1", "127.0.0.1"}});
    CConnectionProxy_SOCKS4 proxy(0);
    proxy.SetSocks4a(true);
    proxy.SetProxyAddress(L"127.0.0.1", server.Port());
    std::wstring text;
    ASSERT_TRUE(tunnel.connection.Connect(L"trade1", tunnel.destination.Port(), kSocksTimeout, 0, text, &proxy));
    EXPECT_EQ(proxy.GetMessageText(), L"SOCKS proxy server reply:[Request granted].");
    // The server connected is the destination, not the proxy.
    EXPECT_EQ(text, L"trade1");
    tunnel.Exchange();
    tunnel.connection.Disconnect(L"Graceful Shutdown");
}

TEST(DanteTunnelTest, Socks4ThroughDante)
{
    const auto dante = proxytest::StartDante();
    ASSERT_TRUE(dante->Ready()) << dante->Output();
    {
        Tunnel tunnel;
        CConnectionProxy_SOCKS4 proxy(0);
        proxy.SetProxyAddress(L"127.0.0.1", dante->Port());
        std::wstring text;
        ASSERT_TRUE(tunnel.connection.Connect(L"127.0.0.1", tunnel.destination.Port(), kSocksTimeout, 0, text, &proxy))
            << std::string(proxy.GetMessageText().begin(), proxy.GetMessageText().end()) << dante->Output();
        EXPECT_EQ(proxy.GetMessageText(), L"SOCKS proxy server reply:[Request granted].");
        tunnel.Exchange();
    }
    {
        // The proxy refuses this destination; every word of the list is tried.
        Tunnel tunnel;
        CConnectionProxy_SOCKS4 proxy(0);
        proxy.SetProxyAddress(L"127.0.0.1", dante->Port());
        std::wstring text;
        EXPECT_FALSE(tunnel.connection.Connect(L"127.0.0.2 127.0.0.2", tunnel.destination.Port(), kSocksTimeout, 0, text,
                                               &proxy));
        EXPECT_EQ(proxy.GetMessageText(), L"SOCKS proxy server reply:[Request rejected or failed].");
        EXPECT_EQ(tunnel.connection.GetLastError(), L"Proxy connect failed");
    }
}
