#include "ActionTesting.h"
#include "PriceRecordSerializers.h"

#include "actions/ActionKindRegistration.h"
#include "actions/ClientNegotiationObserver.h"
#include "actions/ActionResultFactory.h"
#include "actions/MultiActionFactory.h"
#include "actions/PriceActionSerializers.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "actions/RequiredVisibilityMask.h"
#include "records/DealRecord.h"
#include "records/DealRecordCapability.h"
#include "records/DynamicSerializer.h"
#include "records/GoodForSessionName.h"
#include "records/OrderProcessingCapability.h"
#include "records/PriceInfoElement.h"
#include "records/SerializerRegistry.h"
#include "records/ZqRecordExtensionsCapability.h"
#include "tests/records/DealRecordTypes.h"
#include "tests/records/FakeResolutionDB.h"
#include "tests/records/SessionContainer.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

using actionstest::Bytes;
using actionstest::FixtureSerializers;
using actionstest::MakeRecord;
using testsupport::RecordBytes;
using actionstest::Render;
using actionstest::Write;
using testsupport::CWireBytes;
using CapabilityManifest::CManifest;

namespace
{
class PriceActionTest : public ::testing::Test
{
protected:
    void SetUp() override { recordstest::EnsurePriceRecordTypes(); }

    // Reads the action from the bytes through the fixture serializers.
    template <typename A> bool Read(A& action, const Bytes& bytes)
    {
        CBlobField blob(&FixtureSerializers(), 3);
        actionstest::Load(blob, bytes);
        return action.Deserialise(blob);
    }
};

// Stored insert: base part, record (engine 3, order 8, quantity 100), then
// the tail (the code from version 2).
Bytes StoredInsert(uint8_t version, const Bytes& tail)
{
    CWireBytes bytes;
    bytes.Open().U8(version).U32(1).U8(0);
    RecordBytes(bytes, 3, 8, 100, 0);
    return bytes.Append(tail).Close();
}

// Stored update: base part, old locator (engine 5, order 6), new record
// (engine 5, order 7, quantity 70, hidden 10), then the tail.
Bytes StoredUpdate(uint8_t version, const Bytes& tail)
{
    CWireBytes bytes;
    bytes.Open().U8(version).U32(1).U8(0);
    bytes.U32(9).U8(1).U32(5).I32(6);
    RecordBytes(bytes, 5, 7, 70, 10);
    return bytes.Append(tail).Close();
}
}

TEST_F(PriceActionTest, InsertBlobIsTheRecordFollowedByTheCode)
{
    CPriceInsAction insert(MakeRecord(3, 8, 100, 0), 1);
    EXPECT_EQ(insert.GetEngineId(), CEngineId(3));
    const Bytes bytes = Write(insert, &FixtureSerializers());
    EXPECT_EQ(bytes, StoredInsert(2, CWireBytes().I32(1)));
    EXPECT_EQ(bytes.size(), 14u + 45u);

    struct Case
    {
        uint8_t version;
        Bytes tail;
        bool ok;
        int32_t code;
    };
    const Case cases[] = {
        {1, {}, true, 1},
        {2, CWireBytes().I32(57006), true, 57006},
        {3, CWireBytes().I32(6).U32(0xFFFFFFFF), true, 6}, // a newer writer's field is skipped
        {2, CWireBytes().I32(0), false, 99},
        {2, CWireBytes().I32(57011), false, 99},
        {2, CWireBytes().U8(1).U8(0), false, 99}, // cut inside the code
    };
    for (const Case& c : cases)
    {
        CPriceInsAction read;
        read.SetOrderState(99);
        EXPECT_EQ(Read(read, StoredInsert(c.version, c.tail)), c.ok) << int(c.version);
        EXPECT_EQ(read.GetOrderState(), c.code) << int(c.version);
        ASSERT_NE(read.GetRecord(), nullptr);
        if (c.ok)
        {
            EXPECT_EQ(read.GetRecord()->GetPriceLocator(), CPriceLocator(CEngineId(3), COrderId(8)));
        }
    }
}

