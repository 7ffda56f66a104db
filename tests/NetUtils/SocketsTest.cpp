#include "NetUtils/IPStreamSocket2.h"
#include "NetUtils/ParallelConnector.h"
#include "NetUtils/Sockets.h"
#include "platform/network/SocketErrors.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/FakeNameResolver.h"
#include "tests/support/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/tcp.h>

#include <future>
#include <memory>

using namespace platform;
using testsupport::FakeMonotonicClock;
using testsupport::FakeNameResolver;
using testsupport::LoopbackListener;

TEST(SocketNamesTest, ErrorNamesAreTheConstantNames)
{
    const struct
    {
        int code;
        const wchar_t* name;
    } cases[] = {{10004, L"WSAEINTR"},          {10035, L"WSAEWOULDBLOCK"},   {10054, L"WSAECONNRESET"},
                 {10060, L"WSAETIMEDOUT"},      {10061, L"WSAECONNREFUSED"},  {10093, L"WSANOTINITIALISED"},
                 {10108, L"WSASERVICE_NOT_FOUND"}, {10111, L"WSA_E_CANCELLED"}, {11001, L"WSAHOST_NOT_FOUND"},
                 {11004, L"WSANO_DATA"},        {0, L"Unknown error"},        {10000, L"Unknown error"},
                 {10072, L"Unknown error"},     {11005, L"Unknown error"}};
    for (const auto& c : cases)
        EXPECT_STREQ(SocketErrorName(c.code), c.name) << c.code;
}

TEST(SocketNamesTest, LastErrorNameLeavesTheErrorSet)
{
    WSASetLastError(0);
    EXPECT_EQ(LastSocketErrorName(), L"No Error");
    WSASetLastError(10060);
    EXPECT_EQ(LastSocketErrorName(), L"WSAETIMEDOUT");
    EXPECT_EQ(WSAGetLastError(), 10060);
}

TEST(SocketProvidersTest, ProviderIsFoundByAPrefixInAnyCase)
{
    const auto found = FindProtocol(IPPROTO_TCP, L"msafd tcpi");
    ASSERT_TRUE(found);
    EXPECT_STREQ(found->protocolName, L"MSAFD Tcpip [TCP/IP]");
    EXPECT_EQ(found->socketType, SOCK_STREAM);
    EXPECT_FALSE(FindProtocol(IPPROTO_TCP, L"MSAFD Tcpip [UDP/IP]")) << "the protocol number narrows the list";
    EXPECT_FALSE(FindProtocol(IPPROTO_TCP, std::wstring(256, L'M')));
    ASSERT_NE(GetTcpProvider(), nullptr);
    EXPECT_EQ(GetTcpProvider(), GetTcpProvider()) << "looked up once";
    ASSERT_NE(GetUdpProvider(), nullptr);
    EXPECT_EQ(GetUdpProvider()->protocol, IPPROTO_UDP);

    std::uint32_t bytes = 0;
    EXPECT_EQ(EnumProtocols(nullptr, nullptr, &bytes), -1);
    EXPECT_EQ(WSAGetLastError(), WSAENOBUFS);
    EXPECT_EQ(bytes, 2 * sizeof(ProtocolInfo));
}

TEST(ResolveHostTest, DottedAddressNamesAndLimits)
{
    FakeNameResolver resolver;
    for (int i = 1; i <= 12; ++i)
        resolver.hosts["farm"].push_back("10.0.0." + std::to_string(i));
    std::vector<sockaddr_in> list;
    unsigned count = 99;

    ASSERT_TRUE(ResolveHost(L"127.0.0.1", 11997, list, count, resolver));
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(resolver.asked.empty()) << "a dotted address is not looked up";
    EXPECT_EQ(ntohs(list[0].sin_port), 11997);

    ASSERT_TRUE(ResolveHost(L"farm", 80, list, count, resolver));
    EXPECT_EQ(count, 10u);
    ASSERT_EQ(list.size(), 11u);
    EXPECT_EQ(DottedAddress(list[10].sin_addr), "10.0.0.10");

    WSASetLastError(0);
    EXPECT_FALSE(ResolveHost(L"nowhere", 80, list, count, resolver));
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(list.size(), 11u);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
}

