#include "grid/views/GXPriceStaticControl.h"

#include "grid/views/ColouredControl.h"

void CGXPriceStaticControl::Draw(QPainter& painter, const QRect& rect, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                                 const gridmodel::CGXStyle& style, const std::wstring& text, bool selected)
{
    CColouredControl::DrawColoured(*this, painter, rect, row, col, style, text, selected);
}

bool CGXPriceStaticControl::Copy(gui::CGXGridView& grid)
{
    return CColouredControl::CopyCurrentPriceCell(grid);
}
