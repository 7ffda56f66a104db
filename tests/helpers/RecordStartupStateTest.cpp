// The record types before and after the start-up step that finalises them.
// This runs in a process of its own: nothing may have finalised a factory
// before the first look.

#include "records/ActionMemberTypes.h"
#include "records/DealRecord.h"
#include "records/DealRecordMemberTypes.h"
#include "records/DynamicExceptions.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/ManifestManagerImpl.h"
#include "records/RecordTypes.h"
#include "records/ZQRecordOperations.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
std::set<uint32_t> TagsOf(const CapabilityManifest::CManifest& manifest, uint32_t component)
{
    const auto subManifest = manifest.GetSubManifest(component);
    return subManifest ? subManifest->GetContents().tags : std::set<uint32_t>{99};
}
}

TEST(RecordStartup, FactoriesAreFinalisedOnlyByTheStartUpStep)
{
    const auto& priceFactory = ZQRecordOperations::GetFactory();
    const auto& dealFactory = DealRecordMemberTypes::GetDealRecordFactory();
    EXPECT_EQ(priceFactory.GetName(), L"CZQRecord");
    EXPECT_FALSE(priceFactory.IsFinalised());
    EXPECT_EQ(dealFactory.GetName(), L"CDealRecord");
    EXPECT_FALSE(dealFactory.IsFinalised());
    EXPECT_FALSE(ActionMemberTypes::GetPriceInsActionFactory().IsFinalised());
    EXPECT_FALSE(ActionMemberTypes::GetPriceUpdActionFactory().IsFinalised());
    try
    {
        CDealRecord deal;
        FAIL() << "deal record before start-up";
    }
    catch (const DynamicStructures::XFactoryNotFinalised& e)
    {
        EXPECT_EQ(GetExceptionMessage(e), L"Factory has not yet been finalised: CDealRecord");
    }

    CapabilityManifest::impl::CManifestManagerImpl manager;
    InitialiseRecordTypes(manager);

    EXPECT_TRUE(priceFactory.IsFinalised());
    EXPECT_EQ(priceFactory.GetCount(), 3u);
    EXPECT_TRUE(ZQRecordOperations::GetResetOperation().IsFinalised());
    EXPECT_TRUE(dealFactory.IsFinalised());
    std::set<int32_t> dealMembers;
    for (const auto& [number, info] : dealFactory)
        dealMembers.insert(number);
    EXPECT_EQ(dealMembers, (std::set<int32_t>{0, 1, 3}));
    EXPECT_TRUE(ActionMemberTypes::GetPriceInsActionFactory().IsFinalised());
    EXPECT_TRUE(ActionMemberTypes::GetPriceUpdActionFactory().IsFinalised());
    EXPECT_NO_THROW(InstrumentProperties::CRecord());
    EXPECT_EQ(CDealRecord().GetGroupId().Get(), 0u);

    const CapabilityManifest::CManifest& own = manager.GetOwnManifest();
    EXPECT_EQ(own.GetSubManifests().size(), 4u);
    EXPECT_EQ(TagsOf(own, 1), (std::set<uint32_t>{103, 104}));
    EXPECT_EQ(TagsOf(own, 4), (std::set<uint32_t>{0}));
    EXPECT_EQ(TagsOf(own, 6), (std::set<uint32_t>{0}));
    EXPECT_EQ(TagsOf(own, 7), (std::set<uint32_t>{3}));

    // The program runs it once; a second run is refused.
    EXPECT_THROW(InitialiseRecordTypes(manager), DynamicStructures::XDynamicStructureError);
}
