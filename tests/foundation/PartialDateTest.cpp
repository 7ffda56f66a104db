#include "foundation/DateList.h"
#include "foundation/PartialDate.h"
#include "tests/support/SystemTimes.h"

#include <gtest/gtest.h>

#include <clocale>
#include <vector>

namespace
{
using testsupport::MakeDate;

struct Expected
{
    std::uint16_t year, month, day;
    std::uint32_t flags;
};

void ExpectDates(const std::vector<Expected>& expected, const CDateList& list)
{
    ASSERT_EQ(expected.size(), list.GetDates().size());
    auto date = list.GetDates().begin();
    for (const Expected& e : expected)
    {
        EXPECT_EQ(e.year, date->GetDate().wYear);
        EXPECT_EQ(e.month, date->GetDate().wMonth);
        EXPECT_EQ(e.day, date->GetDate().wDay);
        EXPECT_EQ(0, date->GetDate().wHour + date->GetDate().wMinute + date->GetDate().wSecond);
        EXPECT_EQ(e.flags, date->GetFlags());
        ++date;
    }
}

std::wstring Formatted(const CDateList& list)
{
    std::wstring text = L"old";
    list.Format(text);
    return text;
}
}

TEST(DateList, LaterPiecesTakeMissingPartsFromTheReference)
{
    CDateList list(L",");
    ASSERT_TRUE(list.Parse(L"15Mar2010, 16 , 17"));
    ExpectDates({{2010, 3, 15, 0x32}, {2010, 3, 16, 0x32}, {2010, 3, 17, 0x32}}, list);
    EXPECT_EQ(L"15Mar2010,16Mar2010,17Mar2010", Formatted(list));
}

TEST(DateList, AListThatStartsWithAYearIsAListOfYears)
{
    CDateList list(L",");
    ASSERT_TRUE(list.Parse(L"2010,2011,12"));
    ExpectDates({{2010, 1, 1, 0x32}, {2011, 1, 1, 0x32}, {2012, 1, 1, 0x72}}, list);
    EXPECT_EQ(L"1Jan2010,1Jan2011,1Jan2012", Formatted(list));

    CDateList years(L";");
    ASSERT_TRUE(years.Parse(L"2015;7;2099"));
    ExpectDates({{2015, 1, 1, 0x32}, {2007, 1, 1, 0xB2}, {2099, 1, 1, 0x32}}, years);
    CDateList bad(L";");
    EXPECT_FALSE(bad.Parse(L"2015;Mar2016"));
    EXPECT_FALSE(bad.Parse(L"2015;1900"));
}

TEST(DateList, EachGeneralFormKeepsItsOwnParts)
{
    CDateList list(L"/");
    ASSERT_TRUE(list.Parse(L"Apr2011/15-Mar-2010/20May/9/2012/jUN2013"));
    // Reference: the first compact date, April 2011 (day 1).
    ExpectDates({{2011, 4, 1, 0x30},
                 {2010, 3, 15, 0x32},
                 {2011, 5, 20, 0x12},
                 {2011, 4, 9, 0x32},
                 {2012, 4, 1, 0x32},
                 {2013, 6, 1, 0x30}},
                list);
    EXPECT_EQ(L"Apr2011/15Mar2010/20May/9Apr2011/1Apr2012/Jun2013", Formatted(list));
}

TEST(DateList, RefusedTexts)
{
    const struct
    {
        std::wstring separator, text;
        size_t appended;
    } cases[] = {
        {L",", L"15Mar2010,31Feb2010", 1},  // no 31 February
        {L",", L"15Mar2010,16,", 2},        // trailing separator: an empty last piece
        {L",", L",15Mar2010", 0},           // leading separator
        {L",", L"15Mar2010,,16", 0},        // two in a row
        {L"", L"15Mar2010", 0},             // no separator
        {L",", L"Mar10,Apr10", 0},          // no reference date
        {L",", L"", 0},
        {L",", L"15Mar2010,32", 1},
        {L",", L"15Mar2010,15March2010", 1},
        {L",", L"15Mar2010,Foo", 1},
        {L",", L"15Mar2010,1850", 1},
        // Pieces are read whole: no leading number of a longer text.
        {L",", L"15Mar2010,15April2010", 1},
        {L",", L"15Mar2010,16x", 1},
        {L",", L"15Mar2010,16Mar2010x", 1},
        {L",", L"2010,2011x", 1},
    };
    for (const auto& c : cases)
    {
        CDateList list(c.separator);
        EXPECT_FALSE(list.Parse(c.text)) << c.text;
        EXPECT_EQ(c.appended, list.GetDates().size()) << c.text;
    }
}

