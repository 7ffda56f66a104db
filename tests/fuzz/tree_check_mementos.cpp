// Reads untrusted bytes as the buckets of an instrument filter tree's
// check-state memento: the session entries of "CheckedInstruments" (and
// "Instruments") over two sessions, and the group ids of "CheckedGroups".
// What reads holds only known instruments; saved again, it reads back equal.
#include "Check.h"

#include "features/instruments/TreeCheckStateMemento.h"
#include "foundation/BitBucket.h"
#include "settings/PersistableDetails.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "ui/KitSessions.h"

#include <cstdint>
#include <memory>

namespace
{
class CMementoSession : public IKitSession
{
public:
    CMementoSession(std::wstring account, const CInstCollection& collection)
        : m_account(std::move(account)), m_collection(collection)
    {
    }
    std::wstring GetAccountName() const override { return m_account; }
    std::wstring GetLabelText() const override { return {}; }
    std::vector<CKitIdName> GetCompanies() const override { return {}; }
    std::vector<CKitIdName> GetUsers() const override { return {}; }
    std::vector<CKitIdName> GetServerInterestFields() const override { return {}; }
    const CInstCollection* GetInstCollection() const override { return &m_collection; }

private:
    std::wstring m_account;
    const CInstCollection& m_collection;
};

class CMementoSessions : public IKitSessionMap
{
public:
    CMementoSessions()
    {
        m_collection.ResetIdCounters();
        for (uint32_t id : {1u, 10u, 20u})
        {
            std::unique_ptr<CInstTypeBase> instrument = std::make_unique<CInstTypeAtomic>(id, L"I", L"I");
            m_collection.AddInstrument(instrument);
        }
    }
    SessionMap GetSessions() const override
    {
        return {{1, const_cast<CMementoSession*>(&m_a)}, {2, const_cast<CMementoSession*>(&m_b)}};
    }
    IKitSession* FindSession(int32_t accountId) const override
    {
        auto sessions = GetSessions();
        auto found = sessions.find(accountId);
        return found == sessions.end() ? nullptr : found->second;
    }
    const CInstCollection& Collection() const { return m_collection; }

private:
    CInstCollection m_collection{L"ORDO"};
    CMementoSession m_a{L"A", m_collection};
    CMementoSession m_b{L"B", m_collection};
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    static const CMementoSessions sessions;
    kx::CBitBucket bucket(data, data + size);
    CheckedStore store;
    std::wstring first;
    ReadSessionEntries(bucket, sessions, store, &first);
    for (const auto& [id, list] : store)
    {
        fuzzsupport::Check(id == 1 || id == 2);
        for (const CInstLocator& locator : list)
            fuzzsupport::Check(sessions.Collection().FindInstrument(locator.GetInstrumentId()) != nullptr);
    }
    std::set<int32_t> groups;
    kx::CBitBucket groupBucket(data, data + size);
    ReadGroupIds(groupBucket, groups);
    fuzzsupport::Check(groups.size() * 4 + 4 <= size || groups.empty());

    CGroupAwareTreeCheckStateMemento memento(sessions, store, groups, std::nullopt);
    CPersistableDetails details(L"Fuzz");
    memento.Save(details);
    auto again = CreateTreeCheckStateMemento(details, sessions);
    auto* aware = dynamic_cast<CGroupAwareTreeCheckStateMemento*>(again.get());
    fuzzsupport::Check(aware != nullptr);
    fuzzsupport::Check(aware->GetTicked() == store);
    fuzzsupport::Check(aware->GetTickedGroups() == groups);
    return 0;
}
