#pragma once
// A window-thread loop for dialog tests: posted work runs at once, and the
// timers wait until the test runs them, as a pause of the user's would end.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/threads/WindowThreadLoop.h"

namespace testsupport
{
class HeldTimersLoop : public platform::IWindowThreadLoop
{
public:
    bool Post(Work work) override
    {
        work();
        return true;
    }
    TimerId SetTimer(std::uint32_t periodMs, TimerCallback callback) override
    {
        timers[++m_last] = {periodMs, std::move(callback)};
        return m_last;
    }
    void KillTimer(TimerId id) override { timers.erase(id); }
    // Runs every timer once (those a timer killed meanwhile not); answers
    // the periods run.
    std::vector<std::uint32_t> RunTimers()
    {
        std::vector<std::uint32_t> periods;
        auto running = timers;
        for (auto& [id, timer] : running)
            if (timers.count(id))
            {
                periods.push_back(timer.first);
                timer.second();
            }
        return periods;
    }
    std::map<TimerId, std::pair<std::uint32_t, TimerCallback>> timers;

private:
    TimerId m_last = 0;
};
}
