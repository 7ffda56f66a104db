#include "foundation/ValueText.h"

#include "platform/time/WinTime.h"
#include "tests/support/SystemTimes.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <memory>
#include <sstream>

TEST(ValueText, HexTextBothWays)
{
    std::wstring text;
    const uint8_t bytes[] = {0x0A, 0xFF};
    EXPECT_TRUE(BytesToHexText(bytes, 2, text));
    EXPECT_EQ(L"0x0AFF", text);
    EXPECT_TRUE(BytesToHexText(bytes, 0, text));
    EXPECT_EQ(L"0x", text);
    EXPECT_TRUE(BytesToHexText(bytes, -3, text));
    EXPECT_EQ(L"0x", text);

    struct Case
    {
        std::wstring text;
        bool ok;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {L"0x0aff", true, {0x0A, 0xFF}},
        {L"0X0AfF", true, {0x0A, 0xFF}},
        {L"zz7f", true, {0x7F}}, // the first two characters are skipped whatever they are
        {L"0x", true, {}},
        {L"", true, {}},
        {L"0x1", false, {}},
        {L"0x123", false, {}},
        {L"0x0g", false, {}},
        {L"0x 1", false, {}},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<uint8_t[]> array(new uint8_t[1]);
        uint32_t count = 77;
        EXPECT_EQ(c.ok, HexTextToBytes(c.text, array, count)) << c.text;
        if (c.ok)
        {
            ASSERT_EQ(c.bytes.size(), count) << c.text;
            EXPECT_EQ(c.bytes.empty(), array == nullptr);
            EXPECT_EQ(c.bytes, std::vector<uint8_t>(array.get(), array.get() + count)) << c.text;
        }
        else
        {
            EXPECT_EQ(77u, count) << c.text; // outputs unchanged
            EXPECT_NE(nullptr, array);
        }
        std::vector<uint8_t> vector;
        EXPECT_EQ(c.ok, HexTextToBytes(c.text, vector)) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(c.bytes, vector);
        }
    }
    EXPECT_EQ(0, HexTextByteCount(-4));
    EXPECT_EQ(1u, HexTextByteCount(size_t{4}));
    EXPECT_EQ(0u, HexTextByteCount(size_t{5}));
}

TEST(ValueText, IntegersReadLikeTheDecimalConversion)
{
    struct Case
    {
        std::wstring text;
        bool ok;
        int32_t value;
    };
    const Case cases[] = {
        {L"12abc", true, 12},         {L"abc", true, 0},
        {L"  -42", true, -42},        {L"+7", true, 7},
        {L"2147483646", true, 2147483646}, {L"-2147483647", true, -2147483647},
        {L"2147483647", false, 0},    {L"-2147483648", false, 0},
        {L"99999999999", false, 0},   {L"", false, 0},
    };
    for (const Case& c : cases)
    {
        int32_t value = 555;
        EXPECT_EQ(c.ok, StringToInt(c.text, value)) << c.text;
        EXPECT_EQ(c.ok ? c.value : 555, value) << c.text;
    }
    uint16_t u = 9;
    EXPECT_FALSE(StringToUShort(L"65536", u));
    EXPECT_FALSE(StringToUShort(L"-1", u));
    EXPECT_EQ(9, u);
    EXPECT_TRUE(StringToUShort(L"65535", u));
    EXPECT_EQ(65535, u);
}

TEST(ValueText, DoublesInTheUsersFormat)
{
    double value = 0;
    EXPECT_TRUE(StringToDouble(L" 2.25 ", value));
    EXPECT_DOUBLE_EQ(2.25, value);
    EXPECT_FALSE(StringToDouble(L"", value));
    EXPECT_FALSE(StringToDouble(L"abc", value));
    std::wstring text;
    EXPECT_TRUE(FormatDoubleWithUserLocale(2.5, 0, 3, text));
    EXPECT_EQ(L"2.5", text);
}

