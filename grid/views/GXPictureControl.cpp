#include "grid/views/GXPictureControl.h"

#include <vector>

#include <QPainter>

#include "app/shell/ZentryDoc.h"
#include "grid/views/DesignModeGridWindow.h"
#include "grid/views/GridDispPicture.h"
#include "grid/views/TradingGridWindow.h"
#include "grid/views/ZentryGridView.h"
#include "grid/workbook/GridSheet.h"
#include "platform/gui/Drawing.h"

CGridDispPicture* CGXPictureControl::FindPicture(const gui::CGXGridView& grid, gridmodel::ROWCOL row,
                                                 gridmodel::ROWCOL col)
{
    const auto* window = dynamic_cast<const ITradingGridWindow*>(&grid);
    CGridSheet* sheet = window ? window->GetSheet() : nullptr;
    return sheet ? dynamic_cast<CGridDispPicture*>(sheet->GetDispObjAt(row, col)) : nullptr;
}

CGridDispPicture* CGXPictureControl::FindPictureInDocument(const gui::CGXGridView& grid, gridmodel::ROWCOL row,
                                                           gridmodel::ROWCOL col, const CZentryDoc* document)
{
    if (CGridDispPicture* found = FindPicture(grid, row, col))
        return found;
    if (!document)
        return nullptr;
    for (const auto& sheet : document->GetSheets().GetSheets())
        if (auto* grids = dynamic_cast<CGridSheet*>(sheet.get()); grids && &grids->GetParam() == grid.GetParam())
            return dynamic_cast<CGridDispPicture*>(grids->GetDispObjAt(row, col));
    return nullptr;
}

bool CGXPictureControl::CanCut(const gui::CGXGridView& grid)
{
    const auto* window = dynamic_cast<const IDesignModeGridWindow*>(&grid);
    return !window || window->IsDesignMode();
}

void CGXPictureControl::Draw(QPainter& painter, const QRect& rect, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                             const gridmodel::CGXStyle& style, const std::wstring&, bool selected)
{
    // The cell's interior and borders without its text.
    gui::CGXControl::Draw(painter, rect, row, col, style, std::wstring(), selected);
    const auto* view = dynamic_cast<const CZentryGridView*>(&m_grid);
    CGridDispPicture* object = FindPictureInDocument(m_grid, row, col, view ? view->GetZentryDoc() : nullptr);
    if (!object)
        return;
    const gui::RECT cell = gui::FromQRect(rect);
    const auto& picture = object->GetPicture();
    if (!picture)
    {
        painter.save();
        painter.setPen(Qt::black);
        gui::DrawText(painter, kNotFoundText, cell, gui::DT_CENTER | gui::DT_WORDBREAK | gui::DT_NOPREFIX);
        painter.restore();
        return;
    }
    int width = 0, height = 0;
    if (!picture->GetSizeInPixels(painter.device(), width, height))
        return;
    const int zoom = m_grid.GetZoom();
    const gui::SIZE size{width * zoom / 100, height * zoom / 100};
    const gui::RECT target = object->GetFormatters().ComputeTarget(painter.device(), cell, size);
    painter.save();
    // Nothing right of the cell or below it (the corner beyond both edges
    // is left as the cell's clipping leaves it).
    QRegion clip = painter.hasClipping() ? painter.clipRegion() : QRegion(painter.viewport());
    if (target.right > cell.right)
        clip -= QRegion(cell.right, cell.top, target.right - cell.right, cell.bottom - cell.top);
    if (target.bottom > cell.bottom)
        clip -= QRegion(cell.left, cell.bottom, cell.right - cell.left, target.bottom - cell.bottom);
    painter.setClipRegion(clip);
    picture->Draw(painter, object->GetFrame(), target);
    painter.restore();
}

void CGXPictureControl::OnStoreStyle(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                                     const gridmodel::CGXStyle& style)
{
    CGridDispPicture* object = FindPicture(grid, row, col);
    if (!object || !style.GetIncludeHorizontalAlignment())
        return;
    IPictureFormat* align = object->GetFormatters().Find(CPictureAlignFormatter::kType);
    if (!align)
        return;
    switch (style.GetHorizontalAlignment())
    {
    case gridmodel::GXHorizontalAlignment::left:
        align->SetFlags(CPictureAlignFormatter::kLeft);
        break;
    case gridmodel::GXHorizontalAlignment::centre:
        align->SetFlags(CPictureAlignFormatter::kCentre);
        break;
    case gridmodel::GXHorizontalAlignment::right:
        align->SetFlags(CPictureAlignFormatter::kRight);
        break;
    default:
        align->SetFlags(0);
        break;
    }
}

bool CGXPictureControl::OnLButtonClick(gui::CGXGridView& grid, gridmodel::ROWCOL, gridmodel::ROWCOL)
{
    const auto* design = dynamic_cast<const IDesignModeGridWindow*>(&grid);
    const auto* window = dynamic_cast<const ITradingGridWindow*>(&grid);
    if (!design || design->IsDesignMode() || !window || !window->GetSheet())
        return false;
    gridmodel::ROWCOL row = 0, col = 0;
    if (!grid.GetCurrentCell(row, col))
        return false;
    CGridDispPicture* object = FindPicture(grid, row, col);
    if (!object || !object->GetMacro())
        return false;
    // The macro may change the sheet: it is held while it runs.
    const std::shared_ptr<IPictureMacro> macro = object->GetMacro();
    macro->Run(grid, static_cast<int32_t>(col), static_cast<int32_t>(row));
    std::vector<CGridDispPicture*> pictures;
    for (const auto& entry : window->GetSheet()->GetMapper().GetObjects())
        if (auto* picture = dynamic_cast<CGridDispPicture*>(entry.second.get()))
            pictures.push_back(picture);
    for (CGridDispPicture* picture : pictures)
        picture->Refresh();
    return true;
}
