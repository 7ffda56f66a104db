#include "grid/views/GridHelper.h"

#include <algorithm>

namespace GridHelper
{
CLockUpdateGrid::CLockUpdateGrid(gridmodel::CGXGridCore& grid) : m_grid(grid)
{
    gridmodel::CGXGridParam* param = grid.GetParam();
    if (param && !param->IsLockUpdate())
    {
        param->SetLockUpdate(true);
        m_ownsLock = true;
    }
}

CLockUpdateGrid::~CLockUpdateGrid()
{
    gridmodel::CGXGridParam* param = m_grid.GetParam();
    if (m_ownsLock && param && param->IsLockUpdate())
    {
        param->SetLockUpdate(false);
        m_grid.Invalidate(true);
    }
}

bool IsRangeOnGrid(const gridmodel::CGXRange& range, const gridmodel::CGXGridCore& grid)
{
    using gridmodel::CGXRange;
    if (!range.IsValid())
        return false;
    bool rowsOk = false;
    if (range.kind == CGXRange::cells || range.kind == CGXRange::rows)
        rowsOk = range.bottom >= range.top && range.top > grid.GetHeaderRows() && range.bottom <= grid.GetRowCount();
    else
        rowsOk = range.top == 0 && range.bottom == 0;
    bool colsOk = false;
    if (range.kind == CGXRange::cells || range.kind == CGXRange::columns)
        colsOk = range.right >= range.left && range.left > grid.GetHeaderCols() && range.right <= grid.GetColCount();
    else
        colsOk = range.left == 0 && range.right == 0;
    return rowsOk && colsOk;
}

void ExpandToCells(gridmodel::CGXRange& range, const gridmodel::CGXGridCore& grid)
{
    using gridmodel::CGXRange;
    if (range.kind == CGXRange::cells)
        return;
    if (range.kind == CGXRange::columns || range.kind == CGXRange::table)
    {
        range.top = std::max(range.top, grid.GetHeaderRows() + 1);
        range.bottom = std::max(range.bottom, grid.GetRowCount());
    }
    if (range.kind == CGXRange::rows || range.kind == CGXRange::table)
    {
        range.left = std::max(range.left, grid.GetHeaderCols() + 1);
        range.right = std::max(range.right, grid.GetColCount());
    }
    range.kind = CGXRange::cells;
}
}