TEST(KXSocketTest, BindRefusesAnAddressThatIsNotDotted)
{
    CIPStreamSocket2 socket;
    EXPECT_FALSE(socket.CreateBound(AF_INET, L"localhost", 0, SOCK_STREAM, IPPROTO_TCP, 0, 0));
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    EXPECT_FALSE(socket.IsValid());
    ASSERT_TRUE(socket.OpenStream(0, L"127.0.0.1", true, false, 0, false, true));
    std::wstring address;
    int port = 0;
    ASSERT_TRUE(socket.GetLocalAddress(address, port));
    EXPECT_EQ(address, L"127.0.0.1");
    EXPECT_NE(port, 0);
    int noDelay = 0;
    socklen_t length = sizeof noDelay;
    ASSERT_TRUE(socket.GetOption(TCP_NODELAY, &noDelay, length, IPPROTO_TCP));
    EXPECT_NE(noDelay, 0) << "Nagle off sets TCP_NODELAY";
}

namespace
{
// Races on a fake clock: the test moves time, so no race really waits.
struct Race
{
    FakeMonotonicClock clock;
    FakeNameResolver resolver;
    CEvent stop;

    std::future<std::unique_ptr<CIPStreamSocket2>> Start(std::wstring list, uint16_t port, uint32_t timeoutMs)
    {
        return std::async(std::launch::async, [this, list, port, timeoutMs] {
            CParallelConnector connector(&stop, 10, 0, clock, resolver);
            return connector.Connect(list, port, timeoutMs, address);
        });
    }
    std::wstring address;
};

std::wstring PeerOf(const CIPStreamSocket2& socket)
{
    std::wstring address;
    int port = 0;
    EXPECT_TRUE(socket.GetPeerAddress(address, port));
    return address;
}
}

TEST(ParallelConnectorTest, SingleDottedAddressConnectsAndNamesItself)
{
    LoopbackListener live;
    Race race;
    auto socket = race.Start(L"127.0.0.1", live.Port(), 5000).get();
    ASSERT_TRUE(socket);
    EXPECT_EQ(race.address, L"127.0.0.1");
    EXPECT_TRUE(live.Accept(2000).IsOpen());
}

TEST(ParallelConnectorTest, LiveAddressWinsOverAFullListenerAndARefusal)
{
    // The second name resolves to a listener that never answers (its backlog
    // is full), a port nobody listens on, and a live listener.
    LoopbackListener live("127.0.0.1");
    LoopbackListener dead("127.0.0.2", live.Port(), 0);
    ASSERT_TRUE(dead.IsOpen());
    ASSERT_TRUE(dead.FillBacklog());
    Race race;
    race.resolver.hosts["trade-b"] = {"127.0.0.2", "127.0.0.3", "127.0.0.1"};
    auto socket = race.Start(L"  trade-a\ttrade-b ", live.Port(), 5000).get();
    ASSERT_TRUE(socket);
    EXPECT_EQ(race.address, L"trade-b");
    EXPECT_EQ(PeerOf(*socket), L"127.0.0.1");
    EXPECT_EQ((std::vector<std::string>{"trade-a", "trade-b"}), race.resolver.asked);
}

TEST(ParallelConnectorTest, OnlyTheFirstTenAddressesRace)
{
    std::vector<std::unique_ptr<LoopbackListener>> dead;
    dead.push_back(std::make_unique<LoopbackListener>("127.0.0.1", 0, 0));
    const uint16_t port = dead[0]->Port();
    for (int i = 2; i <= 10; ++i)
        dead.push_back(std::make_unique<LoopbackListener>("127.0.0." + std::to_string(i), port, 0));
    for (auto& listener : dead)
        ASSERT_TRUE(listener->IsOpen() && listener->FillBacklog());
    LoopbackListener eleventh("127.0.0.11", port);
    ASSERT_TRUE(eleventh.IsOpen());

    Race race;
    for (int i = 1; i <= 12; ++i)
        race.resolver.hosts["farm"].push_back("127.0.0." + std::to_string(i));
    auto result = race.Start(L"farm", port, 3000);
    ASSERT_TRUE(race.clock.AwaitSleeper(1));
    EXPECT_EQ(race.clock.LastTimeout(), 3000u);
    race.clock.Advance(3000);
    EXPECT_FALSE(result.get());
    EXPECT_FALSE(eleventh.HasPending(100)) << "the eleventh address was never tried";
}

TEST(ParallelConnectorTest, StopEventEndsTheRace)
{
    LoopbackListener dead("127.0.0.1", 0, 0);
    ASSERT_TRUE(dead.FillBacklog());
    Race race;
    auto result = race.Start(L"127.0.0.1", dead.Port(), kInfiniteWait);
    ASSERT_TRUE(race.clock.AwaitSleeper(1));
    race.stop.Set();
    EXPECT_FALSE(result.get());
}

TEST(ParallelConnectorTest, NothingToRaceGivesNoSocket)
{
    Race race;
    EXPECT_FALSE(race.Start(L"nowhere \t ", 80, 1000).get());
    EXPECT_FALSE(race.Start(L"", 80, 1000).get());
}
