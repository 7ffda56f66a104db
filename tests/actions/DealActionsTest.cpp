#include "ActionTesting.h"

#include "actions/ClearingDealInfoAction.h"
#include "actions/DealActionResult.h"
#include "actions/DealConfirmAction.h"
#include "actions/DealPriceAction.h"
#include "actions/DealSpreadBreakAction.h"
#include "actions/DealVolumeAction.h"
#include "actions/PostDealInfoAction.h"
#include "actions/VoiceDealConfirmAction.h"
#include "records/DealRecord.h"
#include "records/DealRecordCapability.h"
#include "tests/records/DealRecordTypes.h"
#include "tests/records/FakeResolutionDB.h"
#include "tests/records/SessionContainer.h"
#include "tests/support/DealRecordStandIn.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

using actionstest::Bytes;
using actionstest::Load;
using actionstest::Render;
using actionstest::Write;
using testsupport::CWireBytes;

namespace
{
using CQuantity = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CQuantityTag>;
using CPrice = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CPriceTag>;

CWireBytes& Base(CWireBytes& bytes)
{
    return bytes.U32(1).U8(0);
}
CWireBytes& PriceLocator(CWireBytes& bytes, uint32_t engine, int32_t order)
{
    return bytes.U32(9).U8(1).U32(engine).I32(order);
}
CWireBytes& Target(CWireBytes& bytes, int32_t company, int32_t user, int32_t performer, int32_t broker, int32_t account)
{
    return bytes.U32(21).U8(3).I32(company).I32(user).I32(performer).I32(broker).I32(account);
}
CWireBytes& Instrument(CWireBytes& bytes, uint32_t id)
{
    return bytes.U32(25).U8(1).U32(id).U32(0).U32(0).U32(0).U32(0).U32(0);
}
CWireBytes& DealKey(CWireBytes& bytes, int32_t server, uint32_t deal)
{
    return bytes.U32(9).U8(1).I32(server).U32(deal);
}
CWireBytes& Rational(CWireBytes& bytes, int64_t numerator, int64_t denominator)
{
    return bytes.I64(numerator).I64(denominator);
}
// The section of a price reference: kind byte, reference value, locator.
CWireBytes& Reference(CWireBytes& bytes, uint8_t kind, int32_t value, uint32_t engine, int32_t order)
{
    bytes.U32(19).U8(1).U8(kind).I32(value);
    return PriceLocator(bytes, engine, order);
}

// The attribute values' own form (tested with the values themselves).
Bytes CollectionBytes(const PrcFmt::CAttribValsCollection& values)
{
    CBlobField blob(nullptr, 3);
    EXPECT_TRUE(blob.Allocate(values.GetSerialisedSize()) && values.Serialise(blob));
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    blob.GetBuffer(data, size);
    return Bytes(data, data + size);
}

CDealPriceReference MakeReference(int32_t kind, int32_t value, uint32_t engine, int32_t order, int32_t memory)
{
    CDealPriceReference reference;
    reference.Kind = kind;
    reference.ReferenceValue = value;
    reference.Locator = CPriceLocator(CEngineId(engine), COrderId(order));
    reference.MemoryValue = memory;
    return reference;
}

// Deal actions over a session whose deal records travel as their key only.
class DealActions : public testing::Test
{
protected:
    void SetUp() override
    {
        recordstest::EnsureDealRecordTypes();
        m_serializers.Insert(CDealRecord::kSerializerTypeId, std::make_shared<testsupport::CDealStandIn>());
    }

    bool Read(CoreActionTypes::CBaseAction& action, const Bytes& bytes)
    {
        CBlobField blob(&m_serializers, 3);
        Load(blob, bytes);
        return action.Deserialise(blob);
    }
    Bytes Written(const CoreActionTypes::CBaseAction& action) { return Write(action, &m_serializers); }

    CSerializerContainer m_serializers;
    recordstest::CFakeResolutionDB m_naming;
};
}

