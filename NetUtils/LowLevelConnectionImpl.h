#pragma once
// The low-level connection over an event-driven socket. Every failure is
// reported the same way: its text becomes the last error text, the owner's
// failure handler runs (the framed connection disconnects with that text)
// and the socket is closed. The times of the last send and the last receive
// drive the keepalive of the connection above.
//
// A receive that wants less than a read-ahead's worth takes whatever waits on
// the socket (up to kReadAheadSize) in one read and serves the following
// receives and waits from it: a server's many small packages cost a share of
// one read each, not two waits, two probes and three reads. A stop is seen by
// the first wait after the bytes read ahead.
//
// Used by one connection thread; only the stop event is touched by others.

#include "NetUtils/LowLevelConnection.h"
#include "platform/time/MonotonicClock.h"
#include "platform/network/NameResolver.h"
#include "platform/network/SocketEvents.h"

#include <functional>
#include <memory>

class CLowLevelConnectionImpl : public CLowLevelConnection
{
public:
    // The most sockets a connect races.
    static constexpr uint32_t kMaxConnectSockets = 10;
    // The least time-out a send or receive that has to wait passes on.
    static constexpr uint32_t kMinimumWaitAllowance = 30000;
    // The most bytes one read takes ahead of what a receive asked for.
    static constexpr uint32_t kReadAheadSize = 0x10000;

    // The stop event is not owned (may be null: nothing stops the waits). A
    // valid socket given here becomes the connection's; an invalid one is
    // deleted.
    CLowLevelConnectionImpl(const platform::CEvent* stopEvent, std::unique_ptr<CIPStreamSocket2> socket = nullptr,
                            platform::IMonotonicClock& clock = platform::GetSystemMonotonicClock(),
                            platform::INameResolver& resolver = platform::SystemNameResolver());
    ~CLowLevelConnectionImpl() override;
    CLowLevelConnectionImpl(const CLowLevelConnectionImpl&) = delete;
    CLowLevelConnectionImpl& operator=(const CLowLevelConnectionImpl&) = delete;

    bool IsConnected() const override { return m_socket != nullptr; }
    CIPStreamSocket2* GetSocket() const override { return m_socket.get(); }
    bool Connect(const std::wstring& serverList, uint16_t port, uint32_t timeoutMs, uint32_t tcpFlags,
                 std::wstring& address) override;
    int32_t WaitForNetworkEvent(long events, const platform::IWaitHandle* extraEvent, uint32_t timeoutMs) override;
    bool SendNumOfChars(const uint8_t* bytes, uint32_t length, uint32_t timeoutMs) override;
    bool ReceiveNumOfChars(uint8_t* bytes, uint32_t length, uint32_t timeoutMs) override;
    bool ReceiveAllPending(uint8_t* bytes, uint32_t capacity, uint32_t& count) override;
    void Close(const std::wstring& reason) override;
    std::wstring GetLastError() const override { return m_lastError; }

    void SetFailureHandler(std::function<void()> handler) { m_failureHandler = std::move(handler); }

    // Tick counts of the last successful socket write and of the last read
    // that returned data.
    uint32_t GetLastSendTime() const noexcept { return m_lastSendTime; }
    uint32_t GetLastReceiveTime() const noexcept { return m_lastReceiveTime; }
    void StampLastReceiveTime() noexcept { m_lastReceiveTime = Now(); }
    uint32_t Now() const { return platform::GetTickCount(m_clock); }
    platform::IMonotonicClock& GetClock() const noexcept { return m_clock; }
    platform::INameResolver& GetResolver() const noexcept { return m_resolver; }
    const platform::CEvent* GetStopEvent() const noexcept { return m_stopEvent; }

    // The time-out a send or receive waits with once it has to wait: the
    // caller's, raised to twice the bytes in flight and at least 30000 ms.
    static uint32_t WaitAllowance(uint32_t timeoutMs, uint64_t bytesInFlight) noexcept;

private:
    void ReportFailure(const std::wstring& text);
    void ReportReceiveFailure(const wchar_t* text, int lastCount, uint32_t expected, uint32_t timeoutMs);
    void RecordSend(uint32_t count) noexcept;
    // Moves up to length read-ahead bytes to bytes; the count moved.
    uint32_t TakeReadAhead(uint8_t* bytes, uint32_t length) noexcept;
    // One read from the socket for a receive that still wants length bytes:
    // the count it delivered to bytes, or the socket's result (0 or an
    // error) when it delivered none.
    int ReadForReceive(uint8_t* bytes, uint32_t length);

    std::function<void()> m_failureHandler;
    std::unique_ptr<CIPStreamSocket2> m_socket;
    const platform::CEvent* m_stopEvent;
    uint32_t m_recentSendSum = 0;
    uint32_t m_recentSends[5] = {};
    uint32_t m_recentSendIndex = 0;
    platform::IMonotonicClock& m_clock;
    platform::INameResolver& m_resolver;
    uint32_t m_lastSendTime;
    uint32_t m_lastReceiveTime;
    std::wstring m_lastError;
    std::unique_ptr<uint8_t[]> m_readAhead;
    uint32_t m_readAheadBegin = 0;
    uint32_t m_readAheadEnd = 0;
};
