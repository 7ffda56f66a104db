#include "platform/time/WinTime.h"

#include <ctime>

namespace platform
{
namespace
{
constexpr int64_t kDayMilliseconds = 86400000;
// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kDaysFrom1601To1970 = 134774;

int64_t FloorDiv(int64_t a, int64_t b) noexcept
{
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
}

bool IsGregorianLeapYear(int64_t year) noexcept
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int month, int64_t year) noexcept
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsGregorianLeapYear(year) ? 29 : kDays[month - 1];
}

// The civil-calendar algorithms work in eras of 400 years (146097 days) that
// start on 1 March, so the leap day falls at the end of each year.
int64_t DaysFromCivil(int64_t year, int month, int day) noexcept
{
    year -= month <= 2 ? 1 : 0;
    const int64_t era = FloorDiv(year, 400);
    const int64_t yoe = year - era * 400;
    const int64_t mp = (month + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t days, int64_t& year, int& month, int& day) noexcept
{
    days += 719468;
    const int64_t era = FloorDiv(days, 146097);
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

int DayOfWeekFromDays(int64_t days) noexcept
{
    // 1970-01-01 was a Thursday.
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

bool IsValidSystemTime(const SYSTEMTIME& st) noexcept
{
    return st.wYear >= kMinSystemTimeYear && st.wYear <= kMaxSystemTimeYear && st.wMonth >= 1 && st.wMonth <= 12
        && st.wDay >= 1 && st.wDay <= DaysInMonth(st.wMonth, st.wYear) && st.wHour <= 23 && st.wMinute <= 59
        && st.wSecond <= 59 && st.wMilliseconds <= 999;
}

int64_t SystemTimeToUnixMilliseconds(const SYSTEMTIME& st) noexcept
{
    const int64_t days = DaysFromCivil(st.wYear, st.wMonth, st.wDay);
    return days * kDayMilliseconds
        + ((static_cast<int64_t>(st.wHour) * 60 + st.wMinute) * 60 + st.wSecond) * 1000 + st.wMilliseconds;
}

bool UnixMillisecondsToSystemTime(int64_t ms, SYSTEMTIME& st, int64_t firstYear, int64_t lastYear) noexcept
{
    const int64_t days = FloorDiv(ms, kDayMilliseconds);
    int64_t msOfDay = ms - days * kDayMilliseconds;
    int64_t year;
    int month, day;
    CivilFromDays(days, year, month, day);
    if (year < firstYear || year > lastYear)
        return false;
    st.wYear = static_cast<uint16_t>(year);
    st.wMonth = static_cast<uint16_t>(month);
    st.wDay = static_cast<uint16_t>(day);
    st.wDayOfWeek = static_cast<uint16_t>(DayOfWeekFromDays(days));
    st.wMilliseconds = static_cast<uint16_t>(msOfDay % 1000);
    msOfDay /= 1000;
    st.wSecond = static_cast<uint16_t>(msOfDay % 60);
    msOfDay /= 60;
    st.wMinute = static_cast<uint16_t>(msOfDay % 60);
    st.wHour = static_cast<uint16_t>(msOfDay / 60);
    return true;
}

bool SystemTimeToFileTime(const SYSTEMTIME& st, FILETIME& ft) noexcept
{
    if (!IsValidSystemTime(st))
        return false;
    const int64_t ms = SystemTimeToUnixMilliseconds(st) + kDaysFrom1601To1970 * kDayMilliseconds;
    ft = FileTimeFromValue(static_cast<uint64_t>(ms) * kFileTimeUnitsPerMillisecond);
    return true;
}

bool FileTimeToSystemTime(const FILETIME& ft, SYSTEMTIME& st) noexcept
{
    const uint64_t value = FileTimeToValue(ft);
    if (value > kMaxFileTime)
        return false;
    const auto ms = static_cast<int64_t>(value / kFileTimeUnitsPerMillisecond);
    return UnixMillisecondsToSystemTime(ms - kDaysFrom1601To1970 * kDayMilliseconds, st);
}

void SystemTimeToTm(const SYSTEMTIME& st, std::tm& out) noexcept
{
    out = std::tm{};
    out.tm_year = st.wYear - 1900;
    out.tm_mon = st.wMonth - 1;
    out.tm_mday = st.wDay;
    out.tm_hour = st.wHour;
    out.tm_min = st.wMinute;
    out.tm_sec = st.wSecond;
    const int64_t days = DaysFromCivil(st.wYear, st.wMonth, st.wDay);
    out.tm_wday = DayOfWeekFromDays(days);
    out.tm_yday = static_cast<int>(days - DaysFromCivil(st.wYear, 1, 1));
    out.tm_isdst = -1;
}

FILETIME GetSystemTimeAsFileTime() noexcept
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    const uint64_t units = kUnixEpochFileTime + static_cast<uint64_t>(ts.tv_sec) * kFileTimeUnitsPerSecond
        + static_cast<uint64_t>(ts.tv_nsec) / 100;
    return FileTimeFromValue(units);
}

SYSTEMTIME GetSystemTime() noexcept
{
    SYSTEMTIME st;
    FileTimeToSystemTime(GetSystemTimeAsFileTime(), st);
    return st;
}

SYSTEMTIME GetLocalTime() noexcept
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    const time_t seconds = ts.tv_sec;
    localtime_r(&seconds, &local);
    SYSTEMTIME st;
    st.wYear = static_cast<uint16_t>(local.tm_year + 1900);
    st.wMonth = static_cast<uint16_t>(local.tm_mon + 1);
    st.wDayOfWeek = static_cast<uint16_t>(local.tm_wday);
    st.wDay = static_cast<uint16_t>(local.tm_mday);
    st.wHour = static_cast<uint16_t>(local.tm_hour);
    st.wMinute = static_cast<uint16_t>(local.tm_min);
    st.wSecond = static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    st.wMilliseconds = static_cast<uint16_t>(ts.tv_nsec / 1000000);
    return st;
}
}
