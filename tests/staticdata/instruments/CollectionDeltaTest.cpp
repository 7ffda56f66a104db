// Collection deltas: Diff and Patch of whole collections and of their object
// indices with the exact failure texts, the delta records of every version
// in the 3/82 package, and the transaction that applies a record to the
// static-data containers or restores them all.
#include "packages/NetPackageFactory.h"
#include "records/SerializerContainer.h"
#include "staticdata/instruments/DeltaError.h"
#include "staticdata/instruments/ICOLDeltaListPackage.h"
#include "staticdata/instruments/InstCollectionDelta.h"
#include "staticdata/instruments/InstCollectionListPackage.h"
#include "staticdata/tradingdb/StaticDataTransaction.h"
#include "tests/packages/StaticDataBytes.h"
#include "tests/staticdata/DeltaErrorText.h"
#include "tests/staticdata/CollectionBuilders.h"

#include <gtest/gtest.h>

#include <functional>

using namespace staticdatatest;
using namespace testsupport;

namespace
{
GUID DeltaRevision(uint8_t seed)
{
    GUID guid;
    guid.Data1 = seed;
    guid.Data4[7] = seed;
    return guid;
}

std::unique_ptr<CInstTypeBase> DeltaAtomic(uint32_t id, const wchar_t* code, const wchar_t* name)
{
    return std::make_unique<CInstTypeAtomic>(id, code, name);
}

// The old state: units MW and GJ, sequences 12 (Mar, May) and 13, instruments
// 1 (atomic), 2 (combination) and 7 (sequential), at revision 1. The new
// state: GJ renamed and TH added; sequence 12 renamed with August added and 13
// removed; instrument 1 changed, 2 removed and 9 added; a group, other
// counters and another name.
void Build(CInstCollection& collection, bool newer)
{
    collection.ResetIdCounters();
    auto mw = std::make_unique<CUnit>(1, L"MW", L"Megawatt");
    auto gj = std::make_unique<CUnit>(2, L"GJ", newer ? L"Gigajoules" : L"Gigajoule");
    ASSERT_TRUE(collection.AddUnit(mw));
    ASSERT_TRUE(collection.AddUnit(gj));
    if (newer)
    {
        auto th = std::make_unique<CUnit>(3, L"TH", L"Therm");
        ASSERT_TRUE(collection.AddUnit(th));
        AddTo(collection, MakeSequence(12, L"Months2", {{3, L"Mar"}, {5, L"May"}, {8, L"Aug"}}));
    }
    else
    {
        AddTo(collection, MakeSequence(12, L"Months", {{3, L"Mar"}, {5, L"May"}}));
        AddTo(collection, MakeSequence(13, L"Quarters", {{1, L"Q1"}}));
    }
    auto brent = DeltaAtomic(1, L"BRN", newer ? L"Brent Crude" : L"Brent");
    brent->SetFlags(newer ? 0x5 : 0x1);
    AddTo(collection, std::move(brent));
    if (newer)
        AddTo(collection, DeltaAtomic(9, L"NEW", L"New"));
    else
    {
        auto spread = std::make_unique<CInstTypeCombination>(2, L"SPR", L"Spread");
        spread->AddLeg(std::make_unique<CInstDeviator>(0, CInstLocator(1, 0, 0, 0, 0)));
        AddTo(collection, std::move(spread));
    }
    AddTo(collection, MakeSequential(7, L"Power", {{12, 0x700, 0}}));
    if (newer)
    {
        collection.SetName(L"ORDO2");
        collection.SetCollectionValue(3);
        Wire groups;
        groups.I32(1).Open().U8(1).I32(1).I32(-1).Text(L"All").U32(0).I32(-1).I32(0).U32(1).U16(0).U16(0);
        groups.U32(8).Zeros(8).I32(1).I32(7).Close();
        CBlobField blob(nullptr, 3);
        Load(blob, groups);
        ASSERT_TRUE(collection.GetInstrumentGroups().Read(blob));
    }
    collection.SetRevisionGuid(DeltaRevision(newer ? 2 : 1));
}

// A collection delta from revision 1 to 2 with nothing else in it.
std::unique_ptr<CInstCollectionDelta> EmptyDelta()
{
    auto delta = std::make_unique<CInstCollectionDelta>();
    delta->SetBaseRevision(DeltaRevision(1));
    delta->SetNewRevision(DeltaRevision(2));
    delta->SetCollectionValue(5);
    return delta;
}
}

