#include "NetUtils/ConnectionProxy_HTTP.h"

#include "NetUtils/Base64Codec.h"
#include "NetUtils/EndPoint.h"
#include "NetUtils/HttpProxyReply.h"
#include "NetUtils/LowLevelConnection.h"
#include "NetUtils/SSPIAuthenticator.h"
#include "NetUtils/ZQAddress.h"
#include "foundation/StringConversions.h"
#include "platform/security/SecureWipe.h"
#include "platform/network/SocketEvents.h"

#include <chrono>
#include <cstring>

namespace
{
// The longest body of a proxy's challenge that is read past.
constexpr uint64_t kMostSkippedBody = 1u << 20;

std::string Narrow(const std::wstring& text)
{
    return ToNarrowString(text);
}

void WipeText(std::string& text)
{
    platform::SecureWipe(text.data(), text.size());
    text.clear();
}

class CDeadline
{
public:
    explicit CDeadline(uint32_t timeoutMs)
        : m_unlimited(timeoutMs == 0xFFFFFFFF),
          m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs))
    {
    }
    // Milliseconds left; 0 when the time is up.
    uint32_t Left() const
    {
        if (m_unlimited)
            return 0xFFFFFFFF;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(m_end - std::chrono::steady_clock::now()).count();
        return left <= 0 ? 0 : static_cast<uint32_t>(std::min<long long>(left, 0xFFFFFFFE));
    }

private:
    bool m_unlimited;
    std::chrono::steady_clock::time_point m_end;
};

// Reads the proxy's answer a byte at a time up to the blank line that ends
// its header, so that nothing after it is taken from the connection. True
// when the header ended; reply holds what arrived either way.
bool ReadHeader(CLowLevelConnection& connection, uint32_t timeoutMs, std::string& reply)
{
    reply.clear();
    const CDeadline deadline(timeoutMs);
    while (reply.size() < CHttpProxyReply::kMaxHeader)
    {
        uint8_t byte = 0;
        uint32_t count = 0;
        if (!connection.ReceiveAllPending(&byte, 1, count))
            return false;
        if (count == 1)
        {
            reply += static_cast<char>(byte);
            if (CHttpProxyReply::HeaderEnded(reply))
                return true;
            continue;
        }
        const uint32_t left = deadline.Left();
        if (left == 0 || connection.WaitForNetworkEvent(platform::FD_READ, nullptr, left) != ReceivePackage)
            return false;
    }
    return false;
}

// Reads past the body that follows a header, when it names its length.
bool SkipBody(CLowLevelConnection& connection, const std::string& header, uint32_t timeoutMs)
{
    uint64_t length = 0;
    if (!CHttpProxyReply::ContentLength(header, length))
        return true;
    if (length > kMostSkippedBody)
        return false;
    uint8_t chunk[4096];
    while (length > 0)
    {
        const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(length, sizeof chunk));
        if (!connection.ReceiveNumOfChars(chunk, piece, timeoutMs))
            return false;
        length -= piece;
    }
    return true;
}

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}
}

CConnectionProxy_HTTP::CConnectionProxy_HTTP(int32_t useMicrosoftTcpProvider)
    : CConnectionProxy(kKindHttp, useMicrosoftTcpProvider)
{
}

CConnectionProxy_HTTP::CConnectionProxy_HTTP(const CConnectionProxy_HTTP& other) = default;

CConnectionProxy_HTTP::~CConnectionProxy_HTTP()
{
    platform::SecureWipe(m_password);
}

std::unique_ptr<CConnectionProxy> CConnectionProxy_HTTP::Clone() const
{
    return std::make_unique<CConnectionProxy_HTTP>(*this);
}

bool CConnectionProxy_HTTP::SetDestination(const std::wstring& host, uint16_t port)
{
    m_destinationHost = host;
    m_destinationPort = port;
    return true;
}

void CConnectionProxy_HTTP::SetLogin(bool required, const std::wstring& user, const std::wstring& password)
{
    m_loginRequired = required;
    platform::SecureWipe(m_password);
    if (required)
    {
        m_userName = user;
        m_password = password;
        m_loginProxyHost = m_proxyHost;
        m_loginProxyPort = m_proxyPort;
    }
    else
    {
        m_userName.clear();
        m_password.clear();
        m_loginProxyHost.clear();
        m_loginProxyPort = 0;
    }
}

bool CConnectionProxy_HTTP::HasCredentialsForProxy() const
{
    return m_loginRequired && !m_userName.empty() && m_loginProxyHost == m_proxyHost &&
           m_loginProxyPort == m_proxyPort;
}

