#include "platform/proxy/HttpAutoProxy.h"
#include "platform/network/NameResolver.h"
#include "platform/proxy/ProxyAutoDiscovery.h"

#include "tests/support/FakeNameResolver.h"

#include <gtest/gtest.h>

namespace
{
using Strings = std::vector<std::string>;

TEST(ProxyAutoDiscoveryTest, CandidatesShortenEachDomainWhileTwoLabelsRemain)
{
    EXPECT_EQ((Strings{"wpad.eu.trading.example.com", "wpad.trading.example.com", "wpad.example.com",
                       "wpad.corp.example.org", "wpad.example.org"}),
              platform::AutoDiscoveryCandidates({"eu.trading.example.com.", "corp.example.org", "example.com"}));
    EXPECT_EQ(Strings{}, platform::AutoDiscoveryCandidates({"localdomain", ""}));
}

TEST(ProxyAutoDiscoveryTest, FirstCandidateThatResolvesGivesTheScriptAddress)
{
    testsupport::FakeNameResolver resolver;
    resolver.searchDomains = {"eu.trading.example.com"};
    resolver.hosts["wpad.trading.example.com"] = {"10.0.0.5"};
    resolver.hosts["wpad.example.com"] = {"10.0.0.6"};
    std::string url;
    uint32_t error = 1;
    ASSERT_TRUE(platform::DetectAutoProxyUrl(resolver, url, error));
    EXPECT_EQ("http://wpad.trading.example.com/wpad.dat", url);
    EXPECT_EQ(0u, error);
    EXPECT_EQ((Strings{"wpad.eu.trading.example.com", "wpad.trading.example.com"}), resolver.asked);
}

TEST(ProxyAutoDiscoveryTest, NothingResolvingFailsWithoutAnAddress)
{
    testsupport::FakeNameResolver resolver;
    resolver.searchDomains = {"example.com"};
    std::string url = "left over";
    uint32_t error = 0;
    EXPECT_FALSE(platform::DetectAutoProxyUrl(resolver, url, error));
    EXPECT_EQ("", url);
    EXPECT_EQ(platform::kErrorAutoDetectionFailed, error);
}

TEST(ProxyAutoDiscoveryTest, SearchDomainsFromResolverConfiguration)
{
    EXPECT_EQ((Strings{"a.example.com", "example.org"}),
              platform::ParseResolverSearchDomains("nameserver 127.0.0.53\nsearch a.example.com example.org.\n"));
    // The last search or domain line holds.
    EXPECT_EQ(Strings{"corp.example"},
              platform::ParseResolverSearchDomains("search a.example.com\ndomain corp.example\n# search x.y\n"));
    EXPECT_EQ(Strings{}, platform::ParseResolverSearchDomains("nameserver 1.1.1.1\n"));
}

TEST(HttpAutoProxyTest, ProxyListInTheServiceForm)
{
    struct Case
    {
        const wchar_t* list;
        bool hasProxy;
        const wchar_t* proxy;
    };
    const Case cases[] = {
        {L"DIRECT", false, L""},
        {L"", false, L""},
        {L"PROXY a.example:8080; DIRECT", true, L"a.example:8080"},
        {L"PROXY a:1; SOCKS b:2; PROXY c:3", true, L"a:1;socks=b:2;c:3"},
    };
    for (const auto& c : cases)
    {
        const auto info = platform::HttpProxyInfoFromList(c.list);
        EXPECT_EQ(c.hasProxy, info.hasProxy) << c.list;
        EXPECT_EQ(c.proxy, info.proxy) << c.list;
        EXPECT_FALSE(info.hasBypass);
    }
}

TEST(HttpAutoProxyTest, SessionNeedsARunnableProgram)
{
    uint32_t error = 0;
    EXPECT_EQ(nullptr, platform::HttpAutoProxySession::Open(L"", "/nonexistent/pacwalker", error));
    EXPECT_EQ(2u, error);
    EXPECT_NE(nullptr, platform::HttpAutoProxySession::Open(L"", "/bin/true", error));
}
}
