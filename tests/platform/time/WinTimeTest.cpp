#include "platform/locale/DateFormat.h"
#include "platform/text/OleDateTime.h"
#include "platform/time/TimeZone.h"
#include "platform/time/WinTime.h"

#include "tests/support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <optional>

namespace
{
SYSTEMTIME Time(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    SYSTEMTIME t;
    t.wYear = static_cast<uint16_t>(y);
    t.wMonth = static_cast<uint16_t>(mo);
    t.wDay = static_cast<uint16_t>(d);
    t.wHour = static_cast<uint16_t>(h);
    t.wMinute = static_cast<uint16_t>(mi);
    t.wSecond = static_cast<uint16_t>(s);
    t.wMilliseconds = static_cast<uint16_t>(ms);
    return t;
}

std::string Show(const SYSTEMTIME& t)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%05u-%02u-%02u %02u:%02u:%02u.%03u (%u)", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond, t.wMilliseconds, t.wDayOfWeek);
    return buffer;
}

// Fields and day of week; the day of week is part of what conversions produce.
void ExpectTime(const SYSTEMTIME& expected, int dayOfWeek, const SYSTEMTIME& actual)
{
    SYSTEMTIME e = expected;
    e.wDayOfWeek = static_cast<uint16_t>(dayOfWeek);
    EXPECT_EQ(Show(e), Show(actual));
}

// Expected values worked out once with Python's datetime arithmetic
// (days and seconds from 1601-01-01 and from 1899-12-30).
struct DateCase
{
    SYSTEMTIME time;
    int dayOfWeek;
    int64_t fileTime; // -1: outside the FILETIME range
    double oleDate;
};

const DateCase kDates[] = {
    {Time(1601, 1, 1), 1, 0, -109205.0},
    {Time(1601, 1, 1, 0, 0, 0, 1), 1, 10000, -109205.00000001157},
    {Time(1899, 12, 30), 6, 94353120000000000, 0.0},
    {Time(1899, 12, 29, 6), 5, 94352472000000000, -1.25},
    {Time(1899, 12, 30, 6), 6, 94353336000000000, 0.25},
    {Time(1899, 12, 29, 18), 5, 94352904000000000, -1.75},
    {Time(1900, 2, 28, 23, 59, 59), 3, 94405823990000000, 60.99998842592593},
    {Time(1900, 3, 1), 4, 94405824000000000, 61.0},
    {Time(1970, 1, 1), 4, 116444736000000000, 25569.0},
    {Time(2000, 2, 29, 12), 2, 125962992000000000, 36585.5},
    {Time(2009, 3, 5, 14, 3, 7, 45), 4, 128807353870450000, 39877.58549820602},
    {Time(2024, 2, 29, 23, 59, 59, 999), 4, 133537247999990000, 45351.999999988424},
    {Time(9999, 12, 31, 23, 59, 59), 5, 2650467743990000000, 2958465.999988426},
    {Time(100, 1, 1), 5, -1, -657434.0},
    {Time(100, 1, 1, 12), 5, -1, -657434.5},
    {Time(1600, 2, 29, 12), 2, -1, -109512.5},
};
}

TEST(PlatformTime, FileTimeConversionsMatchTheCalendar)
{
    for (const DateCase& c : kDates)
    {
        SCOPED_TRACE(Show(c.time));
        FILETIME ft;
        if (c.fileTime < 0)
        {
            EXPECT_FALSE(platform::SystemTimeToFileTime(c.time, ft));
            continue;
        }
        ASSERT_TRUE(platform::SystemTimeToFileTime(c.time, ft));
        EXPECT_EQ(static_cast<uint64_t>(c.fileTime), platform::FileTimeToValue(ft));
        SYSTEMTIME back;
        ASSERT_TRUE(platform::FileTimeToSystemTime(ft, back));
        ExpectTime(c.time, c.dayOfWeek, back);
    }
}

