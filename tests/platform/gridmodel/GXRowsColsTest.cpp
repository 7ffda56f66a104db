// Covered blocks, hidden rows and the frozen area when rows are inserted and
// removed above, inside and below them, and columns alike.
#include "platform/gridmodel/GXGridCore.h"

#include <gtest/gtest.h>

#include <set>

namespace gx_rows_cols_test
{
using namespace gridmodel;

struct Shape
{
    // The covered block's rows (0, 0 when it is gone), the hidden rows and
    // the frozen rows.
    ROWCOL blockTop, blockBottom;
    std::set<ROWCOL> hidden;
    ROWCOL frozen;
    ROWCOL rowCount;
};

class GXRowsAroundBlocks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.SetRowCount(10));
        ASSERT_TRUE(m_grid.SetColCount(5));
        ASSERT_TRUE(m_grid.SetCoveredCellsRowCol(4, 2, 6, 3));
        ASSERT_TRUE(m_grid.HideRows(4, 4));
        ASSERT_TRUE(m_grid.HideRows(6, 6));
        ASSERT_TRUE(m_grid.SetFrozenRows(5, 0));
    }

    void Expect(const Shape& shape)
    {
        CGXRange block;
        if (shape.blockTop)
        {
            ASSERT_TRUE(m_grid.GetCoveredCellsRowCol(shape.blockTop, 2, block));
            EXPECT_EQ(block, CGXRange(shape.blockTop, 2, shape.blockBottom, 3));
        }
        else
            EXPECT_TRUE(m_grid.GetParam()->GetCoveredCells().empty());
        EXPECT_EQ(m_grid.GetParam()->GetRows().hidden, shape.hidden);
        for (ROWCOL row : shape.hidden)
            EXPECT_EQ(m_grid.GetRowHeight(row), 0);
        EXPECT_EQ(m_grid.GetFrozenRows(), shape.frozen);
        EXPECT_EQ(m_grid.GetRowCount(), shape.rowCount);
    }

    CGXGridCore m_grid;
};

TEST_F(GXRowsAroundBlocks, Insertions)
{
    struct Case
    {
        ROWCOL at;
        Shape shape;
    };
    const Case cases[] = {
        {2, {6, 8, {6, 8}, 7, 12}},  // above: everything moves down
        {4, {6, 8, {6, 8}, 7, 12}},  // at the block's first row: it moves
        {5, {4, 8, {4, 8}, 7, 12}},  // inside: the block and the frozen area grow
        {7, {4, 6, {4, 6}, 5, 12}},  // right after the block
        {11, {4, 6, {4, 6}, 5, 12}}, // appended
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.at);
        ASSERT_TRUE(m_grid.InsertRows(c.at, 2));
        Expect(c.shape);
        ASSERT_TRUE(m_grid.Undo());
        Expect({4, 6, {4, 6}, 5, 10});
    }
    EXPECT_FALSE(m_grid.InsertRows(12, 1));
    EXPECT_FALSE(m_grid.InsertRows(0, 1));
}

TEST_F(GXRowsAroundBlocks, Removals)
{
    struct Case
    {
        ROWCOL first, last;
        Shape shape;
    };
    const Case cases[] = {
        {2, 2, {3, 5, {3, 5}, 4, 9}}, // above
        {3, 4, {3, 4, {4}, 3, 8}},    // over the block's top edge
        {5, 5, {4, 5, {4, 5}, 4, 9}}, // inside
        {5, 6, {4, 4, {4}, 4, 8}},    // the block's lower rows: one row of two cells stays
        {4, 6, {0, 0, {}, 3, 7}},     // the whole block
        {8, 9, {4, 6, {4, 6}, 5, 8}}, // below
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.first << "-" << c.last);
        ASSERT_TRUE(m_grid.RemoveRows(c.first, c.last));
        Expect(c.shape);
        ASSERT_TRUE(m_grid.Undo());
        Expect({4, 6, {4, 6}, 5, 10});
    }
    EXPECT_FALSE(m_grid.RemoveRows(9, 11));
    EXPECT_FALSE(m_grid.RemoveRows(0, 1));
}

