// The expand-grid step: its stored versions, the rows and columns it hides
// and shows, the marks that keep rows hidden, the workbook's modified flag,
// the picture state after a macro ran, and the column letters of its editor.

#include "features/macros/ExpandGrid.h"
#include "features/macros/Macro.h"
#include "features/macros/MacroGridCore.h"
#include "platform/gridmodel/GXGridCore.h"
#include "tests/features/macros/MacroTesting.h"

#include <gtest/gtest.h>

namespace
{
using namespace macrotest;
using ZqMacroActions::CExpandGrid;

std::set<int32_t> HiddenRows(const FakeGrid& grid)
{
    std::set<int32_t> rows;
    for (const auto& [isRow, index] : grid.hidden)
        if (isRow)
            rows.insert(index);
    return rows;
}

TEST(ExpandGridStep, ReadsEveryStoredVersion)
{
    struct Case
    {
        const char* name;
        bool tagged;
        Writer data;
        int32_t start, count, flags, offset;
    };
    Writer v0, v1, v1Relative, v2, v3Relative, v3Absolute, v4;
    v0.I32(5).I32(2).U8(1);
    v1.Wide("ZqMacroActions::CExpandGrid").U32(1).I32(-1).I32(3).U8(0);
    v1Relative.Wide("ZqMacroActions::CExpandGrid").U32(1).I32(7).I32(3).U8(1);
    v2.Wide("ZqMacroActions::CExpandGrid").U32(2).I32(-1).I32(4).U8(1).U8(1);
    v3Relative.Wide("ZqMacroActions::CExpandGrid").U32(3).I32(-2).I32(1).I32(5);
    v3Absolute.Wide("ZqMacroActions::CExpandGrid").U32(3).I32(9).I32(1).I32(3);
    v4.Wide("ZqMacroActions::CExpandGrid").U32(4).I32(6).I32(2).I32(7).I32(-3);
    const Case cases[] = {
        {"version 0", false, v0, 5, 2, 1, 1},
        {"version 1 start -1", true, v1, 0, 3, 4, 1},
        {"version 1 absolute", true, v1Relative, 7, 3, 1, 1},
        {"version 2 mark", true, v2, 0, 4, 7, 1},
        {"version 3 relative", true, v3Relative, 0, 1, 5, -2},
        {"version 3 absolute", true, v3Absolute, 9, 1, 3, 1},
        {"version 4", true, v4, 6, 2, 7, -3},
    };
    CExpandGrid kind;
    for (const Case& c : cases)
    {
        kx::CBitBucket bucket = c.data.Bucket();
        auto step = kind.ReadAction(bucket, c.tagged ? Tagged() : Untagged());
        ASSERT_NE(step, nullptr) << c.name;
        auto& grid = dynamic_cast<CExpandGrid::CAction&>(*step);
        EXPECT_EQ(grid.m_start, c.start) << c.name;
        EXPECT_EQ(grid.m_count, c.count) << c.name;
        EXPECT_EQ(grid.m_flags, c.flags) << c.name;
        EXPECT_EQ(grid.m_offset, c.offset) << c.name;
    }

    // Header versions 0 and 5, and fields cut short, give no step; a header
    // of another class is malformed data.
    for (uint32_t version : {0u, 5u})
    {
        Writer data;
        data.Wide("ZqMacroActions::CExpandGrid").U32(version).I32(1).I32(1).I32(1).I32(1);
        kx::CBitBucket bucket = data.Bucket();
        EXPECT_EQ(kind.ReadAction(bucket, Tagged()), nullptr) << version;
    }
    Writer cut;
    cut.Wide("ZqMacroActions::CExpandGrid").U32(4).I32(1).I32(1).I32(1);
    kx::CBitBucket bucket = cut.Bucket();
    EXPECT_EQ(kind.ReadAction(bucket, Tagged()), nullptr);
    Writer other;
    other.Wide("ZqMacroActions::CShellExecute").U32(4);
    bucket = other.Bucket();
    EXPECT_THROW(kind.ReadAction(bucket, Tagged()), ZqMacro::XBadBucket);
}

TEST(ExpandGridStep, TheDefaultStepTogglesTheRowBelowTheClick)
{
    FakeGrid grid;
    CExpandGrid::CAction step;
    step.Execute(grid, 2, 7);
    EXPECT_EQ(HiddenRows(grid), (std::set<int32_t>{8}));
    step.Execute(grid, 2, 7);
    EXPECT_TRUE(grid.hidden.empty());
}

TEST(ExpandGridStep, RangesAreClampedToTheGrid)
{
    FakeGrid grid(10, 5);
    // The first row lies beyond the last: nothing happens.
    CExpandGrid::CAction beyond(20, 3, true, false, false);
    beyond.Execute(grid, 1, 1);
    EXPECT_TRUE(grid.hidden.empty());
    // A negative base starts at row 0.
    CExpandGrid::CAction negative(-5, 7, true, false, true);
    negative.Execute(grid, 1, 1);
    EXPECT_EQ(HiddenRows(grid), (std::set<int32_t>{0, 1, 2}));
    // A count past the end stops after the last row (and the one after it).
    grid.hidden.clear();
    CExpandGrid::CAction tail(8, 100, true, false, false);
    tail.Execute(grid, 1, 1);
    EXPECT_EQ(HiddenRows(grid), (std::set<int32_t>{8, 9, 10}));
    // Columns.
    grid.hidden.clear();
    CExpandGrid::CAction columns(1, 2, false, false, true);
    columns.Execute(grid, 2, 1);
    EXPECT_EQ(grid.hidden, (std::set<std::pair<bool, int32_t>>{{false, 3}, {false, 4}}));
}

TEST(ExpandGridStep, MarkedRowsStayHiddenUntilAMarkingStepShowsThem)
{
    FakeGrid grid;
    CExpandGrid::CAction marking(4, 2, true, true, false);
    CExpandGrid::CAction plain(4, 2, true, false, false);
    marking.Execute(grid, 1, 1);
    EXPECT_EQ(HiddenRows(grid), (std::set<int32_t>{4, 5}));
    int32_t mark = 0;
    ASSERT_TRUE(grid.GetUserAttribute(true, 4, CExpandGrid::kRowMarkAttribute, mark));
    EXPECT_EQ(mark, 1);

    plain.Execute(grid, 1, 1); // would show them, but they are marked
    EXPECT_EQ(HiddenRows(grid), (std::set<int32_t>{4, 5}));

    marking.Execute(grid, 1, 1);
    EXPECT_TRUE(grid.hidden.empty());
    ASSERT_TRUE(grid.GetUserAttribute(true, 5, CExpandGrid::kRowMarkAttribute, mark));
    EXPECT_EQ(mark, 0);

    // Columns are marked with their own attribute.
    CExpandGrid::CAction markColumns(2, 1, false, true, false);
    markColumns.Execute(grid, 1, 1);
    EXPECT_TRUE(grid.GetUserAttribute(false, 2, CExpandGrid::kColumnMarkAttribute, mark));
    EXPECT_EQ(mark, 1);
}

TEST(ExpandGridStep, RunningLeavesTheWorkbookModifiedFlagAsItWas)
{
    for (bool modified : {false, true})
    {
        FakeGrid grid;
        grid.modified = modified;
        CExpandGrid::CAction step;
        step.Execute(grid, 1, 1);
        EXPECT_EQ(grid.modified, modified);
    }
}

TEST(ExpandGridStep, ThePictureFollowsItsTargetAfterAMacroOfTheSheetRan)
{
    FakeGrid grid;
    FakePicture picture;
    grid.pictures[{3, 2}] = &picture;
    CExpandGrid::CAction step;
    step.OnGridEvent(grid, 2, 3, ZqMacro::kLookApplied);
    EXPECT_EQ(picture.state, -1);
    step.OnGridEvent(grid, 2, 3, ZqMacro::kMacroOfSheetRan);
    EXPECT_EQ(picture.state, 0);
    step.Execute(grid, 2, 3);
    step.OnGridEvent(grid, 2, 3, ZqMacro::kMacroOfSheetRan);
    EXPECT_EQ(picture.state, 1);
    step.OnGridEvent(grid, 5, 5, ZqMacro::kMacroOfSheetRan); // no picture there
}

TEST(ExpandGridStep, ColumnLetters)
{
    const std::pair<int32_t, const wchar_t*> cases[] = {{1, L"A"},    {26, L"Z"},   {27, L"AA"}, {28, L"AB"},
                                                        {702, L"ZZ"}, {703, L"AAA"}, {0, L""},  {-4, L""}};
    for (const auto& [column, letters] : cases)
        EXPECT_EQ(CExpandGrid::ColumnLetters(column), letters) << column;
}

TEST(ExpandGridStep, TheWizardConstructorAndTheExpandAllStep)
{
    CExpandGrid::CAction relative(3, 4, false, true, true);
    EXPECT_EQ(relative.m_flags, 6);
    EXPECT_EQ(relative.m_offset, 3);
    EXPECT_EQ(relative.m_start, 0);
    CExpandGrid::CAction absolute(3, 4, true, false, false);
    EXPECT_EQ(absolute.m_flags, 1);
    EXPECT_EQ(absolute.m_offset, 1);
    EXPECT_EQ(absolute.m_start, 3);

    FakeGrid grid;
    ZqMacroActions::CExpandAll::CAction all;
    all.Execute(grid, 1, 1); // not a splitter pane: nothing
    EXPECT_TRUE(grid.posted.empty());
    grid.splitterPane = true;
    all.Execute(grid, 1, 1);
    EXPECT_EQ(grid.posted, (std::vector<std::pair<uint32_t, uintptr_t>>{{0x401, 0}}));
}
}

