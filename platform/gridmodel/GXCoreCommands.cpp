#include "platform/gridmodel/GXCoreCommands.h"

#include "platform/gridmodel/GXGridCore.h"

#include <algorithm>

namespace gridmodel
{
namespace
{
template <typename Map> void ShiftFrom(Map& places, ROWCOL at, ROWCOL count)
{
    Map moved;
    for (auto it = places.begin(); it != places.end();)
    {
        auto next = std::next(it);
        if (it->first >= at)
        {
            auto node = places.extract(it);
            node.key() += count;
            moved.insert(std::move(node));
        }
        it = next;
    }
    places.merge(moved);
}

template <typename Set> void ShiftSetFrom(Set& places, ROWCOL at, ROWCOL count)
{
    Set moved;
    for (auto it = places.lower_bound(at); it != places.end();)
        moved.insert(*it + count), it = places.erase(it);
    places.merge(moved);
}

template <typename Map> void RemoveSpan(Map& places, ROWCOL first, ROWCOL last)
{
    const ROWCOL count = last - first + 1;
    Map moved;
    for (auto it = places.lower_bound(first); it != places.end();)
    {
        auto next = std::next(it);
        auto node = places.extract(it);
        if (node.key() > last)
        {
            node.key() -= count;
            moved.insert(std::move(node));
        }
        it = next;
    }
    places.merge(moved);
}

template <typename Set> void RemoveSetSpan(Set& places, ROWCOL first, ROWCOL last)
{
    const ROWCOL count = last - first + 1;
    Set moved;
    for (auto it = places.lower_bound(first); it != places.end();)
    {
        if (*it > last)
            moved.insert(*it - count);
        it = places.erase(it);
    }
    places.merge(moved);
}

// After a command changed the grid back: the grid is marked modified and
// redrawn, and the command that redoes the change is recorded unless a
// rollback runs.
bool Restored(CGXGridCore& grid, GXCmdType type, std::unique_ptr<CGXCommand> redo)
{
    grid.SetModifiedFlag();
    grid.RedrawGrid(kUpdateNow);
    if (type != cmdRollback)
        grid.AddCommand(std::move(redo), type);
    return true;
}

ROWCOL ShrinkCount(ROWCOL value, ROWCOL first, ROWCOL last)
{
    if (first > value)
        return value;
    return value - (std::min(last, value) - first + 1);
}
}

namespace lines
{
void InsertIntoAxis(CGXAxis& axis, ROWCOL at, ROWCOL count)
{
    ShiftFrom(axis.sizes, at, count);
    ShiftSetFrom(axis.hidden, at, count);
    ShiftSetFrom(axis.pageBreaks, at, count);
    if (at <= axis.frozenCount)
        axis.frozenCount += count;
    if (at <= axis.headerCount)
        axis.headerCount += count;
}

void RemoveFromAxis(CGXAxis& axis, ROWCOL first, ROWCOL last)
{
    RemoveSpan(axis.sizes, first, last);
    RemoveSetSpan(axis.hidden, first, last);
    RemoveSetSpan(axis.pageBreaks, first, last);
    axis.frozenCount = ShrinkCount(axis.frozenCount, first, last);
    axis.headerCount = ShrinkCount(axis.headerCount, first, last);
}

void InsertIntoCovered(std::vector<CGXRange>& covered, bool rows, ROWCOL at, ROWCOL count)
{
    for (auto& block : covered)
    {
        ROWCOL& lo = rows ? block.top : block.left;
        ROWCOL& hi = rows ? block.bottom : block.right;
        if (at <= lo)
            lo += count, hi += count;
        else if (at <= hi)
            hi += count;
    }
}

void RemoveFromCovered(std::vector<CGXRange>& covered, bool rows, ROWCOL first, ROWCOL last)
{
    const ROWCOL count = last - first + 1;
    std::vector<CGXRange> kept;
    for (CGXRange block : covered)
    {
        ROWCOL& lo = rows ? block.top : block.left;
        ROWCOL& hi = rows ? block.bottom : block.right;
        if (lo >= first && hi <= last)
            continue;
        const ROWCOL newLo = lo < first ? lo : (lo > last ? lo - count : first);
        const ROWCOL newHi = hi < first ? hi : (hi > last ? hi - count : first - 1);
        lo = newLo;
        hi = newHi;
        if (block.top == block.bottom && block.left == block.right)
            continue;
        kept.push_back(block);
    }
    covered = std::move(kept);
}
}

CGXCellStylesCommand::CEntry CGXCellStylesCommand::Capture(CGXGridCore& grid, Place place, ROWCOL row, ROWCOL col)
{
    CEntry entry{place, row, col, std::nullopt};
    const CGXData& data = grid.GetData();
    const CGXStyle* stored = nullptr;
    switch (place)
    {
    case Place::cell: stored = data.FindStyleRowCol(row, col, 0); break;
    case Place::row: stored = data.FindStyleRowCol(row, 0, -1); break;
    case Place::col: stored = data.FindStyleRowCol(0, col, -1); break;
    case Place::standard: stored = &grid.GetParam()->GetStylesMap().GetStandardStyle(); break;
    }
    if (stored)
        entry.style = *stored;
    return entry;
}

bool CGXCellStylesCommand::Execute(CGXGridCore& grid, GXCmdType type)
{
    std::vector<CEntry> previous;
    previous.reserve(m_entries.size());
    bool cellsOnly = true;
    CGXRange bounds;
    for (const auto& entry : m_entries)
    {
        previous.push_back(Capture(grid, entry.place, entry.row, entry.col));
        const CGXStyle* style = entry.style ? &*entry.style : nullptr;
        switch (entry.place)
        {
        case Place::cell:
            grid.RestoreCellStyle(entry.row, entry.col, style);
            if (!bounds.valid)
                bounds = CGXRange(entry.row, entry.col);
            bounds = CGXRange(std::min(bounds.top, entry.row), std::min(bounds.left, entry.col),
                              std::max(bounds.bottom, entry.row), std::max(bounds.right, entry.col));
            break;
        case Place::row:
            grid.StoreStyleRowCol(entry.row, 0, style, modifyCopy, -1);
            cellsOnly = false;
            break;
        case Place::col:
            grid.StoreStyleRowCol(0, entry.col, style, modifyCopy, -1);
            cellsOnly = false;
            break;
        case Place::standard:
            grid.GetParam()->GetStylesMap().GetStandardStyle() = style ? *style : CGXStyle();
            cellsOnly = false;
            break;
        }
    }
    grid.SetModifiedFlag();
    if (cellsOnly && bounds.valid)
        grid.RedrawRange(bounds, kUpdateNow);
    else
        grid.RedrawGrid(kUpdateNow);
    if (type != cmdRollback)
        grid.AddCommand(std::make_unique<CGXCellStylesCommand>(std::move(previous)), type);
    return true;
}

CGXRowColCommand::CLines CGXRowColCommand::CaptureLines(CGXGridCore& grid, bool rows, ROWCOL first, ROWCOL count)
{
    CLines lines;
    const CGXData& data = grid.GetData();
    const ROWCOL last = first + count - 1;
    for (const auto& [key, style] : data.GetCells())
    {
        const ROWCOL place = rows ? CGXData::KeyRow(key) : CGXData::KeyCol(key);
        const ROWCOL other = rows ? CGXData::KeyCol(key) : CGXData::KeyRow(key);
        if (place >= first && place <= last)
            lines.cells.emplace(CGXData::Key(place - first, other), style);
    }
    for (const auto& [place, style] : rows ? data.GetRowStyles() : data.GetColStyles())
        if (place >= first && place <= last)
            lines.lineStyles.emplace(place - first, style);
    const CGXAxis& axis = rows ? grid.GetParam()->GetRows() : grid.GetParam()->GetCols();
    for (auto it = axis.sizes.lower_bound(first); it != axis.sizes.end() && it->first <= last; ++it)
        lines.sizes.emplace(it->first - first, it->second);
    for (auto it = axis.hidden.lower_bound(first); it != axis.hidden.end() && *it <= last; ++it)
        lines.hidden.insert(*it - first);
    for (auto it = axis.pageBreaks.lower_bound(first); it != axis.pageBreaks.end() && *it <= last; ++it)
        lines.pageBreaks.insert(*it - first);
    return lines;
}

CGXRowColCommand::CState CGXRowColCommand::CaptureState(CGXGridCore& grid, bool rows, ROWCOL first, ROWCOL count)
{
    CState state;
    const CGXGridParam& param = *grid.GetParam();
    state.covered = param.GetCoveredCells();
    const CGXAxis& axis = rows ? param.GetRows() : param.GetCols();
    state.frozen = axis.frozenCount;
    state.headers = axis.headerCount;
    const CGXData& data = param.GetData();
    if (data.IsFormulaSheet())
        for (const auto& [key, style] : data.GetCells())
        {
            const ROWCOL place = rows ? CGXData::KeyRow(key) : CGXData::KeyCol(key);
            if (count && place >= first && place < first + count)
                continue;
            if (data.IsFormulaCell(CGXData::KeyRow(key), CGXData::KeyCol(key)))
                state.texts.emplace(key, style.GetValue());
        }
    return state;
}

bool CGXRowColCommand::Execute(CGXGridCore& grid, GXCmdType type)
{
    // What undoes this: the opposite change and the state as it is now.
    auto inverse = std::make_unique<CGXRowColCommand>(
        m_rows, !m_insert, m_first, m_count, m_insert ? CLines() : CaptureLines(grid, m_rows, m_first, m_count),
        CaptureState(grid, m_rows, m_first, m_insert ? 0 : m_count));

    grid.ChangeLines(m_rows, m_insert, m_first, m_count, false);
    CGXGridParam& param = *grid.GetParam();
    if (m_insert)
    {
        for (const auto& [key, style] : m_lines.cells)
        {
            const ROWCOL offset = CGXData::KeyRow(key), other = CGXData::KeyCol(key);
            grid.StoreStyleRowCol(m_rows ? m_first + offset : other, m_rows ? other : m_first + offset, &style,
                                  modifyCopy, 0);
        }
        for (const auto& [offset, style] : m_lines.lineStyles)
            grid.StoreStyleRowCol(m_rows ? m_first + offset : 0, m_rows ? 0 : m_first + offset, &style, modifyCopy,
                                  -1);
        CGXAxis& axis = m_rows ? param.GetRows() : param.GetCols();
        for (const auto& [offset, size] : m_lines.sizes)
            axis.sizes[m_first + offset] = size;
        for (ROWCOL offset : m_lines.hidden)
            axis.hidden.insert(m_first + offset);
        for (ROWCOL offset : m_lines.pageBreaks)
            axis.pageBreaks.insert(m_first + offset);
    }
    param.MutableCoveredCells() = m_state.covered;
    CGXAxis& axis = m_rows ? param.GetRows() : param.GetCols();
    axis.frozenCount = m_state.frozen;
    axis.headerCount = m_state.headers;
    for (const auto& [key, text] : m_state.texts)
    {
        CGXStyle value;
        value.SetValue(text);
        grid.StoreStyleRowCol(CGXData::KeyRow(key), CGXData::KeyCol(key), &value, modifyOverride, 0);
    }
    return Restored(grid, type, std::move(inverse));
}

bool CGXAxisCommand::Execute(CGXGridCore& grid, GXCmdType type)
{
    CGXGridParam& param = *grid.GetParam();
    CGXAxis& axis = m_rows ? param.GetRows() : param.GetCols();
    auto inverse = std::make_unique<CGXAxisCommand>(m_rows, axis);
    axis = m_axis;
    if (m_rows)
        grid.OnRowHeightsChanged(0, grid.GetRowCount());
    else
        grid.OnColWidthsChanged(0, grid.GetColCount());
    return Restored(grid, type, std::move(inverse));
}

bool CGXCoveredCommand::Execute(CGXGridCore& grid, GXCmdType type)
{
    CGXGridParam& param = *grid.GetParam();
    auto inverse = std::make_unique<CGXCoveredCommand>(param.GetCoveredCells());
    param.MutableCoveredCells() = m_covered;
    return Restored(grid, type, std::move(inverse));
}

bool CGXStylesMapCommand::Execute(CGXGridCore& grid, GXCmdType type)
{
    CGXGridParam& param = *grid.GetParam();
    auto inverse = std::make_unique<CGXStylesMapCommand>(std::make_unique<CGXStylesMap>(param.GetStylesMap()));
    param.SetStylesMap(std::make_unique<CGXStylesMap>(*m_map));
    return Restored(grid, type, std::move(inverse));
}
}
