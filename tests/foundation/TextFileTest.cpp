#include "foundation/TextFile.h"

#include "tests/support/Bytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace kx::file;
namespace fs = std::filesystem;

namespace
{

bool OpenForWrite(CTextFile& file, const fs::path& path, uint32_t disposition, uint32_t encoding)
{
    return file.Open(path.wstring(), platform::kGenericWrite, platform::kFileShareRead, nullptr, disposition,
                     platform::kFileAttributeNormal, encoding);
}

bool OpenForRead(CTextFile& file, const fs::path& path)
{
    return file.Open(path.wstring(), platform::kGenericRead, platform::kFileShareRead, nullptr,
                     platform::kOpenExisting, platform::kFileAttributeNormal, kEncodingNone);
}

std::vector<std::wstring> ReadLines(const fs::path& path, uint32_t* encoding = nullptr)
{
    CTextFile file;
    EXPECT_TRUE(OpenForRead(file, path));
    if (encoding)
        *encoding = file.GetEncoding();
    std::vector<std::wstring> lines;
    std::wstring line;
    while (file.ReadLine(line))
        lines.push_back(line);
    return lines;
}

class TextFileTest : public ::testing::Test
{
protected:
    testsupport::TempDir dir;
};
}

TEST_F(TextFileTest, NewFilesCarryTheirMarkAndEncoding)
{
    struct Case
    {
        uint32_t encoding;
        std::wstring text;
        std::string bytes;
    };
    const std::wstring accented = {L'\u00E9', L'\u20AC', L'\n'};
    const Case cases[] = {
        {kEncodingAnsi, L"x", "x"},
        {kEncodingUtf8, L"x", testsupport::Bytes({0xEF, 0xBB, 0xBF, 0x78})},
        {kEncodingUtf16, L"x", testsupport::Bytes({0xFF, 0xFE, 0x78, 0x00})},
        {kEncodingAnsi, accented, testsupport::Bytes({0xE9, 0x80, 0x0A})},
        {kEncodingUtf8, accented, testsupport::Bytes({0xEF, 0xBB, 0xBF, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0x0A})},
        {kEncodingUtf16, accented, testsupport::Bytes({0xFF, 0xFE, 0xE9, 0x00, 0xAC, 0x20, 0x0A, 0x00})},
        {kEncodingUtf8, L"", testsupport::Bytes({0xEF, 0xBB, 0xBF})},
    };
    for (const Case& c : cases)
    {
        const fs::path path = dir / "new.txt";
        {
            CTextFile file;
            ASSERT_TRUE(OpenForWrite(file, path, platform::kCreateAlways, c.encoding));
            EXPECT_TRUE(file.WriteString(c.text));
        }
        EXPECT_EQ(c.bytes, testsupport::ReadFileBytes(path)) << "encoding " << c.encoding;
        uint32_t detected = 0;
        const auto lines = ReadLines(path, &detected);
        EXPECT_EQ(c.encoding, detected);
        if (!c.text.empty())
        {
            ASSERT_EQ(1u, lines.size());
            EXPECT_EQ(c.text.substr(0, c.text.find(L'\n')), lines[0]);
        }
    }
}