namespace
{
TEST(ExpandGridStep, RunsOnTheGridModelsCore)
{
    gridmodel::CGXGridCore core;
    core.SetRowCount(20);
    core.SetColCount(5);
    core.GetParam()->SetModifiedFlag(false);
    ZqMacro::CMacroGridCore grid(core);

    ZqMacro::CMacro macro;
    macro.InsertStep(0, std::make_unique<CExpandGrid::CAction>(3, 2, true, true, true));
    macro.Run(&grid, 1, 7);
    EXPECT_TRUE(core.IsRowHidden(10));
    EXPECT_TRUE(core.IsRowHidden(11));
    EXPECT_FALSE(core.IsRowHidden(12));
    int32_t mark = 0;
    EXPECT_TRUE(grid.GetUserAttribute(true, 10, CExpandGrid::kRowMarkAttribute, mark));
    EXPECT_EQ(mark, 1);
    EXPECT_FALSE(core.GetParam()->IsModified());
    EXPECT_FALSE(core.GetParam()->IsLockUpdate());

    // A step without the mark cannot show the marked rows; the marking one can.
    CExpandGrid::CAction plain(3, 2, true, false, true);
    plain.Execute(grid, 1, 7);
    EXPECT_TRUE(core.IsRowHidden(10));
    macro.Run(&grid, 1, 7);
    EXPECT_FALSE(core.IsRowHidden(10));
    EXPECT_TRUE(grid.GetUserAttribute(true, 10, CExpandGrid::kRowMarkAttribute, mark));
    EXPECT_EQ(mark, 0);

    CExpandGrid::CAction columns(2, 1, false, false, false);
    columns.Execute(grid, 1, 1);
    EXPECT_TRUE(core.IsColHidden(2));
}
}
