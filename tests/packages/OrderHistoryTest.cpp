#include "PackageTesting.h"

#include "packages/ModulePackageKinds.h"
#include "packages/NetPackageFactory.h"
#include "packages/OrderHistoryRecord.h"
#include "packages/PackageBody.h"
#include "packages/OrderTrackingRecord.h"
#include "records/DealRecordLegacySerializer.h"
#include "tests/records/DealRecordTypes.h"
#include "tests/records/PriceRecordTypes.h"
#include "tests/support/DealRecordStandIn.h"
#include "tests/support/PriceRecordStandIn.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

using namespace OrderTrackingTypes;
using packagestest::Bytes;
using packagestest::Encode;
using testsupport::CWireBytes;
using testsupport::DealBytes;
using testsupport::RecordBytes;

namespace
{
class OrderHistoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        recordstest::EnsurePriceRecordTypes();
        recordstest::EnsureDealRecordTypes();
        m_serializers.Insert(0, std::make_shared<testsupport::CRecordStandIn>());
        m_serializers.Insert(CDealRecord::kSerializerTypeId, std::make_shared<testsupport::CDealStandIn>());
    }

    std::unique_ptr<COrderHistoryPackage> Read(const Bytes& body)
    {
        return std::make_unique<COrderHistoryPackage>(body.data(), static_cast<uint32_t>(body.size()),
                                                      m_serializers, 3);
    }

    static CDealRecord Deal(int32_t engine, uint32_t id)
    {
        CDealRecord deal;
        deal.SetDealKey(engine, CDealId(id));
        return deal;
    }

    static COrderHistoryRecord Entry(int32_t code, int32_t order, std::initializer_list<uint32_t> deals)
    {
        CZQRecord price;
        price.SetPriceLocator(CPriceLocator(CEngineId(7), COrderId(order)));
        COrderHistoryRecord entry(COrderStateRecord(price, code));
        for (uint32_t id : deals)
            entry.GetDeals().push_back(Deal(7, id));
        return entry;
    }

    static std::vector<uint32_t> DealIds(const COrderHistoryRecord& entry)
    {
        std::vector<uint32_t> ids;
        for (const CDealRecord& deal : entry.GetDeals())
            ids.push_back(deal.GetDealKey().GetDealId().Get());
        return ids;
    }

    CSerializerContainer m_serializers;
};
}

TEST_F(OrderHistoryTest, PackageBodyIsEachStateRecordFollowedByItsDeals)
{
    COrderHistoryPackage package;
    package.GetRecords().push_back(Entry(3, 11, {}));
    package.GetRecords().push_back(Entry(57006, 12, {100, 101}));

    CWireBytes expected;
    expected.I32(2).I32(3);
    RecordBytes(expected, 7, 11, 0, 0).I32(0);
    expected.I32(57006);
    RecordBytes(expected, 7, 12, 0, 0).I32(2);
    DealBytes(expected, 7, 100);
    DealBytes(expected, 7, 101);
    const Bytes body = Encode(package, m_serializers);
    EXPECT_EQ(body, expected.Get());

    auto read = Read(body);
    ASSERT_EQ(read->GetRecords().size(), 2u);
    EXPECT_EQ(read->GetRecords().front().GetStateCode(), 3);
    EXPECT_TRUE(read->GetRecords().front().GetDeals().empty());
    EXPECT_STREQ(read->GetRecords().back().GetStateName(), L"Dealt");
    EXPECT_EQ(read->GetRecords().back().GetRecord().GetPriceLocator(), CPriceLocator(CEngineId(7), COrderId(12)));
    EXPECT_EQ(DealIds(read->GetRecords().back()), (std::vector<uint32_t>{100, 101}));
}

