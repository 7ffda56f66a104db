// The workbook file: its outer form and pieces, the body's blocks by
// version, the meta information, the sheet list and the exported-sheet file.

#include "app/shell/MemFileWithIntelGrow.h"
#include "app/shell/ZentryDoc.h"
#include "app/shell/ZentrySheetContainer.h"
#include "tests/app/WorkbookTesting.h"
#include "platform/files/File.h"
#include "tests/support/TempDir.h"

#include "ZentryVersionTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <tuple>

using namespace workbooktest;
using Cause = platform::ArchiveError::Cause;

namespace
{
class WorkbookFile : public ::testing::Test
{
protected:
    // A new workbook whose sheet carries payload bytes.
    std::unique_ptr<CZentryDoc> NewWorkbook(size_t payload = 0)
    {
        auto document = std::make_unique<CZentryDoc>();
        EXPECT_TRUE(document->OnNewDocument());
        SheetAt(*document, 0).payload.assign(payload, 'x');
        SheetAt(*document, 0).SetName(L"Sheet 1");
        return document;
    }

    // What reading the bytes throws: the cause and the name, or none.
    std::pair<Cause, std::string> ReadFailure(const Bytes& file)
    {
        CZentryDoc document;
        try
        {
            Load(document, file);
        }
        catch (const platform::ArchiveError& error)
        {
            return {error.GetCause(), error.GetClassName()};
        }
        return {Cause::none, std::string()};
    }

    testsupport::FakeWorkbookServices m_services;
};

std::map<std::wstring, MetaEntryRead> ByKey(const std::vector<MetaEntryRead>& entries)
{
    std::map<std::wstring, MetaEntryRead> map;
    for (const auto& entry : entries)
        map[entry.key] = entry;
    return map;
}

Bytes UInt32Value(uint32_t value)
{
    Bytes bytes;
    Put8(bytes, 7);
    Put32(bytes, value);
    return bytes;
}
}

TEST_F(WorkbookFile, BeginsWithItsTagAndVersionFiveThenTheBodyInPieces)
{
    auto document = NewWorkbook(100000);
    const Bytes file = Save(*document);
    ASSERT_GT(file.size(), 33u);
    EXPECT_EQ(static_cast<uint8_t>(file[0]), 24);
    EXPECT_EQ(file.substr(1, 24), "Quintrel Zentry Document");
    EXPECT_EQ(Get32(file, 25), 5u);
    const Unpacked unpacked = Unpack(file);
    EXPECT_GT(unpacked.total, 100000u);
    ASSERT_EQ(unpacked.pieceSizes.size(), 2u);
    EXPECT_EQ(unpacked.pieceSizes[0], 65536u);
    EXPECT_EQ(unpacked.pieceSizes[1], unpacked.total - 65536u);
    // Each piece is one zlib stream made at level 9: header 78 DA.
    EXPECT_EQ(Get32(file, 33), unpacked.compressedSizes[0]);
    EXPECT_EQ(static_cast<uint8_t>(file[37]), 0x78);
    EXPECT_EQ(static_cast<uint8_t>(file[38]), 0xDA);
    EXPECT_FALSE(document->IsFresh());
    EXPECT_EQ(m_services.relocatorsMade, 1);
    EXPECT_EQ(m_services.relocatorFlags, 1);
    EXPECT_EQ(m_services.relocatorsAlive, 0);

    CZentryDoc copy;
    Load(copy, file);
    ASSERT_EQ(copy.GetSheets().GetCount(), 1u);
    EXPECT_EQ(SheetAt(copy, 0).payload, SheetAt(*document, 0).payload);
    EXPECT_EQ(SheetAt(copy, 0).GetName(), L"Sheet 1");
    EXPECT_EQ(copy.GetMetaInformation().size(), 9u);
    EXPECT_FALSE(copy.IsFresh());
}

TEST_F(WorkbookFile, PiecesAreCutAt64KiB)
{
    const uint32_t base = Unpack(Save(*NewWorkbook())).total;
    for (const auto& [total, pieces] : std::vector<std::pair<uint32_t, std::vector<uint32_t>>>{
             {65535, {65535}}, {65536, {65536}}, {65537, {65536, 1}}, {131072, {65536, 65536}}})
    {
        const Unpacked unpacked = Unpack(Save(*NewWorkbook(total - base)));
        EXPECT_EQ(unpacked.total, total);
        EXPECT_EQ(unpacked.pieceSizes, pieces) << total;
    }
}

