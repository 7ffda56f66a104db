#include "staticdata/actions/RollingEngine.h"

#include "foundation/Locker.h"
#include "foundation/SystemTimeSpan.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/Sequence.h"

#include <memory>
#include <vector>

namespace
{
using Locker = Locking::CLocker<Locking::CCriticalSection>;

// The longest delay a roll is scheduled with; later rolls wake at the end of
// the day and look again.
constexpr int64_t kLongestDelay = 0x7FFFFFFF;
}

struct CRollingEngine::CLookup
{
    const CInstCollection* instruments = nullptr;
    const CSequence* sequence = nullptr;
    CSystemTime serverTime;
    // The item trading at the server time, else the first later one; and
    // whether it is trading now.
    const CSequenceItem* current = nullptr;
    bool trading = false;
};

CRollingEngine::CRollingEngine(Zentry::ServerConnection::COrdoCollection& sessions,
                               CDelayedActionMgr& delayedActions, UtcClock utcNow)
    : m_sessions(sessions), m_delayedActions(delayedActions), m_utcNow(std::move(utcNow))
{
}

CRollingEngine::~CRollingEngine()
{
    Locker locker(m_lock);
    while (!m_pending.empty())
        RemovePending(m_pending.begin()->first, true);
}

namespace
{
std::unique_ptr<CRollingEngine>& ProcessWideEngine()
{
    static std::unique_ptr<CRollingEngine> engine;
    return engine;
}
}

CRollingEngine& CRollingEngine::Create(Zentry::ServerConnection::COrdoCollection& sessions,
                                       CDelayedActionMgr& delayedActions, UtcClock utcNow)
{
    ProcessWideEngine().reset();
    ProcessWideEngine() = std::make_unique<CRollingEngine>(sessions, delayedActions, std::move(utcNow));
    return *ProcessWideEngine();
}

void CRollingEngine::Destroy() noexcept
{
    ProcessWideEngine().reset();
}

CRollingEngine* CRollingEngine::GetInstance() noexcept
{
    return ProcessWideEngine().get();
}

bool CRollingEngine::Find(CSessionLocator session, uint32_t sequenceId, CLookup& out) const
{
    const Zentry::ServerConnection::COrdoSession* found = m_sessions.FindSession(session);
    if (!found || !(out.instruments = found->GetInstCollection()) ||
        !(out.sequence = out.instruments->FindSequence(sequenceId)))
        return false;
    out.serverTime = found->GetServerTime();
    out.current = out.sequence->FindItemContaining(out.serverTime);
    out.trading = out.current != nullptr;
    if (!out.current)
        out.current = out.sequence->FindFirstStartingAtOrAfter(out.serverTime);
    return true;
}

void CRollingEngine::Subscribe(IRollingSubscriber* subscriber, CSessionLocator session, uint32_t sequenceId)
{
    Locker locker(m_lock);
    CLookup lookup;
    if (!subscriber || !Find(session, sequenceId, lookup) || !lookup.current ||
        !subscriber->OnRoll(session, *lookup.instruments, *lookup.sequence, *lookup.current))
        return;
    m_subscribers[session.Get()][sequenceId].emplace(subscriber, m_nextSerial++);
    ScheduleRoll(session, sequenceId, false);
}

void CRollingEngine::Unsubscribe(IRollingSubscriber* subscriber, CSessionLocator session, uint32_t sequenceId)
{
    Locker locker(m_lock);
    const auto sessionEntry = m_subscribers.find(session.Get());
    if (sessionEntry == m_subscribers.end())
        return;
    const auto sequenceEntry = sessionEntry->second.find(sequenceId);
    if (sequenceEntry == sessionEntry->second.end() || sequenceEntry->second.erase(subscriber) == 0 ||
        !sequenceEntry->second.empty())
        return;
    sessionEntry->second.erase(sequenceEntry);
    if (sessionEntry->second.empty())
        m_subscribers.erase(sessionEntry);
    RemovePending(Key(session.Get(), sequenceId), true);
}

