#include "platform/network/SocketErrors.h"
#include "platform/network/SocketEvents.h"
#include "tests/support/FakeMonotonicClock.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <future>

using namespace platform;

namespace
{
struct SocketPair
{
    SocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0); }
    ~SocketPair()
    {
        for (int fd : fds)
            if (fd >= 0)
                ::close(fd);
    }
    void CloseFar()
    {
        ::close(fds[1]);
        fds[1] = -1;
    }
    int fds[2] = {-1, -1};
};
}

TEST(SocketErrorsTest, ErrnoValuesMapToWindowsSocketsCodes)
{
    const struct
    {
        int error;
        int code;
    } cases[] = {{0, 0},
                 {EAGAIN, WSAEWOULDBLOCK},
                 {EINPROGRESS, WSAEINPROGRESS},
                 {ECONNRESET, WSAECONNRESET},
                 {EPIPE, WSAECONNRESET},
                 {ECONNREFUSED, WSAECONNREFUSED},
                 {ETIMEDOUT, WSAETIMEDOUT},
                 {EHOSTUNREACH, WSAEHOSTUNREACH},
                 {EADDRINUSE, WSAEADDRINUSE},
                 {ENOTCONN, WSAENOTCONN},
                 {EILSEQ, WSASYSCALLFAILURE}};
    for (const auto& c : cases)
        EXPECT_EQ(SocketErrorFromErrno(c.error), c.code) << c.error;
}

TEST(SocketErrorsTest, LastErrorBelongsToTheThread)
{
    WSASetLastError(WSAETIMEDOUT);
    std::async(std::launch::async, [] {
        EXPECT_EQ(WSAGetLastError(), 0);
        WSASetLastError(WSAECONNRESET);
    }).get();
    EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
}

TEST(SocketEventsTest, ManualResetEventStaysSetUntilReset)
{
    testsupport::FakeMonotonicClock clock;
    CEvent first;
    CEvent second;
    const IWaitHandle* handles[] = {&first, &second};
    EXPECT_EQ(WaitForEvents(handles, 2, 0, clock), kEventWaitTimeout);
    second.Set();
    second.Set();
    first.Set();
    EXPECT_EQ(WaitForEvents(handles, 2, 0, clock), 0u) << "the lowest index wins";
    first.Reset();
    EXPECT_EQ(WaitForEvents(handles, 2, 0, clock), 1u);
    EXPECT_TRUE(second.IsSet());
    second.Reset();
    EXPECT_FALSE(second.IsSet());
}

TEST(SocketEventsTest, TimeOutRunsOnTheGivenClockAndAnEventEndsTheWait)
{
    testsupport::FakeMonotonicClock clock;
    CEvent event;
    const IWaitHandle* handle = &event;
    auto timedOut = std::async(std::launch::async, [&] { return WaitForEvents(&handle, 1, 5000, clock); });
    ASSERT_TRUE(clock.AwaitSleeper(1));
    clock.Advance(4999);
    EXPECT_EQ(timedOut.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    clock.Advance(1);
    EXPECT_EQ(timedOut.get(), kEventWaitTimeout);

    auto signalled = std::async(std::launch::async, [&] { return WaitForEvents(&handle, 1, kInfiniteWait, clock); });
    ASSERT_TRUE(clock.AwaitSleeper(2));
    event.Set();
    EXPECT_EQ(signalled.get(), 0u);
}

TEST(SocketEventsTest, NetworkEventReportsReadAndCloseAsTheSocketShowsThem)
{
    testsupport::FakeMonotonicClock clock;
    SocketPair pair;
    CNetworkEvent event;
    ASSERT_TRUE(event.Select(pair.fds[0], FD_READ | FD_CLOSE));
    const IWaitHandle* handle = &event;
    EXPECT_EQ(WaitForEvents(&handle, 1, 0, clock), kEventWaitTimeout);

    ASSERT_EQ(::write(pair.fds[1], "ab", 2), 2);
    EXPECT_EQ(WaitForEvents(&handle, 1, 0, clock), 0u);
    NetworkEvents found;
    ASSERT_TRUE(event.Enum(pair.fds[0], found));
    EXPECT_EQ(found.events, FD_READ);

    pair.CloseFar();
    ASSERT_TRUE(event.Enum(pair.fds[0], found));
    EXPECT_EQ(found.events, FD_READ | FD_CLOSE) << "data still waits behind the close";
    char bytes[2];
    ASSERT_EQ(::read(pair.fds[0], bytes, 2), 2);
    ASSERT_TRUE(event.Enum(pair.fds[0], found));
    EXPECT_EQ(found.events, FD_CLOSE);
    EXPECT_EQ(found.errorCode[FD_CLOSE_BIT], 0);
}

TEST(SocketEventsTest, SetSignalsUntilEnumeration)
{
    testsupport::FakeMonotonicClock clock;
    SocketPair pair;
    CNetworkEvent event;
    ASSERT_TRUE(event.Select(pair.fds[0], FD_READ));
    event.Set();
    const IWaitHandle* handle = &event;
    EXPECT_EQ(WaitForEvents(&handle, 1, 0, clock), 0u);
    NetworkEvents found;
    ASSERT_TRUE(event.Enum(pair.fds[0], found));
    EXPECT_EQ(found.events, 0);
    EXPECT_EQ(WaitForEvents(&handle, 1, 0, clock), kEventWaitTimeout);
    EXPECT_FALSE(event.Enum(-1, found));
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}