// The pieces are compressed several at once, and the file is still exactly
// what compressing them in turn makes: each 64 KiB piece by zlib's compress2
// at level 9, in order.
TEST_F(WorkbookFile, ManyChunksSaveToTheBytesOfCompressingThemInTurn)
{
    auto document = NewWorkbook();
    auto& payload = SheetAt(*document, 0).payload;
    uint32_t seed = 7;
    for (size_t i = 0; i < 40 * 65536 + 123; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        payload.push_back(static_cast<uint8_t>(i % 7 == 0 ? seed >> 24 : 'a' + i % 11));
    }
    const Bytes file = Save(*document);
    const Unpacked unpacked = Unpack(file);
    ASSERT_EQ(unpacked.pieceSizes.size(), 41u);
    EXPECT_TRUE(file == Workbook(5, unpacked.body));
}

TEST_F(WorkbookFile, BrokenPiecesFail)
{
    const Bytes body = Body(5, MetaBlock({}), {{}});
    const Bytes good = Workbook(5, body);
    ASSERT_EQ(ReadFailure(good).first, Cause::none);

    Bytes tooLong = good.substr(0, 33);
    Put32(tooLong, 65615);
    tooLong += Bytes(65615, '\0');
    Bytes beyondFile = good.substr(0, 33);
    Put32(beyondFile, 5000);
    beyondFile += Deflate(body);
    Bytes shortPiece = good.substr(0, 29);
    Put32(shortPiece, static_cast<uint32_t>(body.size()) + 1);
    PutSized(shortPiece, Deflate(body));
    Bytes notZlib = good.substr(0, 33);
    PutSized(notZlib, Bytes(40, 'z'));
    Bytes hugeBody = good.substr(0, 29);
    Put32(hugeBody, (1u << 30) + 1);
    PutSized(hugeBody, Deflate(body));
    // A length of 1 GiB is taken, but memory follows the pieces really there.
    Bytes claimsGiB = good.substr(0, 29);
    Put32(claimsGiB, 1u << 30);
    PutSized(claimsGiB, Deflate(Bytes(65536, 'a')));

    for (const auto& [name, file, cause] : std::vector<std::tuple<const char*, Bytes, Cause>>{
             {"piece length 65615", tooLong, Cause::badSchema},
             {"piece beyond the file", beyondFile, Cause::badSchema},
             {"piece inflating short", shortPiece, Cause::generic},
             {"piece not zlib", notZlib, Cause::generic},
             {"body above 1 GiB", hugeBody, Cause::badSchema}})
        EXPECT_EQ(ReadFailure(file), std::make_pair(cause, std::string("CZentryDoc"))) << name;
    EXPECT_EQ(ReadFailure(claimsGiB).first, Cause::endOfFile);
}

TEST_F(WorkbookFile, StoredVersionsOutsideOneToFiveAreRefused)
{
    for (uint32_t version : {0u, 6u})
        EXPECT_EQ(ReadFailure(Workbook(version, Body(5, MetaBlock({}), {{}}))),
                  std::make_pair(Cause::badSchema, std::string("CZentryDoc")))
            << version;
    Bytes otherTag;
    PutTag(otherTag, "Quintrel Zentry Documen", 5);
    EXPECT_EQ(ReadFailure(otherTag), std::make_pair(Cause::badSchema, std::string("Workbook")));
}

TEST_F(WorkbookFile, OlderVersionsReadTheBlocksTheyHave)
{
    const Bytes meta = MetaBlock({MetaEntry("MetaBit_v2", 1, Utf16(L"custom"), UInt32Value(3))});
    for (uint32_t version : {1u, 2u, 3u, 4u, 5u})
    {
        CZentryDoc document;
        ASSERT_TRUE(document.OnNewDocument());
        Load(document, Workbook(version, Body(version, meta, {{0, 4, L"Prices", "abc"}, {3, 5, L"Watch", ""}})));
        auto& sources = dynamic_cast<testsupport::FakeSources&>(document.GetInstrumentSources());
        EXPECT_EQ(sources.serialized, version >= 5 ? 1 : 0) << version;
        // Versions before 4 have no meta information: the table is emptied.
        EXPECT_EQ(document.GetMetaInformation().size(), version >= 4 ? 1u : 0u) << version;
        // The new workbook's sheet stays; the two read are appended.
        ASSERT_EQ(document.GetSheets().GetCount(), 3u) << version;
        EXPECT_EQ(SheetAt(document, 1).GetName(), L"Prices");
        EXPECT_EQ(SheetAt(document, 1).payload, std::vector<uint8_t>({'a', 'b', 'c'}));
        EXPECT_EQ(SheetAt(document, 1).flags, 1u);
        EXPECT_EQ(SheetAt(document, 2).GetSheetType(), CBaseSheet::WatchListSheet);
        EXPECT_EQ(dynamic_cast<testsupport::FakeFilters&>(document.GetFilters()).value, 13u);
    }
}

