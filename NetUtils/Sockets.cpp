#include "NetUtils/Sockets.h"

#include "foundation/StringConversions.h"
#include "platform/network/SocketErrors.h"

#include <arpa/inet.h>

#include <cwctype>

using namespace platform;

bool StartupSockets()
{
    // The system's sockets need no start-up of their own. Every send passes
    // MSG_NOSIGNAL, so a peer that went away never raises SIGPIPE.
    WSASetLastError(0);
    return true;
}

const wchar_t* SocketErrorName(int code) noexcept
{
    switch (code)
    {
#define ZENTRY_SOCKET_ERROR_NAME(name)                                                                                 \
    case name:                                                                                                         \
        return L## #name;
        ZENTRY_SOCKET_ERROR_NAME(WSAEINTR)
        ZENTRY_SOCKET_ERROR_NAME(WSAEBADF)
        ZENTRY_SOCKET_ERROR_NAME(WSAEACCES)
        ZENTRY_SOCKET_ERROR_NAME(WSAEFAULT)
        ZENTRY_SOCKET_ERROR_NAME(WSAEINVAL)
        ZENTRY_SOCKET_ERROR_NAME(WSAEMFILE)
        ZENTRY_SOCKET_ERROR_NAME(WSAEWOULDBLOCK)
        ZENTRY_SOCKET_ERROR_NAME(WSAEINPROGRESS)
        ZENTRY_SOCKET_ERROR_NAME(WSAEALREADY)
        ZENTRY_SOCKET_ERROR_NAME(WSAENOTSOCK)
        ZENTRY_SOCKET_ERROR_NAME(WSAEDESTADDRREQ)
        ZENTRY_SOCKET_ERROR_NAME(WSAEMSGSIZE)
        ZENTRY_SOCKET_ERROR_NAME(WSAEPROTOTYPE)
        ZENTRY_SOCKET_ERROR_NAME(WSAENOPROTOOPT)
        ZENTRY_SOCKET_ERROR_NAME(WSAEPROTONOSUPPORT)
        ZENTRY_SOCKET_ERROR_NAME(WSAESOCKTNOSUPPORT)
        ZENTRY_SOCKET_ERROR_NAME(WSAEOPNOTSUPP)
        ZENTRY_SOCKET_ERROR_NAME(WSAEPFNOSUPPORT)
        ZENTRY_SOCKET_ERROR_NAME(WSAEAFNOSUPPORT)
        ZENTRY_SOCKET_ERROR_NAME(WSAEADDRINUSE)
        ZENTRY_SOCKET_ERROR_NAME(WSAEADDRNOTAVAIL)
        ZENTRY_SOCKET_ERROR_NAME(WSAENETDOWN)
        ZENTRY_SOCKET_ERROR_NAME(WSAENETUNREACH)
        ZENTRY_SOCKET_ERROR_NAME(WSAENETRESET)
        ZENTRY_SOCKET_ERROR_NAME(WSAECONNABORTED)
        ZENTRY_SOCKET_ERROR_NAME(WSAECONNRESET)
        ZENTRY_SOCKET_ERROR_NAME(WSAENOBUFS)
        ZENTRY_SOCKET_ERROR_NAME(WSAEISCONN)
        ZENTRY_SOCKET_ERROR_NAME(WSAENOTCONN)
        ZENTRY_SOCKET_ERROR_NAME(WSAESHUTDOWN)
        ZENTRY_SOCKET_ERROR_NAME(WSAETOOMANYREFS)
        ZENTRY_SOCKET_ERROR_NAME(WSAETIMEDOUT)
        ZENTRY_SOCKET_ERROR_NAME(WSAECONNREFUSED)
        ZENTRY_SOCKET_ERROR_NAME(WSAELOOP)
        ZENTRY_SOCKET_ERROR_NAME(WSAENAMETOOLONG)
        ZENTRY_SOCKET_ERROR_NAME(WSAEHOSTDOWN)
        ZENTRY_SOCKET_ERROR_NAME(WSAEHOSTUNREACH)
        ZENTRY_SOCKET_ERROR_NAME(WSAENOTEMPTY)
        ZENTRY_SOCKET_ERROR_NAME(WSAEPROCLIM)
        ZENTRY_SOCKET_ERROR_NAME(WSAEUSERS)
        ZENTRY_SOCKET_ERROR_NAME(WSAEDQUOT)
        ZENTRY_SOCKET_ERROR_NAME(WSAESTALE)
        ZENTRY_SOCKET_ERROR_NAME(WSAEREMOTE)
        ZENTRY_SOCKET_ERROR_NAME(WSASYSNOTREADY)
        ZENTRY_SOCKET_ERROR_NAME(WSAVERNOTSUPPORTED)
        ZENTRY_SOCKET_ERROR_NAME(WSANOTINITIALISED)
        ZENTRY_SOCKET_ERROR_NAME(WSAEDISCON)
        ZENTRY_SOCKET_ERROR_NAME(WSAENOMORE)
        ZENTRY_SOCKET_ERROR_NAME(WSAECANCELLED)
        ZENTRY_SOCKET_ERROR_NAME(WSAEINVALIDPROCTABLE)
        ZENTRY_SOCKET_ERROR_NAME(WSAEINVALIDPROVIDER)
        ZENTRY_SOCKET_ERROR_NAME(WSAEPROVIDERFAILEDINIT)
        ZENTRY_SOCKET_ERROR_NAME(WSASYSCALLFAILURE)
        ZENTRY_SOCKET_ERROR_NAME(WSASERVICE_NOT_FOUND)
        ZENTRY_SOCKET_ERROR_NAME(WSATYPE_NOT_FOUND)
        ZENTRY_SOCKET_ERROR_NAME(WSA_E_NO_MORE)
        ZENTRY_SOCKET_ERROR_NAME(WSA_E_CANCELLED)
        ZENTRY_SOCKET_ERROR_NAME(WSAHOST_NOT_FOUND)
        ZENTRY_SOCKET_ERROR_NAME(WSATRY_AGAIN)
        ZENTRY_SOCKET_ERROR_NAME(WSANO_RECOVERY)
        ZENTRY_SOCKET_ERROR_NAME(WSANO_DATA)
#undef ZENTRY_SOCKET_ERROR_NAME
    default:
        return L"Unknown error";
    }
}

