#include "tests/support/FakeMonotonicClock.h"

#include <chrono>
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
        m_clock.m_changed.notify_all();
        unsigned index = platform::FirstSetEvent(m_set);
        while (index == platform::kWaitTimedOut && !(limited && m_clock.m_now >= deadline))
        {
            m_clock.m_changed.wait(lock);
            index = platform::FirstSetEvent(m_set);
        }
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
    m_changed.notify_all();
}

std::uint64_t FakeMonotonicClock::WaitsBegun() const
{
    std::lock_guard lock(m_mutex);
    return m_waitsBegun;
}

bool FakeMonotonicClock::AwaitSleeper(std::uint64_t count) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, kRealTimeLimit, [&] { return m_waitsBegun >= count && m_sleeping > 0; });
}

std::uint32_t FakeMonotonicClock::LastTimeout() const
{
    std::lock_guard lock(m_mutex);
    return m_lastTimeout;
}
}
