#include "NetUtils/ConnectionSettings.h"

#include "NetUtils/ConnectionProxy_HTTP.h"
#include "NetUtils/ConnectionProxy_SOCKS4.h"
#include "NetUtils/ConnectionProxy_ZQ.h"
#include "NetUtils/PacBasedConnectionProxy.h"
#include "platform/proxy/InternetOptions.h"
#include "platform/files/ResourcePackage.h"
#include "platform/security/SecureWipe.h"
#include "platform/text/Text.h"

#include <cwctype>
#include <string_view>

namespace
{
std::wstring ResourceText(uint32_t id)
{
    std::wstring text;
    if (const auto package = platform::GetResourcePackage())
        package->LoadString(id, text);
    return text;
}

// A decimal number after optional white space and sign, up to the first
// character that is not a digit; no digits give 0. A value no port can
// have gives 0 as well.
uint16_t ReadPort(std::wstring_view text)
{
    size_t at = 0;
    while (at < text.size() && std::iswspace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-'))
        negative = text[at++] == L'-';
    uint32_t value = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at)
    {
        value = value * 10 + static_cast<uint32_t>(text[at] - L'0');
        if (value > 0xFFFF)
            return 0;
    }
    return negative ? 0 : static_cast<uint16_t>(value);
}

struct ProxyAddress
{
    std::wstring host;
    uint16_t port = 0;
    bool IsSet() const { return !host.empty(); }
};

// One entry's "host:port" (a leading "scheme://" dropped). A host without
// a port gets the default port given; without a host there is nothing.
ProxyAddress ReadAddress(std::wstring_view text, uint16_t defaultPort)
{
    const size_t scheme = text.find(L"://");
    if (scheme != std::wstring_view::npos)
        text.remove_prefix(scheme + 3);
    ProxyAddress address;
    const size_t colon = text.find(L':');
    if (colon == 0 || text.empty())
        return address;
    address.host = std::wstring(text.substr(0, colon));
    address.port = colon == std::wstring_view::npos ? defaultPort : ReadPort(text.substr(colon + 1));
    return address;
}

// What a proxy list text names: "host:port" for every scheme, or entries of
// "scheme=host:port", separated by ';' or white space. The HTTP proxy is the
// "http=" entry, else the "https=" entry (a tunnel through either reaches
// the gateway), else the entry for every scheme; the SOCKS proxy is the
// "socks=" entry. Entries without a host, and other schemes, name nothing.
struct ProxyHosts
{
    ProxyAddress http;
    ProxyAddress socks;
};

ProxyHosts ReadProxyListText(std::wstring_view text)
{
    ProxyAddress http, https, every, socks;
    size_t at = 0;
    while (at < text.size())
    {
        const size_t end = text.find_first_of(L"; \t\r\n", at);
        const std::wstring_view entry = text.substr(at, end == std::wstring_view::npos ? end : end - at);
        at = end == std::wstring_view::npos ? text.size() : end + 1;
        if (entry.empty())
            continue;
        const size_t equals = entry.find(L'=');
        if (equals == std::wstring_view::npos)
        {
            if (!every.IsSet())
                every = ReadAddress(entry, 80);
            continue;
        }
        const std::wstring scheme = platform::ToLower(entry.substr(0, equals));
        const std::wstring_view value = entry.substr(equals + 1);
        if (scheme == L"http" && !http.IsSet())
            http = ReadAddress(value, 80);
        else if (scheme == L"https" && !https.IsSet())
            https = ReadAddress(value, 443);
        else if (scheme == L"socks" && !socks.IsSet())
            socks = ReadAddress(value, 1080);
    }
    ProxyHosts hosts;
    hosts.http = http.IsSet() ? http : https.IsSet() ? https : every;
    hosts.socks = socks;
    return hosts;
}

constexpr int32_t kTradingPorts[3] = {11997, 10997, 12997};
constexpr int32_t kChatPorts[3] = {11995, 10995, 12995};
// The transport modes of the built-in entries, in the order they are added.
constexpr int32_t kBuiltInModes[3] = {0, 2, 1};
}

CConnectionSettings::CConnectionSettings(std::wstring name, CKeyDirectory* keyDirectory)
    : m_name(std::move(name)), m_keyDirectory(keyDirectory)
{
}

CConnectionSettings::CConnectionSettings(const CConnectionSettings& other)
    : StopAtProxyAuthFailure(other.StopAtProxyAuthFailure), m_keyDirectory(other.m_keyDirectory)
{
    CopyFields(other);
    CopyEntries(other);
}

CConnectionSettings& CConnectionSettings::operator=(const CConnectionSettings& other)
{
    if (this != &other)
    {
        CopyFields(other);
        CopyEntries(other);
    }
    return *this;
}

CConnectionSettings::~CConnectionSettings()
{
    platform::SecureWipe(HTTPProxyPassword);
    platform::SecureWipe(AutoHTTPProxyPassword);
    platform::SecureWipe(PreviousLoginData);
}