TEST(InstCollectionDeltaTest, DiffThenPatchGivesTheNewCollection)
{
    CInstCollection older(L"ORDO");
    CInstCollection newer(L"ORDO");
    Build(older, false);
    Build(newer, true);
    EXPECT_FALSE(older.Diff(older)->GetUnits().HasChanges());

    const auto delta = newer.Diff(older, DeltaRevision(2), DeltaRevision(1));
    EXPECT_EQ(delta->GetChanges(), CInstCollectionDelta::ChangedName | CInstCollectionDelta::ChangedGroups |
                                       CInstCollectionDelta::ChangedIdCounters);
    EXPECT_EQ(delta->GetUnits().GetAdded().size(), 1u);
    EXPECT_EQ(delta->GetUnits().GetModified().count(2), 1u);
    EXPECT_EQ(delta->GetSequences().GetRemoved(), (std::vector<uint32_t>{13}));
    EXPECT_EQ(delta->GetInstruments().GetRemoved(), (std::vector<int32_t>{2}));
    EXPECT_EQ(delta->GetInstruments().GetModified().size(), 1u);

    // Through the blob form, with its exact size.
    const Bytes bytes = Encode(*delta);
    ASSERT_FALSE(bytes.empty());
    CInstCollectionDelta read;
    ASSERT_TRUE(Decode(bytes, read));
    EXPECT_EQ(Encode(read), bytes);

    older.Patch(read);
    EXPECT_EQ(Encode(older), Encode(newer));
    EXPECT_EQ(older.FindInstrumentByCode(L"NEW")->GetInstrumentId(), 9u);
    EXPECT_EQ(older.FindInstrumentByCode(L"SPR"), nullptr);
    EXPECT_EQ(older.FindSequenceByName(L"Months2")->GetItems().GetCount(), 3u);
    EXPECT_EQ(older.FindSequenceByName(L"Months"), nullptr);
}

TEST(InstCollectionDeltaTest, CountersTravelAsTheirSection)
{
    CInstCollection older;
    Build(older, false);
    CInstCollection newer(older);
    newer.SetRevisionGuid(DeltaRevision(2));
    AddTo(newer, DeltaAtomic(40, L"C40", L"Forty")); // raises counter 4
    const auto delta = newer.Diff(older, DeltaRevision(2), DeltaRevision(1));
    ASSERT_TRUE(delta->GetChanges() & CInstCollectionDelta::ChangedIdCounters);
    older.Patch(*delta);
    EXPECT_EQ(older.GetIdCounters(), newer.GetIdCounters());
}