TEST_F(WorkbookFile, SheetListOfAnotherVersionOrTypeIsRefused)
{
    EXPECT_EQ(ReadFailure(Workbook(5, Body(5, MetaBlock({}), {{}}, 2))),
              std::make_pair(Cause::badSchema, std::string("Workbook")));
    EXPECT_EQ(ReadFailure(Workbook(5, Body(5, MetaBlock({}), {{4, 1, L"Sheet 1", ""}}))).first, Cause::badSchema);
    Bytes manySheets = Body(5, MetaBlock({}), {});
    manySheets.resize(manySheets.size() - 4);
    Put32(manySheets, 0x7FFFFFFF);
    EXPECT_EQ(ReadFailure(Workbook(5, manySheets)).first, Cause::badSchema);
    // A workbook shows a bounded number of tabs.
    for (size_t count : {CZentrySheetContainer::kMostSheets, CZentrySheetContainer::kMostSheets + 1})
        EXPECT_EQ(ReadFailure(Workbook(5, Body(5, MetaBlock({}), std::vector<SheetSpec>(count)))).first,
                  count > CZentrySheetContainer::kMostSheets ? Cause::badSchema : Cause::none)
            << count;
}

TEST_F(WorkbookFile, FileAsReadNamesItsTitleInErrors)
{
    testsupport::TempDir dir;
    const Bytes file = Workbook(5, Body(5, MetaBlock({}), {{}}, 2));
    const auto path = dir / "Desk prices.ru8";
    testsupport::WriteFileBytes(path, file);
    platform::FileHandle handle = platform::FileHandle::Open(path.wstring(), platform::kGenericRead, 0, nullptr,
                                                             platform::kOpenExisting, 0);
    platform::FileStream stream(handle);
    stream.SetFilePath(path.wstring());
    platform::Archive archive(stream, platform::Archive::Mode::load);
    CZentryDoc document;
    try
    {
        document.Serialize(archive);
        FAIL() << "read a sheet list of version 2";
    }
    catch (const platform::ArchiveError& error)
    {
        EXPECT_EQ(error.GetClassName(), "Desk prices");
    }
}

TEST_F(WorkbookFile, PythonsZlibInflatesOurPieces)
{
    auto document = NewWorkbook(150000);
    for (size_t i = 0; i < SheetAt(*document, 0).payload.size(); ++i)
        SheetAt(*document, 0).payload[i] = static_cast<uint8_t>(i * 7 + i / 13);
    const Bytes file = Save(*document);
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir / "book.ru8", file);
    const std::string command =
        "/usr/bin/python3 " ZENTRY_SOURCE_DIR "/tests/app/data/inflate_workbook.py '" + (dir / "book.ru8").string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    const bool read = fgets(line, sizeof line, pipe) != nullptr;
    EXPECT_EQ(pclose(pipe), 0);
    ASSERT_TRUE(read);
    const Unpacked unpacked = Unpack(file);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(unpacked.body.data()),
                            static_cast<uInt>(unpacked.body.size()));
    EXPECT_EQ(std::string(line), "Quintrel Zentry Document 5 " + std::to_string(unpacked.total) + " 3 " +
                                     std::to_string(crc) + " end\n");
}

