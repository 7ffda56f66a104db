#include "features/instruments/TreeCheckStateMemento.h"

#include <algorithm>

#include "features/instruments/InstrumentFilterTree.h"
#include "foundation/BitBucket.h"
#include "staticdata/instruments/InstCollection.h"
#include "ui/DetailsValues.h"
#include "ui/KitSessions.h"

namespace
{
constexpr size_t kLocatorBytes = CInstLocator::kRawImageSize;

const IKitSession* FindByAccountName(const IKitSessionMap& sessions, const std::wstring& name, int32_t& id)
{
    for (const auto& [sessionId, session] : sessions.GetSessions())
        if (session && session->GetAccountName() == name)
        {
            id = sessionId;
            return session;
        }
    return nullptr;
}

// A value of the details as a bucket to read from its start.
bool GetBucket(const IDetailsValues& details, const wchar_t* key, kx::CBitBucket& bucket)
{
    std::vector<uint8_t> bytes;
    return details.GetBytes(key, bytes) && bucket.Write(bytes.data(), bytes.size());
}

bool HasValue(const IDetailsValues& details, const wchar_t* key)
{
    std::vector<uint8_t> bytes;
    return details.GetBytes(key, bytes);
}

// Writes one part of a bucket whole or not at all.
template <typename Write> bool WriteWhole(kx::CBitBucket& bucket, Write write)
{
    const size_t before = bucket.GetSize();
    if (write())
        return true;
    bucket.TruncateBy(bucket.GetSize() - before);
    return false;
}
}

void ReadSessionEntries(kx::CBitBucket& bucket, const IKitSessionMap& sessions, CheckedStore& store,
                        std::wstring* firstAccount)
{
    bucket.SetReadPosition(0);
    for (bool first = true;; first = false)
    {
        std::wstring account;
        uint32_t count = 0;
        if (!bucket.ReadString(account) || !bucket.ReadUInt32(count))
            return;
        if (first && firstAccount)
            *firstAccount = account;
        int32_t sessionId = 0;
        const IKitSession* session = FindByAccountName(sessions, account, sessionId);
        if (!session)
        {
            const uint64_t bytes = static_cast<uint64_t>(count) * kLocatorBytes;
            bucket.Skip(static_cast<size_t>(std::min<uint64_t>(bytes, bucket.GetRemaining())));
            continue;
        }
        std::vector<CInstLocator>& list = store[sessionId];
        list.clear();
        const CInstCollection* collection = session->GetInstCollection();
        const uint64_t readable = std::min<uint64_t>(count, bucket.GetRemaining() / kLocatorBytes);
        for (uint64_t i = 0; i < readable; ++i)
        {
            uint8_t image[kLocatorBytes];
            CInstLocator locator;
            if (!bucket.Read(image, sizeof image) || !locator.SetFromRawImage(image, sizeof image))
                return;
            if (collection && collection->FindInstrument(locator.GetInstrumentId()))
                list.push_back(locator);
        }
        if (readable < count)
            return;
    }
}

void ReadGroupIds(kx::CBitBucket& bucket, std::set<int32_t>& groups)
{
    bucket.SetReadPosition(0);
    uint32_t count = 0;
    if (!bucket.ReadUInt32(count))
        return;
    const uint64_t readable = std::min<uint64_t>(count, bucket.GetRemaining() / sizeof(int32_t));
    for (uint64_t i = 0; i < readable; ++i)
    {
        int32_t id = 0;
        if (!bucket.ReadInt32(id))
            return;
        groups.insert(id);
    }
}

CLegacyTreeCheckStateMemento::CLegacyTreeCheckStateMemento(const IKitSessionMap& sessions) : m_sessions(sessions) {}

bool CLegacyTreeCheckStateMemento::Load(const IDetailsValues& details)
{
    kx::CBitBucket bucket;
    if (!GetBucket(details, kKey, bucket))
        return false;
    ReadSessionEntries(bucket, m_sessions, m_unticked);
    return true;
}

void CLegacyTreeCheckStateMemento::Apply(CInstrumentFilterTree& tree) { tree.RestoreLegacy(m_sessions, m_unticked); }

CGroupAwareTreeCheckStateMemento::CGroupAwareTreeCheckStateMemento(const IKitSessionMap& sessions)
    : m_sessions(sessions)
{
}

CGroupAwareTreeCheckStateMemento::CGroupAwareTreeCheckStateMemento(const IKitSessionMap& sessions,
                                                                   CheckedStore ticked, std::set<int32_t> groups,
                                                                   std::optional<int32_t> groupsSession)
    : m_sessions(sessions),
      m_ticked(std::move(ticked)),
      m_groups(std::move(groups)),
      m_groupsSession(groupsSession)
{
}

bool CGroupAwareTreeCheckStateMemento::Load(const IDetailsValues& details)
{
    kx::CBitBucket instruments;
    if (!GetBucket(details, kInstrumentsKey, instruments))
        return false;
    std::wstring firstAccount;
    ReadSessionEntries(instruments, m_sessions, m_ticked, &firstAccount);
    int32_t sessionId = 0;
    if (FindByAccountName(m_sessions, firstAccount, sessionId))
        m_groupsSession = sessionId;
    kx::CBitBucket groups;
    if (GetBucket(details, kGroupsKey, groups))
        ReadGroupIds(groups, m_groups);
    return true;
}

void CGroupAwareTreeCheckStateMemento::Save(IDetailsValues& details) const
{
    kx::CBitBucket instruments;
    for (const auto& entry : m_ticked)
    {
        const std::vector<CInstLocator>& list = entry.second;
        const IKitSession* session = m_sessions.FindSession(entry.first);
        if (!session)
            continue;
        WriteWhole(instruments, [&] {
            if (!instruments.WriteString(session->GetAccountName()) ||
                !instruments.WriteUInt32(static_cast<uint32_t>(list.size())))
                return false;
            for (const CInstLocator& locator : list)
            {
                const auto image = locator.GetRawImage();
                if (!instruments.Write(image.data(), image.size()))
                    return false;
            }
            return true;
        });
    }
    details.SetDWord(kInstrumentsSizeKey, static_cast<uint32_t>(instruments.GetSize()));
    details.SetBytes(kInstrumentsKey, instruments.GetBytes());

    kx::CBitBucket groups;
    WriteWhole(groups, [&] {
        if (!groups.WriteUInt32(static_cast<uint32_t>(m_groups.size())))
            return false;
        for (int32_t id : m_groups)
            if (!groups.WriteInt32(id))
                return false;
        return true;
    });
    details.SetDWord(kGroupsSizeKey, static_cast<uint32_t>(groups.GetSize()));
    details.SetBytes(kGroupsKey, groups.GetBytes());
}

void CGroupAwareTreeCheckStateMemento::Apply(CInstrumentFilterTree& tree)
{
    tree.RestoreGroupAware(m_sessions, m_ticked, m_groups, m_groupsSession);
}

std::unique_ptr<ITreeCheckStateMemento> CreateTreeCheckStateMemento(const IDetailsValues& details,
                                                                    const IKitSessionMap& sessions)
{
    std::unique_ptr<ITreeCheckStateMemento> memento;
    if (HasValue(details, CGroupAwareTreeCheckStateMemento::kInstrumentsKey))
        memento = std::make_unique<CGroupAwareTreeCheckStateMemento>(sessions);
    else if (HasValue(details, CLegacyTreeCheckStateMemento::kKey))
        memento = std::make_unique<CLegacyTreeCheckStateMemento>(sessions);
    else
        return nullptr;
    memento->Load(details);
    return memento;
}
