#include "platform/locale/TimeFormat.h"

#include "platform/gridmodel/GXGridCore.h"

#include "tests/support/FakeUserLocale.h"

#include <gtest/gtest.h>

TEST(TimeFormat, TheLocalesTimePictureLosesItsSecondsWithTheirSeparator)
{
    const struct
    {
        const char* locale;
        bool seconds;
        const char* picture;
    } cases[] = {
        {"C", true, "%H:%M:%S"},
        {"C", false, "%H:%M"},
        {"en_GB.UTF-8", false, "%H:%M"},
        {"de_DE.UTF-8", true, "%H:%M:%S"},
        // A composite name is read for its time category.
        {"LC_CTYPE=C;LC_TIME=de_DE.UTF-8;LC_NUMERIC=C", false, "%H:%M"},
        // A locale that is not installed reads as the C locale.
        {"xx_YY.UTF-8", false, "%H:%M"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::TimePictureOf(c.locale, c.seconds), c.picture) << c.locale << " " << c.seconds;
}

TEST(TimeFormat, TheTimeOfDayIsFormattedInTheUsersLocaleWithinItsLimit)
{
    testsupport::PinnedEnvironmentLocale pinned("en_GB.UTF-8");
    SYSTEMTIME time{};
    time.wYear = 2026;
    time.wMonth = 12;
    time.wDay = 15;
    time.wHour = 9;
    time.wMinute = 5;
    time.wSecond = 7;
    EXPECT_EQ(platform::FormatUserTimeOfDay(time, true, 15), L"09:05:07");
    EXPECT_EQ(platform::FormatUserTimeOfDay(time, false, 15), L"09:05");
    // Too long for the limit, or not a time of day: nothing.
    EXPECT_EQ(platform::FormatUserTimeOfDay(time, true, 7), std::nullopt);
    time.wHour = 24;
    EXPECT_EQ(platform::FormatUserTimeOfDay(time, false, 15), std::nullopt);
}

TEST(TimeFormat, ANumberUnderTheDateFormatShowsAsItsDateInTheUsersLocale)
{
    testsupport::PinnedEnvironmentLocale pinned("en_GB.UTF-8");
    SYSTEMTIME day{};
    day.wYear = 2026;
    day.wMonth = 12;
    day.wDay = 15;
    EXPECT_EQ(platform::FormatUserDate(day), L"15/12/26");
    day.wMonth = 13;
    EXPECT_EQ(platform::FormatUserDate(day), std::nullopt);

    gridmodel::CGXGridCore grid;
    ASSERT_TRUE(grid.SetRowCount(3));
    ASSERT_TRUE(grid.SetColCount(3));
    // 46371.5 is noon of 15 December 2026.
    gridmodel::CGXStyle date;
    date.SetValue(46371.5).SetFormat(gridmodel::CGXGridCore::kDateFormat);
    grid.StoreStyleRowCol(1, 1, &date, gridmodel::modifyOverride);
    gridmodel::CGXStyle number;
    number.SetValue(46371.5);
    grid.StoreStyleRowCol(1, 2, &number, gridmodel::modifyOverride);
    gridmodel::CGXStyle text;
    text.SetValue(L"12 apples").SetFormat(gridmodel::CGXGridCore::kDateFormat);
    grid.StoreStyleRowCol(1, 3, &text, gridmodel::modifyOverride);
    EXPECT_EQ(grid.GetCellText(1, 1), L"15/12/26");
    EXPECT_EQ(grid.GetCellText(1, 2), grid.GetValueRowCol(1, 2));
    EXPECT_EQ(grid.GetCellText(1, 3), L"12 apples");
}
