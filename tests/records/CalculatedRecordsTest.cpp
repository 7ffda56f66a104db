// Implied-price records: constituents, depth and count, duplicates, copies,
// the server record's blob form, and the client record's leg and finishing
// rules.
#include "records/BlobField.h"
#include "records/CalculatedZqRecord.h"
#include "records/ExternalCalRecord.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/SerializerContainer.h"
#include "records/SystemCalRecord.h"

#include "BlobBytes.h"
#include "PriceRecordTypes.h"
#include "tests/support/PriceRecordStandIn.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

#include <boost/rational.hpp>

#include <limits>
#include <string>
#include <vector>

namespace calculatedrecordstest
{
namespace
{
using namespace DuviZode;
using CPrice = CZQRecord::CPrice;
using CQuantity = CZQRecord::CQuantity;
using recordstest::Bytes;
using testsupport::CWireBytes;

const CInstLocator kLeg(100, 0x105, 3, 11, 0);
const CInstLocator kOther(101, 0x105, 3, 11, 0);

class CalculatedRecords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        recordstest::EnsurePriceRecordTypes();
        recordstest::EnsureInstrumentPropertyTypes();
        m_serializers.Insert(CZQRecord::kSerializerTypeId, std::make_shared<testsupport::CRecordStandIn>());
    }

    static std::unique_ptr<CZQRecord> Price(int32_t order, int64_t quantity, int32_t side = kAskSide,
                                            const CInstLocator& instrument = kLeg)
    {
        auto price = std::make_unique<CZQRecord>(instrument, side);
        price->SetPriceLocator(CPriceLocator(CEngineId(1), COrderId(order)));
        price->SetQuantity(CQuantity(quantity));
        price->SetState(ZQS_FIRM);
        price->SetControlFlag(ZQQ_COUNTERPARTY_OK, true);
        return price;
    }

    // An implied price made of plain prices of the given orders.
    static std::unique_ptr<CSystemCalRecord> Implied(int32_t order, std::initializer_list<int32_t> legs)
    {
        auto record = std::make_unique<CSystemCalRecord>(nullptr, PeriodSpreadCalculation, kOther);
        record->SetPriceLocator(CPriceLocator(CEngineId(0), COrderId(order)));
        for (int32_t leg : legs)
            record->AddConstituent(*Price(leg, 5), CQuantity(), false, CRatio(1), true);
        return record;
    }

    static InstrumentProperties::CRecord Properties(uint64_t flags, CQuantity increment = CQuantity(1),
                                                    uint8_t quantityDecimals = 0, uint8_t priceDecimals = 1)
    {
        InstrumentProperties::CRecord record;
        record.SectionMask |= InstrumentProperties::CorePropertyFlags;
        record.PropertyFlags = flags;
        record.QuantityIncrement = increment;
        record.QuantityDisplayFormat.maxDecimals = quantityDecimals;
        record.PriceDisplayFormat.maxDecimals = priceDecimals;
        record.MinQuantity = CQuantity(1);
        return record;
    }

    Bytes Write(const CZQRecord& record)
    {
        CBlobField blob(&m_serializers, 3);
        if (!blob.Allocate(record.GetSerialisedSize(blob)) || !record.Serialise(blob) ||
            blob.GetPosition() != blob.GetSize())
            return {};
        return recordstest::Written(blob);
    }

    bool Read(CZQRecord& record, const Bytes& bytes)
    {
        CBlobField blob(&m_serializers, 3);
        recordstest::Load(blob, bytes);
        return record.Deserialise(blob);
    }

    CSerializerContainer m_serializers;
};

TEST_F(CalculatedRecords, ResetGivesAnEmptyFirmImpliedRecord)
{
    CSystemCalRecord record(nullptr, PeriodAggregationCalculation, kLeg);
    record.SetControlFlag(ZQQ_ALLORNONE | kCounterpartyUndetermined, true);
    record.AddConstituent(*Price(1, 5), CQuantity(), false, CRatio(1), true);
    record.Reset();
    EXPECT_TRUE(record.GetConstituents().empty());
    EXPECT_EQ(record.GetGenerationDepth(), 1u);
    EXPECT_EQ(record.GetConstituentCount(), 0u);
    EXPECT_EQ(record.GetControlFlags() & 0x1F, static_cast<uint32_t>(ZQQ_COUNTERPARTY_OK));
    EXPECT_EQ(record.GetPermittedActions(), 0x80Eu);
    EXPECT_EQ(record.GetState(), static_cast<uint32_t>(ZQS_IMPLIED | ZQS_FIRM));
    EXPECT_TRUE(record.HasPresence(ZQP_COMPANY_ID | ZQP_QUANTITY));
    EXPECT_EQ(record.GetInstLocator(), kLeg);
    EXPECT_EQ(record.GetCalculationKind(), PeriodAggregationCalculation);
}