TEST(DateList, ParseAppendsAndFormatJoins)
{
    CDateList list(L" and ");
    EXPECT_EQ(L"", Formatted(list));
    // White space goes before the text is cut, so a separator with blanks
    // never matches: the whole text is one piece.
    ASSERT_TRUE(list.Parse(L"1 Jan 2020"));
    list.SetSeparator(L"+");
    ASSERT_TRUE(list.Parse(L"2.Feb.2021+3Feb"));
    ExpectDates({{2020, 1, 1, 0x32}, {2021, 2, 2, 0x32}, {2021, 2, 3, 0x12}}, list);
    EXPECT_EQ(L"1Jan2020+2Feb2021+3Feb", Formatted(list));
}

TEST(PartialDate, Parsers)
{
    CPartialDate date;
    EXPECT_FALSE(date.ParseDayMonthYear(L"15March2010"));
    EXPECT_FALSE(date.ParseDayMonthYear(L"15Mar1900"));
    EXPECT_FALSE(date.ParseDayMonthYear(L"0Mar2010"));
    EXPECT_FALSE(date.ParseDayMonthYear(L"15Mar"));
    EXPECT_EQ(0u, date.GetFlags());
    EXPECT_EQ(0, date.GetDate().wYear);
    EXPECT_TRUE(date.ParseDayMonthYear(L"5DEC2099"));
    EXPECT_EQ(0x32u, date.GetFlags());
    EXPECT_EQ(12, date.GetDate().wMonth);

    CPartialDate year;
    EXPECT_TRUE(year.ParseYear(L"7", CPartialDate::OneDigitYear));
    EXPECT_EQ(2007, year.GetDate().wYear);
    EXPECT_EQ(0x80u, year.GetFlags());
    EXPECT_FALSE(year.ParseYear(L"10", CPartialDate::OneDigitYear));
    EXPECT_TRUE(year.ParseYear(L"10", CPartialDate::TwoDigitYear));
    EXPECT_EQ(2010, year.GetDate().wYear);
    EXPECT_EQ(0xC0u, year.GetFlags());
    EXPECT_FALSE(year.ParseYear(L"1900", CPartialDate::FourDigitYear));
    EXPECT_FALSE(year.ParseYear(L"abc", 0xE0));

    CPartialDate day;
    EXPECT_TRUE(day.ParseDay(L"31"));
    EXPECT_EQ(0x02u, day.GetFlags());
    EXPECT_FALSE(day.ParseDay(L"32"));
    EXPECT_FALSE(day.ParseDay(L"0"));
    EXPECT_FALSE(day.ParseDay(L"5x"));
    EXPECT_FALSE(day.ParseDay(L""));

    CPartialDate monthYear;
    EXPECT_TRUE(monthYear.ParseMonthYear(L"Mar10", CPartialDate::TwoDigitYear));
    EXPECT_EQ(10, monthYear.GetDate().wYear);
    EXPECT_FALSE(monthYear.ParseMonthYear(L"Mar10", CPartialDate::FourDigitYear));
    EXPECT_FALSE(monthYear.ParseMonthYear(L"Xyz2010", CPartialDate::FourDigitYear));

    CPartialDate dayMonth;
    EXPECT_TRUE(dayMonth.ParseDayMonth(L"15mar"));
    EXPECT_FALSE(dayMonth.ParseDayMonth(L"15Mar2010"));
    EXPECT_FALSE(dayMonth.ParseDayMonth(L"15"));
}

TEST(PartialDate, FormatWritesTheGivenParts)
{
    const SYSTEMTIME date = MakeDate(2010, 3, 15);
    const struct
    {
        std::uint32_t flags;
        std::wstring text;
    } cases[] = {
        {0x32, L"15Mar2010"}, {0x30, L"Mar2010"}, {0x12, L"15Mar"}, {0x50, L"Mar10"},
        {0x90, L"Mar10"},     {0x02, L"15"},      {0x00, L""},      {0x72, L"15Mar2010"},
    };
    for (const auto& c : cases)
    {
        std::wstring text = L"old";
        CPartialDate(date, c.flags).Format(text);
        EXPECT_EQ(c.text, text) << c.flags;
    }
    std::wstring text;
    CPartialDate(MakeDate(2005, 13, 1), 0x92).Format(text);
    EXPECT_EQ(L"15", text);
    CPartialDate(MakeDate(2005, 1, 1), 0x40).Format(text);
    EXPECT_EQ(L"05", text);
}

