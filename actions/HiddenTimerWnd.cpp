#include "actions/HiddenTimerWnd.h"

CHiddenTimerWnd::~CHiddenTimerWnd()
{
    for (const auto& [timerId, timer] : m_timers)
        m_loop.KillTimer(timer.loopTimer);
}

void CHiddenTimerWnd::SetCallbackTimer(uint32_t timerId, uint32_t periodMs, Callback callback)
{
    KillCallbackTimer(timerId);
    const auto loopTimer = m_loop.SetTimer(periodMs, [this, timerId] { OnTimer(timerId); });
    m_timers[timerId] = Timer{loopTimer, std::move(callback)};
}

void CHiddenTimerWnd::KillCallbackTimer(uint32_t timerId)
{
    const auto found = m_timers.find(timerId);
    if (found == m_timers.end())
        return;
    m_loop.KillTimer(found->second.loopTimer);
    m_timers.erase(found);
}

void CHiddenTimerWnd::OnTimer(uint32_t timerId)
{
    const auto found = m_timers.find(timerId);
    if (found == m_timers.end() || !found->second.callback)
        return;
    // A copy: the callback may kill or replace its own timer.
    const Callback callback = found->second.callback;
    callback(timerId);
}
