#include "NetUtils/WinHttpWpad.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
class WinHttpWpadTest : public ::testing::Test
{
protected:
    std::shared_ptr<WinHttpWpad::CState> Open()
    {
        auto state = WinHttpWpad::OpenState(&log, std::nullopt, PACWALKER_PATH);
        EXPECT_NE(nullptr, state);
        return state;
    }
    std::wstring Script(const std::string& answer)
    {
        const auto path = dir / ("s" + std::to_string(++scripts) + ".pac");
        testsupport::WriteFileBytes(path, "function FindProxyForURL(u, h) { return '" + answer + "'; }");
        return L"file://" + path.wstring();
    }

    testsupport::TempDir dir;
    int scripts = 0;
    std::wostringstream log;
};

TEST_F(WinHttpWpadTest, ScriptAnswerGivesHttpProxiesOnly)
{
    auto state = Open();
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(L"Succesfully loaded " + std::wstring(std::begin(PACWALKER_PATH), std::end(PACWALKER_PATH) - 1) + L"\n",
              log.str());
    log.str(L"");
    ProxyList list;
    WinHttpWpad::GetProxyFromScript(state, list, Script("PROXY a.example:8080; SOCKS s.example:1080; PROXY b; DIRECT"),
                                    L"https://srv.example/");
    EXPECT_EQ((ProxyList{{kProxyHttp, L"a.example", 8080}, {kProxyHttp, L"b", 443}}), list);
    EXPECT_EQ(L"Got a Proxy List of \"a.example:8080;socks=s.example:1080;b:443\"\n", log.str());
}

TEST_F(WinHttpWpadTest, DirectOnlyAnswerIsOneDirectEntry)
{
    auto state = Open();
    ProxyList list;
    WinHttpWpad::GetProxyFromScript(state, list, Script("DIRECT"), L"https://srv.example/");
    EXPECT_EQ((ProxyList{{kProxyDirect, L"", 0}}), list);
}

TEST_F(WinHttpWpadTest, FailuresAreLoggedWithTheirCodes)
{
    auto state = Open();
    log.str(L"");
    ProxyList list{{kProxyDirect, L"", 0}};
    WinHttpWpad::GetProxyFromScript(state, list, L"file://" + (dir / "missing.pac").wstring(), L"https://srv/");
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(L"Failed to get Proxy for URI https://srv/; error code = 12166\n", log.str());

    log.str(L"");
    EXPECT_EQ(nullptr, WinHttpWpad::OpenState(&log, std::nullopt, "/nonexistent/pacwalker"));
    EXPECT_EQ(L"Failed to load /nonexistent/pacwalker; error code = 2\n", log.str());
}
}
