// The pacwalker program as a process: its command line, its two streams and
// its exit code, on scripts served over HTTP on 127.0.0.1 and from local
// files, checked against an independent evaluator (Debian's pacparser).

#include "platform/files/CaptureFile.h"
#include "platform/system/ChildProcess.h"

#include "tests/support/HttpFileServer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <sstream>

namespace
{
struct Outcome
{
    std::string out;
    std::string err;
    int code = -1;
    bool finished = false;
};

Outcome RunProgram(const std::string& path, std::vector<std::string> arguments,
                   std::chrono::milliseconds timeout = std::chrono::seconds(60))
{
    platform::CaptureFile out;
    platform::CaptureFile err;
    EXPECT_EQ(0, out.Create());
    EXPECT_EQ(0, err.Create());
    platform::ChildProcess child;
    Outcome outcome;
    if (child.Start(path, arguments, out.Fd(), err.Fd()) != 0)
        return outcome;
    int error = 0;
    outcome.finished = child.Wait(timeout, outcome.code, error) == platform::ChildProcess::WaitResult::Exited;
    child.KillAndReap();
    uint64_t size = 0;
    out.ReadHead(1 << 20, outcome.out, size);
    err.ReadHead(1 << 20, outcome.err, size);
    return outcome;
}

Outcome Pacwalker(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), ZENTRY_PROGRAM_PATH);
    return RunProgram(ZENTRY_PROGRAM_PATH, arguments);
}

// The proxy list of a script result in the form pacwalker writes, by the
// client's parsing rules, written here apart from the client's own code.
std::string Normalised(const std::string& result)
{
    if (result.empty())
        return "DIRECT";
    std::vector<std::string> entries;
    std::stringstream segments(result);
    std::string segment;
    while (std::getline(segments, segment, ';'))
    {
        std::istringstream words(segment);
        std::string keyword;
        std::string target;
        if (!(words >> keyword))
            continue;
        for (char& c : keyword)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (keyword == "DIRECT")
        {
            entries.push_back("DIRECT");
            continue;
        }
        if ((keyword != "PROXY" && keyword != "SOCKS") || !(words >> target))
            continue;
        const auto colon = target.find(':');
        const std::string host = target.substr(0, colon);
        std::string port = keyword == "PROXY" ? "443" : "1080";
        if (colon != std::string::npos && colon + 1 < target.size())
        {
            const std::string digits = target.substr(colon + 1);
            const bool numeric = digits.size() <= 5 && digits.find_first_not_of("0123456789") == std::string::npos;
            port = numeric && std::stoul(digits) <= 65535 ? std::to_string(std::stoul(digits)) : "0";
        }
        if (!host.empty())
            entries.push_back(keyword + " " + host + ":" + port);
    }
    std::string text;
    for (const auto& entry : entries)
        text += (text.empty() ? "" : "; ") + entry;
    return text;
}

// pacparser's answer, through Debian's own interpreter, with a time-out of its own.
std::string Pacparser(const std::string& scriptPath, const std::string& url, const std::string& host)
{
    const std::string code =
        "import sys, pacparser\n"
        "pacparser.init()\n"
        "pacparser.parse_pac_file(sys.argv[1])\n"
        "sys.stdout.write(pacparser.find_proxy(sys.argv[2], sys.argv[3]))\n"
        "pacparser.cleanup()\n";
    const Outcome outcome = RunProgram("/usr/bin/python3", {"python3", "-W", "ignore", "-c", code, scriptPath, url, host},
                                       std::chrono::seconds(30));
    EXPECT_TRUE(outcome.finished) << "pacparser did not finish";
    EXPECT_EQ(0, outcome.code) << outcome.err;
    return outcome.out;
}

class PacWalkerTest : public ::testing::Test
{
protected:
    std::string Script(const std::string& name, const std::string& text)
    {
        testsupport::WriteFileBytes(dir / name, text);
        return (dir / name).string();
    }

    testsupport::TempDir dir;
};

