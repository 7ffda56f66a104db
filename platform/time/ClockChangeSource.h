#pragma once
// Notice of changes to the wall clock: the user or the time service setting
// the system time. Timers on the monotonic clock do not see such changes;
// windows that show server time or deadlines must. Tests use their own source
// (tests/support/FakeClockChangeSource.h) and announce changes by hand.

#include <functional>
#include <memory>

namespace platform
{
class IClockChangeSource
{
public:
    using Callback = std::function<void()>;

    virtual ~IClockChangeSource() = default;

    // Starts watching: onChange runs on a thread of the source once for every
    // change of the wall clock. False when the source cannot watch (or is
    // already watching).
    virtual bool Start(Callback onChange) = 0;
    // Stops watching and waits until onChange is not running. Nothing is
    // announced afterwards until the next Start.
    virtual void Stop() = 0;
};

// The system's source: a timer on the real-time clock armed far in the future
// and set to be cancelled whenever that clock is set, watched by a thread.
std::unique_ptr<IClockChangeSource> CreateSystemClockChangeSource();
}
