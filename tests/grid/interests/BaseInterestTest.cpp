#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "grid/interests/GridWriteGuard.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/KXGeneralException.h"
#include "grid/views/GXPriceColourAttribute.h"
#include "grid/workbook/GridSheet.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"
#include "tests/grid/GridTesting.h"
#include "tests/grid/interests/InterestTesting.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/FakeWorkbookServices.h"

namespace
{
using interesttest::FakeInterest;
using interesttest::FakeTradingGrid;
using gridmodel::CGXRange;
using gridmodel::CGXStyle;
using gridmodel::ROWCOL;

using CInterestTagged = CFixedRangeSerializationContext<1, 1, 0>;
using CInterestUntagged = CFixedRangeSerializationContext<0, 1, 0>;

const CGXPriceColourAttribute* ColoursOf(FakeTradingGrid& grid, ROWCOL row, ROWCOL col)
{
    CGXStyle style;
    grid.GetStyleRowCol(row, col, style);
    return dynamic_cast<const CGXPriceColourAttribute*>(
        style.GetUserAttribute(CGXPriceColourAttribute::kUserAttributeId));
}

struct BaseInterestTest : testing::Test
{
    FakeTradingGrid grid;
    CInterestContext context{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};
}

TEST_F(BaseInterestTest, FieldsRunAlongColumnsOrRows)
{
    struct Case
    {
        bool alongRows;
        ROWCOL rows;
        ROWCOL cols;
        ROWCOL row;
        ROWCOL col;
    };
    // 4 fields, 6 items at (2, 3); item 3 of field position 2.
    for (const Case& c : {Case{false, 6, 4, 5, 5}, Case{true, 4, 6, 4, 6}})
    {
        FakeInterest interest(&context, &grid, 2, 3, 4, 6, c.alongRows);
        EXPECT_EQ(interest.GetRowCount(), c.rows);
        EXPECT_EQ(interest.GetColCount(), c.cols);
        ROWCOL row = 0;
        ROWCOL col = 0;
        interest.GetFieldCell(3, 2, row, col);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, c.col);
    }
}