TEST(PlatformTime, FileTimeRangeIsTheYears1601To30827)
{
    // The last millisecond of 30827 (a Friday), worked out by the same day count.
    const uint64_t last = 9223149887999990000ull;
    SYSTEMTIME t;
    ASSERT_TRUE(platform::FileTimeToSystemTime(platform::FileTimeFromValue(last), t));
    ExpectTime(Time(30827, 12, 31, 23, 59, 59, 999), 5, t);
    FILETIME ft;
    ASSERT_TRUE(platform::SystemTimeToFileTime(t, ft));
    EXPECT_EQ(last, platform::FileTimeToValue(ft));

    const SYSTEMTIME untouched = Time(2000, 1, 1);
    for (uint64_t bad : {last + 10000, uint64_t{platform::kMaxFileTime}, platform::kMaxFileTime + 1, ~uint64_t{0}})
    {
        SYSTEMTIME out = untouched;
        EXPECT_FALSE(platform::FileTimeToSystemTime(platform::FileTimeFromValue(bad), out)) << bad;
        EXPECT_EQ(Show(untouched), Show(out));
    }
}

TEST(PlatformTime, InvalidFieldsDoNotConvert)
{
    const SYSTEMTIME bad[] = {
        Time(1600, 12, 31, 23, 59, 59, 999), Time(30828, 1, 1), Time(2000, 0, 1), Time(2000, 13, 1),
        Time(1900, 2, 29),                   Time(2001, 4, 31), Time(2000, 1, 0), Time(2000, 1, 1, 24),
        Time(2000, 1, 1, 0, 60),             Time(2000, 1, 1, 0, 0, 60),          Time(2000, 1, 1, 0, 0, 0, 1000),
        SYSTEMTIME(),
    };
    for (const SYSTEMTIME& t : bad)
    {
        FILETIME ft;
        ft.dwLowDateTime = 7;
        EXPECT_FALSE(platform::IsValidSystemTime(t)) << Show(t);
        EXPECT_FALSE(platform::SystemTimeToFileTime(t, ft)) << Show(t);
        EXPECT_EQ(7u, ft.dwLowDateTime);
    }
    SYSTEMTIME leap = Time(2000, 2, 29);
    leap.wDayOfWeek = 77; // not checked
    EXPECT_TRUE(platform::IsValidSystemTime(leap));
}

TEST(PlatformTime, OleDatesFollowTheNegativeConvention)
{
    for (const DateCase& c : kDates)
    {
        SCOPED_TRACE(Show(c.time));
        double date = 12345;
        ASSERT_TRUE(platform::SystemTimeToVariantTime(c.time, date));
        EXPECT_NEAR(c.oleDate, date, 1e-9);
        SYSTEMTIME back;
        ASSERT_TRUE(platform::VariantTimeToSystemTime(c.oleDate, back));
        ExpectTime(c.time, c.dayOfWeek, back);
    }
    // The fraction counts forward from midnight on either side of day 0.
    SYSTEMTIME t;
    ASSERT_TRUE(platform::VariantTimeToSystemTime(-0.25, t));
    ExpectTime(Time(1899, 12, 30, 6), 6, t);
    // Rounding to the millisecond can carry into the next day.
    ASSERT_TRUE(platform::VariantTimeToSystemTime(-1.9999999999, t));
    ExpectTime(Time(1899, 12, 30), 6, t);
}

