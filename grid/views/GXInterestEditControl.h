#pragma once
// The control of plain trading-object cells (control 116): shows the value
// the object wrote, is never edited in the cell, and refuses copying and
// cutting the cell (the object's own commands do that).

#include "platform/gui/GXGridView.h"

class CGXInterestEditControl : public gui::CGXControl
{
public:
    static constexpr uint32_t kId = 116;

    CGXInterestEditControl() : gui::CGXControl(kId) {}

    bool CanEdit(const gridmodel::CGXStyle&) const override { return false; }
    QWidget* CreateEditor(QWidget*, const gridmodel::CGXStyle&) override { return nullptr; }
    // Handled without doing anything, so that the grid copies or clears
    // nothing either.
    bool Copy(gui::CGXGridView&) override { return true; }
    bool Cut(gui::CGXGridView&) override { return true; }
};
