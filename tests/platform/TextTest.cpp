#include "platform/Archive.h"
#include "platform/Guid.h"
#include "platform/Text.h"

#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

TEST(PlatformText, Utf16CountsSurrogatePairsAsTwoUnits)
{
    const std::wstring text = {L'a', static_cast<wchar_t>(0x1F600), L'b'};
    EXPECT_EQ(4u, platform::Utf16Length(text));
    const std::string le = platform::ToUtf16LE(text);
    EXPECT_EQ(testsupport::Bytes({'a', 0, 0x3D, 0xD8, 0x00, 0xDE, 'b', 0}), le);
    EXPECT_EQ(text, platform::FromUtf16LE(le.data(), le.size() / 2));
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
