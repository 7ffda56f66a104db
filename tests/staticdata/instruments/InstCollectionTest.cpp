// The instrument collection: adding objects and the id counters, names in
// UTF-16 order, the blob form and the 3/42 package with exact sizes, copies,
// the instrument queries (with looping underlyings) and the instruments step
// of the static-data load.
#include "packages/NetPackageFactory.h"
#include "packages/TSCommand.h"
#include "records/SerializerContainer.h"
#include "staticdata/instruments/BPFAssociationCollection.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstCollectionListPackage.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/InstTypeCombination.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/tradingdb/InstrumentsLoad.h"
#include "tests/packages/StaticDataBytes.h"
#include "tests/staticdata/CollectionBuilders.h"
#include "tests/support/RecordingStaticDataQuerier.h"

#include <gtest/gtest.h>

using namespace staticdatatest;
using namespace testsupport;
using Counters = CInstCollection::IdCounters;
using CorePackageTypes::PackageKey;

namespace
{
GUID Revision(uint8_t seed)
{
    GUID guid;
    guid.Data1 = 0x01020304u * seed;
    guid.Data2 = 0x0506;
    guid.Data3 = 0x0708;
    for (uint8_t i = 0; i < 8; ++i)
        guid.Data4[i] = static_cast<uint8_t>(seed + i);
    return guid;
}

std::unique_ptr<CInstTypeBase> Atomic(uint32_t id, const wchar_t* code, const wchar_t* name)
{
    return std::make_unique<CInstTypeAtomic>(id, code, name);
}

std::unique_ptr<CSequence> Sequence(uint32_t id, const wchar_t* name)
{
    return std::make_unique<CSequenceUserDefined>(id, name);
}

// A sequential instrument whose underlying is the given instrument.
std::unique_ptr<CInstTypeBase> Derived(uint32_t id, const wchar_t* name, uint32_t underlying,
                                       std::initializer_list<AdaptorSpec> adaptors)
{
    auto instrument = MakeSequential(id, name, adaptors);
    static_cast<CInstTypeSequential&>(*instrument)
        .SetUnderlying(CInstDeviator(0, CInstLocator(underlying, 0, 0, 0, 0)));
    return instrument;
}

// Units, two sequences with items and tenors, one instrument of each kind
// and two groups.
void Populate(CInstCollection& collection)
{
    collection.ResetIdCounters();
    for (int32_t id : {2, 1})
    {
        auto unit = std::make_unique<CUnit>(id, id == 1 ? L"MW" : L"GJ", id == 1 ? L"Megawatt" : L"Gigajoule");
        ASSERT_TRUE(collection.AddUnit(unit));
    }
    auto months = MakeSequence(12, L"Months", {{3, L"Mar"}, {5, L"May"}});
    months->GetTenors().Add(40, L"Front");
    months->GetItems().FindItem(3)->GetTenors().Insert(40, 3);
    AddTo(collection, std::move(months));
    AddTo(collection, MakeSequence(13, L"Quarters", {{1, L"Q1"}}));

    auto brent = Atomic(1, L"BRN", L"Brent");
    brent->SetPriceFormatId(11);
    AddTo(collection, std::move(brent));
    auto spread = std::make_unique<CInstTypeCombination>(2, L"SPR", L"Spread");
    spread->AddLeg(std::make_unique<CInstDeviator>(0, CInstLocator(1, 0, 0, 0, 0)));
    spread->AddLeg(std::make_unique<CInstDeviator>(1, CInstLocator(7, 0x105, 12, 3, 0)));
    AddTo(collection, std::move(spread));
    AddTo(collection, Derived(7, L"Power", 1, {{12, 0x700, 0x20}, {13, 0x100, 0}}));

    Wire groups;
    groups.I32(2);
    groups.Open().U8(1).I32(1).I32(-1).Text(L"All").U32(0).I32(-1).I32(0).U32(1).U16(0).U16(0).U32(8).Zeros(8);
    groups.I32(1).I32(1).Close();
    groups.Open().U8(1).I32(2).I32(1).Text(L"Power").U32(0).I32(-1).I32(0).U32(2).U16(0).U16(0).U32(8).Zeros(8);
    groups.I32(1).I32(7).Close();
    CBlobField blob(nullptr, 3);
    Load(blob, groups);
    ASSERT_TRUE(collection.GetInstrumentGroups().Read(blob));
    collection.SetRevisionGuid(Revision(1));
    collection.SetCollectionValue(77);
}
}

