#pragma once
// The cell control of picture cells (id 31091): draws the picture object's
// picture where its formatters put it, clipped at the cell's right and
// bottom edges; a click in trading mode runs the object's macro and then
// refreshes every picture of the sheet; the cell's horizontal alignment is
// followed by the object's alignment formatter; its contents are never
// copied, and cut or deleted only in design mode.

#include "platform/gui/GXGridView.h"

class CGridDispPicture;
class CZentryDoc;

class CGXPictureControl : public gui::CGXControl
{
public:
    static constexpr uint32_t kId = 31091;
    static constexpr const wchar_t* kNotFoundText = L"Picture Not Found";

    explicit CGXPictureControl(gui::CGXGridView& grid) : gui::CGXControl(kId), m_grid(grid) {}

    void Draw(QPainter& painter, const QRect& rect, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
              const gridmodel::CGXStyle& style, const std::wstring& text, bool selected) override;
    bool CanEdit(const gridmodel::CGXStyle&) const override { return false; }
    bool OnLButtonClick(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col) override;
    // Handled without copying anything.
    bool Copy(gui::CGXGridView&) override { return true; }
    bool Cut(gui::CGXGridView& grid) override { return !CanCut(grid); }
    bool Delete(gui::CGXGridView& grid) override { return !CanCut(grid); }
    void OnStoreStyle(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                      const gridmodel::CGXStyle& style) override;

    // In design mode, or in a grid that is no workbook grid view.
    static bool CanCut(const gui::CGXGridView& grid);
    // The picture object at the cell of the grid's sheet; null when none.
    static CGridDispPicture* FindPicture(const gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col);
    // FindPicture, or else the picture object at the cell of the first grid
    // sheet of the document whose grid is this grid (a window that shows a
    // sheet without being its trading window); null when none.
    static CGridDispPicture* FindPictureInDocument(const gui::CGXGridView& grid, gridmodel::ROWCOL row,
                                                   gridmodel::ROWCOL col, const CZentryDoc* document);

private:
    gui::CGXGridView& m_grid;
};
