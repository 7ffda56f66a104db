#include "platform/files/CaptureFile.h"
#include "platform/system/ChildProcess.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>

using platform::CaptureFile;
using platform::ChildProcess;

namespace
{
struct Captured
{
    CaptureFile out;
    CaptureFile err;
    Captured()
    {
        EXPECT_EQ(0, out.Create());
        EXPECT_EQ(0, err.Create());
    }
    std::string Read(const CaptureFile& file, size_t limit = 1024)
    {
        std::string text;
        uint64_t size = 0;
        EXPECT_EQ(0, file.ReadHead(limit, text, size));
        return text;
    }
};

TEST(ChildProcessTest, RunsWithAnArgumentVectorAndCapturesBothStreams)
{
    Captured files;
    ChildProcess child;
    // One argument holding blanks and quotes stays one argument.
    ASSERT_EQ(0, child.Start("/bin/sh", {"sh", "-c", "printf '%s|' \"$@\"; echo oops >&2; exit 3", "sh", "a b", "'c'"},
                             files.out.Fd(), files.err.Fd()));
    int code = 0;
    int error = 0;
    ASSERT_EQ(ChildProcess::WaitResult::Exited, child.Wait(std::chrono::seconds(10), code, error));
    EXPECT_EQ(3, code);
    EXPECT_FALSE(child.IsRunning());
    EXPECT_EQ("a b|'c'|", files.Read(files.out));
    EXPECT_EQ("oops\n", files.Read(files.err));
}

TEST(ChildProcessTest, TimeOutLeavesItRunningUntilKilledAndReaped)
{
    Captured files;
    ChildProcess child;
    ASSERT_EQ(0, child.Start("/bin/sleep", {"sleep", "30"}, files.out.Fd(), files.err.Fd()));
    const pid_t pid = child.Pid();
    int code = 0;
    int error = 0;
    EXPECT_EQ(ChildProcess::WaitResult::TimedOut, child.Wait(std::chrono::milliseconds(50), code, error));
    EXPECT_EQ(0, ::kill(pid, 0));
    child.KillAndReap();
    EXPECT_FALSE(child.IsRunning());
    EXPECT_EQ(-1, ::kill(pid, 0));
    EXPECT_EQ(ESRCH, errno);
}

TEST(ChildProcessTest, OwnerGoingKillsAChildStillRunning)
{
    Captured files;
    pid_t pid = 0;
    {
        ChildProcess child;
        ASSERT_EQ(0, child.Start("/bin/sleep", {"sleep", "30"}, files.out.Fd(), files.err.Fd()));
        pid = child.Pid();
    }
    EXPECT_EQ(-1, ::kill(pid, 0));
}

TEST(ChildProcessTest, SignalledProgramGivesOneHundredTwentyEightPlusTheSignal)
{
    Captured files;
    ChildProcess child;
    ASSERT_EQ(0, child.Start("/bin/sh", {"sh", "-c", "kill -9 $$"}, files.out.Fd(), files.err.Fd()));
    int code = 0;
    int error = 0;
    ASSERT_EQ(ChildProcess::WaitResult::Exited, child.Wait(std::chrono::seconds(10), code, error));
    EXPECT_EQ(128 + 9, code);
}

TEST(ChildProcessTest, MissingProgramFailsToStart)
{
    Captured files;
    ChildProcess child;
    EXPECT_EQ(ENOENT, child.Start("/nonexistent/program", {"program"}, files.out.Fd(), files.err.Fd()));
    EXPECT_FALSE(child.IsRunning());
}

TEST(CaptureFileTest, ReadsTheHeadAndTellsTheWholeSize)
{
    CaptureFile file;
    ASSERT_EQ(0, file.Create());
    ASSERT_EQ(10, ::write(file.Fd(), "0123456789", 10));
    std::string text;
    uint64_t size = 0;
    ASSERT_EQ(0, file.ReadHead(4, text, size));
    EXPECT_EQ("0123", text);
    EXPECT_EQ(10u, size);
    ASSERT_EQ(0, file.ReadHead(100, text, size));
    EXPECT_EQ("0123456789", text);

    CaptureFile empty;
    ASSERT_EQ(0, empty.Create());
    ASSERT_EQ(0, empty.ReadHead(100, text, size));
    EXPECT_EQ("", text);
    EXPECT_EQ(0u, size);
}

TEST(ChildProcessTest, ExecutablePathIsThisProgram)
{
    const std::string path = platform::ExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ('/', path.front());
    EXPECT_NE(std::string::npos, path.find("test_platform"));
}
}