TEST(InstCollectionTest, CountersAfterResetAndAdds)
{
    CInstCollection collection(L"ORDO");
    EXPECT_TRUE(collection.GetIdCounters().empty());
    collection.ResetIdCounters();
    EXPECT_EQ(collection.GetIdCounters(),
              (Counters{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 10000000}, {7, 10000000}}));

    auto unnamed = std::make_unique<CUnit>(0, L"A", L"A");
    ASSERT_TRUE(collection.AddUnit(unnamed));
    EXPECT_NE(collection.FindUnit(1), nullptr);
    auto unit = std::make_unique<CUnit>(9, L"B", L"B");
    ASSERT_TRUE(collection.AddUnit(unit));
    EXPECT_EQ(collection.GetIdCounters().at(2), 10);

    AddTo(collection, Atomic(0, L"X", L"X"));
    EXPECT_NE(collection.FindInstrument(1), nullptr);
    std::unique_ptr<CInstTypeBase> user = Atomic(0, L"U", L"U");
    ASSERT_TRUE(collection.AddInstrument(user, true));
    EXPECT_NE(collection.FindInstrument(10000000), nullptr);
    AddTo(collection, Atomic(10500000, L"V", L"V"));
    AddTo(collection, Atomic(11000001, L"W", L"W"));
    EXPECT_EQ(collection.GetIdCounters().at(6), 10500001);
    EXPECT_EQ(collection.GetIdCounters().at(4), 11000002);

    // Sequences: one inside the user range raises counter 7 only, one just
    // above it counter 3; the largest tenor id raises counter 5.
    AddTo(collection, Sequence(11000000, L"In"));
    EXPECT_EQ(collection.GetIdCounters().at(7), 11000001);
    EXPECT_EQ(collection.GetIdCounters().at(3), 1);
    auto above = Sequence(11000001, L"Above");
    above->GetTenors().Add(70, L"T");
    above->GetTenors().Add(12, L"U");
    AddTo(collection, std::move(above));
    EXPECT_EQ(collection.GetIdCounters().at(3), 11000002);
    EXPECT_EQ(collection.GetIdCounters().at(5), 71);
    AddTo(collection, Sequence(0, L"Fresh"));
    EXPECT_NE(collection.FindSequence(11000002), nullptr);
}

TEST(InstCollectionTest, AddRefusalsLeaveTheObjectWithTheCaller)
{
    CInstCollection collection;
    // Without counters a sequence that comes with an id is refused, and the
    // collection keeps nothing of it.
    auto early = Sequence(12, L"Months");
    EXPECT_FALSE(collection.AddSequence(early));
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(collection.FindSequence(12), nullptr);
    EXPECT_EQ(collection.FindSequenceByName(L"Months"), nullptr);

    collection.ResetIdCounters();
    ASSERT_TRUE(collection.AddSequence(early));
    auto sameName = Sequence(13, L"Months");
    EXPECT_FALSE(collection.AddSequence(sameName));
    EXPECT_NE(sameName, nullptr);

    AddTo(collection, Atomic(1, L"BRN", L"Brent"));
    struct Case
    {
        uint32_t id;
        const wchar_t* code;
        const wchar_t* name;
        bool added;
    };
    const Case cases[] = {
        {1, L"OTHER", L"Other", false},  // id taken
        {2, L"OTHER", L"Brent", false},  // name taken
        {3, L"BRN", L"Other", false},    // code taken: not left in the index
        {4, L"brn", L"brent", true},     // names and codes are case-sensitive
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CInstTypeBase> instrument = Atomic(c.id, c.code, c.name);
        EXPECT_EQ(collection.AddInstrument(instrument), c.added) << c.id;
        EXPECT_EQ(instrument == nullptr, c.added) << c.id;
    }
    EXPECT_EQ(collection.FindInstrument(3), nullptr);
    EXPECT_EQ(collection.FindInstrumentByName(L"Other"), nullptr);
    EXPECT_EQ(collection.FindInstrumentByName(L"brent")->GetInstrumentId(), 4u);
    EXPECT_EQ(collection.FindInstrumentByCode(L"BRN")->GetInstrumentId(), 1u);
    EXPECT_EQ(collection.FindInstrumentByName(nullptr), nullptr);
    std::unique_ptr<CInstTypeBase> none;
    EXPECT_FALSE(collection.AddInstrument(none));
}