TEST_F(BaseInterestTest, PassesBlankWhatTheyNoLongerWrite)
{
    struct Case
    {
        const char* name;
        bool all;
        uint32_t written;
        std::vector<uint32_t> blanked;
        std::vector<uint32_t> kept;
    };
    const std::vector<Case> cases{
        {"Redraw blanks the previous pass's items", false, 6, {6, 7}, {8, 9}},
        {"RedrawAll blanks every other item", true, 6, {6, 7, 8, 9}, {}},
        {"an empty Redraw blanks what was written", false, 0, {0, 7}, {8, 9}},
        {"an empty RedrawAll blanks everything", true, 0, {0, 9}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeInterest interest(&context, &grid, 1, 1, 2, 10);
        interest.itemsToWrite = 8;
        interest.RedrawAll();
        EXPECT_EQ(interest.GetLastWrittenCount(), 8u);
        // Items 8 and 9 hold something the pass does not know of.
        for (ROWCOL row : {9u, 10u})
            for (ROWCOL col : {1u, 2u})
                grid.StoreStyleRowCol(row, col, &CGXStyle().SetValue(L"x"), gridmodel::modifyOverride);
        interest.itemsToWrite = c.written;
        if (c.all)
            interest.RedrawAll();
        else
            interest.Redraw(nullptr);
        for (uint32_t item : c.blanked)
        {
            EXPECT_EQ(grid.GetValueRowCol(1 + item, 2), L"") << item;
            const CGXPriceColourAttribute* colours = ColoursOf(grid, 1 + item, 2);
            ASSERT_NE(colours, nullptr) << item;
            EXPECT_FALSE(colours->UsesTextColour());
        }
        for (uint32_t item : c.kept)
            EXPECT_EQ(grid.GetValueRowCol(1 + item, 1), L"x") << item;
        if (c.written > 0)
            EXPECT_EQ(grid.GetValueRowCol(1 + c.written - 1, 2), L"v" + std::to_wstring(c.written - 1));
    }
}

TEST_F(BaseInterestTest, APassRepaintsOnceWithoutUndoOrModifiedMarks)
{
    FakeInterest interest(&context, &grid, 1, 1, 2, 4);
    interest.itemsToWrite = 3;
    grid.EmptyUndoRedoLists();
    grid.GetParam()->SetLockReadOnly(true);
    grid.GetParam()->SetModifiedFlag(false);
    interest.RedrawAll();
    ASSERT_EQ(grid.repainted.size(), 1u);
    EXPECT_EQ(grid.repainted[0], interest.GetRange());
    EXPECT_FALSE(grid.CanUndo());
    EXPECT_FALSE(grid.documentModified);
    EXPECT_FALSE(grid.GetParam()->IsModified());
    EXPECT_TRUE(grid.GetParam()->IsLockReadOnly());
    EXPECT_TRUE(grid.GetParam()->IsEnableUndo());
    EXPECT_FALSE(grid.GetParam()->IsLockUpdate());
}

TEST_F(BaseInterestTest, GuardsNestAndRestoreWhatTheyFound)
{
    grid.documentModified = true;
    grid.GetParam()->SetLockUpdate(true);
    {
        CGridWriteGuard outer(&grid, false);
        grid.documentModified = false;
        EXPECT_FALSE(grid.GetParam()->IsLockUpdate());
        {
            CGridWriteGuard inner(&grid, true);
            EXPECT_TRUE(grid.GetParam()->IsLockUpdate());
            EXPECT_FALSE(grid.GetParam()->IsLockReadOnly());
        }
        EXPECT_FALSE(grid.GetParam()->IsLockUpdate());
    }
    EXPECT_TRUE(grid.GetParam()->IsLockUpdate());
    EXPECT_TRUE(grid.documentModified);
}

TEST_F(BaseInterestTest, WritesReachTheLinksAndRepaintOnlyVisibleCells)
{
    gridtest::TestLinkFactory links;
    CGridSheet sheet(CGridSheet::kServeLinks, 7);
    sheet.AttachGrid(&grid);
    grid.sheet = &sheet;
    grid.SetFrozenRows(2, 0, gridmodel::kUpdateNone);
    grid.SetTopRow(10, gridmodel::kUpdateNone);
    FakeInterest interest(&context, &grid, 1, 1, 1, 1);
    struct Case
    {
        ROWCOL row;
        ROWCOL col;
        bool painted;
    };
    // Frozen row 1, scrolled away above (5), in view (12), below the last
    // visible row (35), right of the last visible column (16).
    for (const Case& c : {Case{1, 3, true}, Case{5, 3, false}, Case{12, 3, true}, Case{35, 3, false},
                          Case{12, 16, false}})
    {
        grid.repainted.clear();
        links.journal.changed.clear();
        interest.SetCellStyle(c.row, c.col, CGXStyle().SetValue(L"1"), gridmodel::modifyOverride);
        EXPECT_EQ(grid.GetValueRowCol(c.row, c.col), L"1");
        EXPECT_EQ(links.journal.changed, (std::vector<CGXRange>{CGXRange(c.row, c.col)})) << c.row;
        EXPECT_EQ(grid.WasRepainted(c.row, c.col), c.painted) << c.row << "," << c.col;
    }
    EXPECT_EQ(interest.GetSheetId(), 7u);
    sheet.AttachGrid(nullptr);
}

TEST_F(BaseInterestTest, FieldSidesAndTheirErrors)
{
    FakeInterest interest(&context, &grid, 1, 1, 0, 1);
    interest.Fields().AddField(5, 2);
    interest.Fields().AddField(6, 3);
    EXPECT_EQ(interest.GetFieldSide(-1, true), 3);
    EXPECT_EQ(interest.GetFieldSide(0, true), 2);
    EXPECT_EQ(interest.GetFieldSide(1, true), 1);
    EXPECT_EQ(interest.GetFieldSide(1, false), 3);
    try
    {
        interest.GetFieldSide(2, false);
        FAIL() << "no exception";
    }
    catch (const CKXGeneralException& error)
    {
        EXPECT_EQ(GetExceptionMessage(error), L"Invalid column id for this object.");
    }
}

TEST_F(BaseInterestTest, LooksOfLiveAndDesignModeAndErasing)
{
    FakeInterest interest(&context, &grid, 1, 1, 2, 2);
    interest.OnPlaced();
    CGXStyle style;
    grid.GetStyleRowCol(2, 2, style);
    EXPECT_EQ(style.GetControl(), CBaseInterest::kPriceStaticControl);
    interest.OnRemoved();
    grid.GetStyleRowCol(2, 2, style);
    EXPECT_EQ(style.GetControl(), CBaseInterest::kInterestEditControl);
    EXPECT_NE(ColoursOf(grid, 2, 2), nullptr);
    interest.Erase();
    grid.GetStyleRowCol(2, 2, style);
    EXPECT_EQ(style.GetControl(), CBaseInterest::kKitEditControl);
    EXPECT_EQ(ColoursOf(grid, 2, 2), nullptr);
}

TEST_F(BaseInterestTest, AStoredLookIsKeptOnlyFromANamedFile)
{
    int alive = 0;
    testsupport::FakeRelocator relocator(alive);
    FakeInterest saved(&context, &grid, 1, 1, 2, 1);
    platform::MemoryStream out;
    {
        platform::Archive archive(out, platform::Archive::Mode::store);
        saved.Serialize(relocator, nullptr, archive, CInterestTagged());
    }
    for (const bool named : {true, false})
    {
        SCOPED_TRACE(named ? "from a file" : "from the clipboard");
        grid.StoreStyleRowCol(1, 1, &CGXStyle().SetValue(L"saved").SetControl(77), gridmodel::modifyOverride);
        platform::MemoryStream in(out.Bytes());
        if (named)
            in.SetFilePath(L"/tmp/book.zwb");
        platform::Archive archive(in, platform::Archive::Mode::load);
        FakeInterest read(&context, &grid, 0, 0, 0, 1);
        read.Serialize(relocator, nullptr, archive, CInterestTagged(1));
        EXPECT_EQ(read.GetFieldSpecifics().GetCount(), 2u);
        EXPECT_EQ(read.IsStoredLookKept(), named);
        read.OnPlaced();
        CGXStyle style;
        grid.GetStyleRowCol(1, 1, style);
        EXPECT_EQ(style.GetControl(), named ? 77u : CBaseInterest::kPriceStaticControl);
        EXPECT_FALSE(read.IsStoredLookKept());
    }
}

TEST_F(BaseInterestTest, UntaggedRecordsCarryAnOldVersion)
{
    int alive = 0;
    testsupport::FakeRelocator relocator(alive);
    // The range record (18 bytes), version 102 (not allowed here), type id,
    // orientation and an empty field list.
    std::vector<uint8_t> bytes(18, 0);
    for (const uint32_t value : {102u, 105u})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(value >> shift));
    bytes.insert(bytes.end(), {0, 0, 0, 0, 0});
    platform::MemoryStream in(bytes);
    platform::Archive archive(in, platform::Archive::Mode::load);
    FakeInterest read(&context, &grid, 0, 0, 0, 1);
    EXPECT_THROW(read.Serialize(relocator, nullptr, archive, CInterestUntagged(0)), platform::ArchiveError);
}

