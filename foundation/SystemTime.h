#pragma once
// A calendar date-time with millisecond resolution laid out exactly as the
// platform's SYSTEMTIME: year, month, day of week, day, hour, minute, second,
// milliseconds. Times are UTC unless a caller converts them. No field is
// checked on assignment; conversions that need a valid time check it and
// throw CSystemTime::XBadConversion, leaving the value as it was. The day of
// week is ignored by every comparison.

#include "foundation/SystemTimeSpan.h"
#include "platform/time/WinTime.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform
{
class Archive;
class ByteStream;
class OleDateTime;
}

class CSystemTime : public SYSTEMTIME
{
public:
    // A failed FILETIME, OLE date or time-zone conversion, or time plus or
    // minus a span that leaves the range. Thrown by value; carries nothing.
    class XBadConversion
    {
    };

    // All fields 0: not a valid date.
    CSystemTime() noexcept = default;
    CSystemTime(uint16_t year, uint16_t month, uint16_t dayOfWeek, uint16_t day, uint16_t hour, uint16_t minute,
                uint16_t second, uint16_t milliseconds) noexcept;
    CSystemTime(const SYSTEMTIME& t) noexcept : SYSTEMTIME(t) {}
    explicit CSystemTime(const FILETIME& ft);
    explicit CSystemTime(const platform::OleDateTime& date);
    CSystemTime& operator=(const SYSTEMTIME& t) noexcept;

    static CSystemTime FromFileTime(const FILETIME& ft) { return CSystemTime(ft); }
    static CSystemTime FromOleDate(const platform::OleDateTime& date) { return CSystemTime(date); }
    // The local-time fields of a count of seconds since 1970 (the framework's
    // time), day of week from the calendar, milliseconds 0.
    static CSystemTime FromCTime(int64_t seconds);

    // The current UTC time.
    static CSystemTime Now() noexcept;
    CSystemTime& SetToNow() noexcept;
    CSystemTime& Clear() noexcept;
    CSystemTime& Set(uint16_t year, uint16_t month, uint16_t dayOfWeek, uint16_t day, uint16_t hour,
                     uint16_t minute, uint16_t second, uint16_t milliseconds) noexcept;
    CSystemTime& TruncateToDate() noexcept;

    bool operator==(const SYSTEMTIME& o) const noexcept;
    bool operator!=(const SYSTEMTIME& o) const noexcept { return !(*this == o); }
    // Two of our own times compare by the same rule; without these the
    // comparison would be ambiguous between either side's conversion to the
    // platform form.
    bool operator==(const CSystemTime& o) const noexcept { return *this == static_cast<const SYSTEMTIME&>(o); }
    bool operator!=(const CSystemTime& o) const noexcept { return !(*this == o); }
    bool operator<(const SYSTEMTIME& o) const noexcept;
    bool operator>(const SYSTEMTIME& o) const noexcept;
    bool operator>=(const SYSTEMTIME& o) const noexcept { return !(*this < o); }
    bool operator<=(const SYSTEMTIME& o) const noexcept { return !(*this > o); }

    // FILETIME arithmetic; the day of week is recomputed.
    CSystemTime& operator+=(const CSystemTimeSpan& span);
    CSystemTime& operator-=(const CSystemTimeSpan& span);
    CSystemTime operator+(const CSystemTimeSpan& span) const;
    CSystemTime operator-(const CSystemTimeSpan& span) const;
    // This minus the other. A time that does not convert counts as
    // 1601-01-01 00:00.
    CSystemTimeSpan Difference(const SYSTEMTIME& other) const noexcept;
    // Whole milliseconds by which the other time is later; 0 when it is not
    // later or either time does not convert.
    uint64_t MillisecondsUntil(const SYSTEMTIME& other) const noexcept;

    // Conversions between UTC and local time, in a given zone or in the
    // current one (by the clocks' bias when the system has no zone rule).
    static CSystemTime LocalToUtc(const SYSTEMTIME& local);
    static CSystemTime LocalToUtc(const SYSTEMTIME& local, const TIME_ZONE_INFORMATION& zone);
    static CSystemTime UtcToLocal(const SYSTEMTIME& utc);
    static CSystemTime UtcToLocal(const SYSTEMTIME& utc, const TIME_ZONE_INFORMATION& zone);
    // The same in a named zone (a server's): its local time to UTC and back;
    // XBadConversion when the time does not convert.
    static CSystemTime ZoneToUtc(const SYSTEMTIME& local, const TIME_ZONE_INFORMATION& zone)
    {
        return LocalToUtc(local, zone);
    }
    static CSystemTime UtcToZone(const SYSTEMTIME& utc, const TIME_ZONE_INFORMATION& zone)
    {
        return UtcToLocal(utc, zone);
    }
    // UTC now minus local now.
    static CSystemTimeSpan GetUtcBias();
    // True when the local time survives a trip to UTC and back; times in the
    // hour skipped when clocks go forward do not.
    static bool IsSymmetricLocalTime(const TIME_ZONE_INFORMATION& zone, const SYSTEMTIME& local);
    // The first of start, start + step, ... (count + 1 tries) that is
    // symmetric; the logic error "Search for suitable symetric local time
    // failed." when none is. The current-zone form returns start unchanged
    // when the system has no zone rule.
    static CSystemTime FindSymmetricLocalTime(const TIME_ZONE_INFORMATION& zone, const SYSTEMTIME& start,
                                              const CSystemTimeSpan& step, unsigned count);
    static CSystemTime FindSymmetricLocalTime(const SYSTEMTIME& start, const CSystemTimeSpan& step, unsigned count);