TEST(InstCollectionTest, NamesAreWrittenInUtf16Order)
{
    // U+1F600 comes after U+FF5E by code point but before it in UTF-16
    // (its first unit is a surrogate, 0xD83D).
    CInstCollection collection;
    collection.ResetIdCounters();
    AddTo(collection, Atomic(1, L"1", L"\uFF5E"));
    AddTo(collection, Atomic(2, L"2", L"\U0001F600"));
    AddTo(collection, Atomic(3, L"3", L"Z"));
    AddTo(collection, Atomic(4, L"4", L"a"));
    std::vector<uint32_t> order;
    for (const auto& [name, instrument] : collection.GetInstruments().GetByName())
        order.push_back(instrument->GetInstrumentId());
    EXPECT_EQ(order, (std::vector<uint32_t>{3, 4, 2, 1}));
}

TEST(InstCollectionTest, BlobFormOfAnEmptyCollection)
{
    CInstCollection collection(L"ORDO");
    collection.ResetIdCounters();
    collection.SetRevisionGuid(Revision(1));

    Wire w;
    w.Open().U8(2).Text(L"ORDO").Text(L"").I32(0).U32(0).U32(0).U32(0);
    w.Open().U8(1).U32(7);
    for (int key = 1; key <= 5; ++key)
        w.I32(key).I32(1);
    w.I32(6).I32(10000000).I32(7).I32(10000000).Close();
    w.U32(0x01020304).U16(0x0506).U16(0x0708).Append({1, 2, 3, 4, 5, 6, 7, 8});
    w.I32(0).Close();
    const Bytes golden = w;
    EXPECT_EQ(golden.size(), 46u + 12 + 4 + 7 * 8 + 4);
    EXPECT_EQ(Encode(collection), golden);

    CInstCollection read;
    ASSERT_TRUE(Decode(golden, read));
    EXPECT_EQ(read.GetName(), L"ORDO");
    EXPECT_EQ(read.GetRevisionGuid(), Revision(1));

    Bytes version1 = golden;
    version1[4] = 1;
    CInstCollection refused;
    EXPECT_FALSE(Decode(version1, refused));
}

TEST(InstCollectionTest, RoundTripWithEveryKindOfObject)
{
    CInstCollection collection(L"ORDO");
    Populate(collection);

    CBlobField measure(nullptr, 3);
    uint32_t parts = 46 + measure.GetStringSize(L"ORDO") + 4 + 8 * 7 +
                     collection.GetInstrumentGroups().GetSerializedSize(measure);
    for (const auto& [id, unit] : collection.GetUnits().GetById())
        parts += unit->GetSerializedSize(measure);
    for (const auto& [id, sequence] : collection.GetSequences().GetById())
        parts += 4 + sequence->GetSerializedSize(measure);
    for (const auto& [id, instrument] : collection.GetInstruments().GetById())
        parts += 4 + instrument->GetSerializedSize(measure);
    const Bytes bytes = Encode(collection);
    ASSERT_EQ(bytes.size(), parts);

    // Units come in code order (GJ before MW), and sequences and instruments
    // each after their marker or kind code.
    const Bytes gigajoule = Encode(*collection.FindUnit(2));
    EXPECT_TRUE(std::equal(gigajoule.begin(), gigajoule.end(), bytes.begin() + 118));

    CInstCollection read;
    ASSERT_TRUE(Decode(bytes, read));
    EXPECT_EQ(Encode(read), bytes);
    EXPECT_EQ(read.GetCollectionValue(), 77);
    EXPECT_EQ(read.FindSequenceItem(12, 3)->GetTenors().GetEntries().at(40), 3u);
    EXPECT_EQ(read.GetInstrumentGroups().GetGroupsOfInstrument(7).size(), 2u);

    // In the package 3/42, through the factory.
    CInstCollectionListPackage package(L"GET INSTRUMENTS");
    package.GetRecords().push_back(collection.Clone());
    const Bytes body = Encode(package);
    EXPECT_EQ(body.size(), 9u + measure.GetStringSize(L"GET INSTRUMENTS") + 9 + bytes.size());
    CorePackageTypes::INetPackageFactory factory;
    RegisterInstCollectionPackageKinds(factory);
    CSerializerContainer serializers;
    CorePackageTypes::CPackagePtr received;
    factory.Create(received, PackageKey(3, 42), body.data(), static_cast<uint32_t>(body.size()), serializers, 3);
    const auto* list = dynamic_cast<const CInstCollectionListPackage*>(received.get());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetRecords().size(), 1u);
    EXPECT_EQ(Encode(*list->GetRecords().front()), bytes);
    Bytes cut(body.begin(), body.end() - 1);
    EXPECT_THROW(factory.Create(received, PackageKey(3, 42), cut.data(), static_cast<uint32_t>(cut.size()),
                                serializers, 3),
                 CorePackageTypes::CPackage::XBadPackageData);
}