TEST_F(DealActions, AConfirmationCarriesItsRecordFlagsPriceReferencesAndValues)
{
    CDealRecord deal;
    deal.SetDealKey(5, CDealId(77));
    deal.SetChangeKind(DealChangeInsert);
    deal.GetPriceReferences() = {MakeReference(1, 10, 3, 100, 2), MakeReference(2, 20, 3, 200, 0)};
    CDealConfirmAction action(deal);
    action.SetDealFlags(CDealConfirmAction::ForceDeal | CDealConfirmAction::OverrideCredit);
    action.SetPriceLocator(CPriceLocator(CEngineId(3), COrderId(-9)));
    action.SetValues(0x1122334455667788ull, 7);

    CWireBytes expected;
    expected.Open().U8(4);
    Base(expected);
    testsupport::DealBytes(expected, 5, 77).U32(0x41);
    PriceLocator(expected, 3, -9).U32(2);
    // The first reference is marked 2: the two go in swapped order.
    Reference(expected, 2, 20, 3, 200);
    Reference(expected, 1, 10, 3, 100);
    expected.I64(0x1122334455667788).I64(7).Close();
    EXPECT_EQ(Written(action), expected.Get());

    CDealConfirmAction read;
    ASSERT_TRUE(Read(read, expected));
    EXPECT_EQ(read.GetDeal().GetDealKey(), CDealLocator(5, CDealId(77)));
    EXPECT_EQ(read.GetDealFlags(), 0x41u);
    EXPECT_EQ(read.GetPriceLocator(), action.GetPriceLocator());
    EXPECT_EQ(read.GetFirstValue(), 0x1122334455667788ull);
    EXPECT_EQ(read.GetSecondValue(), 7u);
    // In the order written, as the action's and the record's references.
    ASSERT_EQ(read.GetPriceReferences().size(), 2u);
    EXPECT_EQ(read.GetPriceReferences()[0].ReferenceValue, 20);
    EXPECT_EQ(read.GetDeal().GetPriceReferences(), read.GetPriceReferences());
    EXPECT_EQ(read.GetEngineId(), CEngineId(3));
}

TEST(DealConfirmationRecord, TheSessionsDealRecordFormTravelsInside)
{
    // The session's own serializers, for a server that knows the deal
    // record's annotations and group id: the record's form (pinned byte for
    // byte by the record's tests) sits between the base part and the flags,
    // and every field, member and reference comes back.
    recordstest::EnsureDealRecordTypes();
    CapabilityManifest::CManifest manifest;
    recordstest::AddTags<DealRecord::CSubManifest>(manifest, {1, 3});
    const std::unique_ptr<CSerializerContainer> serializers = recordstest::SessionContainer(manifest);

    CDealRecord deal;
    deal.SetDealKey(4, CDealId(77));
    deal.SetInstrument(CInstLocator(10, 0x105, 3, 5, 0), L"Bund");
    deal.SetQuantityAndUnit(Quintrel_Numeric::CPrecisionDouble(25, 0), L"Lots");
    deal.SetInitiator(CDealParty{12, 11, 13, 14, L"IC", L"IB", L"IT", L"IU", 31, L"IA"});
    deal.SetAggressor(CDealParty{22, 21, 23, 24, L"AC", L"AB", L"AT", L"AU", 32, L"AA"});
    deal.SetSideAndPrice(InitiatorBought, Quintrel_Numeric::CPrecisionDouble(-101.5, 1));
    deal.SetChangeKind(DealChangeUpdate);
    deal.SetConfirmState(0x10);
    deal.SetClearingHouse(L"CH");
    deal.SetSettlementPrice(Quintrel_Numeric::CPrecisionDouble(99.25, 2));
    deal.GetAnnotations().Add(L"note", L"text");
    deal.SetGroupId(DealGroupId::CGroupId(0x0A0B0C0D));
    deal.GetPriceReferences() = {MakeReference(1, 10, 3, 100, 0)};
    CDealConfirmAction action(deal);
    action.SetPriceLocator(CPriceLocator(CEngineId(3), COrderId(100)));

    CBlobField alone(serializers.get(), 3);
    ASSERT_TRUE(alone.Allocate(deal.GetSerialisedSize(alone)) && deal.Serialise(alone));
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    alone.GetBuffer(data, length);
    CWireBytes expected;
    expected.Open().U8(4);
    Base(expected);
    expected.Append(Bytes(data, data + length)).U32(CDealConfirmAction::PopupConfirm);
    PriceLocator(expected, 3, 100).U32(1);
    Reference(expected, 1, 10, 3, 100);
    expected.I64(0).I64(0).Close();
    const Bytes written = Write(action, serializers.get());
    EXPECT_EQ(written, expected.Get());

    CDealConfirmAction read;
    CBlobField in(serializers.get(), 3);
    Load(in, written);
    ASSERT_TRUE(read.Deserialise(in));
    const CDealRecord& back = read.GetDeal();
    EXPECT_EQ(back.GetDealKey(), deal.GetDealKey());
    EXPECT_EQ(back.GetInstrumentName(), L"Bund");
    EXPECT_EQ(back.GetAggressor(), deal.GetAggressor());
    EXPECT_EQ(back.GetInitiator(), deal.GetInitiator());
    EXPECT_EQ(back.GetChangeKind(), DealChangeUpdate);
    EXPECT_EQ(back.GetConfirmState(), 0x10u);
    EXPECT_EQ(back.GetClearingHouse(), L"CH");
    EXPECT_TRUE(SettlementPricesEqual(back, deal));
    EXPECT_EQ(back.GetAnnotations(), deal.GetAnnotations());
    EXPECT_EQ(back.GetGroupId(), deal.GetGroupId());
    EXPECT_EQ(back.GetPriceReferences(), deal.GetPriceReferences());
    EXPECT_EQ(in.GetPosition(), written.size());
}

