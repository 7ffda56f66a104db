#pragma once
// The item data of a list row whose text and background colours are fixed
// per row: every cell of the row is painted in them.

#include "ui/lists/KxCustomListItem.h"

class CKxColouredListItem : public CKxCustomListItem
{
public:
    // Black on white.
    CKxColouredListItem() = default;
    CKxColouredListItem(gui::COLORREF text, gui::COLORREF background) : m_text(text), m_background(background) {}

    long OnCustomDraw(CKXListCtrl& list, gui::NMLVCUSTOMDRAW& draw) override;

    gui::COLORREF GetTextColour() const { return m_text; }
    gui::COLORREF GetBackgroundColour() const { return m_background; }
    void SetTextColour(gui::COLORREF colour) { m_text = colour; }
    void SetBackgroundColour(gui::COLORREF colour) { m_background = colour; }

private:
    gui::COLORREF m_text = 0;
    gui::COLORREF m_background = 0xFFFFFF;
};
