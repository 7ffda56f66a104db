#include "platform/proxy/AutoProxyScriptEngine.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

using platform::AutoProxyScriptEngine;
using platform::AutoProxyScriptOptions;

namespace
{
// Helpers that answer from a table and record what the script asked.
class TableHelpers : public platform::IAutoProxyHelpers
{
public:
    std::map<std::string, std::string> hosts{{"proxy.corp", "10.1.2.3"}};
    std::string localAddress = "192.168.7.9";
    std::vector<std::string> calls;

    bool IsResolvable(const char* host) override
    {
        calls.push_back(std::string("IsResolvable ") + host);
        return hosts.count(host) != 0;
    }
    uint32_t GetIPAddress(char* buffer, uint32_t* size) override
    {
        calls.push_back("GetIPAddress");
        return Copy(localAddress, buffer, size);
    }
    uint32_t ResolveHostName(const char* host, char* buffer, uint32_t* size) override
    {
        calls.push_back(std::string("ResolveHostName ") + host);
        const auto found = hosts.find(host);
        return found == hosts.end() ? 11001u : Copy(found->second, buffer, size);
    }
    bool IsInNet(const char* address, const char* destination, const char* mask) override
    {
        calls.push_back(std::string("IsInNet ") + address + " " + destination + " " + mask);
        return std::string(address) == "10.1.2.3";
    }

private:
    static uint32_t Copy(const std::string& text, char* buffer, uint32_t* size)
    {
        if (text.size() >= *size)
            return platform::kErrorInsufficientBuffer;
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        *size = static_cast<uint32_t>(text.size() + 1);
        return platform::kErrorSuccess;
    }
};

class ScriptEngineTest : public ::testing::Test
{
protected:
    // 2024-03-15 (a Friday) 14:30:45 UTC.
    static constexpr int64_t kFixedNow = 1710513045000;

    AutoProxyScriptOptions Options()
    {
        AutoProxyScriptOptions options;
        options.timeLimit = timeLimit;
        options.memoryLimit = 16u << 20;
        options.log = [this](const std::string& line) { log.push_back(line); };
        options.now = [] { return kFixedNow; };
        return options;
    }

    std::string WriteScript(const std::string& text)
    {
        const auto path = dir / ("script" + std::to_string(++scripts) + ".pac");
        testsupport::WriteFileBytes(path, text);
        return path.string();
    }

    // Runs a script and returns the engine's code; result receives its answer.
    uint32_t Run(const std::string& script, std::string& result, const std::string& url = "http://www.example.com/",
                 const std::string& host = "www.example.com")
    {
        result.clear();
        AutoProxyScriptEngine engine(Options());
        const uint32_t init = engine.Initialize(0, WriteScript(script), &helpers);
        if (init != platform::kErrorSuccess)
            return init;
        const uint32_t code = engine.GetProxyInfo(url, host, result);
        EXPECT_EQ(platform::kErrorSuccess, engine.DeInitialize());
        return code;
    }

    // The text of a JavaScript expression evaluated inside FindProxyForURL.
    std::string Eval(const std::string& expression)
    {
        std::string result;
        const uint32_t code = Run("function FindProxyForURL(url, host) { return String(" + expression + "); }", result);
        EXPECT_EQ(platform::kErrorSuccess, code) << expression;
        return result;
    }

