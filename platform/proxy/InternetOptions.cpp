#include "platform/proxy/InternetOptions.h"

#include "platform/text/Text.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace platform
{
namespace
{
std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The variable's value; an empty value counts as unset.
std::string_view Variable(const char* lower, const char* upper)
{
    for (const char* name : {lower, upper})
    {
        if (!name)
            continue;
        const char* value = std::getenv(name);
        if (value && !Trim(value).empty())
            return Trim(value);
    }
    return {};
}

struct ProxyAddress
{
    std::string scheme;
    std::string host;
    unsigned port = 0;
};

bool IsSocksScheme(const std::string& scheme)
{
    return scheme.rfind("socks", 0) == 0;
}

// "scheme://user:password@host:port/path" or "host[:port]". The sockets
// speak IPv4 only, so an IPv6 literal (whose port part cannot be read)
// names no proxy.
bool ParseProxyAddress(std::string_view text, ProxyAddress& address)
{
    const size_t schemeEnd = text.find("://");
    if (schemeEnd != std::string_view::npos)
    {
        address.scheme = Lower(text.substr(0, schemeEnd));
        text.remove_prefix(schemeEnd + 3);
    }
    text = text.substr(0, text.find_first_of("/?#"));
    const size_t at = text.rfind('@');
    if (at != std::string_view::npos)
        text.remove_prefix(at + 1);
    std::string_view port;
    const size_t colon = text.find(':');
    address.host = std::string(text.substr(0, colon));
    if (colon != std::string_view::npos)
        port = text.substr(colon + 1);
    if (address.host.empty())
        return false;
    address.port = address.scheme == "https" ? 443u : IsSocksScheme(address.scheme) ? 1080u : 80u;
    if (!port.empty())
    {
        unsigned value = 0;
        for (const char c : port)
        {
            if (c < '0' || c > '9' || value > 6553)
                return false;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (value == 0 || value > 65535)
            return false;
        address.port = value;
    }
    return true;
}

std::string HostAndPort(const ProxyAddress& address)
{
    return address.host + ":" + std::to_string(address.port);
}

void Append(std::string& list, const std::string& entry)
{
    if (!list.empty())
        list += ';';
    list += entry;
}

std::wstring ProxyListFromEnvironment()
{
    std::string list;
    ProxyAddress address;
    if (ParseProxyAddress(Variable("http_proxy", nullptr), address))
        Append(list, "http=" + HostAndPort(address));
    address = {};
    if (ParseProxyAddress(Variable("https_proxy", "HTTPS_PROXY"), address))
        Append(list, "https=" + HostAndPort(address));
    address = {};
    if (ParseProxyAddress(Variable("all_proxy", "ALL_PROXY"), address))
        Append(list, IsSocksScheme(address.scheme) ? "socks=" + HostAndPort(address) : HostAndPort(address));
    return FromUtf8(list);
}

std::wstring BypassListFromEnvironment()
{
    std::string list;
    std::string_view text = Variable("no_proxy", "NO_PROXY");
    while (!text.empty())
    {
        const size_t comma = text.find(',');
        const std::string_view entry = Trim(text.substr(0, comma));
        if (!entry.empty())
            Append(list, std::string(entry));
        text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
    }
    return FromUtf8(list);
}

class EnvironmentInternetOptions : public IInternetOptions
{
public:
    bool QueryVersion(uint32_t& major, uint32_t& minor) override
    {
        major = 1;
        minor = 2;
        return true;
    }
    bool QueryProxy(InternetProxyInfo& info) override
    {
        info.proxy = ProxyListFromEnvironment();
        info.accessType = info.proxy.empty() ? kInternetOpenTypeDirect : kInternetOpenTypeProxy;
        info.bypass = BypassListFromEnvironment();
        return true;
    }
    bool QueryPerConnectionOptions(InternetPerConnectionOptions& options) override
    {
        options = {};
        std::wstring proxy = ProxyListFromEnvironment();
        if (!proxy.empty())
        {
            options.flags = kProxyTypeDirect | kProxyTypeProxy;
            options.proxyServer = std::move(proxy);
        }
        return true;
    }
};
}

IInternetOptions& SystemInternetOptions()
{
    static EnvironmentInternetOptions options;
    return options;
}
}
