#include "NetUtils/IPStreamSocket2.h"
#include "NetUtils/LowLevelConnectionImpl.h"
#include "platform/network/SocketErrors.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ioctl.h>

#include <future>
#include <thread>

using namespace platform;
using testsupport::FakeMonotonicClock;
using testsupport::LoopbackListener;
using testsupport::LoopbackPeer;

namespace
{
std::vector<uint8_t> Filler(size_t count, uint8_t first = 0)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

// A low-level connection on a fake clock, connected to a loopback peer.
struct LinkedPair : ::testing::Test
{
    void SetUp() override
    {
        std::wstring address;
        ASSERT_TRUE(connection.Connect(L"127.0.0.1", listener.Port(), 5000, 0, address));
        peer = listener.Accept();
        ASSERT_TRUE(peer.IsOpen());
        connection.SetFailureHandler([this] { failures.push_back(connection.GetLastError()); });
    }

    FakeMonotonicClock clock;
    CEvent stop;
    LoopbackListener listener;
    CLowLevelConnectionImpl connection{&stop, nullptr, clock};
    LoopbackPeer peer;
    std::vector<std::wstring> failures;
};
}

TEST(WaitAllowanceTest, RaisesTheTimeOutWithTheBytesInFlight)
{
    const struct
    {
        uint32_t timeout;
        uint64_t bytes;
        uint32_t allowance;
    } cases[] = {{1000, 60, 30000},      {1000, 20000, 40000}, {50000, 10, 50000},
                 {0, 0, 30000},          {0xFFFFFFFF, 5, 0xFFFFFFFF}, {1000, 0x90000000, 0xFFFFFFFE}};
    for (const auto& c : cases)
        EXPECT_EQ(CLowLevelConnectionImpl::WaitAllowance(c.timeout, c.bytes), c.allowance) << c.timeout << " " << c.bytes;
}

TEST_F(LinkedPair, ExactReceiveAcrossPartialArrivals)
{
    auto reading = std::async(std::launch::async, [this] {
        std::vector<uint8_t> in(100);
        const bool ok = connection.ReceiveNumOfChars(in.data(), 100, 1000);
        return ok ? in : std::vector<uint8_t>();
    });
    const auto sent = Filler(100, 7);
    ASSERT_TRUE(peer.Send(std::vector<uint8_t>(sent.begin(), sent.begin() + 40)));
    // The read that got 40 waits for the other 60 with the raised time-out.
    ASSERT_TRUE(clock.AwaitSleeper(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(peer.Send(std::vector<uint8_t>(sent.begin() + 40, sent.end())));
    EXPECT_EQ(reading.get(), sent);
    EXPECT_EQ(clock.LastTimeout(), 30000u);
    EXPECT_TRUE(failures.empty());
}

TEST_F(LinkedPair, ProbeOfAnEmptySocketKeepsTheConnection)
{
    uint8_t byte = 0;
    EXPECT_FALSE(connection.ReceiveNumOfChars(&byte, 1, 0));
    EXPECT_TRUE(connection.IsConnected());
    EXPECT_TRUE(connection.GetLastError().empty());
    EXPECT_TRUE(failures.empty());
    uint32_t count = 9;
    EXPECT_TRUE(connection.ReceiveAllPending(&byte, 1, count));
    EXPECT_EQ(count, 0u);
}

TEST_F(LinkedPair, PeerClosingInsideAReadNamesWhatArrived)
{
    ASSERT_TRUE(peer.Send(Filler(10)));
    peer.Close();
    std::vector<uint8_t> in(31);
    EXPECT_FALSE(connection.ReceiveNumOfChars(in.data(), 31, 1000));
    const std::wstring text =
        L"ReceiveNumOfChars failed: WaitForNetworkEvent failed after receiving 10 of 31 characters with timeout 30000";
    EXPECT_EQ(connection.GetLastError(), text);
    EXPECT_FALSE(connection.IsConnected());
    // The wait reported the close first; the read's own report follows.
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0], L"WaitForNetworkEvent: Connection closed.");
    EXPECT_EQ(failures[1], text);
}

TEST_F(LinkedPair, PeerClosingBetweenReads)
{
    peer.Close();
    std::vector<uint8_t> in(31);
    EXPECT_FALSE(connection.ReceiveNumOfChars(in.data(), 31, 1000));
    EXPECT_EQ(connection.GetLastError(),
              L"ReceiveNumOfChars failed: Unexpected receive count after receiving 0 of 31 characters with timeout 1000");
}

TEST_F(LinkedPair, WaitResults)
{
    // Data and the close together: the data first.
    ASSERT_TRUE(peer.Send(Filler(3)));
    peer.ShutdownSend();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(connection.WaitForNetworkEvent(FD_READ, nullptr, 1000), ReceivePackage);
    uint8_t in[3];
    ASSERT_TRUE(connection.ReceiveNumOfChars(in, 3, 1000));
    // The close alone.
    EXPECT_EQ(connection.WaitForNetworkEvent(FD_READ, nullptr, 1000), ReceivePeerClosed);
    EXPECT_EQ(connection.GetLastError(), L"WaitForNetworkEvent: Connection closed.");
    EXPECT_FALSE(connection.IsConnected());
    EXPECT_EQ(connection.WaitForNetworkEvent(FD_READ, nullptr, 1000), ReceiveFailure) << "no socket";
}

