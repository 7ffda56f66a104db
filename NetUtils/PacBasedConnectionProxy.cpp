#include "NetUtils/PacBasedConnectionProxy.h"

#include "NetUtils/AutoProxyClient.h"
#include "NetUtils/ConnectionProxy_HTTP.h"
#include "NetUtils/ConnectionProxy_SOCKS4.h"
#include "NetUtils/LowLevelConnection.h"
#include "NetUtils/WinHttpWpad.h"
#include "foundation/StringConversions.h"
#include "platform/security/SecureWipe.h"
#include "platform/text/Text.h"

#include <sstream>

CPacBasedConnectionProxy::CPacBasedConnectionProxy(int32_t useMicrosoftTcpProvider)
    : CConnectionProxy(kKindPac, useMicrosoftTcpProvider), m_useAutoDetection(true)
{
}

CPacBasedConnectionProxy::CPacBasedConnectionProxy(int32_t useMicrosoftTcpProvider, const std::wstring& scriptAddress)
    : CConnectionProxy(kKindPac, useMicrosoftTcpProvider), m_useAutoDetection(false), m_scriptAddress(scriptAddress)
{
}

CPacBasedConnectionProxy::~CPacBasedConnectionProxy()
{
    platform::SecureWipe(m_password);
}

std::unique_ptr<CConnectionProxy> CPacBasedConnectionProxy::Clone() const
{
    return std::make_unique<CPacBasedConnectionProxy>(*this);
}

bool CPacBasedConnectionProxy::SetDestination(const std::wstring& host, uint16_t port)
{
    m_destinationHost = host;
    m_destinationPort = port;
    return true;
}

void CPacBasedConnectionProxy::SetLogin(bool required, const std::wstring& user, const std::wstring& password)
{
    m_loginRequired = required ? 1 : 0;
    m_userName = user;
    platform::SecureWipe(m_password);
    m_password = password;
    // The proxy that asked for them last is the one they were given for.
    const ProxyEntry current = GetCurrentEntry();
    if (current.kind == kProxyHttp)
        SetLoginProxy(current.host, current.port);
}

void CPacBasedConnectionProxy::SetLoginProxy(const std::wstring& host, uint16_t port)
{
    m_loginProxyHost = host;
    m_loginProxyPort = host.empty() ? 0 : port;
}

bool CPacBasedConnectionProxy::HasCredentialsFor(const ProxyEntry& route) const
{
    return m_loginRequired && !m_loginProxyHost.empty() && route.kind == kProxyHttp &&
           route.port == m_loginProxyPort && platform::EqualIgnoringCase(route.host, m_loginProxyHost);
}

void CPacBasedConnectionProxy::SetAutoProxyClient(const std::wstring& programPath, std::chrono::milliseconds wait)
{
    m_programPath = programPath;
    m_wait = wait;
}

ProxyEntry CPacBasedConnectionProxy::GetCurrentEntry() const
{
    return m_routes.empty() ? ProxyEntry{} : m_routes.front();
}

bool CPacBasedConnectionProxy::RemoveCurrentEntry()
{
    if (m_routes.empty())
        return false;
    m_routes.erase(m_routes.begin());
    return true;
}

std::wstring CPacBasedConnectionProxy::Describe() const
{
    return m_useAutoDetection ? L"WPAD-discovered Proxy Server" : L"PAC-discovered Proxy Server";
}

bool CPacBasedConnectionProxy::Validate(std::wstring& text) const
{
    bool valid = true;
    if (m_destinationHost.empty())
    {
        text += L"Destination host address cannot be empty.\n";
        valid = false;
    }
    if (m_destinationPort == 0)
    {
        text += L"Destination port cannot be 0.\n";
        valid = false;
    }
    if (!m_useAutoDetection && m_scriptAddress.empty())
    {
        text += L"PAC Script URL cannot be empty.\n";
        valid = false;
    }
    return valid;
}

void CPacBasedConnectionProxy::Discover(std::wostream& log)
{
    const std::wstring script = m_useAutoDetection ? std::wstring() : m_scriptAddress;
    const std::wstring target = MakeTargetUri(m_destinationHost, m_destinationPort);
    if (m_programPath.empty())
        RunAutoProxyClient(m_routes, script, target, &log);
    else
        RunAutoProxyClient(m_routes, script, target, &log, m_programPath, m_wait);
    if (!m_routes.empty())
        return;

    const auto state = m_programPath.empty() ? WinHttpWpad::OpenState(&log, std::nullopt)
                                             : WinHttpWpad::OpenState(&log, std::nullopt, ::ToUtf8(m_programPath));
    if (!state)
        return;
    if (m_useAutoDetection)
        WinHttpWpad::GetProxyByDetection(state, m_routes, target);
    else
        WinHttpWpad::GetProxyFromScript(state, m_routes, m_scriptAddress, target);
}

