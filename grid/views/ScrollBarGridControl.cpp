#include "grid/views/ScrollBarGridControl.h"

#include <QWidget>

#include "grid/interests/BaseScrollInterest.h"
#include "grid/interests/ScrollInterestRegistry.h"
#include "grid/views/ScrollBarAttribute.h"
#include "grid/views/ScrollBarCtrlWnd.h"

void CScrollStripControl::Draw(QPainter&, const QRect&, gridmodel::ROWCOL, gridmodel::ROWCOL,
                               const gridmodel::CGXStyle& style, const std::wstring&, bool)
{
    if (CScrollBarCtrlWnd* host = CScrollBarAttribute::FindHost(style); host && host->GetInterest())
        GetScrollInterestRegistry().AddPending(host->GetInterest());
}

void CScrollStripControl::OnInitCurrentCell(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col)
{
    gridmodel::CGXStyle style;
    grid.ComposeStyleRowCol(row, col, style);
    if (CScrollBarCtrlWnd* host = CScrollBarAttribute::FindHost(style); host && host->GetWindow())
        host->GetWindow()->setFocus(Qt::OtherFocusReason);
}