TEST(BaseInterestFlashTest, AFlashWithoutFollowUpDelaysWritesOnceAndEnds)
{
    interesttest::TimedServices timed;
    ASSERT_TRUE(timed.Start());
    FakeTradingGrid grid;
    // No session collection: no session gives colours or further delays.
    CInterestContext context{nullptr, nullptr, nullptr, nullptr, nullptr, &timed.manager, nullptr};
    FakeInterest interest(&context, &grid, 1, 1, 3, 2);
    CColourFlashItem item;
    item.item = 1;
    item.delay = 100;
    item.accountId = 4;
    item.fieldPositions = {0, 2};
    ASSERT_TRUE(timed.Settle([&] { interest.ScheduleCallback(item); }));
    EXPECT_EQ(interest.GetPendingCallbackCount(), 1u);
    timed.AdvanceQuietly(99);
    EXPECT_EQ(ColoursOf(grid, 2, 1), nullptr);
    ASSERT_TRUE(timed.AdvanceAndRun(1));
    for (const ROWCOL col : {1u, 3u})
    {
        const CGXPriceColourAttribute* colours = ColoursOf(grid, 2, col);
        ASSERT_NE(colours, nullptr);
        EXPECT_FALSE(colours->UsesTextColour());
        EXPECT_FALSE(colours->UsesBackgroundColour());
        EXPECT_TRUE(grid.WasRepainted(2, col));
    }
    EXPECT_EQ(ColoursOf(grid, 2, 2), nullptr);
    EXPECT_EQ(interest.GetPendingCallbackCount(), 0u);
    EXPECT_EQ(timed.manager.GetPendingCount(), 0u);

    // A pass, design mode and destruction cancel what is pending.
    ASSERT_TRUE(timed.Settle([&] { interest.ScheduleCallback(item); }));
    interest.OnRemoved();
    EXPECT_EQ(interest.GetPendingCallbackCount(), 0u);
    EXPECT_EQ(timed.manager.GetPendingCount(), 0u);
}

TEST_F(BaseInterestTest, ItemRepaintsReachTheEdgesOfCoveredCells)
{
    FakeInterest interest(&context, &grid, 1, 1, 3, 4);
    // Item 1's last cell (2, 3) covers up to column 5; item 2's first cell
    // (3, 1) covers down to row 4.
    grid.SetCoveredCellsRowCol(2, 3, 2, 5, gridmodel::kUpdateNone);
    grid.SetCoveredCellsRowCol(3, 1, 4, 1, gridmodel::kUpdateNone);
    grid.repainted.clear();
    interest.RedrawItemRows(1, 3);
    CGXRange expected;
    expected.SetCells(2, 1, 4, 5);
    EXPECT_EQ(grid.repainted, (std::vector<CGXRange>{expected}));
    grid.repainted.clear();
    interest.RedrawItemRows(2, 2);
    EXPECT_TRUE(grid.repainted.empty());
}
