#include "platform/proxy/InternetOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace
{
const char* const kVariables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                  "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};

// Sets the proxy variables for one case and puts the previous ones back.
class ProxyEnvironment
{
public:
    explicit ProxyEnvironment(const std::map<std::string, std::string>& values)
    {
        for (const char* name : kVariables)
        {
            if (const char* value = std::getenv(name))
                m_saved[name] = value;
            ::unsetenv(name);
        }
        for (const auto& [name, value] : values)
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    ~ProxyEnvironment()
    {
        for (const char* name : kVariables)
        {
            const auto saved = m_saved.find(name);
            if (saved == m_saved.end())
                ::unsetenv(name);
            else
                ::setenv(name, saved->second.c_str(), 1);
        }
    }

private:
    std::map<std::string, std::string> m_saved;
};

struct EnvironmentCase
{
    std::map<std::string, std::string> variables;
    const wchar_t* proxyList;  // empty: no proxy
};
}

TEST(InternetOptions, ProxyVariablesBecomeTheProxyList)
{
    const EnvironmentCase cases[] = {
        {{}, L""},
        {{{"http_proxy", "http://proxy.corp:3128/"}}, L"http=proxy.corp:3128"},
        {{{"http_proxy", "http://user:secret@proxy.corp"}}, L"http=proxy.corp:80"},
        // Only the lower-case form of the HTTP variable counts.
        {{{"HTTP_PROXY", "http://ignored:1"}}, L""},
        {{{"HTTPS_PROXY", "https://tls.corp"}}, L"https=tls.corp:443"},
        {{{"https_proxy", "p1:8443"}, {"HTTPS_PROXY", "p2:1"}}, L"https=p1:8443"},
        {{{"all_proxy", "socks5h://s.corp"}}, L"socks=s.corp:1080"},
        {{{"ALL_PROXY", "socks4a://s.corp:9050"}}, L"socks=s.corp:9050"},
        {{{"all_proxy", "every.corp:8000"}}, L"every.corp:8000"},
        {{{"http_proxy", "a:1"}, {"https_proxy", "b:2"}, {"all_proxy", "socks://c:3"}},
         L"http=a:1;https=b:2;socks=c:3"},
        // Values that name no proxy.
        {{{"http_proxy", "[::1]:3128"}}, L""},
        {{{"http_proxy", "   "}, {"https_proxy", "http://:8080"}, {"all_proxy", "host:99999"}}, L""},
        {{{"http_proxy", "host:80x"}}, L""},
    };
    for (const EnvironmentCase& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.variables));
        ProxyEnvironment environment(c.variables);
        platform::IInternetOptions& options = platform::SystemInternetOptions();
        uint32_t major = 0, minor = 0;
        ASSERT_TRUE(options.QueryVersion(major, minor));
        EXPECT_EQ(major, 1u);
        EXPECT_EQ(minor, 2u);

        platform::InternetPerConnectionOptions connection;
        connection.autoConfigUrl = L"left over";
        ASSERT_TRUE(options.QueryPerConnectionOptions(connection));
        EXPECT_FALSE(connection.autoConfigUrl.has_value());
        const std::wstring expected = c.proxyList;
        if (expected.empty())
        {
            EXPECT_EQ(connection.flags, platform::kProxyTypeDirect);
            EXPECT_FALSE(connection.proxyServer.has_value());
        }
        else
        {
            EXPECT_EQ(connection.flags, platform::kProxyTypeDirect | platform::kProxyTypeProxy);
            EXPECT_EQ(connection.proxyServer.value_or(L"(none)"), expected);
        }

        platform::InternetProxyInfo info;
        ASSERT_TRUE(options.QueryProxy(info));
        EXPECT_EQ(info.proxy, expected);
        EXPECT_EQ(info.accessType,
                  expected.empty() ? platform::kInternetOpenTypeDirect : platform::kInternetOpenTypeProxy);
    }
}

TEST(InternetOptions, NoProxyBecomesTheBypassList)
{
    ProxyEnvironment environment(std::map<std::string, std::string>{{"NO_PROXY", " localhost, .corp ,,10.0.0.0/8 "}});
    platform::InternetProxyInfo info;
    ASSERT_TRUE(platform::SystemInternetOptions().QueryProxy(info));
    EXPECT_EQ(info.bypass, L"localhost;.corp;10.0.0.0/8");
}
