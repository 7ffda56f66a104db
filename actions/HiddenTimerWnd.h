#pragma once
// The hidden timer window: periodic callbacks on the window thread for code
// that wants to be called every so often rather than once (a countdown's
// clock, a link channel's held-back publication). Each callback runs under a
// timer id of the caller's choosing until that id is killed; it receives the
// id. The timers are the window-thread loop's, so a callback runs once for
// periods that passed while the window thread was busy.

#include "platform/threads/WindowThreadLoop.h"

#include <cstdint>
#include <functional>
#include <map>

class CHiddenTimerWnd
{
public:
    using Callback = std::function<void(uint32_t timerId)>;

    explicit CHiddenTimerWnd(platform::IWindowThreadLoop& loop) : m_loop(loop) {}
    // Kills every timer and forgets the callbacks.
    ~CHiddenTimerWnd();
    CHiddenTimerWnd(const CHiddenTimerWnd&) = delete;
    CHiddenTimerWnd& operator=(const CHiddenTimerWnd&) = delete;

    // Window thread: runs callback about every periodMs milliseconds under
    // timerId, replacing (and restarting) an earlier timer of that id.
    void SetCallbackTimer(uint32_t timerId, uint32_t periodMs, Callback callback);
    // Window thread: stops the timer of that id and forgets its callback; an
    // unknown id is ignored.
    void KillCallbackTimer(uint32_t timerId);

private:
    struct Timer
    {
        platform::IWindowThreadLoop::TimerId loopTimer;
        Callback callback;
    };

    void OnTimer(uint32_t timerId);

    platform::IWindowThreadLoop& m_loop;
    std::map<uint32_t, Timer> m_timers;
};
