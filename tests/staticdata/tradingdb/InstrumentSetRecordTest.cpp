// Instrument set records: the empty section by hand, every member round
// trip and copied, the versions a reader meets, and the instrument set list
// with records of mixed string encodings.

#include "tests/staticdata/SortTesting.h"

#include "packages/NetPackageFactory.h"
#include "records/SerializerContainer.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/tradingdb/InstrumentSetRecord.h"
#include "staticdata/tradingdb/StaticDataPackageKinds.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

using namespace sorttest;
using testsupport::CWireBytes;

namespace
{
GUID SetRevision()
{
    GUID guid;
    guid.Data1 = 0x01020304u;
    guid.Data2 = 0x0506;
    guid.Data3 = 0x0708;
    for (uint8_t i = 0; i < 8; ++i)
        guid.Data4[i] = static_cast<uint8_t>(i + 1);
    return guid;
}

// An empty collection named as given: version 2, the name, an empty legacy
// text, value 0, no units, sequences or instruments, no id counters, the
// revision above, no groups; its texts in UTF-16 or ANSI.
CWireBytes& EmptyCollection(CWireBytes& bytes, const std::string& name, bool ansi)
{
    bytes.Open().U8(2);
    if (ansi)
        bytes.AnsiText(name).AnsiText("");
    else
        bytes.Text(std::wstring(name.begin(), name.end())).Text(L"");
    bytes.I32(0).U32(0).U32(0).U32(0);
    bytes.Open().U8(1).U32(0).Close();
    bytes.U32(0x01020304).U16(0x0506).U16(0x0708).Append({1, 2, 3, 4, 5, 6, 7, 8});
    return bytes.I32(0).Close();
}

// A record's section of the version, up to the fields it carries, with
// empty lists and an empty collection of that name.
Bytes EmptyRecord(uint8_t version, const std::string& name)
{
    CWireBytes bytes;
    bytes.Open().U8(version).I32(0);
    EmptyCollection(bytes, name, version < 4);
    bytes.U32(0).I32(0).I32(0).I32(0);
    if (version > 2)
        bytes.I32(0);
    if (version > 4)
        bytes.I32(0);
    if (version > 5)
        bytes.Open().U8(2).U32(0).I32(0).Close();
    return bytes.Close().Get();
}

CInstrumentSetRecord EmptyNamed(const std::wstring& name)
{
    CInstrumentSetRecord record;
    record.GetInstCollection().SetName(name);
    record.GetInstCollection().SetRevisionGuid(SetRevision());
    return record;
}

CPriceFormatRecord SetFormat(int32_t id, const std::wstring& name)
{
    CPriceFormatRecord format;
    format.GetDefinition().SetFormatId(id);
    format.SetName(name);
    return format;
}
}

TEST(InstrumentSetRecordTest, EmptyRecordBytes)
{
    const CInstrumentSetRecord record = EmptyNamed(L"");
    const Bytes expected = EmptyRecord(6, "");
    ASSERT_EQ(expected.size(), 104u);
    EXPECT_EQ(WriteSection(record), expected);

    CInstrumentSetRecord read;
    ASSERT_TRUE(ReadSection(read, expected));
    ASSERT_NE(read.GetEngineIds(), nullptr);
    EXPECT_TRUE(read.GetEngineIds()->empty());
    EXPECT_EQ(read.GetInstCollection().GetRevisionGuid(), SetRevision());

    // Without an engine-id list the record writes an empty one.
    CInstrumentSetRecord old;
    ASSERT_TRUE(ReadSection(old, EmptyRecord(4, "")));
    EXPECT_EQ(old.GetEngineIds(), nullptr);
    // (A collection read back has its id counters prepared.)
    old.GetInstCollection() = EmptyNamed(L"").GetInstCollection();
    EXPECT_EQ(WriteSection(old), expected);
    EXPECT_EQ(CInstrumentSetRecord(old).GetEngineIds(), nullptr);

    Bytes refused = expected;
    refused[4] = 1;
    EXPECT_FALSE(ReadSection(read, refused));
}