TEST_F(PriceActionTest, UpdateMadeFromTheOldRecordCarriesTheDealtQuantity)
{
    const std::shared_ptr<CZQRecord> old = MakeRecord(5, 6, 100, 20);
    CPriceUpdAction dealt(old, MakeRecord(5, 7, 70, 10), 3);
    EXPECT_EQ(dealt.GetDealtQuantity(), CPriceUpdAction::CQuantity(40));
    EXPECT_EQ(dealt.GetOldPriceLocator(), CPriceLocator(CEngineId(5), COrderId(6)));
    EXPECT_EQ(dealt.GetOldRecord(), old);
    const Bytes withQuantity = Write(dealt, &FixtureSerializers());
    EXPECT_EQ(withQuantity, StoredUpdate(4, CWireBytes().I32(3).I64(40).I64(1)));

    CPriceUpdAction updated(old, MakeRecord(5, 7, 70, 10), 2);
    EXPECT_EQ(updated.GetDealtQuantity(), CPriceUpdAction::CQuantity(0));
    const Bytes plain = Write(updated, &FixtureSerializers());
    EXPECT_EQ(plain, StoredUpdate(4, CWireBytes().I32(2)));
    EXPECT_EQ(plain.size() + 16, withQuantity.size());

    auto clone = dealt.Clone();
    auto& copy = static_cast<CPriceUpdAction&>(*clone);
    EXPECT_EQ(copy.GetOldRecord(), old);
    EXPECT_NE(copy.GetNewRecord(), dealt.GetNewRecord());
    EXPECT_EQ(Write(copy, &FixtureSerializers()), withQuantity);
}

TEST_F(PriceActionTest, UpdateVersionGates)
{
    struct Case
    {
        uint8_t version;
        Bytes tail;
        bool ok;
        int32_t code;
        CPriceUpdAction::CQuantity dealt;
    };
    const Case cases[] = {
        {1, {}, true, 2, 0},
        {3, CWireBytes().I32(3).I64(40).I64(1), true, 3, 40},
        {3, CWireBytes().I32(4).I64(40).I64(1), true, 4, 0},
        {4, CWireBytes().I32(4).I64(40).I64(1), true, 4, 40},
        {2, CWireBytes().I32(3).I64(40).I64(1), true, 3, 0},
        {4, CWireBytes().I32(0), false, 99, 0},
        {4, CWireBytes().I32(57011), false, 99, 0},
        {4, CWireBytes().I32(3).I64(40), false, 3, 0}, // cut inside the quantity
    };
    for (const Case& c : cases)
    {
        CPriceUpdAction read(std::shared_ptr<CZQRecord>(MakeRecord(1, 1, 1, 0)), MakeRecord(1, 2, 1, 0), 2);
        read.SetOrderState(99);
        EXPECT_EQ(Read(read, StoredUpdate(c.version, c.tail)), c.ok) << int(c.version);
        EXPECT_EQ(read.GetOrderState(), c.code) << int(c.version);
        EXPECT_EQ(read.GetDealtQuantity(), c.dealt) << int(c.version);
        EXPECT_EQ(read.GetOldRecord(), nullptr);
        if (c.ok)
        {
            EXPECT_EQ(read.GetOldPriceLocator(), CPriceLocator(CEngineId(5), COrderId(6)));
            EXPECT_EQ(read.GetEngineId(), CEngineId(5));
            EXPECT_EQ(read.GetNewRecord()->GetQuantity(), CZQRecord::CQuantity(70));
        }
    }
}

TEST_F(PriceActionTest, WithoutTheActionSerializerTheBlobCannotBeUsed)
{
    CSerializerContainer empty;
    CBlobField blob(&empty, 3);
    CPriceInsAction insert(MakeRecord(3, 8, 100, 0), 1);
    EXPECT_THROW(insert.GetSerialisedSize(blob), XSerializerException);
    CPriceUpdAction update;
    EXPECT_THROW(update.Deserialise(blob), XSerializerException);
    try
    {
        insert.Serialise(blob);
    }
    catch (const XSerializerException& e)
    {
        EXPECT_STREQ(e.GetMessage(), L"ISerializer not found");
    }
    EXPECT_TRUE(Write(CPriceInsAction(), &FixtureSerializers()).empty()) << "no record, nothing to write";
}

TEST_F(PriceActionTest, SessionSerializersRoundTripThroughTheFactory)
{
    CoreActionTypes::CMultiActionFactory factory;
    CActionResultFactory results;
    CoreActionTypes::RegisterActionKinds(factory, results);
    auto record = MakeRecord(3, 8, 100, 0);
    record->SetBidAskPrice(kBidSide, CZQRecord::CPrice(995, 10));
    CPriceInsAction insert(std::move(record), 57006);
    const Bytes bytes = Write(insert, &actionstest::SessionSerializers());
    ASSERT_FALSE(bytes.empty());

    CBlobField blob(&actionstest::SessionSerializers(), 3);
    actionstest::Load(blob, bytes);
    auto read = factory.Create(CPriceInsAction::kTypeCode, blob);
    ASSERT_NE(dynamic_cast<CPriceInsAction*>(read.get()), nullptr);
    const auto& made = static_cast<CPriceInsAction&>(*read);
    EXPECT_EQ(made.GetOrderState(), 57006);
    EXPECT_EQ(made.GetRecord()->GetPriceValue(), CZQRecord::CPrice(995, 10));
    EXPECT_EQ(blob.GetPosition(), bytes.size());
}