TEST_F(TextFileTest, ReadingDetectsTheMarkAndSplitsLines)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        uint32_t encoding;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {"ansi", "a\r\nb\nc", kEncodingAnsi, {L"a", L"b", L"c"}},
        {"ansi high bytes", testsupport::Bytes({0x80, 0xE9, 0x0A}), kEncodingAnsi, {{L'\u20AC', L'\u00E9'}}},
        {"utf-8", testsupport::Bytes({0xEF, 0xBB, 0xBF, 0xC3, 0xA9, 0x0D, 0x0A, 0x7A}), kEncodingUtf8, {L"\u00E9", L"z"}},
        {"utf-16", testsupport::Bytes({0xFF, 0xFE, 'a', 0, 0x0D, 0, 0x0A, 0, 0x3D, 0xD8, 0x00, 0xDE, 0x0A, 0}),
         kEncodingUtf16,
         {L"a", {static_cast<wchar_t>(0x1F600)}}},
        {"big-endian mark reads as ansi", testsupport::Bytes({0xFE, 0xFF, 0x00, 'a'}), kEncodingAnsi, {{L'\u00FE', L'\u00FF', L'\0', L'a'}}},
        {"two bytes of the utf-8 mark", testsupport::Bytes({0xEF, 0xBB}), kEncodingAnsi, {{L'\u00EF', L'\u00BB'}}},
        {"empty", "", kEncodingAnsi, {}},
        {"only a mark", testsupport::Bytes({0xFF, 0xFE}), kEncodingUtf16, {}},
        {"blank lines are lines, the end after the last line end is not", "a\n\nb\n", kEncodingAnsi, {L"a", L"", L"b"}},
        // A lone carriage return ends its line and the next line keeps its
        // first character.
        {"lone carriage return", "ab\rcd\r\ref", kEncodingAnsi, {L"ab", L"cd", L"", L"ef"}},
        {"lone carriage return in utf-16", testsupport::Bytes({0xFF, 0xFE, 'a', 0, 0x0D, 0, 'b', 0}), kEncodingUtf16, {L"a", L"b"}},
        {"odd trailing byte of utf-16", testsupport::Bytes({0xFF, 0xFE, 'a', 0, 'b'}), kEncodingUtf16, {L"a"}},
    };
    for (const Case& c : cases)
    {
        const fs::path path = dir / "in.txt";
        testsupport::WriteFileBytes(path, c.bytes);
        EXPECT_EQ(c.encoding, DetectTextFileEncoding(path.wstring())) << c.name;
        uint32_t encoding = 0;
        EXPECT_EQ(c.lines, ReadLines(path, &encoding)) << c.name;
        EXPECT_EQ(c.encoding, encoding) << c.name;
    }
    EXPECT_EQ(kEncodingNone, DetectTextFileEncoding((dir / "missing.txt").wstring()));
}

TEST_F(TextFileTest, AppendingInAnotherEncodingMovesTheOldFileAside)
{
    const fs::path report = dir / "report.txt";
    testsupport::WriteFileBytes(report, "old\n");
    {
        CTextFile file;
        ASSERT_TRUE(OpenForWrite(file, report, platform::kOpenAlways, kEncodingUtf8));
        EXPECT_TRUE(file.WriteString(L"new\n"));
    }
    EXPECT_EQ("old\n", testsupport::ReadFileBytes(dir / "report-ANSI.txt"));
    EXPECT_EQ(testsupport::Bytes({0xEF, 0xBB, 0xBF, 'n', 'e', 'w', '\n'}), testsupport::ReadFileBytes(report));

    // The aside name is taken now: the open fails and both files stay.
    testsupport::WriteFileBytes(report, "older\n");
    CTextFile again;
    EXPECT_FALSE(OpenForWrite(again, report, platform::kOpenAlways, kEncodingUtf16));
    EXPECT_FALSE(again.IsOpen());
    EXPECT_EQ("old\n", testsupport::ReadFileBytes(dir / "report-ANSI.txt"));
    EXPECT_EQ("older\n", testsupport::ReadFileBytes(report));
}

TEST_F(TextFileTest, AsideNameGoesBeforeTheLastPointOfTheWholeName)
{
    fs::create_directory(dir / "logs.d");
    struct Case
    {
        fs::path path;
        fs::path aside;
    };
    const Case cases[] = {
        {dir / "README", dir / "README-UTF16"},
        {dir / "logs.d" / "plain", dir / "logs-UTF16.d" / "plain"},
        {dir / "a.b.csv", dir / "a.b-UTF16.csv"},
    };
    // A folder of the aside name must exist for the dotted folder case.
    fs::create_directory(dir / "logs-UTF16.d");
    for (const Case& c : cases)
    {
        testsupport::WriteFileBytes(c.path, testsupport::Bytes({0xFF, 0xFE, 'q', 0}));
        CTextFile file;
        ASSERT_TRUE(OpenForWrite(file, c.path, platform::kOpenAlways, kEncodingAnsi)) << c.path;
        EXPECT_TRUE(fs::exists(c.aside)) << c.aside;
    }
}

