#pragma once
// A monotonic clock whose time moves only when the test says so. Waits on its
// event groups time out when Advance carries the clock past their deadline,
// so a worker thread that sleeps on this clock wakes exactly when the test
// moves time, and the test can see when the worker has gone back to sleep.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/time/MonotonicClock.h"

namespace testsupport
{
class FakeMonotonicClock : public platform::IMonotonicClock
{
public:
    explicit FakeMonotonicClock(std::uint64_t startMs = 0) : m_now(startMs) {}

    std::uint64_t NowMs() const override;
    std::unique_ptr<platform::IEventGroup> CreateEventGroup(unsigned count) override;
    // Waits on the descriptors without limit in real time; the time-out runs
    // on this clock, so only Advance makes it pass. Counts as a wait for
    // WaitsBegun and AwaitSleeper.
    int Poll(pollfd* fds, unsigned long count, std::uint32_t timeoutMs) override;

    void Advance(std::uint64_t ms);

    // How many waits have begun on this clock's event groups so far.
    std::uint64_t WaitsBegun() const;
    // Blocks until at least count waits have begun, one is still waiting and
    // every wait on an event group is idle: asleep with none of its events
    // set and its deadline not passed (a waiter that has been woken but has
    // not yet run does not count as asleep). False when that does not happen
    // within a generous real-time limit, so a broken test fails instead of
    // hanging.
    bool AwaitSleeper(std::uint64_t count) const;
    // The time-out of the last wait that began (platform::kInfiniteWait for
    // none).
    std::uint32_t LastTimeout() const;

private:
    class EventGroup;
    struct EventWait
    {
        const std::vector<bool>* set;
        bool limited;
        std::uint64_t deadline;
    };
    bool AllEventWaitsIdle() const;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::uint64_t m_now;
    std::uint64_t m_waitsBegun = 0;
    unsigned m_sleeping = 0;
    // The event group waits under way, for AwaitSleeper.
    std::vector<const EventWait*> m_eventWaits;
    std::uint32_t m_lastTimeout = platform::kInfiniteWait;
    // The wake-up descriptors of the polls under way, written by Advance.
    std::vector<int> m_pollWakers;
};
}
