// Merged and floating cells of CGXGridCore: which neighbours a cell shows
// over. Nothing is stored: the runs follow the cells' texts and styles as
// they are when asked.

#include "platform/gridmodel/GXGridCore.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace gridmodel
{
namespace
{
// While a search for floated runs goes on, the composed style and the text
// of each cell it reads: the search asks for a cell several times (whether it
// floats, whether it is merged, whether a neighbour's text may flood it), and
// composing a style is what it costs. Nothing a search does changes a cell;
// the outermost search of a grid forgets what it read as it ends, so the
// next one looks again. A search for merged runs alone reads each cell once
// and keeps nothing (keeping would cost it more than it saves).
struct CellLook
{
    CGXStyle style;
    std::optional<std::wstring> text;
};

struct CellLooks
{
    const CGXGridCore* grid = nullptr;
    std::unordered_map<uint64_t, CellLook> cells;
};

thread_local CellLooks* t_cellLooks = nullptr;

class CellLooksScope
{
public:
    explicit CellLooksScope(const CGXGridCore& grid) : m_outer(t_cellLooks)
    {
        if (!m_outer || m_outer->grid != &grid)
        {
            m_own.emplace();
            m_own->grid = &grid;
            t_cellLooks = &*m_own;
        }
    }
    ~CellLooksScope() { t_cellLooks = m_outer; }
    CellLooksScope(const CellLooksScope&) = delete;
    CellLooksScope& operator=(const CellLooksScope&) = delete;

private:
    CellLooks* m_outer;
    std::optional<CellLooks> m_own;
};

// The looks kept by the search of the grid that goes on, if any.
CellLooks* OpenLooks(const CGXGridCore& grid) { return t_cellLooks && t_cellLooks->grid == &grid ? t_cellLooks : nullptr; }

// The cell's look within the search of its grid (a CellLooksScope is open).
// A node of the map stays where it is while others are added, so a look
// read earlier in the search stays valid.
CellLook& LookAt(CGXGridCore& grid, ROWCOL row, ROWCOL col)
{
    const uint64_t key = (static_cast<uint64_t>(row) << 32) | col;
    auto& cells = t_cellLooks->cells;
    if (const auto found = cells.find(key); found != cells.end())
        return found->second;
    // Composed before it is stored: composing may itself search.
    CGXStyle style = grid.LookupStyleRowCol(row, col);
    return cells.try_emplace(key, CellLook{std::move(style), std::nullopt}).first->second;
}

const CGXStyle& StyleAt(CGXGridCore& grid, ROWCOL row, ROWCOL col) { return LookAt(grid, row, col).style; }

const std::wstring& TextAt(CGXGridCore& grid, ROWCOL row, ROWCOL col)
{
    CellLook& look = LookAt(grid, row, col);
    if (!look.text)
    {
        std::wstring text = grid.GetCellText(row, col);
        look.text = std::move(text);
    }
    return *look.text;
}
}

void CGXGridCore::SetMergeCellsMode(int mode, bool redraw)
{
    m_param->SetMergeCellsMode(mode);
    if (redraw)
        RedrawGrid(kUpdateNow);
}

void CGXGridCore::SetFloatCellsMode(int mode, bool redraw)
{
    m_param->SetFloatCellsMode(mode);
    if (redraw)
        RedrawGrid(kUpdateNow);
}

bool CGXGridCore::GetCellRangeRowCol(ROWCOL row, ROWCOL col, CGXRange& range)
{
    return GetCoveredCellsRowCol(row, col, range) || GetMergedCellsRowCol(row, col, range);
}

uint8_t CGXGridCore::MergeDirections(ROWCOL row, ROWCOL col, std::wstring& text)
{
    text.clear();
    if (row < 1 || col < 1 || row > GetRowCount() || col > GetColCount() || m_param->FindCoveredCells(row, col))
        return GX_MERGE_DISABLED;
    if (!OpenLooks(*this))
    {
        const CGXStyle style = LookupStyleRowCol(row, col);
        if (style.GetMergeCell() == GX_MERGE_DISABLED)
            return GX_MERGE_DISABLED;
        text = GetCellText(row, col);
        return text.empty() ? GX_MERGE_DISABLED : style.GetMergeCell();
    }
    const uint8_t merge = StyleAt(*this, row, col).GetMergeCell();
    if (merge == GX_MERGE_DISABLED)
        return GX_MERGE_DISABLED;
    text = TextAt(*this, row, col);
    return text.empty() ? GX_MERGE_DISABLED : merge;
}

bool CGXGridCore::MergesAcross(ROWCOL row, ROWCOL col, ROWCOL other)
{
    std::wstring first, second;
    return (MergeDirections(row, col, first) & GX_MERGE_HORIZONTAL) &&
           (MergeDirections(row, other, second) & GX_MERGE_HORIZONTAL) && first == second;
}

bool CGXGridCore::MergesDown(ROWCOL row, ROWCOL other, ROWCOL col)
{
    std::wstring first, second;
    if (!(MergeDirections(row, col, first) & GX_MERGE_VERTICAL) ||
        !(MergeDirections(other, col, second) & GX_MERGE_VERTICAL) || first != second)
        return false;
    // A cell of a run across belongs to that run alone.
    const auto alone = [this](ROWCOL r, ROWCOL c) {
        return !(c > 1 && MergesAcross(r, c - 1, c)) && !(c < GetColCount() && MergesAcross(r, c, c + 1));
    };
    return alone(row, col) && alone(other, col);
}

bool CGXGridCore::GetMergedCellsRowCol(ROWCOL row, ROWCOL col, CGXRange& range)
{
    if (GetMergeCellsMode() == gxnMergeDisable)
        return false;
    std::wstring text;
    if (MergeDirections(row, col, text) == GX_MERGE_DISABLED)
        return false;
    ROWCOL left = col;
    while (left > 1 && MergesAcross(row, left - 1, left))
        --left;
    ROWCOL right = col;
    while (right < GetColCount() && MergesAcross(row, right, right + 1))
        ++right;
    if (right > left)
    {
        range = CGXRange(row, left, row, right);
        return true;
    }
    ROWCOL top = row;
    while (top > 1 && MergesDown(top - 1, top, col))
        --top;
    ROWCOL bottom = row;
    while (bottom < GetRowCount() && MergesDown(bottom, bottom + 1, col))
        ++bottom;
    if (bottom == top)
        return false;
    range = CGXRange(top, col, bottom, col);
    return true;
}

bool CGXGridCore::IsFloodable(ROWCOL row, ROWCOL col)
{
    if (row < 1 || col < 1 || row > GetRowCount() || col > GetColCount())
        return false;
    const CellLooksScope looks(*this);
    CGXRange block;
    if (GetCellRangeRowCol(row, col, block))
        return false;
    return StyleAt(*this, row, col).GetFloodCell() && TextAt(*this, row, col).empty();
}

bool CGXGridCore::GetFloatedCellsRowCol(ROWCOL row, ROWCOL col, CGXRange& range)
{
    if (GetFloatCellsMode() == gxnFloatDisable || row < 1 || col < 1 || row > GetRowCount() || col > GetColCount() ||
        IsColHidden(col))
        return false;
    const CellLooksScope looks(*this);
    CGXRange block;
    if (GetCellRangeRowCol(row, col, block))
        return false;
    const CGXStyle& style = StyleAt(*this, row, col);
    if (!style.GetFloatCell() || style.GetWrapText())
        return false;
    const std::wstring& text = TextAt(*this, row, col);
    if (text.empty())
        return false;
    const int32_t needed = CalcTextWidth(text, style);
    int32_t have = GetColWidth(col);
    if (needed <= have)
        return false;
    const GXHorizontalAlignment alignment =
        style.GetIncludeHorizontalAlignment() ? style.GetHorizontalAlignment() : GXHorizontalAlignment::left;
    bool toRight = alignment != GXHorizontalAlignment::right;
    bool toLeft = alignment != GXHorizontalAlignment::left;
    ROWCOL left = col;
    ROWCOL right = col;
    int32_t gainedLeft = 0;
    int32_t gainedRight = 0;
    // Centred text grows to the side that has gained less, so that it stays
    // centred over its cell for as long as both sides allow.
    while (have < needed && (toLeft || toRight))
    {
        const bool takeRight = toRight && (!toLeft || gainedRight <= gainedLeft);
        if (takeRight)
        {
            if (right >= GetColCount() || !IsFloodable(row, right + 1))
            {
                toRight = false;
                continue;
            }
            ++right;
            const int32_t width = GetColWidth(right);
            gainedRight += width;
            have += width;
        }
        else
        {
            if (left <= 1 || !IsFloodable(row, left - 1))
            {
                toLeft = false;
                continue;
            }
            --left;
            const int32_t width = GetColWidth(left);
            gainedLeft += width;
            have += width;
        }
    }
    if (left == col && right == col)
        return false;
    range = CGXRange(row, left, row, right);
    return true;
}

std::vector<CGXRange> CGXGridCore::GetFloatedCellsInRow(ROWCOL row, ROWCOL first, ROWCOL last)
{
    std::vector<CGXRange> ranges;
    if (GetFloatCellsMode() == gxnFloatDisable || row < 1 || row > GetRowCount() || GetColCount() == 0)
        return ranges;
    first = std::clamp<ROWCOL>(first, 1, GetColCount());
    last = std::clamp<ROWCOL>(last, first, GetColCount());
    const CellLooksScope looks(*this);
    // A text from outside the columns reaches in only over floodable cells:
    // look for its cell as far as they go.
    ROWCOL start = first;
    while (start > 1 && IsFloodable(row, start - 1))
        --start;
    if (start > 1)
        --start;
    ROWCOL end = last;
    while (end < GetColCount() && IsFloodable(row, end + 1))
        ++end;
    if (end < GetColCount())
        ++end;
    for (ROWCOL col = start; col <= end; ++col)
    {
        CGXRange range;
        if (!GetFloatedCellsRowCol(row, col, range))
            continue;
        if (range.right >= first && range.left <= last)
            ranges.push_back(range);
        col = std::max(col, range.right);
    }
    return ranges;
}
}
