// The splitter sheet: children named after it, found by name and id, made
// afresh by the pane count, and its record with the children and the
// wizard's settings.
#include <gtest/gtest.h>

#include "grid/workbook/GridSheet.h"
#include "grid/workbook/SplitterSheet.h"
#include "tests/grid/GridTesting.h"

using namespace gridtest;

namespace splitter_sheet_test
{
using Cause = platform::ArchiveError::Cause;

using SplitterWorld = SheetTestWorld;

std::vector<std::wstring> ChildNames(const CSplitterSheet& sheet)
{
    std::vector<CGridSheet*> panes;
    sheet.GetPanes(panes);
    std::vector<std::wstring> names;
    for (const CGridSheet* pane : panes)
        names.push_back(pane->GetName());
    return names;
}

TEST(SplitterSheet, ChildrenAreNamedAfterItAndFoundByNameAndId)
{
    SplitterWorld world;
    CSplitterSheet sheet(CGridSheet::kServeLinks, 4);
    EXPECT_EQ(sheet.GetSheetType(), CBaseSheet::SplitterSheet);
    EXPECT_EQ(sheet.GetName(), CBaseSheet::DefaultName(4));
    sheet.SetPaneCount(3);
    std::vector<CGridSheet*> panes;
    sheet.GetPanes(panes);
    ASSERT_EQ(panes.size(), 3u);
    // Each child shows in a grid, so it has its link server.
    std::vector<std::unique_ptr<CGXGridCore>> grids;
    for (size_t i = 0; i < panes.size(); ++i)
    {
        EXPECT_EQ(panes[i]->GetLinkFlags(), CGridSheet::kServeLinks);
        panes[i]->SetId(10 + static_cast<uint32_t>(i));
        grids.push_back(MakeGrid(3, 3));
        panes[i]->AttachGrid(grids.back().get());
    }
    sheet.SetName(L"Rates");
    EXPECT_EQ(ChildNames(sheet), (std::vector<std::wstring>{L"Rates.0", L"Rates.1", L"Rates.2"}));
    const int serversBefore = world.links.journal.servers;
    sheet.SetName(L"Spreads");
    EXPECT_EQ(ChildNames(sheet), (std::vector<std::wstring>{L"Spreads.0", L"Spreads.1", L"Spreads.2"}));
    EXPECT_EQ(world.links.journal.servers, serversBefore + 3) << "each child's links are made again";
    EXPECT_EQ(panes[2]->GetParam().GetSheetName(), L"Spreads.2");

    const std::pair<std::wstring, CBaseSheet*> names[] = {
        {L"Spreads", &sheet}, {L"Spreads.1", panes[1]}, {L"spreads.1", nullptr}, {L"SPREADS", nullptr}, {L"Rates.0", nullptr}};
    for (const auto& [name, expected] : names)
        EXPECT_EQ(sheet.FindByName(name), expected) << name;
    const std::pair<uint32_t, CBaseSheet*> ids[] = {{4, &sheet}, {12, panes[2]}, {13, nullptr}};
    for (const auto& [id, expected] : ids)
        EXPECT_EQ(sheet.FindById(id), expected) << id;
    for (CGridSheet* pane : panes)
        pane->AttachGrid(nullptr);
}

TEST(SplitterSheet, PaneCountMakesNewEmptyChildrenAndDropsTheSettings)
{
    SplitterWorld world;
    CSplitterSheet sheet(3);
    EXPECT_EQ(sheet.GetName(), L"Untitled Sheet");
    EXPECT_EQ(sheet.GetId(), 0u);
    sheet.SetPaneCount(4);
    sheet.SetName(L"Book");
    TestWizardSettings settings;
    settings.value = 9;
    sheet.SetPriceSheetSettings(settings);
    settings.value = 10;
    ASSERT_NE(sheet.GetPriceSheetSettings(), nullptr);
    EXPECT_EQ(static_cast<const TestWizardSettings*>(sheet.GetPriceSheetSettings())->value, 9u) << "a copy is kept";

    sheet.SetPaneCount(2);
    EXPECT_EQ(ChildNames(sheet), (std::vector<std::wstring>{L"Untitled Sheet", L"Untitled Sheet"}));
    EXPECT_EQ(sheet.GetPriceSheetSettings(), nullptr);
    std::vector<CGridSheet*> panes{nullptr, nullptr, nullptr};
    sheet.GetPanes(panes);
    ASSERT_EQ(panes.size(), 2u);
    EXPECT_EQ(panes[0]->GetLinkFlags(), 3u);
}

TEST(SplitterSheet, RecordRoundTripsWithAndWithoutSettings)
{
    SplitterWorld world;
    CSplitterSheet sheet(1, 6);
    sheet.SetPaneCount(2);
    sheet.SetName(L"Rates");
    std::vector<CGridSheet*> panes;
    sheet.GetPanes(panes);
    auto grid = MakeGrid(4, 4);
    grid->SetParam(&panes[1]->GetParam(), false);
    grid->SetRowCount(4);
    grid->SetColCount(4);
    grid->SetValueRange(CGXRange(2, 3), L"99.5");
    grid->SetParam(nullptr, false);
    TestWizardSettings settings;
    settings.value = 0x51;
    sheet.SetPriceSheetSettings(settings);

    const std::vector<uint8_t> bytes = world.Write(sheet);
    // The class tag and version lead, the settings' record closes it.
    std::vector<uint8_t> head{13};
    head.insert(head.end(), {'S', 'p', 'l', 'i', 't', 't', 'e', 'r', 'S', 'h', 'e', 'e', 't', 1, 0, 0, 0});
    ASSERT_GT(bytes.size(), head.size() + 5);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(head.size())), head);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t>{0x51, 0, 0, 0}));

    CSplitterSheet loaded(1);
    ASSERT_EQ(world.Read(loaded, bytes), Cause::none);
    EXPECT_EQ(loaded.GetName(), L"Rates");
    EXPECT_EQ(loaded.GetId(), 6u);
    EXPECT_EQ(ChildNames(loaded), (std::vector<std::wstring>{L"Rates.0", L"Rates.1"}));
    std::vector<CGridSheet*> loadedPanes;
    loaded.GetPanes(loadedPanes);
    auto view = MakeGrid(1, 1);
    view->SetParam(&loadedPanes[1]->GetParam(), false);
    EXPECT_EQ(view->GetCellText(2, 3), L"99.5");
    view->SetParam(nullptr, false);
    ASSERT_NE(loaded.GetPriceSheetSettings(), nullptr);
    EXPECT_EQ(static_cast<const TestWizardSettings*>(loaded.GetPriceSheetSettings())->value, 0x51u);
    EXPECT_EQ(world.Write(loaded), bytes);

    // Without settings: the byte 0 ends the record, and loading it drops
    // settings held before.
    CSplitterSheet plain(1, 2);
    plain.SetPaneCount(1);
    const std::vector<uint8_t> plainBytes = world.Write(plain);
    EXPECT_EQ(plainBytes.back(), 0);
    ASSERT_EQ(world.Read(loaded, plainBytes), Cause::none);
    EXPECT_EQ(loaded.GetPriceSheetSettings(), nullptr);
    EXPECT_EQ(loaded.GetPaneCount(), 1u);
}