TEST(InstCollectionDeltaTest, PatchRefusalsAndIndexFailures)
{
    CInstCollection collection(L"ORDO");
    Build(collection, false);
    const Bytes before = Encode(collection);

    auto version1 = EmptyDelta();
    version1->SetVersion(1);
    EXPECT_EQ(ErrorOf([&] { collection.Patch(*version1); }),
              L"Invalid target InstCollectionVersion found while executing CInstCollection::Patch.Found target "
              L"InstCollectionVersion 2 while expecting InstCollectionVersion 1");
    auto otherBase = EmptyDelta();
    otherBase->SetBaseRevision(DeltaRevision(9));
    EXPECT_THROW(collection.Patch(*otherBase), XDeltaInvalidInstCollectionRevision);
    EXPECT_EQ(Encode(collection), before);

    struct Case
    {
        std::function<void(CInstCollectionDelta&)> build;
        const wchar_t* text;
    };
    const Case cases[] = {
        {[](auto& d) { d.GetUnits().GetRemoved().push_back(5); },
         L"Failed to remove item 5 while executing CLocatorStringDualMaps::Patch."},
        // A modification of an id the same delta removes.
        {[](auto& d) {
             d.GetUnits().GetRemoved().push_back(2);
             d.GetUnits().GetModified().emplace(2, std::make_unique<CUnitDelta>(2, 100, 1));
         },
         L"Failed to modify item 2 while executing CLocatorStringDualMaps::Patch."},
        // A rename onto a name another object keeps.
        {[](auto& d) {
             auto clash = std::make_unique<CSequenceUserDefinedDelta>();
             clash->SetSequenceId(13);
             clash->SetName(L"Months");
             d.GetSequences().GetModified().emplace(13, std::move(clash));
         },
         L"Failed to modify item 13 while executing CLocatorStringDualMaps::Patch.\nAn other item with the same name "
         L"already exist!"},
        {[](auto& d) { d.GetInstruments().GetAdded().push_back(DeltaAtomic(7, L"DUP", L"Duplicate")); },
         L"Failed to insert item named 7 while executing CLocatorStringDualMaps::Patch."},
        // An object's own failure passes with its text.
        {[](auto& d) {
             auto wrongKind = std::make_unique<CInstTypeAtomicDelta>();
             wrongKind->SetInstrument(7, 5);
             wrongKind->SetVersion(2);
             d.GetInstruments().GetModified().emplace(7, std::move(wrongKind));
         },
         L"Incompatible InstBaseType found while executing CInstTypeSequential::Patch.Found target InstBaseType "
         L"Sequential Instrument while expecting InstBaseType Atomic Instrument"},
    };
    for (const Case& c : cases)
    {
        CInstCollection target(collection);
        auto delta = EmptyDelta();
        delta->SetName(L"changed");
        c.build(*delta);
        EXPECT_EQ(ErrorOf([&] { target.Patch(*delta); }), c.text);
        // The value, revision and name were taken before the indices failed.
        EXPECT_EQ(target.GetCollectionValue(), 5);
        EXPECT_EQ(target.GetRevisionGuid(), DeltaRevision(2));
        EXPECT_EQ(target.GetName(), L"changed");
    }

    // A rename onto the name of an object the same delta removes succeeds.
    CInstCollection target(collection);
    auto delta = EmptyDelta();
    delta->GetSequences().GetRemoved().push_back(12);
    auto rename = std::make_unique<CSequenceUserDefinedDelta>();
    rename->SetSequenceId(13);
    rename->SetName(L"Months");
    delta->GetSequences().GetModified().emplace(13, std::move(rename));
    target.Patch(*delta);
    EXPECT_EQ(target.FindSequenceByName(L"Months")->GetSequenceId(), 13u);
    EXPECT_EQ(target.FindSequenceByName(L"Quarters"), nullptr);
}

namespace
{
const Bytes& EmptyMapDelta()
{
    static const Bytes bytes = Wire().Open().U32(0).U32(0).U32(0).Close();
    return bytes;
}

// A record's envelope around the encoded parts, of the given version.
Bytes RecordBytes(uint8_t version, const CICOLDeltaRecord& parts)
{
    Wire w;
    w.Open().U8(version).U16(0x1).I32(77);
    w.Append(Encode(parts.GetCollectionDelta()))
        .Append(Encode(parts.GetEngineDelta()))
        .Append(Encode(parts.GetPriceFormatDelta()));
    if (version >= 2)
        w.Append(Encode(*parts.GetSecondEngineDelta()));
    if (version >= 3)
        w.Append(Encode(parts.GetAssociationDelta()));
    w.Close();
    return w;
}
}

TEST(ICOLDeltaRecordTest, VersionsOneToThree)
{
    CICOLDeltaRecord parts;
    parts.SetFlags(CICOLDeltaRecord::HasValue);
    parts.SetValue(77);
    parts.GetCollectionDelta().SetBaseRevision(DeltaRevision(1));
    parts.GetCollectionDelta().SetNewRevision(DeltaRevision(2));
    parts.GetEngineDelta().GetRemovals() = {4};
    auto second = std::make_unique<CTransactionEngineContainerDelta>();
    second->GetRemovals() = {5};
    parts.SetSecondEngineDelta(std::move(second));
    parts.GetAssociationDelta().GetRemovals() = {{10, 1}};

    for (const uint8_t version : {1, 2, 3})
    {
        CICOLDeltaRecord record;
        ASSERT_TRUE(Decode(RecordBytes(version, parts), record)) << int(version);
        EXPECT_EQ(record.GetValue(), 77);
        EXPECT_EQ(record.GetCollectionDelta().GetNewRevision(), DeltaRevision(2));
        EXPECT_EQ(record.GetEngineDelta().GetRemovals(), (std::vector<uint32_t>{4}));
        EXPECT_EQ(record.GetSecondEngineDelta() != nullptr, version >= 2) << int(version);
        EXPECT_EQ(record.GetAssociationDelta().HasChanges(), version >= 3) << int(version);
        // Written again, it is the current form.
        CICOLDeltaRecord again;
        ASSERT_TRUE(Decode(Encode(record), again));
        EXPECT_EQ(Encode(again), Encode(record));
    }
    EXPECT_EQ(Encode(parts), RecordBytes(3, parts));

    Bytes version0 = RecordBytes(3, parts);
    version0[4] = 0;
    CICOLDeltaRecord refused;
    EXPECT_FALSE(Decode(version0, refused));
}