TEST_F(CalculatedRecords, ConstituentsSetDepthCountAndCarriedFlags)
{
    auto inner = Implied(90, {1, 2}); // depth 1, count 2
    CSystemCalRecord middle(nullptr, PeriodSpreadCalculation, kOther);
    middle.SetPriceLocator(CPriceLocator(CEngineId(0), COrderId(91)));
    middle.AddConstituent(*inner, CQuantity(), false, CRatio(1), true);
    EXPECT_EQ(middle.GetGenerationDepth(), 2u);
    EXPECT_EQ(middle.GetConstituentCount(), 3u);

    CSystemCalRecord record(nullptr, PeriodSpreadCalculation, kOther);
    record.AddConstituent(*Price(3, 5), CQuantity(), false, CRatio(1), true);
    EXPECT_EQ(record.GetGenerationDepth(), 1u);
    EXPECT_EQ(record.GetConstituentCount(), 1u);
    record.AddConstituent(middle, CQuantity(), false, CRatio(1), true);
    EXPECT_EQ(record.GetGenerationDepth(), 3u);
    EXPECT_EQ(record.GetConstituentCount(), 4u);
    EXPECT_EQ(record.GetPlainConstituents().size(), 1u);
    EXPECT_EQ(record.GetImpliedConstituents().size(), 1u);
    EXPECT_FALSE(record.GetImpliedConstituents()[0]->IsOwning()) << "a client leg is referred to";

    // A present zero deal volume is stored but carries nothing.
    auto invalid = Price(4, 5);
    invalid->SetQuantityValid(false);
    invalid->SetPermittedActions(0);
    record.AddConstituent(*invalid, CQuantity(0), true, CRatio(1), true);
    EXPECT_EQ(record.GetConstituentCount(), 5u);
    EXPECT_TRUE(record.IsQuantityValid());
    EXPECT_EQ(record.GetPermittedActions(), 0x80Eu);
    record.AddConstituent(*invalid, CQuantity(), false, CRatio(1), true);
    EXPECT_FALSE(record.IsQuantityValid());
    EXPECT_EQ(record.GetPermittedActions(), 0u);
}

TEST_F(CalculatedRecords, HasConstituentComparesPlainPricesByContent)
{
    CSystemCalRecord record(nullptr, PeriodSpreadCalculation, kOther);
    auto price = Price(1, 5);
    auto implied = Implied(9, {2});
    record.AddConstituent(*price, CQuantity(), false, CRatio(1), true);
    record.AddConstituent(*implied, CQuantity(), false, CRatio(1), true);
    EXPECT_TRUE(record.HasConstituent(*price));
    EXPECT_TRUE(record.HasConstituent(*implied));
    price->SetQuantity(CQuantity(6));
    EXPECT_FALSE(record.HasConstituent(*price));
    price->SetQuantity(CQuantity(5));
    price->SetPermittedActions(0x8);
    EXPECT_FALSE(record.HasConstituent(*price));
    implied->AddConstituent(*Price(3, 1), CQuantity(), false, CRatio(1), true);
    EXPECT_TRUE(record.HasConstituent(*implied)) << "implied prices by locator alone";
    EXPECT_FALSE(record.HasConstituent(*Implied(10, {2})));
}

