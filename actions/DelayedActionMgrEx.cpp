#include "actions/DelayedActionMgrEx.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "foundation/Locker.h"

template <typename Action, typename Owner>
CDelayedActionMgrEx<Action, Owner>::CDelayedActionMgrEx(platform::IMonotonicClock& clock)
    : m_clock(clock), m_events(clock.CreateEventGroup(2))
{
}

template <typename Action, typename Owner> CDelayedActionMgrEx<Action, Owner>::~CDelayedActionMgrEx()
{
    if (m_worker.joinable())
    {
        m_events->Set(kStopEvent);
        m_worker.join();
    }
    // Ready callbacks in queue order, then the pending ones.
    m_ready.clear();
    for (auto& [tick, entry] : m_due)
        delete entry;
}

template <typename Action, typename Owner> bool CDelayedActionMgrEx<Action, Owner>::Start()
{
    if (!m_worker.joinable())
    {
        try
        {
            m_worker = std::thread(&CDelayedActionMgrEx::Worker, this);
        }
        catch (const std::system_error&)
        {
            return false;
        }
        Locking::CLocker<Locking::CCriticalSection> locker(m_scheduleLock);
        m_running = true;
    }
    return true;
}

template <typename Action, typename Owner> void CDelayedActionMgrEx<Action, Owner>::Stop()
{
    SetNotifyWindow(nullptr, 0);
    {
        // Whether a worker runs is read by schedulers on other threads.
        Locking::CLocker<Locking::CCriticalSection> locker(m_scheduleLock);
        m_running = false;
    }
    if (m_worker.joinable())
    {
        m_events->Set(kStopEvent);
        m_worker.join();
    }
    m_events->Reset(kStopEvent);
}

template <typename Action, typename Owner>
void CDelayedActionMgrEx<Action, Owner>::SetNotifyWindow(platform::IMessageWindow* window, uint32_t message)
{
    Locking::CLocker<Locking::CCriticalSection> locker(m_scheduleLock);
    m_notifyWindow = window;
    m_notifyMessage = message;
}

template <typename Action, typename Owner>
bool CDelayedActionMgrEx<Action, Owner>::ScheduleAction(std::uint32_t delayMs, std::unique_ptr<Action>& callback,
                                                        Owner owner)
{
    if (!callback)
        return false;
    {
        Locking::CLocker<Locking::CCriticalSection> locker(m_scheduleLock);
        if (!m_running)
            return false;
        const std::uint64_t due = ReadTick() + delayMs;
        auto entry = std::make_unique<PendingEntry>();
        entry->callback = std::move(callback);
        PendingEntry* raw = entry.release();
        // Equal keys go after the ones already there: callbacks due together
        // keep the order in which they were scheduled.
        raw->ownerPosition = m_owners.emplace(owner, raw);
        raw->duePosition = m_due.emplace(due, raw);
    }
    m_events->Set(kWakeEvent);
    return true;
}

template <typename Action, typename Owner> bool CDelayedActionMgrEx<Action, Owner>::CancelOwner(Owner owner)
{
    // The callbacks are destroyed after both locks are left, so a destructor
    // that touches the manager cannot run into them.
    std::vector<std::unique_ptr<Action>> cancelled;
    bool hadPending = false;
    {
        Locking::CLocker<Locking::CCriticalSection> scheduleLocker(m_scheduleLock);
        Locking::CLocker<Locking::CCriticalSection> readyLocker(m_readyLock);
        const auto [first, last] = m_owners.equal_range(owner);
        for (auto position = first; position != last;)
        {
            PendingEntry* entry = (position++)->second;
            cancelled.push_back(std::move(entry->callback));
            RemovePending(entry);
            hadPending = true;
        }
        ReadyQueue kept;
        for (auto& item : m_ready)
        {
            if (item.first == owner)
                cancelled.push_back(std::move(item.second));
            else
                kept.push_back(std::move(item));
        }
        m_ready.swap(kept);
    }
    return hadPending;
}

template <typename Action, typename Owner> std::unique_ptr<Action> CDelayedActionMgrEx<Action, Owner>::TakeReady()
{
    Locking::CLocker<Locking::CCriticalSection> locker(m_readyLock);
    if (m_ready.empty())
        return nullptr;
    std::unique_ptr<Action> callback = std::move(m_ready.front().second);
    m_ready.pop_front();
    return callback;
}

