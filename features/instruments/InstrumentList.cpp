#include "features/instruments/InstrumentList.h"

#include "app/shell/WorkbookArchive.h"
#include "app/shell/WorkbookServices.h"
#include "features/instruments/ListScrollingSource.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/Sequence.h"
#include "staticdata/instruments/SequenceItem.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace
{
constexpr uint32_t kPeriodFlags = CInstLocator::SinglePeriod | CInstLocator::PeriodPair | CInstLocator::PeriodRange;
// The fewest bytes an item record takes (an account reference and a
// locator without class headers), so a stored count is checked against what
// remains before anything is made for it.
constexpr uint64_t kSmallestItemRecord = 28;

// The clipboard's one version, class headers always.
using ClipboardContext = CFixedRangeSerializationContext<1, 1, 0>;

int32_t ClampedOffset(int64_t offset)
{
    return static_cast<int32_t>(std::clamp<int64_t>(offset, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
}

CInstrumentList::CInstrumentList(COrdoCollection& sessions, CListScrollingSource& source)
    : m_sessions(sessions), m_source(source)
{
}

CInstrumentList::~CInstrumentList()
{
    Stop();
    const auto registrations = m_registrations;
    for (const auto& [subscriber, position] : registrations)
        subscriber->OnListDestroyed();
}

void CInstrumentList::SetName(const std::wstring& name)
{
    ChangeName(name);
    NotifyChanged();
}

void CInstrumentList::ChangeName(const std::wstring& name)
{
    const std::wstring former = std::exchange(m_name, name);
    m_source.OnListRenamed(*this, former);
}

void CInstrumentList::SetMode(uint32_t mode)
{
    m_mode = mode;
    Rebuild();
}

void CInstrumentList::SetSequence(uint32_t sequenceId)
{
    if (sequenceId == m_sequence)
        return;
    m_sequence = sequenceId;
    const Zentry::ServerConnection::COrdoSession* session = m_sessions.FindSession(CSessionLocator(m_account));
    const CInstCollection* instruments = session ? session->GetInstCollection() : nullptr;
    const CSequence* sequence = instruments ? instruments->FindSequence(sequenceId) : nullptr;
    if (const CSequenceItem* current = sequence ? sequence->FindItemContaining(session->GetServerTime()) : nullptr)
        m_reference = current->GetPosition();
}

void CInstrumentList::SetItems(Items items)
{
    m_items = std::move(items);
    m_currentPeriods.clear();
    Rebuild();
}

std::shared_ptr<CInstrumentListItem> CInstrumentList::GetItem(int64_t index, bool all) const
{
    if (index < 0)
        return nullptr;
    uint64_t at = static_cast<uint64_t>(index);
    if (!all)
    {
        if (at < m_leadingEmpty)
            return nullptr;
        at -= m_leadingEmpty;
    }
    const Items& from = all ? m_items : m_entries;
    return at < from.size() ? from[static_cast<size_t>(at)] : nullptr;
}

void CInstrumentList::AddSubscriber(ISubscriber* subscriber, int32_t position)
{
    if (m_registrations.emplace(subscriber, position).second)
        subscriber->OnListChanged();
}

void CInstrumentList::RemoveSubscriber(ISubscriber* subscriber, int32_t position)
{
    m_registrations.erase({subscriber, position});
}

void CInstrumentList::Start()
{
    m_starting = true;
    std::set<uint32_t> sequences;
    for (const auto& item : m_items)
    {
        if ((item->GetInstLocator().GetFlags() & kPeriodFlags) && m_mode == UsingTradableItemsOnly)
            sequences.insert(item->GetInstLocator().GetFirstSequenceId());
        if (item->GetTrigger().enabled)
            sequences.insert(item->GetTrigger().triggerSequenceId);
    }
    sequences.insert(m_sequence);
    if (CRollingEngine* engine = CRollingEngine::GetInstance())
        for (const uint32_t sequenceId : sequences)
        {
            m_followed.emplace(m_account, sequenceId);
            engine->Subscribe(this, CSessionLocator(m_account), sequenceId);
        }
    m_starting = false;
    Rebuild();
}

void CInstrumentList::Stop()
{
    CRollingEngine* engine = CRollingEngine::GetInstance();
    for (const auto& [account, sequenceId] : m_followed)
        if (engine)
            engine->Unsubscribe(this, CSessionLocator(account), sequenceId);
    m_followed.clear();
}

bool CInstrumentList::OnRoll(CSessionLocator session, const CInstCollection& instruments, const CSequence& sequence,
                             const CSequenceItem& current)
{
    const uint32_t sequenceId = sequence.GetSequenceId();
    for (const auto& item : m_items)
        if (item->GetTrigger().enabled && item->GetTrigger().triggerSequenceId == sequenceId)
            item->OnRoll(session, instruments, sequence, current);
    if (sequenceId == m_sequence)
    {
        m_offset = ClampedOffset(int64_t{m_offset} + int64_t{current.GetPosition()} - int64_t{m_reference});
        m_reference = current.GetPosition();
    }
    m_currentPeriods[session.Get()][sequenceId] = current.GetItemId();
    if (!m_starting)
        Rebuild();
    return true;
}

uint32_t CInstrumentList::CurrentPeriodId(int32_t accountId, uint32_t sequenceId)
{
    auto& periods = m_currentPeriods[accountId];
    if (const auto found = periods.find(sequenceId); found != periods.end())
        return found->second;
    const Zentry::ServerConnection::COrdoSession* session = m_sessions.FindSession(CSessionLocator(accountId));
    const CInstCollection* instruments = session ? session->GetInstCollection() : nullptr;
    const CSequence* sequence = instruments ? instruments->FindSequence(sequenceId) : nullptr;
    const CSequenceItem* current = sequence ? sequence->FindItemContaining(session->GetServerTime()) : nullptr;
    if (!current)
        return 0;
    periods[sequenceId] = current->GetItemId();
    return current->GetItemId();
}

bool CInstrumentList::Passes(const CInstrumentListItem& item)
{
    const CInstLocator& locator = item.GetInstLocator();
    if (const Zentry::ServerConnection::COrdoSession* session = item.GetSession())
        if (!session->GetSessionTradingDB().HasInstrumentPermission(locator, 1))
            return false;
    if (m_mode != UsingTradableItemsOnly || !(locator.GetFlags() & kPeriodFlags))
        return true;
    const uint32_t current = CurrentPeriodId(item.GetAccountId(), locator.GetFirstSequenceId());
    if (locator.GetFirstItemId() < current)
        return false;
    if ((locator.GetFlags() & (CInstLocator::PeriodPair | CInstLocator::PeriodRange)) &&
        locator.GetSecondItemId() < current)
        return false;
    return true;
}

void CInstrumentList::Rebuild()
{
    m_entries.clear();
    m_leadingEmpty = 0;
    if (m_mode == ScrollingWithASequence && m_offset < 0)
        m_leadingEmpty = static_cast<size_t>(-int64_t{m_offset});
    for (const auto& item : m_items)
        if (Passes(*item))
            m_entries.push_back(item);
    if (m_mode == ScrollingWithASequence && m_offset > 0)
        m_entries.erase(m_entries.begin(),
                        m_entries.begin() + static_cast<ptrdiff_t>(std::min<size_t>(m_entries.size(), m_offset)));
    NotifyChanged();
}

void CInstrumentList::NotifyChanged()
{
    // A subscriber may leave while it is told.
    const auto registrations = m_registrations;
    for (const auto& registration : registrations)
        if (m_registrations.count(registration))
            registration.first->OnListChanged();
}

bool CInstrumentList::Serialize(IAccountRelocator& relocator, platform::Archive& archive,
                                const CSerializationContext& context)
{
    SerializeVersionTag(archive, "CInstrumentList", kVersion, kVersion, 0, context);
    if (archive.IsStoring())
    {
        uint8_t guid[16];
        platform::GuidToBytes(m_guid, guid);
        archive.Write(guid, sizeof guid);
        archive.WriteWideString(m_name);
        archive << m_mode;
        int32_t account = m_account;
        if (!relocator.SerializeAccountId(archive, account, context))
            ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
        archive << m_sequence << m_reference << m_offset << static_cast<uint32_t>(m_items.size());
        for (const auto& item : m_items)
            item->Serialize(relocator, archive, context);
        return true;
    }
    uint8_t guid[16];
    archive.ReadExact(guid, sizeof guid);
    const std::wstring name = archive.ReadAnyString();
    uint32_t mode = 0;
    archive >> mode;
    int32_t account = -1;
    if (!relocator.SerializeAccountId(archive, account, context))
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    uint32_t sequence = 0;
    uint32_t reference = 0;
    int32_t offset = 0;
    uint32_t count = 0;
    archive >> sequence >> reference >> offset >> count;
    CheckArchiveCount(archive, uint64_t{count} * kSmallestItemRecord, UINT32_MAX);
    Items items;
    items.reserve(count);
    for (uint32_t index = 0; index < count; ++index)
    {
        auto item = std::make_shared<CInstrumentListItem>(m_sessions);
        item->Serialize(relocator, archive, context);
        items.push_back(std::move(item));
    }
    ChangeName(name);
    m_guid = platform::GuidFromBytes(guid);
    m_mode = mode;
    m_account = account;
    m_sequence = sequence;
    m_reference = reference;
    m_offset = offset;
    SetItems(std::move(items));
    return true;
}

std::vector<uint8_t> CInstrumentList::WriteClipboardData(IAccountRelocator& relocator)
{
    platform::MemoryStream stream;
    platform::Archive archive(stream, platform::Archive::Mode::store);
    archive << kClipboardVersion;
    archive.WriteNarrowString(kClipboardTag);
    const ClipboardContext context;
    Serialize(relocator, archive, context);
    return stream.Detach();
}

void CInstrumentList::ReadClipboardData(IAccountRelocator& relocator, const uint8_t* bytes, size_t size)
{
    platform::MemoryStream stream(bytes, size);
    platform::Archive archive(stream, platform::Archive::Mode::load);
    uint32_t version = 0;
    archive >> version;
    archive.ReadAnyString();
    const ClipboardContext context(version);
    Serialize(relocator, archive, context);
}
