#pragma once
// Events that a thread waits on together with its sockets, the way network
// code waits for a stop request, a wake-up and socket activity at once.
//
// CEvent is a manual-reset event over an eventfd: any thread sets or clears
// it, and it stays set until it is cleared. CNetworkEvent is the event of one
// socket: it is signalled while the socket shows one of the network events
// selected on it (or after Set), and EnumNetworkEvents reports those events
// with their error codes. WaitForEvents waits for the first of a list of
// handles, with its time-out measured on a monotonic clock, so tests that
// move a clock by hand never really wait.

#include <cstdint>

namespace platform
{
class IMonotonicClock;

// Network event bits.
inline constexpr long FD_READ = 0x01;
inline constexpr long FD_WRITE = 0x02;
inline constexpr long FD_OOB = 0x04;
inline constexpr long FD_ACCEPT = 0x08;
inline constexpr long FD_CONNECT = 0x10;
inline constexpr long FD_CLOSE = 0x20;
inline constexpr long FD_QOS = 0x40;
inline constexpr long FD_GROUP_QOS = 0x80;
// Their positions in NetworkEvents::errorCode.
inline constexpr int FD_READ_BIT = 0;
inline constexpr int FD_WRITE_BIT = 1;
inline constexpr int FD_OOB_BIT = 2;
inline constexpr int FD_ACCEPT_BIT = 3;
inline constexpr int FD_CONNECT_BIT = 4;
inline constexpr int FD_CLOSE_BIT = 5;
inline constexpr int FD_QOS_BIT = 6;
inline constexpr int FD_GROUP_QOS_BIT = 7;
inline constexpr int FD_MAX_EVENTS = 10;

// What EnumNetworkEvents found: the event bits, and for each bit the Windows
// Sockets error code it came with (0 for none).
struct NetworkEvents
{
    long events = 0;
    int errorCode[FD_MAX_EVENTS] = {};
};

// Something WaitForEvents can watch: up to two descriptors to poll.
class IWaitHandle
{
public:
    virtual ~IWaitHandle() = default;
    // Fills fds and events (poll(2) event masks); answers how many (1 or 2).
    virtual unsigned PollTargets(int fds[2], short events[2]) const = 0;
    // Whether the handle is signalled, given what poll answered for them.
    virtual bool IsSignalled(const short revents[2]) const = 0;
};

class CEvent : public IWaitHandle
{
public:
    // Throws std::system_error when the system has no descriptor to give.
    explicit CEvent(bool set = false);
    ~CEvent() override;
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    void Set() noexcept;
    void Reset() noexcept;
    bool IsSet() const noexcept;

    unsigned PollTargets(int fds[2], short events[2]) const override;
    bool IsSignalled(const short revents[2]) const override;

private:
    int m_fd;
};

class CNetworkEvent : public IWaitHandle
{
public:
    // Throws std::system_error when the system has no descriptor to give.
    CNetworkEvent();
    ~CNetworkEvent() override = default;

    // Selects the network events that signal this event for the socket (0
    // stops the signalling). False with the socket error set when the socket
    // is not valid.
    bool Select(int socket, long events) noexcept;
    // Reports the selected network events that the socket shows now, and
    // clears the event. A socket that failed or hung up always reports
    // FD_CLOSE (with the pending error) so that no waiter spins on it; the
    // completion of a connect is reported once, as FD_CONNECT with the
    // socket's pending error. False with the socket error set when the socket
    // is not valid.
    bool Enum(int socket, NetworkEvents& out) noexcept;
    void Set() noexcept { m_manual.Set(); }
    void Reset() noexcept { m_manual.Reset(); }

    unsigned PollTargets(int fds[2], short events[2]) const override;
    bool IsSignalled(const short revents[2]) const override;

private:
    CEvent m_manual;
    int m_socket = -1;
    long m_selected = 0;
    bool m_connectReported = false;
};

// What WaitForEvents answers besides an index.
inline constexpr unsigned kEventWaitTimeout = 0x102;
inline constexpr unsigned kEventWaitFailed = 0xFFFFFFFFu;

// Waits until one of the handles is signalled and answers the lowest index
// signalled, or kEventWaitTimeout once timeoutMs milliseconds of the clock
// have passed (0xFFFFFFFF: no limit), or kEventWaitFailed (socket error set).
unsigned WaitForEvents(const IWaitHandle* const* handles, unsigned count, std::uint32_t timeoutMs,
                       IMonotonicClock& clock);
}
