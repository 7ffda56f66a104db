#pragma once
// The cell controls of a scroll-bar strip: the anchor cell's (id 121) and
// the further cells' (id 126). Neither draws anything: the host window
// covers the strip, and drawing a cell queues its object with the scroll
// registry so that its bar is refreshed once the grid has drawn. A strip
// cell that becomes the current cell hands the keyboard focus to the host.

#include "platform/gui/GXGridView.h"

class CScrollStripControl : public gui::CGXControl
{
public:
    using gui::CGXControl::CGXControl;

    void Draw(QPainter& painter, const QRect& rect, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
              const gridmodel::CGXStyle& style, const std::wstring& text, bool selected) override;
    bool CanEdit(const gridmodel::CGXStyle&) const override { return false; }
    QWidget* CreateEditor(QWidget*, const gridmodel::CGXStyle&) override { return nullptr; }
    void OnInitCurrentCell(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col) override;
};

class CScrollBarGridControl : public CScrollStripControl
{
public:
    static constexpr uint32_t kId = 121;
    CScrollBarGridControl() : CScrollStripControl(kId) {}
};