TEST(PlatformTime, OleDateRangeAndRollOver)
{
    SYSTEMTIME t;
    for (double bad : {-657435.0, -657435.5, 2958466.0, 1e300, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(platform::VariantTimeToSystemTime(bad, t)) << bad;
    double date = 0;
    for (const SYSTEMTIME& badTime : {Time(99, 12, 31), Time(10000, 1, 1), Time(2000, 13, 1), Time(2000, 1, 32),
                                      Time(2000, 1, 1, 24), Time(9999, 12, 32)})
        EXPECT_FALSE(platform::SystemTimeToVariantTime(badTime, date)) << Show(badTime);

    // A day beyond its month rolls over, as the platform's conversion does.
    ASSERT_TRUE(platform::SystemTimeToVariantTime(Time(2009, 2, 30), date));
    ASSERT_TRUE(platform::VariantTimeToSystemTime(date, t));
    ExpectTime(Time(2009, 3, 2), 1, t);

    const platform::OleDateTime invalid(2009, 13, 1, 0, 0, 0);
    EXPECT_EQ(platform::OleDateTime::Status::invalid, invalid.GetStatus());
    EXPECT_FALSE(invalid.GetAsSystemTime(t));
    EXPECT_EQ(L"Invalid DateTime", invalid.Format(L"%d-%b-%Y"));
    EXPECT_EQ(L"05-Mar-2009", platform::OleDateTime(Time(2009, 3, 5, 14)).Format(L"%d-%b-%Y"));
    EXPECT_EQ(L"01-Jan-100", platform::OleDateTime(-657434.0).Format(L"%d-%b-%Y"));
}

TEST(PlatformTime, DatePicturesInTheInvariantLocale)
{
    struct Case
    {
        const wchar_t* picture;
        const wchar_t* text;
    };
    const Case cases[] = {
        {L"dd-MMM-yyyy", L"05-Mar-2009"},
        {L"d/M/yy", L"5/3/09"},
        {L"dddd, MMMM dd", L"Thursday, March 05"},
        {L"ddd MM y", L"Thu 03 9"},
        {L"'Day' d 'of' MMMM, gg", L"Day 5 of March, A.D."},
        {L"''yy''", L"'09'"},
        {L"'it''s' yyyyy", L"it's 2009"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, platform::FormatDateInvariant(Time(2009, 3, 5, 14, 3, 7), c.picture).value_or(L"<none>"))
            << c.picture;
    EXPECT_FALSE(platform::FormatDateInvariant(SYSTEMTIME(), L"dd-MMM-yyyy"));
    EXPECT_FALSE(platform::FormatDateInvariant(Time(2009, 2, 29), L"dd"));
}

namespace
{
TIME_ZONE_INFORMATION Zone(const char* rule)
{
    TIME_ZONE_INFORMATION zone;
    EXPECT_TRUE(platform::TimeZoneFromPosixRule(rule, zone)) << rule;
    return zone;
}

struct ZoneCase
{
    SYSTEMTIME utc;
    SYSTEMTIME local;
};
}

TEST(PlatformTimeZone, PosixRulesBecomeYearlyRules)
{
    const TIME_ZONE_INFORMATION london = Zone("GMT0BST,M3.5.0/1,M10.5.0");
    EXPECT_EQ(0, london.Bias);
    EXPECT_EQ(0, london.StandardBias);
    EXPECT_EQ(-60, london.DaylightBias);
    EXPECT_EQ(std::u16string(u"GMT"), std::u16string(london.StandardName));
    EXPECT_EQ(std::u16string(u"BST"), std::u16string(london.DaylightName));
    EXPECT_EQ(10, london.StandardDate.wMonth);
    EXPECT_EQ(5, london.StandardDate.wDay);
    EXPECT_EQ(0, london.StandardDate.wDayOfWeek);
    EXPECT_EQ(2, london.StandardDate.wHour);
    EXPECT_EQ(3, london.DaylightDate.wMonth);
    EXPECT_EQ(1, london.DaylightDate.wHour);

    const TIME_ZONE_INFORMATION newYork = Zone("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(300, newYork.Bias);
    EXPECT_EQ(-60, newYork.DaylightBias);

    const TIME_ZONE_INFORMATION india = Zone("IST-5:30");
    EXPECT_EQ(-330, india.Bias);
    EXPECT_EQ(0, india.StandardDate.wMonth);

    EXPECT_EQ(-60, Zone("<+00>0<+01>-1,M3.5.0/1,M10.5.0/2").DaylightBias);
    EXPECT_EQ(-30, Zone("<+1030>-10:30<+11>-11,M10.1.0,M4.1.0").DaylightBias);

    TIME_ZONE_INFORMATION zone;
    for (const char* rule : {"", "GM0", "EST5EDT", "EST5EDT,J60,J300", "EST5EDT,60,300", "IST-2IDT,M3.4.4/26,M10.5.0",
                             "<-02>2<-01>,M3.5.0/-1,M10.5.0/0", "XXX-3:00:30", "Europe/Nowhere", "EST5EDT,M13.1.0,M1.1.0"})
        EXPECT_FALSE(platform::TimeZoneFromPosixRule(rule, zone)) << rule;
}

TEST(PlatformTimeZone, LondonSpringForwardAndFallBack)
{
    // Worked out with Python's zoneinfo for Europe/London; checked with the
    // rule itself and with the current zone under TZ=Europe/London.
    const TIME_ZONE_INFORMATION rule = Zone("GMT0BST,M3.5.0/1,M10.5.0");
    for (const bool current : {false, true})
    {
        SCOPED_TRACE(current ? "current zone" : "explicit rule");
        std::optional<testsupport::ScopedTimeZone> pinned;
        if (current)
            pinned.emplace("Europe/London");
        const TIME_ZONE_INFORMATION* london = current ? nullptr : &rule;
        const ZoneCase cases[] = {
            {Time(2024, 3, 31, 0, 59, 59), Time(2024, 3, 31, 0, 59, 59)},
            {Time(2024, 3, 31, 1, 0, 0), Time(2024, 3, 31, 2, 0, 0)},
            {Time(2024, 10, 27, 0, 59, 59), Time(2024, 10, 27, 1, 59, 59)},
            {Time(2024, 10, 27, 1, 0, 0), Time(2024, 10, 27, 1, 0, 0)},
            {Time(2024, 7, 1, 12), Time(2024, 7, 1, 13)},
            {Time(2024, 12, 31, 23, 30), Time(2024, 12, 31, 23, 30)},
        };
        for (const ZoneCase& c : cases)
        {
            SYSTEMTIME local;
            ASSERT_TRUE(platform::SystemTimeToTzSpecificLocalTime(london, c.utc, local)) << Show(c.utc);
            local.wDayOfWeek = 0;
            EXPECT_EQ(Show(c.local), Show(local));
        }
        // Local to UTC: the skipped hour and the repeated hour both read as
        // daylight time; every other reading maps back exactly.
        const ZoneCase back[] = {
            {Time(2024, 3, 31, 0, 30), Time(2024, 3, 31, 0, 30)},
            {Time(2024, 3, 31, 0, 30), Time(2024, 3, 31, 1, 30)}, // in the gap
            {Time(2024, 3, 31, 1, 0), Time(2024, 3, 31, 2, 0)},
            {Time(2024, 10, 27, 0, 30), Time(2024, 10, 27, 1, 30)}, // repeated: the first one
            {Time(2024, 10, 27, 2, 0), Time(2024, 10, 27, 2, 0)},
        };
        for (const ZoneCase& c : back)
        {
            SYSTEMTIME utc;
            ASSERT_TRUE(platform::TzSpecificLocalTimeToSystemTime(london, c.local, utc)) << Show(c.local);
            utc.wDayOfWeek = 0;
            EXPECT_EQ(Show(c.utc), Show(utc)) << Show(c.local);
        }
    }
}

TEST(PlatformTimeZone, SydneyDaylightTimeWrapsOverTheNewYear)
{
    // Worked out with Python's zoneinfo for Australia/Sydney; checked with the
    // rule itself and with the current zone under TZ=Australia/Sydney.
    const TIME_ZONE_INFORMATION rule = Zone("AEST-10AEDT,M10.1.0,M4.1.0/3");
    for (const bool current : {false, true})
    {
        SCOPED_TRACE(current ? "current zone" : "explicit rule");
        std::optional<testsupport::ScopedTimeZone> pinned;
        if (current)
            pinned.emplace("Australia/Sydney");
        const TIME_ZONE_INFORMATION* sydney = current ? nullptr : &rule;
        const ZoneCase cases[] = {
            {Time(2024, 4, 6, 15, 59, 59), Time(2024, 4, 7, 2, 59, 59)},
            {Time(2024, 4, 6, 16, 0, 0), Time(2024, 4, 7, 2, 0, 0)},
            {Time(2024, 10, 5, 15, 59, 59), Time(2024, 10, 6, 1, 59, 59)},
            {Time(2024, 10, 5, 16, 0, 0), Time(2024, 10, 6, 3, 0, 0)},
            {Time(2024, 1, 1, 0, 0, 0), Time(2024, 1, 1, 11, 0, 0)},
            {Time(2024, 7, 1, 0, 0, 0), Time(2024, 7, 1, 10, 0, 0)},
        };
        for (const ZoneCase& c : cases)
        {
            SYSTEMTIME local;
            ASSERT_TRUE(platform::SystemTimeToTzSpecificLocalTime(sydney, c.utc, local)) << Show(c.utc);
            local.wDayOfWeek = 0;
            EXPECT_EQ(Show(c.local), Show(local));
            SYSTEMTIME utc;
            ASSERT_TRUE(platform::TzSpecificLocalTimeToSystemTime(sydney, c.local, utc));
            utc.wDayOfWeek = 0;
            // 02:00 to 02:59 on 7 April repeat: the daylight reading is taken.
            const bool repeatedStandardReading = c.utc.wMonth == 4 && c.utc.wHour == 16;
            if (!repeatedStandardReading)
            {
                EXPECT_EQ(Show(c.utc), Show(utc)) << Show(c.local);
            }
        }
        SYSTEMTIME utc;
        ASSERT_TRUE(platform::TzSpecificLocalTimeToSystemTime(sydney, Time(2024, 10, 6, 2, 30), utc));
        utc.wDayOfWeek = 0;
        EXPECT_EQ(Show(Time(2024, 10, 5, 15, 30)), Show(utc)) << "the skipped hour reads as daylight time";
    }
}

TEST(PlatformTimeZone, InvalidZonesAndTimesDoNotConvert)
{
    TIME_ZONE_INFORMATION bad = Zone("GMT0BST,M3.5.0/1,M10.5.0");
    bad.StandardDate.wDay = 6;
    SYSTEMTIME out = Time(2000, 1, 1);
    EXPECT_FALSE(platform::IsValidTimeZone(bad));
    EXPECT_FALSE(platform::SystemTimeToTzSpecificLocalTime(&bad, Time(2024, 1, 1), out));
    bad = Zone("GMT0BST,M3.5.0/1,M10.5.0");
    bad.DaylightDate.wYear = 2024; // the dated form is not a yearly rule
    EXPECT_FALSE(platform::TzSpecificLocalTimeToSystemTime(&bad, Time(2024, 1, 1), out));
    const TIME_ZONE_INFORMATION good = Zone("GMT0BST,M3.5.0/1,M10.5.0");
    EXPECT_FALSE(platform::SystemTimeToTzSpecificLocalTime(&good, Time(2024, 2, 30), out));
    // A result beyond the last year does not convert.
    const TIME_ZONE_INFORMATION east = Zone("XXX-14");
    EXPECT_FALSE(platform::SystemTimeToTzSpecificLocalTime(&east, Time(30827, 12, 31, 12), out));
    EXPECT_EQ(Show(Time(2000, 1, 1)), Show(out));
}

TEST(PlatformTimeZone, CurrentZoneComesFromTheTzDatabase)
{
    struct Case
    {
        const char* tz;
        uint32_t result; // for a July instant and a January instant
        int32_t bias;
    };
    const Case cases[] = {
        {"Europe/London", platform::TIME_ZONE_ID_STANDARD, 0},
        {":Australia/Sydney", platform::TIME_ZONE_ID_STANDARD, -600},
        {"America/New_York", platform::TIME_ZONE_ID_STANDARD, 300},
        {"UTC", platform::TIME_ZONE_ID_UNKNOWN, 0},
        {"", platform::TIME_ZONE_ID_UNKNOWN, 0},
        {"CET-1CEST,M3.5.0,M10.5.0/3", platform::TIME_ZONE_ID_STANDARD, -60},
        {"XXX3YYY,J60,J300", platform::TIME_ZONE_ID_INVALID, 0},
    };
    for (const Case& c : cases)
    {
        testsupport::ScopedTimeZone pinned(c.tz);
        TIME_ZONE_INFORMATION zone;
        zone.Bias = 12345;
        const uint32_t id = platform::GetTimeZoneInformation(zone);
        if (c.result == platform::TIME_ZONE_ID_INVALID)
        {
            EXPECT_EQ(platform::TIME_ZONE_ID_INVALID, id) << c.tz;
            EXPECT_EQ(12345, zone.Bias);
            SYSTEMTIME out;
            EXPECT_FALSE(platform::SystemTimeToTzSpecificLocalTime(nullptr, Time(2024, 1, 1), out));
            continue;
        }
        EXPECT_EQ(c.bias, zone.Bias) << c.tz;
        if (c.result == platform::TIME_ZONE_ID_UNKNOWN)
            EXPECT_EQ(platform::TIME_ZONE_ID_UNKNOWN, id) << c.tz;
        else
            EXPECT_TRUE(id == platform::TIME_ZONE_ID_STANDARD || id == platform::TIME_ZONE_ID_DAYLIGHT) << c.tz;
        // The null zone is the current one, and agrees with the C library.
        for (const SYSTEMTIME& utc : {Time(2024, 1, 15, 12), Time(2024, 7, 15, 12)})
        {
            SYSTEMTIME local;
            ASSERT_TRUE(platform::SystemTimeToTzSpecificLocalTime(nullptr, utc, local)) << c.tz;
            tm fields{};
            fields.tm_year = utc.wYear - 1900;
            fields.tm_mon = utc.wMonth - 1;
            fields.tm_mday = utc.wDay;
            fields.tm_hour = utc.wHour;
            const time_t seconds = timegm(&fields);
            tm expected{};
            localtime_r(&seconds, &expected);
            EXPECT_EQ(expected.tm_hour, local.wHour) << c.tz << " " << Show(utc);
            EXPECT_EQ(expected.tm_mday, local.wDay) << c.tz << " " << Show(utc);
        }
    }
}

TEST(PlatformTime, ClocksAgreeWithTheSystem)
{
    testsupport::ScopedTimeZone pinned("Australia/Sydney");
    // The system's clock in whole milliseconds since 1970, the precision of a
    // SYSTEMTIME. (time() is no yardstick: it reads a coarse clock that can
    // still show the last second when the precise one has passed into the
    // next.)
    const auto systemMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    const auto msOf = [](const SYSTEMTIME& utc) -> int64_t {
        FILETIME ft;
        EXPECT_TRUE(platform::SystemTimeToFileTime(utc, ft)) << Show(utc);
        return static_cast<int64_t>((platform::FileTimeToValue(ft) - platform::kUnixEpochFileTime) / 10000);
    };
    const int64_t before = systemMs();
    const SYSTEMTIME utc = platform::GetSystemTime();
    const SYSTEMTIME local = platform::GetLocalTime();
    const int64_t after = systemMs();
    // UTC now, and local now taken back to UTC, lie between the two readings.
    SYSTEMTIME localAsUtc;
    ASSERT_TRUE(platform::TzSpecificLocalTimeToSystemTime(nullptr, local, localAsUtc)) << Show(local);
    for (const SYSTEMTIME& now : {utc, localAsUtc})
    {
        EXPECT_GE(msOf(now), before) << Show(now);
        EXPECT_LE(msOf(now), after) << Show(now);
    }
}
