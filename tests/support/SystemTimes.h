#pragma once
// SYSTEMTIME values for tests.

#include "platform/time/WinTime.h"

#include <cstdint>

namespace testsupport
{
// The date at midnight, day of week 0.
inline SYSTEMTIME MakeDate(std::uint16_t year, std::uint16_t month, std::uint16_t day)
{
    SYSTEMTIME t;
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    return t;
}

// Every field but the day of week (0).
inline SYSTEMTIME MakeSystemTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                 int milliseconds = 0)
{
    SYSTEMTIME st = MakeDate(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                             static_cast<std::uint16_t>(day));
    st.wHour = static_cast<std::uint16_t>(hour);
    st.wMinute = static_cast<std::uint16_t>(minute);
    st.wSecond = static_cast<std::uint16_t>(second);
    st.wMilliseconds = static_cast<std::uint16_t>(milliseconds);
    return st;
}
}