// A record reset and built again keeps its copy of a plain price only while
// the price is the same in every field; any change is copied anew.
TEST_F(CalculatedRecords, RebuildingKeepsOnlyExactCopiesOfPlainPrices)
{
    struct CCase
    {
        const char* name;
        void (*change)(CZQRecord&);
        bool (*holds)(const CZQRecord& held, const CZQRecord& price);
    };
    const CCase cases[] = {
        {"unchanged", [](CZQRecord&) {}, [](const CZQRecord& h, const CZQRecord& p) { return h.IsIdenticalTo(p); }},
        {"quantity", [](CZQRecord& p) { p.SetQuantity(CQuantity(6)); },
         [](const CZQRecord& h, const CZQRecord&) { return h.GetQuantity() == CQuantity(6); }},
        {"server word", [](CZQRecord& p) { p.SetServerWord(4); },
         [](const CZQRecord& h, const CZQRecord&) { return h.GetServerWord() == 4u; }},
        {"system rank", [](CZQRecord& p) { p.SetSystemRank(3); },
         [](const CZQRecord& h, const CZQRecord&) { return h.GetSystemRank() == 3; }},
        {"receipt time", [](CZQRecord& p) { p.SetReceiptTime(CSystemTime(2099, 1, 0, 2, 0, 0, 0, 0)); },
         [](const CZQRecord& h, const CZQRecord& p) { return h.GetReceiptTime() == p.GetReceiptTime(); }},
        {"free text", [](CZQRecord& p) { p.SetFreeText(L"b"); },
         [](const CZQRecord& h, const CZQRecord&) { return h.GetFreeText() == L"b"; }},
        {"extra value", [](CZQRecord& p) { p.SetExtraValue(2); },
         [](const CZQRecord& h, const CZQRecord&) { return h.GetExtraValue() == 2; }},
        {"instrument", [](CZQRecord& p) { p.SetInstLocator(CInstLocator(100, 0x105, 3, 12, 0)); },
         [](const CZQRecord& h, const CZQRecord&) { return h.GetInstLocator().GetFirstItemId() == 12u; }},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto price = Price(1, 5);
        price->SetFreeText(L"a");
        price->SetExtraValue(1);
        CSystemCalRecord record(nullptr, PeriodSpreadCalculation, kOther);
        record.AddConstituent(*price, CQuantity(), false, CRatio(1), true);
        const CZQRecord* first = record.GetPlainConstituents()[0]->GetRecord();
        record.Reset();
        c.change(*price);
        record.AddConstituent(*price, CQuantity(7), true, CRatio(2), false);
        const CCalculatedZqRecord::CConstituent& entry = *record.GetPlainConstituents()[0];
        ASSERT_TRUE(entry.IsOwning());
        EXPECT_TRUE(c.holds(*entry.GetRecord(), *price));
        EXPECT_EQ(entry.GetRecord() == first, std::string(c.name) == "unchanged") << "kept only when unchanged";
        EXPECT_EQ(entry.GetDealVolume(), CQuantity(7));
        EXPECT_EQ(entry.GetRatio(), CRatio(2));
        EXPECT_FALSE(entry.GetRatioFlag());
        EXPECT_EQ(record.GetConstituents().size(), 1u);
    }
}

TEST_F(CalculatedRecords, DuplicateOrdersAndTheWalk)
{
    EXPECT_TRUE(Implied(9, {1, 1})->HasDuplicateOrder());
    EXPECT_FALSE(Implied(9, {1, 2})->HasDuplicateOrder());
    CSystemCalRecord excluded(nullptr, PeriodSpreadCalculation, kOther);
    excluded.AddConstituent(*Price(1, 5), CQuantity(), false, CRatio(1), true);
    excluded.AddConstituent(*Price(1, 5), CQuantity(0), true, CRatio(1), true);
    EXPECT_FALSE(excluded.HasDuplicateOrder());

    auto nested = Implied(9, {1, 2});
    CSystemCalRecord outer(nullptr, PeriodSpreadCalculation, kOther);
    outer.AddConstituent(*Price(3, 5), CQuantity(), false, CRatio(1), true);
    outer.AddConstituent(*nested, CQuantity(), false, CRatio(1), true);
    EXPECT_FALSE(outer.HasDuplicateOrder());
    outer.AddConstituent(*Price(2, 5), CQuantity(), false, CRatio(1), true);
    EXPECT_TRUE(outer.HasDuplicateOrder()) << "order 2 is reached twice";

    class CJournal : public CPriceCallback
    {
    public:
        using CPriceCallback::OnPrice;
        bool OnPrice(const CZQRecord& price, EPhase phase) override
        {
            steps.push_back(std::to_string(phase) + ":" + std::to_string(price.GetPriceLocator().GetOrderId().Get()));
            return price.GetPriceLocator().GetOrderId().Get() != stopAt;
        }
        std::vector<std::string> steps;
        int32_t stopAt = -1;
    } journal;
    outer.SetPriceLocator(CPriceLocator(CEngineId(0), COrderId(8)));
    EXPECT_FALSE(WalkPrice(outer, journal));
    EXPECT_EQ(journal.steps, (std::vector<std::string>{"1:8", "0:3", "1:9", "0:1", "0:2", "2:9", "0:2", "2:8"}));
    journal.steps.clear();
    journal.stopAt = 1;
    EXPECT_TRUE(WalkPrice(outer, journal));
    EXPECT_EQ(journal.steps, (std::vector<std::string>{"1:8", "0:3", "1:9", "0:1"}));

    auto owned = Price(1, 5);
    owned->SetCompanyId(44);
    CSystemCalRecord company(nullptr, PeriodSpreadCalculation, kOther);
    company.AddConstituent(*owned, CQuantity(), false, CRatio(1), true);
    EXPECT_TRUE(CCalculatedZqRecord::ContainsCompanyPrice(company, 44));
    EXPECT_FALSE(CCalculatedZqRecord::ContainsCompanyPrice(company, 45));
    EXPECT_TRUE(CCalculatedZqRecord::ContainsCompanyPrice(*owned, 44));
}