std::wstring LastSocketErrorName()
{
    const int code = WSAGetLastError();
    std::wstring name = code == 0 ? L"No Error" : SocketErrorName(code);
    WSASetLastError(code);
    return name;
}

std::unique_ptr<ProtocolInfo> FindProtocol(int protocol, const std::wstring& name)
{
    if (name.size() > static_cast<size_t>(kProtocolNameLength))
        return nullptr;
    const int protocols[] = {protocol, 0};
    std::uint32_t bytes = 0;
    if (EnumProtocols(protocols, nullptr, &bytes) != -1 || WSAGetLastError() != WSAENOBUFS)
        return nullptr;
    std::vector<ProtocolInfo> list(bytes / sizeof(ProtocolInfo));
    const int count = EnumProtocols(protocols, list.data(), &bytes);
    for (int i = 0; i < count; ++i)
    {
        const ProtocolInfo& info = list[static_cast<size_t>(i)];
        bool same = true;
        for (size_t c = 0; c < name.size() && same; ++c)
            same = std::towlower(static_cast<wint_t>(info.protocolName[c])) ==
                   std::towlower(static_cast<wint_t>(name[c]));
        if (same)
            return std::make_unique<ProtocolInfo>(info);
    }
    return nullptr;
}

const ProtocolInfo* GetTcpProvider()
{
    static const std::unique_ptr<ProtocolInfo> provider = FindProtocol(IPPROTO_TCP, L"MSAFD Tcpip [TCP/IP]");
    return provider.get();
}

const ProtocolInfo* GetUdpProvider()
{
    static const std::unique_ptr<ProtocolInfo> provider = FindProtocol(IPPROTO_UDP, L"MSAFD Tcpip [UDP/IP]");
    return provider.get();
}

bool ResolveHost(const std::wstring& host, uint16_t port, std::vector<sockaddr_in>& addresses, unsigned& count,
                 INameResolver& resolver)
{
    const std::string narrow = ToNarrowString(host);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    const in_addr_t dotted = ::inet_addr(narrow.c_str());
    if (dotted != INADDR_NONE)
    {
        address.sin_addr.s_addr = dotted;
        addresses.push_back(address);
        count = 1;
        return true;
    }
    const ResolveResult found = resolver.ResolveIPv4(narrow);
    if (found.addresses.empty())
    {
        WSASetLastError(WSAEINVAL);
        return false;
    }
    unsigned added = 0;
    for (const std::string& text : found.addresses)
    {
        if (added == kMaxResolvedAddresses)
            break;
        if (::inet_pton(AF_INET, text.c_str(), &address.sin_addr) != 1)
            continue;
        addresses.push_back(address);
        ++added;
    }
    if (added == 0)
        return false;
    count = added;
    return true;
}

std::string DottedAddress(const in_addr& address)
{
    char text[INET_ADDRSTRLEN] = {};
    return ::inet_ntop(AF_INET, &address, text, sizeof text) ? std::string(text) : std::string();
}
