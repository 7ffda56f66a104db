#include "ActionTesting.h"
#include "StartUpKinds.h"

#include "actions/ActionKindRegistration.h"
#include "actions/ActionResultFactory.h"
#include "actions/MultiActionFactory.h"
#include "actions/MultiActionRecord.h"
#include "actions/PackageKindRegistration.h"
#include "actions/PriceDelAction.h"
#include "actions/UnknownAction.h"
#include "packages/NetPackageFactory.h"
#include "tests/packages/PackageTesting.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>


using namespace CoreActionTypes;
using actionstest::Bytes;
using testsupport::CWireBytes;

namespace
{
Bytes Encode(CMultiActionRecord& package)
{
    CSerializerContainer serializers;
    return packagestest::Encode(package, serializers);
}

// Reads a body into a fresh package; false when the read fails.
bool Decode(const Bytes& body, CMultiActionRecord& package)
{
    actionstest::RegisterStartUpKinds();
    CSerializerContainer serializers;
    try
    {
        package.Deserialise(body.data(), static_cast<uint32_t>(body.size()), serializers, 3);
        return true;
    }
    catch (const CorePackageTypes::CPackage::XBadPackageData&)
    {
        return false;
    }
}

std::unique_ptr<CPriceDelAction> RecordDelete(int32_t engine, int32_t order)
{
    return std::make_unique<CPriceDelAction>(CPriceLocator(CEngineId(engine), COrderId(order)), CActionTarget(),
                                             CSystemTime(), 57007);
}

int32_t OrderOf(const CBaseAction& action)
{
    return static_cast<const CPriceDelAction&>(action).GetPriceLocator().GetOrderId().Get();
}

// An action section that the placeholder skips: 20 bytes of anything.
Bytes UnknownSection() { return CWireBytes().U32(20).Zeros(20); }
}

TEST(MultiActionRecordTest, EmptyPackageBodies)
{
    CMultiActionRecord package;
    EXPECT_EQ(package.GetFamily(), 3);
    EXPECT_EQ(package.GetTypeId(), 40);
    const Bytes current = CWireBytes().U32(13).U8(3).I32(0).U32(0).U32(0);
    EXPECT_EQ(package.GetSerialisedSize(), 17u);
    EXPECT_EQ(Encode(package), current);

    package.SetLegacyEnvelope(true);
    const Bytes legacy = CWireBytes()
                             .Open()
                             .U8(1)
                             .I32(8)
                             .U32(5).U8(2).U32(0) // empty data-field vector
                             .I32(1)
                             .U32(27 + 17).U32(0).U8(100).U8(3).U8(40).Zeros(16) // nested header
                             .Append(current)
                             .Close();
    ASSERT_EQ(legacy.size(), current.size() + 49);
    EXPECT_EQ(package.GetSerialisedSize(), 66u);
    EXPECT_EQ(Encode(package), legacy);
    EXPECT_EQ(package.GetTypeId(), 37);

    package.SetLegacyEnvelope(false);
    EXPECT_EQ(Encode(package), current);
    EXPECT_EQ(package.GetTypeId(), 40);

    CMultiActionRecord read;
    ASSERT_TRUE(Decode(legacy, read));
    EXPECT_TRUE(read.IsLegacyEnvelope());
    EXPECT_TRUE(read.GetActions().empty());
}