TEST_F(CalculatedRecords, ClonesAreDeepAndCopiesFollowTheDeepFlag)
{
    auto leg = Implied(9, {1, 2});
    CSystemCalRecord record(nullptr, PeriodSpreadCalculation, kOther);
    record.AddConstituent(*leg, CQuantity(7), true, CRatio(1), true);
    record.AddConstituent(*Price(3, 5), CQuantity(), false, CRatio(1), true);
    record.SetCalculationPrice(CPrice(21, 2));

    const std::unique_ptr<CZQRecord> clone = record.Clone();
    const auto* copy = CCalculatedZqRecord::AsImplied(*clone);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetConstituents().size(), 2u);
    EXPECT_TRUE(copy->GetImpliedConstituents()[0]->IsOwning());
    EXPECT_NE(copy->GetImpliedConstituents()[0]->GetRecord(), leg.get());
    EXPECT_EQ(copy->GetImpliedConstituents()[0]->GetDealVolume(), CQuantity(7));
    EXPECT_EQ(copy->GetCalculationPrice(), CPrice(21, 2));
    EXPECT_EQ(copy->GetConstituents()[1], copy->GetPlainConstituents()[0]);

    CSystemCalRecord shallow(nullptr, 0);
    shallow.CopyFrom(record, false);
    EXPECT_EQ(shallow.GetImpliedConstituents()[0]->GetRecord(), leg.get());
    EXPECT_TRUE(shallow.GetPlainConstituents()[0]->IsOwning());
    EXPECT_EQ(shallow.GetCalculationKind(), PeriodSpreadCalculation);
    shallow.CopyFrom(record, true);
    EXPECT_NE(shallow.GetImpliedConstituents()[0]->GetRecord(), leg.get());

    // A server-calculated price is held through a copy of its own.
    CExternalCalRecord server;
    server.SetState(ZQS_IMPLIED | ZQS_FIRM);
    CSystemCalRecord holder(nullptr, CombinationLegCalculation, kOther);
    holder.AddConstituent(server, CQuantity(), false, CRatio(1), true);
    EXPECT_TRUE(holder.GetImpliedConstituents()[0]->IsOwning());
}

// A copy holds the same unchanging copies of the constituents as its source
// instead of copying them again; it still reads as a copy of its own when the
// source is rebuilt on other prices or destroyed.
TEST_F(CalculatedRecords, CopiesShareTheirConstituentCopiesAndStayAsTheyWere)
{
    auto leg = Implied(9, {1, 2});
    auto plain = Price(3, 5);
    CExternalCalRecord server;
    server.SetState(ZQS_IMPLIED | ZQS_FIRM);
    server.SetPriceLocator(CPriceLocator(CEngineId(2), COrderId(4)));
    server.AddConstituent(*Price(6, 2), CQuantity(), false, CRatio(1), true);
    auto record = std::make_unique<CSystemCalRecord>(nullptr, PeriodSpreadCalculation, kOther);
    record->AddConstituent(*leg, CQuantity(7), true, CRatio(1), true);
    record->AddConstituent(*plain, CQuantity(), false, CRatio(3), false);
    record->AddConstituent(server, CQuantity(), false, CRatio(1), true);

    const std::unique_ptr<CCalculatedZqRecord> clone = record->CloneCalculated();
    CSystemCalRecord shallow(nullptr, 0);
    shallow.CopyFrom(*record, false);
    for (const CCalculatedZqRecord* copy : {static_cast<const CCalculatedZqRecord*>(clone.get()),
                                            static_cast<const CCalculatedZqRecord*>(&shallow)})
    {
        ASSERT_EQ(copy->GetConstituents().size(), 3u);
        EXPECT_EQ(copy->GetPlainConstituents()[0]->GetRecord(), record->GetPlainConstituents()[0]->GetRecord());
        EXPECT_EQ(copy->GetImpliedConstituents()[1]->GetRecord(), record->GetImpliedConstituents()[1]->GetRecord())
            << "the server price's own copy is shared";
        EXPECT_EQ(copy->GetConstituents()[1], copy->GetPlainConstituents()[0]);
    }
    EXPECT_NE(clone->GetImpliedConstituents()[0]->GetRecord(), leg.get()) << "a live leg is cloned";
    EXPECT_EQ(shallow.GetImpliedConstituents()[0]->GetRecord(), leg.get());

    // The source rebuilt on a changed price and then gone: the copies keep
    // what they were made with.
    record->Reset();
    plain->SetQuantity(CQuantity(6));
    record->AddConstituent(*plain, CQuantity(), false, CRatio(1), true);
    EXPECT_EQ(record->GetPlainConstituents()[0]->GetRecord()->GetQuantity(), CQuantity(6));
    record.reset();
    const auto* kept = clone->GetPlainConstituents()[0];
    EXPECT_EQ(kept->GetRecord()->GetQuantity(), CQuantity(5));
    EXPECT_EQ(kept->GetRatio(), CRatio(3));
    EXPECT_FALSE(kept->GetRatioFlag());
    EXPECT_EQ(clone->GetImpliedConstituents()[0]->GetDealVolume(), CQuantity(7));
    const auto* nested = CCalculatedZqRecord::AsImplied(*clone->GetImpliedConstituents()[1]->GetRecord());
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetPlainConstituents()[0]->GetRecord()->GetQuantity(), CQuantity(2));
    EXPECT_EQ(shallow.GetPlainConstituents()[0]->GetRecord()->GetQuantity(), CQuantity(5));
}

