#include "NetUtils/ConnectionProxy_SOCKS4.h"

#include "NetUtils/LowLevelConnection.h"
#include "NetUtils/Sockets.h"
#include "foundation/StringConversions.h"
#include "platform/network/SocketErrors.h"
#include "platform/network/SocketEvents.h"

#include <arpa/inet.h>

namespace
{
std::wstring ProxyAt(const std::wstring& host, uint16_t port)
{
    return host + L" " + std::to_wstring(port);
}

std::wstring Milliseconds(uint32_t timeoutMs)
{
    return std::to_wstring(static_cast<int32_t>(timeoutMs));
}
}

CConnectionProxy_SOCKS4::CConnectionProxy_SOCKS4(int32_t useMicrosoftTcpProvider, platform::INameResolver& resolver)
    : CConnectionProxy(kKindSocks4, useMicrosoftTcpProvider), m_resolver(&resolver)
{
}

CConnectionProxy_SOCKS4::CConnectionProxy_SOCKS4(const CConnectionProxy_SOCKS4& other)
    : CConnectionProxy(other), m_version(other.m_version), m_socks4a(other.m_socks4a), m_command(other.m_command),
      m_destinationPort(other.m_destinationPort), m_destinationAddress(other.m_destinationAddress),
      m_userId(other.m_userId), m_destinationHost(other.m_destinationHost), m_resolver(other.m_resolver)
{
}

std::unique_ptr<CConnectionProxy> CConnectionProxy_SOCKS4::Clone() const
{
    return std::make_unique<CConnectionProxy_SOCKS4>(*this);
}

void CConnectionProxy_SOCKS4::SetSocks4a(bool on)
{
    m_socks4a = on;
    m_kind = on ? kKindSocks4a : kKindSocks4;
}

bool CConnectionProxy_SOCKS4::SetDestination(const std::wstring& host, uint16_t port)
{
    if (m_socks4a)
    {
        // The request ends the name with a zero byte, so a name holding one
        // cannot be sent.
        if (host.find(L'\0') != std::wstring::npos)
            return false;
        m_destinationHost = host;
        m_destinationAddress = kHostNameFollows;
        m_destinationPort = port;
        return true;
    }
    std::vector<sockaddr_in> addresses;
    unsigned count = 0;
    if (!ResolveHost(host, port, addresses, count, *m_resolver))
    {
        platform::WSASetLastError(platform::WSAEINVAL);
        return false;
    }
    m_destinationAddress = ntohl(addresses.front().sin_addr.s_addr);
    m_destinationPort = port;
    return true;
}

void CConnectionProxy_SOCKS4::BuildRequest()
{
    m_request.clear();
    m_request.push_back(m_version);
    m_request.push_back(m_command);
    m_request.push_back(static_cast<uint8_t>(m_destinationPort >> 8));
    m_request.push_back(static_cast<uint8_t>(m_destinationPort));
    for (int shift = 24; shift >= 0; shift -= 8)
        m_request.push_back(static_cast<uint8_t>(m_destinationAddress >> shift));
    const std::string userId = ToNarrowString(m_userId);
    m_request.insert(m_request.end(), userId.begin(), userId.end());
    m_request.push_back(0);
    if (m_socks4a)
    {
        const std::string host = ToNarrowString(m_destinationHost);
        m_request.insert(m_request.end(), host.begin(), host.end());
        m_request.push_back(0);
    }
}

bool CConnectionProxy_SOCKS4::Connect(CLowLevelConnection& connection, const std::wstring& host, uint16_t port,
                                      uint32_t timeoutMs, std::wstring& reason)
{
    m_message.clear();
    m_lastReply.clear();
    if (m_proxyHost.empty() || m_proxyPort == 0)
    {
        m_message = L"Missing or illegal SOCKS Proxy Server Address+Port number.";
        return false;
    }
    if (!connection.Connect(m_proxyHost, m_proxyPort, timeoutMs, TcpFlags(), reason))
    {
        m_message = L"Cannot connect to the SOCKS proxy server " + ProxyAt(m_proxyHost, m_proxyPort) + L".";
        return false;
    }
    if (!SetDestination(host, port))
    {
        m_message = L"Cannot resolve the destination address " + host +
                    L" locally for SOCKS4 Proxy.\n The server name may be incorrect.";
        return false;
    }
    BuildRequest();
    if (!connection.SendNumOfChars(m_request.data(), static_cast<uint32_t>(m_request.size()), timeoutMs))
    {
        m_message = L"Cannot send data to the SOCKS4 proxy server " + ProxyAt(m_proxyHost, m_proxyPort) + L".";
        return false;
    }
    if (connection.WaitForNetworkEvent(platform::FD_READ, nullptr, timeoutMs) != ReceivePackage)
    {
        m_message = L"SOCKS proxy server did not reply within " + Milliseconds(timeoutMs) + L" ms.";
        return false;
    }
    uint8_t reply[kReplySize] = {};
    if (!connection.ReceiveNumOfChars(reply, kReplySize, timeoutMs))
    {
        m_message = L"SOCKS proxy server have not reply within " + Milliseconds(timeoutMs) + L" ms.";
        return false;
    }
    switch (reply[1])
    {
    case kGranted:
        m_message = L"SOCKS proxy server reply:[Request granted].";
        return true;
    case kRejected:
        m_message = L"SOCKS proxy server reply:[Request rejected or failed].";
        return false;
    case kNoIdentd:
        m_message = L"SOCKS proxy server reply:[Request rejected because SOCKS server cannot connect to identd on "
                    L"the client].";
        return false;
    case kIdentdMismatch:
        m_message = L"SOCKS proxy server reply:[Request rejected because the client program and identd report "
                    L"different user-ids].";
        return false;
    default:
        return false;
    }
}

bool CConnectionProxy_SOCKS4::Negotiate(CEndPoint&, const std::wstring&, uint16_t, uint32_t, std::wstring&)
{
    return true;
}

std::wstring CConnectionProxy_SOCKS4::Describe() const
{
    return std::wstring(m_kind == kKindSocks4 ? L"SOCKS4" : L"SOCKS4a (DNS resolve on Server)") + L" Proxy on " +
           m_proxyHost + L":" + std::to_wstring(m_proxyPort);
}

bool CConnectionProxy_SOCKS4::Validate(std::wstring& text) const
{
    text += m_socks4a ? L"Validating SOCKS4a Proxy Setting.\n" : L"Validating SOCKS4 Proxy Setting.\n";
    if (!CConnectionProxy::Validate(text))
        return false;
    if (m_socks4a ? m_destinationHost.empty() : m_destinationAddress == kHostNameFollows)
    {
        text += L"Destination Server Address Empty.\n";
        return false;
    }
    if (m_destinationPort == 0)
    {
        text += L"Proxy Server Port Number cannot be zero.\n";
        return false;
    }
    return true;
}