TEST_F(DealActions, OnlyTwoReferencesWithTheFirstMarkedTwoAreSwapped)
{
    struct Case
    {
        std::vector<int32_t> marks; // one reference per mark, values 1, 2, 3...
        std::vector<int32_t> written;
    };
    const Case cases[] = {
        {{2}, {1}},
        {{0, 2}, {1, 2}},
        {{2, 0}, {2, 1}},
        {{2, 2}, {2, 1}},
        {{2, 0, 0}, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        CDealRecord deal;
        for (size_t i = 0; i < c.marks.size(); ++i)
            deal.GetPriceReferences().push_back(MakeReference(1, static_cast<int32_t>(i + 1), 1, 1, c.marks[i]));
        CDealConfirmAction read;
        ASSERT_TRUE(Read(read, Written(CDealConfirmAction(deal))));
        std::vector<int32_t> written;
        for (const CDealPriceReference& reference : read.GetPriceReferences())
            written.push_back(reference.ReferenceValue);
        EXPECT_EQ(written, c.written) << c.marks.size() << " references";
    }
}

TEST_F(DealActions, OlderConfirmationsLeaveTheMembersTheyLackAlone)
{
    CWireBytes v3;
    v3.Open().U8(3);
    Base(v3);
    testsupport::DealBytes(v3, 1, 2).U32(4);
    PriceLocator(v3, 6, 7).U32(1);
    Reference(v3, 1, 5, 6, 7);
    v3.Close();
    CDealConfirmAction third;
    ASSERT_TRUE(Read(third, v3));
    EXPECT_EQ(third.GetFirstValue(), 0u);
    EXPECT_EQ(third.GetSecondValue(), 0u);
    EXPECT_EQ(third.GetPriceReferences().size(), 1u);

    CWireBytes v1;
    v1.Open().U8(1);
    Base(v1);
    testsupport::DealBytes(v1, 1, 2).U32(0).Close();
    CDealConfirmAction first;
    ASSERT_TRUE(Read(first, v1));
    EXPECT_EQ(first.GetDealFlags(), 0u);
    EXPECT_EQ(first.GetPriceLocator(), CPriceLocator());
    EXPECT_TRUE(first.GetPriceReferences().empty());

    Bytes versionZero = v1.Get();
    versionZero[4] = 0;
    EXPECT_FALSE(Read(first, versionZero));
    // A reference count beyond the bytes left is refused.
    CWireBytes tooMany;
    tooMany.Open().U8(3);
    Base(tooMany);
    testsupport::DealBytes(tooMany, 1, 2).U32(4);
    PriceLocator(tooMany, 6, 7).U32(1000).Close();
    EXPECT_FALSE(Read(first, tooMany));
}

TEST_F(DealActions, AConfirmationCloneCopiesItsRecordsAndTheLogShowsItsFlags)
{
    CDealConfirmAction action;
    EXPECT_EQ(action.GetDealFlags(), CDealConfirmAction::PopupConfirm);
    action.SetSecondDeal(std::make_shared<CDealRecord>());
    auto clone = action.Clone();
    auto& copy = static_cast<CDealConfirmAction&>(*clone);
    EXPECT_NE(copy.GetSharedDeal(), action.GetSharedDeal());
    EXPECT_NE(copy.GetSecondDeal(), action.GetSecondDeal());
    ASSERT_TRUE(copy.GetSecondDeal());

    EXPECT_EQ(Render(*action.CreateLogElement(m_naming)),
              L"<DEALCONFIRM Action=\"Deal Action Unknown\" ForceDeal=\"false\" OverrideCredit=\"false\" "
              L"PopupConfirm=\"true\" EngineID=\"0\" PriceID=\"0\" IgnoreMinimumQuantity=\"false\" "
              L"IgnoreSessionManualDeals=\"false\"/>");
    copy.GetDeal().SetChangeKind(DealChangeDelete);
    copy.SetDealFlags(0xC5);
    copy.SetPriceLocator(CPriceLocator(CEngineId(4), COrderId(-1)));
    EXPECT_EQ(Render(*copy.CreateLogElement(m_naming)),
              L"<DEALCONFIRM Action=\"Delete\" ForceDeal=\"true\" OverrideCredit=\"true\" PopupConfirm=\"false\" "
              L"EngineID=\"4\" PriceID=\"-1\" IgnoreMinimumQuantity=\"true\" IgnoreSessionManualDeals=\"true\"/>");
}

TEST_F(DealActions, ADealOnAPrice)
{
    const CDealPriceAction action(CPriceLocator(CEngineId(8), COrderId(31)), CQuantity(1, 3),
                                  CActionTarget(11, 22, 33, 44, 55));
    CWireBytes expected;
    expected.Open().U8(2);
    Base(expected);
    PriceLocator(expected, 8, 31);
    Rational(expected, 1, 3);
    Target(expected, 11, 22, 33, 44, 55).U32(0).Close();
    EXPECT_EQ(Written(action), expected.Get());
    EXPECT_EQ(expected.Size(), 68u);

    // Version 1 has no reserved word.
    CWireBytes v1;
    v1.Open().U8(1);
    Base(v1);
    PriceLocator(v1, 8, 31);
    Rational(v1, 5, 2);
    Target(v1, 1, 2, 3, 4, 0).Close();
    CDealPriceAction read;
    ASSERT_TRUE(Read(read, v1));
    EXPECT_EQ(read.GetQuantity(), CQuantity(5, 2));
    EXPECT_EQ(read.GetEngineId(), CEngineId(8));

    EXPECT_EQ(Render(*action.CreateLogElement(m_naming)),
              L"<DEALPRICE EngineID=\"8\"><INSTRUCTEDBY BrokerCompanyID=\"44\" CompanyID=\"11\" UserID=\"22\" "
              L"AccountID=\"55\" PerformedByUserID=\"33\"/><DEALINFO EngineID=\"8\" PriceID=\"31\" "
              L"Quantity=\"0.333333\"/></DEALPRICE>");
    const CDealPriceAction large(CPriceLocator(), CQuantity(2500000), CActionTarget());
    EXPECT_NE(Render(*large.CreateLogElement(m_naming)).find(L"Quantity=\"2.5e+06\""), std::wstring::npos);
}

TEST_F(DealActions, AVolumeDealItsNameAndItsLog)
{
    CDealVolumeAction action;
    action.SetQuantity(CQuantity(10));
    action.SetPrice(CPrice(-99, 2));
    action.SetInstrument(CInstLocator(12, 0, 0, 0, 0));
    action.SetEngineId(CEngineId(6));
    action.SetSide(1);
    action.SetInstructedBy(CActionTarget(1, 2, 3, 4, 0));
    const Bytes values = CollectionBytes(PrcFmt::CAttribValsCollection());
    CWireBytes expected;
    expected.Open().U8(3);
    Base(expected);
    Rational(expected, 10, 1);
    Rational(expected, -99, 2);
    Instrument(expected, 12).U32(6).U8(1).U32(0);
    Target(expected, 1, 2, 3, 4, 0).Append(values).U32(0);
    Rational(expected, 0, 1).I32(0).Close();
    EXPECT_EQ(Written(action), expected.Get());

    CDealVolumeAction read;
    ASSERT_TRUE(Read(read, expected));
    EXPECT_EQ(read.GetSide(), 1);
    EXPECT_EQ(read.GetEngineId(), CEngineId(6));
    EXPECT_EQ(Written(read), expected.Get());
    // The side is kept only when everything was read: here the reserved
    // values are cut short.
    Bytes cut = expected.Get();
    cut.resize(cut.size() - 8);
    cut[0] = static_cast<uint8_t>(cut.size() - 4);
    CDealVolumeAction partial;
    EXPECT_FALSE(Read(partial, cut));
    EXPECT_EQ(partial.GetSide(), 0);

    EXPECT_STREQ(action.GetName(), L"Deal Volume");
    EXPECT_EQ(Render(*action.CreateLogElement(m_naming)),
              L"<DEALVOL EngineID=\"6\"><INSTRUCTEDBY BrokerCompanyID=\"4\" CompanyID=\"1\" UserID=\"2\" "
              L"PerformedByUserID=\"3\"/><INSTRUMENT ID=\"12\" FirstSeqID=\"0\" FirstSeqItemID=\"0\" "
              L"SecondSeqID=\"0\" SecondSeqItemID=\"0\" BidAsk=\"Bid\">Instrument &lt;12&gt;</INSTRUMENT>"
              L"<DEALINFO PriceValue=\"p99/2@12\" Quantity=\"q10/1@12\"/></DEALVOL>");
    action.SetDealFlags(CDealVolumeAction::FindBestSingleDeal);
    action.SetSide(2);
    EXPECT_STREQ(action.GetName(), L"Find Best Single Deal");
    const std::wstring best = Render(*action.CreateLogElement(m_naming));
    EXPECT_EQ(best.rfind(L"<DEALBEST EngineID=\"6\">", 0), 0u);
    EXPECT_NE(best.find(L"BidAsk=\"Ask\""), std::wstring::npos);
    EXPECT_NE(best.find(L"PriceValue=\"p-99/2@12\""), std::wstring::npos);
}

TEST_F(DealActions, AVoiceDealAnswerAndItsOlderForms)
{
    CDealAccountOverrides overrides;
    overrides.SetInitiatorAccount(44);
    const CVoiceDealConfirmAction action(CDealKey(3, CDealId(900)), CVoiceDealConfirmAction::AnswersAggressor, true,
                                         CAdditionalDealInfoList(), overrides);
    CWireBytes expected;
    expected.Open().U8(3).I32(1);
    DealKey(expected, 3, 900).I32(2);
    expected.U32(5).U8(1).U32(0);                 // no further values
    expected.U32(13).U8(1).U32(1).U32(0).I32(44); // the initiator's account
    expected.Close();
    EXPECT_EQ(Written(action), expected.Get());
    EXPECT_EQ(Render(*action.CreateLogElement(m_naming)),
              L"<VOICEDEAL_CONFIRM Confirm=\"true\" DealId=\"900\" InitiatorAggressor=\"2\"/>");

    // A version-1 answer has neither values nor overrides.
    CWireBytes v1;
    v1.Open().U8(1).I32(5);
    DealKey(v1, 3, 901).I32(1).Close();
    CVoiceDealConfirmAction read;
    ASSERT_TRUE(Read(read, v1));
    EXPECT_TRUE(read.IsConfirm()); // any non-zero value confirms
    EXPECT_TRUE(read.GetAdditionalInformation().empty());
    EXPECT_TRUE(read.GetAccountOverrides().IsEmpty());

    // Values and overrides of both parties survive a round trip.
    CAdditionalDealInfoList information(1);
    information[0].attributeIndex = 2;
    information[0].side = 4;
    information[0].value.SetInt32(-5);
    overrides.SetAggressorAccount(-12);
    const CVoiceDealConfirmAction full(CDealKey(1, CDealId(2)), 3, false, information, overrides);
    ASSERT_TRUE(Read(read, Written(full)));
    EXPECT_EQ(read.GetAdditionalInformation(), information);
    EXPECT_EQ(read.GetAccountOverrides(), overrides);
    EXPECT_TRUE(read.GetAccountOverrides().HasFlags(CDealAccountOverrides::Initiator, 1));
    EXPECT_EQ(overrides.GetSerializedSize(), 21u);
}

TEST_F(DealActions, AccountOverridesTellThePartiesApart)
{
    CDealAccountOverrides overrides;
    EXPECT_TRUE(overrides.IsEmpty());
    overrides.SetAggressorAccount(7);
    EXPECT_FALSE(overrides.HasFlags(2, 1));
    EXPECT_TRUE(overrides.HasFlags(1, 1)); // any code but 2 is the aggressor
    EXPECT_TRUE(overrides.HasFlags(3, 1));
    EXPECT_EQ(overrides.GetSerializedSize(), 17u);
}

TEST_F(DealActions, PostDealInformationAndClearingInformation)
{
    const CPostDealInfoAction post(CDealKey(2, CDealId(5)), CAdditionalDealInfoList(), CInstLocator(9, 0, 0, 0, 0), 3);
    CWireBytes expected;
    expected.Open().U8(2);
    DealKey(expected, 2, 5).U32(5).U8(1).U32(0);
    Instrument(expected, 9).U32(3).Close();
    EXPECT_EQ(Written(post), expected.Get());
    EXPECT_EQ(Render(*post.CreateLogElement(m_naming)), L"<POST_DEAL_INFO DealId=\"5\"/>");

    CWireBytes v1;
    v1.Open().U8(1);
    DealKey(v1, 2, 6).U32(5).U8(1).U32(0);
    Instrument(v1, 9).Close();
    CPostDealInfoAction read;
    ASSERT_TRUE(Read(read, v1));
    EXPECT_EQ(read.GetValue(), 1u);
    EXPECT_EQ(read.GetDeal().GetDealId(), CDealId(6));

    const CClearingDealInfoAction clearing(CDealKey(2, CDealId(5)), ClearingGranted, CDealClearingId(31));
    CWireBytes clearingBytes;
    clearingBytes.Open().U8(1);
    DealKey(clearingBytes, 2, 5).U32(2).U32(31).Close();
    EXPECT_EQ(Written(clearing), clearingBytes.Get());
    struct Case
    {
        uint32_t state;
        const wchar_t* name;
    };
    for (const Case c : {Case{1, L"PENDING"}, Case{2, L"GRANTED"}, Case{4, L"REFUSED"}, Case{3, L"NOT CLEARED"},
                         Case{0, L"NOT CLEARED"}, Case{8, L"NOT CLEARED"}})
        EXPECT_EQ(Render(*CClearingDealInfoAction(CDealKey(), c.state, CDealClearingId(1)).CreateLogElement(m_naming)),
                  L"<CLEARING_DEAL_INFO DealId=\"0\" ClearingState=\"" + std::wstring(c.name) +
                      L"\" ClearingId=\"1\"/>");

    // The state is kept only when the clearing id was read too.
    CClearingDealInfoAction partial;
    Bytes cut = clearingBytes.Get();
    cut.resize(cut.size() - 4);
    cut[0] = static_cast<uint8_t>(cut.size() - 4);
    EXPECT_FALSE(Read(partial, cut));
    EXPECT_EQ(partial.GetClearingState(), 0u);
}

TEST_F(DealActions, ASpreadBreakWithItsLegsInEachForm)
{
    CSpreadBreakLeg bare;
    bare.SetInstrument(CInstLocator(4, 0, 0, 0, 0));
    bare.SetPrice(CPrice(3, 2));
    bare.SetLegFlags(0x41);
    CSpreadBreakLeg full = bare;
    full.SetDealFlags({0x1, 0x80000000u});
    full.SetDealDate(CSystemTime(2024, 2, 4, 1, 9, 30, 0, 5));
    CDealParty party;
    party.SetCompany(7, L"Co");
    party.AccountId = 3;
    full.SetInitiator(party);
    full.SetQuantity(CQuantity(25));
    full.SetInitiatorAction(1);
    full.SetNotes({{L"k", L"v"}});

    CWireBytes expected;
    expected.Open().U8(2);
    Base(expected);
    DealKey(expected, 1, 2);
    expected.Open().U8(5);
    Instrument(expected, 4);
    Rational(expected, 3, 2).I32(0x41);
    for (int member = 0; member < 8; ++member)
        expected.I32(0);
    expected.Close();
    expected.Open().U8(5);
    Instrument(expected, 4);
    Rational(expected, 3, 2).I32(0x41);
    expected.I32(1).U32(0x1).U32(0x80000000u);
    expected.I32(1).U16(2024).U16(2).U16(4).U16(1).U16(9).U16(30).U16(0).U16(5);
    expected.I32(1).I32(7).I32(0).I32(0).I32(0).Text(L"Co").Text(L"").Text(L"").Text(L"").I32(3).Text(L"");
    expected.I32(0);
    expected.I32(1);
    Rational(expected, 25, 1).I32(1).I32(1).I32(0);
    expected.I32(1).I32(1).Text(L"k").Text(L"v").Close();
    expected.Close();
    const CDealSpreadBreakAction action(CDealKey(1, CDealId(2)), bare, full);
    EXPECT_EQ(Written(action), expected.Get());
    CDealSpreadBreakAction read;
    ASSERT_TRUE(Read(read, expected));
    EXPECT_EQ(read.GetFirstLeg(), bare);
    EXPECT_EQ(read.GetSecondLeg(), full);

    // Version 1 carries bare legs: everything optional is absent.
    CWireBytes v1;
    v1.Open().U8(1);
    Base(v1);
    DealKey(v1, 1, 3);
    for (int leg = 0; leg < 2; ++leg)
    {
        Instrument(v1, 4);
        Rational(v1, 3, 2).I32(0x41);
    }
    v1.Close();
    ASSERT_TRUE(Read(read, v1));
    EXPECT_EQ(read.GetFirstLeg(), bare);
    EXPECT_EQ(read.GetSecondLeg(), bare);

    EXPECT_EQ(Render(*action.CreateLogElement(m_naming)),
              L"<SPREADBREAK BrokerServerId=\"1\" DealId=\"2\">"
              L"<LEG PriceValue=\"p3/2@4\" ForceDeal=\"true\" OverrideCredit=\"true\"><INSTRUMENT ID=\"4\" "
              L"FirstSeqID=\"0\" FirstSeqItemID=\"0\" SecondSeqID=\"0\" SecondSeqItemID=\"0\">Instrument &lt;4&gt;"
              L"</INSTRUMENT></LEG>"
              L"<LEG PriceValue=\"p3/2@4\" Quantity=\"q25/1@4\" ForceDeal=\"true\" OverrideCredit=\"true\" "
              L"DealFlags=\"-9223372036854775807\" DealDate=\"2024-02-01T09:30:00.005\" InitiatorCompany=\"Co\" "
              L"InitiatorCompanyID=\"7\" InitiatorTrader=\"\" InitiatorTraderID=\"0\" InitiatorUser=\"\" "
              L"InitiatorUserID=\"0\" InitiatorBroker =\"\" InitiatorBrokerID=\"0\" InitiatorAccount=\"\" "
              L"InitiatorAccountID=\"3\" InitiatorAction=\"Buy\"><INSTRUMENT ID=\"4\" FirstSeqID=\"0\" "
              L"FirstSeqItemID=\"0\" SecondSeqID=\"0\" SecondSeqItemID=\"0\">Instrument &lt;4&gt;</INSTRUMENT>"
              L"<ANNOTATIONS><NOTE Label=\"k\">v</NOTE></ANNOTATIONS></LEG></SPREADBREAK>");
}

TEST_F(DealActions, ALegShowsAnAccountOnlyWithANameOrAPositiveId)
{
    struct Case
    {
        int32_t id;
        const wchar_t* name;
        bool shown;
    };
    for (const Case c : {Case{0, L"", false}, Case{-1, L"", false}, Case{4, L"", true}, Case{0, L"Acc", true}})
    {
        CSpreadBreakLeg leg;
        CDealParty party;
        party.AccountId = c.id;
        party.AccountName = c.name;
        leg.SetAggressor(party);
        const std::wstring text = Render(*CreateLegElement(leg, m_naming));
        EXPECT_EQ(text.find(L"AggressorAccountID") != std::wstring::npos, c.shown) << c.id << " " << c.name;
        EXPECT_EQ(text.find(L"AggressorAccount=") != std::wstring::npos, c.shown);
    }
}

TEST(DealActionResultTest, EveryCodeHasItsText)
{
    EXPECT_STREQ(GetDealActionResultText(0), L"Price is out of range.");
    EXPECT_STREQ(GetDealActionResultText(5), L"Deal Action appears to be valid.");
    EXPECT_STREQ(GetDealActionResultText(13), L"Manual deals are not permitted for this session.");
    EXPECT_STREQ(GetDealActionResultText(17),
                 L"User does not have permission to ignore the session's manual deal status.");
    EXPECT_STREQ(GetDealActionResultText(18), L"Unknown Error.");
    EXPECT_STREQ(GetDealActionResultText(0xFFFFFFFFu), L"Unknown Error.");
}