TEST(ICOLDeltaRecordTest, CollectionDeltaAndMapDeltaForms)
{
    // A legacy text (flag 0x2) is read and dropped.
    Wire legacy;
    legacy.Open().U8(1).U8(2).I32(5).Zeros(32).U16(0x2).Text(L"legacy");
    legacy.Append(EmptyMapDelta()).Append(EmptyMapDelta()).Append(EmptyMapDelta()).Close();
    CInstCollectionDelta delta;
    ASSERT_TRUE(Decode(legacy, delta));
    EXPECT_EQ(delta.GetCollectionValue(), 5);
    EXPECT_EQ(Encode(delta).size(), 44u + 3 * 16);

    // Sequences are framed by 200, their deltas by kind 0; instruments by
    // their kind codes.
    const Bytes sequence = Encode(*MakeSequence(14, L"New", {}));
    Wire goodSequence;
    goodSequence.Open().U32(1).U32(200).Append(sequence).U32(0).U32(1).U32(13).Close();
    CInstCollectionDelta::CSequencesDelta sequences;
    ASSERT_TRUE(Decode(goodSequence, sequences));
    EXPECT_EQ(sequences.GetAdded().size(), 1u);
    EXPECT_EQ(sequences.GetRemoved(), (std::vector<uint32_t>{13}));
    Wire wrongCode;
    wrongCode.Open().U32(1).U32(100).Append(sequence).U32(0).U32(0).Close();
    EXPECT_FALSE(Decode(wrongCode, sequences));
    const Bytes deltaOfKind1 = Encode(CSequenceUserDefinedDelta());
    Wire wrongDeltaKind;
    wrongDeltaKind.Open().U32(0).U32(1).U32(12).I32(1).Append(deltaOfKind1).U32(0).Close();
    EXPECT_FALSE(Decode(wrongDeltaKind, sequences));

    CInstCollectionDelta::CInstrumentsDelta instruments;
    Wire unknownKind;
    unknownKind.Open().U32(1).I32(200).Append(Encode(CInstTypeAtomic(1, L"A", L"A"))).U32(0).U32(0).Close();
    EXPECT_FALSE(Decode(unknownKind, instruments));
    CInstTypeCombinationDelta combination;
    combination.SetInstrument(2, 5);
    Wire modified;
    modified.Open().U32(0).U32(1).U32(2).I32(1).Append(Encode(combination)).U32(0).Close();
    ASSERT_TRUE(Decode(modified, instruments));
    EXPECT_EQ(instruments.GetModified().at(2)->GetDeltaKind(), CInstTypeBaseDelta::DeltaCombination);
}

TEST(ICOLDeltaRecordTest, ThePackageThroughTheFactory)
{
    CInstCollection older;
    CInstCollection newer;
    Build(older, false);
    Build(newer, true);
    CICOLDeltaListPackage package(L"deltas");
    auto record = std::make_unique<CICOLDeltaRecord>();
    record->SetFlags(CICOLDeltaRecord::HasSeriesOfSessions);
    record->GetSeriesOfSessions().emplace_back(3);
    auto delta = newer.Diff(older, DeltaRevision(2), DeltaRevision(1));
    record->GetCollectionDelta().SetName(delta->GetName());
    package.GetRecords().push_back(std::move(record));
    const Bytes body = Encode(package);

    CorePackageTypes::INetPackageFactory factory;
    RegisterInstCollectionPackageKinds(factory);
    CSerializerContainer serializers;
    CorePackageTypes::CPackagePtr received;
    factory.Create(received, CorePackageTypes::PackageKey(3, 82), body.data(), static_cast<uint32_t>(body.size()),
                   serializers, 3);
    const auto* list = dynamic_cast<const CICOLDeltaListPackage*>(received.get());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetRecords().size(), 1u);
    EXPECT_EQ(list->GetRecords().front()->GetSeriesOfSessions().front().GetId(), 3);
    EXPECT_EQ(Encode(*list), body);
}

