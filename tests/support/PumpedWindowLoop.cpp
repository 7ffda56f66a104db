#include "tests/support/PumpedWindowLoop.h"

#include "platform/threads/NestedLoop.h"

#include <chrono>
#include <utility>
#include <vector>

namespace testsupport
{
bool PumpedWindowLoop::Post(Work work)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return false;
        m_queue.push_back(std::move(work));
        ++m_postedCount;
    }
    m_posted.notify_all();
    return true;
}

PumpedWindowLoop::TimerId PumpedWindowLoop::SetTimer(std::uint32_t periodMs, TimerCallback callback)
{
    const TimerId id = ++m_lastTimerId;
    m_timers[id] = Timer{periodMs, m_clock.NowMs() + periodMs, std::move(callback)};
    return id;
}

void PumpedWindowLoop::KillTimer(TimerId id)
{
    m_timers.erase(id);
}

std::size_t PumpedWindowLoop::Pump()
{
    std::size_t ran = 0;
    for (;;)
    {
        Work work;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty())
                break;
            work = std::move(m_queue.front());
            m_queue.pop_front();
        }
        work();
        ++ran;
    }
    // A callback may kill or set timers, so the due ones are chosen first and
    // each is looked up again before it runs.
    const std::uint64_t now = m_clock.NowMs();
    std::vector<TimerId> due;
    for (const auto& [id, timer] : m_timers)
        if (timer.due <= now)
            due.push_back(id);
    for (const TimerId id : due)
    {
        const auto found = m_timers.find(id);
        if (found == m_timers.end())
            continue;
        found->second.due = now + found->second.period;
        const TimerCallback callback = found->second.callback;
        callback();
        ++ran;
    }
    return ran;
}

std::size_t PumpedWindowLoop::PendingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

std::size_t PumpedWindowLoop::PostedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_postedCount;
}

bool PumpedWindowLoop::AwaitPosted(std::size_t count) const
{
    std::unique_lock lock(m_mutex);
    return m_posted.wait_for(lock, std::chrono::seconds(30), [&] { return m_postedCount >= count; });
}

void PumpedWindowLoop::Close()
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
}

bool PumpedWindowLoop::WaitUntil(const std::function<bool()>& ready, std::uint32_t timeoutMs)
{
    const platform::CNestedLoop nested;
    const std::uint64_t start = m_clock.NowMs();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;)
    {
        // A Wake after this count is seen even when it comes before the wait.
        std::uint64_t seen = 0;
        {
            std::lock_guard lock(m_mutex);
            seen = m_wakes;
        }
        if (ready())
            return true;
        if (m_clock.NowMs() - start >= timeoutMs)
            return false;
        std::unique_lock lock(m_mutex);
        if (!m_woken.wait_until(lock, limit, [&] { return m_wakes != seen; }))
            return false;
    }
}

void PumpedWindowLoop::Wake()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_wakes;
    }
    m_woken.notify_all();
}
}
