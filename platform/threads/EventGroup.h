#pragma once
// A few manual-reset events that one thread waits on together, with a time-out
// measured on the clock that made the group (platform/time/MonotonicClock.h). Any
// thread sets or clears an event; a set event stays set until it is cleared.

#include <cstdint>
#include <vector>

namespace platform
{
// The time-out that never passes.
inline constexpr std::uint32_t kInfiniteWait = 0xFFFFFFFFu;
// What WaitAny answers when the time-out passed with no event set.
inline constexpr unsigned kWaitTimedOut = 0xFFFFFFFFu;

class IEventGroup
{
public:
    virtual ~IEventGroup() = default;

    // index below the group's size.
    virtual void Set(unsigned index) = 0;
    virtual void Reset(unsigned index) = 0;
    // Waits until an event is set and answers the lowest index that is set
    // (without clearing it), or answers kWaitTimedOut once timeoutMs
    // milliseconds of the clock have passed. A time-out of 0 only looks;
    // kInfiniteWait waits without limit.
    virtual unsigned WaitAny(std::uint32_t timeoutMs) = 0;
};

// The lowest index whose event is set, or kWaitTimedOut when none is.
inline unsigned FirstSetEvent(const std::vector<bool>& set)
{
    for (unsigned i = 0; i < set.size(); ++i)
        if (set[i])
            return i;
    return kWaitTimedOut;
}
}
