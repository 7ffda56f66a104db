#pragma once
// The read-only price cell (control 31092): shows a price in its price
// colours and copies as a plain value.

#include "platform/gui/GXGridView.h"

class CGXPriceStaticControl : public gui::CGXControl
{
public:
    static constexpr uint32_t kId = 31092;

    CGXPriceStaticControl() : gui::CGXControl(kId) {}

    void Draw(QPainter& painter, const QRect& rect, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
              const gridmodel::CGXStyle& style, const std::wstring& text, bool selected) override;
    bool CanEdit(const gridmodel::CGXStyle&) const override { return false; }
    QWidget* CreateEditor(QWidget*, const gridmodel::CGXStyle&) override { return nullptr; }
    // A refused copy is still handled here, so the grid copies nothing else.
    bool Copy(gui::CGXGridView& grid) override;
};