TEST(InstrumentSetRecordTest, EveryMemberRoundTripsAndCopiesAreDeep)
{
    recordstest::EnsurePriceRecordTypes();
    CInstrumentSetRecord record = EmptyNamed(L"ORDO");
    record.GetEngineInstances().GetRecords().push_back(CEngineInstanceRecord(3, CEngineId(9), L"Engine"));
    std::unique_ptr<CInstTypeBase> instrument = std::make_unique<CInstTypeAtomic>(17, L"C", L"Instrument");
    instrument->SetPriceSorterId(7);
    ASSERT_TRUE(record.GetInstCollection().AddInstrument(instrument));
    record.GetPriceFormats().emplace(2, SetFormat(2, L"Two"));
    record.GetPriceFormats().emplace(1, SetFormat(1, L"One"));
    record.SetFlags(0x80000001);
    record.GetPriceSorters().GetRecords().push_back(PriceSorting::CPriceSorter(7, L"Best", L"First"));
    record.GetAliasBundles().GetRecords().push_back(CAliasBundle(4, L"Bundle", L""));
    record.GetSeriesOfSessions().GetRecords().push_back(nsTradingSessions::CSeriesOfSessions(12));
    record.GetEngineIdsForChange() = {CEngineId(3), CEngineId(4)};
    record.GetBPFAssociations().Set(17, 5, 2);

    const Bytes bytes = WriteSection(record);
    CInstrumentSetRecord read;
    ASSERT_TRUE(ReadSection(read, bytes));
    EXPECT_EQ(read.GetEngineInstances().GetRecords(), record.GetEngineInstances().GetRecords());
    EXPECT_EQ(read.GetInstCollection().GetPriceSorterId(CInstLocator(17, 0, 0, 0, 0)), 7);
    ASSERT_EQ(read.GetPriceFormats().size(), 2u);
    EXPECT_EQ(read.GetPriceFormats().begin()->second.GetName(), L"One");
    EXPECT_EQ(read.GetFlags(), 0x80000001u);
    EXPECT_EQ(read.GetPriceSorters().GetRecords(), record.GetPriceSorters().GetRecords());
    EXPECT_EQ(read.GetAliasBundles().GetRecords(), record.GetAliasBundles().GetRecords());
    ASSERT_EQ(read.GetSeriesOfSessions().GetRecords().size(), 1u);
    EXPECT_EQ(read.GetSeriesOfSessions().GetRecords().front().GetId(), 12);
    EXPECT_EQ(*read.GetEngineIds(), (std::vector<CEngineId>{CEngineId(3), CEngineId(4)}));
    EXPECT_EQ(read.GetBPFAssociations(), record.GetBPFAssociations());
    CInstrumentSetRecord again;
    ASSERT_TRUE(ReadSection(again, WriteSection(read)));
    EXPECT_EQ(WriteSection(again), WriteSection(read));

    // A copy shares nothing with its source.
    auto copy = std::make_unique<CInstrumentSetRecord>(record);
    record.GetEngineIdsForChange().clear();
    record.GetPriceSorters().GetRecords().clear();
    record.GetInstCollection().Clear();
    EXPECT_EQ(copy->GetEngineIds()->size(), 2u);
    EXPECT_EQ(copy->GetPriceSorters().GetRecords().size(), 1u);
    EXPECT_EQ(copy->GetInstCollection().GetPriceSorterId(CInstLocator(17, 0, 0, 0, 0)), 7);
    EXPECT_EQ(copy->CopyPriceSorters()->size(), 1u);
    EXPECT_EQ(copy->CopyAliasBundles()->front().GetId(), 4);
    EXPECT_EQ(copy->CopySeriesOfSessions()->front().GetId(), 12);
}

