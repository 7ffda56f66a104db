#include "PackageTesting.h"

#include "packages/OrderStateName.h"
#include "packages/OrderTrackingRecord.h"
#include "tests/records/PriceRecordTypes.h"
#include "tests/support/PriceRecordStandIn.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

using namespace OrderTrackingTypes;
using CorePackageTypes::CPackage;
using packagestest::Bytes;
using packagestest::Encode;
using testsupport::CWireBytes;
using testsupport::RecordBytes;

namespace
{
class OrderTrackingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        recordstest::EnsurePriceRecordTypes();
        if (!m_serializers.Contains(0))
            m_serializers.Insert(0, std::make_shared<testsupport::CRecordStandIn>());
    }

    std::unique_ptr<COrderTrackingPackage> Read(const Bytes& body)
    {
        return std::make_unique<COrderTrackingPackage>(body.data(), static_cast<uint32_t>(body.size()),
                                                       m_serializers, 3);
    }

    CSerializerContainer m_serializers;
};

CWireBytes& TrackingRecord(CWireBytes& bytes, int32_t code, uint32_t engine, int32_t order, uint16_t year)
{
    bytes.I32(code);
    RecordBytes(bytes, engine, order, 5, 0);
    return bytes.U16(year).U16(1).U16(0).U16(2).U16(3).U16(4).U16(5).U16(6);
}
}

TEST(OrderStateNameTest, CodesAndNames)
{
    const std::pair<int32_t, const wchar_t*> names[] = {
        {1, L"Inserted"},          {2, L"Updated"},
        {3, L"Partially Dealt"},   {4, L"Dealt (Had Hidden Quantity)"},
        {5, L"Expired"},           {6, L"Activated"},
        {57006, L"Dealt"},         {57007, L"Cancelled"},
        {57008, L"Fill Order Dropped"}, {57009, L"Expired (Deleted)"},
        {57010, L"Expired Instrument"}, {7, L"Inserted"},
        {57005, L"Inserted"},      {0, L"Inserted"},
        {-1, L"Inserted"},
    };
    for (const auto& [code, name] : names)
        EXPECT_STREQ(GetOrderStateName(code), name) << code;
    EXPECT_EQ(OrderDealt, 0xDEAE);
    EXPECT_EQ(OrderExpiredInstrument, 0xDEB2);
}

TEST_F(OrderTrackingTest, ReceivedCodesOutsideTheValidRangeBecomeUpdated)
{
    struct Case
    {
        int32_t received;
        int32_t stored;
        const wchar_t* name;
    };
    const Case cases[] = {{0, 2, L"Updated"},       {57011, 2, L"Updated"},   {-5, 2, L"Updated"},
                          {7, 7, L"Inserted"},      {57005, 57005, L"Inserted"}, {57006, 57006, L"Dealt"},
                          {1, 1, L"Inserted"}};
    for (const Case& c : cases)
    {
        CWireBytes body;
        body.I32(1);
        TrackingRecord(body, c.received, 4, 9, 2024);
        auto package = Read(body);
        ASSERT_EQ(package->GetRecords().size(), 1u);
        const COrderTrackingRecord& record = package->GetRecords().front();
        EXPECT_EQ(record.GetStateCode(), c.stored) << c.received;
        EXPECT_STREQ(record.GetStateName(), c.name) << c.received;
        EXPECT_EQ(record.GetRecord().GetPriceLocator(), CPriceLocator(CEngineId(4), COrderId(9)));
        EXPECT_EQ(record.GetStamp(), CSystemTime(2024, 1, 0, 2, 3, 4, 5, 6));
    }
}

TEST_F(OrderTrackingTest, PackageBodiesAreACountThenTheRecords)
{
    COrderTrackingPackage empty;
    EXPECT_EQ(Encode(empty, m_serializers), Bytes(4, 0));
    EXPECT_TRUE(Read(Bytes(4, 0))->GetRecords().empty());

    COrderTrackingPackage package;
    package.GetRecords().emplace_back();
    package.GetRecords().emplace_back(COrderStateRecord(CZQRecord(), 57007), CSystemTime(2023, 12, 0, 31, 23, 59, 58, 999));
    package.GetRecords().back().GetRecord().SetPriceLocator(CPriceLocator(CEngineId(2), COrderId(3)));
    const Bytes body = Encode(package, m_serializers);
    CWireBytes expected;
    expected.I32(2).I32(1);
    RecordBytes(expected, 0, 0, 0, 0).Zeros(16).I32(57007);
    RecordBytes(expected, 2, 3, 0, 0).U16(2023).U16(12).U16(0).U16(31).U16(23).U16(59).U16(58).U16(999);
    EXPECT_EQ(body, expected.Get());

    auto read = Read(body);
    ASSERT_EQ(read->GetRecords().size(), 2u);
    EXPECT_EQ(read->GetRecords().front().GetStateCode(), 1);
    EXPECT_EQ(read->GetRecords().front().GetStamp(), CSystemTime());
    EXPECT_EQ(read->GetRecords().back().GetStateCode(), 57007);
}

TEST_F(OrderTrackingTest, ShortBodiesFailWithThePackagesOwnException)
{
    CWireBytes body;
    body.I32(2);
    TrackingRecord(body, 1, 4, 9, 2024);
    Bytes cut = body.Get();
    cut.resize(cut.size() - 3);
    EXPECT_THROW(Read(cut), COrderTrackingPackage::XBadPackageData);
    EXPECT_THROW(Read(body), CPackage::XBadPackageData) << "the count promises two records";
}
