#include "NetUtils/KXSocket2.h"

#include "NetUtils/IPStreamSocket2.h"
#include "NetUtils/Sockets.h"
#include "foundation/StringConversions.h"
#include "platform/network/SocketErrors.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

using namespace platform;

namespace
{
bool Fail(int code)
{
    WSASetLastError(code);
    return false;
}

int FailCount(int code)
{
    WSASetLastError(code);
    return CKXSocket2::kSocketError;
}

int Result(ssize_t result)
{
    if (result < 0)
    {
        SetSocketErrorFromErrno();
        return CKXSocket2::kSocketError;
    }
    return static_cast<int>(result);
}

bool AddressOf(int socket, bool peer, std::wstring& address, int& port)
{
    sockaddr_in name{};
    socklen_t length = sizeof name;
    const int result = peer ? ::getpeername(socket, reinterpret_cast<sockaddr*>(&name), &length)
                            : ::getsockname(socket, reinterpret_cast<sockaddr*>(&name), &length);
    if (result != 0)
    {
        SetSocketErrorFromErrno();
        return false;
    }
    if (name.sin_family != AF_INET)
        return Fail(WSAEAFNOSUPPORT);
    address = ToWideString(DottedAddress(name.sin_addr));
    port = ntohs(name.sin_port);
    return true;
}
}

CKXSocket2::~CKXSocket2()
{
    m_event.reset();
    if (m_socket != kInvalidSocket)
    {
        ::shutdown(m_socket, SHUT_WR);
        ::close(m_socket);
    }
}

bool CKXSocket2::CreateWithProtocolInfo(const ProtocolInfo* info, unsigned group, uint32_t flags)
{
    if (!info)
        return Fail(WSAEINVAL);
    return Create(info->addressFamily, info->socketType, info->protocol, group, flags);
}

bool CKXSocket2::Create(int family, int type, int protocol, unsigned group, uint32_t flags)
{
    Close();
    m_socket = ::socket(family, type | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
    if (m_socket < 0)
    {
        m_socket = kInvalidSocket;
        SetSocketErrorFromErrno();
        return false;
    }
    m_group = group;
    m_flags = flags;
    return true;
}

bool CKXSocket2::CreateBound(int family, const std::wstring& localAddress, int localPort, int type, int protocol,
                             unsigned group, uint32_t flags)
{
    if (!Create(family, type, protocol, group, flags))
        return false;
    return RecordAndBind(family, localAddress, localPort, protocol);
}

bool CKXSocket2::RecordAndBind(int family, const std::wstring& localAddress, int localPort, int protocol)
{
    m_family = family;
    m_localAddress = localAddress;
    m_localPort = localPort;
    m_protocol = protocol;
    if (!BindTo(localPort, localAddress))
    {
        const int error = WSAGetLastError();
        Close();
        WSASetLastError(error);
        return false;
    }
    return true;
}

bool CKXSocket2::CreateBoundWithInfo(const ProtocolInfo* info, const std::wstring& localAddress, int localPort,
                                     unsigned group, uint32_t flags)
{
    if (!CreateWithProtocolInfo(info, group, flags))
        return false;
    return RecordAndBind(info->addressFamily, localAddress, localPort, info->protocol);
}

bool CKXSocket2::BindTo(int localPort, const std::wstring& localAddress)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(localPort));
    if (localAddress.empty())
    {
        address.sin_addr.s_addr = htonl(INADDR_ANY);
    }
    else
    {
        const std::string narrow = ToNarrowString(localAddress);
        const in_addr_t parsed = ::inet_addr(narrow.c_str());
        if (parsed == INADDR_NONE)
            return Fail(WSAEINVAL);
        address.sin_addr.s_addr = parsed;
    }
    if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    {
        SetSocketErrorFromErrno();
        return false;
    }
    return true;
}

bool CKXSocket2::CreateEvent()
{
    if (m_event)
        return false;
    try
    {
        m_event = std::make_unique<CNetworkEvent>();
    }
    catch (const std::exception&)
    {
        return Fail(WSAENOBUFS);
    }
    return true;
}

bool CKXSocket2::SelectEvents(long events)
{
    if (m_socket == kInvalidSocket || !m_event)
        return false;
    m_event->Reset();
    return m_event->Select(m_socket, events);
}

bool CKXSocket2::EnumNetworkEvents(long& events)
{
    events = 0;
    if (!m_event)
        return Fail(WSAEINVAL);
    NetworkEvents found;
    if (!m_event->Enum(m_socket, found))
        return false;
    static constexpr struct
    {
        long event;
        int bit;
    } kOrder[] = {{FD_CONNECT, FD_CONNECT_BIT}, {FD_CLOSE, FD_CLOSE_BIT},     {FD_READ, FD_READ_BIT},
                  {FD_WRITE, FD_WRITE_BIT},     {FD_OOB, FD_OOB_BIT},         {FD_ACCEPT, FD_ACCEPT_BIT},
                  {FD_QOS, FD_QOS_BIT},         {FD_GROUP_QOS, FD_GROUP_QOS_BIT}};
    for (const auto& entry : kOrder)
    {
        if (!(found.events & entry.event))
            continue;
        if (found.errorCode[entry.bit] != 0)
            return Fail(found.errorCode[entry.bit]);
        events |= entry.event;
    }
    return events != 0 || found.events == 0;
}

bool CKXSocket2::SetEvent()
{
    if (!m_event)
        return Fail(WSAEINVAL);
    m_event->Set();
    return true;
}

