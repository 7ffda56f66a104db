#pragma once
// Proxy lists: which proxies, or a direct connection, reach a target, in the
// order a proxy auto-configuration script named them, and the texts they are
// read from and written as.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

constexpr int32_t kProxyDirect = 0;
constexpr int32_t kProxyHttp = 1;
constexpr int32_t kProxySocks = 2;

struct ProxyEntry
{
    int32_t kind = kProxyDirect;
    std::wstring host;  // empty for a direct connection
    uint16_t port = 0;  // 0 for a direct connection, and where no port was given

    bool operator==(const ProxyEntry&) const = default;
};

// Callers try the entries in this order. Every evaluation clears the list first.
using ProxyList = std::vector<ProxyEntry>;

// "https://" + host, ":" and the port only when it is not 0, then "/".
std::wstring MakeTargetUri(const std::wstring& host, uint16_t port);

// Reads a script result ("PROXY host:port; SOCKS host; DIRECT") into the list
// (cleared first). An empty text is one direct connection. Segments with an
// unknown keyword or an empty host are skipped; a missing port is 443 for
// PROXY and 1080 for SOCKS.
void ParseProxyList(ProxyList& list, const std::wstring& text);

// Writes the list in the same form: entries separated by "; ", no line end.
void FormatProxyList(std::wostream& stream, const ProxyList& list);

// The host of an address: after "://" and any user information, up to ':',
// '/', '?' or the end. Empty without "://" or with fewer than two characters after it.
std::wstring GetHostOfUrl(const std::wstring& address);

// Host is the text before the first ':' (all of it without one); port is the
// decimal number after it when every character is a digit and the value fits,
// else 0. False only when there is no ':' or it is the last character.
bool SplitHostAndPort(const std::wstring& text, std::wstring& host, uint16_t& port);

// Appends the HTTP proxies of a proxy text in the HTTP auto-proxy service's
// form ("http=a:8080;https=b", "a:1 b:2"): tokens at ';' and white space,
// schemes other than http and https dropped; never SOCKS.
void ParseWinHttpProxyList(ProxyList& list, const std::wstring& text);