TEST_F(TextFileTest, AppendingInTheSameEncodingWritesNoSecondMark)
{
    const fs::path path = dir / "log.txt";
    {
        CTextFile file;
        ASSERT_TRUE(OpenForWrite(file, path, platform::kCreateAlways, kEncodingUtf16));
        EXPECT_TRUE(file.WriteString(L"ab"));
    }
    {
        CTextFile file;
        ASSERT_TRUE(OpenForWrite(file, path, platform::kOpenAlways, kEncodingUtf16));
        EXPECT_TRUE(file.SeekToEnd());
        EXPECT_TRUE(file.WriteString(L"c"));
        uint64_t length = 0;
        EXPECT_TRUE(file.GetLength(length));
        EXPECT_EQ(3u, length);
    }
    EXPECT_EQ(testsupport::Bytes({0xFF, 0xFE, 'a', 0, 'b', 0, 'c', 0}), testsupport::ReadFileBytes(path));
    {
        // Without SeekToEnd the text lands at the start of the file.
        CTextFile file;
        ASSERT_TRUE(OpenForWrite(file, path, platform::kOpenAlways, kEncodingUtf16));
        EXPECT_TRUE(file.WriteString(L"Z"));
    }
    EXPECT_EQ(testsupport::Bytes({'Z', 0, 'a', 0, 'b', 0, 'c', 0}), testsupport::ReadFileBytes(path));
}

TEST_F(TextFileTest, CountedWritesAndWholeReads)
{
    const fs::path path = dir / "w.txt";
    {
        CTextFile file;
        ASSERT_TRUE(OpenForWrite(file, path, platform::kCreateAlways, kEncodingUtf8));
        const wchar_t units[] = L"hello";
        uint32_t written = 99;
        EXPECT_FALSE(file.Write(units, 3, written));
        EXPECT_EQ(0u, written);
        EXPECT_TRUE(file.Write(units, 4, written));
        EXPECT_EQ(2u, written);
        std::wstring line;
        EXPECT_FALSE(file.ReadLine(line)); // a writer reads nothing
    }
    EXPECT_EQ(testsupport::Bytes({0xEF, 0xBB, 0xBF, 'h', 'e'}), testsupport::ReadFileBytes(path));

    CTextFile reader;
    ASSERT_TRUE(OpenForRead(reader, path));
    std::wstring text;
    EXPECT_TRUE(reader.ReadAll(text));
    EXPECT_EQ(L"he", text);
    EXPECT_TRUE(reader.IsEndOfFile());
    EXPECT_TRUE(reader.Seek(1));
    EXPECT_FALSE(reader.IsEndOfFile());
    EXPECT_TRUE(reader.ReadLine(text));
    EXPECT_EQ(L"e", text);
    EXPECT_FALSE(reader.WriteString(L"x"));
    reader.Close();

    testsupport::WriteFileBytes(path, testsupport::Bytes({0xFF, 0xFE, 'a', 0, 'b'}));
    ASSERT_TRUE(OpenForRead(reader, path));
    EXPECT_FALSE(reader.ReadAll(text)); // odd byte count of UTF-16
}

TEST_F(TextFileTest, OpenIsRefusedTwiceAndWithoutRights)
{
    const fs::path path = dir / "x.txt";
    testsupport::WriteFileBytes(path, "x");
    CTextFile file;
    EXPECT_FALSE(file.Open(path.wstring(), 0, 0, nullptr, platform::kOpenExisting, 0, kEncodingAnsi));
    EXPECT_FALSE(file.Close());
    EXPECT_TRUE(file.IsEndOfFile());
    uint64_t length = 0;
    EXPECT_FALSE(file.GetLength(length));
    ASSERT_TRUE(OpenForRead(file, path));
    EXPECT_FALSE(OpenForRead(file, path));
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(OpenForRead(file, dir / "missing.txt"));
    EXPECT_FALSE(OpenForWrite(file, path, platform::kCreateAlways, 7));
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(TextFileTest, ReplacingSaveKeepsTheOldFileUntilCommitted)
{
    const fs::path path = dir / "settings.csv";
    testsupport::WriteFileBytes(path, "previous");
    {
        CTextFile file;
        ASSERT_TRUE(file.OpenReplacing(path.wstring(), kEncodingUtf16));
        EXPECT_TRUE(file.WriteString(L"half"));
        EXPECT_EQ("previous", testsupport::ReadFileBytes(path));
        // Closed without a commit: the save is abandoned.
    }
    EXPECT_EQ("previous", testsupport::ReadFileBytes(path));
    {
        CTextFile file;
        ASSERT_TRUE(file.OpenReplacing(path.wstring(), kEncodingUtf16));
        EXPECT_TRUE(file.WriteString(L"n"));
        EXPECT_TRUE(file.CommitReplacing());
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_EQ(testsupport::Bytes({0xFF, 0xFE, 'n', 0}), testsupport::ReadFileBytes(path));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(1u, entries); // no temporary file left behind
}
