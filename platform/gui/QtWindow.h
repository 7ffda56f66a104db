#pragma once
// The window calls of the Qt-free layers over Qt widgets: a window adapter
// for any widget (its rectangles, moves, repaints, text extents in its font,
// dialog units), the system metrics of the desktop, and the menu platform
// that loads menu resources and shows popups.

#include <memory>

#include "platform/windowing/Menu.h"
#include "platform/windowing/Window.h"

class QWidget;

namespace gui
{
// The window adapter of a widget; made on first use, it lives as long as the
// widget. Null for a null widget.
platform::IWindow* WindowOf(QWidget* widget);
// The widget behind an adapter made by WindowOf; null for other windows.
QWidget* WidgetOf(const platform::IWindow* window);

class CQtWindowMetrics : public platform::IWindowMetricsSource
{
public:
    platform::Size GetDialogBaseUnits() const override;
    int GetVerticalScrollBarWidth() const override;
    int GetHorizontalScrollBarHeight() const override;
    int GetBorderHeight() const override { return 1; }
    platform::Size GetMaximumTrackSize() const override;
    bool GetDragFullWindows(bool& on) const override
    {
        on = true;
        return true;
    }
};

class CQtMenuPlatform : public platform::IMenuPlatform
{
public:
    std::unique_ptr<platform::Menu> LoadMenu(unsigned id) const override;
    // A modal popup menu at the screen point (x, y). Without TPM_RETURNCMD
    // the chosen command is routed to the owner: a frame's command routing
    // or a dialog's OnCommand.
    int TrackPopupMenu(const platform::Menu& popup, unsigned flags, int x, int y, platform::IWindow* owner,
                       const platform::Rect* exclude) override;
};
}
