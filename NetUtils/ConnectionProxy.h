#pragma once
// The common base of the proxies through which a framed connection reaches
// its server. A proxy works in two steps on the connection's low-level
// connection: Connect opens the TCP connection and asks for a tunnel to the
// destination; Negotiate then finishes what the route needs over the
// connection's end point. No operation throws: each failure is a false
// result with a readable account in the message text, which the settings
// dialog shows and the connection test reports.
//
// Used by one thread at a time.

#include "NetUtils/ProxyList.h"

#include <cstdint>
#include <memory>
#include <string>

class CEndPoint;
class CLowLevelConnection;

// What the last attempt came to.
enum ProxyStatus : int32_t
{
    ProxyStatusConnected = 0,
    // The HTTP proxy refused the credentials that were sent.
    ProxyStatusCredentialsRefused = 1,
    // The HTTP proxy asked for credentials and none are configured.
    ProxyStatusCredentialsMissing = 2,
    // No route worked.
    ProxyStatusNoRoute = 3,
    // Not connected, for any other reason (also before any attempt).
    ProxyStatusNotConnected = 4,
};

class CConnectionProxy
{
public:
    // Kinds.
    static constexpr int32_t kKindHttp = 1;
    static constexpr int32_t kKindSocks4 = 2;
    static constexpr int32_t kKindSocks4a = 3;
    static constexpr int32_t kKindGatewaySsl = 4;
    static constexpr int32_t kKindGatewayHttp = 5;
    static constexpr int32_t kKindPac = 6;

    CConnectionProxy(int32_t kind, int32_t useMicrosoftTcpProvider)
        : m_kind(kind), m_useMicrosoftTcpProvider(useMicrosoftTcpProvider)
    {
    }
    // Copies every field, status and texts included.
    CConnectionProxy(const CConnectionProxy&) = default;
    CConnectionProxy& operator=(const CConnectionProxy&) = delete;

    virtual ~CConnectionProxy() = default;
    virtual std::unique_ptr<CConnectionProxy> Clone() const = 0;
    // The proxy host is what follows the first "://" of the text, else the
    // whole text.
    virtual void SetProxyAddress(const std::wstring& host, uint16_t port);
    virtual bool Connect(CLowLevelConnection& connection, const std::wstring& host, uint16_t port,
                         uint32_t timeoutMs, std::wstring& reason) = 0;
    virtual bool Negotiate(CEndPoint& endPoint, const std::wstring& host, uint16_t port, uint32_t timeoutMs,
                           std::wstring& reason) = 0;
    virtual std::wstring Describe() const = 0;
    // Appends what it checks, and why it fails, to the text.
    virtual bool Validate(std::wstring& text) const;
    // The first proxy that auto-discovery found for a proxy whose proxies
    // come from discovery; an empty entry (kind 0) for others and for none.
    virtual ProxyEntry GetDiscoveredProxy() const { return {}; }

    const std::wstring& GetMessageText() const noexcept { return m_message; }
    int32_t GetStatus() const noexcept { return m_status; }
    int32_t GetKind() const noexcept { return m_kind; }
    const std::wstring& GetProxyHost() const noexcept { return m_proxyHost; }
    uint16_t GetProxyPort() const noexcept { return m_proxyPort; }
    const std::wstring& GetLastReply() const noexcept { return m_lastReply; }
    int32_t GetUseMicrosoftTcpProvider() const noexcept { return m_useMicrosoftTcpProvider; }

protected:
    // The TCP flags of the proxy's own connects.
    uint32_t TcpFlags() const noexcept { return m_useMicrosoftTcpProvider ? 1u : 0u; }

    std::wstring m_message;
    int32_t m_status = ProxyStatusNotConnected;
    int32_t m_kind;
    std::wstring m_proxyHost;
    uint16_t m_proxyPort = 0;
    int32_t m_useMicrosoftTcpProvider;
    std::wstring m_lastReply;
};
