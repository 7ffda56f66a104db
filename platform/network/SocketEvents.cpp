#include "platform/network/SocketEvents.h"

#include "platform/time/MonotonicClock.h"
#include "platform/network/SocketErrors.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZENTRY_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define ZENTRY_THREAD_SANITIZER 1
#endif
#ifdef ZENTRY_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace platform
{
namespace
{
// A wait sees an event set through its descriptor's readiness, which the
// thread sanitiser does not take for an order between threads: its build is
// told that setting an event comes before every wait that sees it set.
void EventSet([[maybe_unused]] const CEvent* event) noexcept
{
#ifdef ZENTRY_THREAD_SANITIZER
    __tsan_release(const_cast<CEvent*>(event));
#endif
}

void EventSeen([[maybe_unused]] const CEvent* event) noexcept
{
#ifdef ZENTRY_THREAD_SANITIZER
    __tsan_acquire(const_cast<CEvent*>(event));
#endif
}

int MakeEventDescriptor(bool set)
{
    const int fd = ::eventfd(set ? 1 : 0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    return fd;
}

// Reads and clears the socket's pending error, as a Windows Sockets code.
int TakePendingError(int socket) noexcept
{
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return SocketErrorFromErrno(errno);
    return SocketErrorFromErrno(error);
}

bool IsListening(int socket) noexcept
{
    int listening = 0;
    socklen_t length = sizeof listening;
    return ::getsockopt(socket, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) == 0 && listening != 0;
}
}

CEvent::CEvent(bool set) : m_fd(MakeEventDescriptor(set)) {}

CEvent::~CEvent()
{
    ::close(m_fd);
}

void CEvent::Set() noexcept
{
    EventSet(this);
    const std::uint64_t one = 1;
    (void)!::write(m_fd, &one, sizeof one);
}

void CEvent::Reset() noexcept
{
    std::uint64_t value = 0;
    (void)!::read(m_fd, &value, sizeof value);
}

bool CEvent::IsSet() const noexcept
{
    pollfd target{m_fd, POLLIN, 0};
    const bool set = ::poll(&target, 1, 0) > 0 && (target.revents & POLLIN) != 0;
    if (set)
        EventSeen(this);
    return set;
}

unsigned CEvent::PollTargets(int fds[2], short events[2]) const
{
    fds[0] = m_fd;
    events[0] = POLLIN;
    return 1;
}

bool CEvent::IsSignalled(const short revents[2]) const
{
    if (revents[0] == 0)
        return false;
    EventSeen(this);
    return true;
}

CNetworkEvent::CNetworkEvent() = default;

bool CNetworkEvent::Select(int socket, long events) noexcept
{
    if (socket < 0)
    {
        WSASetLastError(WSAENOTSOCK);
        return false;
    }
    if (socket != m_socket)
        m_connectReported = false;
    m_socket = socket;
    m_selected = events;
    return true;
}

bool CNetworkEvent::Enum(int socket, NetworkEvents& out) noexcept
{
    out = NetworkEvents{};
    m_manual.Reset();
    if (socket < 0)
    {
        WSASetLastError(WSAENOTSOCK);
        return false;
    }
    pollfd target{socket, POLLIN | POLLOUT | POLLPRI | POLLRDHUP, 0};
    if (::poll(&target, 1, 0) < 0)
    {
        SetSocketErrorFromErrno();
        return false;
    }
    const short shown = target.revents;
    if (shown & POLLNVAL)
    {
        WSASetLastError(WSAENOTSOCK);
        return false;
    }
    if (socket != m_socket)
        return true;

    if ((m_selected & FD_CONNECT) && !m_connectReported)
    {
        if (!(shown & (POLLOUT | POLLERR | POLLHUP)))
            return true; // still connecting
        m_connectReported = true;
        int error = TakePendingError(socket);
        if (error == 0)
        {
            // Writable without a pending error, yet not connected: the
            // attempt failed without saying why.
            sockaddr_storage peer{};
            socklen_t length = sizeof peer;
            if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
                error = (shown & POLLERR) ? WSAECONNREFUSED : SocketErrorFromErrno(errno);
        }
        out.events |= FD_CONNECT;
        out.errorCode[FD_CONNECT_BIT] = error;
        if (error != 0)
            return true;
    }

    if (shown & POLLERR)
    {
        const int error = TakePendingError(socket);
        out.events |= FD_CLOSE;
        out.errorCode[FD_CLOSE_BIT] = error != 0 ? error : WSAECONNRESET;
        return true;
    }
    if (shown & (POLLIN | POLLRDHUP | POLLHUP))
    {
        if ((m_selected & FD_ACCEPT) && IsListening(socket))
        {
            if (shown & POLLIN)
                out.events |= FD_ACCEPT;
        }
        else
        {
            char next = 0;
            const ssize_t peeked = ::recv(socket, &next, 1, MSG_PEEK | MSG_DONTWAIT);
            if (peeked > 0)
            {
                if (m_selected & FD_READ)
                    out.events |= FD_READ;
                if (shown & (POLLRDHUP | POLLHUP))
                    out.events |= FD_CLOSE;
            }
            else if (peeked == 0)
            {
                out.events |= FD_CLOSE;
            }
            else if (errno != EAGAIN && errno != EWOULDBLOCK)
            {
                out.events |= FD_CLOSE;
                out.errorCode[FD_CLOSE_BIT] = SocketErrorFromErrno(errno);
            }
        }
    }
    if ((shown & POLLOUT) && (m_selected & FD_WRITE))
        out.events |= FD_WRITE;
    if ((shown & POLLPRI) && (m_selected & FD_OOB))
        out.events |= FD_OOB;
    return true;
}

unsigned CNetworkEvent::PollTargets(int fds[2], short events[2]) const
{
    m_manual.PollTargets(fds, events);
    if (m_socket < 0 || m_selected == 0)
        return 1;
    short wanted = 0;
    if (m_selected & (FD_READ | FD_ACCEPT))
        wanted |= POLLIN;
    if (m_selected & FD_CLOSE)
        wanted |= POLLRDHUP;
    if (m_selected & FD_WRITE)
        wanted |= POLLOUT;
    if ((m_selected & FD_CONNECT) && !m_connectReported)
        wanted |= POLLOUT;
    if (m_selected & FD_OOB)
        wanted |= POLLPRI;
    fds[1] = m_socket;
    events[1] = wanted;
    return 2;
}

bool CNetworkEvent::IsSignalled(const short revents[2]) const
{
    return revents[0] != 0 || revents[1] != 0;
}

unsigned WaitForEvents(const IWaitHandle* const* handles, unsigned count, std::uint32_t timeoutMs,
                       IMonotonicClock& clock)
{
    std::vector<pollfd> targets;
    std::vector<unsigned> firstTarget(count);
    std::vector<unsigned> targetCount(count);
    targets.reserve(count * 2);
    for (unsigned i = 0; i < count; ++i)
    {
        int fds[2] = {-1, -1};
        short events[2] = {0, 0};
        const unsigned n = handles[i]->PollTargets(fds, events);
        firstTarget[i] = static_cast<unsigned>(targets.size());
        targetCount[i] = n;
        for (unsigned t = 0; t < n; ++t)
            targets.push_back(pollfd{fds[t], events[t], 0});
    }
    const int ready = clock.Poll(targets.data(), targets.size(), timeoutMs);
    if (ready < 0)
    {
        SetSocketErrorFromErrno();
        return kEventWaitFailed;
    }
    if (ready == 0)
        return kEventWaitTimeout;
    for (unsigned i = 0; i < count; ++i)
    {
        short revents[2] = {0, 0};
        for (unsigned t = 0; t < targetCount[i]; ++t)
            revents[t] = targets[firstTarget[i] + t].revents;
        if (handles[i]->IsSignalled(revents))
            return i;
    }
    return kEventWaitTimeout;
}
}
