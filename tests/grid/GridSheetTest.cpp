// The grid sheet's record through its versions, saving without live values,
// formula sheets, link objects, and exported sheets of every kind.
#include <gtest/gtest.h>

#include <filesystem>

#include "grid/workbook/GridSheet.h"
#include "grid/workbook/WebSheet.h"
#include "platform/gridmodel/GXFormulaSheet.h"
#include "settings/GeneralSettings.h"
#include "tests/grid/GridTesting.h"
#include "tests/support/TempDir.h"

using namespace gridtest;
using Cause = platform::ArchiveError::Cause;

namespace
{
using SheetWorld = SheetTestWorld;

// The grid parameter object's stored form, by the model itself.
std::vector<uint8_t> ParamBytes(const gridmodel::CGXGridParam& param)
{
    return Store([&](platform::Archive& a) { param.Write(a); });
}

void PutTag(std::vector<uint8_t>& bytes, const std::string& tag, uint32_t version)
{
    bytes.push_back(static_cast<uint8_t>(tag.size()));
    bytes.insert(bytes.end(), tag.begin(), tag.end());
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(version >> (8 * i)));
}

void Put32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A hand-built grid sheet record of the version (base part tagged).
std::vector<uint8_t> SheetRecord(uint32_t version, const std::vector<uint8_t>& objects,
                                 const std::vector<uint8_t>& rest)
{
    std::vector<uint8_t> bytes;
    PutTag(bytes, "GridSheet", version);
    PutTag(bytes, "CBaseSheet", 3);
    Put32(bytes, 8);
    bytes.push_back(3);
    bytes.insert(bytes.end(), {'O', 'l', 'd'});
    const auto param = ParamBytes(gridmodel::CGXGridParam());
    bytes.insert(bytes.end(), param.begin(), param.end());
    bytes.insert(bytes.end(), objects.begin(), objects.end());
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

std::vector<uint8_t> EmptyObjects()
{
    std::vector<uint8_t> bytes;
    PutTag(bytes, "Objects", 101);
    Put32(bytes, 0);
    return bytes;
}
}

TEST(GridSheetRecord, VersionTwoReadsWithoutLinksAndIsWrittenAsFive)
{
    SheetWorld world;
    // Version 2: the old link table of one pair, nothing behind it.
    std::vector<uint8_t> table;
    Put32(table, 1);
    Put32(table, 4);
    Put32(table, 5);
    CGridSheet sheet(CGridSheet::kServeLinks | CGridSheet::kTakeLinks);
    ASSERT_EQ(world.Read(sheet, SheetRecord(2, EmptyObjects(), table)), Cause::none);
    EXPECT_EQ(sheet.GetId(), 8u);
    EXPECT_EQ(sheet.GetName(), L"Old");
    ASSERT_NE(sheet.GetPendingLinks(), nullptr);
    EXPECT_TRUE(sheet.GetPendingLinks()->IsEmpty());

    auto grid = MakeGrid(5, 5);
    sheet.AttachGrid(grid.get());
    const auto written = world.Write(sheet);
    // Version 5 with an empty container and no wizard settings.
    std::vector<uint8_t> tail;
    PutTag(tail, "LinkContainer", 1);
    Put32(tail, 0);
    tail.push_back(0);
    EXPECT_EQ(written[10], 5);
    ASSERT_GT(written.size(), tail.size());
    EXPECT_EQ(std::vector<uint8_t>(written.end() - static_cast<long>(tail.size()), written.end()), tail);

    // Versions 0 and 6 are refused, and so is a truncated old table.
    for (uint32_t version : {0u, 6u})
    {
        CGridSheet other(1);
        EXPECT_EQ(world.Read(other, SheetRecord(version, EmptyObjects(), {})), Cause::badSchema) << version;
    }
    std::vector<uint8_t> longTable;
    Put32(longTable, 0x10000000);
    CGridSheet other(1);
    EXPECT_EQ(world.Read(other, SheetRecord(3, EmptyObjects(), longTable)), Cause::badSchema);
}

TEST(GridSheetRecord, FailedObjectsRecordEndsTheRead)
{
    SheetWorld world;
    std::vector<uint8_t> objects;
    PutTag(objects, "Objects", 101);
    Put32(objects, 1);
    Put32(objects, 104); // no such kind
    std::vector<uint8_t> rest;
    PutTag(rest, "LinkContainer", 1);
    Put32(rest, 0);
    rest.push_back(0);
    CGridSheet sheet(1);
    EXPECT_EQ(world.Read(sheet, SheetRecord(5, objects, rest)), Cause::badSchema);
}

