#include "foundation/ConvertedString.h"

#include "foundation/SystemTime.h"
#include "foundation/ValueText.h"
#include "platform/text/OleDateTime.h"
#include "platform/time/TimeZone.h"
#include "platform/text/Variant.h"
#include "tests/support/SystemTimes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace
{
// Runs the test's local-time conversions in UTC.
class UtcProcessZone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        m_saved = tz ? tz : "";
        m_had = tz != nullptr;
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
    }
    void TearDown() override
    {
        if (m_had)
            ::setenv("TZ", m_saved.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string m_saved;
    bool m_had = false;
};

constexpr int64_t kJuly1st2009At1300 = 1246453200; // 2009-07-01 13:00:00 UTC
}

TEST(ConvertedString, PlainConversionsOfTheText)
{
    struct BoolCase
    {
        const wchar_t* text;
        bool ok;
        bool value;
    };
    for (const BoolCase& c : {BoolCase{L"1", true, true}, BoolCase{L"0", true, false}, BoolCase{L"true", false, true},
                              BoolCase{L"", false, true}, BoolCase{L" 1", false, true}})
    {
        bool value = true;
        EXPECT_EQ(c.ok, CConvertedString(c.text).ToBool(value)) << c.text;
        EXPECT_EQ(c.value, value) << c.text;
    }
    int32_t number = 1;
    EXPECT_TRUE(CConvertedString(L"12abc").ToInt(number));
    EXPECT_EQ(12, number);
    EXPECT_TRUE(CConvertedString(L"abc").ToInt(number));
    EXPECT_EQ(0, number);
    double value = 0;
    EXPECT_TRUE(CConvertedString(L"2.5x").ToDouble(value));
    EXPECT_DOUBLE_EQ(2.5, value);
    std::wstring text;
    EXPECT_TRUE(CConvertedString(L"copy").ToString(text));
    EXPECT_EQ(L"copy", text);

    CConvertedString number2;
    EXPECT_TRUE(number2.FromDouble(2.5, 0, 4));
    EXPECT_EQ(L"2.5", number2.GetText());
    EXPECT_EQ(1, number2.GetResult());
}

TEST(ConvertedString, DateTimeTexts)
{
    const CSystemTime time = testsupport::MakeSystemTime(2009, 3, 5, 14, 3, 7, 45);
    EXPECT_EQ(L"20090305 14:03:07.045", CConvertedString::FromSystemTime(time).GetText());
    EXPECT_EQ(L"05-Mar-2009 14:03:07",
              CConvertedString::FromOleDate(platform::OleDateTime(2009, 3, 5, 14, 3, 7)).GetText());

    SYSTEMTIME st;
    ASSERT_TRUE(CConvertedString(L"20090305 14:03:07.045").ToSystemTime(st)); // the compact form
    EXPECT_EQ(2009, st.wYear);
    EXPECT_EQ(45, st.wMilliseconds);
    EXPECT_FALSE(CConvertedString(L"no date at all").ToSystemTime(st));
}

TEST_F(UtcProcessZone, CalendarTimesInTheLocalZone)
{
    EXPECT_EQ(L"01-Jul-2009 13:00:00", CConvertedString::FromCTime(kJuly1st2009At1300).GetText());
    std::wstring text;
    FormatCTimeWithLocale(kJuly1st2009At1300, text, std::locale::classic());
    EXPECT_EQ(L"07/01/09 13:00:00", text);

    // 12:00 UTC is 13:00 of British summer time, whose fields read as the
    // process's (UTC) local time.
    TIME_ZONE_INFORMATION london;
    ASSERT_TRUE(platform::TimeZoneFromPosixRule("GMT0BST,M3.5.0/1,M10.5.0", london));
    const SYSTEMTIME noon = testsupport::MakeSystemTime(2009, 7, 1, 12);
    int64_t time = 0;
    ASSERT_TRUE(UtcSystemTimeToLocalCTime(noon, time, &london));
    EXPECT_EQ(kJuly1st2009At1300, time);
    ASSERT_TRUE(UtcSystemTimeToLocalCTime(noon, time));
    EXPECT_EQ(kJuly1st2009At1300 - 3600, time);

    platform::OleDateTime date;
    ASSERT_TRUE(ToLocalOleDate(noon, date, &london));
    SYSTEMTIME local;
    ASSERT_TRUE(date.GetAsSystemTime(local));
    EXPECT_EQ(13, local.wHour);
    SYSTEMTIME same;
    ASSERT_TRUE(UtcToLocalSystemTime(noon, same));
    EXPECT_EQ(12, same.wHour);
}

// Inside a scope a time's text is made once and given again; a scope opened
// after the zone changed gives the new zone's text.
TEST_F(UtcProcessZone, DateTimeTextsKeptInAScopeFollowTheZone)
{
    const SYSTEMTIME noon = testsupport::MakeSystemTime(2009, 7, 1, 12);
    const SYSTEMTIME later = testsupport::MakeSystemTime(2009, 7, 1, 12, 0, 1);
    std::wstring plain;
    std::wstring plainLater;
    FormatDateTimeWithLocale(noon, plain);
    FormatDateTimeWithLocale(later, plainLater);
    ASSERT_NE(plain, plainLater);
    {
        const CDateTimeTextScope scope;
        for (int pass = 0; pass < 2; ++pass)
        {
            std::wstring text;
            FormatDateTimeWithLocale(noon, text);
            EXPECT_EQ(text, plain) << pass;
            FormatDateTimeWithLocale(later, text);
            EXPECT_EQ(text, plainLater) << pass;
        }
    }
    ::setenv("TZ", "GMT0BST,M3.5.0/1,M10.5.0", 1);
    ::tzset();
    std::wstring summer;
    FormatDateTimeWithLocale(noon, summer);
    EXPECT_NE(summer, plain);
    const CDateTimeTextScope scope;
    std::wstring text;
    FormatDateTimeWithLocale(noon, text);
    EXPECT_EQ(text, summer);
}

TEST(ValueTextDates, QuartersAndParsedDates)
{
    struct Case
    {
        int month;
        const wchar_t* text;
    };
    for (const Case& c : {Case{1, L"Q1 2009"}, Case{3, L"Q1 2009"}, Case{4, L"Q2 2009"}, Case{8, L"Q3 2009"},
                          Case{12, L"Q4 2009"}})
    {
        std::wstring text;
        FormatOleDateWithQuarter(text, platform::OleDateTime(2009, c.month, 15, 0, 0, 0), L"Q%Q %Y");
        EXPECT_EQ(c.text, text);
    }

    SYSTEMTIME st;
    ASSERT_TRUE(ParseDateTimeText(L"07/03/2009 08:05:09", 0, LOCALE_EN_GB, st));
    EXPECT_EQ(2009, st.wYear);
    EXPECT_EQ(3, st.wMonth);
    EXPECT_EQ(7, st.wDay);
    EXPECT_EQ(9, st.wSecond);
    EXPECT_EQ(0, st.wMilliseconds);
    EXPECT_FALSE(ParseDateTimeText(L"not a date", 0, LOCALE_EN_GB, st));
}
