#include "grid/interests/BaseScrollInterest.h"

#include <algorithm>

#include <QApplication>
#include <QWidget>

#include "grid/interests/GridWriteGuard.h"
#include "grid/interests/ScrollInterestRegistry.h"
#include "grid/views/PlaceHolderGridControl.h"
#include "grid/views/ScrollBarAttribute.h"
#include "grid/views/ScrollBarGridControl.h"
#include "platform/gui/GXGridView.h"
#include "platform/gui/WindowMessages.h"
#include "platform/windowing/Keyboard.h"

using gridmodel::CGXRange;
using gridmodel::CGXStyle;

namespace
{
// The grid window of a grid set up for scrolling objects (its scroll-bar
// control registered), or null.
gui::CGXGridView* ScrollGridWindow(gridmodel::CGXGridCore* grid)
{
    auto* view = dynamic_cast<gui::CGXGridView*>(grid);
    if (!view || !dynamic_cast<CScrollBarGridControl*>(view->GetRegisteredControl(CScrollBarGridControl::kId)))
        return nullptr;
    return view;
}
}

CBaseScrollInterest::CBaseScrollInterest(uint32_t typeId, CInterestContext* context, gridmodel::CGXGridCore* grid,
                                         ROWCOL top, ROWCOL left, bool fieldsAlongRows)
    : CBaseInterest(typeId, context, grid, top, left, fieldsAlongRows), m_host(this)
{
}

CBaseScrollInterest::CBaseScrollInterest(uint32_t typeId, CInterestContext* context)
    : CBaseInterest(typeId, context), m_host(this)
{
}

CBaseScrollInterest::CBaseScrollInterest(const CBaseScrollInterest& other) : CBaseInterest(other), m_host(this) {}

CBaseScrollInterest::~CBaseScrollInterest() { GetScrollInterestRegistry().Remove(this); }

void CBaseScrollInterest::GetRange(CGXRange& range) const
{
    range = CGXRange(GetTop(), GetLeft(), GetTop() + GetRowCount() - 1, GetLeft() + GetColCount() - 1);
}

int32_t CBaseScrollInterest::GetScrollSpan() const
{
    CGXRange range;
    GetRange(range);
    // The items run down the rows, or across the columns when the fields are
    // along the rows.
    const ROWCOL first = AreFieldsAlongRows() ? range.left : range.top;
    const ROWCOL last = AreFieldsAlongRows() ? range.right : range.bottom;
    return last >= first ? static_cast<int32_t>(std::min<ROWCOL>(last - first, INT32_MAX)) : 0;
}

int32_t CBaseScrollInterest::ClampScrollPosition(int64_t position, int32_t maximum) const
{
    const int64_t last = std::max<int64_t>(int64_t{maximum} - GetScrollSpan(), 0);
    return static_cast<int32_t>(std::clamp<int64_t>(position, 0, last));
}

bool CBaseScrollInterest::HasCurrentCell() const
{
    auto* view = dynamic_cast<gui::CGXGridView*>(GetGrid());
    if (!view)
        return false;
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || (focus != view && !view->isAncestorOf(focus)))
        return false;
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!view->GetCurrentCell(row, col))
        return false;
    CGXRange range;
    GetRange(range);
    return row >= range.top && row <= range.bottom && col >= range.left && col <= range.right;
}

bool CBaseScrollInterest::OnMouseWheel(uint32_t wParam, int32_t)
{
    if (AreFieldsAlongRows())
        return false;
    const auto delta = static_cast<int16_t>(wParam >> 16);
    const int steps = delta / kWheelDelta;
    CScrollInfo info;
    if (!m_host.GetScrollInfo(info))
        return true;
    const int64_t span = GetScrollSpan();
    int64_t position = info.pos;
    if (steps < 0 && position + span < info.max)
        ++position;
    else if (steps > 0 && position > info.min)
        --position;
    else
        return true;
    info.pos = ClampScrollPosition(position, info.max);
    m_host.SetScrollInfo(info);
    ScrollTo(info.pos);
    return true;
}