TEST(InstCollectionTest, ReadingResetsTheUserRangeCounters)
{
    CInstCollection collection;
    collection.ResetIdCounters();
    AddTo(collection, Atomic(10000005, L"U", L"U"));
    AddTo(collection, Sequence(20, L"S"));
    CBlobField blob(nullptr, 3);
    Bytes bytes = Encode(collection);
    // The stored counters say 6 = 10000006 and 7 = 10000000; overwrite both
    // with higher values by hand.
    const size_t counters = 4 + 1 + 4 + 4 + 4 + 12 + 4 + 1 + 4;
    bytes[counters + 5 * 8 + 4] = 0xFF;
    bytes[counters + 6 * 8 + 4] = 0xFF;
    CInstCollection read;
    ASSERT_TRUE(Decode(bytes, read));
    EXPECT_EQ(read.GetIdCounters().at(6), 10000006);
    EXPECT_EQ(read.GetIdCounters().at(7), 10000000);
    EXPECT_EQ(read.GetIdCounters().at(3), 21);

    // An unknown kind code fails the read.
    Bytes unknownKind = bytes;
    const Bytes atomicSection = Encode(*collection.FindInstrument(10000005));
    const size_t kindAt = bytes.size() - 4 - atomicSection.size() - 4;
    unknownKind[kindAt] = 0xC8; // 200
    EXPECT_FALSE(Decode(unknownKind, read));
}

TEST(InstCollectionTest, CopiesAndClear)
{
    CInstCollection collection(L"ORDO");
    Populate(collection);
    const Bytes bytes = Encode(collection);

    auto original = std::make_unique<CInstCollection>(collection);
    CInstCollection assigned;
    assigned = *original;
    const std::unique_ptr<CInstCollection> clone = original->Clone();
    original.reset();
    EXPECT_EQ(Encode(assigned), bytes);
    EXPECT_EQ(Encode(*clone), bytes);
    EXPECT_EQ(assigned.GetRevisionGuid(), Revision(1));
    EXPECT_EQ(assigned.FindInstrumentByCode(L"SPR")->GetInstrumentId(), 2u);
    const auto& same = assigned;
    assigned = same;
    EXPECT_EQ(Encode(assigned), bytes);

    const Counters counters = collection.GetIdCounters();
    collection.Clear();
    EXPECT_EQ(collection.FindInstrument(1), nullptr);
    EXPECT_EQ(collection.FindInstrumentByCode(L"BRN"), nullptr);
    EXPECT_EQ(collection.GetName(), L"");
    EXPECT_EQ(collection.GetCollectionValue(), 0);
    EXPECT_EQ(collection.GetRevisionGuid(), GUID());
    EXPECT_TRUE(collection.GetInstrumentGroups().GetGroups().empty());
    EXPECT_EQ(collection.GetIdCounters(), counters);

    // Two default collections differ in their revision.
    EXPECT_NE(CInstCollection().GetRevisionGuid(), CInstCollection().GetRevisionGuid());
}

