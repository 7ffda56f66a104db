#include "records/ActionMemberTypes.h"
#include "records/BlobArchive.h"
#include "records/DynamicExceptions.h"
#include "records/DynamicInstance.h"
#include "records/GoodForSessionFlag.h"
#include "records/GoodForSessionName.h"
#include "records/LastServerSideAction.h"
#include "records/RecordExtensionMembers.h"
#include "records/TotalOrderQuantity.h"
#include "records/ZQRecordOperations.h"
#include "records/StringSerializer.h"

#include "BlobBytes.h"
#include "PriceRecordTypes.h"

#include <gtest/gtest.h>

#include <typeinfo>

using recordstest::Bytes;
using TotalOrderQuantity::CTotalOrderQuantity;
using LastServerSideAction::CLastServerSideAction;
using CMembers = DynamicStructures::CInstance<ZQRecordMemberTypes::EMembers>;
using CQuantity = CTotalOrderQuantity::CQuantity;

namespace
{
class RecordExtensionMembers : public ::testing::Test
{
protected:
    void SetUp() override { recordstest::EnsurePriceRecordTypes(); }

    static CTotalOrderQuantity& Quantity(CMembers& members)
    {
        return *static_cast<CTotalOrderQuantity*>(members.GetMember(ZQRecordMemberTypes::TotalOrderQuantity));
    }
    static CLastServerSideAction& LastAction(CMembers& members)
    {
        return *static_cast<CLastServerSideAction*>(members.GetMember(ZQRecordMemberTypes::LastServerSideAction));
    }
    static CGoodForSessionFlag& Flag(CMembers& members)
    {
        return *static_cast<CGoodForSessionFlag*>(members.GetMember(ZQRecordMemberTypes::GoodForSessionFlag));
    }
    static bool SameContent(const CMembers& a, const CMembers& b)
    {
        ZQRecordOperations::CCompareArgument argument;
        ZQRecordOperations::GetContentComparison()(a, b, &argument);
        return argument.verdict;
    }
};

TEST_F(RecordExtensionMembers, PriceRecordAndActionsHaveTheirMandatoryMembers)
{
    const auto& factory = ZQRecordOperations::GetFactory();
    EXPECT_EQ(factory.GetName(), L"CZQRecord");
    ASSERT_EQ(factory.GetCount(), 3u);
    for (int number : {2, 3, 6})
        EXPECT_FALSE(factory.GetMemberInfo(number).IsOptional()) << number;

    CMembers members(factory);
    const auto& lastAction = *members.GetMember(2);
    const auto& totalQuantity = *members.GetMember(3);
    const auto& goodForSession = *members.GetMember(6);
    EXPECT_EQ(typeid(lastAction), typeid(CLastServerSideAction));
    EXPECT_EQ(typeid(totalQuantity), typeid(CTotalOrderQuantity));
    EXPECT_EQ(typeid(goodForSession), typeid(CGoodForSessionFlag));
    EXPECT_EQ(Quantity(members).Value, CQuantity(0, 1));
    EXPECT_EQ(LastAction(members).Value, 1);
    EXPECT_FALSE(Flag(members).GetValue());

    for (auto* actionFactory :
         {&ActionMemberTypes::GetPriceInsActionFactory(), &ActionMemberTypes::GetPriceUpdActionFactory()})
    {
        DynamicStructures::CInstance<ActionMemberTypes::EMembers> action(*actionFactory);
        ASSERT_EQ(action.size(), 1u);
        const auto* name = dynamic_cast<const CGoodForSessionName*>(action.FindMember(0));
        ASSERT_NE(name, nullptr) << std::string(actionFactory->GetName().begin(), actionFactory->GetName().end());
        EXPECT_TRUE(name->Value.empty());
    }
    EXPECT_EQ(ActionMemberTypes::GetPriceInsActionFactory().GetName(), L"CPriceInsAction");
    EXPECT_EQ(ActionMemberTypes::GetPriceUpdActionFactory().GetName(), L"CPriceUpdAction");
}

TEST_F(RecordExtensionMembers, RegisteringAfterStartUpThrows)
{
    EXPECT_THROW(RegisterRecordExtensionMembers(), DynamicStructures::XOperationBuilderAlreadyFinalised);
    EXPECT_THROW(InitialiseZQRecordOperations(), DynamicStructures::XDynamicStructureError);
    EXPECT_EQ(ZQRecordOperations::GetFactory().GetCount(), 3u);
}

TEST_F(RecordExtensionMembers, ResetRestoresTheDefaults)
{
    CMembers members(ZQRecordOperations::GetFactory());
    Quantity(members).Value = CQuantity(7, 2);
    LastAction(members).Value = 42;
    Flag(members).SetValue(true);

    ZQRecordOperations::GetResetOperation()(members, nullptr);

    EXPECT_EQ(Quantity(members).Value, CQuantity(0, 1));
    EXPECT_EQ(LastAction(members).Value, 1);
    EXPECT_FALSE(Flag(members).GetValue());
}

TEST_F(RecordExtensionMembers, OnlyTheFlagDecidesContentEquality)
{
    CMembers a(ZQRecordOperations::GetFactory());
    CMembers b(ZQRecordOperations::GetFactory());
    Quantity(b).Value = CQuantity(5);
    LastAction(b).Value = 9;
    EXPECT_TRUE(SameContent(a, b));

    Flag(b).SetValue(true);
    EXPECT_FALSE(SameContent(a, b));
    Flag(a).SetValue(true);
    EXPECT_TRUE(SameContent(a, b));

    // The full comparison has no member handlers: always true.
    Flag(a).SetValue(false);
    ZQRecordOperations::CCompareArgument argument;
    ZQRecordOperations::GetFullComparison()(a, b, &argument);
    EXPECT_TRUE(argument.verdict);
}

TEST_F(RecordExtensionMembers, FlagComparisonRefusesAMissingMember)
{
    CGoodForSessionFlag flag;
    ZQRecordOperations::CCompareArgument argument;
    try
    {
        CGoodForSessionFlag::EquivTo(6, &flag, nullptr, &argument);
        FAIL() << "no exception";
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(dynamic_cast<const kx::message_container&>(e).GetMessage(),
                     L"NULL CGoodForSessionFlag passed to CGoodForSessionFlag::EquivTo");
    }
}

// One member serializer pass over a blob: measure, then write, then read back.
template <typename Serializer, typename Member> Bytes WriteMember(const Member& member, int32_t encoding = 3)
{
    CBlobField blob(nullptr, encoding);
    CBlobArchive measure(&blob, BlobArchiveMeasure);
    Serializer().Serialize(member, measure);
    blob.Allocate(static_cast<uint32_t>(measure.GetMeasuredSize()));
    CBlobArchive write(&blob, BlobArchiveWrite);
    Serializer().Serialize(member, write);
    EXPECT_EQ(blob.GetPosition(), static_cast<uint32_t>(measure.GetMeasuredSize()));
    return recordstest::Written(blob);
}

template <typename Serializer, typename Member> void ReadMember(const Bytes& bytes, Member& member)
{
    CBlobField blob;
    recordstest::Load(blob, bytes);
    CBlobArchive read(&blob, BlobArchiveRead);
    Serializer().Serialize(member, read);
}

TEST_F(RecordExtensionMembers, TotalOrderQuantityTravelsAsANormalisedRational)
{
    CTotalOrderQuantity member;
    member.Value = CQuantity(3, 2);
    EXPECT_EQ((WriteMember<TotalOrderQuantity::CTotalOrderQuantitySerializer>(member)),
              (Bytes{3, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));

    CTotalOrderQuantity read;
    ReadMember<TotalOrderQuantity::CTotalOrderQuantitySerializer>(
        Bytes{6, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}, read);
    EXPECT_EQ(read.Value.numerator(), 3);
    EXPECT_EQ(read.Value.denominator(), 2);

    // Only the numerator there: the value stays.
    EXPECT_THROW((ReadMember<TotalOrderQuantity::CTotalOrderQuantitySerializer>(Bytes{9, 0, 0, 0, 0, 0, 0, 0}, read)),
                 CBlobArchive::XBadBlob);
    EXPECT_EQ(read.Value, CQuantity(3, 2));
}

TEST_F(RecordExtensionMembers, LastServerSideActionIsCarriedAsItIs)
{
    CLastServerSideAction member;
    member.Value = -2;
    EXPECT_EQ((WriteMember<LastServerSideAction::CLastServerSideActionSerializer>(member)),
              (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));

    CLastServerSideAction read;
    ReadMember<LastServerSideAction::CLastServerSideActionSerializer>(Bytes{0x2A, 0, 0, 0}, read);
    EXPECT_EQ(read.Value, 42);
    EXPECT_THROW((ReadMember<LastServerSideAction::CLastServerSideActionSerializer>(Bytes{1, 0}, read)),
                 CBlobArchive::XBadBlob);
    EXPECT_EQ(read.Value, 42);
}

TEST_F(RecordExtensionMembers, FlagReadsAnyNonZeroAsTrueAndWritesOne)
{
    CGoodForSessionFlag read;
    ReadMember<CGoodForSessionFlag::CSerializer>(Bytes{7, 0, 0, 0}, read);
    EXPECT_TRUE(read.GetValue());
    EXPECT_EQ((WriteMember<CGoodForSessionFlag::CSerializer>(read)), (Bytes{1, 0, 0, 0}));
    EXPECT_THROW((ReadMember<CGoodForSessionFlag::CSerializer>(Bytes{0, 0}, read)), CBlobArchive::XBadBlob);
    EXPECT_TRUE(read.GetValue());
}

TEST_F(RecordExtensionMembers, SessionNameIsAStringInTheBlobsEncoding)
{
    CGoodForSessionName name;
    name.Value = L"Day 1";
    EXPECT_EQ((WriteMember<CGoodForSessionName::CSerializer>(name)),
              (Bytes{10, 0, 0, 0, 'D', 0, 'a', 0, 'y', 0, ' ', 0, '1', 0}));
    // Measured as written in the blob's own encoding.
    EXPECT_EQ((WriteMember<CGoodForSessionName::CSerializer>(name, 2)), (Bytes{5, 0, 0, 0, 'D', 'a', 'y', ' ', '1'}));
    name.Value = L"\u20AC";
    EXPECT_EQ((WriteMember<CGoodForSessionName::CSerializer>(name, 2)), (Bytes{3, 0, 0, 0, 0xE2, 0x82, 0xAC}));

    CGoodForSessionName read;
    ReadMember<CGoodForSessionName::CSerializer>(Bytes{4, 0, 0, 0, 'A', 0, 'M', 0}, read);
    EXPECT_EQ(read.Value, L"AM");
    // A blob that ends inside the text leaves the name empty.
    EXPECT_THROW((ReadMember<CGoodForSessionName::CSerializer>(Bytes{8, 0, 0, 0, 'A', 0}, read)),
                 CBlobArchive::XBadBlob);
    EXPECT_TRUE(read.Value.empty());
}

TEST_F(RecordExtensionMembers, UnchangeableMembersAreNeverRead)
{
    const CGoodForSessionFlag flag;
    const CGoodForSessionName name;
    const CTotalOrderQuantity quantity;
    const CLastServerSideAction action;
    CBlobField blob;
    recordstest::Load(blob, Bytes(32, 1));
    CBlobArchive read(&blob, BlobArchiveRead);
    EXPECT_THROW(CGoodForSessionFlag::CSerializer().Serialize(flag, read), CBlobArchive::XConstError);
    EXPECT_THROW(CGoodForSessionName::CSerializer().Serialize(name, read), CBlobArchive::XConstError);
    EXPECT_THROW(TotalOrderQuantity::CTotalOrderQuantitySerializer().Serialize(quantity, read),
                 CBlobArchive::XConstError);
    EXPECT_THROW(LastServerSideAction::CLastServerSideActionSerializer().Serialize(action, read),
                 CBlobArchive::XConstError);
    EXPECT_EQ(blob.GetPosition(), 0u);
}
}
