#pragma once
// The window thread's loop. Every window, cache and model of the client lives
// on the window thread and takes no locks; other threads hand it work through
// this loop instead of calling into it. The window thread also runs its
// periodic timers here. The program's loop is the GUI event loop; tests use a
// loop that they pump by hand (tests/support/PumpedWindowLoop.h).

#include <cstdint>
#include <functional>

namespace platform
{
class IWindowThreadLoop
{
public:
    using Work = std::function<void()>;
    using TimerCallback = std::function<void()>;
    using TimerId = std::uint32_t;

    virtual ~IWindowThreadLoop() = default;

    // Any thread: queues work for the window thread, which runs it after all
    // work posted before it. Does not wait for the window thread. False, and
    // the work dropped, when the loop no longer takes work (it is closing).
    virtual bool Post(Work work) = 0;

    // Window thread: starts a periodic timer that runs callback on the
    // window thread about every periodMs milliseconds until it is killed.
    // Periods that pass while the window thread is busy run the callback
    // once, not once per period. Answers the timer's id, never 0.
    virtual TimerId SetTimer(std::uint32_t periodMs, TimerCallback callback) = 0;
    // Window thread: stops the timer; an unknown id is ignored.
    virtual void KillTimer(TimerId id) = 0;
};
}