TEST_F(OrderHistoryTest, FewerDealsThanCountedFailTheRecordAndThePackage)
{
    CWireBytes entry;
    entry.I32(2);
    RecordBytes(entry, 7, 12, 0, 0).I32(3);
    DealBytes(entry, 7, 100);
    DealBytes(entry, 7, 101);

    // The record alone keeps the whole deals read before the failure.
    COrderHistoryRecord record;
    CBlobField blob(&m_serializers, 3);
    {
        CorePackageTypes::CLentBuffer lent(blob, entry.Get().data(), static_cast<uint32_t>(entry.Size()));
        EXPECT_FALSE(record.Deserialise(blob));
    }
    EXPECT_EQ(DealIds(record), (std::vector<uint32_t>{100, 101}));

    // A package with a whole first record and the short second one keeps
    // nothing: it raises its own exception.
    CWireBytes body;
    body.I32(2).I32(1);
    RecordBytes(body, 7, 11, 0, 0).I32(0).Append(entry.Get());
    EXPECT_THROW(Read(body), COrderHistoryPackage::XBadPackageData);
}

TEST_F(OrderHistoryTest, CopiesOwnEveryDeal)
{
    COrderHistoryPackage source;
    source.GetRecords().push_back(Entry(2, 11, {100, 101}));

    auto copy = boost::static_pointer_cast<COrderHistoryPackage>(source.Clone());
    COrderHistoryRecord& copied = copy->GetRecords().front();
    ASSERT_EQ(DealIds(copied), (std::vector<uint32_t>{100, 101}));
    copied.GetDeals().front().SetDealKey(7, CDealId(999));
    copied.GetDeals().pop_back();
    EXPECT_EQ(DealIds(source.GetRecords().front()), (std::vector<uint32_t>{100, 101}));

    // A history record made from a state record starts without deals.
    const COrderHistoryRecord fromState(static_cast<const COrderStateRecord&>(source.GetRecords().front()));
    EXPECT_EQ(fromState.GetStateCode(), 2);
    EXPECT_TRUE(fromState.GetDeals().empty());
}

TEST_F(OrderHistoryTest, DealsTravelThroughTheSessionsDealSerializer)
{
    CSerializerContainer session;
    session.Insert(0, std::make_shared<testsupport::CRecordStandIn>());
    session.Insert(CDealRecord::kSerializerTypeId, std::make_shared<DealRecord::CDealRecordLegacySerializer>());

    COrderHistoryPackage package;
    package.GetRecords().push_back(Entry(3, 11, {100, 101}));
    package.GetRecords().front().GetDeals().back().SetInstrumentName(L"Bund Sep");
    const Bytes body = Encode(package, session);
    CBlobField sizing(&session, 3);
    ASSERT_EQ(body.size(), package.GetSerialisedSize(sizing));

    COrderHistoryPackage read(body.data(), static_cast<uint32_t>(body.size()), session, 3);
    ASSERT_EQ(read.GetRecords().size(), 1u);
    EXPECT_EQ(DealIds(read.GetRecords().front()), (std::vector<uint32_t>{100, 101}));
    EXPECT_EQ(read.GetRecords().front().GetDeals().back().GetInstrumentName(), L"Bund Sep");
}

TEST_F(OrderHistoryTest, TheModuleRegistersBothOrderListKinds)
{
    CorePackageTypes::INetPackageFactory factory;
    CorePackageTypes::RegisterModulePackageKinds(factory);
    const Bytes body(4, 0);
    struct Case
    {
        uint8_t typeId;
        bool (*isKind)(const CorePackageTypes::CPackage*);
    };
    const Case cases[] = {
        {62, [](const CorePackageTypes::CPackage* p) { return dynamic_cast<const COrderTrackingPackage*>(p) != nullptr; }},
        {63, [](const CorePackageTypes::CPackage* p) { return dynamic_cast<const COrderHistoryPackage*>(p) != nullptr; }},
    };
    for (const Case& c : cases)
    {
        CorePackageTypes::CPackagePtr made;
        factory.Create(made, CorePackageTypes::PackageKey(3, c.typeId), body.data(), 4, m_serializers, 3);
        ASSERT_TRUE(made) << int(c.typeId);
        EXPECT_TRUE(c.isKind(made.get())) << int(c.typeId);
        EXPECT_TRUE(made->IsType(3, c.typeId));
    }
}
