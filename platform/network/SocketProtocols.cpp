#include "platform/network/SocketProtocols.h"

#include "platform/network/SocketErrors.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cwchar>

namespace platform
{
namespace
{
struct Provider
{
    int family;
    int type;
    int protocol;
    const wchar_t* name;
};

constexpr Provider kProviders[] = {
    {AF_INET, SOCK_STREAM, IPPROTO_TCP, L"MSAFD Tcpip [TCP/IP]"},
    {AF_INET, SOCK_DGRAM, IPPROTO_UDP, L"MSAFD Tcpip [UDP/IP]"},
};

bool Listed(const int* protocols, int protocol) noexcept
{
    if (!protocols)
        return true;
    for (; *protocols != 0; ++protocols)
        if (*protocols == protocol)
            return true;
    return false;
}
}

int EnumProtocols(const int* protocols, ProtocolInfo* buffer, std::uint32_t* bufferLength) noexcept
{
    if (!bufferLength)
    {
        WSASetLastError(WSAEFAULT);
        return -1;
    }
    std::uint32_t count = 0;
    for (const Provider& provider : kProviders)
        if (Listed(protocols, provider.protocol))
            ++count;
    const std::uint32_t needed = count * static_cast<std::uint32_t>(sizeof(ProtocolInfo));
    if (!buffer || *bufferLength < needed)
    {
        *bufferLength = needed;
        WSASetLastError(WSAENOBUFS);
        return -1;
    }
    ProtocolInfo* out = buffer;
    for (const Provider& provider : kProviders)
    {
        if (!Listed(protocols, provider.protocol))
            continue;
        *out = ProtocolInfo{};
        out->addressFamily = provider.family;
        out->socketType = provider.type;
        out->protocol = provider.protocol;
        std::wcsncpy(out->protocolName, provider.name, kProtocolNameLength);
        ++out;
    }
    return static_cast<int>(count);
}
}