std::wstring CConnectionProxy_HTTP::Describe() const
{
    return ProxyText(L"HTTP Proxy on %s:%d");
}

bool CConnectionProxy_HTTP::Validate(std::wstring& text) const
{
    text += L"Validating HTTP Proxy Setting.\n";
    if (!CConnectionProxy::Validate(text))
        return false;
    if (m_destinationHost.empty())
    {
        text += L"Destination Server Address Empty";
        return false;
    }
    if (m_destinationPort == 0)
    {
        text += L"Proxy Server Port Number cannot be zero.\n";
        return false;
    }
    if (m_loginRequired && m_userName.empty())
    {
        text += L"Login required but user name is missing.\n";
        return false;
    }
    return true;
}

std::wstring CConnectionProxy_HTTP::GetRealm(const std::wstring& text)
{
    static const std::wstring kRealm = L"realm=\"";
    const size_t at = text.find(kRealm);
    if (at == std::wstring::npos)
        return std::wstring();
    const size_t start = at + kRealm.size();
    const size_t end = text.find(L'"', start);
    return text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
}

std::wstring CConnectionProxy_HTTP::ProxyText(const wchar_t* format) const
{
    std::wstring text = format;
    if (const size_t at = text.find(L"%s"); at != std::wstring::npos)
        text.replace(at, 2, m_proxyHost);
    if (const size_t at = text.find(L"%d"); at != std::wstring::npos)
        text.replace(at, 2, std::to_wstring(m_proxyPort));
    return text;
}

std::wstring CConnectionProxy_HTTP::Rejection(const std::string& statusLine) const
{
    std::wstring text = ProxyText(L"HTTP Proxy server %s %d was connected but the tunnelling request was "
                                  L"rejected.\nThe header of the proxy reply was [");
    return text + ToWideString(statusLine) + L"]";
}

bool CConnectionProxy_HTTP::SendRequest(CLowLevelConnection& connection, const std::string& request,
                                        uint32_t timeoutMs)
{
    return connection.SendNumOfChars(reinterpret_cast<const uint8_t*>(request.data()),
                                     static_cast<uint32_t>(request.size()), timeoutMs);
}

bool CConnectionProxy_HTTP::Connect(CLowLevelConnection& connection, const std::wstring& host, uint16_t port,
                                    uint32_t timeoutMs, std::wstring& reason)
{
    m_message.clear();
    m_lastReply.clear();
    if (m_proxyHost.empty() || m_proxyPort == 0)
    {
        m_message = L"Missing Proxy Server Address+Port number.";
        return false;
    }
    if (!connection.Connect(m_proxyHost, m_proxyPort, timeoutMs, TcpFlags(), reason))
    {
        m_message = ProxyText(L"Cannot connect to the proxy server %s %d");
        return false;
    }
    SetDestination(host, port);

    std::string request = "CONNECT " + Narrow(m_destinationHost) + ":" + std::to_string(kTunnelPort) + " HTTP/1.0\r\n";
    if (HasCredentialsForProxy())
    {
        std::string credentials = Narrow(m_userName) + ":" + Narrow(m_password);
        CBase64Codec codec;
        codec.Encode(credentials.data(), credentials.size());
        WipeText(credentials);
        size_t length = 0;
        const char* text = codec.GetEncoded(length);
        request += "Proxy-authorization: Basic " + std::string(text, length) + "\r\n";
    }
    request += "\r\n";
    const bool sent = SendRequest(connection, request, timeoutMs);
    WipeText(request);
    if (!sent || !ReadReply(connection, timeoutMs, Pass::First))
        return false;
    reason = m_destinationHost;
    return true;
}