TEST(PartialDate, CompactDatesAndCalendarChecks)
{
    const struct
    {
        std::wstring text;
        bool ok;
        std::uint16_t year, month, day;
    } cases[] = {
        {L"15Mar2010", true, 2010, 3, 15}, {L"Mar2010", true, 2010, 3, 1}, {L"2010", true, 2010, 1, 1},
        {L"29feb2012", true, 2012, 2, 29}, {L"29Feb2011", false, 0, 0, 0}, {L"1Mar1900", false, 0, 0, 0},
        {L"0Mar2010", false, 0, 0, 0},     {L"Foo2010", false, 0, 0, 0},   {L"x2010", false, 0, 0, 0},
        {L"10", false, 0, 0, 0},           {L"", false, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SYSTEMTIME date = MakeDate(1, 1, 1);
        date.wHour = 5;
        EXPECT_EQ(c.ok, ParseCompactDate(c.text, date)) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(c.year, date.wYear);
            EXPECT_EQ(c.month, date.wMonth);
            EXPECT_EQ(c.day, date.wDay);
            EXPECT_EQ(0, date.wHour);
        }
        else
            EXPECT_EQ(5, date.wHour);
    }
    EXPECT_TRUE(IsValidCalendarDate(MakeDate(100, 1, 1)));
    EXPECT_TRUE(IsValidCalendarDate(MakeDate(9999, 12, 31)));
    EXPECT_FALSE(IsValidCalendarDate(MakeDate(99, 12, 31)));
    EXPECT_FALSE(IsValidCalendarDate(MakeDate(10000, 1, 1)));
    EXPECT_FALSE(IsValidCalendarDate(MakeDate(2010, 4, 31)));
    EXPECT_FALSE(IsValidCalendarDate(MakeDate(2010, 0, 1)));
    EXPECT_TRUE(IsYearAccepted(1901, 0x20));
    EXPECT_FALSE(IsYearAccepted(2100, 0x20));
    EXPECT_TRUE(IsYearAccepted(99, 0x40));
    EXPECT_FALSE(IsYearAccepted(10, 0x80));

    std::wstring text = L" 1 .2-\t3\n";
    RemoveWhiteSpace(text);
    EXPECT_EQ(L"1.2-3", text);
    RemoveDotsAndHyphens(text);
    EXPECT_EQ(L"123", text);
}

TEST(PartialDate, MonthNamesOfTheStartUpLocaleAndEnglish)
{
    ASSERT_NE(nullptr, std::setlocale(LC_ALL, "de_DE.UTF-8"));
    InitMonthNameTables();
    std::wstring name;
    EXPECT_TRUE(MonthNameFromNumber(3, name));
    EXPECT_EQ(L"m\u00e4r", name);
    EXPECT_FALSE(MonthNameFromNumber(13, name));
    EXPECT_FALSE(MonthNameFromNumber(0, name));
    int number = 0;
    EXPECT_TRUE(MonthNumberFromName(L"OKT", number));
    EXPECT_EQ(10, number);
    EXPECT_TRUE(MonthNumberFromName(L"Oct", number));
    EXPECT_EQ(10, number);
    EXPECT_FALSE(MonthNumberFromName(L"octo", number));

    // English is read, the start-up names are printed.
    CDateList list(L",");
    EXPECT_TRUE(list.Parse(L"1Mar2010,2M\u00c4R2010,3dez2010"));
    EXPECT_EQ(L"1M\u00e4r2010,2M\u00e4r2010,3Dez2010", Formatted(list));

    ASSERT_NE(nullptr, std::setlocale(LC_ALL, "C"));
    InitMonthNameTables();
    EXPECT_TRUE(MonthNameFromNumber(3, name));
    EXPECT_EQ(L"mar", name);
    EXPECT_FALSE(MonthNumberFromName(L"dez", number));
}