void CConnectionSettings::CopyFields(const CConnectionSettings& other)
{
    m_name = other.m_name;
    PreviousServer = other.PreviousServer;
    PreviousLogin = other.PreviousLogin;
    PreviousLoginData = other.PreviousLoginData;
    UseProxyServer = other.UseProxyServer;
    UseSSL = other.UseSSL;
    ProxyType = other.ProxyType;
    UseWpad = other.UseWpad;
    PacScriptUrl = other.PacScriptUrl;
    AutoHTTPRequireLogin = other.AutoHTTPRequireLogin;
    AutoHTTPProxyUsername = other.AutoHTTPProxyUsername;
    platform::SecureWipe(AutoHTTPProxyPassword);
    AutoHTTPProxyPassword = other.AutoHTTPProxyPassword;
    AutoHTTPLoginProxyHost = other.AutoHTTPLoginProxyHost;
    AutoHTTPLoginProxyPort = other.AutoHTTPLoginProxyPort;
    HTTPProxyAddress = other.HTTPProxyAddress;
    HTTPProxyPort = other.HTTPProxyPort;
    HTTPRequireLogin = other.HTTPRequireLogin;
    HTTPProxyUsername = other.HTTPProxyUsername;
    platform::SecureWipe(HTTPProxyPassword);
    HTTPProxyPassword = other.HTTPProxyPassword;
    SOCKS4DNSLookupOnServer = other.SOCKS4DNSLookupOnServer;
    SOCKS4ProxyPort = other.SOCKS4ProxyPort;
    SOCKS4ProxyAddress = other.SOCKS4ProxyAddress;
    UseMicrosoftTcpProvider = other.UseMicrosoftTcpProvider;
    AllowUnauthenticatedServer = other.AllowUnauthenticatedServer;
}

void CConnectionSettings::CopyEntries(const CConnectionSettings& other)
{
    m_entries.clear();
    m_entryCount = 0;
    for (const auto& [id, entry] : other.m_entries)
    {
        m_entries.emplace(id, std::make_unique<CServerEntry>(*entry));
        ++m_entryCount;
    }
}

int32_t CConnectionSettings::GetTransportMode() const noexcept
{
    if (UseSSL && UseProxyServer)
        return 2;
    return UseSSL ? 1 : 0;
}

CServerEntry* CConnectionSettings::FindServerEntry(ConnectionType connectionType, int32_t transportMode) const
{
    for (const auto& [id, entry] : m_entries)
    {
        if (entry->GetConnectionType() == connectionType && entry->GetTransportMode() == transportMode)
            return entry.get();
    }
    return nullptr;
}

CServerEntry* CConnectionSettings::FindServerEntry(ConnectionType connectionType) const
{
    return FindServerEntry(connectionType, GetTransportMode());
}

bool CConnectionSettings::AddServerEntry(ConnectionType connectionType, int32_t transportMode,
                                         const std::wstring& name, const std::wstring& description,
                                         int32_t defaultPort, int32_t port)
{
    auto entry = std::make_unique<CServerEntry>(connectionType, transportMode, name, description, defaultPort);
    entry->SetPort(port);
    const int32_t id = entry->GetId();
    if (!m_entries.emplace(id, std::move(entry)).second)
        return false;
    ++m_entryCount;
    return true;
}

bool CConnectionSettings::AddBuiltInEntries(ConnectionType connectionType, uint32_t nameId, uint32_t descriptionId,
                                            const int32_t (&ports)[3])
{
    const std::wstring name = ResourceText(nameId);
    const std::wstring description = ResourceText(descriptionId);
    for (size_t i = 0; i < 3; ++i)
    {
        if (!AddServerEntry(connectionType, kBuiltInModes[i], name, description, ports[i], ports[i]))
            return false;
    }
    return true;
}

bool CConnectionSettings::AddTradingServerEntries()
{
    return AddBuiltInEntries(kConnectionTypeTradingServer, kTradingServerName, kTradingServerDescription,
                             kTradingPorts);
}

bool CConnectionSettings::AddChatServerEntries()
{
    return AddBuiltInEntries(kConnectionTypeChat, kChatServerName, kChatServerDescription, kChatPorts);
}

bool CConnectionSettings::ListServerEntries(std::vector<CServerEntry*>& list) const
{
    for (const auto& [id, entry] : m_entries)
        list.push_back(entry.get());
    return !m_entries.empty();
}

void CConnectionSettings::ImportSystemProxySettings()
{
    ImportSystemProxySettings(platform::SystemInternetOptions());
}

