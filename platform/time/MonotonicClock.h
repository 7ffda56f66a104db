#pragma once
// The millisecond clock that timers and timed waits run on: it never goes
// back and does not follow changes of the wall clock. The system clock is the
// real one; tests hand their own clock to the code under test
// (tests/support/FakeMonotonicClock.h) and move its time by hand.

#include <cstdint>
#include <memory>

#include "platform/threads/EventGroup.h"

struct pollfd;

namespace platform
{
class IMonotonicClock
{
public:
    virtual ~IMonotonicClock() = default;

    // Milliseconds since a fixed, arbitrary start.
    virtual std::uint64_t NowMs() const = 0;
    // count events, all clear, whose waits time out on this clock.
    virtual std::unique_ptr<IEventGroup> CreateEventGroup(unsigned count) = 0;
    // Waits as poll(2) does on the descriptors until one of them is ready or
    // timeoutMs milliseconds of this clock have passed (kInfiniteWait: no
    // limit; 0 only looks). Answers how many are ready, 0 on time-out, -1 on
    // failure (errno set); a wait interrupted by a signal goes on with the
    // time left. The base form waits on the system's steady clock.
    virtual int Poll(pollfd* fds, unsigned long count, std::uint32_t timeoutMs);
};

// The process-wide clock over the system's steady clock.
IMonotonicClock& GetSystemMonotonicClock();

// The system's 32-bit millisecond tick count: the clock's time modulo 2^32,
// so it wraps to 0 about every 49.7 days.
inline std::uint32_t GetTickCount(const IMonotonicClock& clock)
{
    return static_cast<std::uint32_t>(clock.NowMs());
}
}
