#include "NetUtils/LowLevelConnectionImpl.h"

#include "NetUtils/ParallelConnector.h"
#include "NetUtils/Sockets.h"
#include "platform/network/SocketErrors.h"

#include <algorithm>
#include <cstring>
#include <limits>

using namespace platform;

CLowLevelConnectionImpl::CLowLevelConnectionImpl(const CEvent* stopEvent, std::unique_ptr<CIPStreamSocket2> socket,
                                                 IMonotonicClock& clock, INameResolver& resolver)
    : m_stopEvent(stopEvent), m_clock(clock), m_resolver(resolver), m_lastSendTime(Now()),
      m_lastReceiveTime(m_lastSendTime)
{
    if (socket && socket->IsValid())
    {
        socket->CreateEvent();
        socket->SelectEvents(FD_CLOSE);
        m_socket = std::move(socket);
    }
}

CLowLevelConnectionImpl::~CLowLevelConnectionImpl() = default;

uint32_t CLowLevelConnectionImpl::WaitAllowance(uint32_t timeoutMs, uint64_t bytesInFlight) noexcept
{
    const uint64_t allowance = std::max<uint64_t>(2 * bytesInFlight, kMinimumWaitAllowance);
    const uint64_t raised = std::max<uint64_t>(timeoutMs, allowance);
    // Never so long that it would read as "no limit".
    if (timeoutMs != kInfiniteWait && raised >= kInfiniteWait)
        return kInfiniteWait - 1;
    return static_cast<uint32_t>(raised);
}

bool CLowLevelConnectionImpl::Connect(const std::wstring& serverList, uint16_t port, uint32_t timeoutMs,
                                      uint32_t tcpFlags, std::wstring& address)
{
    if (m_socket)
        return false;
    m_lastError.clear();
    CParallelConnector connector(m_stopEvent, kMaxConnectSockets, tcpFlags, m_clock, m_resolver);
    m_socket = connector.Connect(serverList, port, timeoutMs, address);
    if (!m_socket)
        return false;
    // A new connection starts its keepalive clock afresh: silence before it
    // says nothing about the new peer.
    m_lastSendTime = Now();
    m_lastReceiveTime = m_lastSendTime;
    return true;
}

void CLowLevelConnectionImpl::ReportFailure(const std::wstring& text)
{
    m_lastError = text;
    if (m_failureHandler)
        m_failureHandler();
    Close(text);
}

void CLowLevelConnectionImpl::ReportReceiveFailure(const wchar_t* text, int lastCount, uint32_t expected,
                                                   uint32_t timeoutMs)
{
    std::wstring report = L"ReceiveNumOfChars failed: ";
    report += text;
    report += L" after receiving " + std::to_wstring(lastCount) + L" of " + std::to_wstring(expected) +
              L" characters with timeout " + std::to_wstring(timeoutMs);
    if (WSAGetLastError() != 0)
        report += L" - " + LastSocketErrorName();
    ReportFailure(report);
}

