#pragma once
// The delayed action manager: callbacks scheduled with a delay in
// milliseconds and an owner are run once each on the window thread when they
// fall due. A worker thread sleeps until the earliest callback is due (or a
// new one is scheduled), moves every due callback to the ready queue and posts
// the notify message to the notify window once per batch; the window thread,
// handling that message, takes the ready callbacks one by one (ExecuteReady)
// and runs them. An owner that goes away cancels all its callbacks, pending
// or ready, in one call.
//
// Time is the 32-bit millisecond tick count of the injected clock, extended
// to 64 bits by counting its wraps; due ticks are compared in full, so any
// delay up to 2^32 − 1 ms waits its whole length.
//
// Locks: the schedule lock guards the owner and due maps, the wrap count and
// the notify window; the ready lock guards the ready queue. A thread that
// needs both takes the schedule lock first. TakeReady takes only the ready
// lock, so the window thread never waits for the worker's scan.
//
// The program's one instance is CDelayedActionMgrEx<CBaseCallbackAction,
// void*> (instantiated in DelayedActionMgrEx.cpp).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <thread>
#include <utility>

#include "actions/BaseCallbackAction.h"
#include "foundation/CriticalSection.h"
#include "platform/threads/EventGroup.h"
#include "platform/threads/MessageWindow.h"
#include "platform/time/MonotonicClock.h"

template <typename Action, typename Owner> class CDelayedActionMgrEx
{
public:
    // The longest the worker sleeps while callbacks are pending, so that it
    // reads the tick count at least twice per wrap of the 32-bit count.
    static constexpr std::uint32_t kLongestWait = 0x7FFFFFFFu;

    explicit CDelayedActionMgrEx(platform::IMonotonicClock& clock = platform::GetSystemMonotonicClock());
    virtual ~CDelayedActionMgrEx();
    CDelayedActionMgrEx(const CDelayedActionMgrEx&) = delete;
    CDelayedActionMgrEx& operator=(const CDelayedActionMgrEx&) = delete;

    // Starts the worker thread when none runs; true when one runs afterwards.
    bool Start();
    // Clears the notify window; ends the worker and waits for it without a
    // limit when one runs. Stored callbacks stay.
    void Stop();
    // Where the worker announces ready callbacks: it posts message to the
    // window once for every batch it moves. A null window announces nothing;
    // the callbacks then wait in the ready queue for the next announcement or
    // the next TakeReady. Once this returns, the worker no longer posts to a
    // window set before.
    void SetNotifyWindow(platform::IMessageWindow* window, uint32_t message);

    // Schedules callback to run delayMs milliseconds from now and takes it
    // over (callback is null afterwards). False, leaving callback with the
    // caller, when no worker runs (or callback is null).
    bool ScheduleAction(std::uint32_t delayMs, std::unique_ptr<Action>& callback, Owner owner);
    // Destroys, unrun, every pending and ready callback of owner, keeping the
    // order of the others. True when the owner had a pending callback (ready
    // ones do not count).
    bool CancelOwner(Owner owner);
    // Whether a callback of owner waits, pending or ready to run; false
    // while no worker runs.
    bool HasPending(Owner owner);
    // Window thread: the oldest ready callback, now the caller's; null when
    // none is ready.
    std::unique_ptr<Action> TakeReady();
    // Window thread, the notify work: takes the ready callbacks one by one
    // and runs each once, destroying it afterwards. Answers how many ran.
    std::size_t ExecuteReady();

    // The milliseconds the worker should sleep: platform::kInfiniteWait when
    // nothing is pending, 0 when the earliest callback is due, else the time
    // until it is due (at most kLongestWait).
    std::uint32_t GetWaitTime();
    std::size_t GetPendingCount();
    std::size_t GetReadyCount();

private:
    struct PendingEntry;
    using OwnerMap = std::multimap<Owner, PendingEntry*>;
    using DueMap = std::multimap<std::uint64_t, PendingEntry*>;
    struct PendingEntry
    {
        std::unique_ptr<Action> callback;
        typename OwnerMap::iterator ownerPosition;
        typename DueMap::iterator duePosition;
    };
    using ReadyQueue = std::deque<std::pair<Owner, std::unique_ptr<Action>>>;

    enum : unsigned
    {
        kStopEvent = 0,
        kWakeEvent = 1
    };

    static void Worker(CDelayedActionMgrEx* manager);
    // Under the schedule lock: the tick count extended by the wrap count.
    std::uint64_t ReadTick();
    // Under the schedule lock.
    std::uint32_t WaitTimeAt(std::uint64_t now) const;
    // Under the schedule lock: moves every due entry to the ready queue;
    // true when something moved.
    bool MoveDue();
    void RemovePending(PendingEntry* entry);

    platform::IMonotonicClock& m_clock;
    OwnerMap m_owners;
    DueMap m_due;
    ReadyQueue m_ready;
    std::thread m_worker;
    std::unique_ptr<platform::IEventGroup> m_events; // stop, wake
    platform::IMessageWindow* m_notifyWindow = nullptr;
    uint32_t m_notifyMessage = 0;
    Locking::CCriticalSection m_scheduleLock;
    Locking::CCriticalSection m_readyLock;
    bool m_running = false; // under the schedule lock
    std::uint32_t m_wrapCount = 0;
    std::uint32_t m_lastTick = 0;
};

extern template class CDelayedActionMgrEx<CBaseCallbackAction, void*>;
