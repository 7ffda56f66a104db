#pragma once
// Time zones as the platform describes them: a TIME_ZONE_INFORMATION rule
// drives the conversions between UTC and a zone's local time, and the
// current zone comes from the system's tz database (the TZ variable, else
// /etc/localtime), read from the yearly rule that ends every zone file.
//
// Daylight time runs from the daylight date (a standard-time clock reading)
// to the standard date (a daylight-time reading), each year; in the south the
// period wraps over the new year. A local time inside the hour skipped when
// clocks go forward is taken as daylight time, and one inside the hour that
// repeats when they go back as daylight time too.

#include "platform/time/WinTime.h"

#include <cstdint>
#include <string_view>

namespace platform
{
enum TimeZoneId : uint32_t
{
    TIME_ZONE_ID_UNKNOWN = 0,  // the zone has no daylight time
    TIME_ZONE_ID_STANDARD = 1,
    TIME_ZONE_ID_DAYLIGHT = 2,
    TIME_ZONE_ID_INVALID = 0xFFFFFFFF,
};

// True when the zone's rule can be applied: no daylight time (a month of 0),
// or both dates in the yearly form (year 0, month 1 to 12, day of week 0 to
// 6, week 1 to 5, a valid time of day).
bool IsValidTimeZone(const TIME_ZONE_INFORMATION& zone) noexcept;
// Whether daylight time applies at a UTC instant (a valid time).
bool IsDaylightTimeAt(const TIME_ZONE_INFORMATION& zone, const SYSTEMTIME& utc) noexcept;

// Conversions in the given zone, or the current zone when it is null. False,
// with the output untouched, for an invalid time or zone, no current zone, or
// a result outside the SYSTEMTIME range.
bool SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME& utc,
                                     SYSTEMTIME& local) noexcept;
bool TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME& local,
                                     SYSTEMTIME& utc) noexcept;

// The current zone. TIME_ZONE_ID_INVALID, with the output untouched, when the
// system's zone has no rule this form can hold (a rule by day of the year, or
// a change outside 00:00 to 23:59 of its day), or cannot be read.
uint32_t GetTimeZoneInformation(TIME_ZONE_INFORMATION& zone);
// A number that stays the same while the current zone's source (TZ and the
// zone file it names, or /etc/localtime) stays as it was, and changes when
// it changed; reads the source as GetTimeZoneInformation does.
uint64_t GetTimeZoneSourceSerial();

// A POSIX TZ rule such as "GMT0BST,M3.5.0/1,M10.5.0" or
// "AEST-10AEDT,M10.1.0,M4.1.0/3" as a zone; false when it has no such form.
bool TimeZoneFromPosixRule(std::string_view rule, TIME_ZONE_INFORMATION& zone);
}
