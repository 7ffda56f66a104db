#include "NetUtils/FileData.h"
#include "NetUtils/WinInetWpad.h"

#include "tests/support/FakeNameResolver.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace
{
class WinInetWpadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state = WinInetWpad::OpenState(&log, resolver);
        ASSERT_NE(nullptr, state);
        state->ScriptOptions().timeLimit = std::chrono::seconds(10);
        log.str(L"");
    }

    std::wstring Script(const std::string& text)
    {
        const auto path = dir / ("s" + std::to_string(++scripts) + ".pac");
        testsupport::WriteFileBytes(path, text);
        return path.wstring();
    }

    testsupport::FakeNameResolver resolver;
    testsupport::TempDir dir;
    int scripts = 0;
    std::wostringstream log;
    std::shared_ptr<WinInetWpad::CState> state;
};

TEST_F(WinInetWpadTest, OpeningNamesWhatIsLoaded)
{
    std::wostringstream opened;
    ASSERT_NE(nullptr, WinInetWpad::OpenState(&opened, resolver));
    EXPECT_EQ(0u, opened.str().find(L"Succesfully loaded libcurl/")) << opened.str();
    EXPECT_NE(std::wstring::npos, opened.str().find(L" and duktape 2.")) << opened.str();
    EXPECT_EQ(L'\n', opened.str().back());
}

TEST_F(WinInetWpadTest, EvaluatesTheScriptForTheTargetAndItsHost)
{
    resolver.hosts["proxy.corp"] = {"10.1.2.3"};
    ProxyList list{{kProxyDirect, L"", 0}};
    WinInetWpad::EvaluateScript(state, list,
                                Script("function FindProxyForURL(url, host) {\n"
                                       "  if (isInNet(dnsResolve('proxy.corp'), '10.0.0.0', '255.0.0.0')) return 'PROXY ' + host + ':8080; proxy b';\n"
                                       "  return 'DIRECT'; }"),
                                L"https://user@srv.example:443/x");
    EXPECT_EQ((ProxyList{{kProxyHttp, L"srv.example", 8080}, {kProxyHttp, L"b", 443}}), list);
    EXPECT_EQ(L"Got PAC Script result for URI https://user@srv.example:443/x (host: srv.example) -- "
              L"\"PROXY srv.example:8080; proxy b\"\n",
              log.str());
}

TEST_F(WinInetWpadTest, ScriptFailuresLeaveTheListEmpty)
{
    const std::vector<std::pair<std::string, std::wstring>> cases = {
        {"function FindProxyForURL(u, h) { for (;;) {} }",
         L"AutoProxy script stopped: it ran longer than 1000 ms\n"
         L"Failed to get Proxy for URI http://a.example/ (host: a.example); error code = 1460\n"},
        {"function FindProxyForURL(u, h) { throw 'no'; }",
         L"AutoProxy script error in FindProxyForURL: no\n"
         L"Failed to get Proxy for URI http://a.example/ (host: a.example); error code = 12166\n"},
        {"function FindProxyForURL(u, h) { return null; }",
         L"AutoProxy script error: FindProxyForURL gave no string\n"
         L"Failed to get Proxy for URI http://a.example/ (host: a.example); error code = 12166\n"},
        {"function FindProxyForURL(u, h) {",
         L"Failed to initialize AutoProxy Subsystem; error code = 12166\n"},
    };
    for (const auto& [script, expected] : cases)
    {
        log.str(L"");
        const bool loops = script.find("for (;;)") != std::string::npos;
        state->ScriptOptions().timeLimit = loops ? std::chrono::milliseconds(1000) : std::chrono::seconds(10);
        ProxyList list{{kProxyDirect, L"", 0}};
        WinInetWpad::EvaluateScript(state, list, Script(script), L"http://a.example/");
        EXPECT_TRUE(list.empty()) << script;
        if (script == "function FindProxyForURL(u, h) {")
            EXPECT_NE(std::wstring::npos, log.str().find(expected)) << log.str();
        else
            EXPECT_EQ(expected, log.str()) << script;
    }
}