int32_t CLowLevelConnectionImpl::WaitForNetworkEvent(long events, const IWaitHandle* extraEvent, uint32_t timeoutMs)
{
    if (!m_socket)
        return ReceiveFailure;
    // Bytes read ahead are readable now, without a look at the events: a
    // stop ends the first wait after them (at most kReadAheadSize bytes on).
    if ((events & FD_READ) && m_readAheadBegin < m_readAheadEnd)
        return ReceivePackage;
    m_socket->SelectEvents(events | FD_CLOSE);

    const IWaitHandle* handles[3];
    unsigned count = 0;
    unsigned stopIndex = kEventWaitFailed;
    unsigned extraIndex = kEventWaitFailed;
    if (m_stopEvent)
    {
        stopIndex = count;
        handles[count++] = m_stopEvent;
    }
    const unsigned socketIndex = count;
    handles[count++] = m_socket->GetEvent();
    if (extraEvent)
    {
        extraIndex = count;
        handles[count++] = extraEvent;
    }

    const uint32_t start = Now();
    uint32_t remaining = timeoutMs;
    for (;;)
    {
        const unsigned signalled = WaitForEvents(handles, count, remaining, m_clock);
        std::wstring text;
        int32_t result = ReceiveFailure;
        if (signalled == stopIndex)
        {
            text = L"WaitForNetworkEvent: Stop event received.";
            result = ReceiveStopEvent;
        }
        else if (signalled == socketIndex)
        {
            long found = 0;
            if (!m_socket->EnumNetworkEvents(found))
            {
                text = L"WaitForNetworkEvent - EnumEvent failed with error: " + LastSocketErrorName();
            }
            else if ((events & FD_READ) && (found & FD_READ))
            {
                return ReceivePackage;
            }
            else if (found & FD_CLOSE)
            {
                text = L"WaitForNetworkEvent: Connection closed.";
                result = ReceivePeerClosed;
            }
            else if (found & events)
            {
                return ReceivePackage;
            }
            else if (found == 0)
            {
                // Woken with nothing to report: wait again for what is left.
                if (timeoutMs == kInfiniteWait)
                    continue;
                const uint32_t passed = Now() - start;
                if (passed < timeoutMs)
                {
                    remaining = timeoutMs - passed;
                    continue;
                }
                return ReceiveTimeout;
            }
            else
            {
                text = L"WaitForNetworkEvent: Unknown network event type.";
            }
        }
        else if (signalled == extraIndex)
        {
            return ReceiveExtraEvent;
        }
        else if (signalled == kEventWaitTimeout)
        {
            return ReceiveTimeout;
        }
        else
        {
            text = L"WaitForNetworkEvent: Unexpected wait result.";
        }
        ReportFailure(text);
        return result;
    }
}

void CLowLevelConnectionImpl::RecordSend(uint32_t count) noexcept
{
    m_recentSendSum -= m_recentSends[m_recentSendIndex];
    m_recentSends[m_recentSendIndex] = count;
    m_recentSendSum += count;
    m_recentSendIndex = (m_recentSendIndex + 1) % 5;
    m_lastSendTime = Now();
}

bool CLowLevelConnectionImpl::SendNumOfChars(const uint8_t* bytes, uint32_t length, uint32_t timeoutMs)
{
    if (!m_socket)
        return false;
    WSASetLastError(0);
    uint32_t sent = 0;
    bool wouldBlockSeen = false;
    uint32_t timeout = timeoutMs;
    const auto fail = [&](const std::wstring& text) {
        ReportFailure(text);
        if (wouldBlockSeen)
            m_lastError += L" (SendNumOfChars Partial send error)";
        return false;
    };
    while (sent < length)
    {
        if (!m_socket)
            return false;
        const uint32_t left = length - sent;
        const int chunk = static_cast<int>(std::min<uint32_t>(left, std::numeric_limits<int>::max()));
        const int written = m_socket->Send(bytes + sent, chunk);
        if (written > 0)
        {
            RecordSend(static_cast<uint32_t>(written));
            sent += static_cast<uint32_t>(written);
            if (sent == length)
                return true;
            timeout = WaitAllowance(timeout, m_recentSendSum);
            if (WaitForNetworkEvent(FD_WRITE, nullptr, timeout) != ReceivePackage)
                return fail(L"SendNumOfChars failed on WaitForNetworkEvent FD_WRITE: " + LastSocketErrorName());
        }
        else if (written == 0)
        {
            return fail(L"SendNumOfChars Internal Error");
        }
        else if (WSAGetLastError() == WSAEWOULDBLOCK)
        {
            timeout = WaitAllowance(timeout, m_recentSendSum);
            if (WaitForNetworkEvent(FD_WRITE, nullptr, timeout) != ReceivePackage)
                return fail(L"SendNumOfChars failed on WaitForNetworkEvent FD_WRITE during recursive send");
            wouldBlockSeen = true;
        }
        else
        {
            return fail(L"SendNumOfChars SOCKET_ERROR: " + LastSocketErrorName());
        }
    }
    return true;
}

