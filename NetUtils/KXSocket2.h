#pragma once
// A socket made for event-driven use: non-blocking, with an event of its own
// that the network events selected on it signal. Every failing operation
// leaves its Windows Sockets error for LastSocketErrorName.

#include "platform/time/MonotonicClock.h"
#include "platform/network/SocketEvents.h"
#include "platform/network/SocketProtocols.h"

#include <sys/socket.h>

#include <cstdint>
#include <memory>
#include <string>

class CKXSocket2
{
public:
    static constexpr int kInvalidSocket = -1;
    static constexpr int kSocketError = -1;

    CKXSocket2() = default;
    // Closes the event, then shuts an open socket down for sending and
    // closes it.
    virtual ~CKXSocket2();
    CKXSocket2(const CKXSocket2&) = delete;
    CKXSocket2& operator=(const CKXSocket2&) = delete;

    // A socket of the provider's family, type and protocol (false without
    // information); group and flags are kept for the record.
    virtual bool CreateWithProtocolInfo(const platform::ProtocolInfo* info, unsigned group, uint32_t flags);
    virtual bool Create(int family, int type, int protocol, unsigned group, uint32_t flags);

    // Create, then bind to the local address and port; a failed bind closes
    // the socket and leaves the bind's error.
    bool CreateBound(int family, const std::wstring& localAddress, int localPort, int type, int protocol,
                     unsigned group, uint32_t flags);
    bool CreateBoundWithInfo(const platform::ProtocolInfo* info, const std::wstring& localAddress, int localPort,
                             unsigned group, uint32_t flags);
    // An empty address binds to any; otherwise it must be a dotted address
    // (else WSAEINVAL). The port is in host order.
    bool BindTo(int localPort, const std::wstring& localAddress);

    // The socket's event: made once (false when one exists), signalled by
    // the selected network events.
    bool CreateEvent();
    bool SelectEvents(long events);
    // The network events recorded since the last call; the first carrying an
    // error (examined in the order connect, close, read, write, out-of-band,
    // accept, quality of service) sets that error and gives false.
    bool EnumNetworkEvents(long& events);
    bool SetEvent();
    bool CloseEvent();
    platform::CNetworkEvent* GetEvent() const noexcept { return m_event.get(); }
    // Waits for the socket's own event (platform::WaitForEvents results).
    unsigned WaitForEvent(uint32_t timeoutMs,
                          platform::IMonotonicClock& clock = platform::GetSystemMonotonicClock()) const;

    // The connected peer's and the local IPv4 address in dotted form and the
    // port in host order.
    bool GetPeerAddress(std::wstring& address, int& port) const;
    bool GetLocalAddress(std::wstring& address, int& port) const;

    bool SetKeepAlive(bool on);
    bool SetLinger(bool on, uint16_t seconds);
    // Nagle's algorithm on or off (TCP_NODELAY gets the opposite).
    bool SetNagle(bool on);
    bool SetOption(int option, const void* value, socklen_t length, int level = SOL_SOCKET);
    bool GetOption(int option, void* value, socklen_t& length, int level = SOL_SOCKET) const;

    // how: 0 receiving, 1 sending, 2 both.
    bool Shutdown(int how);
    void Close();

    // The system's calls on the socket: the count, or kSocketError with the
    // socket error set (WSAEWOULDBLOCK when the call would have to wait).
    int Send(const void* bytes, int length, int flags = 0);
    int SendTo(const void* bytes, int length, const sockaddr* to, socklen_t toLength, int flags = 0);
    int Recv(void* bytes, int length, int flags = 0);
    int RecvFrom(void* bytes, int length, sockaddr* from, socklen_t* fromLength, int flags = 0);
    // Starts a connection (it completes in the background: WSAEWOULDBLOCK).
    int Connect(const sockaddr* to, socklen_t length);
    int Listen(int backlog);
    // FIONREAD (bytes waiting) and FIONBIO (non-blocking on or off).
    int IoctlSocket(unsigned long command, unsigned long* argument);

    int GetHandle() const noexcept { return m_socket; }
    bool IsValid() const noexcept { return m_socket != kInvalidSocket; }

protected:
    // Keeps the binding's details and binds; a failed bind closes the socket
    // and leaves the bind's error.
    bool RecordAndBind(int family, const std::wstring& localAddress, int localPort, int protocol);

    int m_family = 0;
    std::wstring m_localAddress;
    int m_localPort = 0;
    int m_protocol = 0;
    unsigned m_group = 0;
    uint32_t m_flags = 0;
    int m_socket = kInvalidSocket;
    std::unique_ptr<platform::CNetworkEvent> m_event;
};
