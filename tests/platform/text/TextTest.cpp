#include "platform/framework/Archive.h"
#include "platform/text/Guid.h"
#include "platform/text/Text.h"

#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

TEST(PlatformText, Utf16CountsSurrogatePairsAsTwoUnits)
{
    const std::wstring text = {L'a', static_cast<wchar_t>(0x1F600), L'b'};
    EXPECT_EQ(4u, platform::Utf16Length(text));
    const std::string le = platform::ToUtf16LE(text);
    EXPECT_EQ(testsupport::Bytes({'a', 0, 0x3D, 0xD8, 0x00, 0xDE, 'b', 0}), le);
    EXPECT_EQ(text, platform::FromUtf16LE(le.data(), le.size() / 2));
}

namespace
{
// The conversions one character and one unit at a time, as the reference the
// vectorised forms are held to.
std::vector<uint16_t> ReferenceUnits(const std::wstring& text)
{
    std::vector<uint16_t> units;
    for (wchar_t ch : text)
    {
        auto c = static_cast<uint32_t>(ch);
        if (c > 0x10FFFF)
            c = 0xFFFD;
        if (c > 0xFFFF)
        {
            units.push_back(static_cast<uint16_t>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
        else
            units.push_back(static_cast<uint16_t>(c));
    }
    return units;
}

std::wstring ReferenceText(const std::vector<uint16_t>& units)
{
    std::wstring text;
    for (size_t i = 0; i < units.size(); ++i)
    {
        const uint32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            text.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00)));
        else
            text.push_back(static_cast<wchar_t>(c));
    }
    return text;
}
}

TEST(PlatformText, Utf16ConversionsMatchTheCharacterByCharacterForm)
{
    // Random texts of every length up to 40 (whole vectors and their tails),
    // mostly plain, some with characters at the edges of the surrogate and
    // supplementary ranges; decoded again into one reused target.
    const uint32_t edges[] = {0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFF,
                              0x10000, 0x1F600, 0x10FFFF, 0x110000, 0x7FFFFFFF};
    std::mt19937 random(39);
    std::wstring decoded;
    for (int round = 0; round < 2000; ++round)
    {
        std::wstring text(static_cast<size_t>(round % 41), L'a');
        const bool plain = round % 3 != 0;
        for (wchar_t& ch : text)
            ch = static_cast<wchar_t>(!plain && random() % 4 == 0 ? edges[random() % std::size(edges)]
                                                                  : 0x20 + random() % 0x3000);
        const std::vector<uint16_t> units = ReferenceUnits(text);
        std::string expected;
        for (uint16_t unit : units)
            expected += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        ASSERT_EQ(units.size(), platform::Utf16Length(text)) << round;
        const std::string le = platform::ToUtf16LE(text);
        ASSERT_EQ(expected, le) << round;
        platform::DecodeUtf16LE(le.data(), units.size(), decoded);
        ASSERT_EQ(ReferenceText(units), decoded) << round;
        // Odd alignment and a cut in the middle of a pair.
        const std::string shifted = "x" + le;
        const size_t cut = units.size() / 2;
        platform::DecodeUtf16LE(shifted.data() + 1, cut, decoded);
        ASSERT_EQ(ReferenceText({units.begin(), units.begin() + static_cast<std::ptrdiff_t>(cut)}), decoded) << round;
    }
}

TEST(PlatformText, LoneSurrogatesRoundTripThroughUtf16ButNotUtf8)
{
    const std::wstring text = {static_cast<wchar_t>(0xD800), L'x'};
    const std::string le = platform::ToUtf16LE(text);
    EXPECT_EQ(text, platform::FromUtf16LE(le.data(), 2));
    EXPECT_EQ(testsupport::Bytes({0xEF, 0xBF, 0xBD, 'x'}), platform::ToUtf8(text));
}

TEST(PlatformText, AnsiTableCoversWindows1252)
{
    struct Case
    {
        wchar_t ch;
        int byte; // -1: not representable
    } cases[] = {{L'A', 'A'}, {0xE9, 0xE9}, {0x20AC, 0x80}, {0x2122, 0x99}, {0x0178, 0x9F},
                 {0x0081, 0x81}, {0x4E2D, -1}, {0x0100, -1}, {static_cast<wchar_t>(0x1F600), -1}};
    for (const auto& c : cases)
    {
        bool defaulted = false;
        const std::string bytes = platform::ToAnsi(std::wstring(1, c.ch), &defaulted);
        ASSERT_EQ(1u, bytes.size());
        if (c.byte < 0)
        {
            EXPECT_TRUE(defaulted) << static_cast<uint32_t>(c.ch);
            EXPECT_EQ('?', bytes[0]);
        }
        else
        {
            EXPECT_FALSE(defaulted) << static_cast<uint32_t>(c.ch);
            EXPECT_EQ(c.byte, static_cast<uint8_t>(bytes[0]));
            EXPECT_EQ(std::wstring(1, c.ch), platform::FromAnsi(bytes));
        }
    }
}