TEST(InstrumentSetRecordTest, OlderVersionsLeaveLaterMembersAlone)
{
    CInstrumentSetRecord record = EmptyNamed(L"");
    record.GetSeriesOfSessions().GetRecords().push_back(nsTradingSessions::CSeriesOfSessions(12));
    record.GetBPFAssociations().Set(17, 5, 2);
    ASSERT_TRUE(ReadSection(record, EmptyRecord(5, "")));
    EXPECT_TRUE(record.GetSeriesOfSessions().GetRecords().empty());
    EXPECT_EQ(record.GetBPFAssociations().GetFormat(17, 5), 2);
    ASSERT_NE(record.GetEngineIds(), nullptr);

    record.GetSeriesOfSessions().GetRecords().push_back(nsTradingSessions::CSeriesOfSessions(13));
    // The ANSI texts of the old section are its own: the blob reads UTF-16
    // again after it.
    const Bytes old = EmptyRecord(2, "ANSI");
    CBlobField blob(nullptr, 3);
    blob.AssignCopy(old.data(), static_cast<uint32_t>(old.size()), 3);
    ASSERT_TRUE(record.Deserialise(blob));
    EXPECT_EQ(blob.GetStringEncoding(), 3);
    EXPECT_EQ(record.GetSeriesOfSessions().GetRecords().size(), 1u);
    EXPECT_EQ(record.GetEngineIds(), nullptr);
    EXPECT_EQ(record.GetInstCollection().GetName(), L"ANSI");

    // Two price formats of one id leave the later one.
    CInstrumentSetRecord twice = EmptyNamed(L"");
    twice.GetPriceFormats().emplace(5, SetFormat(5, L"Early"));
    Bytes bytes = WriteSection(twice);
    CInstrumentSetRecord later = EmptyNamed(L"");
    later.GetPriceFormats().emplace(5, SetFormat(5, L"Later"));
    const Bytes laterBytes = WriteSection(later);
    // Splice (both records are of one size): the count becomes 2 and the
    // later record follows the first.
    const size_t formatsAt = 4 + 1 + 4 + 58 + 4;
    const size_t formatSize = twice.GetPriceFormats().at(5).GetSerialisedSize(CBlobField(nullptr, 3));
    bytes[formatsAt] = 2;
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(formatsAt + 4 + formatSize),
                 laterBytes.begin() + static_cast<std::ptrdiff_t>(formatsAt + 4),
                 laterBytes.begin() + static_cast<std::ptrdiff_t>(formatsAt + 4 + formatSize));
    const uint32_t length = static_cast<uint32_t>(bytes.size() - 4);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(length >> (8 * i));
    CInstrumentSetRecord read;
    ASSERT_TRUE(ReadSection(read, bytes));
    ASSERT_EQ(read.GetPriceFormats().size(), 1u);
    EXPECT_EQ(read.GetPriceFormats().at(5).GetName(), L"Later");
}

TEST(InstrumentSetRecordTest, EachRecordsEncodingEndsWithItsSection)
{
    // An extended-form list: the label and the first record's texts in
    // UTF-16, an old record's in ANSI, then UTF-16 again.
    CWireBytes body;
    body.Open().U8(1).Text(L"").I32(3).Open().U8(2).U32(0).Close();
    body.Append(EmptyRecord(6, "New")).Append(EmptyRecord(3, "Old")).Append(EmptyRecord(6, "Again"));
    body.Close();

    CorePackageTypes::INetPackageFactory factory;
    RegisterStaticDataPackageKinds(factory);
    CSerializerContainer serializers;
    CorePackageTypes::CPackagePtr made;
    factory.Create(made, CInstrumentSetListPackage::Key(), body.Get().data(), static_cast<uint32_t>(body.Size()),
                   serializers, 3);
    const auto* sets = dynamic_cast<const CInstrumentSetListPackage*>(made.get());
    ASSERT_NE(sets, nullptr);
    std::vector<std::wstring> names;
    for (const auto& set : sets->GetRecords())
        names.push_back(set->GetInstCollection().GetName());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"New", L"Old", L"Again"}));

    // A cut list fails as a whole.
    Bytes cut = body.Get();
    cut.resize(cut.size() - 3);
    EXPECT_THROW(factory.Create(made, CInstrumentSetListPackage::Key(), cut.data(), static_cast<uint32_t>(cut.size()),
                                serializers, 3),
                 CorePackageTypes::CPackage::XBadPackageData);
}

TEST(InstrumentSetRecordTest, AssociationListIsRegisteredWithTheSets)
{
    CorePackageTypes::INetPackageFactory factory;
    RegisterStaticDataPackageKinds(factory);
    const Bytes body = CWireBytes()
                           .I32(2)
                           .Open().U8(1).U32(17).I32(5).I32(2).Close()
                           .Open().U8(1).U32(18).I32(0).I32(3).Close()
                           .Get();
    ASSERT_EQ(body.size(), 4u + 2 * 17);
    CSerializerContainer serializers;
    CorePackageTypes::CPackagePtr made;
    factory.Create(made, CBPFAssociationListPackage::Key(), body.data(), static_cast<uint32_t>(body.size()),
                   serializers, 3);
    const auto* list = dynamic_cast<const CBPFAssociationListPackage*>(made.get());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetRecords().size(), 2u);
    EXPECT_EQ(*list->GetRecords().back(), CBPFAssociation(18, 0, 3));
    EXPECT_TRUE(factory.IsRegistered(CPriceSorterListPackage::Key()));
    EXPECT_TRUE(factory.IsRegistered(CInstrumentSetListPackage::Key()));
}
