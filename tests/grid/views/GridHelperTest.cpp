// The redraw lock, the read-only guard, and whether ranges lie on a grid's
// data area.
#include "grid/views/GridHelper.h"
#include "grid/views/GridParamFlagGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace grid_helper_test
{
using gridmodel::CGXGridCore;
using gridmodel::CGXRange;

// A grid that counts how often its window would repaint.
class CCountingGrid : public CGXGridCore
{
public:
    void Invalidate(bool erase) override
    {
        ++repaints;
        erased = erase;
    }
    int repaints = 0;
    bool erased = false;
};

TEST(GridHelperLock, NestedLocksRepaintOnceWhenTheOuterEnds)
{
    CCountingGrid grid;
    {
        GridHelper::CLockUpdateGrid outer(grid);
        EXPECT_TRUE(grid.GetParam()->IsLockUpdate());
        {
            GridHelper::CLockUpdateGrid inner(grid);
        }
        EXPECT_TRUE(grid.GetParam()->IsLockUpdate());
        EXPECT_EQ(grid.repaints, 0);
    }
    EXPECT_FALSE(grid.GetParam()->IsLockUpdate());
    EXPECT_EQ(grid.repaints, 1);
    EXPECT_TRUE(grid.erased);

    // A lock taken while someone else holds the flag never repaints, even
    // when the flag is gone by the time it ends.
    grid.repaints = 0;
    grid.GetParam()->SetLockUpdate(true);
    {
        GridHelper::CLockUpdateGrid lock(grid);
    }
    EXPECT_TRUE(grid.GetParam()->IsLockUpdate());
    {
        GridHelper::CLockUpdateGrid lock(grid);
        grid.GetParam()->SetLockUpdate(false);
    }
    EXPECT_EQ(grid.repaints, 0);
    // The owner of the lock does not repaint once someone else took it off.
    {
        GridHelper::CLockUpdateGrid lock(grid);
        grid.GetParam()->SetLockUpdate(false);
    }
    EXPECT_EQ(grid.repaints, 0);
}

TEST(GridHelperGuard, LiftsTheReadOnlyLockAndPutsItBack)
{
    for (bool locked : {true, false})
    {
        CGXGridCore grid;
        grid.GetParam()->SetLockReadOnly(locked);
        try
        {
            CGridParamFlagGuard guard(*grid.GetParam());
            EXPECT_FALSE(grid.GetParam()->IsLockReadOnly());
            guard.Restore();
            EXPECT_EQ(grid.GetParam()->IsLockReadOnly(), locked);
            CGridParamFlagGuard second(*grid.GetParam());
            throw std::runtime_error("written");
        }
        catch (const std::runtime_error&)
        {
        }
        EXPECT_EQ(grid.GetParam()->IsLockReadOnly(), locked);
    }
}

TEST(GridHelperRanges, OnGridAndExpandedToCells)
{
    struct Case
    {
        const char* what;
        CGXRange range;
        gridmodel::ROWCOL headerRows, headerCols;
        bool onGrid;
        CGXRange expanded;
    };
    CGXRange invalid(1, 1);
    invalid.valid = false;
    CGXRange reversed(3, 1, 2, 1);
    // A grid of 10 rows and 5 columns.
    const Case cases[] = {
        {"cell 1,1", CGXRange(1, 1), 0, 0, true, CGXRange(1, 1)},
        {"cell 1,1 below one header row", CGXRange(1, 1), 1, 0, false, CGXRange(1, 1)},
        {"cell 1,1 right of one header column", CGXRange(1, 1), 0, 1, false, CGXRange(1, 1)},
        {"block to the last cell", CGXRange(2, 2, 10, 5), 1, 1, true, CGXRange(2, 2, 10, 5)},
        {"block beyond the rows", CGXRange(2, 2, 11, 5), 0, 0, false, CGXRange(2, 2, 11, 5)},
        {"block beyond the columns", CGXRange(2, 2, 3, 6), 0, 0, false, CGXRange(2, 2, 3, 6)},
        {"header row cell", CGXRange(0, 1), 0, 0, false, CGXRange(0, 1)},
        {"bottom above top", reversed, 0, 0, false, reversed},
        {"rows", CGXRange::Rows(2, 4), 0, 0, true, CGXRange(2, 1, 4, 5)},
        {"rows with header columns", CGXRange::Rows(2, 4), 0, 2, true, CGXRange(2, 3, 4, 5)},
        {"rows in the header rows", CGXRange::Rows(1, 4), 1, 0, false, CGXRange(1, 1, 4, 5)},
        {"columns", CGXRange::Cols(5, 5), 0, 0, true, CGXRange(1, 5, 10, 5)},
        {"columns with header rows", CGXRange::Cols(2, 3), 2, 0, true, CGXRange(3, 2, 10, 3)},
        {"columns beyond the grid", CGXRange::Cols(5, 6), 0, 0, false, CGXRange(1, 5, 10, 6)},
        {"table", CGXRange::Table(), 0, 0, true, CGXRange(1, 1, 10, 5)},
        {"table with headers", CGXRange::Table(), 1, 1, true, CGXRange(2, 2, 10, 5)},
        {"invalid", invalid, 0, 0, false, invalid},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CGXGridCore grid;
        grid.SetRowCount(10);
        grid.SetColCount(5);
        grid.SetFrozenRows(c.headerRows, c.headerRows);
        grid.SetFrozenCols(c.headerCols, c.headerCols);
        EXPECT_EQ(GridHelper::IsRangeOnGrid(c.range, grid), c.onGrid);
        CGXRange range = c.range;
        GridHelper::ExpandToCells(range, grid);
        EXPECT_EQ(range, c.expanded);
    }
}
}