TEST(MultiActionRecordTest, ActionsOptionsAndLabelRoundTrip)
{
    actionstest::RegisterStartUpKinds();
    CMultiActionRecord package(MultiActionSourceLabel::OrderBook);
    package.AddAction(RecordDelete(1, 10));
    package.AddAction(nullptr);
    package.AddAction(RecordDelete(2, 20));
    package.SetOptions(IndependentActions | 8);
    EXPECT_EQ(package.GetOptions(), 4u);
    EXPECT_TRUE(package.HasOptions(IndependentActions));
    EXPECT_FALSE(package.HasOptions(5));

    for (bool legacy : {false, true})
    {
        package.SetLegacyEnvelope(legacy);
        const Bytes body = Encode(package);
        ASSERT_EQ(body.size(), package.GetSerialisedSize());
        CMultiActionRecord read;
        ASSERT_TRUE(Decode(body, read));
        EXPECT_EQ(read.IsLegacyEnvelope(), legacy);
        ASSERT_EQ(read.GetActions().size(), 2u);
        EXPECT_EQ(OrderOf(*read.GetActions()[0]), 10);
        EXPECT_EQ(OrderOf(*read.GetActions()[1]), 20);
        EXPECT_EQ(read.GetOptions(), 4u);
        EXPECT_EQ(read.GetReadFlags(), 0u);
        EXPECT_EQ(read.GetLabel(), L"Zentry: Order Book");
    }
}

TEST(MultiActionRecordTest, OlderBodiesAndUnknownOptionBits)
{
    // Version 2: no label.
    const Bytes delete1 = actionstest::Write(*RecordDelete(1, 10));
    CMultiActionRecord read;
    ASSERT_TRUE(Decode(CWireBytes().Open().U8(2).I32(1).U32(0x800004).Append(delete1).U32(12).Close(), read));
    EXPECT_EQ(read.GetActions().size(), 1u);
    EXPECT_EQ(read.GetOptions(), 4u);
    EXPECT_EQ(read.GetReadFlags(), static_cast<uint32_t>(UnknownOptionBitsRead));
    EXPECT_EQ(read.GetLabel(), L"");

    // Version 1 inside the legacy envelope: neither option word nor label;
    // a newer writer's trailing bytes are skipped.
    const Bytes inner = CWireBytes().Open().U8(1).I32(1).U32(0x800004).Append(delete1).Close();
    const Bytes legacy = CWireBytes()
                             .Open()
                             .U8(1).I32(8).U32(5).U8(2).U32(0).I32(1)
                             .U32(27 + static_cast<uint32_t>(inner.size())).Zeros(23)
                             .Append(inner)
                             .U32(0xEEEEEEEE)
                             .Close();
    read.SetLabel(L"stale");
    ASSERT_TRUE(Decode(legacy, read));
    EXPECT_TRUE(read.IsLegacyEnvelope());
    EXPECT_EQ(read.GetActions().size(), 1u);
    EXPECT_EQ(read.GetOptions(), 0u);
    EXPECT_EQ(read.GetLabel(), L"");
}

TEST(MultiActionRecordTest, UnknownActionCodesStandInLineAndCannotBeSentOn)
{
    const Bytes body = CWireBytes()
                           .Open()
                           .U8(3)
                           .I32(3)
                           .U32(0x800004).Append(actionstest::Write(*RecordDelete(1, 10)))
                           .U32(127).Append(UnknownSection())
                           .U32(0x800004).Append(actionstest::Write(*RecordDelete(3, 30)))
                           .U32(0)
                           .Text(L"Zentry: Deal")
                           .Close();
    CMultiActionRecord read;
    ASSERT_TRUE(Decode(body, read));
    ASSERT_EQ(read.GetActions().size(), 3u);
    EXPECT_EQ(read.GetActions()[1]->GetTypeCode(), 0u);
    EXPECT_EQ(static_cast<const CUnknownAction&>(*read.GetActions()[1]).GetReadTypeCode(), 127u);
    EXPECT_EQ(OrderOf(*read.GetActions()[2]), 30);
    EXPECT_EQ(read.GetReadFlags(), static_cast<uint32_t>(UnknownActionRead));
    EXPECT_TRUE(Encode(read).empty());
}

