#include "NetUtils/AutoProxyClient.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <sstream>

namespace
{
std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

class AutoProxyClientTest : public ::testing::Test
{
protected:
    // Runs the client road with the stand-in program and the script argument given.
    ProxyList RunStandIn(const std::string& script, std::chrono::milliseconds wait = std::chrono::seconds(30))
    {
        ProxyList list{{kProxyHttp, L"left.over", 1}};
        RunAutoProxyClient(list, Wide(script), L"https://srv.example/", &log, Wide(STANDIN_CLIENT_PATH), wait);
        return list;
    }

    std::wstring Log() const { return log.str(); }

    testsupport::TempDir dir;
    std::wostringstream log;
};

TEST_F(AutoProxyClientTest, ProgramPathBesideTheModule)
{
    EXPECT_EQ(L"/opt/zentry/pacwalker", GetAutoProxyClientPath(L"/opt/zentry/Zentry8"));
    EXPECT_EQ(L"C:\\Zentry/pacwalker", GetAutoProxyClientPath(L"C:\\Zentry\\Zentry8.exe"));
    EXPECT_EQ(L"pacwalker", GetAutoProxyClientPath(L"Zentry8"));
    EXPECT_EQ(L"", GetAutoProxyClientPath(L""));
}

TEST_F(AutoProxyClientTest, EvaluatesThroughThePacwalkerProgram)
{
    testsupport::WriteFileBytes(dir / "proxy.pac",
                                "function FindProxyForURL(url, host) { return 'PROXY p.example:3128; SOCKS s.example; DIRECT'; }");
    ProxyList list;
    RunAutoProxyClient(list, Wide("file://" + (dir / "proxy.pac").string()), L"https://srv.example/", &log,
                       Wide(PACWALKER_PATH), std::chrono::seconds(30));
    EXPECT_EQ((ProxyList{{kProxyHttp, L"p.example", 3128}, {kProxySocks, L"s.example", 1080}, {kProxyDirect, L"", 0}}),
              list);
    const std::wstring text = Log();
    EXPECT_EQ(0u, text.find(L"Started AutoProxy Client.  Waiting for response...\nAutoProxy Client exited with code 0\n"
                            L"AutoProxy Client logs follow:Succesfully loaded "))
        << text;
    EXPECT_NE(std::wstring::npos,
              text.find(L"Got PAC Script result for URI https://srv.example/ (host: srv.example) -- \"PROXY p.example:3128; "
                        L"SOCKS s.example; DIRECT\"\nAutoProxy Client: PROXY p.example:3128; SOCKS s.example:1080; DIRECT\n"))
        << text;
}

TEST_F(AutoProxyClientTest, AutoDetectionPassesOnlyTheTarget)
{
    ProxyList list;
    RunAutoProxyClient(list, L"", L"https://srv.example/", &log, Wide(STANDIN_CLIENT_PATH), std::chrono::seconds(30));
    EXPECT_EQ((ProxyList{{kProxySocks, L"only-target", 1}}), list);
    EXPECT_NE(std::wstring::npos, Log().find(L"logs follow:target=https://srv.example/\n")) << Log();
}

TEST_F(AutoProxyClientTest, ExitCodeOneLeavesTheListEmptyAndShowsTheLogs)
{
    EXPECT_TRUE(RunStandIn("exit:1").empty());
    EXPECT_EQ(L"Started AutoProxy Client.  Waiting for response...\nAutoProxy Client exited with code 1\n"
              L"AutoProxy Client logs follow:stand-in failing as asked\n",
              Log());
}

TEST_F(AutoProxyClientTest, TimeOutKillsTheProgram)
{
    // On a busy machine the program may be killed before it has written its
    // process id; then it is run again with a longer wait.
    const auto pidFile = dir / "pid";
    const auto written = [&] {
        return std::filesystem::exists(pidFile) && !testsupport::ReadFileBytes(pidFile).empty();
    };
    std::chrono::milliseconds wait(1500);
    for (int run = 0; run < 4 && !written(); ++run, wait *= 2)
    {
        log.str(L"");
        EXPECT_TRUE(RunStandIn("sleep:" + pidFile.string(), wait).empty());
        EXPECT_EQ(L"Started AutoProxy Client.  Waiting for response...\nTimed-out waiting for AutoProxy Client\n"
                  L"No AutoProxy Client logs were provided\n",
                  Log());
    }
    ASSERT_TRUE(written());
    const pid_t pid = std::stoi(testsupport::ReadFileBytes(pidFile));
    EXPECT_EQ(-1, ::kill(pid, 0));
    EXPECT_EQ(ESRCH, errno);
}

TEST_F(AutoProxyClientTest, EmptyResultsOfASuccessfulRunAreADirectConnection)
{
    EXPECT_EQ((ProxyList{{kProxyDirect, L"", 0}}), RunStandIn("print:"));
}

TEST_F(AutoProxyClientTest, ResultsLongerThanTheReadKeepOnlyWholeEntries)
{
    // 24 entries of 21 bytes ("PROXY p00.example:1; ") and a last one: the read
    // of 256 bytes ends inside the thirteenth entry.
    std::string results;
    for (int i = 0; i < 24; ++i)
        results += "PROXY p" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".example:1; ";
    results += "DIRECT";
    ASSERT_EQ(21u, std::string("PROXY p00.example:1; ").size());
    const ProxyList list = RunStandIn("print:" + results);
    ASSERT_EQ(12u, list.size());
    EXPECT_EQ((ProxyEntry{kProxyHttp, L"p11.example", 1}), list.back());

    // A read that ends exactly at an entry's end keeps that entry.
    std::string exact = std::string(256 - 12, ' ') + "PROXY last:9" + "; DIRECT";
    const ProxyList kept = RunStandIn("print:" + exact);
    ASSERT_EQ(1u, kept.size());
    EXPECT_EQ((ProxyEntry{kProxyHttp, L"last", 9}), kept[0]);

    // One entry cut in its host gives nothing rather than half a host.
    EXPECT_TRUE(RunStandIn("print:PROXY " + std::string(300, 'h') + ".example:8080").empty());
}

TEST_F(AutoProxyClientTest, ProgramThatCannotStart)
{
    ProxyList list{{kProxyDirect, L"", 0}};
    RunAutoProxyClient(list, L"file:///x.pac", L"https://srv/", &log, L"/nonexistent/pacwalker", std::chrono::seconds(1));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(L"Failed to start AutoProxy Client (/nonexistent/pacwalker); error code = 2\n", Log());

    log.str(L"");
    RunAutoProxyClient(list, L"file:///x.pac", L"https://srv/", &log, L"", std::chrono::seconds(1));
    EXPECT_EQ(L"Failed to determine path to AutoProxy Client\n", Log());

    // A null log takes nothing and the road still runs.
    RunAutoProxyClient(list, L"print:DIRECT", L"https://srv/", nullptr, Wide(STANDIN_CLIENT_PATH), std::chrono::seconds(30));
    EXPECT_EQ((ProxyList{{kProxyDirect, L"", 0}}), list);
}
}
