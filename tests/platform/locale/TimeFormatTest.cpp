#include "platform/locale/TimeFormat.h"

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
