#include "platform/gui/WindowThreadLoop.h"

#include "platform/threads/NestedLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

namespace gui
{
CWindowThreadLoop::CWindowThreadLoop() : m_receiver(std::make_unique<QObject>()) {}

CWindowThreadLoop::~CWindowThreadLoop()
{
    Close();
    for (auto& [id, timer] : m_timers)
        delete timer.timer;
}

bool CWindowThreadLoop::Post(Work work)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return false;
        m_queue.push_back(std::move(work));
    }
    ScheduleDrain();
    return true;
}

void CWindowThreadLoop::ScheduleDrain()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_drainScheduled || m_queue.empty())
            return;
        m_drainScheduled = true;
    }
    QMetaObject::invokeMethod(m_receiver.get(), [this] { Drain(); }, Qt::QueuedConnection);
}

void CWindowThreadLoop::Drain()
{
    {
        std::lock_guard lock(m_mutex);
        m_drainScheduled = false;
    }
    // A synchronous wait holds posted work back; its end drains again.
    while (m_waitDepth == 0)
    {
        Work work;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty())
                return;
            work = std::move(m_queue.front());
            m_queue.pop_front();
        }
        work();
    }
}

CWindowThreadLoop::TimerId CWindowThreadLoop::SetTimer(std::uint32_t periodMs, TimerCallback callback)
{
    TimerId id = ++m_lastTimerId;
    if (id == 0)
        id = ++m_lastTimerId;
    Timer& entry = m_timers[id];
    entry.callback = std::move(callback);
    entry.timer = new QTimer;
    entry.timer->setInterval(static_cast<int>(std::min<std::uint32_t>(periodMs, 0x7FFFFFFF)));
    QObject::connect(entry.timer, &QTimer::timeout, m_receiver.get(), [this, id] { OnTimer(id); });
    entry.timer->start();
    return id;
}

void CWindowThreadLoop::KillTimer(TimerId id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    it->second.timer->stop();
    it->second.timer->deleteLater();
    m_timers.erase(it);
}

void CWindowThreadLoop::OnTimer(TimerId id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    if (m_waitDepth > 0)
    {
        it->second.pending = true;
        return;
    }
    // The callback may kill its own timer: keep a copy of what it runs.
    TimerCallback callback = it->second.callback;
    callback();
}

bool CWindowThreadLoop::WaitUntil(const std::function<bool()>& ready, std::uint32_t timeoutMs)
{
    ++m_waitDepth;
    const platform::CNestedLoop nested;
    QEventLoop loop;
    // Wakes the loop when the time is up; started again for the time left
    // each round, as a timer may fire a little early.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QElapsedTimer elapsed;
    elapsed.start();
    bool done = ready();
    while (!done)
    {
        const qint64 left = static_cast<qint64>(timeoutMs) - elapsed.elapsed();
        if (left <= 0)
            break;
        deadline.start(static_cast<int>(std::min<qint64>(left, 0x7FFFFFFF)));
        loop.processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
        done = ready();
    }
    --m_waitDepth;
    if (m_waitDepth == 0)
        QMetaObject::invokeMethod(m_receiver.get(), [this] { ResumeAfterWait(); }, Qt::QueuedConnection);
    return done;
}

void CWindowThreadLoop::ResumeAfterWait()
{
    if (m_waitDepth > 0)
        return;
    std::vector<TimerId> due;
    for (auto& [id, timer] : m_timers)
        if (timer.pending)
        {
            timer.pending = false;
            due.push_back(id);
        }
    for (TimerId id : due)
        OnTimer(id);
    ScheduleDrain();
}

void CWindowThreadLoop::Wake()
{
    QMetaObject::invokeMethod(m_receiver.get(), [] {}, Qt::QueuedConnection);
}

void CWindowThreadLoop::Close()
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
}
}