    std::chrono::milliseconds timeLimit{10000};
    testsupport::TempDir dir;
    int scripts = 0;
    TableHelpers helpers;
    std::vector<std::string> log;
};

TEST_F(ScriptEngineTest, AnswersWhatFindProxyForUrlReturnsForTheTarget)
{
    std::string result;
    ASSERT_EQ(platform::kErrorSuccess,
              Run("function FindProxyForURL(url, host) { return 'PROXY ' + host + ':8080; DIRECT /* ' + url + ' */'; }",
                  result, "http://a.example/x", "a.example"));
    EXPECT_EQ("PROXY a.example:8080; DIRECT /* http://a.example/x */", result);
}

TEST_F(ScriptEngineTest, StandardHelperFunctions)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"isPlainHostName('www')", "true"},
        {"isPlainHostName('www.example.com')", "false"},
        {"dnsDomainIs('www.example.com', '.example.com')", "true"},
        {"dnsDomainIs('www', '.example.com')", "false"},
        {"localHostOrDomainIs('www.example.com', 'www.example.com')", "true"},
        {"localHostOrDomainIs('www', 'www.example.com')", "true"},
        {"localHostOrDomainIs('www.other.com', 'www.example.com')", "false"},
        {"dnsDomainLevels('www')", "0"},
        {"dnsDomainLevels('www.example.com')", "2"},
        {"shExpMatch('http://home.example.com/people/x', '*/people/*')", "true"},
        {"shExpMatch('www.example.com', '*.example.c?m')", "true"},
        {"shExpMatch('www.example.org', '*.example.com')", "false"},
        {"shExpMatch('a.b', 'a?b')", "true"},
        {"shExpMatch('aXb', 'a.b')", "false"},
        {"shExpMatch('', '*')", "true"},
        {"shExpMatch('abc', '')", "false"},
        {"isResolvable('proxy.corp')", "true"},
        {"isResolvable('nowhere.corp')", "false"},
        {"dnsResolve('proxy.corp')", "10.1.2.3"},
        {"dnsResolve('nowhere.corp')", "null"},
        {"myIpAddress()", "192.168.7.9"},
        {"isInNet('10.1.2.3', '10.0.0.0', '255.0.0.0')", "true"},
        {"isInNet('11.1.2.3', '10.0.0.0', '255.0.0.0')", "false"},
        // The clock stands at Friday 2024-03-15 14:30:45 UTC.
        {"weekdayRange('FRI', 'GMT')", "true"},
        {"weekdayRange('MON', 'THU', 'GMT')", "false"},
        {"weekdayRange('THU', 'SAT', 'GMT')", "true"},
        {"weekdayRange('SAT', 'FRI', 'GMT')", "true"},
        {"weekdayRange('SAT', 'THU', 'GMT')", "false"},
        {"dateRange(15, 'GMT')", "true"},
        {"dateRange('MAR', 'GMT')", "true"},
        {"dateRange(2024, 'GMT')", "true"},
        {"dateRange(1, 14, 'GMT')", "false"},
        {"dateRange(28, 15, 'GMT')", "true"},
        {"dateRange('JAN', 'MAR', 'GMT')", "true"},
        {"dateRange('NOV', 'FEB', 'GMT')", "false"},
        {"dateRange(16, 'MAR', 20, 'APR', 'GMT')", "false"},
        {"dateRange(1, 'DEC', 15, 'MAR', 'GMT')", "true"},
        {"dateRange('DEC', 2023, 'MAR', 2024, 'GMT')", "true"},
        {"dateRange(1, 'JAN', 2025, 1, 'FEB', 2025, 'GMT')", "false"},
        {"dateRange(1, 'JAN')", "false"},
        {"timeRange(14, 'GMT')", "true"},
        {"timeRange(9, 14, 'GMT')", "true"},
        {"timeRange(15, 17, 'GMT')", "false"},
        {"timeRange(22, 15, 'GMT')", "true"},
        {"timeRange(14, 30, 14, 30, 'GMT')", "true"},
        {"timeRange(14, 31, 15, 0, 'GMT')", "false"},
        {"timeRange(14, 30, 45, 14, 30, 45, 'GMT')", "true"},
        {"timeRange(14, 30, 46, 14, 30, 50, 'GMT')", "false"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(expected, Eval(expression)) << expression;
}

TEST_F(ScriptEngineTest, NameHelpersCallBackWithTheirArguments)
{
    Eval("dnsResolve('proxy.corp') + isInNet('proxy.corp', '10.0.0.0', '255.0.0.0') + myIpAddress()");
    EXPECT_EQ((std::vector<std::string>{"ResolveHostName proxy.corp", "IsInNet proxy.corp 10.0.0.0 255.0.0.0",
                                        "GetIPAddress"}),
              helpers.calls);
}

TEST_F(ScriptEngineTest, ScriptReachesNothingButTheHelpers)
{
    EXPECT_EQ("undefined undefined undefined undefined undefined",
              Eval("[typeof require, typeof print, typeof Duktape, typeof process, typeof XMLHttpRequest].join(' ')"));
}

TEST_F(ScriptEngineTest, AlertWritesOneLogLine)
{
    Eval("alert('line one\\nline two'), 1");
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("alert: line one line two", log[0]);
}