TEST(SplitterSheet, MalformedRecordsFail)
{
    SplitterWorld world;
    CSplitterSheet empty(1, 3);
    const std::vector<uint8_t> emptyBytes = world.Write(empty);
    // Count 0 and no settings: the last five bytes.
    ASSERT_GE(emptyBytes.size(), 23u);
    EXPECT_EQ(std::vector<uint8_t>(emptyBytes.end() - 5, emptyBytes.end()), (std::vector<uint8_t>(5, 0)));

    const auto patched = [&](size_t offset, std::vector<uint8_t> with) {
        std::vector<uint8_t> bytes = emptyBytes;
        std::copy(with.begin(), with.end(), bytes.begin() + static_cast<long>(offset));
        return bytes;
    };
    const size_t countAt = emptyBytes.size() - 5;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        Cause expected;
    };
    const Case cases[] = {
        {"count 0, no settings", emptyBytes, Cause::none},
        {"version 2", patched(14, {2}), Cause::badSchema},
        {"version 0", patched(14, {0}), Cause::badSchema},
        {"another tag", patched(1, {'T'}), Cause::badSchema},
        {"count past the bytes", patched(countAt, {0xFF, 0xFF, 0xFF, 0xFF}), Cause::badSchema},
        {"child missing", patched(countAt, {1}), Cause::badSchema},
        {"settings byte missing", std::vector<uint8_t>(emptyBytes.begin(), emptyBytes.end() - 1), Cause::endOfFile},
        {"settings missing", patched(countAt + 4, {1}), Cause::endOfFile},
    };
    for (const Case& c : cases)
    {
        CSplitterSheet sheet(1);
        sheet.SetPaneCount(2);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(world.Read(sheet, c.bytes), c.expected) << c.what;
        if (c.expected == Cause::none)
        {
            EXPECT_EQ(sheet.GetPaneCount(), 0u);
            EXPECT_EQ(sheet.GetPriceSheetSettings(), nullptr);
        }
    }

    // A sheet shows a bounded number of panes.
    for (size_t count : {CSplitterSheet::kMostPanes, CSplitterSheet::kMostPanes + 1})
    {
        CSplitterSheet written(1, 3);
        written.SetPaneCount(count);
        CSplitterSheet read(1);
        EXPECT_EQ(world.Read(read, world.Write(written)), count > CSplitterSheet::kMostPanes ? Cause::badSchema : Cause::none)
            << count;
    }
}

TEST(SplitterSheet, WorkbooksMakeAndCarrySplitterSheets)
{
    SplitterWorld world;
    auto* sheet = dynamic_cast<CSplitterSheet*>(world.document.AddSplitterSheet());
    ASSERT_NE(sheet, nullptr);
    sheet->SetPaneCount(2);
    sheet->SetName(L"Curves");
    CBaseSheet* copy = world.document.CopySheet(static_cast<size_t>(world.document.GetSheets().IndexOf(sheet)));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetSheetType(), CBaseSheet::SplitterSheet);
    EXPECT_EQ(static_cast<CSplitterSheet*>(copy)->GetPaneCount(), 2u);
    EXPECT_EQ(world.document.FindSheetByName(L"Curves.1"), sheet->FindByName(L"Curves.1"));
}
}
