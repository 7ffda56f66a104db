#include "foundation/ArchiveReaderAbstract.h"

#include "tests/support/Bytes.h"

#include <gtest/gtest.h>


namespace
{
// A reader of ANSI lines, as readers of old files install it.
class NarrowReader : public CArchiveReaderAbstract
{
public:
    explicit NarrowReader(platform::ByteStream& file) : CArchiveReaderAbstract(file, platform::Archive::Mode::load)
    {
        SetStringReader(std::make_unique<CArchiveStringReaderT<char>>(GetArchive()));
    }
};

struct Line
{
    std::wstring text;
    bool lineEnd;
    bool operator==(const Line&) const = default;
};

template <typename Reader> std::vector<Line> ReadAllLines(const std::string& bytes, size_t count)
{
    platform::MemoryStream stream(bytes.data(), bytes.size());
    Reader reader(stream);
    std::vector<Line> lines;
    for (size_t i = 0; i < count; ++i)
    {
        Line line;
        line.lineEnd = reader.ReadString(line.text);
        lines.push_back(line);
    }
    return lines;
}

class WideReader : public CArchiveReaderAbstract
{
public:
    explicit WideReader(platform::ByteStream& file) : CArchiveReaderAbstract(file, platform::Archive::Mode::load) {}
};
}

TEST(ArchiveLineReaders, WideLinesEndAtEveryKindOfLineEnd)
{
    const std::string bytes = testsupport::Bytes({'A', 0, 'b', 0, 0x0A, 0, 'K', 0, 0x0D, 0, 0x0A, 0, 'x', 0, 0x0D, 0, 'y', 0, 0xAC, 0x20});
    const std::vector<Line> expected = {
        {L"Ab", true}, {L"K", true}, {L"x", true}, {L"y\u20AC", false}, {L"", false}};
    EXPECT_EQ(expected, ReadAllLines<WideReader>(bytes, 5));
}

TEST(ArchiveLineReaders, NarrowLinesAreWidenedFromAnsi)
{
    const std::string bytes = testsupport::Bytes({'A', 'b', 0x0A, 0x80, 0x0D, 0x0A, 'z', 0x0D, 'q'});
    const std::vector<Line> expected = {{L"Ab", true}, {L"\u20AC", true}, {L"z", true}, {L"q", false}};
    EXPECT_EQ(expected, ReadAllLines<NarrowReader>(bytes, 4));
}

TEST(ArchiveLineReaders, BinaryValuesFollowALineUntouched)
{
    // A name line and the 32-bit count behind it, as settings files hold them.
    const std::string bytes = testsupport::Bytes({'N', 0, 0x0D, 0, 0x07, 0, 0, 0});
    platform::MemoryStream stream(bytes.data(), bytes.size());
    WideReader reader(stream);
    std::wstring name;
    EXPECT_TRUE(reader.ReadString(name));
    EXPECT_EQ(L"N", name);
    uint32_t count = 0;
    reader.GetArchive() >> count;
    EXPECT_EQ(7u, count);
    EXPECT_THROW(reader.GetArchive() >> count, platform::ArchiveError);
}
