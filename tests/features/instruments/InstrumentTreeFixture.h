#pragma once
// A small instrument collection for the instrument tree tests, and the
// permission checker and session map they hand to the trees.
//
// Instruments: 10 "Brent" (atomic), 20 "Brent Spread" (combination),
// 30 "Power" (sequential on 5 "Months": single periods, ranges and spreads;
// and on 99, a sequence the collection does not know), 40 "Gas" (atomic),
// 50 "Coal" (atomic, not live), 60 "Ghost" (sequential on 99 only); all live
// but Coal. Months has items 1 "Jan" to 5 "May".
// Groups (depth-first): 0 "Instruments" (top) / 1 "Oil" {10, 20} /
// 2 "Crude" {} under Oil / 3 "Power" {30, 60} / 4 "Gas" {40, 50} /
// 5 "Empty" {} ; Oil is shown expanded.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/InstLocator.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/InstTypeCombination.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/tradingdb/CheckPermissions.h"
#include "tests/packages/StaticDataBytes.h"
#include "tests/staticdata/CollectionBuilders.h"
#include "ui/KitSessions.h"

namespace instrumenttreetest
{
struct CGroupSpec
{
    int32_t id;
    int32_t parent;
    const wchar_t* name;
    uint32_t flags;
    std::vector<int32_t> members;
};

inline GUID GroupGuid(int32_t id)
{
    GUID guid;
    guid.Data1 = 0xA0000000u + static_cast<uint32_t>(id);
    guid.Data2 = 0x89;
    return guid;
}

inline void SetGroups(CInstCollection& collection, const std::vector<CGroupSpec>& specs)
{
    staticdatatest::Wire groups;
    groups.I32(static_cast<int32_t>(specs.size()));
    for (const CGroupSpec& spec : specs)
    {
        const GUID guid = GroupGuid(spec.id);
        groups.Open().U8(1).I32(spec.id).I32(spec.parent).Text(spec.name).U32(spec.flags).I32(-1).I32(0);
        groups.U32(guid.Data1).U16(guid.Data2).U16(guid.Data3).U32(8).Zeros(8);
        groups.I32(static_cast<int32_t>(spec.members.size()));
        for (int32_t member : spec.members)
            groups.I32(member);
        groups.Close();
    }
    CBlobField blob(nullptr, 3);
    staticdatatest::Load(blob, groups);
    ASSERT_TRUE(collection.GetInstrumentGroups().Read(blob));
}

template <typename Kind> std::unique_ptr<CInstTypeBase> Make(uint32_t id, const wchar_t* name, bool live = true)
{
    auto instrument = std::make_unique<Kind>(id, name, name);
    instrument->SetFlags(live ? CInstTypeBase::FlagLiveInstrument : 0);
    return instrument;
}

inline std::unique_ptr<CInstTypeBase> MakeSequentialOn(uint32_t id, const wchar_t* name,
                                                       std::initializer_list<std::pair<int32_t, uint32_t>> adaptors)
{
    auto instrument = std::make_unique<CInstTypeSequential>(id, name, name);
    instrument->SetFlags(CInstTypeBase::FlagLiveInstrument);
    for (const auto& [sequence, forms] : adaptors)
    {
        auto adaptor = std::make_unique<CSequenceAdaptor>(sequence, forms, 0);
        EXPECT_TRUE(instrument->AddSequenceAdaptor(adaptor, true));
    }
    return instrument;
}

inline void BuildCollection(CInstCollection& collection)
{
    collection.ResetIdCounters();
    testsupport::AddTo(collection, testsupport::MakeSequence(
                                       5, L"Months", {{1, L"Jan"}, {2, L"Feb"}, {3, L"Mar"}, {4, L"Apr"}, {5, L"May"}}));
    testsupport::AddTo(collection, Make<CInstTypeAtomic>(10, L"Brent"));
    testsupport::AddTo(collection, Make<CInstTypeCombination>(20, L"Brent Spread"));
    testsupport::AddTo(collection, MakeSequentialOn(30, L"Power", {{5, 0x700}, {99, 0x100}}));
    testsupport::AddTo(collection, Make<CInstTypeAtomic>(40, L"Gas"));
    testsupport::AddTo(collection, Make<CInstTypeAtomic>(50, L"Coal", false));
    testsupport::AddTo(collection, MakeSequentialOn(60, L"Ghost", {{99, 0x100}}));
    SetGroups(collection, {{0, -1, L"Instruments", 0x80000000u, {}},
                           {1, 0, L"Oil", 0x80000000u, {10, 20}},
                           {2, 1, L"Crude", 0, {}},
                           {3, 0, L"Power", 0, {30, 60}},
                           {4, 0, L"Gas", 0, {40, 50}},
                           {5, 0, L"Empty", 0, {}}});
}

// Grants every instrument permission except the locators refused.
class CPermissions : public ICheckPermissions
{
public:
    bool HasUserRight(int32_t, int32_t) const override { return true; }
    bool HasInstrumentPermission(const CInstLocator& locator, uint32_t) const override
    {
        for (const CInstLocator& refused : refusals)
            if (refused == locator)
                return false;
        return true;
    }
    bool HasCompanyPermission(int32_t, uint8_t, uint32_t) const override { return true; }
    bool HasUserPermission(int32_t, uint32_t) const override { return true; }
    bool CheckTradePermissions(const CInstLocator&, int32_t, int32_t, int32_t, uint32_t) const override { return true; }
    bool CheckTradePermissionsEx(const CInstLocator&, int32_t, int32_t, int32_t, uint32_t, int32_t& code) const override
    {
        code = 0;
        return true;
    }
    std::vector<CInstLocator> refusals;
};

class CSession : public IKitSession
{
public:
    CSession(std::wstring account, const CInstCollection* collection) : account(std::move(account)), collection(collection)
    {
    }
    std::wstring GetAccountName() const override { return account; }
    std::wstring GetLabelText() const override { return {}; }
    std::vector<CKitIdName> GetCompanies() const override { return {}; }
    std::vector<CKitIdName> GetUsers() const override { return {}; }
    std::vector<CKitIdName> GetServerInterestFields() const override { return {}; }
    const CInstCollection* GetInstCollection() const override { return collection; }
    std::wstring account;
    const CInstCollection* collection;
};

class CSessionMap : public IKitSessionMap
{
public:
    SessionMap GetSessions() const override { return sessions; }
    IKitSession* FindSession(int32_t accountId) const override
    {
        auto found = sessions.find(accountId);
        return found == sessions.end() ? nullptr : found->second;
    }
    SessionMap sessions;
};
}
