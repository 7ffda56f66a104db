// Script results and proxy texts are outside input: the proxy list readers
// must take any text, and what they read must write and read back unchanged.
#include "NetUtils/ProxyList.h"
#include "foundation/StringConversions.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring text = FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));

    ProxyList list;
    ParseProxyList(list, text);
    if (list.empty() && text.empty())
        __builtin_trap();
    std::wostringstream written;
    FormatProxyList(written, list);
    if (!list.empty())
    {
        ProxyList again;
        ParseProxyList(again, written.str());
        if (again != list)
            __builtin_trap();
    }

    std::wstring host;
    uint16_t port = 1;
    const bool hadPort = SplitHostAndPort(text, host, port);
    if (host.find(L':') != std::wstring::npos || (!hadPort && port != 0) || host.size() > text.size())
        __builtin_trap();

    ProxyList httpList;
    ParseWinHttpProxyList(httpList, text);
    for (const auto& entry : httpList)
        if (entry.kind != kProxyHttp || entry.host.empty())
            __builtin_trap();

    const std::wstring urlHost = GetHostOfUrl(text);
    if (urlHost.size() > text.size())
        __builtin_trap();
    return 0;
}