TEST(MultiActionRecordTest, MalformedBodiesAreRefused)
{
    const Bytes delete1 = actionstest::Write(*RecordDelete(1, 10));
    const Bytes nested = CWireBytes().U32(27 + 17).Zeros(23).U32(13).U8(3).I32(0).U32(0).U32(0);
    const struct
    {
        const char* name;
        Bytes body;
    } cases[] = {
        {"version 0", CWireBytes().U32(13).U8(0).I32(0).U32(0).U32(0)},
        {"outer section beyond the body", CWireBytes().U32(14).U8(3).I32(0).U32(0).U32(0)},
        {"legacy word not 8", CWireBytes().Open().U8(1).I32(9).U32(5).U8(2).U32(0).I32(1).Append(nested).Close()},
        {"legacy count not 1", CWireBytes().Open().U8(1).I32(8).U32(5).U8(2).U32(0).I32(2).Append(nested).Close()},
        {"legacy inner version 0",
         CWireBytes().Open().U8(1).I32(8).U32(5).U8(2).U32(0).I32(1).U32(44).Zeros(23).U32(13).U8(0).I32(0).U32(0)
             .U32(0).Close()},
        {"count beyond the actions", CWireBytes().Open().U8(3).I32(2).U32(0x800004).Append(delete1).Close()},
        {"negative count", CWireBytes().Open().U8(3).I32(-1).U32(0).U32(0).Close()},
        {"huge count", CWireBytes().Open().U8(3).I32(0x7FFFFFFF).U32(0).U32(0).Close()},
        {"unknown action beyond the body", CWireBytes().Open().U8(3).I32(1).U32(127).U32(100).Zeros(8).Close()},
        {"registered action that does not read",
         CWireBytes().Open().U8(3).I32(1).U32(0x800004).Open().U8(0).Close().U32(0).U32(0).Close()},
        {"label missing", CWireBytes().Open().U8(3).I32(0).U32(0).Close()},
    };
    for (const auto& c : cases)
    {
        CMultiActionRecord read;
        EXPECT_FALSE(Decode(c.body, read)) << c.name;
    }
}

TEST(MultiActionRecordTest, CopiesCloneAndMovesTakeOver)
{
    actionstest::RegisterStartUpKinds();
    CMultiActionRecord source(L"Zentry: Deal Basket");
    source.AddAction(RecordDelete(1, 10));
    source.SetOptions(IndependentActions);
    source.SetLegacyEnvelope(true);

    CMultiActionRecord copy(source);
    EXPECT_FALSE(copy.IsLegacyEnvelope());
    ASSERT_EQ(copy.GetActions().size(), 1u);
    EXPECT_NE(copy.GetActions()[0].get(), source.GetActions()[0].get());
    EXPECT_EQ(copy.GetLabel(), source.GetLabel());
    EXPECT_EQ(copy.GetOptions(), 4u);

    auto clone = source.Clone();
    EXPECT_EQ(static_cast<CMultiActionRecord&>(*clone).GetActions().size(), 1u);

    CMultiActionRecord target;
    target.AddAction(RecordDelete(2, 20));
    const CBaseAction* moved = source.GetActions()[0].get();
    target.TakeActionsFrom(source);
    EXPECT_TRUE(source.GetActions().empty());
    ASSERT_EQ(target.GetActions().size(), 2u);
    EXPECT_EQ(target.GetActions()[1].get(), moved);
}

TEST(MultiActionRecordTest, ThePackageFactoryMakesItFromTheWire)
{
    actionstest::RegisterStartUpKinds();
    CorePackageTypes::CPackagePtr made;
    CSerializerContainer serializers;
    const Bytes body = CWireBytes().U32(13).U8(3).I32(0).U32(0).U32(0);
    CorePackageTypes::GetNetPackageFactory().Create(made, CMultiActionRecord::Key(), body.data(),
                                                    static_cast<uint32_t>(body.size()), serializers, 3);
    ASSERT_NE(dynamic_cast<CMultiActionRecord*>(made.get()), nullptr);
    const Bytes refused = CWireBytes().U32(13).U8(0).I32(0).U32(0).U32(0);
    EXPECT_THROW(CorePackageTypes::GetNetPackageFactory().Create(made, CMultiActionRecord::Key(), refused.data(),
                                                                 static_cast<uint32_t>(refused.size()), serializers,
                                                                 3),
                 CorePackageTypes::CPackage::XBadPackageData);
}
