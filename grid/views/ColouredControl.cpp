#include "grid/views/ColouredControl.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPainter>

#include "grid/views/DesignModeGridWindow.h"
#include "grid/views/GXPriceColourAttribute.h"
#include "grid/views/GridHelper.h"
#include "platform/gridmodel/GXGridParam.h"
#include "platform/gui/GXGridView.h"
#include "platform/gui/QtText.h"

namespace
{
QColor PriceCellColour(COLORREF colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}
}

const CGXPriceColourAttribute* CColouredControl::GetPriceColourAttribute(const gridmodel::CGXStyle& style)
{
    return dynamic_cast<const CGXPriceColourAttribute*>(
        style.GetUserAttribute(CGXPriceColourAttribute::kUserAttributeId));
}

bool CColouredControl::GetEraseBackground(const gridmodel::CGXStyle& style)
{
    const CGXPriceColourAttribute* colours = GetPriceColourAttribute(style);
    return colours && colours->GetEraseBackground();
}

gridmodel::CGXStyle CColouredControl::ComposeColouredStyle(const gridmodel::CGXStyle& style)
{
    gridmodel::CGXStyle composed = style;
    const CGXPriceColourAttribute* colours = GetPriceColourAttribute(style);
    if (!colours)
        return composed;
    auto clone = colours->Clone();
    static_cast<CGXPriceColourAttribute&>(*clone).Apply(composed);
    composed.SetUserAttributePtr(CGXPriceColourAttribute::kUserAttributeId, std::move(clone));
    return composed;
}

void CColouredControl::DrawColoured(gui::CGXControl& control, QPainter& painter, const QRect& rect,
                                    gridmodel::ROWCOL row, gridmodel::ROWCOL col, const gridmodel::CGXStyle& style,
                                    const std::wstring& text, bool selected)
{
    gridmodel::CGXStyle composed = ComposeColouredStyle(style);
    const gridmodel::CGXBrush& interior = composed.GetInterior();
    if (composed.GetIncludeInterior() && interior.GetKind() == gridmodel::CGXBrush::hatched)
    {
        painter.fillRect(rect, PriceCellColour(interior.GetBackColour()));
        painter.fillRect(rect, QBrush(PriceCellColour(interior.GetPatternColour()), Qt::BDiagPattern));
        composed.SetIncludeInterior(false);
    }
    control.gui::CGXControl::Draw(painter, rect, row, col, composed, text, selected);
}

bool CColouredControl::CopyPriceCell(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col)
{
    const auto* window = dynamic_cast<const IDesignModeGridWindow*>(&grid);
    if (!window || window->IsDesignMode())
        return false;
    gridmodel::CGXStyle stored;
    grid.GetStyleRowCol(row, col, stored);
    // Nothing that the copy changes for a moment is recorded for undo.
    GridHelper::CNoUndoRecording undoOff(*grid.GetParam());
    const bool modified = grid.GetParam()->IsModified();
    gridmodel::CGXStyle editable;
    editable.SetControl(gui::GX_IDS_CTRL_EDIT).SetReadOnly(false);
    grid.gridmodel::CGXGridCore::StoreStyleRowCol(row, col, &editable, gridmodel::modifyOverride);

    const gridmodel::CGXRange cell(row, col);
    auto data = std::make_unique<QMimeData>();
    data->setText(gui::ToQString(grid.CopyToText(cell)));
    const std::vector<uint8_t> block = grid.CopyToBlock(cell);
    data->setData(gui::CGXGridView::BlockFormat(),
                  QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())));
    grid.OnCopyFormats(*data, cell);
    QApplication::clipboard()->setMimeData(data.release());

    // The cell gets its whole stored style back: replacing only the stored
    // attributes would leave the edit control behind in a cell whose style
    // named no control.
    grid.gridmodel::CGXGridCore::StoreStyleRowCol(row, col, &stored, gridmodel::modifyCopy);
    grid.GetParam()->SetModifiedFlag(modified);
    return true;
}

bool CColouredControl::CopyCurrentPriceCell(gui::CGXGridView& grid)
{
    gridmodel::ROWCOL row = 0;
    gridmodel::ROWCOL col = 0;
    return grid.GetCurrentCell(row, col) && CopyPriceCell(grid, row, col);
}
