// Whether a manual deal is offered on an instrument, and available now: the
// user's rights, the instrument's property flags and its state.

#include "tests/staticdata/InstrumentPropertiesTestSupport.h"

#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/CheckPermissions.h"
#include "staticdata/tradingdb/UserRights.h"
#include "trading/deals/ManualDealAccessibility.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <set>
#include <utility>

namespace
{
using CommonManualDealUtils::CManualDealAccessibility;

class HeldRights : public ICheckPermissions
{
public:
    std::set<std::pair<int32_t, int32_t>> held;
    bool HasUserRight(int32_t right, int32_t level) const override { return held.count({right, level}) != 0; }
    bool HasInstrumentPermission(const CInstLocator&, uint32_t) const override { return true; }
    bool HasCompanyPermission(int32_t, uint8_t, uint32_t) const override { return true; }
    bool HasUserPermission(int32_t, uint32_t) const override { return true; }
    bool CheckTradePermissions(const CInstLocator&, int32_t, int32_t, int32_t, uint32_t) const override { return true; }
    bool CheckTradePermissionsEx(const CInstLocator&, int32_t, int32_t, int32_t, uint32_t, int32_t&) const override
    {
        return true;
    }
};

// The instrument's state allows the bits of the mask; asked masks are noted.
class StatedAccessibility : public CManualDealAccessibility
{
public:
    StatedAccessibility(const ICheckPermissions& permissions, const CInstrumentPropertiesTree& properties,
                        uint32_t state)
        : CManualDealAccessibility(permissions, properties), m_state(state)
    {
    }
    bool InstrumentStateAllows(const CInstLocator&, uint32_t mask) const override
    {
        asked.insert(mask);
        return (m_state & mask) != 0;
    }
    mutable std::set<uint32_t> asked;

private:
    uint32_t m_state;
};
}

TEST(ManualDealAccessibility, RightsPropertiesAndStateDecide)
{
    propertiestest::InitialiseRecords();
    CInstCollection collection;
    propertiestest::FillCollection(collection);
    constexpr uint64_t kVoice = CManualDealAccessibility::kConfirmVoiceDeals;
    constexpr uint64_t kDisabled = CManualDealAccessibility::kDisableManualDeal;
    using Rights = std::set<std::pair<int32_t, int32_t>>;
    const Rights none;
    const Rights manual{{UserRightEnterManualDeals, 2}};
    const Rights editing{{UserRightDealEditing, 2}};
    const Rights readEditing{{UserRightDealEditing, 1}};
    const Rights overriding{{UserRightOverrideDealSession, 1}};
    struct Case
    {
        const char* name;
        Rights rights;
        uint64_t flags;
        uint32_t state;
        int32_t action;
        bool askedManualState;
    };
    const Case cases[] = {
        {"disabled beats every right", manual, kDisabled, 0x12, 0, false},
        {"enter manual deals, state allows", manual, 0, 0x10, 1, true},
        {"deal editing, state refuses", editing, 0, 0x2, 2, true},
        {"read-only deal editing is no right", readEditing, kVoice, 0x0, 0, false},
        {"no right, voice deals in a voice state", none, kVoice, 0x2, 2, true},
        {"no right, voice deals, state refuses voice", none, kVoice, 0x10, 0, false},
        {"no right, no voice deals", none, 0, 0x12, 0, false},
        {"override right skips the state", overriding, kVoice, 0x2, 1, false},
        {"override with a right", Rights{{UserRightEnterManualDeals, 2}, {UserRightOverrideDealSession, 1}}, 0, 0,
         1, false},
    };
    for (const Case& c : cases)
    {
        auto record = std::make_unique<propertiestest::CRecord>();
        record->Locator = CInstLocator(1, 0, 0, 0, 0);
        record->SectionMask = InstrumentProperties::CorePropertyFlags;
        record->PropertyFlags = c.flags;
        propertiestest::CRecordList records;
        records.push_back(std::move(record));
        CInstrumentPropertiesTree tree(collection);
        ASSERT_TRUE(tree.Rebuild(records));
        HeldRights rights;
        rights.held = c.rights;
        const StatedAccessibility accessibility(rights, tree, c.state);
        EXPECT_EQ(accessibility.GetAction(CInstLocator(1, 0, 0, 0, 0)), c.action) << c.name;
        EXPECT_EQ(accessibility.asked.count(CManualDealAccessibility::kManualDealAction) != 0, c.askedManualState)
            << c.name;
    }
}

