#include "platform/time/MonotonicClock.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace platform
{
namespace
{
using SteadyClock = std::chrono::steady_clock;

class CSystemEventGroup : public IEventGroup
{
public:
    explicit CSystemEventGroup(unsigned count) : m_set(count, false) {}

    void Set(unsigned index) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_set.at(index) = true;
        }
        m_changed.notify_all();
    }

    void Reset(unsigned index) override
    {
        std::lock_guard lock(m_mutex);
        m_set.at(index) = false;
    }

    unsigned WaitAny(std::uint32_t timeoutMs) override
    {
        std::unique_lock lock(m_mutex);
        unsigned index = kWaitTimedOut;
        const auto anySet = [&] { return (index = FirstSetEvent(m_set)) != kWaitTimedOut; };
        if (timeoutMs == kInfiniteWait)
            m_changed.wait(lock, anySet);
        else
            m_changed.wait_until(lock, SteadyClock::now() + std::chrono::milliseconds(timeoutMs), anySet);
        return index;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<bool> m_set;
};

class CSystemMonotonicClock : public IMonotonicClock
{
public:
    std::uint64_t NowMs() const override
    {
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now().time_since_epoch()).count());
    }

    std::unique_ptr<IEventGroup> CreateEventGroup(unsigned count) override
    {
        return std::make_unique<CSystemEventGroup>(count);
    }
};
}

int IMonotonicClock::Poll(pollfd* fds, unsigned long count, std::uint32_t timeoutMs)
{
    const std::uint64_t start = NowMs();
    for (;;)
    {
        int wait = -1;
        if (timeoutMs != kInfiniteWait)
        {
            const std::uint64_t passed = NowMs() - start;
            wait = passed >= timeoutMs ? 0 : static_cast<int>(std::min<std::uint64_t>(timeoutMs - passed, 0x7FFFFFFF));
        }
        const int ready = ::poll(fds, count, wait);
        if (ready >= 0 || errno != EINTR)
            return ready;
    }
}

IMonotonicClock& GetSystemMonotonicClock()
{
    static CSystemMonotonicClock clock;
    return clock;
}
}