TEST_F(ScriptEngineTest, FailuresOfTheScript)
{
    struct Case
    {
        const char* name;
        const char* script;
        uint32_t code;
    };
    const Case cases[] = {
        {"throws", "function FindProxyForURL(u, h) { throw new Error('boom'); }", platform::kErrorBadAutoProxyScript},
        {"gives a number", "function FindProxyForURL(u, h) { return 42; }", platform::kErrorBadAutoProxyScript},
        {"gives nothing", "function FindProxyForURL(u, h) { }", platform::kErrorBadAutoProxyScript},
        {"has no function", "var FindProxyForURL = 'DIRECT';", platform::kErrorBadAutoProxyScript},
        {"throws at the top", "throw 'top';", platform::kErrorBadAutoProxyScript},
        {"does not compile", "function FindProxyForURL(u, h) { return 'DIRECT' ", platform::kErrorBadAutoProxyScript},
    };
    for (const auto& c : cases)
    {
        std::string result = "left over";
        EXPECT_EQ(c.code, Run(c.script, result)) << c.name;
        EXPECT_EQ("", result) << c.name;
    }
    EXPECT_NE(std::string::npos, log[0].find("boom")) << log[0];
}

TEST_F(ScriptEngineTest, ScriptThatLoopsForeverIsStoppedAtItsTimeLimit)
{
    timeLimit = std::chrono::milliseconds(1000);
    for (const char* script : {"function FindProxyForURL(u, h) { for (;;) {} }",
                               "while (true) { try { for (;;) {} } catch (e) {} }",
                               "function FindProxyForURL(u, h) { return FindProxyForURL(u, h) + FindProxyForURL(u, h); }"})
    {
        log.clear();
        std::string result;
        const uint32_t code = Run(script, result);
        EXPECT_TRUE(code == platform::kErrorTimeout || code == platform::kErrorBadAutoProxyScript) << script;
    }
    std::string result;
    EXPECT_EQ(platform::kErrorTimeout, Run("function FindProxyForURL(u, h) { for (;;) {} }", result));
    EXPECT_EQ("AutoProxy script stopped: it ran longer than 1000 ms", log.back());
}

TEST_F(ScriptEngineTest, ScriptThatAllocatesWithoutEndIsStoppedAtItsMemoryCap)
{
    timeLimit = std::chrono::seconds(60);
    std::string result;
    // Many live strings, then one string far over the cap.
    EXPECT_EQ(platform::kErrorNotEnoughMemory,
              Run("function FindProxyForURL(u, h) { var a = []; for (;;) a.push('x'.repeat(100000) + a.length); }",
                  result));
    EXPECT_EQ("AutoProxy script stopped: it needed more than 16777216 bytes of memory", log.back());
    EXPECT_EQ(platform::kErrorNotEnoughMemory, Run("function FindProxyForURL(u, h) { return 'x'.repeat(1 << 28); }", result));
}

TEST_F(ScriptEngineTest, EachInitialisationStartsOnAFreshHeap)
{
    AutoProxyScriptEngine engine(Options());
    ASSERT_EQ(platform::kErrorSuccess,
              engine.Initialize(0, WriteScript("var n = 0; function FindProxyForURL(u, h) { return 'PROXY p:' + (++n); }"),
                                &helpers));
    std::string result;
    ASSERT_EQ(platform::kErrorSuccess, engine.GetProxyInfo("http://a/", "a", result));
    EXPECT_EQ("PROXY p:1", result);
    ASSERT_EQ(platform::kErrorSuccess,
              engine.Initialize(0, WriteScript("function FindProxyForURL(u, h) { return typeof n; }"), &helpers));
    ASSERT_EQ(platform::kErrorSuccess, engine.GetProxyInfo("http://a/", "a", result));
    EXPECT_EQ("undefined", result);
    EXPECT_EQ(platform::kErrorSuccess, engine.DeInitialize());
    EXPECT_EQ(platform::kErrorInvalidOperation, engine.DeInitialize());
    EXPECT_EQ(platform::kErrorInvalidOperation, engine.GetProxyInfo("http://a/", "a", result));
}

TEST_F(ScriptEngineTest, MissingOrOversizedScriptFile)
{
    AutoProxyScriptEngine engine(Options());
    EXPECT_EQ(2u, engine.Initialize(0, (dir / "missing.pac").string(), &helpers));
    AutoProxyScriptOptions small = Options();
    small.maxScriptBytes = 10;
    AutoProxyScriptEngine smallEngine(small);
    EXPECT_EQ(platform::kErrorNotEnoughMemory, smallEngine.Initialize(0, WriteScript("// more than ten bytes"), &helpers));
}

TEST_F(ScriptEngineTest, NameSaysWhichEngine)
{
    EXPECT_EQ(0u, AutoProxyScriptEngine::Name().rfind(L"duktape 2.", 0));
}
}
