#pragma once
// A wall clock that shows the time the test sets, in UTC.

#include "platform/time/SystemClock.h"

#include <cstdint>

namespace testsupport
{
class FakeSystemClock : public platform::ISystemClock
{
public:
    explicit FakeSystemClock(const SYSTEMTIME& utc) { Set(utc); }

    FILETIME GetSystemTimeAsFileTime() const override { return platform::FileTimeFromValue(m_now); }

    void Set(const SYSTEMTIME& utc)
    {
        FILETIME ft;
        platform::SystemTimeToFileTime(utc, ft);
        m_now = platform::FileTimeToValue(ft);
    }
    uint64_t GetValue() const noexcept { return m_now; }

private:
    uint64_t m_now = 0;
};
}