TEST(InstCollectionTest, InstrumentQueries)
{
    CInstCollection collection(L"ORDO");
    Populate(collection);
    auto& brent = static_cast<CInstTypeAtomic&>(*collection.FindInstrument(1));
    brent.SetEngineId(CEngineId(5));
    brent.SetPriceSorterId(6);
    brent.SetAliasBundleId(8);
    brent.SetSeriesOfSessionsId(3);
    static_cast<CInstTypeCombination&>(*collection.FindInstrument(2)).SetSeriesOfSessionsId(4);

    const CInstLocator brentLocator(1, 0, 0, 0, 0);
    const CInstLocator unknown(99, 0, 0, 0, 0);
    EXPECT_EQ(collection.GetInstrumentKind(7), 300);
    EXPECT_EQ(collection.GetInstrumentKind(99), 0);
    EXPECT_TRUE(collection.IsSequentialInstrument(7));
    EXPECT_FALSE(collection.IsSequentialInstrument(99));
    EXPECT_EQ(collection.GetEngineId(brentLocator), CEngineId(5));
    EXPECT_EQ(collection.GetEngineId(unknown), CEngineId());
    EXPECT_EQ(collection.GetPriceSorterId(brentLocator), 6);
    EXPECT_EQ(collection.GetAliasBundleId(brentLocator), 8);
    EXPECT_EQ(collection.GetAliasBundleId(unknown), 0);
    EXPECT_EQ(collection.GetSeriesOfSessionsId(brentLocator), 3);
    EXPECT_EQ(collection.GetSeriesOfSessionsId(CInstLocator(2, 0, 0, 0, 0)), 4);
    EXPECT_EQ(collection.GetSeriesOfSessionsId(CInstLocator(7, 0x105, 12, 3, 0)), 1);
    EXPECT_EQ(collection.GetSeriesOfSessionsId(CInstLocator(7, 0x105, 14, 3, 0)), 0);
    EXPECT_EQ(collection.GetSeriesOfSessionsId(unknown), 0);
    EXPECT_EQ(collection.FindSequenceItem(12, 5)->GetName(), L"May");
    EXPECT_EQ(collection.FindSequenceItem(14, 5), nullptr);
    EXPECT_TRUE(collection.HasInstrumentGroupEntry(7));
    EXPECT_TRUE(collection.HasInstrumentGroupEntry(*collection.FindInstrument(1)));
    EXPECT_FALSE(collection.HasInstrumentGroupEntry(2));
    EXPECT_EQ(collection.FindSequenceByName(L"Quarters")->GetSequenceId(), 13u);
    EXPECT_EQ(collection.FindUnitByCode(L"MW")->GetUnitId(), 1);

    // Power (7) is derived from Brent (1); 8 and 9 are each other's
    // underlying, 10 its own.
    AddTo(collection, Derived(8, L"Loop8", 9, {{12, 0x700, 0}}));
    AddTo(collection, Derived(9, L"Loop9", 8, {{12, 0x700, 0}}));
    AddTo(collection, Derived(10, L"Self", 10, {{12, 0x700, 0}}));
    AddTo(collection, Derived(11, L"OnSpread", 2, {{12, 0x700, 0}}));
    collection.FindInstrument(2)->SetFlags(CInstTypeBase::FlagUseLegsInSequenceBilateral);

    struct Case
    {
        CInstLocator locator;
        bool combination;
        bool bilateral;
        bool noSplitting;
    };
    const Case cases[] = {
        {CInstLocator(2, 0, 0, 0, 0), true, true, true},
        {CInstLocator(1, 0, 0, 0, 0), false, false, true},
        {CInstLocator(7, 0x20D, 12, 3, 5), true, false, false}, // the adaptor allows splitting (0x20)
        {CInstLocator(7, 0x20D, 13, 1, 2), true, false, true},
        {CInstLocator(7, 0x20D, 15, 1, 2), true, false, false}, // no adaptor for 15
        {CInstLocator(7, 0x105, 12, 3, 0), false, false, true}, // the underlying, Brent, decides
        {CInstLocator(11, 0x105, 12, 3, 0), true, true, true},  // the underlying is a combination
        {CInstLocator(8, 0x105, 12, 3, 0), false, false, false}, // a loop ends the walk
        {CInstLocator(10, 0, 0, 0, 0), false, false, false},
        {CInstLocator(8, 0x20D, 12, 3, 5), true, false, true},
        {CInstLocator(99, 0, 0, 0, 0), false, false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(collection.IsCombinationLocator(c.locator), c.combination) << c.locator.ToString().c_str();
        EXPECT_EQ(collection.UsesLegsInSequenceBilateral(c.locator), c.bilateral) << c.locator.ToString().c_str();
        EXPECT_EQ(collection.HasNoDealSplitting(c.locator), c.noSplitting) << c.locator.ToString().c_str();
    }
    collection.FindInstrument(2)->SetFlags(CInstTypeBase::FlagDealSplitting);
    EXPECT_FALSE(collection.HasNoDealSplitting(CInstLocator(2, 0, 0, 0, 0)));
}

TEST(InstCollectionTest, InstrumentsUsingAPriceFormat)
{
    CInstCollection collection;
    collection.ResetIdCounters();
    CBPFAssociationCollection associations;
    associations.SetDefaultBrokerId(1);
    for (uint32_t id = 1; id <= 22; ++id)
    {
        const std::wstring name = L"I" + std::wstring(id < 10 ? L"0" : L"") + std::to_wstring(id);
        AddTo(collection, Atomic(id, name.c_str(), name.c_str()));
        associations.SetDefault(id, id % 2 ? 5 : 6);
        if (id == 2)
            associations.Set(id, 9, 5); // a broker's own entry counts too
    }
    std::wstring out = L"stale";
    EXPECT_TRUE(collection.ListInstrumentsUsingPriceFormat(associations, 5, out));
    EXPECT_EQ(out, L"I01\nI02\nI03\nI05\nI07\nI09\nI11\nI13\nI15\nI17\nI19\nI21\n");

    for (uint32_t id = 1; id <= 22; ++id)
        associations.SetDefault(id, 6);
    EXPECT_TRUE(collection.ListInstrumentsUsingPriceFormat(associations, 6, out));
    std::wstring twenty;
    for (uint32_t id = 1; id <= 20; ++id)
        twenty += L"I" + std::wstring(id < 10 ? L"0" : L"") + std::to_wstring(id) + L"\n";
    EXPECT_EQ(out, twenty + L"...\n");
    EXPECT_FALSE(collection.ListInstrumentsUsingPriceFormat(associations, 7, out));
    EXPECT_EQ(out, L"");
}

TEST(InstrumentsLoadTest, AssignsTheFirstCollectionOfTheAnswer)
{
    CInstCollection served(L"SERVER");
    Populate(served);
    auto answer = CorePackageTypes::AdoptPackage(new CInstCollectionListPackage());
    answer->GetRecords().push_back(served.Clone());
    answer->GetRecords().push_back(std::make_unique<CInstCollection>(L"second"));

    CRecordingStaticDataQuerier querier;
    querier.Answer(answer);
    CInstCollection collection(L"ORDO");
    std::wstring error;
    ASSERT_TRUE(LoadInstruments(querier, collection, error));
    EXPECT_EQ(error, L"");
    EXPECT_EQ(Encode(collection), Encode(served));
    ASSERT_EQ(querier.queries.size(), 1u);
    EXPECT_EQ(querier.queries[0].command, L"GET INSTRUMENTS");
    EXPECT_EQ(querier.queries[0].firstInteger, 0);
    EXPECT_EQ(querier.queries[0].resultKind, PackageKey(3, 42));
    EXPECT_EQ(querier.queries[0].timeoutMs, 120000u);

    // A failed query, or an answer without a collection, fails the step and
    // leaves the collection as it was but for its reset counters.
    querier.Fail(L"Client timeout during query.");
    querier.Answer(CorePackageTypes::AdoptPackage(new CInstCollectionListPackage()));
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        CInstCollection kept(L"KEPT");
        std::wstring failure;
        EXPECT_FALSE(LoadInstruments(querier, kept, failure));
        EXPECT_EQ(failure, L"Failed to retrieve Instruments.");
        EXPECT_EQ(kept.GetName(), L"KEPT");
        EXPECT_EQ(kept.GetIdCounters().size(), 7u);
    }
}