bool CConnectionProxy_HTTP::ReadReply(CLowLevelConnection& connection, uint32_t timeoutMs, Pass pass)
{
    if (connection.WaitForNetworkEvent(platform::FD_READ, nullptr, timeoutMs) != ReceivePackage)
    {
        m_message = ProxyText(L"HTTP Proxy server %s %d was connected did not respond to the redirect request.");
        return false;
    }
    std::string received;
    const bool whole = ReadHeader(connection, timeoutMs, received);
    if (received.empty())
        return false;
    const std::string reply = received.substr(0, received.find('\0'));
    m_lastReply = ToWideString(reply);
    const std::string statusLine = CHttpProxyReply::StatusLine(reply);

    // Only a whole header with the status 200 grants the tunnel.
    if (whole && CHttpProxyReply::StatusCode(reply) == 200)
    {
        m_message += ProxyText(L"HTTP Proxy server %s %d was connected and the tunnelling granted.\nThe header of "
                               L"the proxy reply was [") +
                     ToWideString(statusLine) + L"]";
        m_status = ProxyStatusConnected;
        return true;
    }
    if (pass == Pass::First && Contains(reply, "Proxy-Authenticate: NTLM"))
    {
        m_message += L"MS-Proxy server NTLM authentication requested.\nTrying NTLM authentication\n";
        return ConnectNtlm(connection, timeoutMs, statusLine);
    }
    m_message += Rejection(statusLine);
    if (pass == Pass::First &&
        (Contains(reply, "Proxy-Authenticate: Basic") || Contains(reply, "HTTP/1.0 401") ||
         Contains(reply, "HTTP/1.0 407") || Contains(reply, "HTTP/1.1 401") || Contains(reply, "HTTP/1.1 407")))
    {
        m_status = HasCredentialsForProxy() ? ProxyStatusCredentialsRefused : ProxyStatusCredentialsMissing;
        return false;
    }
    m_status = ProxyStatusNotConnected;
    return false;
}

bool CConnectionProxy_HTTP::ConnectNtlm(CLowLevelConnection& connection, uint32_t timeoutMs,
                                        const std::string& statusLine)
{
    // Only the credentials configured for this proxy are offered.
    if (!HasCredentialsForProxy())
    {
        m_message += Rejection(statusLine);
        m_status = ProxyStatusCredentialsMissing;
        return false;
    }
    CSSPIAuthenticator authenticator;
    if (!authenticator.Initialize(CSSPIAuthenticator::kModeNtlm, m_userName, m_password))
        return false;
    connection.Close(L"Pre-ConnectNTLM");
    std::wstring reason;
    if (!connection.Connect(m_proxyHost, m_proxyPort, timeoutMs, TcpFlags(), reason))
        return false;
    if (!authenticator.FirstToken())
        return false;

    const std::string head = "CONNECT " + Narrow(m_destinationHost) + ":" + std::to_string(kTunnelPort) +
                             " HTTP/1.0\r\nProxy-Connection: keep-alive\r\nProxy-Authorization: NTLM ";
    if (!SendRequest(connection, head + authenticator.GetToken() + "\r\n\r\n", timeoutMs) ||
        connection.WaitForNetworkEvent(platform::FD_READ, nullptr, timeoutMs) != ReceivePackage)
        return false;

    // The challenge comes with a body on a connection kept open: the body is
    // read past so that the next reply is read from its start.
    std::string challengeReply;
    if (!ReadHeader(connection, timeoutMs, challengeReply) || !SkipBody(connection, challengeReply, timeoutMs))
        return false;
    std::string challenge;
    if (!CHttpProxyReply::NtlmChallenge(challengeReply, challenge) ||
        !authenticator.NextToken(challenge.size(), challenge.c_str()))
        return false;
    if (!SendRequest(connection, head + authenticator.GetToken() + "\r\n\r\n", timeoutMs))
        return false;
    return ReadReply(connection, timeoutMs, Pass::Second);
}

bool CConnectionProxy_HTTP::Negotiate(CEndPoint& endPoint, const std::wstring& host, uint16_t port,
                                      uint32_t timeoutMs, std::wstring&)
{
    std::wstring error;
    if (!CZQAddress(host, port).SendZQProxyHeaderAddress(endPoint, error))
    {
        m_message += error + L"\nZQAddress SendZQProxyHeaderAddress has failed.";
        m_status = ProxyStatusNoRoute;
        return false;
    }
    m_message += L"\nZQProxy connected!";
    std::wstring word;
    switch (CZQAddress::ReceiveReply(endPoint, timeoutMs, word))
    {
    case CZQAddress::EReply::NoAnswer:
        m_message += L"\nZQProxy server did not respond to the redirect request.";
        m_status = ProxyStatusNoRoute;
        return false;
    case CZQAddress::EReply::NotReceived:
        m_message += L"\nFailed to receive a reply from the ZQProxy Server.";
        m_status = ProxyStatusNoRoute;
        return false;
    case CZQAddress::EReply::Connected:
        return true;
    case CZQAddress::EReply::Failed:
        m_message += L"\nZQProxy server redirect request has failed.";
        return false;
    case CZQAddress::EReply::Rejected:
        m_message += L"\nZQProxy server redirect request has been rejected.";
        return false;
    case CZQAddress::EReply::Unknown:
        break;
    }
    m_message += L"\nUnknown reply was returned form the ZQProxy server.";
    return false;
}