uint32_t CLowLevelConnectionImpl::TakeReadAhead(uint8_t* bytes, uint32_t length) noexcept
{
    const uint32_t count = std::min(length, m_readAheadEnd - m_readAheadBegin);
    if (count != 0)
        std::memcpy(bytes, m_readAhead.get() + m_readAheadBegin, count);
    m_readAheadBegin += count;
    return count;
}

int CLowLevelConnectionImpl::ReadForReceive(uint8_t* bytes, uint32_t length)
{
    if (length >= kReadAheadSize)
    {
        const int read =
            m_socket->Recv(bytes, static_cast<int>(std::min<uint32_t>(length, std::numeric_limits<int>::max())));
        if (read > 0)
            m_lastReceiveTime = Now();
        return read;
    }
    if (!m_readAhead)
        m_readAhead = std::make_unique<uint8_t[]>(kReadAheadSize);
    const int read = m_socket->Recv(m_readAhead.get(), static_cast<int>(kReadAheadSize));
    if (read <= 0)
        return read;
    m_lastReceiveTime = Now();
    m_readAheadBegin = 0;
    m_readAheadEnd = static_cast<uint32_t>(read);
    return static_cast<int>(TakeReadAhead(bytes, length));
}

bool CLowLevelConnectionImpl::ReceiveNumOfChars(uint8_t* bytes, uint32_t length, uint32_t timeoutMs)
{
    if (!m_socket)
        return false;
    WSASetLastError(0);
    uint32_t received = 0;
    uint32_t timeout = timeoutMs;
    while (received < length)
    {
        if (!m_socket)
            return false;
        const uint32_t expected = length - received;
        // What was read ahead counts as one read.
        const int read = m_readAheadBegin < m_readAheadEnd
                             ? static_cast<int>(TakeReadAhead(bytes + received, expected))
                             : ReadForReceive(bytes + received, expected);
        if (read > 0)
        {
            received += static_cast<uint32_t>(read);
            if (received == length)
                return true;
            timeout = WaitAllowance(timeout, length - received);
            if (WaitForNetworkEvent(FD_READ, nullptr, timeout) != ReceivePackage)
            {
                ReportReceiveFailure(L"WaitForNetworkEvent failed", read, expected, timeout);
                return false;
            }
        }
        else if (read == 0)
        {
            ReportReceiveFailure(L"Unexpected receive count", 0, expected, timeout);
            return false;
        }
        else if (WSAGetLastError() == WSAEWOULDBLOCK)
        {
            WSASetLastError(0);
            if (timeoutMs == 0)
                return false;
            timeout = WaitAllowance(timeout, expected);
            if (WaitForNetworkEvent(FD_READ, nullptr, timeout) != ReceivePackage)
            {
                ReportReceiveFailure(L"WaitForNetworkEvent (after WSAEWOULDBLOCK) failed", -1, expected, timeout);
                return false;
            }
        }
        else
        {
            ReportReceiveFailure(L"SOCKET_ERROR", -1, expected, timeout);
            return false;
        }
    }
    return true;
}

bool CLowLevelConnectionImpl::ReceiveAllPending(uint8_t* bytes, uint32_t capacity, uint32_t& count)
{
    count = 0;
    if (!m_socket)
        return false;
    if (capacity == 0)
        return true;
    if (m_readAheadBegin < m_readAheadEnd)
    {
        count = TakeReadAhead(bytes, capacity);
        return true;
    }
    const int chunk = static_cast<int>(std::min<uint32_t>(capacity, std::numeric_limits<int>::max()));
    const int read = m_socket->Recv(bytes, chunk);
    if (read > 0)
    {
        m_lastReceiveTime = Now();
        count = static_cast<uint32_t>(read);
        return true;
    }
    if (read == 0)
        return false;
    if (WSAGetLastError() == WSAEWOULDBLOCK)
        return true;
    ReportFailure(L"ReceiveAllPending: SOCKET_ERROR");
    return false;
}

void CLowLevelConnectionImpl::Close(const std::wstring& reason)
{
    if (!m_socket)
        return;
    m_lastError = reason;
    m_socket.reset();
    m_readAheadBegin = m_readAheadEnd = 0;
}