TEST_F(PacWalkerTest, UsageErrors)
{
    for (const auto& arguments : {std::vector<std::string>{}, std::vector<std::string>{"a", "b", "c"}})
    {
        const Outcome outcome = Pacwalker(arguments);
        EXPECT_EQ(1, outcome.code);
        EXPECT_EQ("", outcome.out);
        EXPECT_EQ(std::string("Usage: ") + ZENTRY_PROGRAM_PATH + " [<PAC Script URL>] <Target URI>\n", outcome.err);
    }
}

TEST_F(PacWalkerTest, ProxyListsFromServedAndLocalScripts)
{
    struct Case
    {
        const char* answer;
        const char* output;
    };
    const Case cases[] = {
        {"DIRECT", "DIRECT"},
        {"PROXY 10.0.0.1:3128; PROXY proxy2.example:8080", "PROXY 10.0.0.1:3128; PROXY proxy2.example:8080"},
        {"SOCKS socks.example:1081; DIRECT", "SOCKS socks.example:1081; DIRECT"},
        {"PROXY a.example; SOCKS b.example; PROXY c.example:", "PROXY a.example:443; SOCKS b.example:1080; PROXY c.example:443"},
        {"proxy a.example:8080; socks b.example:9; direct", "PROXY a.example:8080; SOCKS b.example:9; DIRECT"},
    };
    testsupport::HttpFileServer server(dir.Path());
    int n = 0;
    for (const auto& c : cases)
    {
        const std::string name = "case" + std::to_string(++n) + ".pac";
        const std::string path =
            Script(name, std::string("function FindProxyForURL(url, host) { return '") + c.answer + "'; }");
        for (const std::string& address : {server.Url(name), "file://" + path})
        {
            const Outcome outcome = Pacwalker({address, "https://srv.example/"});
            EXPECT_EQ(c.output, outcome.out) << address;
            EXPECT_EQ(0, outcome.code) << address;
            EXPECT_NE(std::string::npos, outcome.err.find("Downloaded PAC Script " + address + " to ")) << outcome.err;
            EXPECT_NE(std::string::npos,
                      outcome.err.find(std::string("Got PAC Script result for URI https://srv.example/ (host: srv.example) -- \"") +
                                       c.answer + "\"\n"))
                << outcome.err;
        }
    }
}

TEST_F(PacWalkerTest, UnreachableOrMissingScript)
{
    testsupport::HttpFileServer server(dir.Path());
    const std::string refused = "http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) + "/proxy.pac";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {refused, "2148270084"},
        {server.Url("missing.pac"), "2148270086"},
        {"file://" + (dir / "missing.pac").string(), "2148270085"},
    };
    for (const auto& [address, code] : cases)
    {
        const Outcome outcome = Pacwalker({address, "https://srv.example/"});
        EXPECT_EQ(1, outcome.code) << address;
        EXPECT_EQ("", outcome.out) << address;
        EXPECT_NE(std::string::npos, outcome.err.find("Failed to download PAC Script " + address + "; error code = " + code + "\n"))
            << outcome.err;
    }
}

TEST_F(PacWalkerTest, FailingScriptsGiveNoList)
{
    const std::vector<std::string> scripts = {
        "function FindProxyForURL(url, host) { throw new Error('broken'); }",
        "function FindProxyForURL(url, host) { return 8080; }",
        "function FindProxyForURL(url, host) { return 'HTTPS a.example:1'; }",
        "syntax error here",
    };
    int n = 0;
    for (const auto& script : scripts)
    {
        const Outcome outcome = Pacwalker({"file://" + Script("f" + std::to_string(++n) + ".pac", script), "http://a.example/"});
        EXPECT_EQ(1, outcome.code) << script;
        EXPECT_EQ("", outcome.out) << script;
    }
}

TEST_F(PacWalkerTest, ScriptsThatLoopOrAllocateWithoutEndAreStopped)
{
    const std::vector<std::string> scripts = {
        "function FindProxyForURL(url, host) { for (;;) {} }",
        "function FindProxyForURL(url, host) { var a = []; for (;;) a.push('x'.repeat(100000) + a.length); }",
    };
    int n = 0;
    for (const auto& script : scripts)
    {
        const Outcome outcome = Pacwalker({"file://" + Script("l" + std::to_string(++n) + ".pac", script), "http://a.example/"});
        ASSERT_TRUE(outcome.finished) << script;
        EXPECT_EQ(1, outcome.code) << script;
        EXPECT_EQ("", outcome.out) << script;
        EXPECT_NE(std::string::npos, outcome.err.find("AutoProxy script stopped: it ")) << outcome.err;
        EXPECT_NE(std::string::npos, outcome.err.find("Failed to get Proxy for URI http://a.example/ (host: a.example); error code = "))
            << outcome.err;
    }
}