template <typename Action, typename Owner> std::size_t CDelayedActionMgrEx<Action, Owner>::ExecuteReady()
{
    std::size_t ran = 0;
    while (std::unique_ptr<Action> callback = TakeReady())
    {
        callback->Execute();
        ++ran;
    }
    return ran;
}

template <typename Action, typename Owner> std::uint32_t CDelayedActionMgrEx<Action, Owner>::GetWaitTime()
{
    Locking::CLocker<Locking::CCriticalSection> locker(m_scheduleLock);
    return WaitTimeAt(ReadTick());
}

template <typename Action, typename Owner> bool CDelayedActionMgrEx<Action, Owner>::HasPending(Owner owner)
{
    Locking::CLocker<Locking::CCriticalSection> scheduleLocker(m_scheduleLock);
    if (!m_running)
        return false;
    if (m_owners.count(owner) != 0)
        return true;
    Locking::CLocker<Locking::CCriticalSection> readyLocker(m_readyLock);
    return std::any_of(m_ready.begin(), m_ready.end(), [owner](const auto& item) { return item.first == owner; });
}

template <typename Action, typename Owner> std::size_t CDelayedActionMgrEx<Action, Owner>::GetPendingCount()
{
    Locking::CLocker<Locking::CCriticalSection> locker(m_scheduleLock);
    return m_due.size();
}

template <typename Action, typename Owner> std::size_t CDelayedActionMgrEx<Action, Owner>::GetReadyCount()
{
    Locking::CLocker<Locking::CCriticalSection> locker(m_readyLock);
    return m_ready.size();
}

template <typename Action, typename Owner> std::uint64_t CDelayedActionMgrEx<Action, Owner>::ReadTick()
{
    const std::uint32_t now = platform::GetTickCount(m_clock);
    if (now < m_lastTick)
        ++m_wrapCount;
    m_lastTick = now;
    return (static_cast<std::uint64_t>(m_wrapCount) << 32) | now;
}

template <typename Action, typename Owner>
std::uint32_t CDelayedActionMgrEx<Action, Owner>::WaitTimeAt(std::uint64_t now) const
{
    if (m_due.empty())
        return platform::kInfiniteWait;
    const std::uint64_t due = m_due.begin()->first;
    if (due <= now)
        return 0;
    return due - now < kLongestWait ? static_cast<std::uint32_t>(due - now) : kLongestWait;
}

template <typename Action, typename Owner> bool CDelayedActionMgrEx<Action, Owner>::MoveDue()
{
    bool moved = false;
    while (!m_due.empty())
    {
        PendingEntry* entry = m_due.begin()->second;
        if (m_due.begin()->first > ReadTick())
            break;
        {
            Locking::CLocker<Locking::CCriticalSection> locker(m_readyLock);
            m_ready.emplace_back(entry->ownerPosition->first, std::move(entry->callback));
        }
        RemovePending(entry);
        moved = true;
    }
    return moved;
}

template <typename Action, typename Owner>
void CDelayedActionMgrEx<Action, Owner>::RemovePending(PendingEntry* entry)
{
    m_owners.erase(entry->ownerPosition);
    m_due.erase(entry->duePosition);
    delete entry;
}

template <typename Action, typename Owner> void CDelayedActionMgrEx<Action, Owner>::Worker(CDelayedActionMgrEx* manager)
{
    std::uint32_t timeout = platform::kInfiniteWait;
    for (;;)
    {
        if (timeout != 0)
        {
            const unsigned signalled = manager->m_events->WaitAny(timeout);
            if (signalled == kStopEvent)
                return;
            if (signalled == kWakeEvent)
            {
                manager->m_events->Reset(kWakeEvent);
                timeout = manager->GetWaitTime();
                continue;
            }
            if (signalled != platform::kWaitTimedOut)
                return;
        }
        Locking::CLocker<Locking::CCriticalSection> locker(manager->m_scheduleLock);
        if (manager->MoveDue() && manager->m_notifyWindow)
            manager->m_notifyWindow->PostMessage(manager->m_notifyMessage);
        timeout = manager->WaitTimeAt(manager->ReadTick());
    }
}

template class CDelayedActionMgrEx<CBaseCallbackAction, void*>;
