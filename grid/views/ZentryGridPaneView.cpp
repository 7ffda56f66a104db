#include "grid/views/ZentryGridPaneView.h"

#include "grid/objects/GridDispObj.h"
#include "grid/views/GridParamFlagGuard.h"
#include "grid/workbook/GridSheet.h"

using gridmodel::ROWCOL;

void CZentryGridPaneView::OnInitialUpdate()
{
    CZentryGridView::OnInitialUpdate();
    m_notifyParent = true;
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void CZentryGridPaneView::NotifyParent(uint32_t message)
{
    if (!m_notifyParent)
        return;
    QWidget* parent = parentWidget();
    QWidget* grandparent = parent ? parent->parentWidget() : nullptr;
    if (auto* owner = dynamic_cast<IGridPaneOwner*>(grandparent))
        owner->OnPaneMessage(message, *this);
}

void CZentryGridPaneView::SetLeftCol(ROWCOL col, unsigned flags)
{
    CZentryGridView::SetLeftCol(col, flags);
    NotifyParent(kLeftColChanged);
}

void CZentryGridPaneView::OnColWidthsChanged(ROWCOL first, ROWCOL last)
{
    CZentryGridView::OnColWidthsChanged(first, last);
    m_firstCol = first;
    m_lastCol = last;
    NotifyParent(first == 0 && last == 0 ? kAllColWidthsChanged : kColWidthsChanged);
}

void CZentryGridPaneView::OnRowHeightsChanged(ROWCOL first, ROWCOL last)
{
    CZentryGridView::OnRowHeightsChanged(first, last);
    if (first == 0 && last == 0)
        NotifyParent(kHeaderHeightChanged);
}

void CZentryGridPaneView::SetZoom(int zoom, bool force, unsigned flags)
{
    CZentryGridView::SetZoom(zoom, force, flags);
    NotifyParent(kZoomChanged);
}

bool CZentryGridPaneView::SetFrozenCols(ROWCOL frozen, ROWCOL headers, unsigned flags, gridmodel::GXCmdType type)
{
    const bool changed = CZentryGridView::SetFrozenCols(frozen, headers, flags, type);
    NotifyParent(kFrozenColsChanged);
    return changed;
}

void CZentryGridPaneView::ToggleRows(ROWCOL first, ROWCOL last, bool hide)
{
    if (first > last || first > GetRowCount())
        return;
    const bool modified = IsDocumentModified();
    HideRows(first, std::min(last, GetRowCount()), hide, gridmodel::kUpdateNow);
    SetDocumentModified(modified);
}

int CZentryGridPaneView::OnLButtonDblClkRowCol(ROWCOL row, ROWCOL col)
{
    CGridSheet* sheet = GetSheet();
    CGridDispObj* object = sheet && !IsDesignMode() ? sheet->GetDispObjAt(row, col) : nullptr;
    const auto* expandable = dynamic_cast<const IExpandableGridObject*>(object);
    gridmodel::CGXRange covered;
    if (!expandable || !expandable->IsExpandable() || !GetCoveredCellsRowCol(row, col, covered))
        return CZentryGridView::OnLButtonDblClkRowCol(row, col);
    if (row < covered.bottom)
        ToggleRows(row + 1, covered.bottom, !IsRowHidden(row + 1));
    Redraw(gridmodel::kUpdateNow);
    return 1;
}

void CZentryGridPaneView::ExpandAll(bool collapse)
{
    CGridSheet* sheet = GetSheet();
    if (!sheet)
        return;
    {
        CGridBulkChangeGuard bulk(*GetParam());
        sheet->GetMapper().ForEachObjectOfKind<IExpandableGridObject>([&](IExpandableGridObject& expandable) {
            auto* object = dynamic_cast<CGridDispObj*>(&expandable);
            if (!object || !expandable.IsExpandable())
                return;
            gridmodel::CGXRange covered;
            if (GetCoveredCellsRowCol(object->GetTop(), object->GetLeft(), covered))
                ToggleRows(object->GetTop() + 1, covered.bottom, collapse);
        });
    }
    Redraw(gridmodel::kUpdateNow);
}