// The calculated part's bytes: record (the stand-in's form), increment 5 at
// one decimal, minimum 1, calculation price 21/2, depth 2, count 3, kind 5,
// then the entries (an implied one with deal volume 7, a plain one) and, from
// version 2, their ratio blocks.
CWireBytes& CalculatedPart(CWireBytes& bytes, uint8_t version, int32_t kind = 5, int32_t secondEntryKind = 1)
{
    bytes.Open().U8(version);
    testsupport::RecordBytes(bytes, 9, 77, 5, 0);
    bytes.Open().U8(1).F64(5).U8(1).Close();
    bytes.I64(1).I64(1).I64(21).I64(2).U32(2).U32(3).I32(kind).U32(2);
    bytes.I32(0).Open().U8(1).U32(1).I32(10).Close().I64(7).I64(1).I32(1);
    bytes.I32(secondEntryKind).Open().U8(1).U32(1).I32(11).Close().I64(0).I64(1).I32(0);
    if (version >= 2)
        bytes.I64(1).I64(1).I32(1).I64(3).I64(4).I32(0);
    return bytes.Close();
}

TEST_F(CalculatedRecords, ServerRecordFormAgainstHandBuiltBytes)
{
    CWireBytes indirect;
    indirect.Open().U8(1).I32(1).Open().U8(1);
    indirect.Open().U8(1).U32(400).U32(0).U32(0).U32(0).U32(0).U32(0).Close();
    indirect.Close().Close();
    CWireBytes bytes;
    bytes.Open().U8(3);
    CalculatedPart(bytes, 2).Append(indirect.Get()).I32(1).I64(3).I64(8).Close();

    CExternalCalRecord record;
    ASSERT_TRUE(Read(record, bytes));
    EXPECT_EQ(record.GetPriceLocator(), CPriceLocator(CEngineId(9), COrderId(77)));
    EXPECT_EQ(record.GetQuantityIncrement(), CQuantityIncrement(5, 1));
    EXPECT_EQ(record.GetQuantityIncrement().ToRational(), CQuantity(1, 2));
    EXPECT_EQ(record.GetCalculationPrice(), CPrice(21, 2));
    EXPECT_EQ(record.GetGenerationDepth(), 2u);
    EXPECT_EQ(record.GetConstituentCount(), 3u);
    ASSERT_EQ(record.GetConstituents().size(), 2u);
    EXPECT_EQ(record.GetImpliedConstituents().size(), 1u);
    const auto& first = *record.GetConstituents()[0];
    EXPECT_EQ(first.GetPriceLocator(), CPriceLocator(CEngineId(1), COrderId(10)));
    EXPECT_EQ(first.GetRecord(), nullptr) << "resolved later";
    EXPECT_TRUE(first.HasDealVolume());
    EXPECT_EQ(record.GetConstituents()[1]->GetRatio(), CRatio(3, 4));
    EXPECT_FALSE(record.GetConstituents()[1]->GetRatioFlag());
    EXPECT_EQ(record.GetDealAllocator().GetType(), CExternalCalDealAllocator::IndirectlyAggressing);
    EXPECT_TRUE(record.GetFlag());
    EXPECT_EQ(record.GetRatio(), CRatio(3, 8));
    EXPECT_EQ(Write(record), bytes.Get());
    EXPECT_EQ(Write(*record.Clone()), bytes.Get());

    // A client record never travels.
    CSystemCalRecord client(nullptr, PeriodSpreadCalculation);
    EXPECT_TRUE(Write(client).empty());
    EXPECT_FALSE(Read(client, CWireBytes().Open().Close()));
}