    // "2009 03 05 14 03 07 045"
    bool FormatSpaced(std::wstring& out) const;
    std::wstring FormatSpaced() const;
    // "'20090305 14:03:07:045'", the form of time bounds in server queries.
    bool FormatQuoted(std::wstring& out) const;
    std::wstring FormatQuoted() const;
    // "20090305 14:03:07.045"
    bool FormatCompact(std::wstring& out) const;
    std::wstring FormatCompact() const;
    // The date through a date picture in the invariant locale; the runtime
    // error "Invalid DateTime" when the date cannot be formatted.
    std::wstring FormatDate(std::wstring_view picture) const;
    // "05-Mar-2009", or the text "Invalid DateTime".
    std::wstring FormatDate() const;
    // "05-Mar-2009 14:03:07", or the text "Invalid DateTime".
    std::wstring FormatDateTime() const;
    // "%d-%b-%Y" through the OLE date of the value; "Invalid DateTime" when
    // it has none.
    void FormatOleDate(std::wstring& out) const;

    // On success every field is replaced; on failure nothing changes.
    bool Parse(std::wstring_view text);
    bool ParseSpaced(std::wstring_view text);
    bool ParseCompact(std::wstring_view text);
    bool ParseQuoted(std::wstring_view text);

    // The framework's stored time: a signed 64-bit count of seconds since
    // 1970, made from the fields read as local time. This form loses the
    // milliseconds and moves with the local zone; stored files rely on it.
    // Writing a time whose fields cannot form a local time throws
    // std::out_of_range (a kx exception); a year before 1900 stores 0.
    void Write(platform::ByteStream& file) const;
    // False, with the time unchanged, when 8 bytes are not there.
    bool Read(platform::ByteStream& file);
    friend platform::Archive& operator<<(platform::Archive& archive, const CSystemTime& time);
    friend platform::Archive& operator>>(platform::Archive& archive, CSystemTime& time);
};

// Calendar.
bool IsLeapYear(unsigned year) noexcept;
// 28 to 31; 0 for a month outside 1 to 12.
int GetDaysInMonth(int month, int year) noexcept;
// The days of the month before (January gives December, 31).
int GetDaysInPreviousMonth(int month, int year) noexcept;
// 0 is Sunday.
int GetDayOfWeek(int year, int month, int day) noexcept;

// The whole seconds, rounded to the nearest, by which later is after
// earlier; 0 when it is not after.
uint32_t GetElapsedSeconds(const SYSTEMTIME& later, const SYSTEMTIME& earlier) noexcept;

// The distance between two times: the span text when under 24 hours, else
// the time as a local date and time in the user's locale.
void DescribeTimeDistance(const SYSTEMTIME& time, const SYSTEMTIME& reference, std::wstring& out);

// Milliseconds lowered to the nearest value ending in 0, 3 or 7.
SYSTEMTIME SnapMillisecondsDown(const SYSTEMTIME& source) noexcept;

// FILETIME values.
uint64_t FileTimeToUInt64(const FILETIME& ft) noexcept;
// The FILETIME of a time as one value; 0 for a time that does not convert.
uint64_t SystemTimeToUInt64(const SYSTEMTIME& st) noexcept;
int64_t MillisecondsToFileTimeUnits(int64_t milliseconds) noexcept;
bool FileTimeLess(const FILETIME& a, const FILETIME& b) noexcept;
bool FileTimeGreater(const FILETIME& a, const FILETIME& b) noexcept;
bool FileTimeGreaterOrEqual(const FILETIME& a, const FILETIME& b) noexcept;
bool FileTimeLessOrEqual(const FILETIME& a, const FILETIME& b) noexcept;
uint64_t FileTimeAdd(const FILETIME& a, const FILETIME& b) noexcept;
uint64_t FileTimeSubtract(const FILETIME& a, const FILETIME& b) noexcept;