// Scripts that try to outlast or outgrow the sandbox end within the time
// limit (5 s) plus a margin, with the failure line and exit code of any
// failed evaluation, or with their output cut. The margin is counted in the
// program's processor time, which a busy machine does not stretch; the
// wall time only has to stay well below the run's own time-out.
TEST_F(PacWalkerTest, HostileScriptsEndWithinTheirLimits)
{
    const auto childrenCpu = [] {
        rusage usage{};
        ::getrusage(RUSAGE_CHILDREN, &usage);
        const auto time = [](const timeval& t) {
            return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
        };
        return time(usage.ru_utime) + time(usage.ru_stime);
    };
    const auto timed = [&](const std::string& name, const std::string& script) {
        const auto start = std::chrono::steady_clock::now();
        const auto cpuBefore = childrenCpu();
        Outcome outcome = Pacwalker({"file://" + Script(name, script), "http://a.example/"});
        EXPECT_TRUE(outcome.finished) << script;
        EXPECT_LT(childrenCpu() - cpuBefore, std::chrono::seconds(5 + 4)) << script;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5 + 25)) << script;
        return outcome;
    };
    const std::string failed = "Failed to get Proxy for URI http://a.example/ (host: a.example); error code = ";

    // Backtracking matches, each cut by the step limit and the error caught.
    Outcome regex = timed("regex.pac", "function FindProxyForURL(url, host) { var s = 'a'.repeat(40);"
                                       " for (;;) { try { /(a+)+b/.test(s); } catch (e) {} } }");
    EXPECT_EQ(1, regex.code);
    EXPECT_EQ("", regex.out);
    EXPECT_NE(std::string::npos, regex.err.find("AutoProxy script stopped: it ran longer than 5000 ms")) << regex.err;
    EXPECT_NE(std::string::npos, regex.err.find(failed + "1460")) << regex.err;

    // An answer of 20 MiB is taken up to 64 KiB.
    Outcome large = timed("large.pac", "function FindProxyForURL(url, host) { return 'DIRECT; '.repeat(2621440); }");
    EXPECT_EQ(0, large.code);
    EXPECT_LE(large.out.size(), 65536u);
    EXPECT_EQ(0u, large.out.rfind("DIRECT; DIRECT", 0));
    EXPECT_NE(std::string::npos, large.err.find("AutoProxy script answer cut at 65536 bytes of 20971520")) << large.err.size();
    EXPECT_LT(large.err.size(), 2u * 65536u);

    // alert without end: the log keeps 64 KiB of it, one line says so, and
    // the evaluation's failure line still follows.
    Outcome chatty = timed("alert.pac", "function FindProxyForURL(url, host) { for (;;) alert('x'.repeat(150)); }");
    EXPECT_EQ(1, chatty.code);
    EXPECT_EQ("", chatty.out);
    EXPECT_NE(std::string::npos, chatty.err.find("AutoProxy script alerts cut at 65536 bytes")) << chatty.err.size();
    EXPECT_NE(std::string::npos, chatty.err.find(failed + "1460")) << chatty.err.size();
    EXPECT_LT(chatty.err.size(), 2u * 65536u);
}

