#pragma once
// The window-thread loop of the program over Qt's event loop. Work posted
// from any thread and periodic timers run on the thread that made the loop
// (the GUI thread). A synchronous wait nests a loop that repaints but takes no
// keyboard or mouse input; while it runs, posted work and timer callbacks wait
// and run after it returns, so a query that blocks the window thread sees no
// package and no timed callback arrive in the middle of it.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/threads/ModalWait.h"
#include "platform/threads/WindowThreadLoop.h"

class QObject;
class QTimer;

namespace gui
{
class CWindowThreadLoop : public platform::IWindowThreadLoop, public platform::IModalWait
{
public:
    // Made on the GUI thread once the application object exists.
    CWindowThreadLoop();
    ~CWindowThreadLoop() override;

    bool Post(Work work) override;
    TimerId SetTimer(std::uint32_t periodMs, TimerCallback callback) override;
    void KillTimer(TimerId id) override;

    // Window thread: runs a nested loop without user input until ready()
    // answers true or timeoutMs pass. Answers whether ready() became true.
    // Another thread that makes ready() true calls Wake.
    bool WaitUntil(const std::function<bool()>& ready, std::uint32_t timeoutMs) override;
    // Any thread: lets a running WaitUntil look at its condition again.
    void Wake() override;
    // True while a WaitUntil runs.
    bool IsWaiting() const { return m_waitDepth > 0; }
    // From now on Post refuses work.
    void Close();

private:
    void ScheduleDrain();
    void Drain();
    void OnTimer(TimerId id);
    void ResumeAfterWait();

    struct Timer
    {
        QTimer* timer = nullptr;
        TimerCallback callback;
        bool pending = false;
    };

    std::unique_ptr<QObject> m_receiver;
    std::mutex m_mutex;
    std::deque<Work> m_queue;
    bool m_drainScheduled = false;
    bool m_closed = false;
    int m_waitDepth = 0;
    std::map<TimerId, Timer> m_timers;
    TimerId m_lastTimerId = 0;
};
}
