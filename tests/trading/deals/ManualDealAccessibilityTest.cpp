// Whether a manual deal is offered on an instrument, and available now: the
// user's rights, the instrument's property flags and its state.

#include "tests/staticdata/InstrumentPropertiesTestSupport.h"

#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/CheckPermissions.h"
#include "staticdata/tradingdb/UserRights.h"
#include "trading/deals/ManualDealAccessibility.h"

#include <gtest/gtest.h>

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
