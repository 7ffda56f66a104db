#pragma once
// The proxy found by script: instead of one fixed proxy it asks a proxy
// auto-configuration script (found by auto-detection or given by address)
// for the routes to the destination and tries them in order: a direct
// connection, an HTTP proxy or a SOCKS4 proxy. Every Connect discovers the
// routes afresh; after a failure the status and the current route tell the
// settings dialog which proxy wants credentials.
//
// A script may come from anywhere on the network, so the configured
// credentials go only to the one HTTP proxy they were given for (the route
// that asked for them when they were set, or the proxy named with
// SetLoginProxy), never to another proxy a script names.

#include "NetUtils/ConnectionProxy.h"
#include "NetUtils/ProxyList.h"

#include <chrono>
#include <cstdint>
#include <string>

class CPacBasedConnectionProxy : public CConnectionProxy
{
public:
    // For auto-detection.
    explicit CPacBasedConnectionProxy(int32_t useMicrosoftTcpProvider);
    // For the script at the address.
    CPacBasedConnectionProxy(int32_t useMicrosoftTcpProvider, const std::wstring& scriptAddress);
    // Copies the discovered routes as well.
    CPacBasedConnectionProxy(const CPacBasedConnectionProxy& other) = default;
    // Wipes the password.
    ~CPacBasedConnectionProxy() override;

    std::unique_ptr<CConnectionProxy> Clone() const override;
    bool Connect(CLowLevelConnection& connection, const std::wstring& host, uint16_t port, uint32_t timeoutMs,
                 std::wstring& reason) override;
    bool Negotiate(CEndPoint& endPoint, const std::wstring& host, uint16_t port, uint32_t timeoutMs,
                   std::wstring& reason) override;
    std::wstring Describe() const override;
    bool Validate(std::wstring& text) const override;
    virtual bool SetDestination(const std::wstring& host, uint16_t port);

    // Stores the credentials for HTTP proxies among the routes and binds them
    // to the current route when it is an HTTP proxy (the proxy that asked
    // for them); otherwise the binding stays as it was.
    void SetLogin(bool required, const std::wstring& user, const std::wstring& password);
    // Binds the credentials to this HTTP proxy (empty host: to none).
    void SetLoginProxy(const std::wstring& host, uint16_t port);
    const std::wstring& GetLoginProxyHost() const noexcept { return m_loginProxyHost; }
    uint16_t GetLoginProxyPort() const noexcept { return m_loginProxyPort; }
    bool IsLoginRequired() const noexcept { return m_loginRequired != 0; }
    const std::wstring& GetUserName() const noexcept { return m_userName; }

    void SetStopAtAuthFailure(bool stop) noexcept { m_stopAtAuthFailure = stop; }
    bool GetStopAtAuthFailure() const noexcept { return m_stopAtAuthFailure; }
    bool UsesAutoDetection() const noexcept { return m_useAutoDetection; }
    const std::wstring& GetScriptAddress() const noexcept { return m_scriptAddress; }
    const std::wstring& GetDestinationHost() const noexcept { return m_destinationHost; }
    uint16_t GetDestinationPort() const noexcept { return m_destinationPort; }
    const ProxyList& GetRoutes() const noexcept { return m_routes; }

    // The first route, or a direct connection when there is none.
    ProxyEntry GetCurrentEntry() const;
    // The first route; an empty entry when there is none.
    ProxyEntry GetDiscoveredProxy() const override { return m_routes.empty() ? ProxyEntry() : m_routes.front(); }
    // False when there is no route.
    bool RemoveCurrentEntry();

    // The proxy discovery program both discovery roads run, and how long the
    // first waits for it; by default the program beside this one, 30000 ms.
    void SetAutoProxyClient(const std::wstring& programPath, std::chrono::milliseconds wait);

private:
    void Discover(std::wostream& log);
    bool TryRoutes(CLowLevelConnection& connection, uint32_t timeoutMs, std::wstring& reason, std::wostream& log);
    bool TryRoute(const ProxyEntry& route, CLowLevelConnection& connection, uint32_t timeoutMs, std::wstring& reason,
                  std::wostream& log);
    // Whether the credentials may go to this HTTP proxy.
    bool HasCredentialsFor(const ProxyEntry& route) const;
    // Takes over what the route's proxy came to.
    void CopyOutcome(const CConnectionProxy& proxy);

    bool m_stopAtAuthFailure = false;
    bool m_useAutoDetection;
    std::wstring m_scriptAddress;
    std::wstring m_destinationHost;
    uint16_t m_destinationPort = 0;
    ProxyList m_routes;
    int32_t m_loginRequired = 0;
    std::wstring m_userName;
    std::wstring m_password;
    std::wstring m_loginProxyHost;
    uint16_t m_loginProxyPort = 0;
    std::wstring m_programPath;
    std::chrono::milliseconds m_wait{30000};
};
