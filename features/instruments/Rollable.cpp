#include "features/instruments/Rollable.h"

#include "features/instruments/RollingUtils.h"

#include "app/shell/WorkbookArchive.h"
#include "app/shell/WorkbookServices.h"
#include "foundation/SystemTimeSpan.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/Sequence.h"
#include "staticdata/instruments/SequenceItem.h"

namespace
{
using nsRollingUtils::FollowTenor;

bool Contains(const CSequenceItem& item, const CSystemTime& instant)
{
    return item.GetTradingStart() <= instant && instant < item.GetTradingEnd();
}

// The first item at or after the position that contains the instant.
const CSequenceItem* FirstContaining(const CSequence& sequence, uint32_t fromPosition, const CSystemTime& instant)
{
    const CSequenceItemContainer& items = sequence.GetItems();
    for (size_t index = 0; index < items.GetCount(); ++index)
    {
        const CSequenceItem* item = items.GetItem(index);
        if (item && item->GetPosition() >= fromPosition && Contains(*item, instant))
            return item;
    }
    return nullptr;
}

// The item of the target sequence that stands for the trigger item: the one
// trading a minute after the trigger item ends, weighed against the one
// trading a minute after its predecessor ends.
const CSequenceItem* MapItem(const CSequence& triggerSequence, const CSequenceItem& item, const CSequence& target)
{
    if (triggerSequence.GetSequenceId() == target.GetSequenceId())
        return target.GetItems().FindItem(item.GetItemId());
    if (item.GetPosition() == 0 || item.GetPosition() <= triggerSequence.GetItems().GetFirstPosition())
        return nullptr;
    const CSequenceItem* predecessor = triggerSequence.GetItems().GetItemAtPosition(item.GetPosition() - 1);
    if (!predecessor)
        return nullptr;
    const CSystemTimeSpan minute(0, 0, 1, 0, 0);
    const CSequenceItem* p = FirstContaining(target, 0, predecessor->GetTradingEnd() + minute);
    if (!p)
        return nullptr;
    const CSequenceItem* q = FirstContaining(target, p->GetPosition(), item.GetTradingEnd() + minute);
    if (!q)
        return nullptr;
    const uint32_t gap = q->GetPosition() - p->GetPosition();
    if (gap == 2)
        return target.GetItems().GetItemAtPosition(p->GetPosition() + 1);
    if (gap == 1)
    {
        const int64_t after = q->GetTradingEnd().Difference(item.GetTradingEnd()).TotalMilliseconds();
        const int64_t before = item.GetTradingEnd().Difference(p->GetTradingEnd()).TotalMilliseconds();
        return after < before ? q : p;
    }
    return p;
}

const CSequenceItem* ItemAt(const CSequence& sequence, int64_t position)
{
    if (position < 0 || position > static_cast<int64_t>(UINT32_MAX))
        return nullptr;
    return sequence.GetItems().GetItemAtPosition(static_cast<uint32_t>(position));
}
}

CRollable::CRollable(COrdoCollection& sessions) : m_sessions(sessions) {}

CRollable::CRollable(COrdoCollection& sessions, const CInstLocator& locator, int32_t accountId,
                     const CRollingTrigger& trigger, bool keep)
    : m_sessions(sessions), m_accountId(accountId), m_locator(locator), m_trigger(trigger)
{
    if (!keep)
        RefreshLastTriggerItem();
}

CRollable::~CRollable()
{
    Unsubscribe();
}

void CRollable::SetInstLocator(const CInstLocator& locator)
{
    m_locator = locator;
}

void CRollable::Subscribe()
{
    if (CRollingEngine* engine = CRollingEngine::GetInstance())
        engine->Subscribe(this, CSessionLocator(m_accountId), m_trigger.triggerSequenceId);
}

void CRollable::Unsubscribe()
{
    if (CRollingEngine* engine = CRollingEngine::GetInstance())
        engine->Unsubscribe(this, CSessionLocator(m_accountId), m_trigger.triggerSequenceId);
}

CRollable::COrdoSession* CRollable::GetSession() const
{
    return m_sessions.FindSession(CSessionLocator(m_accountId));
}

const CSequenceItem* CRollable::GetCurrentTriggerItem(const COrdoSession& session) const
{
    const CInstCollection* instruments = session.GetInstCollection();
    const CSequence* sequence = instruments ? instruments->FindSequence(m_trigger.triggerSequenceId) : nullptr;
    return sequence ? sequence->FindItemContaining(session.GetServerTime()) : nullptr;
}

void CRollable::RefreshLastTriggerItem()
{
    if (const COrdoSession* session = GetSession())
        if (const CSequenceItem* current = GetCurrentTriggerItem(*session))
            m_trigger.lastTriggerItemId = current->GetItemId();
}

