#include "foundation/SystemTime.h"

#include "foundation/Exception.h"
#include "platform/framework/Archive.h"
#include "platform/text/OleDateTime.h"
#include "platform/time/TimeZone.h"

#include "tests/support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
std::string Show(const SYSTEMTIME& t)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02u %02u:%02u:%02u.%03u (%u)", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond, t.wMilliseconds, t.wDayOfWeek);
    return buffer;
}

// 2009-03-05 14:03:07.045, a Thursday: the example time of the text forms.
const CSystemTime kExample(2009, 3, 4, 5, 14, 3, 7, 45);

TIME_ZONE_INFORMATION London()
{
    TIME_ZONE_INFORMATION zone;
    EXPECT_TRUE(platform::TimeZoneFromPosixRule("GMT0BST,M3.5.0/1,M10.5.0", zone));
    return zone;
}
}

TEST(SystemTime, DefaultTime)
{
    const CSystemTime a, b;
    EXPECT_EQ(a, b);
    EXPECT_EQ(L"0000 00 00 00 00 00 000", a.FormatSpaced());
    EXPECT_EQ(L"Invalid DateTime", a.FormatDateTime());
    EXPECT_EQ(L"Invalid DateTime", a.FormatDate());
    EXPECT_THROW(a + CSystemTimeSpan(1, 0, 0, 0, 0), CSystemTime::XBadConversion);
    std::wstring ole;
    a.FormatOleDate(ole);
    EXPECT_EQ(L"Invalid DateTime", ole);
    try
    {
        a.FormatDate(L"yyyy");
        ADD_FAILURE();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(L"Invalid DateTime", GetExceptionMessage(e));
    }
}