bool CBaseScrollInterest::OnKeyDown(void*, uint32_t message, uint32_t key, uint32_t, uint32_t)
{
    if (AreFieldsAlongRows() || message != gui::WM_KEYDOWN || platform::GetKeyState(platform::VK_SHIFT) < 0)
        return false;
    CScrollInfo info;
    if (!m_host.GetScrollInfo(info))
        return false;
    const int64_t span = GetScrollSpan();
    const int64_t p = info.pos;
    const int64_t page = info.page;
    CGXRange range;
    GetRange(range);
    ROWCOL row = 0;
    ROWCOL col = 0;
    const bool hasCell = GetGrid() && GetGrid()->GetCurrentCell(row, col);
    int64_t next = p;
    switch (key)
    {
    case platform::VK_PRIOR: next = std::max<int64_t>(p - page, 0); break;
    case platform::VK_NEXT: next = std::min<int64_t>(p + page, info.max - span); break;
    case platform::VK_END: next = info.max - span; break;
    case platform::VK_HOME: next = info.min; break;
    case platform::VK_UP:
        if (!hasCell || row != range.top || p <= info.min)
            return false;
        next = p - 1;
        break;
    case platform::VK_DOWN:
        if (!hasCell || row != range.bottom || p + span >= info.max)
            return false;
        next = p + 1;
        break;
    default: return false;
    }
    info.pos = ClampScrollPosition(next, info.max);
    m_host.SetScrollInfo(info);
    ScrollTo(info.pos);
    return true;
}

std::optional<uint32_t> CBaseScrollInterest::GetScrollBarFieldPosition() const
{
    CGXRange range;
    GetRange(range);
    if (range.bottom < range.top || range.right < range.left)
        return std::nullopt;
    return static_cast<uint32_t>(AreFieldsAlongRows() ? range.bottom - range.top : range.right - range.left);
}

void CBaseScrollInterest::GetScrollBarAnchor(ROWCOL& row, ROWCOL& col) const
{
    const auto cells = GetStripCells();
    if (!cells.empty())
    {
        row = cells.front().first;
        col = cells.front().second;
        return;
    }
    CGXRange range;
    GetRange(range);
    row = range.top;
    col = range.left;
}

std::vector<std::pair<gridmodel::ROWCOL, gridmodel::ROWCOL>> CBaseScrollInterest::GetStripCells() const
{
    CGXRange range;
    GetRange(range);
    std::vector<std::pair<ROWCOL, ROWCOL>> cells;
    const std::optional<uint32_t> position = GetScrollBarFieldPosition();
    if (!position || range.bottom < range.top || range.right < range.left)
        return cells;
    if (AreFieldsAlongRows())
    {
        if (*position > range.bottom - range.top)
            return cells;
        for (ROWCOL col = range.left; col <= range.right; ++col)
            cells.emplace_back(range.top + *position, col);
    }
    else
    {
        if (*position > range.right - range.left)
            return cells;
        for (ROWCOL row = range.top; row <= range.bottom; ++row)
            cells.emplace_back(row, range.left + *position);
    }
    return cells;
}

bool CBaseScrollInterest::CreateScrollBarWindow()
{
    if (m_host.HasWindow())
        return true;
    gui::CGXGridView* view = ScrollGridWindow(GetGrid());
    if (!view)
        return false;
    return m_host.Create(*view, !AreFieldsAlongRows());
}

void CBaseScrollInterest::StoreStripStyle(ROWCOL row, ROWCOL col, uint32_t control,
                                          std::initializer_list<gridmodel::GXBorderType> nullBorders)
{
    gridmodel::CGXGridCore* grid = GetGrid();
    const CGXStyle* current = grid->GetData().FindStyleRowCol(row, col);
    CGXStyle style;
    for (gridmodel::GXBorderType border : nullBorders)
        style.SetBorders(border, gridmodel::CGXPen(gridmodel::CGXPen::nullLine, 0, 0));
    if (current && current->GetIncludeInterior())
        style.SetInterior(current->GetInterior());
    style.SetReadOnly(true);
    style.SetControl(control);
    style.SetUserAttribute(CScrollBarAttribute::kUserAttributeId, CScrollBarAttribute(m_host.GetHandle()));
    grid->StoreStyleRowCol(row, col, &style, gridmodel::modifyCopy);
}