TEST(PlatformText, Utf8DecodingReplacesEachMalformedSubsequence)
{
    struct Case
    {
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {testsupport::Bytes({0xC3, 0xA9}), L"\u00e9"},
        {testsupport::Bytes({0xF0, 0x9F, 0x98, 0x80}), std::wstring(1, static_cast<wchar_t>(0x1F600))},
        {testsupport::Bytes({0xC3}), L"\ufffd"},
        {testsupport::Bytes({0xC3, 'a'}), L"\ufffda"},
        {testsupport::Bytes({0xE2, 0x82}), L"\ufffd"},
        {testsupport::Bytes({0xED, 0xA0, 0x80}), L"\ufffd\ufffd\ufffd"}, // encoded surrogate
        {testsupport::Bytes({0xC0, 0xAF}), L"\ufffd\ufffd"},             // overlong
        {testsupport::Bytes({0xFF, 'z'}), L"\ufffdz"},
        {testsupport::Bytes({0xF4, 0x90, 0x80, 0x80}), L"\ufffd\ufffd\ufffd\ufffd"}, // beyond U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, platform::FromUtf8(c.bytes)) << c.bytes.size();
}

TEST(PlatformGuid, TextFormAndBytes)
{
    EXPECT_EQ("00000000-0000-0000-0000-000000000000", platform::GuidToText(GUID{}));
    const GUID g{0x12345678, 0x9abc, 0xdef0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}};
    EXPECT_EQ("12345678-9abc-def0-0123-456789abcdef", platform::GuidToText(g));
    EXPECT_EQ(g, platform::GuidFromText("12345678-9ABC-DEF0-0123-456789ABCDEF"));
    EXPECT_FALSE(platform::GuidFromText("{12345678-9abc-def0-0123-456789abcdef}"));
    EXPECT_FALSE(platform::GuidFromText("12345678-9abc-def0-0123-456789abcdeg"));
    uint8_t raw[16];
    platform::GuidToBytes(g, raw);
    EXPECT_EQ(0x78, raw[0]);
    EXPECT_EQ(0xbc, raw[4]);
    EXPECT_EQ(0xf0, raw[6]);
    EXPECT_EQ(0x01, raw[8]);
    EXPECT_EQ(g, platform::GuidFromBytes(raw));
    EXPECT_NE(platform::NewGuid(), platform::NewGuid());
}

TEST(PlatformArchive, StringPrefixesAndCountsMatchTheFrameworkForms)
{
    platform::MemoryStream stream;
    {
        platform::Archive ar(stream, platform::Archive::Mode::store);
        ar.WriteNarrowString("ab");
        ar.WriteWideString(L"\u00e9");
        ar.WriteNarrowString(std::string(300, 'x'));
        ar.WriteCount(5);
        ar.WriteCount(70000);
        ar << static_cast<uint32_t>(0x01020304) << true;
    }
    const auto& b = stream.Bytes();
    EXPECT_EQ(testsupport::Bytes({2, 'a', 'b'}), std::string(b.begin(), b.begin() + 3));
    EXPECT_EQ(testsupport::Bytes({0xFF, 0xFE, 0xFF, 1, 0xE9, 0}), std::string(b.begin() + 3, b.begin() + 9));
    EXPECT_EQ(testsupport::Bytes({0xFF, 0x2C, 0x01}), std::string(b.begin() + 9, b.begin() + 12));

    platform::MemoryStream in(stream.Bytes());
    platform::Archive ar(in, platform::Archive::Mode::load);
    EXPECT_EQ(L"ab", ar.ReadAnyString());
    EXPECT_EQ(L"\u00e9", ar.ReadAnyString());
    EXPECT_EQ(std::string(300, 'x'), ar.ReadNarrowString());
    EXPECT_EQ(5u, ar.ReadCount());
    EXPECT_EQ(70000u, ar.ReadCount());
    uint32_t v = 0;
    bool flag = false;
    ar >> v >> flag;
    EXPECT_EQ(0x01020304u, v);
    EXPECT_TRUE(flag);
    EXPECT_THROW(ar >> v, platform::ArchiveError);
}

TEST(PlatformArchive, LengthBeyondTheDataFailsBeforeAllocating)
{
    // A narrow string announcing 0xFFFFFFFE bytes in a five-byte stream.
    const std::string bytes = testsupport::Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 'a'});
    platform::MemoryStream in(bytes.data(), bytes.size());
    platform::Archive ar(in, platform::Archive::Mode::load);
    try
    {
        ar.ReadAnyString();
        FAIL();
    }
    catch (const platform::ArchiveError& e)
    {
        EXPECT_EQ(platform::ArchiveError::Cause::endOfFile, e.GetCause());
    }
}

namespace
{
// A stream that does not know how much remains and hands out a few bytes a
// read, as a pipe would.
class TricklingStream : public platform::ByteStream
{
public:
    explicit TricklingStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    size_t Read(void* buffer, size_t size) override
    {
        const size_t n = std::min({size, size_t{3}, m_bytes.size() - m_at});
        std::memcpy(buffer, m_bytes.data() + m_at, n);
        m_at += n;
        return n;
    }
    void Write(const void*, size_t) override {}

private:
    std::vector<uint8_t> m_bytes;
    size_t m_at = 0;
};
}

TEST(PlatformArchive, BoundedReadsGiveTheSameBytesWhetherOrNotTheStreamKnowsItsLength)
{
    // Long enough to span the pieces an unknown-length read grows by, and
    // read after a peek so the looked-ahead bytes come first.
    std::vector<uint8_t> bytes(200000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
    const std::vector<uint8_t> expected(bytes.begin() + 1, bytes.end() - 5);

    platform::MemoryStream known(bytes);
    TricklingStream unknown(bytes);
    for (platform::ByteStream* stream : {static_cast<platform::ByteStream*>(&known),
                                         static_cast<platform::ByteStream*>(&unknown)})
    {
        platform::Archive ar(*stream, platform::Archive::Mode::load);
        uint8_t first = 0;
        ar >> first;
        uint8_t peeked[4] = {};
        ASSERT_TRUE(ar.Peek(peeked, sizeof peeked));
        std::vector<uint8_t> into{9, 9};
        ar.ReadBounded(expected.size(), into);
        EXPECT_EQ(expected, into);
        // Six bytes are asked for where five remain.
        EXPECT_THROW(ar.ReadBounded(6, into), platform::ArchiveError);
    }
}
