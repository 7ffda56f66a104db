#pragma once
// The units of a layout and the way it moves item windows: the default
// spacing in dialog units, the dialog base units (pixels per 4 horizontal and
// per 8 vertical dialog units) and the reposition mode.

#include "platform/windowing/Window.h"

namespace Layout
{
class CLayoutContext
{
public:
    // Reposition modes: how MoveItemWindow moves a window.
    enum : int
    {
        NoRedraw = 0,         // SetWindowPos without redrawing
        MoveAndRepaint = 1,   // MoveWindow with repaint
        DeferErase = 2,       // SetWindowPos, erasing deferred
        RedrawAfterPlace = 3, // as NoRedraw; the host redraws everything after placing
    };

    // Spacing 4, mode DeferErase, base units of the system font.
    CLayoutContext();

    // The base units of the window's font (MapDialogRect of {0, 0, 4, 8});
    // without a window those of the system font.
    void InitFromWindow(const platform::IWindow* window);
    void InitFromSystem();
    // A horizontal base of 0 becomes 4; a vertical one of 0 twice the
    // horizontal base.
    void SetBaseUnits(int horizontal, int vertical);

    int DluToPixelsX(int units) const { return platform::MulDiv(units, horizontalBase, 4); }
    int DluToPixelsY(int units) const { return platform::MulDiv(units, verticalBase, 8); }

    int spacing = 4;
    int horizontalBase = 0;
    int verticalBase = 0;
    int repositionMode = DeferErase;
};

// Moves one window as the context's reposition mode says.
void MoveItemWindow(platform::IWindow* window, const CLayoutContext& context, int x, int y, int width, int height);
}