TEST_F(WorkbookFile, MetaInformationGainsAGroupWithEverySave)
{
    auto document = NewWorkbook();
    const auto creation = document->GetMetaInformation();
    EXPECT_EQ(creation.size(), 4u);

    const auto first = ReadMeta(Unpack(Save(*document)).body);
    ASSERT_EQ(first.size(), 9u);
    const std::vector<std::wstring> keys{L"creation.application_build_number",
                                         L"creation.application_name",
                                         L"creation.application_version",
                                         L"creation.datetime",
                                         L"save.1.application_build_number",
                                         L"save.1.application_name",
                                         L"save.1.application_version",
                                         L"save.1.datetime",
                                         L"save.number_of_saves"};
    for (size_t i = 0; i < keys.size(); ++i)
    {
        EXPECT_EQ(first[i].key, keys[i]);
        EXPECT_EQ(first[i].tag, "MetaBit_v2");
        EXPECT_EQ(first[i].version, 1u);
    }
    auto byKey = ByKey(first);
    EXPECT_EQ(byKey[L"save.number_of_saves"].value, UInt32Value(1));
    // major << 24 | minor << 16 | release << 8, and the build number.
    EXPECT_EQ(byKey[L"save.1.application_version"].value,
              UInt32Value(ZENTRY_VERSION_MAJOR << 24 | ZENTRY_VERSION_MINOR << 16 | ZENTRY_VERSION_PATCH << 8));
    EXPECT_EQ(byKey[L"save.1.application_build_number"].value, UInt32Value(ZENTRY_VERSION_TWEAK));
    // A wide string: type 102, its byte count, UTF-16LE and one zero unit.
    Bytes name;
    Put8(name, 102);
    PutSized(name, Utf16(L"Zentry8") + Bytes(2, '\0'));
    EXPECT_EQ(byKey[L"save.1.application_name"].value, name);
    // A SYSTEMTIME: type 9 and 16 bytes, the year first.
    const Bytes& when = byKey[L"save.1.datetime"].value;
    ASSERT_EQ(when.size(), 17u);
    EXPECT_EQ(when[0], 9);
    EXPECT_GE(static_cast<uint8_t>(when[1]) | static_cast<uint8_t>(when[2]) << 8, 2024);

    const auto second = ByKey(ReadMeta(Unpack(Save(*document)).body));
    EXPECT_EQ(second.size(), 13u);
    EXPECT_EQ(second.at(L"save.number_of_saves").value, UInt32Value(2));
    EXPECT_EQ(second.count(L"save.2.datetime"), 1u);
    EXPECT_EQ(second.at(L"creation.datetime").value, ByKey(first)[L"creation.datetime"].value);
}

TEST_F(WorkbookFile, AVersionThreeWorkbookSavedOnceHasNoCreationGroup)
{
    CZentryDoc document;
    Load(document, Workbook(3, Body(3, {}, {{}})));
    const auto meta = ByKey(ReadMeta(Unpack(Save(document)).body));
    EXPECT_EQ(meta.size(), 5u);
    EXPECT_EQ(meta.at(L"save.number_of_saves").value, UInt32Value(1));
    EXPECT_EQ(meta.count(L"creation.datetime"), 0u);
}

TEST_F(WorkbookFile, StoredEntriesAreKeptAndOldFormsWrittenAnew)
{
    Bytes text;
    Put8(text, 102);
    PutSized(text, Bytes("old\0", 4));
    Bytes ansiKey = "\xC4quity";
    Bytes int32Value;
    Put8(int32Value, 1);
    Put32(int32Value, 0xFFFFFFFE);
    const Bytes meta = MetaBlock({MetaEntry("MetaBit", 1, ansiKey, text),
                                  MetaEntry("MetaBit_v2", 3, Utf16(L"custom.key"), int32Value),
                                  MetaEntry("MetaBit", 1, "save.number_of_saves", text)});
    CZentryDoc document;
    Load(document, Workbook(5, Body(5, meta, {{}})));
    ASSERT_EQ(document.GetMetaInformation().size(), 3u);
    std::wstring stored;
    ASSERT_TRUE(document.GetMetaInformation().at(L"\u00C4quity").GetString(stored));
    EXPECT_EQ(stored, L"old");

    const auto written = ByKey(ReadMeta(Unpack(Save(document)).body));
    // A number of saves that is not a 32-bit unsigned value starts again at 1.
    EXPECT_EQ(written.at(L"save.number_of_saves").value, UInt32Value(1));
    EXPECT_EQ(written.at(L"custom.key").value, int32Value);
    const MetaEntryRead& rewritten = written.at(L"\u00C4quity");
    EXPECT_EQ(rewritten.tag, "MetaBit_v2");
    Bytes wide;
    Put8(wide, 102);
    PutSized(wide, Utf16(L"old") + Bytes(2, '\0'));
    EXPECT_EQ(rewritten.value, wide);
}

TEST_F(WorkbookFile, MetaBlockOfAnotherTagReadsAsEmpty)
{
    CZentryDoc document;
    ASSERT_TRUE(document.OnNewDocument());
    Load(document, Workbook(5, Body(5, MetaBlock({}, "MetaInfX"), {{}})));
    EXPECT_TRUE(document.GetMetaInformation().empty());
    Load(document, Workbook(5, Body(5, MetaBlock({}, "MetaInfo", 0), {{}})));
    EXPECT_TRUE(document.GetMetaInformation().empty());
}

