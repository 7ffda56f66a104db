#include "NetUtils/ProxyList.h"

#include <cwctype>
#include <ostream>

namespace
{
bool IsSpace(wchar_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

// Words of a segment, separated by white space as the wide classification has it.
std::vector<std::wstring> Words(const std::wstring& text, size_t wanted)
{
    std::vector<std::wstring> words;
    size_t i = 0;
    while (words.size() < wanted)
    {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        if (i == text.size())
            break;
        const size_t start = i;
        while (i < text.size() && !IsSpace(text[i]))
            ++i;
        words.push_back(text.substr(start, i - start));
    }
    return words;
}

bool EqualsNoCase(const std::wstring& text, const wchar_t* word)
{
    size_t i = 0;
    for (; i < text.size() && word[i]; ++i)
        if (std::towupper(static_cast<wint_t>(text[i])) != std::towupper(static_cast<wint_t>(word[i])))
            return false;
    return i == text.size() && !word[i];
}
}

std::wstring MakeTargetUri(const std::wstring& host, uint16_t port)
{
    std::wstring uri = L"https://" + host;
    if (port != 0)
        uri += L":" + std::to_wstring(port);
    return uri + L"/";
}

bool SplitHostAndPort(const std::wstring& text, std::wstring& host, uint16_t& port)
{
    const size_t colon = text.find(L':');
    host = text.substr(0, colon);
    port = 0;
    if (colon == std::wstring::npos || colon + 1 == text.size())
        return false;
    uint32_t value = 0;
    for (size_t i = colon + 1; i < text.size(); ++i)
    {
        if (text[i] < L'0' || text[i] > L'9')
            return true;
        value = value * 10 + static_cast<uint32_t>(text[i] - L'0');
        if (value > 65535)
            return true;
    }
    port = static_cast<uint16_t>(value);
    return true;
}

void ParseProxyList(ProxyList& list, const std::wstring& text)
{
    list.clear();
    if (text.empty())
    {
        list.push_back(ProxyEntry{});
        return;
    }
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find(L';', start);
        if (end == std::wstring::npos)
            end = text.size();
        const auto words = Words(text.substr(start, end - start), 2);
        start = end + 1;
        if (words.empty())
            continue;
        int32_t kind = 0;
        uint16_t defaultPort = 0;
        if (EqualsNoCase(words[0], L"DIRECT"))
        {
            list.push_back(ProxyEntry{});
            continue;
        }
        if (EqualsNoCase(words[0], L"PROXY"))
        {
            kind = kProxyHttp;
            defaultPort = 443;
        }
        else if (EqualsNoCase(words[0], L"SOCKS"))
        {
            kind = kProxySocks;
            defaultPort = 1080;
        }
        else
            continue;
        if (words.size() < 2)
            continue;
        ProxyEntry entry;
        entry.kind = kind;
        if (!SplitHostAndPort(words[1], entry.host, entry.port))
            entry.port = defaultPort;
        if (!entry.host.empty())
            list.push_back(std::move(entry));
    }
}

void FormatProxyList(std::wostream& stream, const ProxyList& list)
{
    bool first = true;
    for (const auto& entry : list)
    {
        if (!first)
            stream << L"; ";
        first = false;
        switch (entry.kind)
        {
        case kProxyDirect:
            stream << L"DIRECT";
            continue;
        case kProxyHttp:
            stream << L"PROXY";
            break;
        case kProxySocks:
            stream << L"SOCKS";
            break;
        default:
            stream << L"<Unknown>";
            break;
        }
        stream << L' ' << entry.host << L':' << entry.port;
    }
}

std::wstring GetHostOfUrl(const std::wstring& address)
{
    const size_t marker = address.find(L"://");
    if (marker == std::wstring::npos || address.size() - (marker + 3) < 2)
        return {};
    const size_t start = marker + 3;
    size_t end = address.find_first_of(L"/?", start);
    if (end == std::wstring::npos)
        end = address.size();
    std::wstring authority = address.substr(start, end - start);
    const size_t at = authority.find(L'@');
    if (at != std::wstring::npos)
        authority.erase(0, at + 1);
    return authority.substr(0, authority.find(L':'));
}

void ParseWinHttpProxyList(ProxyList& list, const std::wstring& text)
{
    static const wchar_t kSeparators[] = L"; \f\n\r\t\v";
    size_t start = 0;
    while (start < text.size())
    {
        start = text.find_first_not_of(kSeparators, start);
        if (start == std::wstring::npos)
            break;
        size_t end = text.find_first_of(kSeparators, start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring token = text.substr(start, end - start);
        start = end;

        bool keep = true;
        const size_t equals = token.find(L'=');
        if (equals != std::wstring::npos)
        {
            const std::wstring scheme = token.substr(0, equals);
            keep = EqualsNoCase(scheme, L"http") || EqualsNoCase(scheme, L"https");
            token.erase(0, equals + 1);
            keep = keep && !token.empty();
        }
        const size_t marker = token.find(L"://");
        if (keep && marker != std::wstring::npos)
        {
            const std::wstring scheme = token.substr(0, marker);
            keep = EqualsNoCase(scheme, L"http") || EqualsNoCase(scheme, L"https");
            token.erase(0, marker + 3);
            keep = keep && !token.empty();
        }
        if (!keep)
            continue;
        ProxyEntry entry;
        entry.kind = kProxyHttp;
        SplitHostAndPort(token, entry.host, entry.port);
        if (!entry.host.empty())
            list.push_back(std::move(entry));
    }
}