TEST(ValueText, SpacedDateTimeForms)
{
    const SYSTEMTIME st = testsupport::MakeSystemTime(2009, 3, 5, 14, 3, 7, 45);
    std::wstring text;
    FormatQuotedSpacedDateTime(st, text);
    EXPECT_EQ(L"\"2009 03 05 14 03 07 045\"", text);
    EXPECT_EQ(25u, text.size());

    SYSTEMTIME read;
    read.wDayOfWeek = 6;
    ASSERT_TRUE(ParseSpacedDateTime(L"2009 03 05 14 03 07 045", read));
    EXPECT_EQ(2009, read.wYear);
    EXPECT_EQ(3, read.wMonth);
    EXPECT_EQ(5, read.wDay);
    EXPECT_EQ(14, read.wHour);
    EXPECT_EQ(3, read.wMinute);
    EXPECT_EQ(7, read.wSecond);
    EXPECT_EQ(45, read.wMilliseconds);
    EXPECT_EQ(6, read.wDayOfWeek); // left as it was

    for (const wchar_t* bad : {L"2009 03 05 14 03 07 04", L"2009 03 05 14 03 07 04x", L"2009-03 05 14 03 07 045",
                               L"2009 03 05 14 03 07 045 ", L"2009 03 05 14 03  7045"})
    {
        SYSTEMTIME untouched = read;
        EXPECT_FALSE(ParseSpacedDateTime(bad, untouched)) << bad;
        EXPECT_EQ(2009, untouched.wYear);
    }
    // A piece may start with a blank, as a number text may.
    ASSERT_TRUE(ParseSpacedDateTime(L"2009  4 05 14 03 07 045", read));
    EXPECT_EQ(4, read.wMonth);
    EXPECT_EQ(5, read.wDay);
    // No calendar check: month 13 is taken as it is.
    ASSERT_TRUE(ParseSpacedDateTime(L"2009 13 05 14 03 07 045", read));
    EXPECT_EQ(13, read.wMonth);
}

TEST(ValueText, FileTimesAndSmallTextHelpers)
{
    const SYSTEMTIME st = testsupport::MakeSystemTime(2009, 3, 5, 4, 3, 7, 45);
    FILETIME ft;
    ASSERT_TRUE(platform::SystemTimeToFileTime(st, ft));
    std::wostringstream stream;
    stream.fill(L'*');
    WriteFileTime(stream, ft) << std::setw(3) << 1;
    EXPECT_EQ(L"2009/03/05 04:03:07.045**1", stream.str());

    std::wstring lines = L"one\r\ntwo\nthree";
    ReplaceLineBreaksWithSpaces(lines);
    EXPECT_EQ(L"one  two three", lines);

    std::wstring target = L"a";
    EXPECT_FALSE(AssignIfDifferent(target, L"a"));
    EXPECT_TRUE(AssignIfDifferent(target, L"b"));
    EXPECT_EQ(L"b", target);
}

TEST(ValueText, LocalTimeFieldsOfCalendarTimes)
{
    // 2009-03-05 14:03:07 in the local zone and back.
    const SYSTEMTIME local = testsupport::MakeSystemTime(2009, 3, 5, 14, 3, 7);
    int64_t time = 0;
    ASSERT_TRUE(LocalSystemTimeToCTime(local, time));
    SYSTEMTIME fields;
    CTimeToSystemTimeFields(time, fields);
    EXPECT_EQ(2009, fields.wYear);
    EXPECT_EQ(14, fields.wHour);
    EXPECT_EQ(4, fields.wDayOfWeek); // a Thursday
    EXPECT_EQ(0, fields.wMilliseconds);
    SYSTEMTIME coarse;
    EXPECT_TRUE(CTimeToSystemTime(time, coarse));
    EXPECT_EQ(7, coarse.wSecond);
    EXPECT_EQ(1, coarse.wDayOfWeek);
    EXPECT_EQ(750, coarse.wMilliseconds);
}
