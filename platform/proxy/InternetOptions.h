#pragma once
// In place of the platform's internet options: the proxy configuration the
// user set for the whole system. Here that configuration is the environment's
// proxy variables (http_proxy, https_proxy, all_proxy, no_proxy), answered in
// the forms the internet options give: a proxy list text of "scheme=host:port"
// entries (or one "host:port" for every scheme) separated by ';', a bypass
// list separated by ';', and the per-connection flags.

#include <cstdint>
#include <optional>
#include <string>

namespace platform
{
// Access types of the older proxy query.
constexpr uint32_t kInternetOpenTypeDirect = 1;
constexpr uint32_t kInternetOpenTypeProxy = 3;

// Per-connection flags.
constexpr uint32_t kProxyTypeDirect = 1;
constexpr uint32_t kProxyTypeProxy = 2;
constexpr uint32_t kProxyTypeAutoProxyUrl = 4;
constexpr uint32_t kProxyTypeAutoDetect = 8;

// The answer of the older proxy query (options version 1.1).
struct InternetProxyInfo
{
    uint32_t accessType = kInternetOpenTypeDirect;
    std::wstring proxy;
    std::wstring bypass;
};

// The answer of the per-connection query (options version 1.2) for the
// default connection. A text that was not set is absent.
struct InternetPerConnectionOptions
{
    std::optional<std::wstring> autoConfigUrl;
    uint32_t flags = kProxyTypeDirect;
    std::optional<std::wstring> proxyServer;
};

class IInternetOptions
{
public:
    virtual ~IInternetOptions() = default;
    // The options' version; false when it cannot be read.
    virtual bool QueryVersion(uint32_t& major, uint32_t& minor) = 0;
    virtual bool QueryProxy(InternetProxyInfo& info) = 0;
    virtual bool QueryPerConnectionOptions(InternetPerConnectionOptions& options) = 0;
};

// The environment's proxy variables, read at every query. Version 1.2.
// http_proxy is read in lower case only (a program run for a web server gets
// HTTP_PROXY from a request header); the others in lower case, else upper
// case. A value is a URL or "host[:port]": the scheme (socks4://, socks5://,
// ... make a SOCKS proxy of all_proxy), user information and path are
// dropped, a missing port is the scheme's own (80, 443, 1080 for SOCKS).
IInternetOptions& SystemInternetOptions();
}