namespace
{
// The containers of a trading database, filled.
struct CDatabase
{
    CDatabase()
    {
        Build(collection, false);
        engines = {CEngineInstanceRecord(0, CEngineId(2), L"two"), CEngineInstanceRecord(0, CEngineId(4), L"four")};
        CPriceFormatRecord format;
        format.GetDefinition().SetFormatId(1);
        format.SetName(L"one");
        priceFormats.emplace(1, std::make_unique<CPriceFormatRecord>(format));
        associations.SetDefaultBrokerId(1);
        associations.Set(1, 1, 1);
        priceSorters.emplace_back(6, L"sorter", L"");
        aliasBundles.emplace_back(3, L"aliases", L"");
        seriesOfSessions.Insert(8, nsTradingSessions::CSeriesOfSessions(8));
    }

    // Everything the containers hold, as bytes and texts, to compare.
    std::vector<Bytes> Image() const
    {
        std::vector<Bytes> image{Encode(collection), Encode(associations)};
        for (const auto& engine : engines)
            image.push_back(Encode(engine));
        for (const auto& [id, format] : priceFormats)
            image.push_back(Encode(*format));
        for (const auto& sorter : priceSorters)
            image.push_back(Encode(sorter));
        for (const auto& bundle : aliasBundles)
            image.push_back(Encode(bundle));
        for (const auto& [id, series] : seriesOfSessions.GetSeries())
            image.push_back(Encode(series));
        return image;
    }

    CInstCollection collection{L"ORDO"};
    CEngineInstanceList engines;
    CPriceFormatMap priceFormats;
    CBPFAssociationCollection associations;
    PriceSorting::CPriceSorterVector priceSorters;
    CAliasBundleVector aliasBundles;
    nsTradingSessions::CSOSContainer seriesOfSessions;
    CStaticDataContainers containers{collection,  engines,      priceFormats,    associations,
                                     priceSorters, aliasBundles, seriesOfSessions};
};

// A record that turns the database's collection into the new state, adds
// engine 3, changes format 1, adds an association and replaces the lists.
std::unique_ptr<CICOLDeltaRecord> GoodRecord()
{
    CInstCollection older;
    CInstCollection newer;
    Build(older, false);
    Build(newer, true);
    auto record = std::make_unique<CICOLDeltaRecord>();
    auto delta = newer.Diff(older, DeltaRevision(2), DeltaRevision(1));
    CBlobField blob(nullptr, 3);
    Load(blob, Encode(*delta));
    EXPECT_TRUE(record->GetCollectionDelta().Read(blob));
    record->GetEngineDelta().GetInsertions() = {CEngineInstanceRecord(0, CEngineId(3), L"three")};
    CPriceFormatRecord format;
    format.GetDefinition().SetFormatId(1);
    format.SetName(L"ONE");
    record->GetPriceFormatDelta().GetModifications() = {format};
    record->GetAssociationDelta().GetInsertions() = {CBPFAssociation(9, 1, 4)};
    record->SetFlags(CICOLDeltaRecord::HasPriceSorters | CICOLDeltaRecord::HasAliasBundles |
                     CICOLDeltaRecord::HasSeriesOfSessions);
    record->GetPriceSorters().emplace_back(7, L"new sorter", L"");
    record->GetSeriesOfSessions().emplace_back(9);
    return record;
}
}

