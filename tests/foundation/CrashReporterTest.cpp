#include "foundation/CrashReporter.h"

#include "platform/text/Text.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <regex>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
namespace fs = std::filesystem;

// Runs the crashing helper program and answers how it ended (wait status).
int RunHelper(const fs::path& program, const std::vector<std::string>& arguments)
{
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // The sanitizers leave the fatal signals to the crash reporter.
    std::string asan = "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_abort=0:handle_sigill=0:"
                       "handle_sigfpe=0:handle_sigtrap=0:detect_leaks=0:allow_user_segv_handler=1";
    std::string ubsan = "UBSAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_abort=0:handle_sigill=0:"
                        "handle_sigfpe=0:halt_on_error=1";
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0 && std::strncmp(*e, "UBSAN_OPTIONS=", 14) != 0)
            env.push_back(*e);
    env.push_back(asan.data());
    env.push_back(ubsan.data());
    env.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), env.data()) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// The one report in folder for the program name.
fs::path FindReport(const fs::path& folder, const std::string& program)
{
    const std::regex name(program + "_[0-9]{8}_[0-9]{6}\\.txt");
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (std::regex_match(entry.path().filename().string(), name))
            found.push_back(entry.path());
    EXPECT_EQ(1u, found.size()) << folder;
    return found.empty() ? fs::path() : found.front();
}

std::vector<std::string> ReadReportLines(const fs::path& report)
{
    const std::string text = testsupport::ReadFileBytes(report);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

// Checks the stack section: from "Stack:" on, lines of four words at rising
// addresses starting at the reported stack pointer, the last one maybe
// shorter, then an empty line.
void ExpectStackDumpLayout(const std::vector<std::string>& lines)
{
    const auto title = std::find(lines.begin(), lines.end(), "Stack:");
    ASSERT_NE(lines.end(), title);
    std::smatch esp;
    ASSERT_GT(lines.size(), 6u);
    ASSERT_TRUE(std::regex_search(lines[7], esp, std::regex("ESP: 0x([0-9a-f]{8,})")));
    const std::regex full("0x([0-9a-f]{8,}): ([0-9a-f]{8} ){4}[ -~]{16}");
    const std::regex shortLine("0x([0-9a-f]{8,}): (([0-9a-f]{8} ){1}( {9}){3}[ -~]{4}|([0-9a-f]{8} ){2}( {9}){2}[ -~]{8}|"
                               "([0-9a-f]{8} ){3}( {9}){1}[ -~]{12})");
    uint64_t expected = std::stoull(esp[1], nullptr, 16);
    auto line = title + 1;
    size_t count = 0;
    for (; line != lines.end() && !line->empty(); ++line, ++count, expected += 16)
    {
        std::smatch m;
        const bool isFull = std::regex_match(*line, m, full);
        ASSERT_TRUE(isFull || (std::regex_match(*line, m, shortLine) && line + 1 != lines.end() && line[1].empty()))
            << *line;
        EXPECT_EQ(expected, std::stoull(m[1], nullptr, 16)) << *line;
    }
    EXPECT_GT(count, 0u);
    EXPECT_LE(count, 768u);
    ASSERT_NE(lines.end(), line);
    // The empty line, then the call stack.
    ASSERT_NE(lines.end(), line + 1);
    EXPECT_EQ("Call stack:", line[1]);
}

// The call stack's frames from the faulting function on: the first names it
// with its file and line.
void ExpectCallStackFrom(const std::vector<std::string>& lines, const std::string& function)
{
    const auto title = std::find(lines.begin(), lines.end(), "Call stack:");
    ASSERT_NE(lines.end(), title);
    ASSERT_NE(lines.end(), title + 1);
    EXPECT_TRUE(std::regex_match(title[1], std::regex("#00 0x[0-9a-f]{16} .*" + function +
                                                      ".* at .*CrashHelper\\.cpp:[1-9][0-9]*")))
        << title[1];
}

class CrashReporterRun : public ::testing::Test
{
protected:
    testsupport::TempDir m_dir;
    const fs::path m_helper = ZENTRY_CRASH_HELPER;
};
}