void CConnectionSettings::ImportSystemProxySettings(platform::IInternetOptions& options)
{
    bool enabled = false;
    bool autoDetect = false;
    std::wstring scriptAddress;
    ProxyHosts hosts;

    uint32_t major = 0, minor = 0;
    if (!options.QueryVersion(major, minor))
        return;
    if (major == 1 && minor == 1)
    {
        platform::InternetProxyInfo info;
        if (options.QueryProxy(info))
        {
            enabled = info.accessType != platform::kInternetOpenTypeDirect;
            hosts = ReadProxyListText(info.proxy);
        }
    }
    else if (major == 1 && minor == 2)
    {
        platform::InternetPerConnectionOptions connection;
        if (options.QueryPerConnectionOptions(connection))
        {
            autoDetect = (connection.flags & platform::kProxyTypeAutoDetect) != 0;
            if (connection.autoConfigUrl)
                scriptAddress = *connection.autoConfigUrl;
            enabled = connection.flags != platform::kProxyTypeDirect;
            if (connection.proxyServer)
                hosts = ReadProxyListText(*connection.proxyServer);
        }
    }

    if (!enabled)
    {
        UseProxyServer = 0;
        ProxyType = kProxyGatewaySsl;
        return;
    }
    UseProxyServer = 1;
    if (autoDetect)
    {
        ProxyType = kProxyAutoConfigured;
        UseWpad = true;
    }
    else if (!scriptAddress.empty())
    {
        ProxyType = kProxyAutoConfigured;
        UseWpad = false;
    }
    else if (hosts.http.IsSet())
        ProxyType = kProxyHttp;
    else if (hosts.socks.IsSet())
        ProxyType = kProxySocks4;
    else
        ProxyType = kProxyGatewayHttp;
    PacScriptUrl = scriptAddress;
    SOCKS4ProxyAddress = hosts.socks.host;
    SOCKS4ProxyPort = hosts.socks.port;
    HTTPProxyAddress = hosts.http.host;
    HTTPProxyPort = hosts.http.port;
}

bool CConnectionSettings::CreateProxy(std::unique_ptr<CConnectionProxy>& proxy) const
{
    proxy.reset();
    switch (ProxyType)
    {
    case kProxyHttp:
    {
        auto http = std::make_unique<CConnectionProxy_HTTP>(UseMicrosoftTcpProvider);
        http->SetProxyAddress(HTTPProxyAddress, HTTPProxyPort);
        http->SetLogin(HTTPRequireLogin != 0, HTTPProxyUsername, HTTPProxyPassword);
        http->SetDestination(PreviousServer, HTTPProxyPort);
        proxy = std::move(http);
        return true;
    }
    case kProxySocks4:
    case kProxySocks4a:
    {
        auto socks = std::make_unique<CConnectionProxy_SOCKS4>(UseMicrosoftTcpProvider);
        socks->SetProxyAddress(SOCKS4ProxyAddress, SOCKS4ProxyPort);
        socks->SetSocks4a(ProxyType == kProxySocks4a);
        // Only preliminary: every connection attempt sets the destination
        // again, so a name that does not resolve now stops nothing.
        socks->SetDestination(PreviousServer, SOCKS4ProxyPort);
        proxy = std::move(socks);
        return true;
    }
    case kProxyGatewaySsl:
    case kProxyGatewayHttp:
    {
        auto gateway = std::make_unique<CConnectionProxy_ZQ>(UseMicrosoftTcpProvider);
        if (ProxyType == kProxyGatewaySsl)
            gateway->SetSslMode();
        else
            gateway->SetHttpMode();
        proxy = std::move(gateway);
        return true;
    }
    case kProxyAutoConfigured:
    {
        auto pac = UseWpad ? std::make_unique<CPacBasedConnectionProxy>(UseMicrosoftTcpProvider)
                           : std::make_unique<CPacBasedConnectionProxy>(UseMicrosoftTcpProvider, PacScriptUrl);
        pac->SetDestination(PreviousServer, 443);
        if (AutoHTTPRequireLogin)
        {
            pac->SetLogin(true, AutoHTTPProxyUsername, AutoHTTPProxyPassword);
            pac->SetLoginProxy(AutoHTTPLoginProxyHost, AutoHTTPLoginProxyPort);
        }
        pac->SetStopAtAuthFailure(StopAtProxyAuthFailure);
        proxy = std::move(pac);
        return true;
    }
    default:
        return false;
    }
}

void CConnectionSettings::ApplyProxyCredentials(CConnectionProxy* proxy)
{
    if (!proxy)
        return;
    if (auto* http = dynamic_cast<CConnectionProxy_HTTP*>(proxy); http && proxy->GetKind() == kProxyHttp)
    {
        if (HTTPRequireLogin)
            http->SetLogin(true, HTTPProxyUsername, HTTPProxyPassword);
    }
    else if (auto* pac = dynamic_cast<CPacBasedConnectionProxy*>(proxy))
    {
        if (AutoHTTPRequireLogin)
        {
            pac->SetLogin(true, AutoHTTPProxyUsername, AutoHTTPProxyPassword);
            AutoHTTPLoginProxyHost = pac->GetLoginProxyHost();
            AutoHTTPLoginProxyPort = pac->GetLoginProxyPort();
        }
    }
}
