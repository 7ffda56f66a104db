#include "tests/support/FakeMonotonicClock.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <vector>

namespace testsupport
{
namespace
{
constexpr auto kRealTimeLimit = std::chrono::seconds(30);
}

// All groups of one clock share its lock and its condition, so moving time
// and setting events wake every sleeper, which then looks again.
class FakeMonotonicClock::EventGroup : public platform::IEventGroup
{
public:
    EventGroup(FakeMonotonicClock& clock, unsigned count) : m_clock(clock), m_set(count, false) {}

    void Set(unsigned index) override
    {
        std::lock_guard lock(m_clock.m_mutex);
        m_set.at(index) = true;
        m_clock.m_changed.notify_all();
    }

    void Reset(unsigned index) override
    {
        std::lock_guard lock(m_clock.m_mutex);
        m_set.at(index) = false;
    }

    unsigned WaitAny(std::uint32_t timeoutMs) override
    {
        std::unique_lock lock(m_clock.m_mutex);
        const bool limited = timeoutMs != platform::kInfiniteWait;
        const std::uint64_t deadline = m_clock.m_now + timeoutMs;
        ++m_clock.m_waitsBegun;
        m_clock.m_lastTimeout = timeoutMs;
        ++m_clock.m_sleeping;
        const EventWait wait{&m_set, limited, deadline};
        m_clock.m_eventWaits.push_back(&wait);
        m_clock.m_changed.notify_all();
        unsigned index = platform::FirstSetEvent(m_set);
        while (index == platform::kWaitTimedOut && !(limited && m_clock.m_now >= deadline))
        {
            m_clock.m_changed.wait(lock);
            index = platform::FirstSetEvent(m_set);
        }
        m_clock.m_eventWaits.erase(std::find(m_clock.m_eventWaits.begin(), m_clock.m_eventWaits.end(), &wait));
        --m_clock.m_sleeping;
        return index;
    }

private:
    FakeMonotonicClock& m_clock;
    std::vector<bool> m_set;
};

std::uint64_t FakeMonotonicClock::NowMs() const
{
    std::lock_guard lock(m_mutex);
    return m_now;
}

std::unique_ptr<platform::IEventGroup> FakeMonotonicClock::CreateEventGroup(unsigned count)
{
    return std::make_unique<EventGroup>(*this, count);
}

void FakeMonotonicClock::Advance(std::uint64_t ms)
{
    std::lock_guard lock(m_mutex);
    m_now += ms;
    const std::uint64_t one = 1;
    for (const int waker : m_pollWakers)
        (void)!::write(waker, &one, sizeof one);
    m_changed.notify_all();
}

int FakeMonotonicClock::Poll(pollfd* fds, unsigned long count, std::uint32_t timeoutMs)
{
    const int waker = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (waker < 0)
        return -1;
    std::vector<pollfd> all(fds, fds + count);
    all.push_back(pollfd{waker, POLLIN, 0});
    const bool limited = timeoutMs != platform::kInfiniteWait;
    std::uint64_t deadline = 0;
    {
        std::lock_guard lock(m_mutex);
        deadline = m_now + timeoutMs;
        ++m_waitsBegun;
        m_lastTimeout = timeoutMs;
        ++m_sleeping;
        m_pollWakers.push_back(waker);
        m_changed.notify_all();
    }
    int result = 0;
    for (;;)
    {
        bool expired = false;
        {
            std::lock_guard lock(m_mutex);
            expired = limited && m_now >= deadline;
        }
        // Advance writes the waker after the look above, so no move of time
        // is missed while poll sleeps.
        const int ready = ::poll(all.data(), all.size(), expired ? 0 : -1);
        if (ready < 0)
        {
            if (errno == EINTR)
                continue;
            result = -1;
            break;
        }
        int readyGiven = 0;
        for (unsigned long i = 0; i < count; ++i)
            if (all[i].revents != 0)
                ++readyGiven;
        if (readyGiven > 0 || expired)
        {
            for (unsigned long i = 0; i < count; ++i)
                fds[i].revents = all[i].revents;
            result = readyGiven;
            break;
        }
        std::uint64_t drained = 0;
        (void)!::read(waker, &drained, sizeof drained);
    }
    {
        std::lock_guard lock(m_mutex);
        --m_sleeping;
        m_pollWakers.erase(std::find(m_pollWakers.begin(), m_pollWakers.end(), waker));
    }
    ::close(waker);
    return result;
}

std::uint64_t FakeMonotonicClock::WaitsBegun() const
{
    std::lock_guard lock(m_mutex);
    return m_waitsBegun;
}

bool FakeMonotonicClock::AwaitSleeper(std::uint64_t count) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, kRealTimeLimit,
                              [&] { return m_waitsBegun >= count && m_sleeping > 0 && AllEventWaitsIdle(); });
}

bool FakeMonotonicClock::AllEventWaitsIdle() const
{
    return std::all_of(m_eventWaits.begin(), m_eventWaits.end(), [&](const EventWait* wait) {
        return platform::FirstSetEvent(*wait->set) == platform::kWaitTimedOut &&
               !(wait->limited && m_now >= wait->deadline);
    });
}

std::uint32_t FakeMonotonicClock::LastTimeout() const
{
    std::lock_guard lock(m_mutex);
    return m_lastTimeout;
}
}
