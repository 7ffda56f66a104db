#include "foundation/FileUtility.h"

#include "foundation/BitBucket.h"
#include "platform/time/WinTime.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace kx::file;
namespace fs = std::filesystem;

namespace
{
// Records every progress call and answers false at a chosen call.
class RecordingProgress : public CProgressCallback
{
public:
    explicit RecordingProgress(size_t stopAtCall = SIZE_MAX) : m_stopAt(stopAtCall) {}
    bool OnProgress(uint64_t done, uint64_t remaining) override
    {
        calls.emplace_back(done, remaining);
        return calls.size() != m_stopAt;
    }
    std::vector<std::pair<uint64_t, uint64_t>> calls;

private:
    size_t m_stopAt;
};

using SplitCalls = std::vector<std::pair<uint64_t, uint64_t>>;

class FileUtilityTest : public ::testing::Test
{
protected:
    std::wstring Path(const std::string& name) const { return (dir / name).wstring(); }
    testsupport::TempDir dir;
    const std::vector<uint8_t> ten = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
};
}

TEST_F(FileUtilityTest, ExistenceAndFolders)
{
    testsupport::WriteFileBytes(dir / "f", "x");
    EXPECT_TRUE(FileExists(Path("f")));
    EXPECT_FALSE(FileExists(Path("missing")));
    EXPECT_FALSE(FileExists(dir.Path().wstring()));
    EXPECT_TRUE(IsDirectory(dir.Path().wstring()));
    EXPECT_FALSE(IsDirectory(Path("f")));

    EXPECT_TRUE(CreateFolder(Path("sub")));
    EXPECT_FALSE(CreateFolder(Path("sub")));
    EXPECT_TRUE(CopyFileNoOverwrite(Path("f"), Path("sub/g")));
    EXPECT_FALSE(CopyFileNoOverwrite(Path("f"), Path("sub/g")));
    EXPECT_FALSE(RemoveFolder(Path("sub"))); // not empty
    EXPECT_TRUE(DeleteFile(Path("sub/g")));
    EXPECT_FALSE(DeleteFile(Path("sub/g")));
    EXPECT_TRUE(RemoveFolder(Path("sub")));

    uint64_t size = 0;
    EXPECT_TRUE(GetFileSize64(Path("f"), size));
    EXPECT_EQ(1u, size);
    EXPECT_FALSE(GetFileSize64(Path("missing"), size));

    // 2009-03-05 14:03:07 UTC as the file's last-write time.
    const auto stamp = std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1236261787)));
    fs::last_write_time(dir / "f", stamp);
    SYSTEMTIME written{};
    ASSERT_TRUE(GetFileWriteTime(Path("f"), written));
    EXPECT_EQ(2009, written.wYear);
    EXPECT_EQ(3, written.wMonth);
    EXPECT_EQ(5, written.wDay);
    EXPECT_EQ(14, written.wHour);
    EXPECT_EQ(3, written.wMinute);
    EXPECT_EQ(7, written.wSecond);
    EXPECT_FALSE(GetFileWriteTime(Path("missing"), written));
}

TEST_F(FileUtilityTest, WholeFileReadsKeepToTheirLimits)
{
    testsupport::WriteFileBytes(dir / "eleven", std::string(11, 'a'));
    testsupport::WriteFileBytes(dir / "ten", std::string(10, 'b'));
    testsupport::WriteFileBytes(dir / "empty", "");

    size_t size = 0;
    std::unique_ptr<uint8_t[]> buffer;
    EXPECT_FALSE(ReadWholeFile(Path("eleven"), 10, size, buffer));
    EXPECT_FALSE(ReadWholeFile(Path("empty"), 10, size, buffer));
    EXPECT_FALSE(ReadWholeFile(Path("missing"), 10, size, buffer));
    ASSERT_TRUE(ReadWholeFile(Path("ten"), 10, size, buffer));
    EXPECT_EQ(10u, size);
    EXPECT_EQ('b', buffer[9]);

    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadFileToVector(Path("eleven"), 0, bytes));
    EXPECT_EQ(11u, bytes.size());
    EXPECT_FALSE(ReadFileToVector(Path("eleven"), 10, bytes));
    EXPECT_TRUE(ReadFileToVector(Path("ten"), 10, bytes));
    EXPECT_EQ(10u, bytes.size());
    uint32_t length = 0;
    EXPECT_TRUE(ReadFileToVector(Path("empty"), 10, bytes, length));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(0u, length);
    EXPECT_FALSE(ReadFileToVector(Path("missing"), 0, bytes));

    EXPECT_TRUE(WriteWholeFile(Path("w"), ten));
    EXPECT_TRUE(ReadFileToVector(Path("w"), 0, bytes, length));
    EXPECT_EQ(ten, bytes);
    EXPECT_EQ(10u, length);
    EXPECT_FALSE(WriteWholeFile(Path("no/such/folder"), ten));
}

