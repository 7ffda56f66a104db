#pragma once
// The control of plain trading-object cells (control 116): shows the value
// the object wrote, is never edited in the cell, and leaves copying and
// cutting to the grid, whose copy of the selection carries the objects.

#include "platform/gui/GXGridView.h"

class CGXInterestEditControl : public gui::CGXControl
{
public:
    static constexpr uint32_t kId = 116;

    CGXInterestEditControl() : gui::CGXControl(kId) {}

    bool CanEdit(const gridmodel::CGXStyle&) const override { return false; }
    QWidget* CreateEditor(QWidget*, const gridmodel::CGXStyle&) override { return nullptr; }
    // Not handled by the cell: the grid copies or cuts the selection.
    bool Copy(gui::CGXGridView&) override { return false; }
    bool Cut(gui::CGXGridView&) override { return false; }
};