TEST_F(CrashReporterRun, FaultsAreReportedInAnOwnerOnlyFile)
{
    const std::string helper = fs::canonical(m_helper).string();
    const struct
    {
        const char* fault;
        const char* folderEnd; // a folder without a trailing separator gets one
        int signal;
        const char* cause;
        bool inHelper; // the faulting instruction lies in the helper itself
        const char* signalLine;
    } cases[] = {
        {"segv", "", SIGSEGV, "an Access Violation \\(0xc0000005\\)", true,
         "Signal SIGSEGV \\(Segmentation fault\\), code 1, address 0x00000010\\."},
        // The breakpoint is raised from the C library.
        {"purecall", "/", SIGTRAP, "a Breakpoint \\(0x80000003\\)", false,
         "Signal SIGTRAP \\(Trace or breakpoint trap\\), code -?[0-9]+, address 0x[0-9a-f]{8,}\\."},
        // Reported from the terminate handler, before the abort.
        {"throw", "", SIGABRT, "a Microsoft C\\+\\+ Exception \\(0xe06d7363\\)", true,
         "No signal: the program ended itself \\(std::terminate\\)\\."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fault);
        const testsupport::TempDir dir;
        const int status = RunHelper(m_helper, {c.fault, dir.Path().string() + c.folderEnd});
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(c.signal, WTERMSIG(status));
        const fs::path report = FindReport(dir.Path(), "crash_helper");
        ASSERT_FALSE(report.empty());
        EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write, fs::status(report).permissions());
        const auto lines = ReadReportLines(report);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[0], m,
                                     std::regex(std::string("Program caused ") + c.cause +
                                                " in module (/.+) at 0033:[0-9a-f]{8,}\\.")))
            << lines[0];
        if (c.inHelper)
        {
            EXPECT_EQ(helper, m[1].str());
        }
        EXPECT_TRUE(std::regex_match(lines[1], std::regex(c.signalLine))) << lines[1];
        EXPECT_EQ("Context:", lines[3]);
        EXPECT_EQ("System Information:", lines[10]);
        EXPECT_EQ(0u, lines[12].find(helper + ", run by ")) << lines[12];
        ExpectStackDumpLayout(lines);
        if (std::string(c.fault) == "segv")
            ExpectCallStackFrom(lines, "Segv");
    }
}

// The next start learns where the last report lies, once.
TEST_F(CrashReporterRun, TheNextStartFindsTheReportOnce)
{
    const int status = RunHelper(m_helper, {"segv", m_dir.Path().string()});
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    const fs::path report = FindReport(m_dir.Path(), "crash_helper");
    ASSERT_FALSE(report.empty());
    // This test program plays the next start of the helper: it reads the
    // helper's note under its own name.
    const fs::path note = m_dir / "crash_helper.lastcrash";
    ASSERT_TRUE(fs::exists(note));
    const fs::path ownNote = m_dir / (fs::path(fs::canonical("/proc/self/exe")).stem().string() + ".lastcrash");
    fs::rename(note, ownNote);
    CCrashReporter& reporter = CCrashReporter::Instance();
    reporter.SetReportFolder(platform::FromUtf8(m_dir.Path().string()));
    EXPECT_EQ(platform::FromUtf8(report.string()), reporter.TakeEarlierReport());
    EXPECT_FALSE(fs::exists(ownNote));
    EXPECT_EQ(L"", reporter.TakeEarlierReport());
    reporter.SetReportFolder(L"");
}

TEST_F(CrashReporterRun, StackOverflowIsReportedFromTheAlternateStack)
{
    const int status = RunHelper(m_helper, {"stackoverflow", m_dir.Path().string()});
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(SIGSEGV, WTERMSIG(status));
    const auto lines = ReadReportLines(FindReport(m_dir.Path(), "crash_helper"));
    EXPECT_EQ(0u, lines[0].find("Program caused a Stack Overflow (0xc00000fd) in module ")) << lines[0];
    // The stack pointer may already lie below the stack, where nothing can be read.
    const auto title = std::find(lines.begin(), lines.end(), "Stack:");
    if (title != lines.end() && title + 1 != lines.end() && title[1] == "Exception encountered during stack dump.")
        EXPECT_EQ("Call stack:", title[2]);
    else
        ExpectStackDumpLayout(lines);
}

TEST_F(CrashReporterRun, WithoutAFolderTheReportGoesBesideTheProgram)
{
    const fs::path copy = m_dir / "Client.bin";
    fs::copy_file(m_helper, copy);
    const int status = RunHelper(copy, {"segv"});
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    const fs::path report = FindReport(m_dir.Path(), "Client");
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(0u, ReadReportLines(report)[0].find("Program caused an Access Violation (0xc0000005) in module " +
                                                  fs::canonical(copy).string() + " at "));
}
