#include "foundation/StringConversions.h"

#include "platform/framework/Archive.h"
#include "platform/text/Guid.h"

#include <gtest/gtest.h>

TEST(StringConversions, EmptyTextGivesEmptyResults)
{
    const std::wstring empty;
    EXPECT_EQ("", ToNarrowString(empty.c_str(), 0));
    std::vector<char> bytes{'x'};
    ToUtf8(empty.c_str(), 0, bytes);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(0, GetUtf8Size(empty));
    EXPECT_TRUE(IsAnsiRepresentable(empty.c_str(), 0));
    EXPECT_EQ(L"", ToWideString(nullptr, 5));
    EXPECT_EQ(L"", ToWideString("abc", 0));
}

TEST(StringConversions, AnsiBytesKeepTheTerminatorOnlyForNulTerminatedSources)
{
    std::vector<char> bytes;
    ToAnsiBytes(L"ab", bytes);
    EXPECT_EQ((std::vector<char>{'a', 'b', '\0'}), bytes);
    ToAnsiBytes(L"ab", 2, bytes);
    EXPECT_EQ((std::vector<char>{'a', 'b'}), bytes);
    char buffer[8];
    EXPECT_EQ(3, ToAnsiBytes(L"\u00e9z", buffer));
    EXPECT_EQ(std::string("\xe9z"), std::string(buffer));
    ToAnsiBytes(static_cast<const wchar_t*>(nullptr), bytes);
    EXPECT_TRUE(bytes.empty());
    buffer[0] = 'x';
    EXPECT_EQ(0, ToAnsiBytes(static_cast<const wchar_t*>(nullptr), buffer));
    EXPECT_EQ('x', buffer[0]);
}

TEST(StringConversions, NullTextIsNotRepresentable)
{
    EXPECT_FALSE(IsAnsiRepresentable(static_cast<const wchar_t*>(nullptr)));
    EXPECT_FALSE(IsAnsiRepresentable(nullptr, -1));
    EXPECT_FALSE(IsAnsiRepresentable(nullptr, 3));
    EXPECT_TRUE(IsAnsiRepresentable(nullptr, 0));
    EXPECT_TRUE(IsAnsiRepresentable(L""));
}

TEST(StringConversions, EmbeddedNulSurvivesOnlyCountedForms)
{
    const std::wstring text(L"a\0b", 3);
    EXPECT_EQ(std::string("a\0b", 3), ToNarrowString(text));
    EXPECT_EQ("a", ToNarrowString(text.c_str()));
    EXPECT_EQ(std::wstring(L"a\0b", 3), ToWideString(std::string("a\0b", 3)));
    EXPECT_EQ(L"a", ToWideString("a\0b", -1));
}

TEST(StringConversions, ConversionTable)
{
    struct Case
    {
        std::wstring text;
        std::string ansi;
        bool representable;
        std::string utf8;
    } cases[] = {
        {L"\u00e9", "\xe9", true, "\xc3\xa9"},
        {L"\u20ac5", "\x80" "5", true, "\xe2\x82\xac" "5"},
        {L"\u4e2d", "?", false, "\xe4\xb8\xad"},
        {L"x\u0101", "x?", false, "x\xc4\x81"},
        {std::wstring(1, static_cast<wchar_t>(0x1F600)), "?", false, "\xf0\x9f\x98\x80"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.ansi, ToNarrowString(c.text));
        EXPECT_EQ(c.representable, IsAnsiRepresentable(c.text));
        std::string utf8 = "previous content";
        ToUtf8(c.text, utf8);
        EXPECT_EQ(c.utf8, utf8);
        EXPECT_EQ(static_cast<int>(c.utf8.size()), GetUtf8Size(c.text));
        std::wstring back = L"previous";
        FromUtf8(c.utf8.data(), static_cast<int>(c.utf8.size()), back);
        EXPECT_EQ(c.text, back);
    }
    std::wstring out = L"old";
    FromUtf8(std::vector<char>{}, out);
    EXPECT_EQ(L"", out);
}

TEST(StringConversions, MalformedUtf8BecomesReplacementCharacters)
{
    std::wstring out;
    FromUtf8("a\xc3", 2, out);
    EXPECT_EQ(L"a\ufffd", out);
}

TEST(StringConversions, WideByteSizeCountsUtf16Units)
{
    EXPECT_EQ(6u, GetWideByteSize(L"abc"));
    EXPECT_EQ(4u, GetWideByteSize(std::wstring(1, static_cast<wchar_t>(0x1F600))));
}

TEST(StringConversions, ConvertCharsMeasuresThenConverts)
{
    EXPECT_EQ(3, ConvertChars(L"abc", 3, static_cast<char*>(nullptr), 0));
    EXPECT_EQ(4, ConvertChars(L"abc", -1, static_cast<char*>(nullptr), 0));
    char narrow[4] = {};
    EXPECT_EQ(4, ConvertChars(L"ab\u00e9", -1, narrow, 4));
    EXPECT_EQ(std::string("ab\xe9"), narrow);
    wchar_t wide[3] = {};
    EXPECT_EQ(2, ConvertChars("\x80z", 2, wide, 3));
    EXPECT_EQ(L'\u20ac', wide[0]);
}

TEST(StringConversions, GuidText)
{
    GUID g;
    EXPECT_EQ(L"00000000-0000-0000-0000-000000000000", GuidToString(g));
    EXPECT_TRUE(GuidFromString(std::wstring_view(L"00000000-0000-0000-0000-00000000000a"), g));
    EXPECT_EQ(0x0a, g.Data4[7]);
    EXPECT_FALSE(GuidFromString(std::wstring_view(L"{00000000-0000-0000-0000-000000000000}"), g));
    std::string narrow;
    GuidToString(g, narrow);
    EXPECT_EQ("00000000-0000-0000-0000-00000000000a", narrow);
}

TEST(StringConversions, MakeStringCounts)
{
    EXPECT_EQ("ab", MakeString("abc", 2));
    EXPECT_EQ("abc", MakeString("abc", -1));
    EXPECT_EQ("", MakeString(static_cast<const char*>(nullptr), 3));
    EXPECT_EQ(L"abc", MakeString(L"abc", -7));
    EXPECT_EQ(L"", MakeString(L"abc", 0));
}

TEST(StringConversions, ReadByteVectorReadsNarrowFrameworkStrings)
{
    platform::MemoryStream stream;
    {
        platform::Archive ar(stream, platform::Archive::Mode::store);
        ar.WriteNarrowString(std::string("\x01\x00\xff", 3));
        ar.WriteNarrowString("");
    }
    platform::MemoryStream in(stream.Bytes());
    platform::Archive ar(in, platform::Archive::Mode::load);
    std::vector<char> bytes;
    ReadByteVector(ar, bytes);
    EXPECT_EQ((std::vector<char>{'\x01', '\x00', '\xff'}), bytes);
    ReadByteVector(ar, bytes); // empty: left as it was
    EXPECT_EQ(3u, bytes.size());
}