TEST_F(GXRowsAroundBlocks, ColumnsMoveBlocksAndHiddenColumnsTheSameWay)
{
    ASSERT_TRUE(m_grid.HideCols(3, 3));
    ASSERT_TRUE(m_grid.SetFrozenCols(2, 1));
    ASSERT_TRUE(m_grid.InsertCols(3, 1));
    CGXRange block;
    ASSERT_TRUE(m_grid.GetCoveredCellsRowCol(4, 2, block));
    EXPECT_EQ(block, CGXRange(4, 2, 6, 4));
    EXPECT_TRUE(m_grid.IsColHidden(4));
    EXPECT_EQ(m_grid.GetFrozenCols(), 2u);
    ASSERT_TRUE(m_grid.RemoveCols(1, 2));
    ASSERT_TRUE(m_grid.GetCoveredCellsRowCol(4, 1, block));
    EXPECT_EQ(block, CGXRange(4, 1, 6, 2));
    EXPECT_EQ(m_grid.GetFrozenCols(), 0u);
    EXPECT_EQ(m_grid.GetHeaderCols(), 0u);
    EXPECT_TRUE(m_grid.IsColHidden(2));
    EXPECT_EQ(m_grid.GetColCount(), 4u);
}
// Freezing follows the selection: one block of whole columns freezes up to
// its right edge; anything else cannot freeze, and a frozen area unfreezes
// whatever is selected. Undo brings the earlier state back.
TEST(GXFreezing, FromOneBlockOfWholeLinesAndBackWhateverIsSelected)
{
    CGXGridCore grid;
    ASSERT_TRUE(grid.SetRowCount(20));
    ASSERT_TRUE(grid.SetColCount(10));

    grid.SelectRange(CGXRange::Cols(2, 3));
    grid.SelectRange(CGXRange::Cols(5, 6));
    EXPECT_FALSE(grid.CanFreezeCols());
    EXPECT_FALSE(grid.FreezeCols());
    grid.ClearSelection();
    grid.SelectRange(CGXRange(1, 1, 2, 3));
    EXPECT_FALSE(grid.CanFreezeCols());
    grid.ClearSelection();
    grid.SelectRange(CGXRange::Cols(2, 3));
    EXPECT_FALSE(grid.CanFreezeRows());
    EXPECT_FALSE(grid.CanUnfreezeCols());
    ASSERT_TRUE(grid.CanFreezeCols());
    ASSERT_TRUE(grid.FreezeCols());
    EXPECT_EQ(grid.GetFrozenCols(), 3u);
    EXPECT_EQ(grid.GetHeaderCols(), 0u);
    EXPECT_FALSE(grid.CanFreezeCols());

    grid.ClearSelection();
    grid.SelectRange(CGXRange::Rows(4, 7));
    ASSERT_TRUE(grid.FreezeRows());
    EXPECT_EQ(grid.GetFrozenRows(), 7u);
    grid.SelectRange(CGXRange(9, 9));
    EXPECT_TRUE(grid.CanUnfreezeCols());
    ASSERT_TRUE(grid.UnfreezeCols());
    EXPECT_EQ(grid.GetFrozenCols(), 0u);
    EXPECT_FALSE(grid.UnfreezeCols());

    ASSERT_TRUE(grid.Undo());
    EXPECT_EQ(grid.GetFrozenCols(), 3u);
    EXPECT_EQ(grid.GetFrozenRows(), 7u);
}
// Ten pixels a character, one line 12 pixels high.
class CTenPixelMeasurer : public IGXTextMeasurer
{
public:
    std::pair<int32_t, int32_t> MeasureText(const std::wstring& text, const CGXFont&) const override
    {
        return {static_cast<int32_t>(text.size()) * 10, 12};
    }
};

// The header column fits the row numbers it shows: four-digit numbers from
// row 999 on need three characters more than the rows below 10.
TEST(GXFitting, TheHeaderColumnFitsTheRowNumbersItShows)
{
    CGXGridCore grid;
    const CTenPixelMeasurer measurer;
    grid.SetTextMeasurer(&measurer);
    ASSERT_TRUE(grid.SetRowCount(1000));
    ASSERT_TRUE(grid.SetColCount(3));
    ASSERT_TRUE(grid.ResizeColWidthsToFit(CGXRange(1, 0, 9, 0)));
    const int32_t oneDigit = grid.GetColWidth(0);
    ASSERT_TRUE(grid.ResizeColWidthsToFit(CGXRange(999, 0, 1000, 0)));
    EXPECT_EQ(grid.GetColWidth(0), oneDigit + 30);
    EXPECT_EQ(grid.GetColWidth(1), grid.GetDefaultColWidth());
}
}
