#pragma once
// Windows time without Windows: the SYSTEMTIME, FILETIME and
// TIME_ZONE_INFORMATION records in their platform layout, the proleptic
// Gregorian calendar under them, the conversions between the first two and
// the clocks.
//
// A FILETIME counts 100-ns units since 1601-01-01 00:00; it converts when it
// is at most 0x7FFFFFFFFFFFFFFF and falls in the years 1601 to 30827. A
// SYSTEMTIME converts when every field is in range: year 1601 to 30827, month 1 to 12, day 1 to the days of its month,
// hour 0 to 23, minute and second 0 to 59, milliseconds 0 to 999 (the day of
// week is not checked; conversions into a SYSTEMTIME set it).

#include <cstdint>
#include <ctime>

struct SYSTEMTIME
{
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0; // 0 = Sunday
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
};

struct FILETIME
{
    uint32_t dwLowDateTime = 0;
    uint32_t dwHighDateTime = 0;
};

// A time zone as a yearly rule. UTC = local time + Bias (minutes); during
// standard time StandardBias and during daylight time DaylightBias is added to
// Bias. The two dates say when each period begins: month, day of week, the
// week of the month in wDay (1 to 5, 5 meaning the last) and the local time of
// the change (daylight begins at a standard-time clock reading, standard time
// at a daylight-time reading). A zone without daylight time has both months 0.
// The names are 32 UTF-16 units each, NUL-terminated.
struct TIME_ZONE_INFORMATION
{
    int32_t Bias = 0;
    char16_t StandardName[32] = {};
    SYSTEMTIME StandardDate;
    int32_t StandardBias = 0;
    char16_t DaylightName[32] = {};
    SYSTEMTIME DaylightDate;
    int32_t DaylightBias = 0;
};

namespace platform
{
constexpr uint16_t kMinSystemTimeYear = 1601;
constexpr uint16_t kMaxSystemTimeYear = 30827;
// 100-ns units in a millisecond, a second and a day.
constexpr int64_t kFileTimeUnitsPerMillisecond = 10000;
constexpr int64_t kFileTimeUnitsPerSecond = 10000000;
constexpr int64_t kFileTimeUnitsPerDay = 864000000000;
// The FILETIME of 1970-01-01 00:00 UTC.
constexpr uint64_t kUnixEpochFileTime = 116444736000000000ull;
// The largest FILETIME value the platform accepts at all.
constexpr uint64_t kMaxFileTime = 0x7FFFFFFFFFFFFFFFull;

// Calendar.
bool IsGregorianLeapYear(int64_t year) noexcept;
// Days of the month of that year; 0 for a month outside 1 to 12.
int DaysInMonth(int month, int64_t year) noexcept;
// Days from 1970-01-01 to the given date (negative before it); the day may run
// past its month, which rolls over.
int64_t DaysFromCivil(int64_t year, int month, int day) noexcept;
void CivilFromDays(int64_t days, int64_t& year, int& month, int& day) noexcept;
// 0 = Sunday.
int DayOfWeekFromDays(int64_t days) noexcept;

inline uint64_t FileTimeToValue(const FILETIME& ft) noexcept
{
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}
inline FILETIME FileTimeFromValue(uint64_t value) noexcept
{
    FILETIME ft;
    ft.dwLowDateTime = static_cast<uint32_t>(value);
    ft.dwHighDateTime = static_cast<uint32_t>(value >> 32);
    return ft;
}

// The field checks above, day of week ignored.
bool IsValidSystemTime(const SYSTEMTIME& st) noexcept;
// False, with the output untouched, when the time does not convert.
bool SystemTimeToFileTime(const SYSTEMTIME& st, FILETIME& ft) noexcept;
bool FileTimeToSystemTime(const FILETIME& ft, SYSTEMTIME& st) noexcept;

// Milliseconds since 1970-01-01 00:00 of a valid time, without range checks on
// the result (the zone engine works on this scale).
int64_t SystemTimeToUnixMilliseconds(const SYSTEMTIME& st) noexcept;
// False, with the output untouched, when the instant lies outside the years
// given (by default the SYSTEMTIME range). The day of week is set.
bool UnixMillisecondsToSystemTime(int64_t ms, SYSTEMTIME& st, int64_t firstYear = kMinSystemTimeYear,
                                  int64_t lastYear = kMaxSystemTimeYear) noexcept;
// The C library's broken-down form of the fields (day of week and day of the
// year from the calendar; daylight saving left to the library).
void SystemTimeToTm(const SYSTEMTIME& st, std::tm& out) noexcept;

// The real-time clock: UTC now, and local now in the system's current zone.
FILETIME GetSystemTimeAsFileTime() noexcept;
SYSTEMTIME GetSystemTime() noexcept;
SYSTEMTIME GetLocalTime() noexcept;
}