TEST(SystemTime, ComparisonIgnoresTheDayOfWeek)
{
    CSystemTime other = kExample;
    other.wDayOfWeek = 6;
    EXPECT_EQ(kExample, other);
    EXPECT_FALSE(kExample < other);
    EXPECT_FALSE(other < kExample);
    EXPECT_TRUE(kExample <= other);
    EXPECT_TRUE(kExample >= other);

    struct Case
    {
        CSystemTime earlier, later;
    };
    const Case cases[] = {
        {CSystemTime(2009, 3, 0, 5, 14, 3, 7, 45), CSystemTime(2009, 3, 0, 5, 14, 3, 7, 46)},
        {CSystemTime(2009, 12, 0, 31, 23, 59, 59, 999), CSystemTime(2010, 1, 0, 1, 0, 0, 0, 0)},
        {CSystemTime(2009, 3, 0, 5, 13, 59, 59, 999), CSystemTime(2009, 3, 0, 5, 14, 0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(c.earlier < c.later);
        EXPECT_TRUE(c.later > c.earlier);
        EXPECT_FALSE(c.earlier >= c.later);
        EXPECT_NE(c.earlier, c.later);
    }
}

TEST(SystemTime, SpanArithmeticGoesThroughFileTime)
{
    const CSystemTime t(2009, 2, 0, 28, 12, 0, 0, 0);
    const CSystemTime next = t + CSystemTimeSpan(1, 0, 0, 0, 0);
    EXPECT_EQ(Show(CSystemTime(2009, 3, 0, 1, 12, 0, 0, 0)), Show(next)) << "Sunday, recomputed";
    EXPECT_EQ(Show(CSystemTime(2008, 2, 5, 29, 12, 0, 0, 0)),
              Show(CSystemTime(2009, 2, 0, 28, 12, 0, 0, 0) - CSystemTimeSpan(365, 0, 0, 0, 0)));

    // Spans of millions of days stay exact: the millisecond total is 64-bit.
    CSystemTime start(1601, 1, 1, 1, 0, 0, 0, 0);
    start += CSystemTimeSpan(3615897, 0, 0, 0, 1);
    EXPECT_EQ(start.Difference(CSystemTime(1601, 1, 1, 1, 0, 0, 0, 0)), CSystemTimeSpan(3615897, 0, 0, 0, 1));

    // Leaving the range throws and keeps the value.
    CSystemTime edge(1601, 1, 1, 1, 0, 0, 0, 0);
    EXPECT_THROW(edge -= CSystemTimeSpan(0, 0, 0, 0, 1), CSystemTime::XBadConversion);
    EXPECT_EQ(CSystemTime(1601, 1, 1, 1, 0, 0, 0, 0), edge);
    CSystemTime late(30827, 12, 0, 31, 23, 59, 59, 999);
    EXPECT_THROW(late += CSystemTimeSpan(0, 0, 0, 0, 1), CSystemTime::XBadConversion);
    EXPECT_THROW(late += CSystemTimeSpan(INT32_MAX, 0, 0, 0, 0), CSystemTime::XBadConversion);
}

TEST(SystemTime, DifferenceAndMillisecondsUntil)
{
    const CSystemTime later(2009, 3, 0, 5, 14, 3, 8, 545);
    EXPECT_EQ(1500u, kExample.MillisecondsUntil(later));
    EXPECT_EQ(0u, later.MillisecondsUntil(kExample));
    EXPECT_EQ(0u, kExample.MillisecondsUntil(kExample));
    EXPECT_EQ(0u, CSystemTime().MillisecondsUntil(later));
    EXPECT_EQ(CSystemTimeSpan(0, 0, 0, -1, -500), kExample.Difference(later));
    EXPECT_EQ(CSystemTimeSpan(0, 0, 0, 1, 500), later.Difference(kExample));
}

TEST(SystemTime, ElapsedSecondsRoundToTheNearest)
{
    const CSystemTime midnight(2026, 12, 2, 15, 0, 0, 0, 0);
    const struct
    {
        CSystemTime later;
        uint32_t seconds;
    } cases[] = {
        {CSystemTime(2026, 12, 2, 15, 0, 0, 1, 499), 1},
        {CSystemTime(2026, 12, 2, 15, 0, 0, 1, 500), 2},
        {CSystemTime(2026, 12, 2, 15, 23, 59, 59, 0), 86399},
        {CSystemTime(2026, 12, 3, 16, 0, 0, 0, 0), 86400},
        {midnight, 0},
        {CSystemTime(2026, 12, 1, 14, 23, 0, 0, 0), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetElapsedSeconds(c.later, midnight), c.seconds) << c.later.wHour << ":" << c.later.wSecond;
}

TEST(SystemTime, TextForms)
{
    EXPECT_EQ(L"2009 03 05 14 03 07 045", kExample.FormatSpaced());
    EXPECT_EQ(L"'20090305 14:03:07:045'", kExample.FormatQuoted());
    EXPECT_EQ(L"20090305 14:03:07.045", kExample.FormatCompact());
    EXPECT_EQ(L"05-Mar-2009", kExample.FormatDate());
    EXPECT_EQ(L"05-Mar-2009 14:03:07", kExample.FormatDateTime());
    EXPECT_EQ(L"2009/03/05", kExample.FormatDate(L"yyyy/MM/dd"));
    std::wstring text;
    EXPECT_TRUE(kExample.FormatQuoted(text));
    EXPECT_EQ(L"'20090305 14:03:07:045'", text);
    kExample.FormatOleDate(text);
    EXPECT_EQ(L"05-Mar-2009", text);
}

TEST(SystemTime, Parsers)
{
    struct Case
    {
        const wchar_t* text;
        bool (CSystemTime::*parse)(std::wstring_view);
        bool ok;
        CSystemTime expected; // day of week included
    };
    const CSystemTime keep(1999, 1, 5, 1, 1, 1, 1, 1);
    const Case cases[] = {
        {L"2009 03 05 14 03 07 045", &CSystemTime::ParseSpaced, true, CSystemTime(2009, 3, 5, 5, 14, 3, 7, 45)},
        // Spaced text is stored without a calendar check (day of week kept).
        {L"2009 13 45 99 03 07 045", &CSystemTime::ParseSpaced, true, CSystemTime(2009, 13, 5, 45, 99, 3, 7, 45)},
        {L"2009 03 05 14503 07 045", &CSystemTime::ParseSpaced, true, CSystemTime(2009, 3, 5, 5, 14503, 3, 7, 45)},
        {L"2009-03 05 14 03 07 045", &CSystemTime::ParseSpaced, false, keep},
        {L"2009 03 05 14 03 07 0451", &CSystemTime::ParseSpaced, false, keep},
        {L"20090305 14:03:07.045", &CSystemTime::ParseCompact, true, CSystemTime(2009, 3, 4, 5, 14, 3, 7, 45)},
        {L"20090230 14:03:07.045", &CSystemTime::ParseCompact, false, keep},
        {L"20090305 14:03:07.0451", &CSystemTime::ParseCompact, false, keep},
        {L"20090305 24:03:07.045", &CSystemTime::ParseCompact, false, keep},
        {L"20090305 14:03:07x045", &CSystemTime::ParseCompact, false, keep},
        {L"2009 305 14:03:07.045", &CSystemTime::ParseCompact, true, CSystemTime(2009, 3, 4, 5, 14, 3, 7, 45)},
        {L"'20090305 14:03:07:045'", &CSystemTime::ParseQuoted, true, CSystemTime(2009, 3, 4, 5, 14, 3, 7, 45)},
        {L"'20090305 14:03:07:045x", &CSystemTime::ParseQuoted, true, CSystemTime(2009, 3, 4, 5, 14, 3, 7, 45)},
        {L"'20000229 00:00:00:999'", &CSystemTime::ParseQuoted, true, CSystemTime(2000, 2, 2, 29, 0, 0, 0, 999)},
        {L"'19000229 00:00:00:000'", &CSystemTime::ParseQuoted, false, keep},
        {L"'20090305 14:03:07:-01'", &CSystemTime::ParseQuoted, false, keep},
        {L"20090305 14:03:07:045'", &CSystemTime::ParseQuoted, false, keep},
        // Parse: the spaced form, then the compact one; not the quoted one.
        {L"2009 03 05 14 03 07 045", &CSystemTime::Parse, true, CSystemTime(2009, 3, 5, 5, 14, 3, 7, 45)},
        {L"20090305 14:03:07.045", &CSystemTime::Parse, true, CSystemTime(2009, 3, 4, 5, 14, 3, 7, 45)},
        {L"'20090305 14:03:07:045'", &CSystemTime::Parse, false, keep},
    };
    for (const Case& c : cases)
    {
        CSystemTime t = keep;
        EXPECT_EQ(c.ok, (t.*c.parse)(c.text)) << std::string(c.text, c.text + wcslen(c.text));
        EXPECT_EQ(Show(c.expected), Show(t));
    }

    CSystemTime back;
    ASSERT_TRUE(back.ParseQuoted(kExample.FormatQuoted()));
    EXPECT_EQ(Show(kExample), Show(back));
}

TEST(SystemTime, ArchiveFormLosesMillisecondsAndFollowsTheLocalZone)
{
    // The stored form is whole seconds of the fields read as local time:
    // milliseconds come back as 750 and the day of week as 1. Stored files
    // rely on this form, so it is kept as it is.
    testsupport::ScopedTimeZone utc("UTC");
    platform::MemoryStream stream;
    {
        platform::Archive out(stream, platform::Archive::Mode::store);
        out << kExample;
    }
    const std::vector<uint8_t> image{0x0A, 0x00, 0x00, 0x80, 0x9B, 0xDB, 0xAF, 0x49, 0, 0, 0, 0};
    EXPECT_EQ(image, stream.Bytes());
    stream.SeekToBegin();
    platform::Archive in(stream, platform::Archive::Mode::load);
    CSystemTime back;
    in >> back;
    EXPECT_EQ(Show(CSystemTime(2009, 3, 1, 5, 14, 3, 7, 750)), Show(back));

    // Stored in London summer time, read back in UTC: an hour earlier.
    platform::MemoryStream summer;
    {
        testsupport::ScopedTimeZone london("Europe/London");
        platform::Archive out(summer, platform::Archive::Mode::store);
        out << CSystemTime(2009, 7, 0, 1, 12, 0, 0, 0);
    }
    EXPECT_EQ((std::vector<uint8_t>{0x0A, 0, 0, 0x80, 0xB0, 0x41, 0x4B, 0x4A, 0, 0, 0, 0}), summer.Bytes());
    summer.SeekToBegin();
    platform::Archive summerIn(summer, platform::Archive::Mode::load);
    summerIn >> back;
    EXPECT_EQ(Show(CSystemTime(2009, 7, 1, 1, 11, 0, 0, 750)), Show(back));

    // An older archive holds a bare 32-bit count.
    platform::MemoryStream old(std::vector<uint8_t>{0x9B, 0xDB, 0xAF, 0x49});
    platform::Archive oldIn(old, platform::Archive::Mode::load);
    oldIn >> back;
    EXPECT_EQ(Show(CSystemTime(2009, 3, 1, 5, 14, 3, 7, 750)), Show(back));

    // A year before 1900 stores 0; fields out of range are refused.
    platform::MemoryStream early;
    platform::Archive earlyOut(early, platform::Archive::Mode::store);
    earlyOut << CSystemTime(1850, 1, 0, 1, 0, 0, 0, 0);
    EXPECT_EQ((std::vector<uint8_t>{0x0A, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0}), early.Bytes());
    EXPECT_THROW(earlyOut << CSystemTime(2009, 13, 0, 1, 0, 0, 0, 0), std::out_of_range);
    EXPECT_THROW(earlyOut << CSystemTime(2009, 1, 0, 1, 24, 0, 0, 0), std::out_of_range);
}

TEST(SystemTime, FileFormIsTheBareCount)
{
    testsupport::ScopedTimeZone utc("UTC");
    platform::MemoryStream file;
    kExample.Write(file);
    EXPECT_EQ((std::vector<uint8_t>{0x9B, 0xDB, 0xAF, 0x49, 0, 0, 0, 0}), file.Bytes());
    file.SeekToBegin();
    CSystemTime back;
    EXPECT_TRUE(back.Read(file));
    EXPECT_EQ(Show(CSystemTime(2009, 3, 1, 5, 14, 3, 7, 750)), Show(back));
    // A count the platform cannot take to local time.
    platform::MemoryStream huge(std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0x7F});
    EXPECT_TRUE(back.Read(huge));
    EXPECT_EQ(Show(CSystemTime(0, 0, 1, 0, 65535, 65535, 65535, 750)), Show(back));
    // The last second of year 65535 still fits the fields; the next one
    // cannot be converted.
    platform::MemoryStream lastYear(std::vector<uint8_t>{0xFF, 0xE1, 0xE2, 0x0B, 0xD3, 0x01, 0, 0});
    EXPECT_TRUE(back.Read(lastYear));
    EXPECT_EQ(Show(CSystemTime(65535, 12, 1, 31, 23, 59, 59, 750)), Show(back));
    platform::MemoryStream pastYear(std::vector<uint8_t>{0x00, 0xE2, 0xE2, 0x0B, 0xD3, 0x01, 0, 0});
    EXPECT_TRUE(back.Read(pastYear));
    EXPECT_EQ(Show(CSystemTime(0, 0, 1, 0, 65535, 65535, 65535, 750)), Show(back));
    platform::MemoryStream shortFile(std::vector<uint8_t>{1, 2, 3});
    EXPECT_FALSE(back.Read(shortFile));
    EXPECT_EQ(Show(CSystemTime(0, 0, 1, 0, 65535, 65535, 65535, 750)), Show(back));
}

TEST(SystemTime, ConversionsFromOtherForms)
{
    testsupport::ScopedTimeZone utc("UTC");
    EXPECT_EQ(Show(CSystemTime(1970, 1, 4, 1, 0, 0, 0, 0)), Show(CSystemTime::FromCTime(0)));
    EXPECT_EQ(Show(CSystemTime(2009, 3, 4, 5, 14, 3, 7, 0)), Show(CSystemTime::FromCTime(1236261787)));

    FILETIME ft;
    ft.dwHighDateTime = 0x01C99D9B; // 128807353870450000
    ft.dwLowDateTime = 0x1BE7FD50;
    EXPECT_EQ(128807353870450000u, FileTimeToUInt64(ft));
    EXPECT_EQ(Show(kExample), Show(CSystemTime::FromFileTime(ft)));
    EXPECT_EQ(128807353870450000u, SystemTimeToUInt64(kExample));
    EXPECT_EQ(0u, SystemTimeToUInt64(CSystemTime()));
    ft.dwHighDateTime = 0x80000000;
    EXPECT_THROW(CSystemTime::FromFileTime(ft), CSystemTime::XBadConversion);

    EXPECT_EQ(Show(CSystemTime(1899, 12, 5, 29, 6, 0, 0, 0)),
              Show(CSystemTime::FromOleDate(platform::OleDateTime(-1.25))));
    platform::OleDateTime invalid(2000.0);
    invalid.SetStatus(platform::OleDateTime::Status::invalid);
    EXPECT_THROW(CSystemTime::FromOleDate(invalid), CSystemTime::XBadConversion);
    EXPECT_THROW(CSystemTime::FromOleDate(platform::OleDateTime(1e7)), CSystemTime::XBadConversion);

    const CSystemTime now = CSystemTime::Now();
    const int64_t seconds = static_cast<int64_t>((SystemTimeToUInt64(now) - 116444736000000000u) / 10000000);
    EXPECT_LE(std::llabs(seconds - time(nullptr)), 1);
}

TEST(SystemTime, ZoneConversionsAndSymmetricTimes)
{
    const TIME_ZONE_INFORMATION london = London();
    EXPECT_EQ(Show(CSystemTime(2024, 7, 1, 1, 13, 0, 0, 0)),
              Show(CSystemTime::UtcToLocal(CSystemTime(2024, 7, 0, 1, 12, 0, 0, 0), london)));
    EXPECT_EQ(Show(CSystemTime(2024, 7, 1, 1, 11, 0, 0, 0)),
              Show(CSystemTime::LocalToUtc(CSystemTime(2024, 7, 0, 1, 12, 0, 0, 0), london)));
    EXPECT_THROW(CSystemTime::UtcToLocal(CSystemTime(), london), CSystemTime::XBadConversion);

    // 01:00 to 01:59 on 31 March 2024 do not exist in London.
    EXPECT_TRUE(CSystemTime::IsSymmetricLocalTime(london, CSystemTime(2024, 3, 0, 31, 0, 59, 0, 0)));
    EXPECT_FALSE(CSystemTime::IsSymmetricLocalTime(london, CSystemTime(2024, 3, 0, 31, 1, 30, 0, 0)));
    EXPECT_TRUE(CSystemTime::IsSymmetricLocalTime(london, CSystemTime(2024, 10, 0, 27, 1, 30, 0, 0)));
    const CSystemTime found = CSystemTime::FindSymmetricLocalTime(london, CSystemTime(2024, 3, 0, 31, 1, 0, 0, 0),
                                                                  CSystemTimeSpan(0, 0, 1, 0, 0), 120);
    EXPECT_EQ(CSystemTime(2024, 3, 0, 31, 2, 0, 0, 0), found);
    try
    {
        CSystemTime::FindSymmetricLocalTime(london, CSystemTime(2024, 3, 0, 31, 1, 0, 0, 0),
                                            CSystemTimeSpan(0, 0, 1, 0, 0), 0);
        ADD_FAILURE();
    }
    catch (const std::logic_error& e)
    {
        EXPECT_EQ(L"Search for suitable symetric local time failed.", GetExceptionMessage(e));
    }

    // The current zone: Sydney skips 02:00 to 02:59 on 6 October 2024.
    testsupport::ScopedTimeZone sydney("Australia/Sydney");
    EXPECT_EQ(Show(CSystemTime(2024, 1, 1, 1, 11, 0, 0, 0)),
              Show(CSystemTime::UtcToLocal(CSystemTime(2024, 1, 1, 1, 0, 0, 0, 0))));
    EXPECT_EQ(Show(CSystemTime(2024, 7, 3, 31, 14, 0, 0, 0)),
              Show(CSystemTime::LocalToUtc(CSystemTime(2024, 8, 4, 1, 0, 0, 0, 0))));
    EXPECT_EQ(CSystemTime(2024, 10, 0, 6, 3, 0, 0, 0),
              CSystemTime::FindSymmetricLocalTime(CSystemTime(2024, 10, 0, 6, 2, 15, 0, 0),
                                                  CSystemTimeSpan(0, 0, 15, 0, 0), 10));
}

TEST(SystemTime, ZoneWithoutARuleUsesTheClocksBias)
{
    // A fixed offset of 3:00:30 east has no minute-based rule: the
    // conversions fall back to UTC now minus local now.
    testsupport::ScopedTimeZone odd("XXX-3:00:30");
    TIME_ZONE_INFORMATION zone;
    ASSERT_EQ(platform::TIME_ZONE_ID_INVALID, platform::GetTimeZoneInformation(zone));
    const CSystemTimeSpan bias = CSystemTime::GetUtcBias();
    EXPECT_NEAR(-(3 * 3600 + 30) * 1000.0, static_cast<double>(bias.TotalMilliseconds()), 1000.0);
    const CSystemTime local(2024, 1, 1, 1, 12, 0, 0, 0);
    const CSystemTime utc = CSystemTime::LocalToUtc(local);
    EXPECT_NEAR(-(3 * 3600 + 30) * 1000.0, static_cast<double>(utc.Difference(local).TotalMilliseconds()), 1000.0);
    const CSystemTime again = CSystemTime::UtcToLocal(utc);
    EXPECT_LE(std::llabs(again.Difference(local).TotalMilliseconds()), 2000);
    EXPECT_EQ(local, CSystemTime::FindSymmetricLocalTime(local, CSystemTimeSpan(0, 0, 1, 0, 0), 0));
}

TEST(SystemTime, DescribeTimeDistance)
{
    testsupport::ScopedTimeZone utc("UTC");
    setenv("LC_ALL", "C.UTF-8", 1);
    std::wstring text;
    DescribeTimeDistance(kExample, CSystemTime(2009, 3, 4, 5, 16, 8, 7, 45), text);
    EXPECT_EQ(L"2 hours, 5 mins", text);
    DescribeTimeDistance(CSystemTime(2009, 3, 4, 5, 16, 8, 7, 45), kExample, text);
    EXPECT_EQ(L"2 hours, 5 mins", text);
    DescribeTimeDistance(kExample, CSystemTime(2009, 3, 4, 6, 14, 3, 7, 45), text);
    EXPECT_EQ(L"03/05/09 14:03:07", text);
}

TEST(SystemTime, CalendarFunctions)
{
    struct Case
    {
        int month, year, days, previous;
    };
    const Case cases[] = {{2, 1900, 28, 31}, {2, 2000, 29, 31}, {3, 2000, 31, 29}, {3, 1900, 31, 28},
                          {1, 2009, 31, 31}, {12, 2009, 31, 30}, {13, 2009, 0, 0}, {0, 2009, 0, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.days, GetDaysInMonth(c.month, c.year)) << c.month << "/" << c.year;
        EXPECT_EQ(c.previous, GetDaysInPreviousMonth(c.month, c.year)) << c.month << "/" << c.year;
    }
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_EQ(4, GetDayOfWeek(2009, 3, 5));
    EXPECT_EQ(1, GetDayOfWeek(1601, 1, 1));
    EXPECT_EQ(2, GetDayOfWeek(2000, 2, 29));
    EXPECT_EQ(6, GetDayOfWeek(1899, 12, 30));

    struct Snap
    {
        uint16_t from, to;
    };
    for (const Snap& s : {Snap{999, 997}, Snap{456, 453}, Snap{120, 120}, Snap{1, 0}, Snap{3, 3}, Snap{7, 7},
                          Snap{8, 7}, Snap{2, 0}})
    {
        SYSTEMTIME t = kExample;
        t.wMilliseconds = s.from;
        EXPECT_EQ(s.to, SnapMillisecondsDown(t).wMilliseconds) << s.from;
    }
}

TEST(SystemTime, FileTimeValues)
{
    FILETIME low, high;
    low.dwHighDateTime = 1;
    low.dwLowDateTime = 0xFFFFFFFF;
    high.dwHighDateTime = 2;
    high.dwLowDateTime = 0;
    EXPECT_TRUE(FileTimeLess(low, high));
    EXPECT_TRUE(FileTimeGreater(high, low));
    EXPECT_TRUE(FileTimeLessOrEqual(low, low));
    EXPECT_TRUE(FileTimeGreaterOrEqual(high, low));
    EXPECT_FALSE(FileTimeGreaterOrEqual(low, high));
    EXPECT_EQ(0x3FFFFFFFFull, FileTimeAdd(low, high));
    EXPECT_EQ(1u, FileTimeSubtract(high, low));
    EXPECT_EQ(4294970000LL, MillisecondsToFileTimeUnits(429497)) << "exact beyond the 32-bit limit";
    EXPECT_EQ(-10000, MillisecondsToFileTimeUnits(-1));
}
