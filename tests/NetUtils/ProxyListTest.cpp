#include "NetUtils/ProxyList.h"
#include "NetUtils/SplitWords.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
std::wstring Format(const ProxyList& list)
{
    std::wostringstream text;
    FormatProxyList(text, list);
    return text.str();
}

std::wstring Parsed(const std::wstring& text)
{
    ProxyList list{{kProxyHttp, L"left.over", 1}};
    ParseProxyList(list, text);
    return Format(list);
}

TEST(ProxyListTest, ParseScriptResults)
{
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"", L"DIRECT"},
        {L"DIRECT", L"DIRECT"},
        {L"PROXY cache.example; SOCKS sock.example; DIRECT", L"PROXY cache.example:443; SOCKS sock.example:1080; DIRECT"},
        {L"proxy a.example:8080", L"PROXY a.example:8080"},
        {L"Socks s.example:1081", L"SOCKS s.example:1081"},
        {L"PROXY a.example:80x", L"PROXY a.example:0"},
        {L"PROXY a.example:70000", L"PROXY a.example:0"},
        {L"PROXY a.example:65535", L"PROXY a.example:65535"},
        {L"PROXY a.example:", L"PROXY a.example:443"},
        {L"PROXY :8080", L""},
        {L"PROXY", L""},
        {L"PROXY a:1; HTTPS a.example:1; DIRECT", L"PROXY a:1; DIRECT"},
        {L"  PROXY\ta:1 extra words ;;SOCKS b:2;", L"PROXY a:1; SOCKS b:2"},
        {L"DIRECT garbage; PROXY p:3", L"DIRECT; PROXY p:3"},
        {L" ", L""},
        {L";", L""},
        {L"PROXY a:1:2", L"PROXY a:0"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(expected, Parsed(text)) << text;
}

TEST(ProxyListTest, ParsedEntriesKeepKindHostAndPort)
{
    ProxyList list;
    ParseProxyList(list, L"PROXY cache.example; SOCKS sock.example; DIRECT");
    EXPECT_EQ((ProxyList{{kProxyHttp, L"cache.example", 443}, {kProxySocks, L"sock.example", 1080}, {kProxyDirect, L"", 0}}),
              list);
}

TEST(ProxyListTest, SplitHostAndPort)
{
    struct Case
    {
        const wchar_t* text;
        bool result;
        const wchar_t* host;
        uint16_t port;
    };
    const Case cases[] = {
        {L"a.example:8080", true, L"a.example", 8080},
        {L"a.example", false, L"a.example", 0},
        {L"a.example:", false, L"a.example", 0},
        {L":8080", true, L"", 8080},
        {L"a.example:80x", true, L"a.example", 0},
        {L"a.example:70000", true, L"a.example", 0},
        {L"a.example:65536", true, L"a.example", 0},
        {L"a.example:0", true, L"a.example", 0},
        {L"a.example:+80", true, L"a.example", 0},
        {L"a.example:99999999999999999999", true, L"a.example", 0},
        {L"", false, L"", 0},
    };
    for (const auto& c : cases)
    {
        std::wstring host = L"x";
        uint16_t port = 7;
        EXPECT_EQ(c.result, SplitHostAndPort(c.text, host, port)) << c.text;
        EXPECT_EQ(c.host, host) << c.text;
        EXPECT_EQ(c.port, port) << c.text;
    }
}

TEST(ProxyListTest, FormatWritesEveryKindWithoutLineEnd)
{
    EXPECT_EQ(L"PROXY a:1; SOCKS b:2; DIRECT; <Unknown> c:3",
              Format({{kProxyHttp, L"a", 1}, {kProxySocks, L"b", 2}, {kProxyDirect, L"", 0}, {7, L"c", 3}}));
    EXPECT_EQ(L"", Format({}));
}

TEST(ProxyListTest, HostOfUrl)
{
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"https://user:secret@host.example:8443/path/x?query=a:b@c", L"host.example"},
        {L"http://www.example.com/", L"www.example.com"},
        {L"http://www.example.com?x", L"www.example.com"},
        {L"http://www.example.com", L"www.example.com"},
        {L"srv.example", L""},
        {L"https://s", L""},
        {L"https://", L""},
        {L"https://ab", L"ab"},
    };
    for (const auto& [address, host] : cases)
        EXPECT_EQ(host, GetHostOfUrl(address)) << address;
}

TEST(ProxyListTest, TargetUri)
{
    EXPECT_EQ(L"https://srv/", MakeTargetUri(L"srv", 0));
    EXPECT_EQ(L"https://srv:443/", MakeTargetUri(L"srv", 443));
}

TEST(ProxyListTest, HttpServiceProxyTexts)
{
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"http=a.example:8080;https=b.example", L"PROXY a.example:8080; PROXY b.example:0"},
        {L"socks=c.example:1080", L""},
        {L"a:1 b:2\tc:3\r\nd", L"PROXY a:1; PROXY b:2; PROXY c:3; PROXY d:0"},
        {L"HTTPS=https://e.example:9", L"PROXY e.example:9"},
        {L"http://f.example:10", L"PROXY f.example:10"},
        {L"ftp=g.example:21; http=; https://; :80", L""},
    };
    for (const auto& [text, expected] : cases)
    {
        ProxyList list;
        ParseWinHttpProxyList(list, text);
        EXPECT_EQ(expected, Format(list)) << text;
    }
}

TEST(SplitWordsTest, SplitsAtClassicWhiteSpaceAndAppends)
{
    std::vector<std::wstring> words{L"kept"};
    SplitWords(L" \tserver1.example  10.0.0.1\r\n\v\fthird ", words);
    EXPECT_EQ((std::vector<std::wstring>{L"kept", L"server1.example", L"10.0.0.1", L"third"}), words);
    SplitWords(L"", words);
    EXPECT_EQ(4u, words.size());
}
}