TEST_F(FileUtilityTest, WriteWithProgressReportsEveryChunk)
{
    RecordingProgress progress;
    EXPECT_TRUE(WriteFileWithProgress(Path("p"), 4, progress, ten));
    EXPECT_EQ((SplitCalls{{0, 10}, {4, 6}, {8, 2}, {10, 0}}), progress.calls);
    EXPECT_EQ(10u, fs::file_size(dir / "p"));

    RecordingProgress cancel(2);
    EXPECT_FALSE(WriteFileWithProgress(Path("p"), 4, cancel, ten));
    EXPECT_EQ((SplitCalls{{0, 10}, {4, 6}}), cancel.calls);
    EXPECT_EQ(4u, fs::file_size(dir / "p"));

    RecordingProgress empty;
    EXPECT_TRUE(WriteFileWithProgress(Path("e"), 4, empty, {}));
    EXPECT_EQ((SplitCalls{{0, 0}}), empty.calls);
}

TEST_F(FileUtilityTest, ReadWithProgressFillsTheBucket)
{
    ASSERT_TRUE(WriteWholeFile(Path("r"), ten));
    RecordingProgress progress;
    kx::CBitBucket bucket;
    EXPECT_TRUE(ReadFileWithProgress(Path("r"), 4, progress, bucket));
    EXPECT_EQ((SplitCalls{{0, 10}, {4, 6}, {8, 2}, {10, 0}}), progress.calls);
    EXPECT_EQ(ten, bucket.GetBytes());

    RecordingProgress cancel(1);
    EXPECT_FALSE(ReadFileWithProgress(Path("r"), 4, cancel, bucket));
    EXPECT_EQ(1u, cancel.calls.size());
    RecordingProgress none;
    EXPECT_FALSE(ReadFileWithProgress(Path("missing"), 4, none, bucket));
    EXPECT_TRUE(none.calls.empty());
}

TEST_F(FileUtilityTest, TemporaryFilesDeleteThemselvesAndStayOutOfChildren)
{
    const std::wstring name = GetTempFileName();
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(0u, fs::path(name).filename().string().rfind("xxx", 0));
    EXPECT_TRUE(FileExists(name));
    EXPECT_TRUE(DeleteFile(name));

    platform::SharedFileHandle kept = CreateTempFile(platform::kGenericRead | platform::kGenericWrite, 0, false);
    platform::SharedFileHandle inherited = CreateTempFile(platform::kGenericRead | platform::kGenericWrite, 0, true);
    ASSERT_TRUE(kept && *kept);
    ASSERT_TRUE(inherited && *inherited);
    // The data lives while the handle does, though no name leads to it.
    ASSERT_TRUE(kept->Write("abc", 3));
    uint64_t size = 0;
    EXPECT_TRUE(kept->GetSize(size));
    EXPECT_EQ(3u, size);
    EXPECT_FALSE(fcntl(inherited->Descriptor(), F_GETFD) & FD_CLOEXEC);
    EXPECT_TRUE(fcntl(kept->Descriptor(), F_GETFD) & FD_CLOEXEC);
    // A child process writes through the inherited handle.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        const char text[] = "from child";
        _exit(write(inherited->Descriptor(), text, sizeof text - 1) == sizeof text - 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_TRUE(inherited->GetSize(size));
    EXPECT_EQ(10u, size);
}