namespace
{
using NameSelector = DynamicStructures::CMemberSelector<ActionMemberTypes::GoodForSessionName, CGoodForSessionName>;

// A session's container as the client's negotiation observer makes it for
// the manifest, with the price record's stand-in in place of the record's own
// serializer.
std::shared_ptr<CSerializerContainer> NegotiatedSerializers(const CManifest& manifest)
{
    CDefaultClientNegotiationObserver observer;
    auto container = observer.Negotiate(manifest);
    container->Insert(CZQRecord::kSerializerTypeId, std::make_shared<testsupport::CRecordStandIn>());
    return container;
}

// Reads the action from the bytes; a successful read consumes them all.
template <typename A> bool ReadThrough(CSerializerContainer& container, A& action, const Bytes& bytes)
{
    CBlobField blob(&container, 3);
    actionstest::Load(blob, bytes);
    const bool read = action.Deserialise(blob);
    if (read)
    {
        EXPECT_EQ(blob.GetPosition(), bytes.size());
    }
    return read;
}
}

TEST_F(PriceActionTest, TheGoodForSessionNameTravelsOnlyWhenTheServerListsOrderProcessing)
{
    CPriceInsAction insert(MakeRecord(3, 8, 100, 0), 1);
    insert.Get<NameSelector>()->Value = L"Day 1";
    CPriceUpdAction update(CPriceLocator(CEngineId(5), COrderId(6)), MakeRecord(5, 7, 70, 10), 2);
    update.Get<NameSelector>()->Value = L"Day 1";
    const Bytes insertFixed = StoredInsert(2, CWireBytes().I32(1));
    const Bytes updateFixed = StoredUpdate(4, CWireBytes().I32(2));
    const Bytes insertNamed = CWireBytes().Append(insertFixed).Text(L"Day 1");
    const Bytes updateNamed = CWireBytes().Append(updateFixed).Text(L"Day 1");

    CManifest noOrderProcessing;
    CManifest otherTag;
    recordstest::AddTags<OrderProcessing::CSubManifest>(otherTag, {1});
    CManifest tagOfAnotherComponent;
    recordstest::AddTags<ZqRecordExtensions::CSubManifest>(tagOfAnotherComponent, {0});
    CManifest granted;
    recordstest::AddTags<OrderProcessing::CSubManifest>(granted, {1, 0});
    struct Case
    {
        const char* what;
        const CManifest& manifest;
        bool named;
    };
    const Case cases[] = {
        {"no order-processing component", noOrderProcessing, false},
        {"order processing without tag 0", otherTag, false},
        {"tag 0 of another component", tagOfAnotherComponent, false},
        {"order processing with tag 0", granted, true},
    };
    for (const Case& c : cases)
    {
        const auto container = NegotiatedSerializers(c.manifest);
        EXPECT_NE(dynamic_cast<const DynamicStructures::CDynamicSerializer<CPriceInsAction>*>(
                      &container->Get(CPriceInsAction::kSerializerTypeId)),
                  nullptr)
            << c.what;
        EXPECT_NE(dynamic_cast<const DynamicStructures::CDynamicSerializer<CPriceUpdAction>*>(
                      &container->Get(CPriceUpdAction::kSerializerTypeId)),
                  nullptr)
            << c.what;
        EXPECT_EQ(Write(insert, container.get()), c.named ? insertNamed : insertFixed) << c.what;
        EXPECT_EQ(Write(update, container.get()), c.named ? updateNamed : updateFixed) << c.what;

        CPriceInsAction readInsert;
        EXPECT_TRUE(ReadThrough(*container, readInsert, c.named ? insertNamed : insertFixed)) << c.what;
        EXPECT_EQ(readInsert.Get<NameSelector>()->Value, c.named ? L"Day 1" : L"") << c.what;
        EXPECT_EQ(readInsert.GetRecord()->GetPriceLocator(), CPriceLocator(CEngineId(3), COrderId(8))) << c.what;
        CPriceUpdAction readUpdate;
        EXPECT_TRUE(ReadThrough(*container, readUpdate, c.named ? updateNamed : updateFixed)) << c.what;
        EXPECT_EQ(readUpdate.Get<NameSelector>()->Value, c.named ? L"Day 1" : L"") << c.what;
        EXPECT_EQ(readUpdate.GetOldPriceLocator(), CPriceLocator(CEngineId(5), COrderId(6))) << c.what;
    }
}

