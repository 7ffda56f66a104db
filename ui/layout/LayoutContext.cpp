#include "ui/layout/LayoutContext.h"

namespace Layout
{
CLayoutContext::CLayoutContext()
{
    InitFromSystem();
}

void CLayoutContext::InitFromWindow(const platform::IWindow* window)
{
    if (!window)
    {
        InitFromSystem();
        return;
    }
    platform::Rect units{0, 0, 4, 8};
    if (!window->MapDialogRect(units))
        units = {};
    SetBaseUnits(units.Width(), units.Height());
}

void CLayoutContext::InitFromSystem()
{
    const platform::Size units = platform::GetWindowMetrics().GetDialogBaseUnits();
    horizontalBase = units.cx;
    verticalBase = units.cy;
}

void CLayoutContext::SetBaseUnits(int horizontal, int vertical)
{
    horizontalBase = horizontal == 0 ? 4 : horizontal;
    verticalBase = vertical == 0 ? 2 * horizontalBase : vertical;
}

void MoveItemWindow(platform::IWindow* window, const CLayoutContext& context, int x, int y, int width, int height)
{
    if (!window)
        return;
    constexpr unsigned kQuiet =
        platform::SWP_NOZORDER | platform::SWP_NOACTIVATE | platform::SWP_NOCOPYBITS | platform::SWP_NOSENDCHANGING;
    switch (context.repositionMode)
    {
    case CLayoutContext::MoveAndRepaint:
        window->MoveWindow(x, y, width, height, true);
        break;
    case CLayoutContext::DeferErase:
        window->SetWindowPos(x, y, width, height, kQuiet | platform::SWP_DEFERERASE);
        break;
    default:
        window->SetWindowPos(x, y, width, height, kQuiet | platform::SWP_NOREDRAW);
        break;
    }
}
}
