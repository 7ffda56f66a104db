// The locators an instrument group offers: plain instruments, one wildcard
// per adaptor and allowed period kind of a sequential instrument, only what
// the user may see, in either order of the group; and the display
// provider's listener.

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "grid/objects/InstrumentDisplayProvider.h"
#include "grid/objects/InstrumentsInGroupBuilder.h"
#include "records/BlobField.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/InstTypeCombination.h"
#include "staticdata/tradingdb/CheckPermissions.h"
#include "tests/staticdata/CollectionBuilders.h"
#include "tests/support/InstrumentGroupBlob.h"

namespace group_builder_test
{
// Grants instrument permissions to every locator but the refused ones.
class RefusingPermissions : public ICheckPermissions
{
public:
    bool HasUserRight(int32_t, int32_t) const override { return true; }
    bool HasInstrumentPermission(const CInstLocator& locator, uint32_t mask) const override
    {
        asked.insert(mask);
        for (const CInstLocator& no : refused)
            if (no == locator && no.GetSecondSequenceId() == locator.GetSecondSequenceId())
                return false;
        return true;
    }
    bool HasCompanyPermission(int32_t, uint8_t, uint32_t) const override { return true; }
    bool HasUserPermission(int32_t, uint32_t) const override { return true; }
    bool CheckTradePermissions(const CInstLocator&, int32_t, int32_t, int32_t, uint32_t) const override
    {
        return true;
    }
    bool CheckTradePermissionsEx(const CInstLocator&, int32_t, int32_t, int32_t, uint32_t, int32_t& code) const override
    {
        code = 0;
        return true;
    }

    std::vector<CInstLocator> refused;
    mutable std::set<uint32_t> asked;
};

struct GroupBuilderTest : ::testing::Test
{
    CInstCollection collection;
    RefusingPermissions permissions;
    std::vector<CInstLocator> output{CInstLocator(1, 0, 0, 0, 0)};

    void SetUp() override
    {
        collection.ResetIdCounters();
        testsupport::AddTo(collection, testsupport::MakeSequence(5, L"Months", {{3, L"Mar"}, {4, L"Apr"}}));
        testsupport::AddTo(collection, testsupport::MakeSequence(6, L"Quarters", {{1, L"Q1"}}));
        testsupport::AddTo(collection, std::make_unique<CInstTypeAtomic>(10, L"A", L"A"));
        testsupport::AddTo(collection, std::make_unique<CInstTypeCombination>(11, L"C", L"C"));
        // Months allow all three period kinds, quarters only spreads.
        testsupport::AddTo(collection, testsupport::MakeSequential(12, L"S", {{5, 0x700, 0}, {6, 0x200, 0}}));
        CBlobField groups(4096, nullptr, 3);
        groups.WriteInt32(1);
        // Listed out of order, with an unknown id.
        testsupport::WriteInstrumentGroup(groups, 1, 1, {12, 99, 11, 10});
        groups.SeekToBegin();
        ASSERT_TRUE(collection.GetInstrumentGroups().Read(groups));
    }
};

CInstLocator Wildcard(uint32_t flags, uint32_t sequence, uint32_t second)
{
    return CInstLocator(12, flags, sequence, INT_MAX, second);
}

TEST_F(GroupBuilderTest, GroupsOfferPlainInstrumentsAndVisibleSequenceWildcards)
{
    const CInstLocator a(10, 0, 0, 0, 0);
    const CInstLocator c(11, 0, 0, 0, 0);
    const std::vector<CInstLocator> wildcards{Wildcard(0x105, 5, 0), Wildcard(0x40D, 5, INT_MAX),
                                              Wildcard(0x20D, 5, INT_MAX), Wildcard(0x20D, 6, INT_MAX)};
    struct Case
    {
        const char* name;
        int32_t selector;
        std::vector<CInstLocator> refused;
        std::vector<CInstLocator> expected;
    };
    const Case cases[] = {
        {"ascending ids", CInstrumentsInGroupBuilder::kSortedIds, {},
         {a, c, wildcards[0], wildcards[1], wildcards[2], wildcards[3]}},
        {"group order", CInstrumentsInGroupBuilder::kTreeOrder, {},
         {wildcards[0], wildcards[1], wildcards[2], wildcards[3], c, a}},
        {"hidden locators left out", CInstrumentsInGroupBuilder::kSortedIds, {c, wildcards[1]},
         {a, wildcards[0], wildcards[2], wildcards[3]}},
    };
    for (const Case& c : cases)
    {
        permissions.refused = c.refused;
        CInstrumentsInGroupBuilder builder(collection, permissions, output, 1);
        builder.Build(c.selector);
        EXPECT_EQ(output, c.expected) << c.name;
        for (size_t i = 0; i < output.size() && i < c.expected.size(); ++i)
            EXPECT_EQ(output[i].GetSecondSequenceId(), c.expected[i].GetSecondSequenceId()) << c.name << i;
    }
    EXPECT_EQ(permissions.asked, std::set<uint32_t>{CInstrumentsInGroupBuilder::kViewPermission});

    // An unknown group, and an unknown instrument, add nothing.
    CInstrumentsInGroupBuilder builder(collection, permissions, output, 7);
    builder.Build(CInstrumentsInGroupBuilder::kSortedIds);
    EXPECT_TRUE(output.empty());
    builder.AddInstrument(99);
    EXPECT_TRUE(output.empty());
}

TEST(InstrumentDisplayProviderTest, TellsItsListenerWhenOneIsSet)
{
    struct Listener : CInstrumentDisplayProvider::IListener
    {
        void OnInstrumentShown(const CInstLocator& locator, bool shown) override
        {
            heard.emplace_back(locator, shown);
        }
        std::vector<std::pair<CInstLocator, bool>> heard;
    } listener;
    CInstrumentDisplayProvider(nullptr).NotifyListener(CInstLocator(10, 0, 0, 0, 0), true);
    CInstrumentDisplayProvider provider(&listener);
    provider.NotifyListener(CInstLocator(10, 0, 0, 0, 0), true);
    provider.NotifyListener(CInstLocator(11, 0, 0, 0, 0), false);
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[0], std::make_pair(CInstLocator(10, 0, 0, 0, 0), true));
    EXPECT_EQ(listener.heard[1], std::make_pair(CInstLocator(11, 0, 0, 0, 0), false));
}
}