TEST_F(PriceActionTest, ANegotiatedSerializerReportsAShortBlobAsAFailedRead)
{
    const auto container = NegotiatedSerializers(CManifest());
    const Bytes whole = StoredUpdate(4, CWireBytes().I32(2));
    CPriceUpdAction update;
    EXPECT_FALSE(ReadThrough(*container, update, Bytes(whole.begin(), whole.end() - 3)));

    CManifest granted;
    recordstest::AddTags<OrderProcessing::CSubManifest>(granted, {0});
    const auto named = NegotiatedSerializers(granted);
    // The fixed section alone: the server of this session always sends the name.
    EXPECT_FALSE(ReadThrough(*named, update, whole));
    Bytes cutName = CWireBytes().Append(whole).Text(L"Day 1");
    cutName.pop_back();
    EXPECT_FALSE(ReadThrough(*named, update, cutName));
}

TEST_F(PriceActionTest, EveryNegotiationMakesAContainerOfItsOwnForTheManifest)
{
    CDefaultClientNegotiationObserver observer;
    CManifest granted;
    recordstest::AddTags<DealRecord::CSubManifest>(granted, {DealRecord::kAnnotationsCapability.Get()});
    const auto first = observer.Negotiate(granted);
    const auto second = observer.Negotiate(CManifest());
    EXPECT_NE(first, second);
    for (const int32_t typeId : {0, 1, 2, 4, 5, 6, 9, 10, 12})
        EXPECT_TRUE(first->Contains(typeId)) << typeId;
    EXPECT_EQ(first->GetCount(), 9u);

    // The deal record carries its annotations only where the manifest lists
    // them.
    recordstest::EnsureDealRecordTypes();
    CDealRecord deal;
    CBlobField withNotes(first.get(), 3);
    CBlobField without(second.get(), 3);
    EXPECT_GT(deal.GetSerialisedSize(withNotes), deal.GetSerialisedSize(without));
}

TEST_F(PriceActionTest, LogElementsOfInsertAndUpdate)
{
    recordstest::CFakeResolutionDB naming;
    CPriceInsAction insert(MakeRecord(3, 8, 100, 0), 1);
    const std::wstring info = Render(*WritePriceInfo(*insert.GetRecord(), naming));
    EXPECT_EQ(Render(*insert.CreateLogElement(naming)), L"<PRICEINS EngineID=\"3\">" + info + L"</PRICEINS>");

    CPriceUpdAction update(CPriceLocator(CEngineId(5), COrderId(6)), MakeRecord(9, 7, 70, 0), 3);
    const std::wstring newInfo = Render(*WritePriceInfo(*update.GetNewRecord(), naming));
    EXPECT_EQ(Render(*update.CreateLogElement(naming)),
              L"<PRICEUPD EngineID=\"5\"><OLDPRICE EngineId=\"5\" PriceId=\"6\"/>" + newInfo + L"</PRICEUPD>");
}

TEST_F(PriceActionTest, AVisitorOfInsertsSeesDeletesThroughVisitDefault)
{
    struct CInsertVisitor : CPriceInsAction::CVisitor
    {
        void Visit(CPriceInsAction&) override { ++inserts; }
        void VisitDefault(CoreActionTypes::CBaseAction&) override { ++others; }
        int inserts = 0;
        int others = 0;
    } visitor;
    CPriceInsAction insert;
    CPriceDelAction remove;
    insert.Accept(visitor);
    remove.Accept(visitor);
    EXPECT_EQ(visitor.inserts, 1);
    EXPECT_EQ(visitor.others, 1);
}

TEST_F(PriceActionTest, ImpliedPricesSeeOrdinaryPricesWithTheBasicRight)
{
    struct Case
    {
        uint32_t state;
        ETimeInForce type;
        bool dark;
        uint32_t mask;
    };
    const Case cases[] = {
        {ZQS_FIRM, TIF_GoodTillCancelled, false, 0x1},  {ZQS_INDICATIVE, TIF_GoodForDay, false, 0x1},
        {ZQS_FIRM, TIF_GoodTillDate, false, 0x1},       {ZQS_WITHHELD, TIF_GoodTillCancelled, false, 0x11},
        {ZQS_STOP_ORDER, TIF_GoodTillCancelled, false, 0x11},
        {ZQS_TAKE_PROFIT_ORDER, TIF_GoodTillCancelled, false, 0x11},
        {ZQS_FIRM, TIF_FillOrKill, false, 0x11},        {ZQS_FIRM, TIF_MarketOrder, false, 0x11},
        {ZQS_FIRM | ZQS_IMPLIED, TIF_GoodTillCancelled, true, 0x11},
    };
    for (const Case& c : cases)
    {
        CZQRecord record;
        record.SetState(c.state);
        record.SetTimeInForce(c.type);
        record.SetControlFlag(ZQQ_DARK, c.dark);
        EXPECT_EQ(DuviZode::GetRequiredVisibilityMask(record), c.mask) << c.state << " " << c.type;
    }
}