// The downloaded script is never on disk while it runs, so a program killed
// at any moment leaves nothing in the temporary folder.
TEST_F(PacWalkerTest, AKilledProgramLeavesNoScriptBehind)
{
    testsupport::TempDir temporary;
    const std::string script = Script("loop.pac", "function FindProxyForURL(url, host) { for (;;) {} }");
    ASSERT_EQ(0, ::setenv("TMPDIR", temporary.Path().c_str(), 1));
    platform::CaptureFile out;
    platform::CaptureFile err;
    ASSERT_EQ(0, out.Create());
    ASSERT_EQ(0, err.Create());
    platform::ChildProcess child;
    const int started = child.Start(ZENTRY_PROGRAM_PATH, {ZENTRY_PROGRAM_PATH, "file://" + script, "http://a.example/"},
                                    out.Fd(), err.Fd());
    ::unsetenv("TMPDIR");
    ASSERT_EQ(0, started);
    // Wait until the script runs, then kill the program.
    std::string log;
    for (int i = 0; i < 500 && log.find("Downloaded PAC Script") == std::string::npos; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        uint64_t size = 0;
        err.ReadHead(1 << 16, log, size);
    }
    ASSERT_NE(std::string::npos, log.find("Downloaded PAC Script")) << log;
    child.KillAndReap();
    EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));
}

TEST_F(PacWalkerTest, AgreesWithAnIndependentEvaluator)
{
    struct Case
    {
        const char* body;
        const char* url;
        const char* host;
    };
    const Case cases[] = {
        {"return 'DIRECT';", "http://www.example.com/", "www.example.com"},
        {"if (dnsDomainIs(host, '.example.com')) return 'PROXY 10.0.0.1:3128; PROXY 10.0.0.2:8080'; return 'DIRECT';",
         "http://www.example.com/a", "www.example.com"},
        {"if (dnsDomainIs(host, '.example.com')) return 'PROXY 10.0.0.1:3128; PROXY 10.0.0.2:8080'; return 'DIRECT';",
         "http://www.example.org/a", "www.example.org"},
        {"if (shExpMatch(url, '*://internal.*')) return 'DIRECT'; return 'SOCKS 127.0.0.1:1080; DIRECT';",
         "http://internal.example/x", "internal.example"},
        {"if (shExpMatch(url, '*://internal.*')) return 'DIRECT'; return 'SOCKS 127.0.0.1:1080; DIRECT';",
         "https://external.example/x", "external.example"},
        {"if (isInNet(host, '10.0.0.0', '255.0.0.0')) return 'PROXY 10.1.1.1'; return 'proxy 192.168.0.1:81; socks 127.0.0.1';",
         "http://10.2.3.4/", "10.2.3.4"},
        {"if (isInNet(host, '10.0.0.0', '255.0.0.0')) return 'PROXY 10.1.1.1'; return 'proxy 192.168.0.1:81; socks 127.0.0.1';",
         "http://172.16.0.1/", "172.16.0.1"},
        {"if (isPlainHostName(host)) return 'DIRECT'; if (localHostOrDomainIs(host, 'www.example.com')) return 'PROXY a.example:1';"
         " return 'PROXY b.example:2; DIRECT';",
         "http://intranet/", "intranet"},
        {"if (isPlainHostName(host)) return 'DIRECT'; if (localHostOrDomainIs(host, 'www.example.com')) return 'PROXY a.example:1';"
         " return 'PROXY b.example:2; DIRECT';",
         "http://www.example.com/", "www.example.com"},
        {"return isResolvable('127.0.0.1') ? 'PROXY ' + dnsResolve('127.0.0.1') + ':8080' : 'DIRECT';", "http://localhost/",
         "localhost"},
        {"return 'PROXY p' + dnsDomainLevels(host) + '.example:' + (8000 + host.length);", "http://a.b.c.example/",
         "a.b.c.example"},
        {"return '  PROXY   a.example:1 ;; HTTPS b:2; SOCKS c.example:70000;DIRECT;';", "http://x.example/", "x.example"},
        {"return 'PROXY d.example:80x; SOCKS e.example; PROXY :1';", "http://x.example/", "x.example"},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        const std::string path =
            Script("e" + std::to_string(++n) + ".pac", std::string("function FindProxyForURL(url, host) { ") + c.body + " }");
        const std::string expected = Normalised(Pacparser(path, c.url, c.host));
        const Outcome outcome = Pacwalker({"file://" + path, c.url});
        EXPECT_EQ(expected, outcome.out) << c.body << " for " << c.url;
        EXPECT_EQ(expected.empty() ? 1 : 0, outcome.code) << c.body;
    }
}
}