bool CPacBasedConnectionProxy::Connect(CLowLevelConnection& connection, const std::wstring& host, uint16_t port,
                                       uint32_t timeoutMs, std::wstring& reason)
{
    m_message.clear();
    std::wostringstream log;
    SetDestination(host, port);
    m_status = ProxyStatusNotConnected;
    m_routes.clear();
    bool connected = false;
    try
    {
        Discover(log);
        connected = TryRoutes(connection, timeoutMs, reason, log);
    }
    catch (const std::exception& error)
    {
        // Nothing throws to the caller: a failure here (lack of memory) ends
        // the attempt like a route that did not work.
        log << L"PAC-based connect failed: " << ::FromUtf8(error.what()) << L"\n";
        connection.Close(L"PAC-based connect failed");
        connected = false;
    }
    m_message = log.str();
    return connected;
}

bool CPacBasedConnectionProxy::TryRoutes(CLowLevelConnection& connection, uint32_t timeoutMs, std::wstring& reason,
                                         std::wostream& log)
{
    while (!m_routes.empty())
    {
        const ProxyEntry route = m_routes.front();
        if (TryRoute(route, connection, timeoutMs, reason, log))
        {
            m_routes.resize(1);
            return true;
        }
        const bool wantsCredentials =
            m_status == ProxyStatusCredentialsRefused || m_status == ProxyStatusCredentialsMissing;
        if (route.kind == kProxyHttp && m_stopAtAuthFailure && wantsCredentials)
            return false;
        m_routes.erase(m_routes.begin());
    }
    m_status = ProxyStatusNoRoute;
    m_proxyHost.clear();
    m_proxyPort = 0;
    return false;
}

void CPacBasedConnectionProxy::CopyOutcome(const CConnectionProxy& proxy)
{
    m_status = proxy.GetStatus();
    m_proxyHost = proxy.GetProxyHost();
    m_proxyPort = proxy.GetProxyPort();
    m_lastReply = proxy.GetLastReply();
}

bool CPacBasedConnectionProxy::TryRoute(const ProxyEntry& route, CLowLevelConnection& connection, uint32_t timeoutMs,
                                        std::wstring& reason, std::wostream& log)
{
    bool connected = false;
    switch (route.kind)
    {
    case kProxyDirect:
        log << L"Attempting direct connection to " << m_destinationHost << L':' << m_destinationPort << L"\n";
        connected = connection.Connect(m_destinationHost, m_destinationPort, timeoutMs, TcpFlags(), reason);
        if (connected)
            m_status = ProxyStatusConnected;
        break;
    case kProxyHttp:
    {
        CConnectionProxy_HTTP proxy(m_useMicrosoftTcpProvider);
        proxy.SetDestination(m_destinationHost, m_destinationPort);
        proxy.SetProxyAddress(route.host, route.port);
        if (HasCredentialsFor(route))
            proxy.SetLogin(true, m_userName, m_password);
        connected = proxy.Connect(connection, m_destinationHost, m_destinationPort, timeoutMs, reason);
        log << proxy.GetMessageText() << L"\n";
        CopyOutcome(proxy);
        break;
    }
    case kProxySocks:
    {
        CConnectionProxy_SOCKS4 proxy(m_useMicrosoftTcpProvider);
        proxy.SetSocks4a(false);
        proxy.SetDestination(m_destinationHost, m_destinationPort);
        proxy.SetProxyAddress(route.host, route.port);
        connected = proxy.Connect(connection, m_destinationHost, m_destinationPort, timeoutMs, reason);
        log << proxy.GetMessageText() << L"\n";
        CopyOutcome(proxy);
        // The SOCKS proxy keeps no status of its own: a granted tunnel is
        // reported as connected.
        if (connected)
            m_status = ProxyStatusConnected;
        break;
    }
    default:
        break;
    }
    if (!connected)
        connection.Close(L"PAC-based connect failed");
    return connected;
}

bool CPacBasedConnectionProxy::Negotiate(CEndPoint& endPoint, const std::wstring& host, uint16_t port,
                                         uint32_t timeoutMs, std::wstring& reason)
{
    const ProxyEntry current = GetCurrentEntry();
    switch (current.kind)
    {
    case kProxyDirect:
    case kProxySocks:
        return true;
    case kProxyHttp:
    {
        CConnectionProxy_HTTP proxy(m_useMicrosoftTcpProvider);
        const bool negotiated = proxy.Negotiate(endPoint, host, port, timeoutMs, reason);
        // The gateway's account follows the tunnel's.
        m_message += proxy.GetMessageText();
        if (!negotiated && proxy.GetStatus() != ProxyStatusNotConnected)
            m_status = proxy.GetStatus();
        return negotiated;
    }
    default:
        return false;
    }
}
