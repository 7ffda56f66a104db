// The connection test's walk and automatic configuration against a scripted
// host: which servers are tried, what the report says after each failure
// code, and that a proxy without another discovered proxy cannot loop.

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "NetUtils/ConnectionProxy.h"
#include "NetUtils/ConnectionSettings.h"
#include "NetUtils/ServerEntry.h"
#include "app/accounts/ConnectionTestRunner.h"
#include "tests/app/ConnectionTestFakes.h"

namespace connectiontestrunnertest
{
namespace
{
using connectiontestfakes::Outcome;
using connectiontestfakes::ScriptedHost;

struct RunnerFixture : ::testing::Test
{
    CConnectionSettings settings{L"Main", nullptr};
    ScriptedHost host;
    CConnectionTestRunner runner{settings, host, host};

    void SetUp() override
    {
        settings.AddServerEntry(kConnectionTypeTradingServer, 0, L"Trading", L"Trading Server", 1001, 1001);
        settings.AddServerEntry(kConnectionTypeTradingServer, 2, L"TradingGw", L"Trading via gateway", 443, 443);
        settings.AddServerEntry(kConnectionTypeChat, 0, L"Chat", L"Chat Server", 1002, 1002);
    }
};
}

TEST_F(RunnerFixture, WalkTestsOnlyTheCurrentProtocolAndListsReachedServers)
{
    host.outcomes = {{true, 0}, {true, 0}};
    const auto reached = runner.TestConnectors(L"server.example");
    EXPECT_EQ(host.tested, (std::vector<std::wstring>{L"Trading", L"Chat"}));
    EXPECT_EQ(CConnectionTestRunner::ResultsText(reached),
              L"The following servers were successfully connected to:\n    Trading Server\n    Chat Server\n");
    EXPECT_EQ(host.report, L"[Trading]\nTest Successful.\n\n[Chat]\nTest Successful.\n\n");

    host.tested.clear();
    settings.UseSSL = 1;
    settings.UseProxyServer = 1;
    settings.ProxyType = CConnectionSettings::kProxyGatewaySsl;
    host.outcomes = {{false, 1}};
    EXPECT_EQ(CConnectionTestRunner::ResultsText(runner.TestConnectors(L"server.example")), L"Connection test unsuccessful.\n");
    EXPECT_EQ(host.tested, (std::vector<std::wstring>{L"TradingGw"}));
}

TEST_F(RunnerFixture, CredentialsRestartTheSameServerAndCancelEndsTheWalk)
{
    settings.UseProxyServer = 1;
    settings.ProxyType = CConnectionSettings::kProxyHttp;
    host.outcomes = {{false, 3}, {true, 0}, {false, 4}};
    host.prompts = {ProxyCredentialsEntered, ProxyCredentialsDeclined};
    const auto reached = runner.TestConnectors(L"server.example");
    EXPECT_EQ(host.tested, (std::vector<std::wstring>{L"Trading", L"Trading", L"Chat"}));
    EXPECT_EQ(host.credentialsPassed, 1);
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_EQ(host.report, L"[Trading]\nHTTP Proxy Authentication Failed.\n\nRe-starting the connection test.\n\n"
                           L"[Trading]\nTest Successful.\n\n"
                           L"[Chat]\nHTTP Proxy Authentication Failed.\n\nHTTP Proxy credentials not provided.\n"
                           L"Terminating Connection Test.\n\n");
}

// A discovered proxy that failed, or one the user skipped, is followed by the
// next only while one is left; with none left the server counts as failed.
TEST_F(RunnerFixture, DiscoveredProxiesAreRetriedOnlyWhileOneIsLeft)
{
    settings.UseProxyServer = 1;
    settings.ProxyType = CConnectionSettings::kProxyAutoConfigured;
    host.discoveredLeft = 1;
    host.outcomes = {{false, 5}, {false, 5}, {false, 3}};
    host.prompts = {ProxyCredentialsSkipped};
    EXPECT_TRUE(runner.TestConnectors(L"server.example").empty());
    EXPECT_EQ(host.tested, (std::vector<std::wstring>{L"Trading", L"Trading", L"Chat"}));
    EXPECT_EQ(host.report, L"[Trading]\nPAC/WPAD discovered proxy failed.\nTrying next PAC/WPAD discovered proxy.\n\n"
                           L"[Trading]\nPAC/WPAD discovered proxy failed.\nTest Failed.\n\n"
                           L"[Chat]\nHTTP Proxy Authentication Failed.\n\nHTTP Proxy credentials not provided.\n"
                           L"Test Failed.\n\n");

    // An empty list that keeps answering 5 ends too, in the candidate test.
    host.outcomes.clear();
    host.byKind = [](int32_t) { return Outcome{false, 5}; };
    host.attempts = 0;
    CServerEntry* entry = nullptr;
    std::vector<CServerEntry*> entries;
    settings.ListServerEntries(entries);
    entry = entries[0];
    EXPECT_EQ(runner.TestCandidate(*entry, CConnectionSettings::kProxyAutoConfigured), 0);
    EXPECT_EQ(host.attempts, 1);
}

TEST_F(RunnerFixture, SecurityKeyLines)
{
    struct Case
    {
        bool first, second, ok;
        const wchar_t* report;
    };
    const Case cases[] = {
        {true, true, true, L"Security key 1 OK.\nSecurity key 2 OK.\n"},
        {false, true, true, L"Security key 2 OK.\n"},
        {false, false, false,
         L"Security Error: Unable to setup security keys.\nUnable to connect to any server from this workstation.\n\n"},
    };
    for (const Case& c : cases)
    {
        host.report.clear();
        host.keys[0] = c.first;
        host.keys[1] = c.second;
        EXPECT_EQ(runner.CheckSecurityKeys(), c.ok);
        EXPECT_EQ(host.report, c.report);
    }
}

TEST_F(RunnerFixture, AutomaticConfigurationStopsAtTheFirstWayThatWorks)
{
    std::vector<CServerEntry*> entries;
    settings.ListServerEntries(entries);
    settings.ProxyType = CConnectionSettings::kProxyHttp;
    settings.UseProxyServer = 1;
    host.byKind = [](int32_t kind) { return Outcome{kind == 0, 1}; };
    EXPECT_EQ(runner.AutoConfigure(*entries[0], L"server.example"), 0);
    EXPECT_EQ(settings.ProxyType, CConnectionSettings::kProxyNone);
    EXPECT_EQ(settings.UseProxyServer, 0);
    EXPECT_EQ(settings.PreviousServer, L"server.example");
    EXPECT_EQ(host.report, L"Trying Direct Connection.\nDirect Connection Successful.\n\n"
                           L"Successfully configured your connection.\n\n");
}

TEST_F(RunnerFixture, AutomaticConfigurationThatFailsPutsTheSettingsBack)
{
    std::vector<CServerEntry*> entries;
    settings.ListServerEntries(entries);
    settings.ProxyType = CConnectionSettings::kProxySocks4;
    settings.UseProxyServer = 1;
    settings.UseWpad = false;
    settings.PreviousServer = L"old";
    host.proxyValid = false;
    host.byKind = [](int32_t) { return Outcome{false, 2}; };
    std::vector<std::wstring> steps;
    EXPECT_EQ(runner.AutoConfigure(*entries[0], L"new", [&](const std::wstring& s) { steps.push_back(s); }), -1);
    EXPECT_EQ(settings.ProxyType, CConnectionSettings::kProxySocks4);
    EXPECT_EQ(settings.UseProxyServer, 1);
    EXPECT_FALSE(settings.UseWpad);
    EXPECT_EQ(settings.PreviousServer, L"old");
    ASSERT_EQ(steps.size(), AutoConfigCandidates().size());
    EXPECT_EQ(steps[7], L"Trying HTTP Proxy");
    // Only the direct way reaches the server; the proxies are refused by
    // their own check.
    EXPECT_EQ(host.attempts, 1);
    EXPECT_NE(host.report.find(L"Trying SOCKS4 Proxy.\nNo proxy address.\nThe proxy setting is invalid, test skipped.\n\n"
                               L"SOCKS4 Proxy Unsuccessful.\n\n"),
              std::wstring::npos);
    EXPECT_TRUE(host.report.ends_with(L"All connection attempts failed. Could not configure connection.\n\n"));
}
}