// Many small pieces that arrived together are taken from the socket in one
// read and served to the receives and waits that follow, in order, even
// after the peer has gone; only then is the close seen.
TEST_F(LinkedPair, PiecesThatArrivedTogetherAreTakenInOneRead)
{
    constexpr uint32_t kPieces = 2000;
    const auto sent = Filler(kPieces * 8, 3);
    ASSERT_TRUE(peer.Send(sent));
    peer.ShutdownSend();
    unsigned long waiting = 0;
    for (int i = 0; i < 500 && waiting < sent.size(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(connection.GetSocket()->IoctlSocket(FIONREAD, &waiting), 0);
    }
    ASSERT_EQ(waiting, sent.size());

    std::vector<uint8_t> received(sent.size());
    for (uint32_t i = 0; i < kPieces; ++i)
    {
        ASSERT_EQ(connection.WaitForNetworkEvent(FD_READ, nullptr, 1000), ReceivePackage) << i;
        ASSERT_TRUE(connection.ReceiveNumOfChars(&received[i * 8], 4, 1000)) << i;
        ASSERT_TRUE(connection.ReceiveNumOfChars(&received[i * 8 + 4], 4, 1000)) << i;
        if (i == 0)
        {
            ASSERT_EQ(connection.GetSocket()->IoctlSocket(FIONREAD, &waiting), 0);
            EXPECT_EQ(waiting, 0u) << "the first piece's read took what waited";
        }
    }
    EXPECT_EQ(received, sent);
    EXPECT_EQ(connection.WaitForNetworkEvent(FD_READ, nullptr, 1000), ReceivePeerClosed);
}

TEST_F(LinkedPair, ResetIsAFailureWithItsErrorName)
{
    peer.Reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(connection.WaitForNetworkEvent(FD_READ, nullptr, 1000), ReceiveFailure);
    EXPECT_EQ(connection.GetLastError(), L"WaitForNetworkEvent - EnumEvent failed with error: WSAECONNRESET");
}

TEST_F(LinkedPair, StopEventExtraEventAndTimeOut)
{
    CEvent extra;
    auto timedOut = std::async(std::launch::async,
                               [this, &extra] { return connection.WaitForNetworkEvent(FD_READ, &extra, 4000); });
    ASSERT_TRUE(clock.AwaitSleeper(1));
    clock.Advance(4000);
    EXPECT_EQ(timedOut.get(), ReceiveTimeout);
    EXPECT_TRUE(connection.IsConnected());

    extra.Set();
    EXPECT_EQ(connection.WaitForNetworkEvent(FD_READ, &extra, 4000), ReceiveExtraEvent);
    EXPECT_TRUE(connection.IsConnected());

    auto stopped = std::async(std::launch::async,
                              [this] { return connection.WaitForNetworkEvent(FD_READ, nullptr, 0xFFFFFFFF); });
    ASSERT_TRUE(clock.AwaitSleeper(3));
    stop.Set();
    EXPECT_EQ(stopped.get(), ReceiveStopEvent);
    EXPECT_EQ(connection.GetLastError(), L"WaitForNetworkEvent: Stop event received.");
    EXPECT_FALSE(connection.IsConnected());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], L"WaitForNetworkEvent: Stop event received.");
}

TEST_F(LinkedPair, LargeSendWaitsForTheSlowReader)
{
    const auto payload = Filler(8 << 20, 3);
    auto reader = std::async(std::launch::async, [this, &payload] { return peer.Receive(payload.size(), 30000); });
    EXPECT_TRUE(connection.SendNumOfChars(payload.data(), static_cast<uint32_t>(payload.size()), 1000));
    EXPECT_EQ(reader.get(), payload);
}

TEST_F(LinkedPair, SendToAPeerThatWentAwayFails)
{
    peer.Reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto payload = Filler(1 << 20);
    bool sent = true;
    for (int i = 0; i < 4 && sent; ++i)
        sent = connection.SendNumOfChars(payload.data(), static_cast<uint32_t>(payload.size()), 1000);
    EXPECT_FALSE(sent);
    EXPECT_EQ(connection.GetLastError().rfind(L"SendNumOfChars", 0), 0u);
    EXPECT_FALSE(connection.IsConnected());
}

TEST(LowLevelConnectionTest, ConstructionWithASocketAndClose)
{
    LoopbackListener listener;
    auto socket = std::make_unique<CIPStreamSocket2>();
    ASSERT_TRUE(socket->OpenStream(0, L"", false, false, 0, true, false));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(listener.Port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socket->Connect(reinterpret_cast<const sockaddr*>(&to), sizeof to);
    FakeMonotonicClock clock(1234);
    CLowLevelConnectionImpl connection(nullptr, std::move(socket), clock);
    EXPECT_TRUE(connection.IsConnected());
    EXPECT_EQ(connection.GetLastReceiveTime(), 1234u);
    std::wstring address;
    EXPECT_FALSE(connection.Connect(L"127.0.0.1", listener.Port(), 1000, 0, address)) << "already connected";
    connection.Close(L"Done");
    EXPECT_FALSE(connection.IsConnected());
    EXPECT_EQ(connection.GetLastError(), L"Done");
    connection.Close(L"Again");
    EXPECT_EQ(connection.GetLastError(), L"Done") << "closing without a socket keeps the text";

    CLowLevelConnectionImpl invalid(nullptr, std::make_unique<CIPStreamSocket2>(), clock);
    EXPECT_FALSE(invalid.IsConnected());
}