TEST_F(WinInetWpadTest, DetectionFindingNoAddressLeavesTheListAsItWas)
{
    resolver.searchDomains = {"trading.example.com"};
    ProxyList list{{kProxySocks, L"kept", 1}};
    WinInetWpad::DetectAndEvaluate(state, list, L"http://a.example/");
    EXPECT_EQ((ProxyList{{kProxySocks, L"kept", 1}}), list);
    EXPECT_EQ(L"Failed to determine the PAC Script URL; error code = 12180\n", log.str());
    EXPECT_EQ((std::vector<std::string>{"wpad.trading.example.com", "wpad.example.com"}), resolver.asked);
}

// Name look-ups block where the script's time-out hook cannot reach: once the
// time is up no further look-up starts, so a loop of slow ones ends within
// the limit and one look-up.
TEST_F(WinInetWpadTest, SlowNameLookUpsEndAtTheTimeLimit)
{
    state->ScriptOptions().timeLimit = std::chrono::milliseconds(1000);
    resolver.delay = std::chrono::milliseconds(300);
    ProxyList list{{kProxyDirect, L"", 0}};
    const auto start = std::chrono::steady_clock::now();
    WinInetWpad::EvaluateScript(
        state, list, Script("function FindProxyForURL(url, host) { for (;;) { try { dnsResolve('slow'); } catch (e) {} } }"),
        L"http://a.example/");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000 + 300 + 700));
    EXPECT_TRUE(list.empty());
    EXPECT_LE(resolver.asked.size(), 5u);
    EXPECT_NE(std::wstring::npos, log.str().find(L"AutoProxy script stopped: it ran longer than 1000 ms")) << log.str();
    EXPECT_NE(std::wstring::npos,
              log.str().find(L"Failed to get Proxy for URI http://a.example/ (host: a.example); error code = 1460"))
        << log.str();
}

TEST_F(WinInetWpadTest, DetectedAddressIsLogged)
{
    resolver.searchDomains = {"example.com"};
    resolver.hosts["wpad.example.com"] = {"127.0.0.1"};
    EXPECT_EQ(L"http://wpad.example.com/wpad.dat", WinInetWpad::DetectScriptUrl(state));
    EXPECT_EQ(L"PAC Script URL is: http://wpad.example.com/wpad.dat\n", log.str());
}

TEST(DownloadScriptTest, FileLivesAsLongAsItsHolderAndNeverOnDisk)
{
    testsupport::TempDir dir;
    testsupport::TempDir temporary;
    ASSERT_EQ(0, ::setenv("TMPDIR", temporary.Path().c_str(), 1));
    testsupport::WriteFileBytes(dir / "proxy.pac", "function FindProxyForURL() { return 'DIRECT'; }");
    std::wstring path;
    uint32_t error = 1;
    auto file = DownloadScript(L"file://" + (dir / "proxy.pac").wstring(), path, error);
    ::unsetenv("TMPDIR");
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(0u, error);
    // Nothing is left in the temporary folder, even while the script is in
    // use: a program killed now leaves no file behind.
    EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));
    const std::filesystem::path downloaded(path);
    EXPECT_EQ("function FindProxyForURL() { return 'DIRECT'; }", testsupport::ReadFileBytes(downloaded));
    file.reset();
    EXPECT_FALSE(std::filesystem::exists(downloaded));
}

TEST(DownloadScriptTest, FailureLeavesNothingBehind)
{
    testsupport::TempDir dir;
    ASSERT_EQ(0, ::setenv("TMPDIR", dir.Path().c_str(), 1));
    std::wstring path = L"left over";
    uint32_t error = 0;
    EXPECT_EQ(nullptr, DownloadScript(L"file://" + (dir / "missing.pac").wstring(), path, error));
    EXPECT_EQ(0x800C0005u, error);
    EXPECT_EQ(L"", path);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    ::unsetenv("TMPDIR");
}
}
