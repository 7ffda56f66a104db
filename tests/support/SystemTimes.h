#pragma once
// SYSTEMTIME values for tests.

#include "platform/WinTime.h"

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
}
