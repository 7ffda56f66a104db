#pragma once
// The rolling engine: it tells subscribers when the current period of a
// session's instrument sequence ends and the next one begins, so that lists
// of instruments named by relative periods move on. For every (session,
// sequence) with subscribers exactly one roll is pending with the delayed
// action manager, owned by that pair's schedule key; when it runs on the
// window thread, the subscribers hear of the new current item and the next
// roll is scheduled.
//
// The current item of a sequence is the item trading at the session's server
// time, else the first one that starts later. The roll falls at the current
// item's trading end (or the later item's start); with neither, or with a
// delay that does not fit, the engine wakes just after the end of the
// current UTC day and looks again.

#include "actions/BaseCallbackAction.h"
#include "actions/DelayedActionMgrEx.h"
#include "foundation/CriticalSection.h"
#include "foundation/SystemTime.h"
#include "session/SessionLocator.h"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

class CInstCollection;
class CSequence;
class CSequenceItem;

namespace Zentry::ServerConnection
{
class COrdoCollection;
}

class IRollingSubscriber
{
public:
    virtual ~IRollingSubscriber() = default;
    // The current item of the sequence; false when the subscriber cannot
    // follow it (a first call answering false keeps it from registering).
    virtual bool OnRoll(CSessionLocator session, const CInstCollection& instruments, const CSequence& sequence,
                        const CSequenceItem& current) = 0;
};

class CRollingEngine
{
public:
    using CDelayedActionMgr = CDelayedActionMgrEx<CBaseCallbackAction, void*>;
    using UtcClock = std::function<CSystemTime()>;

    // utcNow gives the current UTC time for the end-of-day wake-up.
    CRollingEngine(Zentry::ServerConnection::COrdoCollection& sessions, CDelayedActionMgr& delayedActions,
                   UtcClock utcNow = &CSystemTime::Now);
    // Cancels every pending roll.
    ~CRollingEngine();
    CRollingEngine(const CRollingEngine&) = delete;
    CRollingEngine& operator=(const CRollingEngine&) = delete;

    // The process-wide engine: Create makes a new one over the session
    // collection and the timed-callback manager and destroys the one before;
    // Destroy ends it (at shut-down). GetInstance is null while there is none.
    static CRollingEngine& Create(Zentry::ServerConnection::COrdoCollection& sessions,
                                  CDelayedActionMgr& delayedActions, UtcClock utcNow = &CSystemTime::Now);
    static void Destroy() noexcept;
    static CRollingEngine* GetInstance() noexcept;

    // Tells subscriber the current item at once; when it answers true it is
    // registered and the sequence's roll is scheduled. Nothing happens when
    // the session, its sequence or a current item cannot be found.
    void Subscribe(IRollingSubscriber* subscriber, CSessionLocator session, uint32_t sequenceId);
    // The last subscriber of a sequence leaving cancels its pending roll.
    void Unsubscribe(IRollingSubscriber* subscriber, CSessionLocator session, uint32_t sequenceId);

    // The pending roll of one (session, sequence).
    class CRollingAction : public CBaseCallbackAction
    {
    public:
        CRollingAction(CRollingEngine& engine, CSessionLocator session, uint32_t sequenceId)
            : m_engine(engine), m_session(session), m_sequenceId(sequenceId)
        {
        }
        void Execute() override;

    private:
        CRollingEngine& m_engine;
        CSessionLocator m_session;
        uint32_t m_sequenceId;
    };

    bool IsRollPending(CSessionLocator session, uint32_t sequenceId) const;

private:
    using Key = std::pair<int32_t, uint32_t>;
    // Its address is the owner of the pending roll. The serial tells one key
    // from a later one that the allocator may place at the same address.
    struct CScheduleKey
    {
        CSessionLocator session;
        uint32_t sequenceId;
        uint64_t serial;
    };
    // The subscribers of one (session, sequence), each with the serial of its
    // registration: a subscriber that left while the others were told (and
    // one registered since at its address) is not told in that walk.
    using Subscribers = std::map<IRollingSubscriber*, uint64_t>;
    struct CLookup;

    bool Find(CSessionLocator session, uint32_t sequenceId, CLookup& out) const;
    void ScheduleRoll(CSessionLocator session, uint32_t sequenceId, bool notify);
    void RemovePending(const Key& key, bool cancel);
    uint32_t DelayUntilTomorrowUtc() const;
    bool IsStillSubscribed(const Key& key, IRollingSubscriber* subscriber, uint64_t serial) const;

    mutable Locking::CCriticalSection m_lock;
    Zentry::ServerConnection::COrdoCollection& m_sessions;
    CDelayedActionMgr& m_delayedActions;
    UtcClock m_utcNow;
    std::map<Key, CScheduleKey*> m_pending;
    std::map<int32_t, std::map<uint32_t, Subscribers>> m_subscribers;
    uint64_t m_nextSerial = 1;
};
