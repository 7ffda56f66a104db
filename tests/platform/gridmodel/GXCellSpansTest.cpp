// Merged and floating cells of the grid engine: the style attributes that
// allow them (stored and read back, older records included), the runs of
// equal texts that merge, and how far a wide text floats.

#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXGridCore.h"

#include <gtest/gtest.h>

#include <vector>

namespace gx_cell_spans_test
{
using namespace gridmodel;

std::vector<uint8_t> StyleBytes(const CGXStyle& style)
{
    platform::MemoryStream stream;
    platform::Archive out(stream, platform::Archive::Mode::store);
    style.Write(out);
    return stream.Bytes();
}

// Reads a style from bytes; false when the reader refuses them.
bool ReadStyleBytes(const std::vector<uint8_t>& bytes, CGXStyle& style)
{
    platform::MemoryStream stream(bytes.data(), bytes.size());
    platform::Archive in(stream, platform::Archive::Mode::load);
    try
    {
        style.Read(in);
        return in.Remaining() == 0;
    }
    catch (...)
    {
        return false;
    }
}

TEST(GXCellSpanStyle, FloatFloodAndMergeAreStoredAfterTheOlderAttributes)
{
    CGXStyle style;
    style.SetValue(L"x").SetFloatCell(false).SetFloodCell(false).SetMergeCell(GX_MERGE_VERTICAL);
    const std::vector<uint8_t> bytes = StyleBytes(style);
    // Bits 0, 18, 19 and 20; the value, then a flag, a flag and the directions.
    const std::vector<uint8_t> expected = {0x01, 0x00, 0x1C, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 'x', 0x00, 0x00, 0x00, 0x02};
    EXPECT_EQ(bytes, expected);
    CGXStyle read;
    ASSERT_TRUE(ReadStyleBytes(bytes, read));
    EXPECT_EQ(read, style);
    EXPECT_FALSE(read.GetFloatCell());
    EXPECT_FALSE(read.GetFloodCell());
    EXPECT_EQ(read.GetMergeCell(), GX_MERGE_VERTICAL);

    // A record written before the attributes existed loads, allowing floating
    // and flooding and merging nothing.
    const std::vector<uint8_t> older = {0x00, 0x08, 0x00, 0x00, 0x02};
    ASSERT_TRUE(ReadStyleBytes(older, read));
    EXPECT_EQ(read.GetHorizontalAlignment(), GXHorizontalAlignment::right);
    EXPECT_FALSE(read.GetIncludeFloatCell() || read.GetIncludeFloodCell() || read.GetIncludeMergeCell());
    EXPECT_TRUE(read.GetFloatCell());
    EXPECT_TRUE(read.GetFloodCell());
    EXPECT_EQ(read.GetMergeCell(), GX_MERGE_DISABLED);

    // Refused: an unknown bit, a flag that is no flag, directions beyond
    // both, and a record cut short; the style read into stays as it was.
    const std::vector<std::vector<uint8_t>> refused = {
        {0x00, 0x00, 0x20, 0x00},
        {0x00, 0x00, 0x04, 0x00, 0x02},
        {0x00, 0x00, 0x10, 0x00, 0x04},
        {0x00, 0x00, 0x18, 0x00, 0x01},
    };
    for (const auto& bad : refused)
    {
        CGXStyle kept = style;
        EXPECT_FALSE(ReadStyleBytes(bad, kept));
        EXPECT_EQ(kept, style);
    }

    // The attributes compose like the others.
    CGXStyle composed;
    composed.SetMergeCell(GX_MERGE_HORIZONTAL);
    composed.ChangeStyle(style, modifyApplyNew);
    EXPECT_EQ(composed.GetMergeCell(), GX_MERGE_HORIZONTAL);
    EXPECT_FALSE(composed.GetFloatCell());
    composed.ChangeStyle(style, modifyExclude);
    EXPECT_FALSE(composed.GetIncludeMergeCell() || composed.GetIncludeFloatCell());
}

// A 6 x 8 grid whose cells all merge both ways while the mode is on.
class GXMergedCells : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_grid.SetRowCount(6);
        m_grid.SetColCount(8);
        m_grid.GetParam()->GetStylesMap().GetStandardStyle().SetMergeCell(GX_MERGE_BOTH);
        m_grid.SetMergeCellsMode(CGXGridCore::gxnMergeDelayEval);
    }
    void Put(ROWCOL row, ROWCOL col, const wchar_t* text) { m_grid.SetValueRange(CGXRange(row, col), text); }
    // The merged run of a cell as "top,left-bottom,right", or "" for none.
    std::string Run(ROWCOL row, ROWCOL col)
    {
        CGXRange run;
        if (!m_grid.GetMergedCellsRowCol(row, col, run))
            return "";
        return std::to_string(run.top) + "," + std::to_string(run.left) + "-" + std::to_string(run.bottom) + "," +
               std::to_string(run.right);
    }
    CGXGridCore m_grid;
};