bool CRollingEngine::IsRollPending(CSessionLocator session, uint32_t sequenceId) const
{
    Locker locker(m_lock);
    return m_pending.count(Key(session.Get(), sequenceId)) != 0;
}

void CRollingEngine::ScheduleRoll(CSessionLocator session, uint32_t sequenceId, bool notify)
{
    const Key key(session.Get(), sequenceId);
    CLookup lookup;
    if (!Find(session, sequenceId, lookup) || m_pending.count(key) != 0)
        return;
    const uint64_t serial = m_nextSerial++;
    auto* scheduleKey = new CScheduleKey{session, sequenceId, serial};
    m_pending.emplace(key, scheduleKey);

    if (notify && lookup.current)
    {
        // The subscribers registered when the walk begins, in set order. One
        // told may make others leave (even destroy them) or join: those that
        // left are skipped, those that joined were told when they joined.
        std::vector<std::pair<IRollingSubscriber*, uint64_t>> told;
        const auto sessionEntry = m_subscribers.find(key.first);
        if (sessionEntry != m_subscribers.end())
        {
            const auto sequenceEntry = sessionEntry->second.find(sequenceId);
            if (sequenceEntry != sessionEntry->second.end())
                told.assign(sequenceEntry->second.begin(), sequenceEntry->second.end());
        }
        for (const auto& [subscriber, registration] : told)
            if (IsStillSubscribed(key, subscriber, registration))
                subscriber->OnRoll(session, *lookup.instruments, *lookup.sequence, *lookup.current);
        // The last subscriber left meanwhile: its leaving deleted this key, and
        // a subscriber that joined since has scheduled its own roll.
        const auto still = m_pending.find(key);
        if (still == m_pending.end() || still->second->serial != serial)
            return;
    }

    int64_t delay = -1;
    if (lookup.current)
    {
        const CSystemTime& rollTime =
            lookup.trading ? lookup.current->GetTradingEnd() : lookup.current->GetTradingStart();
        delay = rollTime.Difference(lookup.serverTime).TotalMilliseconds();
    }
    if (delay <= 0 || delay > kLongestDelay)
        delay = DelayUntilTomorrowUtc();

    std::unique_ptr<CBaseCallbackAction> roll = std::make_unique<CRollingAction>(*this, session, sequenceId);
    if (!m_delayedActions.ScheduleAction(static_cast<uint32_t>(delay), roll, scheduleKey))
        RemovePending(key, false); // no roll pending: the next subscription tries again
}

bool CRollingEngine::IsStillSubscribed(const Key& key, IRollingSubscriber* subscriber, uint64_t serial) const
{
    const auto sessionEntry = m_subscribers.find(key.first);
    if (sessionEntry == m_subscribers.end())
        return false;
    const auto sequenceEntry = sessionEntry->second.find(key.second);
    if (sequenceEntry == sessionEntry->second.end())
        return false;
    const auto found = sequenceEntry->second.find(subscriber);
    return found != sequenceEntry->second.end() && found->second == serial;
}

void CRollingEngine::RemovePending(const Key& key, bool cancel)
{
    const auto found = m_pending.find(key);
    if (found == m_pending.end())
        return;
    CScheduleKey* scheduleKey = found->second;
    m_pending.erase(found);
    if (cancel)
        m_delayedActions.CancelOwner(scheduleKey);
    delete scheduleKey;
}

uint32_t CRollingEngine::DelayUntilTomorrowUtc() const
{
    const CSystemTime now = m_utcNow();
    CSystemTime endOfDay = now;
    endOfDay.wHour = 23;
    endOfDay.wMinute = 59;
    endOfDay.wSecond = 59;
    endOfDay.wMilliseconds = 999;
    return static_cast<uint32_t>(endOfDay.Difference(now).TotalMilliseconds() + 1);
}

void CRollingEngine::CRollingAction::Execute()
{
    Locker locker(m_engine.m_lock);
    m_engine.RemovePending(Key(m_session.Get(), m_sequenceId), false);
    m_engine.ScheduleRoll(m_session, m_sequenceId, true);
}