namespace
{
// States by locator; a locator without an entry has no state.
class LocatorStates : public CManualDealAccessibility
{
public:
    LocatorStates(const ICheckPermissions& permissions, const CInstrumentPropertiesTree& properties,
                  std::map<CInstLocator, uint32_t> states)
        : CManualDealAccessibility(permissions, properties), m_states(std::move(states))
    {
    }
    bool InstrumentStateAllows(const CInstLocator& instrument, uint32_t mask) const override
    {
        const auto found = m_states.find(instrument);
        return found != m_states.end() && (found->second & mask) != 0;
    }

private:
    std::map<CInstLocator, uint32_t> m_states;
};

// Instrument 7's periods 3 (front) and 5 (back) and their spread.
const CInstLocator kFront(7, 0x105, 12, 3, 0);
const CInstLocator kBack(7, 0x105, 12, 5, 0);
const CInstLocator kSpread(7, 0x20D, 12, 3, 5);
}

TEST(ManualDealAccessibility, SpreadsListsAndTheirBestAnswer)
{
    propertiestest::InitialiseRecords();
    CInstCollection collection;
    propertiestest::FillCollection(collection);
    // The back leg has manual deals disabled.
    propertiestest::CRecordList records;
    auto disabled = std::make_unique<propertiestest::CRecord>();
    // A record of single periods 5 to 5.
    disabled->Locator = CInstLocator(7, 0x105, 12, 5, 5);
    disabled->SectionMask = InstrumentProperties::CorePropertyFlags;
    disabled->PropertyFlags = CManualDealAccessibility::kDisableManualDeal;
    records.push_back(std::move(disabled));
    CInstrumentPropertiesTree tree(collection);
    ASSERT_TRUE(tree.Rebuild(records));
    HeldRights rights;
    rights.held = {{UserRightEnterManualDeals, 2}};
    const CInstLocator plain(1, 0, 0, 0, 0);
    // The front leg's session takes no manual deals: offered, not now.
    const LocatorStates accessibility(rights, tree, {{kFront, 0x2}, {kSpread, 0x10}, {plain, 0x10}});
    using CommonManualDealUtils::GetSpreadManualDealAction;
    EXPECT_EQ(accessibility.GetAction(kFront), 2);
    EXPECT_EQ(accessibility.GetAction(kBack), 0);
    EXPECT_EQ(GetSpreadManualDealAction(accessibility, kSpread, false), 2);
    EXPECT_EQ(GetSpreadManualDealAction(accessibility, kSpread, true), 0);
    EXPECT_EQ(GetSpreadManualDealAction(accessibility, plain, false), 0);
    // With both legs open the spread's own state answers last; the override
    // right makes every part available.
    HeldRights overriding;
    overriding.held = {{UserRightEnterManualDeals, 2}, {UserRightOverrideDealSession, 1}};
    CInstrumentPropertiesTree clean(collection);
    ASSERT_TRUE(clean.Rebuild(propertiestest::CRecordList{}));
    EXPECT_EQ(GetSpreadManualDealAction(LocatorStates(rights, clean, {{kFront, 0x10}, {kBack, 0x10}}), kSpread,
                                        false),
              2);
    EXPECT_EQ(GetSpreadManualDealAction(LocatorStates(overriding, clean, {}), kSpread, true), 1);

    using CommonManualDealUtils::AskAction;
    using CommonManualDealUtils::GetBestManualDealAction;
    struct Case
    {
        std::list<CInstLocator> locators;
        int32_t best;
        std::list<CInstLocator> kept;
    };
    const Case cases[] = {
        {{}, 0, {}},
        {{kBack}, 0, {}},
        {{kBack, kFront}, 2, {}},
        {{kFront, plain, kBack, kSpread}, 1, {plain, kSpread}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetBestManualDealAction(accessibility, c.locators, AskAction), c.best) << c.locators.size();
        std::list<CInstLocator> kept = c.locators;
        CommonManualDealUtils::KeepManualDealable(accessibility, kept, AskAction);
        EXPECT_EQ(kept, c.kept) << c.locators.size();
    }
    // The spread question over a list.
    const CommonManualDealUtils::CManualDealQuestion spreads = [](const CManualDealAccessibility& a,
                                                                  const CInstLocator& l) {
        return GetSpreadManualDealAction(a, l, false);
    };
    EXPECT_EQ(GetBestManualDealAction(accessibility, {plain, kSpread}, spreads), 2);
}