TEST(GridSheetRecord, TradingModeSaveStoresNoLiveValuesAndRestoresThem)
{
    SheetWorld world;
    world.document.SetViewModeFlag(false);
    CGridSheet sheet(1, 1);
    auto grid = MakeGrid(6, 6);
    grid->SetParam(&sheet.GetParam(), false);
    grid->SetRowCount(6);
    grid->SetColCount(6);
    sheet.AttachGrid(grid.get());
    auto trading = std::make_unique<TestTradingObject>(1, 2, kAggregatedInterestId);
    trading->SetTopLeft(2, 2);
    TestTradingObject& object = *trading;
    sheet.AddDispObj(std::move(trading));
    grid->SetValueRange(CGXRange(5, 5), L"kept");
    object.Update();
    ASSERT_EQ(grid->GetCellText(2, 3), L"live");

    TestWizardSettings settings;
    settings.value = 77;
    sheet.SetDisplayOptions(settings);
    const auto bytes = world.Write(sheet);
    EXPECT_EQ(grid->GetCellText(2, 3), L"live");
    EXPECT_EQ(object.updates, 2);
    EXPECT_FALSE(sheet.GetParam().IsModified());

    CGridSheet read(1);
    ASSERT_EQ(world.Read(read, bytes), Cause::none);
    EXPECT_EQ(read.GetName(), L"Sheet 1");
    EXPECT_EQ(read.GetMapper().GetObjects().size(), 1u);
    ASSERT_NE(read.GetDisplayOptions(), nullptr);
    EXPECT_EQ(static_cast<const TestWizardSettings*>(read.GetDisplayOptions())->value, 77u);
    auto view = MakeGrid(1, 1);
    view->SetParam(&read.GetParam(), false);
    EXPECT_EQ(view->GetCellText(2, 3), L"");
    EXPECT_EQ(view->GetCellText(5, 5), L"kept");
    view->SetParam(nullptr, false);
    grid->SetParam(nullptr, false);
}

TEST(GridSheetRecord, FormulaSheetsRoundTripOrTurnPlainWhenDisabled)
{
    SheetWorld world;
    CGeneralSettings& general = world.services.settings;
    CGridSheet sheet(1, 1);
    sheet.GetParam().SetData(std::make_unique<gridmodel::CGXFormulaSheet>());
    auto grid = MakeGrid(1, 1);
    grid->SetParam(&sheet.GetParam(), false);
    grid->SetRowCount(4);
    grid->SetColCount(4);
    grid->SetValueRange(CGXRange(1, 1), L"2");
    grid->SetValueRange(CGXRange(1, 2), L"=A1*21");
    gridmodel::CGXStyle bold;
    bold.SetFormat(3);
    grid->SetStyleRange(CGXRange(1, 2), &bold, gridmodel::modifyOverride);
    sheet.AttachGrid(grid.get());
    const auto bytes = world.Write(sheet);

    general.SetDisableFormulaSheets(false);
    CGridSheet formulas(1);
    ASSERT_EQ(world.Read(formulas, bytes), Cause::none);
    EXPECT_TRUE(formulas.IsFormulaSheet());
    auto view = MakeGrid(1, 1);
    view->SetParam(&formulas.GetParam(), false);
    EXPECT_EQ(view->GetCellText(1, 2), L"42");
    view->SetParam(nullptr, false);

    general.SetDisableFormulaSheets(true);
    CGridSheet plain(1);
    ASSERT_EQ(world.Read(plain, bytes), Cause::none);
    EXPECT_FALSE(plain.IsFormulaSheet());
    gridmodel::CGXStyle style;
    ASSERT_TRUE(plain.GetParam().GetData().GetStyleRowCol(1, 2, style));
    EXPECT_EQ(style.GetFormat(), 3);
    grid->SetParam(nullptr, false);
}

TEST(GridSheetLinks, FlagsRenamesAndTopics)
{
    SheetWorld world;
    auto grid = MakeGrid(5, 5);
    CGridSheet none(0, 3);
    none.AttachGrid(grid.get());
    EXPECT_EQ(none.GetLinkServer(), nullptr);
    EXPECT_EQ(none.GetLinkClient(), nullptr);
    EXPECT_FALSE(none.NotifyLinksCellsChanged(CGXRange(1, 1)));
    EXPECT_FALSE(none.IsLinkedCell(CGXRange(1, 1)));
    EXPECT_FALSE(none.RegisterLinkTopic(L"Book"));
    bool ran = false;
    EXPECT_TRUE(none.ShiftLinks(CGXRange(1, 1), false, [&ran] { return ran = true; }));
    EXPECT_TRUE(ran);

    CGridSheet both(3, 4);
    both.AttachGrid(grid.get());
    ASSERT_NE(both.GetLinkClient(), nullptr);
    static_cast<TestLinkClient*>(both.GetLinkClient())->Links().links = {7, 8};
    both.SetName(L"Rates");
    ASSERT_NE(both.GetLinkClient(), nullptr);
    EXPECT_EQ(static_cast<TestLinkClient*>(both.GetLinkClient())->Links().links, (std::vector<uint32_t>{7, 8}));
    EXPECT_EQ(both.GetParam().GetSheetName(), L"Rates");
    EXPECT_TRUE(both.RegisterLinkTopic(L"Book [2]"));
    EXPECT_EQ(world.links.journal.topics,
              (std::vector<std::wstring>{L"server Book (2)[Rates]", L"client Book (2)[Rates]"}));
    EXPECT_TRUE(both.HasLinksInRange(CGXRange(1, 1)));
    EXPECT_FALSE(both.CanMoveLinks(CGXRange(1, 1, 2, 2), CGXRange(2, 2, 3, 3)));
    EXPECT_TRUE(both.CanMoveLinks(CGXRange(1, 1, 2, 2), CGXRange(3, 3, 4, 4)));
}

