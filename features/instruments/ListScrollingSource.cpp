#include "features/instruments/ListScrollingSource.h"

#include "app/shell/WorkbookArchive.h"
#include "features/instruments/ListScrollingDlg.h"
#include "platform/framework/Archive.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "staticdata/instruments/InstCollection.h"

namespace
{
// The fewest bytes a list record takes without class headers: the
// identifier, an empty name, the mode, an account reference and the four
// numbers after it.
constexpr uint64_t kSmallestListRecord = 16 + 1 + 4 + 4 + 16;

bool IsNullGuid(const GUID& guid)
{
    return guid == GUID{};
}
}

bool CListScrollingSource::GuidLess::operator()(const GUID& left, const GUID& right) const noexcept
{
    uint8_t a[16];
    uint8_t b[16];
    platform::GuidToBytes(left, a);
    platform::GuidToBytes(right, b);
    return std::memcmp(a, b, sizeof a) < 0;
}

CListScrollingSource::CListScrollingSource(Zentry::ServerConnection::COrdoCollection& sessions)
    : CInstrumentSourceImpl(kSourceId), m_sessions(sessions)
{
}

CListScrollingSource::~CListScrollingSource()
{
    // A list destroyed here tells its specifiers, which look in this source.
    auto lists = std::move(m_lists);
    m_lists.clear();
    lists.clear();
    m_remap.clear();
}

std::unique_ptr<CInstrumentSpecifier> CListScrollingSource::CreateSpecifier()
{
    return std::make_unique<CListScrollingSpecifier>(*this);
}

std::unique_ptr<CInstrumentSourceDlg> CListScrollingSource::CreateDialog()
{
    return std::make_unique<CListScrollingDlg>(m_sessions, *this);
}

void CListScrollingSource::Start()
{
    for (const auto& [id, list] : m_lists)
        list->Start();
}

void CListScrollingSource::Stop()
{
    for (const auto& [id, list] : m_lists)
        list->Stop();
}

bool CListScrollingSource::Serialize(IAccountRelocator& relocator, platform::Archive& archive,
                                     const CSerializationContext& context)
{
    SerializeVersionTag(archive, "CListScrollingSource", kVersion, kVersion, 0, context);
    if (archive.IsStoring())
    {
        archive << static_cast<uint32_t>(m_lists.size());
        for (const auto& [id, list] : m_lists)
            list->Serialize(relocator, archive, context);
        return true;
    }
    uint32_t count = 0;
    archive >> count;
    CheckArchiveCount(archive, uint64_t{count} * kSmallestListRecord, UINT32_MAX);
    for (uint32_t index = 0; index < count; ++index)
    {
        auto list = std::make_shared<CInstrumentList>(m_sessions, *this);
        list->Serialize(relocator, archive, context);
        AddList(list);
    }
    return true;
}

GUID CListScrollingSource::AddList(const std::shared_ptr<CInstrumentList>& list)
{
    const GUID stored = list->GetGuid();
    const GUID fresh = platform::NewGuid();
    if (!IsNullGuid(stored) && m_lists.count(stored) == 0)
        m_remap[stored] = fresh;
    list->SetGuid(fresh);
    list->SetName(m_names.MakeUnique(list->GetName()));
    m_lists[fresh] = list;
    m_names.Add(list->GetName());
    return fresh;
}

void CListScrollingSource::OnListRenamed(const CInstrumentList& list, const std::wstring& former)
{
    const auto found = m_lists.find(list.GetGuid());
    if (found == m_lists.end() || found->second.get() != &list)
        return;
    m_names.Remove(former);
    m_names.Add(list.GetName());
}

void CListScrollingSource::RemoveList(const GUID& listId)
{
    // Taken out first: a list destroyed here tells its specifiers, which
    // look for it in this source.
    const auto found = m_lists.find(listId);
    if (found == m_lists.end())
        return;
    std::shared_ptr<CInstrumentList> removed = std::move(found->second);
    m_lists.erase(found);
    m_names.Remove(removed->GetName());
}

std::shared_ptr<CInstrumentList> CListScrollingSource::FindList(const GUID& listId) const
{
    const auto found = m_lists.find(listId);
    return found == m_lists.end() ? nullptr : found->second;
}

std::shared_ptr<CInstrumentList> CListScrollingSource::FindListByStoredId(const GUID& storedId) const
{
    const auto found = m_remap.find(storedId);
    return found == m_remap.end() ? nullptr : FindList(found->second);
}

void CListScrollingSource::ResolveListId(GUID& listId) const
{
    if (FindList(listId))
        return;
    if (const std::shared_ptr<CInstrumentList> list = FindListByStoredId(listId))
        listId = list->GetGuid();
}

void CListScrollingSource::GetLists(std::vector<std::shared_ptr<CInstrumentList>>& lists) const
{
    for (const auto& [id, list] : m_lists)
        lists.push_back(list);
}

bool CListScrollingSource::DoSubscribe(CInstrumentSubscriber& subscriber, CListScrollingSpecifier& specifier)
{
    specifier.SetOwner(&subscriber);
    if (const std::shared_ptr<CInstrumentList> list = FindList(specifier.GetListId()))
        list->AddSubscriber(&specifier, specifier.GetPosition());
    return true;
}

bool CListScrollingSource::DoUnsubscribe(CInstrumentSubscriber&, CListScrollingSpecifier& specifier)
{
    if (const std::shared_ptr<CInstrumentList> list = FindList(specifier.GetListId()))
        list->RemoveSubscriber(&specifier, specifier.GetPosition());
    specifier.SetOwner(nullptr);
    return true;
}

bool CListScrollingSource::DoRefresh(CInstrumentSubscriber& subscriber, CListScrollingSpecifier& specifier)
{
    const std::shared_ptr<CInstrumentList> list = FindList(specifier.GetListId());
    const std::shared_ptr<CInstrumentListItem> entry = list ? list->GetItem(specifier.GetPosition(), false) : nullptr;
    if (entry)
        subscriber.SetInstrument(entry->GetAccountId(), entry->GetInstLocator());
    else
        subscriber.SetInstrument(0, CInstLocator());
    return true;
}

std::wstring CListScrollingSource::DoDescribe(const CListScrollingSpecifier& specifier) const
{
    const std::shared_ptr<CInstrumentList> list = FindList(specifier.GetListId());
    if (!list)
        return L"Error: Invalid list.";
    std::wstring instrument;
    const std::shared_ptr<CInstrumentListItem> entry = list->GetItem(specifier.GetPosition(), false);
    if (!entry)
        instrument = L"Error: Invalid index.";
    else if (const Zentry::ServerConnection::COrdoSession* session = entry->GetSession(); !session)
        instrument = L"Error: Undefined server.";
    else
    {
        const CInstCollection* instruments = session->GetInstCollection();
        if (!instruments || !instruments->GetLocatorName(entry->GetInstLocator(), instrument) || instrument.empty())
            instrument = L"Error: Instrument Missing on this server.";
    }
    return list->GetName() + L"[" + std::to_wstring(specifier.GetPosition()) + L"](" + instrument + L")";
}