TEST_F(CalculatedRecords, OlderServerRecordsTakeDefaults)
{
    CWireBytes v1;
    v1.Open().U8(1);
    CalculatedPart(v1, 1).Close();
    CExternalCalRecord record;
    record.SetFlag(true);
    ASSERT_TRUE(Read(record, v1));
    EXPECT_EQ(record.GetDealAllocator().GetType(), CExternalCalDealAllocator::DirectlyAggressing);
    for (const auto* entry : record.GetConstituents())
    {
        EXPECT_EQ(entry->GetRatio(), CRatio(0));
        EXPECT_TRUE(entry->GetRatioFlag());
    }
    EXPECT_FALSE(record.GetFlag());

    CWireBytes v2;
    v2.Open().U8(2);
    CalculatedPart(v2, 2).Open().U8(1).I32(0).Open().U8(1).Close().Close().Close();
    ASSERT_TRUE(Read(record, v2));
    EXPECT_FALSE(record.GetFlag());
    EXPECT_EQ(record.GetRatio(), CRatio(0));
}

TEST_F(CalculatedRecords, MalformedServerRecordsAreRefused)
{
    auto wrap = [](CWireBytes& part) {
        CWireBytes bytes;
        bytes.Open().U8(1).Append(part.Get()).Close();
        return bytes.Get();
    };
    CWireBytes badKind, badEntry, versionZero, nan, manyEntries;
    CalculatedPart(badKind, 2, 6);
    CalculatedPart(badEntry, 2, 5, 2);
    CalculatedPart(versionZero, 0);
    nan.Open().U8(2);
    testsupport::RecordBytes(nan, 9, 77, 5, 0);
    nan.Open().U8(1).F64(std::numeric_limits<double>::quiet_NaN()).U8(1).Close();
    nan.I64(1).I64(1).I64(21).I64(2).U32(1).U32(0).I32(5).U32(0).Close();
    manyEntries.Open().U8(2);
    testsupport::RecordBytes(manyEntries, 9, 77, 5, 0);
    manyEntries.Open().U8(1).F64(1).U8(0).Close();
    manyEntries.I64(1).I64(1).I64(21).I64(2).U32(1).U32(0).I32(5).U32(1000).Close();
    const struct
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"kind 6", wrap(badKind)},
        {"entry kind 2", wrap(badEntry)},
        {"calculated part of version 0", wrap(versionZero)},
        {"increment that is not a number", wrap(nan)},
        {"more entries than bytes", wrap(manyEntries)},
    };
    for (const auto& c : cases)
    {
        CExternalCalRecord record;
        EXPECT_FALSE(Read(record, c.bytes)) << c.name;
        EXPECT_TRUE(record.GetConstituents().empty()) << c.name;
    }
}

TEST_F(CalculatedRecords, ReplaceConstituentResolvesEntriesOfTheSameKind)
{
    CWireBytes bytes;
    bytes.Open().U8(3);
    CalculatedPart(bytes, 2).Open().U8(1).I32(0).Open().U8(1).Close().Close().I32(0).I64(0).I64(1).Close();
    CExternalCalRecord record;
    ASSERT_TRUE(Read(record, bytes));

    EXPECT_FALSE(record.ReplaceConstituent(nullptr));
    auto plain = Price(11, 4);
    ASSERT_TRUE(record.ReplaceConstituent(plain.get()));
    const auto& entry = *record.GetConstituents()[1];
    ASSERT_NE(entry.GetRecord(), nullptr);
    EXPECT_TRUE(entry.IsOwning());
    EXPECT_EQ(entry.GetRecord()->GetQuantity(), CQuantity(4));
    EXPECT_EQ(entry.GetRatio(), CRatio(3, 4)) << "the terms are kept";
    EXPECT_EQ(record.GetPlainConstituents()[0], &entry);

    // Order 10 was announced as implied: a plain price cannot take its place.
    EXPECT_FALSE(record.ReplaceConstituent(Price(10, 4).get()));
    auto implied = Implied(10, {1});
    implied->SetPriceLocator(CPriceLocator(CEngineId(1), COrderId(10)));
    EXPECT_TRUE(record.ReplaceConstituent(implied.get()));
    EXPECT_TRUE(record.GetConstituents()[0]->IsOwning()) << "a server record copies its constituents";
}