TEST_F(GXMergedCells, EqualTextsMergeAcrossFirstThenDown)
{
    // Row 1: "a a a b" across; column 6: "x" in rows 1-3, where row 2's "x"
    // also sits beside an "x" across, so the run down stops above it.
    for (ROWCOL c = 1; c <= 3; ++c)
        Put(1, c, L"a");
    Put(1, 4, L"b");
    Put(1, 6, L"x");
    Put(2, 6, L"x");
    Put(2, 7, L"x");
    Put(3, 6, L"x");
    // Column 2: "v" in rows 3-5 merges down; row 6 is empty.
    for (ROWCOL r = 3; r <= 5; ++r)
        Put(r, 2, L"v");
    struct Case
    {
        ROWCOL row, col;
        std::string run;
    };
    const Case cases[] = {
        {1, 1, "1,1-1,3"}, {1, 3, "1,1-1,3"}, {1, 4, ""},        {1, 5, ""},        {2, 6, "2,6-2,7"},
        {2, 7, "2,6-2,7"}, {1, 6, ""},        {3, 6, ""},        {3, 2, "3,2-5,2"}, {5, 2, "3,2-5,2"},
        {6, 2, ""},        {0, 1, ""},        {7, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.row, c.col), c.run) << c.row << "," << c.col;
    CGXRange range;
    EXPECT_TRUE(m_grid.GetCellRangeRowCol(4, 2, range));
    EXPECT_EQ(range, CGXRange(3, 2, 5, 2));

    // A cell that merges only down takes no part in a run across.
    CGXStyle down;
    down.SetMergeCell(GX_MERGE_VERTICAL);
    m_grid.SetStyleRange(CGXRange(1, 3), &down);
    EXPECT_EQ(Run(1, 1), "1,1-1,2");
    EXPECT_EQ(Run(1, 3), "");

    // Covering takes cells out of runs; the mode off merges nothing.
    m_grid.SetCoveredCellsRowCol(4, 1, 5, 2);
    EXPECT_EQ(Run(3, 2), "");
    EXPECT_TRUE(m_grid.GetCellRangeRowCol(5, 2, range));
    EXPECT_EQ(range, CGXRange(4, 1, 5, 2));
    m_grid.SetMergeCellsMode(CGXGridCore::gxnMergeDisable);
    EXPECT_EQ(Run(1, 1), "");
    EXPECT_EQ(m_grid.GetParam()->GetMergeCellsMode(), 0);
}

// Every character is 10 pixels wide; the columns are 40 wide (36 for text).
class CTenPixelGlyphs : public IGXTextMeasurer
{
public:
    std::pair<int32_t, int32_t> MeasureText(const std::wstring& text, const CGXFont&) const override
    {
        return {static_cast<int32_t>(text.size()) * 10, 16};
    }
};