TEST(ExportedSheets, ExportImportCopyAndTheirOlderForms)
{
    SheetWorld world;
    testsupport::TempDir dir;
    CBaseSheet* web = world.document.AddWebSheet();
    static_cast<CWebSheet*>(web)->SetHomeUrl(L"https://example.org/");
    web->SetName(L"News");
    const std::wstring file = (dir.Path() / "news.zwt").wstring();
    world.document.ExportSheetToFile(0, file);
    CBaseSheet* imported = world.document.ImportSheetFromFile(file);
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->GetSheetType(), CBaseSheet::WebSheet);
    EXPECT_EQ(imported->GetName(), L"News");
    EXPECT_NE(imported->GetId(), web->GetId());
    EXPECT_EQ(static_cast<CWebSheet*>(imported)->GetHomeUrl(), L"https://example.org/");

    CBaseSheet* copy = world.document.CopySheet(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), L"News");
    EXPECT_GT(copy->GetId(), imported->GetId());

    // Inner versions 1 and 2 carry no kind byte: a grid sheet follows.
    CGridSheet grid(1, 1);
    auto core = MakeGrid(3, 3);
    grid.AttachGrid(core.get());
    const auto record = world.Write(grid);
    const size_t sheets = world.document.GetSheets().GetCount();
    for (uint32_t inner : {1u, 2u})
    {
        std::vector<uint8_t> bytes;
        PutTag(bytes, "Quintrel Zentry Exported CBaseSheet", inner);
        bytes.insert(bytes.end(), record.begin(), record.end());
        platform::MemoryStream stream(bytes);
        platform::Archive archive(stream, platform::Archive::Mode::load);
        Tagged context(2);
        CBaseSheet* sheet = world.services.ImportSheet(world.document, context, archive);
        ASSERT_NE(sheet, nullptr) << inner;
        EXPECT_EQ(sheet->GetSheetType(), CBaseSheet::GridSheet);
    }
    EXPECT_EQ(world.document.GetSheets().GetCount(), sheets + 2);

    // Kind 4 and another tag import nothing; a bare untagged grid record
    // imports; a broken record leaves no sheet behind.
    const auto import = [&](const std::vector<uint8_t>& bytes, uint32_t version) {
        platform::MemoryStream stream(bytes);
        platform::Archive archive(stream, platform::Archive::Mode::load);
        Tagged context(version);
        return world.services.ImportSheet(world.document, context, archive);
    };
    std::vector<uint8_t> kindFour;
    PutTag(kindFour, "Quintrel Zentry Exported CBaseSheet", 3);
    kindFour.push_back(4);
    EXPECT_EQ(import(kindFour, 2), nullptr);
    std::vector<uint8_t> otherTag;
    PutTag(otherTag, "Quintrel Zentry Exported CBaseSheeT", 3);
    EXPECT_EQ(import(otherTag, 2), nullptr);
    EXPECT_EQ(world.document.GetSheets().GetCount(), sheets + 2);

    std::vector<uint8_t> bare;
    PutTag(bare, "GridSheet", 1);
    Put32(bare, 9);
    bare.push_back(4);
    bare.insert(bare.end(), {'B', 'a', 'r', 'e'});
    const auto param = ParamBytes(gridmodel::CGXGridParam());
    bare.insert(bare.end(), param.begin(), param.end());
    const auto objects = EmptyObjects();
    bare.insert(bare.end(), objects.begin(), objects.end());
    CBaseSheet* old = import(bare, 1);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->GetName(), L"Bare");
    EXPECT_NE(old->GetId(), 9u);
    bare.resize(bare.size() - 3);
    EXPECT_THROW(import(bare, 1), platform::ArchiveError);
    EXPECT_EQ(world.document.GetSheets().GetCount(), sheets + 3);
}