TEST(StaticDataTransactionTest, AppliesARecordWhole)
{
    CDatabase database;
    const auto record = GoodRecord();
    EXPECT_EQ(ApplyCollectionDeltaRecord(*record, database.containers, {}), ECollectionDeltaResult::Applied);
    CInstCollection newer;
    Build(newer, true);
    EXPECT_EQ(Encode(database.collection), Encode(newer));
    EXPECT_EQ(database.engines.size(), 3u);
    EXPECT_EQ(database.priceFormats.at(1)->GetName(), L"ONE");
    EXPECT_EQ(database.associations.GetFormat(9, 1), 4);
    EXPECT_EQ(database.priceSorters.front().GetId(), 7);
    EXPECT_TRUE(database.aliasBundles.empty());
    ASSERT_EQ(database.seriesOfSessions.size(), 1u);
    EXPECT_NE(database.seriesOfSessions.Find(9), nullptr);

    // The same record again is skipped; one built on another revision is
    // refused; neither changes anything.
    const std::vector<Bytes> applied = database.Image();
    EXPECT_EQ(ApplyCollectionDeltaRecord(*record, database.containers, {}), ECollectionDeltaResult::AlreadyApplied);
    CICOLDeltaRecord elsewhere;
    elsewhere.GetCollectionDelta().SetBaseRevision(DeltaRevision(7));
    elsewhere.GetCollectionDelta().SetNewRevision(DeltaRevision(8));
    EXPECT_EQ(ApplyCollectionDeltaRecord(elsewhere, database.containers, {}), ECollectionDeltaResult::WrongBase);
    EXPECT_EQ(database.Image(), applied);
}

TEST(StaticDataTransactionTest, EngineAndAssociationChoices)
{
    // The restricted engine delta is applied when the database does not keep
    // the complete set; associations are derived again when the server sends
    // no association delta.
    CDatabase database;
    auto record = GoodRecord();
    auto restricted = std::make_unique<CTransactionEngineContainerDelta>();
    restricted->GetRemovals() = {2};
    record->SetSecondEngineDelta(std::move(restricted));
    CCollectionDeltaOptions options;
    options.completeEngineSet = false;
    options.applyAssociationDelta = false;
    options.defaultBrokerId = 5;
    EXPECT_EQ(ApplyCollectionDeltaRecord(*record, database.containers, options), ECollectionDeltaResult::Applied);
    ASSERT_EQ(database.engines.size(), 1u);
    EXPECT_EQ(database.engines.front().GetEngineId(), CEngineId(4));
    EXPECT_EQ(database.associations.GetDefaultBrokerId(), 5);
    EXPECT_FALSE(database.associations.Exists(9, 1));
    EXPECT_TRUE(database.associations.HasDefault(9));
}

TEST(StaticDataTransactionTest, AFailureHalfWayRestoresEveryContainer)
{
    CDatabase database;
    // Two instruments that share a code: the copy constructor would keep
    // only the first in name order; the backup keeps both.
    auto renameCode = std::make_unique<CInstCollectionDelta>();
    renameCode->SetBaseRevision(DeltaRevision(1));
    renameCode->SetNewRevision(DeltaRevision(1));
    auto code = std::make_unique<CInstTypeCombinationDelta>();
    code->SetInstrument(2, 5);
    code->SetVersion(2);
    code->SetCode(L"BRN");
    renameCode->GetInstruments().GetModified().emplace(2, std::move(code));
    database.collection.Patch(*renameCode);
    EXPECT_EQ(CInstCollection(database.collection).FindInstrument(2), nullptr);
    const std::vector<Bytes> before = database.Image();

    // The collection, engines and price formats change before the
    // association delta fails.
    auto record = GoodRecord();
    record->GetAssociationDelta().GetRemovals() = {{99, 1}};
    EXPECT_EQ(ApplyCollectionDeltaRecord(*record, database.containers, {}), ECollectionDeltaResult::RolledBack);
    EXPECT_EQ(database.Image(), before);
    EXPECT_NE(database.collection.FindInstrument(2), nullptr);
    EXPECT_EQ(database.collection.FindInstrumentByCode(L"BRN")->GetInstrumentId(), 1u);

    // Any other failure restores them too, and passes on.
    try
    {
        CStaticDataTransaction transaction(database.containers);
        database.collection.Clear();
        database.engines.clear();
        database.priceFormats.clear();
        database.associations.Clear();
        database.priceSorters.clear();
        database.aliasBundles.clear();
        database.seriesOfSessions.AssignFrom({});
        throw std::runtime_error("elsewhere");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(database.Image(), before);
}
