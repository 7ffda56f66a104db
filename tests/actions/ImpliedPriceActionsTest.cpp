// The implied-price actions: insert and delete of server-calculated prices
// and the deal on an implied price, against hand-built bytes, with their log
// elements and the deal plan built from an implied price.
#include "ActionTesting.h"
#include "PriceRecordSerializers.h"

#include "actions/CalDelAction.h"
#include "actions/CalInsAction.h"
#include "actions/DealAction.h"
#include "packages/InstrumentPropertiesLookup.h"
#include "records/ExternalCalRecord.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/SystemCalRecord.h"
#include "tests/records/FakeResolutionDB.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

#include <set>

namespace impliedactionstest
{
namespace
{
using namespace DuviZode;
using actionstest::Bytes;
using actionstest::Load;
using actionstest::Render;
using testsupport::CWireBytes;
using CQuantity = CZQRecord::CQuantity;
const CSystemTime kTime(2024, 3, 5, 14, 9, 30, 15, 250);

CWireBytes& Base(CWireBytes& bytes)
{
    return bytes.U32(1).U8(0);
}

CWireBytes& PriceLocator(CWireBytes& bytes, uint32_t engine, int32_t order)
{
    return bytes.Open().U8(1).U32(engine).I32(order).Close();
}

// A server record (engine 9, order 77, quantity 5) with two constituents:
// order 10 (deal volume 5/2) and order 11 (none).
CWireBytes& ServerRecord(CWireBytes& bytes, int32_t innerKind = 5)
{
    bytes.Open().U8(3).Open().U8(2);
    testsupport::RecordBytes(bytes, 9, 77, 5, 0);
    bytes.Open().U8(1).F64(1).U8(0).Close().I64(1).I64(1).I64(10).I64(1).U32(1).U32(2).I32(innerKind).U32(2);

    PriceLocator(bytes.I32(1), 1, 10).I64(5).I64(2).I32(1);
    PriceLocator(bytes.I32(1), 1, 11).I64(0).I64(1).I32(0);
    bytes.I64(1).I64(1).I32(1).I64(1).I64(1).I32(1).Close();
    bytes.Open().U8(1).I32(0).Open().U8(1).Close().Close();
    return bytes.I32(0).I64(0).I64(1).Close();
}

Bytes CalIns(int32_t kind, int32_t code, uint8_t version = 1, int32_t innerKind = 5)
{
    CWireBytes bytes;
    Base(bytes.Open().U8(version));
    bytes.Open().I32(kind);
    ServerRecord(bytes, innerKind).Close();
    return bytes.I32(code).Close();
}

template <typename A> bool ReadImplied(A& action, const Bytes& bytes)
{
    CBlobField blob(&actionstest::FixtureSerializers(), 3);
    Load(blob, bytes);
    return action.Deserialise(blob);
}

Bytes WriteImplied(const CoreActionTypes::CBaseAction& action)
{
    return actionstest::Write(action, &actionstest::FixtureSerializers());
}

TEST(ImpliedPriceActionsTest, InsertCarriesTheServerRecord)
{
    recordstest::EnsurePriceRecordTypes();
    CCalInsAction action;
    EXPECT_EQ(action.GetTypeCode(), 0x80000bu);
    EXPECT_STREQ(action.GetName(), L"Implied Price Insert");
    EXPECT_EQ(action.GetReasonCode(), 1);
    EXPECT_TRUE(action.IsModifying());
    EXPECT_TRUE(WriteImplied(action).empty()) << "no record";

    const Bytes stored = CalIns(5, 2);
    ASSERT_TRUE(ReadImplied(action, stored));
    ASSERT_NE(action.GetRecord(), nullptr);
    EXPECT_NE(dynamic_cast<const CExternalCalRecord*>(action.GetRecord()), nullptr);
    EXPECT_EQ(action.GetRecord()->GetConstituents().size(), 2u);
    EXPECT_EQ(action.GetReasonCode(), 2);
    EXPECT_EQ(action.GetEngineId(), CEngineId(9));
    EXPECT_EQ(WriteImplied(action), stored);
    EXPECT_EQ(WriteImplied(*action.Clone()), stored);

    // A server record whose own part names another kind keeps its class.
    const Bytes innerKind3 = CalIns(5, 1, 1, 3);
    CCalInsAction other;
    ASSERT_TRUE(ReadImplied(other, innerKind3));
    EXPECT_EQ(other.GetRecord()->GetCalculationKind(), 3);
    EXPECT_EQ(WriteImplied(other), innerKind3);

    recordstest::CFakeResolutionDB naming;
    const std::wstring log = Render(*action.CreateLogElement(naming));
    EXPECT_EQ(log.rfind(L"<CALINS EngineID=\"9\"><PRICEINFO", 0), 0u) << log;
    EXPECT_NE(log.find(L"<CONSTITUENTS><CONSTITUENT EngineId=\"1\" PriceId=\"10\" DealVolume=\"2.5\"/>"
                       L"<CONSTITUENT EngineId=\"1\" PriceId=\"11\" DealVolume=\"0\"/></CONSTITUENTS></PRICEINFO>"
                       L"</CALINS>"),
              std::wstring::npos)
        << log;
}

TEST(ImpliedPriceActionsTest, InsertRefusesOtherKindsAndCodes)
{
    recordstest::EnsurePriceRecordTypes();
    const struct
    {
        int32_t kind;
        int32_t code;
        uint8_t version;
        bool reads;
    } cases[] = {
        {5, 1, 1, true},     {5, 57010, 1, true},  {5, 1, 7, true},     {5, 0, 1, false},
        {5, 57011, 1, false}, {6, 1, 1, false},    {-1, 1, 1, false},   {0, 1, 1, false},
        {3, 1, 1, false},    {4, 1, 1, false},     {5, 1, 0, false},
    };
    for (const auto& c : cases)
    {
        CCalInsAction action;
        EXPECT_EQ(ReadImplied(action, CalIns(c.kind, c.code, c.version)), c.reads)
            << c.kind << " " << c.code << " " << int(c.version);
    }
}

Bytes CalDel(int32_t code, uint8_t version = 1)
{
    CWireBytes bytes;
    Base(bytes.Open().U8(version)).I32(code);
    PriceLocator(bytes, 9, 77);
    bytes.Open().U8(3).I32(1).I32(2).I32(3).I32(4).I32(5).Close();
    return bytes.U16(2024).U16(3).U16(5).U16(14).U16(9).U16(30).U16(15).U16(250).Close();
}

TEST(ImpliedPriceActionsTest, DeleteFormAndLog)
{
    CCalDelAction action;
    EXPECT_EQ(action.GetTypeCode(), 0x80000cu);
    EXPECT_STREQ(action.GetName(), L"Implied Price Delete");
    EXPECT_EQ(action.GetReasonCode(), 57007);
    EXPECT_NE(action.GetTime().wYear, 0);
    action.SetReasonCode(57006);
    action.SetPriceLocator(CPriceLocator(CEngineId(9), COrderId(77)));
    action.SetTarget(CActionTarget(1, 2, 3, 4, 5));
    action.SetTime(kTime);
    const Bytes stored = CalDel(57006);
    EXPECT_EQ(WriteImplied(action), stored);
    EXPECT_EQ(stored.size(), 68u);
    EXPECT_EQ(action.GetEngineId(), CEngineId(9));

    recordstest::CFakeResolutionDB naming;
    EXPECT_EQ(Render(*action.CreateLogElement(naming)),
              L"<CALDEL EngineID=\"9\"><OLDPRICE EngineId=\"9\" PriceId=\"77\"/>"
              L"<INSTRUCTEDBY BrokerCompanyID=\"4\" CompanyID=\"1\" UserID=\"2\" AccountID=\"5\" "
              L"PerformedByUserID=\"3\"/></CALDEL>");

    for (auto [code, reads] : {std::pair{1, true}, {57010, true}, {0, false}, {57011, false}})
    {
        CCalDelAction read;
        EXPECT_EQ(ReadImplied(read, CalDel(code)), reads) << code;
        if (reads)
        {
            EXPECT_EQ(read.GetReasonCode(), code);
            EXPECT_EQ(read.GetTime(), kTime);
            EXPECT_EQ(read.GetTarget(), CActionTarget(1, 2, 3, 4, 5));
        }
    }
    CCalDelAction versionZero;
    EXPECT_FALSE(ReadImplied(versionZero, CalDel(1, 0)));
}

class CPropertiesLookup : public IInstrumentPropertiesLookup
{
public:
    bool GetProperties(int32_t serverId, const CInstLocator& locator, InstrumentProperties::CRecord& out) const override
    {
        if (serverId != kOwnServer)
            return false;
        out.SectionMask |= InstrumentProperties::CorePropertyFlags;
        out.PropertyFlags =
            findBest.count(locator.GetInstrumentId()) ? InstrumentProperties::Flags::FIND_BEST_SINGLE_DEAL : 0;
        return true;
    }
    std::set<uint32_t> findBest;
};

std::unique_ptr<CZQRecord> Price(uint32_t instrument, int32_t order, int32_t side)
{
    auto price = std::make_unique<CZQRecord>(CInstLocator(instrument, 0, 0, 0, 0), side);
    price->SetPriceLocator(CPriceLocator(CEngineId(1), COrderId(order)));
    price->SetBidAskPrice(side, CZQRecord::CPrice(100 + order));
    price->SetQuantity(CQuantity(50));
    return price;
}

TEST(ImpliedPriceActionsTest, DealPlanFollowsTheConstituents)
{
    recordstest::EnsurePriceRecordTypes();
    recordstest::EnsureInstrumentPropertyTypes();
    // Implied bid on 300 = bid 100 (order 1) + ask 200 (order 2, deal volume 3)
    // + ask 201 (order 3, excluded) + an implied leg of kind 3 on 301 made of
    // ask 202 (order 4).
    CSystemCalRecord inner(nullptr, PeriodSpreadCalculation, CInstLocator(301, 0, 0, 0, 0));
    inner.SetPriceLocator(CPriceLocator(CEngineId(0), COrderId(8)));
    inner.SetSide(kAskSide);
    inner.AddConstituent(*Price(202, 4, kAskSide), CQuantity(), false, CRatio(1), true);
    CSystemCalRecord implied(nullptr, CombinationLegCalculation, CInstLocator(300, 0, 0, 0, 0));
    implied.SetPriceLocator(CPriceLocator(CEngineId(0), COrderId(9)));
    implied.SetBidAskPrice(kBidSide, CZQRecord::CPrice(7));
    implied.AddConstituent(*Price(100, 1, kBidSide), CQuantity(), false, CRatio(1), true);
    implied.AddConstituent(*Price(200, 2, kAskSide), CQuantity(3), true, CRatio(1), true);
    implied.AddConstituent(*Price(201, 3, kAskSide), CQuantity(0), true, CRatio(1), true);
    implied.AddConstituent(inner, CQuantity(), false, CRatio(1), true);

    CPropertiesLookup properties;
    properties.findBest = {100, 200, 301};
    const auto action = MakeDealAction(implied, CQuantity(5), &properties, CActionTarget(1, 2, 3, 4, 5));
    EXPECT_EQ(action->GetPriceLocator(), CPriceLocator(CEngineId(0), COrderId(9)));
    EXPECT_EQ(action->GetTarget(), CActionTarget(1, 2, 3, 4, 5));
    const CDealInfoNode& root = action->GetDealInfo();
    EXPECT_EQ(root.GetCalculationKind(), CombinationLegCalculation);
    EXPECT_EQ(root.GetPrice(), CZQRecord::CPrice(-7));
    EXPECT_EQ(root.GetQuantity(), CQuantity(5));
    EXPECT_EQ(root.GetSide(), kBidSide);
    EXPECT_EQ(root.GetPriceLocator(), CPriceLocator(CEngineId(0), COrderId(9)));
    ASSERT_EQ(root.GetChildCount(), 3u);
    const struct
    {
        uint32_t instrument;
        CQuantity quantity;
        CPriceLocator named;
        int32_t kind;
    } expected[] = {
        {100, CQuantity(5), CPriceLocator(), 0},                                 // the server finds the best
        {200, CQuantity(3), CPriceLocator(CEngineId(1), COrderId(2)), 0},        // its own deal volume
        {301, CQuantity(5), CPriceLocator(), PeriodSpreadCalculation},          // nested
    };
    for (size_t i = 0; i < 3; ++i)
    {
        const CDealInfoNode& node = root.GetChild(i);
        EXPECT_EQ(node.GetInstLocator().GetInstrumentId(), expected[i].instrument) << i;
        EXPECT_EQ(node.GetQuantity(), expected[i].quantity) << i;
        EXPECT_EQ(node.GetPriceLocator(), expected[i].named) << i;
        EXPECT_EQ(node.GetCalculationKind(), expected[i].kind) << i;
        EXPECT_EQ(node.GetEngineId(), CEngineId(expected[i].kind ? 0 : 1)) << i;
    }
    ASSERT_EQ(root.GetChild(2).GetChildCount(), 1u);
    EXPECT_EQ(root.GetChild(2).GetChild(0).GetPriceLocator(), CPriceLocator(CEngineId(1), COrderId(4)));
    EXPECT_EQ(root.GetChild(2).GetChild(0).GetPrice(), CZQRecord::CPrice(104));

    // Without instrument properties every price is named.
    const auto unnamed = MakeDealAction(implied, CQuantity(5), nullptr, CActionTarget());
    EXPECT_EQ(unnamed->GetDealInfo().GetChild(0).GetPriceLocator(), CPriceLocator(CEngineId(1), COrderId(1)));

    // The form: version 0 (any read), base, locator, plan, target.
    CWireBytes bytes;
    Base(bytes.Open().U8(0));
    PriceLocator(bytes, 0, 9);
    CBlobField plan(nullptr, 3);
    ASSERT_TRUE(plan.Allocate(root.GetSerialisedSize()));
    ASSERT_TRUE(root.Write(plan));
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    plan.GetBuffer(data, size);
    bytes.Append(Bytes(data, data + size)).Open().U8(3).I32(1).I32(2).I32(3).I32(4).I32(5).Close().Close();
    EXPECT_EQ(WriteImplied(*action), bytes.Get());
    Bytes otherVersion = bytes.Get();
    otherVersion[4] = 6;
    CDealAction read;
    ASSERT_TRUE(ReadImplied(read, otherVersion));
    EXPECT_EQ(read.GetDealInfo().GetChildCount(), 3u);
    EXPECT_EQ(read.GetEngineId(), CEngineId());
    EXPECT_EQ(WriteImplied(read), bytes.Get());

    recordstest::CFakeResolutionDB naming;
    const std::wstring log = Render(*action->CreateLogElement(naming));
    EXPECT_EQ(log.rfind(L"<DEALCALCULATION><DEALINFO PriceValue=\"p7/1@300\" Quantity=\"q5/1@300\">", 0), 0u) << log;
}
}
}
