#pragma once
// The window-thread loop of the tests: work posted from any thread waits in a
// queue until the test, acting as the window thread, pumps the loop. Timers
// run on the test's clock when a pump finds them due.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "platform/threads/ModalWait.h"
#include "platform/time/MonotonicClock.h"
#include "platform/threads/WindowThreadLoop.h"

namespace testsupport
{
class PumpedWindowLoop : public platform::IWindowThreadLoop, public platform::IModalWait
{
public:
    explicit PumpedWindowLoop(const platform::IMonotonicClock& clock) : m_clock(clock) {}

    bool Post(Work work) override;
    TimerId SetTimer(std::uint32_t periodMs, TimerCallback callback) override;
    void KillTimer(TimerId id) override;

    // Runs the posted work, oldest first, until the queue is empty (work
    // posted meanwhile included), then every timer that is due on the clock,
    // once each. Answers how many pieces of work and timer calls ran.
    std::size_t Pump();
    // Work posted and not yet run.
    std::size_t PendingCount() const;
    // All work ever posted.
    std::size_t PostedCount() const;
    // Blocks until at least count pieces of work have been posted in all;
    // false when that does not happen within a generous real-time limit.
    bool AwaitPosted(std::size_t count) const;
    // From now on Post refuses work.
    void Close();

    // The synchronous wait of the tests: posted work and timers stay queued;
    // ready() is asked again on every Wake, and the wait ends when it answers
    // true, when the test's clock has passed timeoutMs at a Wake, or after a
    // generous real-time limit.
    bool WaitUntil(const std::function<bool()>& ready, std::uint32_t timeoutMs) override;
    void Wake() override;

private:
    struct Timer
    {
        std::uint32_t period;
        std::uint64_t due;
        TimerCallback callback;
    };

    const platform::IMonotonicClock& m_clock;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_posted;
    std::deque<Work> m_queue;
    std::size_t m_postedCount = 0;
    bool m_closed = false;
    std::condition_variable m_woken;
    std::uint64_t m_wakes = 0;
    std::map<TimerId, Timer> m_timers;
    TimerId m_lastTimerId = 0;
};
}