TEST_F(WorkbookFile, MalformedMetaEntriesFail)
{
    const Bytes value = UInt32Value(1);
    Bytes badValue;
    Put8(badValue, 77);
    Bytes truncated = MetaEntry("MetaBit_v2", 1, Utf16(L"k"), value);
    truncated.resize(truncated.size() - 2);
    Bytes manyEntries = MetaBlock({});
    manyEntries[manyEntries.size() - 4] = '\x40';
    for (const auto& [name, meta] : std::vector<std::pair<const char*, Bytes>>{
             {"other entry tag", MetaBlock({MetaEntry("MetaBit_v3", 1, Utf16(L"k"), value)})},
             {"entry version 0", MetaBlock({MetaEntry("MetaBit_v2", 0, Utf16(L"k"), value)})},
             {"value that does not parse", MetaBlock({MetaEntry("MetaBit_v2", 1, Utf16(L"k"), badValue)})},
             {"missing field", MetaBlock({truncated})},
             {"odd UTF-16 key", MetaBlock({MetaEntry("MetaBit_v2", 1, "abc", value)})},
             {"count beyond the bytes", manyEntries}})
    {
        CZentryDoc document;
        ASSERT_TRUE(document.OnNewDocument());
        const auto before = document.GetMetaInformation();
        EXPECT_EQ(ReadFailure(Workbook(5, Body(5, meta, {{}}))).first, Cause::badSchema) << name;
        try
        {
            Load(document, Workbook(5, Body(5, meta, {{}})));
        }
        catch (const platform::ArchiveError&)
        {
        }
        // A failed read leaves the table as it was.
        EXPECT_EQ(document.GetMetaInformation().size(), before.size()) << name;
    }
}

TEST_F(WorkbookFile, AFailedSaveKeepsTheMetaInformation)
{
    auto document = NewWorkbook();
    Save(*document);
    const auto before = document->GetMetaInformation();
    dynamic_cast<testsupport::FakeFilters&>(document->GetFilters()).failWrite = true;
    EXPECT_THROW(Save(*document), platform::ArchiveError);
    EXPECT_EQ(document->GetMetaInformation(), before);
    EXPECT_EQ(m_services.relocatorsAlive, 0);
}

TEST_F(WorkbookFile, ExportedSheetsCarryTheirHeaderAndVersion)
{
    testsupport::TempDir dir;
    auto document = NewWorkbook(10);
    SheetAt(*document, 0).SetName(L"Rates");
    const auto exported = dir / "rates.sheet";
    document->ExportSheetToFile(0, exported.wstring());
    const Bytes file = testsupport::ReadFileBytes(exported);
    Bytes header;
    PutWide(header, L"Quintrel Zentry Exported Sheet");
    Put32(header, 2);
    EXPECT_EQ(file.substr(0, header.size()), header);

    CBaseSheet* imported = document->ImportSheetFromFile(exported.wstring());
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->GetName(), L"Rates");
    EXPECT_EQ(document->GetSheets().GetCount(), 2u);

    // Without the header: version 1, whose sheets carry no tags.
    Bytes legacy;
    Put8(legacy, 0);
    Put32(legacy, 9);
    PutWide(legacy, L"Legacy");
    PutSized(legacy, "p");
    testsupport::WriteFileBytes(dir / "legacy.sheet", legacy);
    imported = document->ImportSheetFromFile((dir / "legacy.sheet").wstring());
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->GetName(), L"Legacy");

    Bytes version3 = header;
    version3[version3.size() - 4] = 3;
    testsupport::WriteFileBytes(dir / "v3.sheet", version3 + file.substr(header.size()));
    try
    {
        document->ImportSheetFromFile((dir / "v3.sheet").wstring());
        FAIL() << "imported a sheet of version 3";
    }
    catch (const platform::ArchiveError& error)
    {
        EXPECT_EQ(error.GetCause(), Cause::badSchema);
        EXPECT_EQ(error.GetClassName(), "CZentryDoc");
    }
    EXPECT_EQ(m_services.importedVersions, (std::vector<uint32_t>{2, 1}));

    CBaseSheet* copy = document->CopySheet(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), L"Rates");
    EXPECT_EQ(document->GetSheets().GetCount(), 4u);
}

TEST(MemFileWithIntelGrow, GrowsByHalfItsSizeAtATime)
{
    CMemFileWithIntelGrow file;
    std::vector<size_t> sizes;
    const std::vector<uint8_t> chunk(100, 1);
    for (int i = 0; i < 200; ++i)
    {
        file.Write(chunk.data(), chunk.size());
        if (sizes.empty() || sizes.back() != file.GetBufferSize())
            sizes.push_back(file.GetBufferSize());
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{1024, 2048, 3072, 4608, 6912, 10368, 15552, 23328}));
    size_t length = 0;
    const auto buffer = file.Detach(length);
    EXPECT_EQ(length, 20000u);
    EXPECT_EQ(buffer.get()[19999], 1);
    EXPECT_EQ(file.GetLength(), 0u);
}