bool CKXSocket2::CloseEvent()
{
    if (!m_event)
        return Fail(WSAEINVAL);
    m_event.reset();
    return true;
}

unsigned CKXSocket2::WaitForEvent(uint32_t timeoutMs, IMonotonicClock& clock) const
{
    if (!m_event)
    {
        WSASetLastError(WSAEINVAL);
        return kEventWaitFailed;
    }
    const IWaitHandle* handle = m_event.get();
    return WaitForEvents(&handle, 1, timeoutMs, clock);
}

bool CKXSocket2::GetPeerAddress(std::wstring& address, int& port) const
{
    return AddressOf(m_socket, true, address, port);
}

bool CKXSocket2::GetLocalAddress(std::wstring& address, int& port) const
{
    return AddressOf(m_socket, false, address, port);
}

bool CKXSocket2::SetKeepAlive(bool on)
{
    const int value = on ? 1 : 0;
    return SetOption(SO_KEEPALIVE, &value, sizeof value);
}

bool CKXSocket2::SetLinger(bool on, uint16_t seconds)
{
    linger value{};
    value.l_onoff = on ? 1 : 0;
    value.l_linger = on ? seconds : 0;
    return SetOption(SO_LINGER, &value, sizeof value);
}

bool CKXSocket2::SetNagle(bool on)
{
    const int noDelay = on ? 0 : 1;
    return SetOption(TCP_NODELAY, &noDelay, sizeof noDelay, IPPROTO_TCP);
}

bool CKXSocket2::SetOption(int option, const void* value, socklen_t length, int level)
{
    if (::setsockopt(m_socket, level, option, value, length) != 0)
    {
        SetSocketErrorFromErrno();
        return false;
    }
    return true;
}

bool CKXSocket2::GetOption(int option, void* value, socklen_t& length, int level) const
{
    if (::getsockopt(m_socket, level, option, value, &length) != 0)
    {
        SetSocketErrorFromErrno();
        return false;
    }
    return true;
}

bool CKXSocket2::Shutdown(int how)
{
    if (m_socket == kInvalidSocket)
        return false;
    if (::shutdown(m_socket, how) != 0)
    {
        SetSocketErrorFromErrno();
        return false;
    }
    return true;
}

void CKXSocket2::Close()
{
    if (m_socket == kInvalidSocket)
        return;
    ::close(m_socket);
    m_socket = kInvalidSocket;
}

int CKXSocket2::Send(const void* bytes, int length, int flags)
{
    if (length < 0)
        return FailCount(WSAEINVAL);
    return Result(::send(m_socket, bytes, static_cast<size_t>(length), flags | MSG_NOSIGNAL));
}

int CKXSocket2::SendTo(const void* bytes, int length, const sockaddr* to, socklen_t toLength, int flags)
{
    if (length < 0)
        return FailCount(WSAEINVAL);
    return Result(::sendto(m_socket, bytes, static_cast<size_t>(length), flags | MSG_NOSIGNAL, to, toLength));
}

int CKXSocket2::Recv(void* bytes, int length, int flags)
{
    if (length < 0)
        return FailCount(WSAEINVAL);
    return Result(::recv(m_socket, bytes, static_cast<size_t>(length), flags));
}

int CKXSocket2::RecvFrom(void* bytes, int length, sockaddr* from, socklen_t* fromLength, int flags)
{
    if (length < 0)
        return FailCount(WSAEINVAL);
    return Result(::recvfrom(m_socket, bytes, static_cast<size_t>(length), flags, from, fromLength));
}

int CKXSocket2::Connect(const sockaddr* to, socklen_t length)
{
    if (::connect(m_socket, to, length) == 0)
        return 0;
    if (errno == EINPROGRESS)
    {
        WSASetLastError(WSAEWOULDBLOCK);
        return kSocketError;
    }
    SetSocketErrorFromErrno();
    return kSocketError;
}

int CKXSocket2::Listen(int backlog)
{
    return Result(::listen(m_socket, backlog));
}

int CKXSocket2::IoctlSocket(unsigned long command, unsigned long* argument)
{
    if (!argument)
        return FailCount(WSAEFAULT);
    if (command == FIONREAD)
    {
        int waiting = 0;
        if (::ioctl(m_socket, FIONREAD, &waiting) != 0)
            return Result(-1);
        *argument = static_cast<unsigned long>(waiting);
        return 0;
    }
    if (command == FIONBIO)
    {
        int on = *argument != 0 ? 1 : 0;
        return Result(::ioctl(m_socket, FIONBIO, &on));
    }
    return FailCount(WSAEINVAL);
}

bool CIPStreamSocket2::OpenStream(int localPort, const std::wstring& localAddress, bool keepAlive, bool lingerOn,
                                  uint16_t lingerSeconds, bool nagle, bool useProvider)
{
    // The flag the sockets are made with (overlapped use); kept for the record.
    constexpr uint32_t kOverlapped = 0x01;
    bool created = false;
    if (useProvider)
        if (const ProtocolInfo* provider = GetTcpProvider())
            created = CreateBoundWithInfo(provider, localAddress, localPort, 0, kOverlapped);
    if (!created && !CreateBound(AF_INET, localAddress, localPort, SOCK_STREAM, IPPROTO_TCP, 0, kOverlapped))
        return false;
    if (!SetKeepAlive(keepAlive))
    {
        const int error = WSAGetLastError();
        Close();
        WSASetLastError(error);
        return false;
    }
    SetLinger(lingerOn, lingerSeconds);
    SetNagle(nagle);
    return true;
}