class SystemRecordRules : public CalculatedRecords
{
};

TEST_F(SystemRecordRules, PricesRoundAwayFromTheBetterSide)
{
    const struct
    {
        int32_t side;
        CPrice calculation;
        uint8_t decimals;
        CPrice shown;
    } cases[] = {
        {kAskSide, CPrice(1033, 100), 1, CPrice(104, 10)},
        {kBidSide, CPrice(-1037, 100), 1, CPrice(103, 10)},
        {kAskSide, CPrice(103, 10), 1, CPrice(103, 10)},
        {kBidSide, CPrice(-21, 4), 2, CPrice(525, 100)},
        {kAskSide, CPrice(7), 0, CPrice(7)},
        {kBidSide, CPrice(-1021, 90), 1, CPrice(113, 10)},
        {kAskSide, CPrice(1021, 90), 1, CPrice(114, 10)},
        {kAskSide, CPrice(-1, 3), 0, CPrice(0)},
        {kBidSide, CPrice(1, 3), 0, CPrice(-1)},
    };
    for (const auto& c : cases)
    {
        CSystemCalRecord record(nullptr, PeriodAggregationCalculation, kOther);
        record.AddLeg(Price(1, 5, c.side).get(), Properties(0));
        record.SetSide(c.side);
        record.SetCalculationPrice(c.calculation);
        record.Finish(Properties(0, CQuantity(1), 0, c.decimals));
        EXPECT_EQ(record.GetPriceValue(), c.shown) << c.calculation.numerator() << "/" << c.calculation.denominator();
    }
    EXPECT_THROW(RoundImpliedPrice(CPrice(1), 19), Quintrel_Numeric::XRationalOverflow);
}

TEST_F(SystemRecordRules, LegsCombineQuantitiesIncrementsAndFlags)
{
    using namespace InstrumentProperties::Flags;
    const uint64_t dealable = TRADEABLE | ALLOW_SINGLE_DEALING;
    auto aon = [](std::unique_ptr<CZQRecord> price) {
        price->SetControlFlag(ZQQ_ALLORNONE, true);
        return price;
    };
    struct Leg
    {
        std::unique_ptr<CZQRecord> price;
        InstrumentProperties::CRecord properties;
    };
    struct Case
    {
        const char* name;
        std::vector<Leg> legs;
        CQuantity quantity;
        CQuantity minimum;
        bool allOrNone;
        bool quantityValid;
        CQuantity increment;
    };
    std::vector<Case> cases;
    auto add = [&cases](const char* name, CQuantity quantity, CQuantity minimum, bool allOrNone, bool valid,
                        CQuantity increment) -> std::vector<Leg>& {
        cases.push_back({name, {}, quantity, minimum, allOrNone, valid, increment});
        return cases.back().legs;
    };
    {
        auto& legs = add("least quantity", CQuantity(3), CQuantity(1), false, true, CQuantity(1));
        legs.push_back({Price(1, 5), Properties(dealable)});
        legs.push_back({Price(2, 3), Properties(dealable)});
    }
    {
        auto& legs = add("all-or-none larger", CQuantity(3), CQuantity(1), true, false, CQuantity(1));
        legs.push_back({aon(Price(1, 5)), Properties(dealable)});
        legs.push_back({Price(2, 3), Properties(dealable)});
    }
    {
        auto& legs = add("all-or-none second", CQuantity(3), CQuantity(1), true, false, CQuantity(1));
        legs.push_back({Price(1, 3), Properties(dealable)});
        legs.push_back({aon(Price(2, 5)), Properties(dealable)});
    }
    {
        auto& legs = add("increments 0.5 and 2", CQuantity(6), CQuantity(2), false, true, CQuantity(2));
        legs.push_back({Price(1, 7), Properties(dealable, CQuantity(1, 2), 1)});
        legs.push_back({Price(2, 9), Properties(dealable, CQuantity(2), 0)});
    }
    {
        auto& legs = add("below the minimum", CQuantity(3), CQuantity(3), false, false, CQuantity(1));
        auto properties = Properties(dealable);
        properties.MinQuantity = CQuantity(4);
        legs.push_back({Price(1, 5), Properties(dealable)});
        legs.push_back({Price(2, 3), properties});
    }
    {
        auto& legs = add("all-or-none rounded", CQuantity(4), CQuantity(2), true, false, CQuantity(2));
        legs.push_back({aon(Price(1, 5)), Properties(dealable, CQuantity(2))});
    }
    for (Case& c : cases)
    {
        CSystemCalRecord record(nullptr, PeriodSpreadCalculation, kOther);
        for (Leg& leg : c.legs)
            record.AddLeg(leg.price.get(), leg.properties);
        record.AddLeg(nullptr, Properties(0));
        record.SetSide(kAskSide);
        record.Finish(Properties(TRADE_IMPLIED_PRICES));
        EXPECT_EQ(record.GetConstituentCount(), c.legs.size()) << c.name;
        EXPECT_EQ(record.GetQuantity(), c.quantity) << c.name;
        EXPECT_EQ(record.GetMinimumQuantity(), c.minimum) << c.name;
        EXPECT_EQ(record.IsAllOrNone(), c.allOrNone) << c.name;
        EXPECT_EQ(record.IsQuantityValid(), c.quantityValid) << c.name;
        EXPECT_EQ(record.GetQuantityIncrement().ToRational(), c.increment) << c.name;
        EXPECT_TRUE(record.GetPermittedActions() & CZQRecord::kPermitTrade) << c.name;
    }
}