void CBaseScrollInterest::InstallScrollBarCells()
{
    gridmodel::CGXGridCore* grid = GetGrid();
    if (!grid || !grid->GetParam())
        return;
    gridmodel::CGXGridParam* param = grid->GetParam();
    const auto cells = GetStripCells();
    if (!cells.empty())
    {
        // Undo recording off and protection lifted while the strip is
        // stored: it is the object's own look, which leaves the workbook
        // as modified as it was.
        CGridWriteGuard guard(grid, param->IsLockUpdate());
        const bool vertical = !AreFieldsAlongRows();
        const gridmodel::GXBorderType toNext = vertical ? gridmodel::borderBottom : gridmodel::borderRight;
        const gridmodel::GXBorderType toPrevious = vertical ? gridmodel::borderTop : gridmodel::borderLeft;
        const auto uncover = [grid](ROWCOL row, ROWCOL col) {
            grid->SetCoveredCellsRowCol(row, col, row, col, gridmodel::kUpdateNone);
            grid->RedrawRowCol(CGXRange(row, col), gridmodel::kUpdateNone);
        };
        uncover(cells[0].first, cells[0].second);
        auto& saved = m_host.GetSavedStyles();
        saved.clear();
        for (const auto& [row, col] : cells)
        {
            const CGXStyle* stored = grid->GetData().FindStyleRowCol(row, col);
            saved.push_back(stored ? std::make_shared<CGXStyle>(*stored) : nullptr);
        }
        if (cells.size() > 1)
            StoreStripStyle(cells[0].first, cells[0].second, CScrollBarGridControl::kId, {toNext});
        else
            StoreStripStyle(cells[0].first, cells[0].second, CScrollBarGridControl::kId, {});
        for (size_t i = 1; i < cells.size(); ++i)
        {
            const auto [row, col] = cells[i];
            if (i + 1 < cells.size())
                StoreStripStyle(row, col, CPlaceHolderGridControl::kId, {toPrevious, toNext});
            else
                StoreStripStyle(row, col, CPlaceHolderGridControl::kId, {toPrevious});
            uncover(row, col);
        }
    }
    param->SetLockReadOnly(true);
    m_host.Show(true);
}

void CBaseScrollInterest::RemoveScrollBarCells()
{
    gridmodel::CGXGridCore* grid = GetGrid();
    auto& saved = m_host.GetSavedStyles();
    if (grid && grid->GetParam())
    {
        gridmodel::CGXGridParam* param = grid->GetParam();
        const bool undo = param->IsEnableUndo();
        const bool readOnly = param->IsLockReadOnly();
        param->EnableUndo(false);
        param->SetLockReadOnly(false);
        const auto cells = GetStripCells();
        for (size_t i = 0; i < cells.size() && i < saved.size(); ++i)
        {
            const auto [row, col] = cells[i];
            if (saved[i])
            {
                CGXStyle style = *saved[i];
                style.SetControl(gui::GX_IDS_CTRL_EDIT);
                grid->StoreStyleRowCol(row, col, &style, gridmodel::modifyCopy);
            }
            else
            {
                // The cell had no style of its own: take the marking off, so
                // no strip cell outlives its object.
                grid->StoreStyleRowCol(row, col, nullptr, gridmodel::modifyRemove);
            }
            grid->RedrawRowCol(CGXRange(row, col), gridmodel::kUpdateNone);
        }
        param->SetLockReadOnly(readOnly);
        param->EnableUndo(undo);
    }
    saved.clear();
    m_host.Show(false);
}

void CBaseScrollInterest::RefreshScrollBar()
{
    if (!m_host.HasWindow())
    {
        CGridWriteGuard guard(GetGrid(), false);
        if (CreateScrollBarWindow())
        {
            m_host.Show(true);
            InstallScrollBarCells();
        }
    }
    m_host.Reposition();
}
