#pragma once
// The wall clock: the current UTC time as the platform's FILETIME. Code that
// compares with "now" (schedule limits, "today" in texts) reads it through
// this interface so that tests can hand it their own clock
// (tests/support/FakeSystemClock.h) and pin the time.

#include "platform/time/WinTime.h"

namespace platform
{
class ISystemClock
{
public:
    virtual ~ISystemClock() = default;
    // UTC now, in 100-ns units since 1601-01-01 00:00.
    virtual FILETIME GetSystemTimeAsFileTime() const = 0;
};

// The process-wide clock over the system's real-time clock.
const ISystemClock& GetSystemClock();
}