bool CRollable::OnRoll(CSessionLocator, const CInstCollection& instruments, const CSequence& triggerSequence,
                       const CSequenceItem& current)
{
    if (!m_trigger.enabled)
        return false;
    const CSequence* sequence = instruments.FindSequence(m_locator.GetFirstSequenceId());
    if (!sequence)
        return false;
    if (m_trigger.lastTriggerItemId == current.GetItemId())
        return true;
    const CSequenceItem* last = triggerSequence.GetItems().FindItem(m_trigger.lastTriggerItemId);
    if (!last)
        return false;

    const CSequenceItem* oldItem = FollowTenor(*sequence, MapItem(triggerSequence, *last, *sequence), m_trigger.firstTenor);
    const CSequenceItem* newItem =
        FollowTenor(*sequence, MapItem(triggerSequence, current, *sequence), m_trigger.firstTenor);
    if (oldItem && newItem)
    {
        const int64_t first = static_cast<int64_t>(newItem->GetPosition()) - oldItem->GetPosition();
        int64_t second = first;
        bool moved = true;
        if (m_trigger.secondTenor != m_trigger.firstTenor)
        {
            const CSequenceItem* oldSecond = FollowTenor(*sequence, oldItem, m_trigger.secondTenor);
            const CSequenceItem* newSecond = FollowTenor(*sequence, newItem, m_trigger.secondTenor);
            moved = oldSecond && newSecond;
            if (moved)
                second = static_cast<int64_t>(newSecond->GetPosition()) - oldSecond->GetPosition();
        }
        if (moved)
        {
            Shift(*sequence, first, second, current.GetItemId());
            OnRolled();
            return true;
        }
    }
    if (m_trigger.firstTenor == 0 && m_trigger.secondTenor == 0)
        return false;
    OnRolled();
    return true;
}

bool CRollable::Shift(const CSequence& sequence, int64_t first, int64_t second, uint32_t newTriggerItemId)
{
    const uint32_t id = sequence.GetSequenceId();
    const CSequenceItem* firstItem = sequence.GetItems().FindItem(m_locator.GetFirstItemId());
    const CSequenceItem* movedFirst = firstItem ? ItemAt(sequence, firstItem->GetPosition() + first) : nullptr;
    if (!movedFirst)
        return false;
    CInstLocator moved;
    const uint32_t flags = m_locator.GetFlags();
    if (flags & CInstLocator::SinglePeriod)
        moved.Set(m_locator.GetInstrumentId(), 0x105, id, movedFirst->GetItemId(), 0);
    else
    {
        const CSequenceItem* secondItem = sequence.GetItems().FindItem(m_locator.GetSecondItemId());
        const CSequenceItem* movedSecond = secondItem ? ItemAt(sequence, secondItem->GetPosition() + second) : nullptr;
        if (!movedSecond)
            return false;
        if (flags & CInstLocator::PeriodRange)
            moved.Set(m_locator.GetInstrumentId(), 0x40D, id, movedFirst->GetItemId(), movedSecond->GetItemId());
        else if (flags & CInstLocator::PeriodPair)
            moved.Set(m_locator.GetInstrumentId(), 0x20D, id, movedFirst->GetItemId(), movedSecond->GetItemId());
        else
            return false;
    }
    if (!moved.IsValid() || !moved.HasPeriodSpecifier())
        return false;
    m_trigger.lastTriggerItemId = newTriggerItemId;
    if (moved != m_locator)
        SetInstLocator(moved);
    return true;
}

void CRollable::Serialize(platform::Archive& archive, const CSerializationContext& context, bool legacy)
{
    if (archive.IsStoring() || !legacy)
    {
        m_trigger.Serialize(archive, context);
        return;
    }
    // The embedded form of old records: a presence byte, then a version
    // that must be 1, an unused value and how many items before the
    // locator's first item the roll began.
    uint8_t present = 0;
    archive >> present;
    if (present == 0)
    {
        m_trigger = CRollingTrigger();
        return;
    }
    uint32_t version = 0;
    uint32_t unused = 0;
    uint32_t offset = 0;
    archive >> version;
    if (version != 1)
        throw platform::ArchiveError(platform::ArchiveError::Cause::badSchema, "CRollingTrigger");
    archive >> unused >> offset;
    // The item rolls along its own sequence, from the earlier of the item
    // the offset names and the one current now.
    m_trigger = CRollingTrigger(true, m_locator.GetFirstSequenceId(), 0, 0);
    const COrdoSession* session = GetSession();
    const CInstCollection* instruments = session ? session->GetInstCollection() : nullptr;
    const CSequence* sequence = instruments ? instruments->FindSequence(m_locator.GetFirstSequenceId()) : nullptr;
    const CSequenceItem* first = sequence ? sequence->GetItems().FindItem(m_locator.GetFirstItemId()) : nullptr;
    const CSequenceItem* start = first ? ItemAt(*sequence, int64_t{first->GetPosition()} - offset) : nullptr;
    const CSequenceItem* current = session ? GetCurrentTriggerItem(*session) : nullptr;
    if (start && current)
        m_trigger.lastTriggerItemId =
            start->GetPosition() < current->GetPosition() ? start->GetItemId() : current->GetItemId();
}

void CRollable::SerializeItem(IAccountRelocator& relocator, platform::Archive& archive,
                              const CSerializationContext& context)
{
    if (archive.IsStoring())
    {
        int32_t accountId = m_accountId;
        if (!relocator.SerializeAccountId(archive, accountId, context) ||
            !SerializeInstLocator(archive, m_locator, context))
            ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
        m_trigger.Serialize(archive, context);
        return;
    }
    int32_t accountId = -1;
    CInstLocator locator;
    if (!relocator.SerializeAccountId(archive, accountId, context) || !SerializeInstLocator(archive, locator, context))
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    CRollingTrigger trigger;
    trigger.Serialize(archive, context);
    m_accountId = accountId;
    m_locator = locator;
    m_trigger = trigger;
}