TEST_F(SystemRecordRules, TradabilityTimesRanksAndDuplicates)
{
    using namespace InstrumentProperties::Flags;
    const uint64_t dealable = TRADEABLE | ALLOW_SINGLE_DEALING;
    auto early = Price(1, 5);
    early->SetDateTime(CSystemTime(2024, 1, 1, 1, 10, 0, 0, 0));
    early->SetSystemRank(9);
    auto late = Price(2, 5);
    late->SetDateTime(CSystemTime(2024, 1, 1, 1, 11, 0, 0, 0));
    late->SetSystemRank(4);

    CSystemCalRecord record(nullptr, PeriodSpreadCalculation, kOther);
    record.AddLeg(early.get(), Properties(dealable));
    record.AddLeg(late.get(), Properties(dealable));
    EXPECT_EQ(record.GetDateTime(), late->GetDateTime());
    EXPECT_EQ(record.GetSystemRank(), 9);
    record.SetSide(kBidSide);
    record.Finish(Properties(0));
    EXPECT_FALSE(record.GetPermittedActions() & CZQRecord::kPermitTrade) << "the instrument trades no implied prices";
    EXPECT_EQ(record.GetState(), static_cast<uint32_t>(ZQS_IMPLIED | ZQS_FIRM));

    for (auto [flags, indicative] : {std::pair{TRADEABLE, false}, std::pair{dealable, true}})
    {
        CSystemCalRecord single(nullptr, PeriodSpreadCalculation, kOther);
        auto price = Price(3, 5);
        if (indicative)
            price->SetState(ZQS_INDICATIVE);
        single.AddLeg(price.get(), Properties(flags));
        EXPECT_FALSE(single.GetPermittedActions() & CZQRecord::kPermitTrade) << flags << indicative;
    }

    CSystemCalRecord twice(nullptr, PeriodSpreadCalculation, kOther);
    twice.AddLeg(early.get(), Properties(dealable));
    twice.AddLeg(early.get(), Properties(dealable));
    twice.SetSide(kAskSide);
    twice.Finish(Properties(TRADE_IMPLIED_PRICES));
    EXPECT_EQ(twice.GetState(), static_cast<uint32_t>(ZQS_IMPLIED | ZQS_INDICATIVE));

    CSystemCalRecord zero(nullptr, PeriodSpreadCalculation, kOther);
    zero.AddLeg(early.get(), Properties(dealable, CQuantity(0)));
    EXPECT_THROW(zero.Finish(Properties(0)), boost::bad_rational);
}

TEST(QuantityIncrementTest, CombinationTable)
{
    const struct
    {
        CQuantityIncrement a, b, result;
    } cases[] = {
        {{5, 1}, {2, 0}, {20, 1}},
        {{2, 0}, {5, 1}, {20, 1}},
        {{}, {5, 1}, {5, 1}},
        {{4, 0}, {6, 0}, {12, 0}},
        {{3, 2}, {1, 1}, {30, 2}},
        {{25, 2}, {1, 1}, {50, 2}},
    };
    for (const auto& c : cases)
    {
        CQuantityIncrement combined = c.a;
        combined.Combine(c.b);
        EXPECT_EQ(combined, c.result) << c.a.GetValue() << "@" << int(c.a.GetDecimals()) << " " << c.b.GetValue();
    }
    EXPECT_EQ(CQuantityIncrement::FromRational(CQuantityIncrement::CQuantity(1, 4), 2), CQuantityIncrement(25, 2));
    EXPECT_THROW(CQuantityIncrement(1, 19).ToRational(), Quintrel_Numeric::XRationalOverflow);
}
}
}
