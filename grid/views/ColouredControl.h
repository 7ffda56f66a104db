#pragma once
// What the price cell controls share: reading a cell style's price colours
// (user attribute 16961), the style they draw with, drawing a cell with it
// (hatching included), and copying one price cell to the clipboard as a plain
// edit cell so that its value travels and not its control.

#include <QRect>

#include <string>

#include "platform/gridmodel/GXRange.h"
#include "platform/gridmodel/GXStyle.h"

class CGXPriceColourAttribute;
class QPainter;
namespace gui
{
class CGXControl;
class CGXGridView;
}

class CColouredControl
{
public:
    virtual ~CColouredControl() = default;

    // The style's price colour attribute, or null.
    static const CGXPriceColourAttribute* GetPriceColourAttribute(const gridmodel::CGXStyle& style);
    // The attribute's erase-background flag; false without one.
    static bool GetEraseBackground(const gridmodel::CGXStyle& style);
    // A copy of the style with the attribute's colours applied (the copy
    // holds its own attribute); an unchanged copy without the attribute.
    static gridmodel::CGXStyle ComposeColouredStyle(const gridmodel::CGXStyle& style);

    // Draws the cell as the base control does, with the coloured style: a
    // hatched interior is painted here, the rest by the base control.
    static void DrawColoured(gui::CGXControl& control, QPainter& painter, const QRect& rect, gridmodel::ROWCOL row,
                             gridmodel::ROWCOL col, const gridmodel::CGXStyle& style, const std::wstring& text,
                             bool selected);

    // Copies the one cell to the clipboard as a writable edit cell, then
    // puts the cell's stored style back as it was. Refused (false, the
    // clipboard left alone) outside a workbook grid window and in design
    // mode.
    static bool CopyPriceCell(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col);
    // The Copy hook of the price controls: the current cell as above. A
    // refused copy answers false, so the grid's own copy of the selection
    // runs instead.
    static bool CopyCurrentPriceCell(gui::CGXGridView& grid);
};