class GXFloatedCells : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_grid.SetRowCount(3);
        m_grid.SetColCount(10);
        m_grid.SetDefaultColWidth(40);
        m_grid.SetTextMeasurer(&m_glyphs);
        m_grid.SetFloatCellsMode(CGXGridCore::gxnFloatDelayEval);
    }
    void Put(ROWCOL col, const wchar_t* text, GXHorizontalAlignment alignment = GXHorizontalAlignment::left)
    {
        CGXStyle style;
        style.SetValue(text).SetHorizontalAlignment(alignment);
        m_grid.SetStyleRange(CGXRange(1, col), &style);
    }
    std::pair<ROWCOL, ROWCOL> Floated(ROWCOL col)
    {
        CGXRange range;
        if (!m_grid.GetFloatedCellsRowCol(1, col, range))
            return {0, 0};
        return {range.left, range.right};
    }
    CTenPixelGlyphs m_glyphs;
    CGXGridCore m_grid;
};

TEST_F(GXFloatedCells, WideTextFloatsOverEmptyNeighboursAsItsAlignmentSays)
{
    using Span = std::pair<ROWCOL, ROWCOL>;
    // 9 characters need 94 pixels: two more columns.
    Put(2, L"123456789");
    EXPECT_EQ(Floated(2), Span(2, 4));
    // A text that fits does not float.
    Put(2, L"abc");
    EXPECT_EQ(Floated(2), Span(0, 0));
    // Right-aligned text floats left, up to the grid's edge.
    Put(2, L"123456789", GXHorizontalAlignment::right);
    EXPECT_EQ(Floated(2), Span(1, 2));
    // Centred text (154 pixels) grows on both sides, right first.
    Put(5, L"123456789012345", GXHorizontalAlignment::centre);
    EXPECT_EQ(Floated(5), Span(4, 7));
    // A neighbour with text stops it; so does one that may not be flooded.
    Put(7, L"z");
    EXPECT_EQ(Floated(5), Span(3, 6));
    CGXStyle noFlood;
    noFlood.SetFloodCell(false);
    m_grid.SetStyleRange(CGXRange(1, 4), &noFlood);
    EXPECT_EQ(Floated(5), Span(5, 6));

    // Text that may not float, wraps or lies in a merged or covered block
    // stays in its cell, as does every text while the mode is off.
    Put(9, L"123456789");
    EXPECT_EQ(Floated(9), Span(9, 10));
    CGXStyle wraps;
    wraps.SetWrapText(true);
    m_grid.SetStyleRange(CGXRange(1, 9), &wraps);
    EXPECT_EQ(Floated(9), Span(0, 0));
    wraps.SetWrapText(false).SetFloatCell(false);
    m_grid.SetStyleRange(CGXRange(1, 9), &wraps);
    EXPECT_EQ(Floated(9), Span(0, 0));
    m_grid.SetCoveredCellsRowCol(1, 5, 2, 5);
    EXPECT_EQ(Floated(5), Span(0, 0));
    m_grid.SetCoveredCellsRowCol(1, 5, 1, 5);
    m_grid.SetFloatCellsMode(CGXGridCore::gxnFloatDisable);
    EXPECT_EQ(Floated(5), Span(0, 0));
}

TEST_F(GXFloatedCells, TheRowsFloatsAreFoundFromOutsideTheAskedColumns)
{
    Put(1, L"12345678901234567");
    Put(9, L"123456789012", GXHorizontalAlignment::right);
    // Columns 5-6 lie under the first text's float (1-5) and the second's (6-9).
    const std::vector<CGXRange> floats = m_grid.GetFloatedCellsInRow(1, 5, 6);
    ASSERT_EQ(floats.size(), 2u);
    EXPECT_EQ(floats[0], CGXRange(1, 1, 1, 5));
    EXPECT_EQ(floats[1], CGXRange(1, 6, 1, 9));
    EXPECT_TRUE(m_grid.GetFloatedCellsInRow(2, 1, 10).empty());
    EXPECT_EQ(m_grid.GetFloatedCellsInRow(1, 10, 10).size(), 0u);
}
}
