#pragma once
// In place of a top-level window handle as window persistence uses it: the
// window's placement (its normal rectangle, shown state and the minimised and
// maximised positions), the screen it lies on, its visibility and owner,
// hiding and restoring it, repainting it and asking it to close. The GUI layer
// implements IWindowAccess over its frames and dialogs; tests fake it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windowing/Window.h"

namespace platform
{
// Show commands of a placement.
inline constexpr uint32_t SW_HIDE = 0;
inline constexpr uint32_t SW_SHOWNORMAL = 1;
inline constexpr uint32_t SW_SHOWMINIMIZED = 2;
inline constexpr uint32_t SW_SHOWMAXIMIZED = 3;
inline constexpr uint32_t SW_SHOW = 5;
inline constexpr uint32_t SW_MINIMIZE = 6;
inline constexpr uint32_t SW_RESTORE = 9;

// A window's placement, field for field the 44 bytes the system reports:
// eleven 32-bit values.
struct WINDOWPLACEMENT
{
    uint32_t length = 44;
    uint32_t flags = 0;
    uint32_t showCmd = 0;
    Point ptMinPosition;
    Point ptMaxPosition;
    Rect rcNormalPosition;
    bool operator==(const WINDOWPLACEMENT&) const = default;
};
inline constexpr size_t kWindowPlacementSize = 44;

// A screen of the desktop: its name (stable while the screen stays connected)
// and its full rectangle in desktop coordinates.
struct ScreenInfo
{
    std::wstring name;
    Rect rect;
};

class IWindowAccess
{
public:
    virtual ~IWindowAccess() = default;

    virtual bool GetWindowPlacement(WINDOWPLACEMENT& placement) const = 0;
    virtual bool SetWindowPlacement(const WINDOWPLACEMENT& placement) = 0;
    // The name of the screen that holds the largest part of the window;
    // false when the window lies on no screen.
    virtual bool GetScreenName(std::wstring& name) const = 0;
    // The screens of the window's desktop, and the rectangle of the whole
    // desktop (the union of its screens).
    virtual std::vector<ScreenInfo> GetScreens() const = 0;
    virtual Rect GetDesktopRect() const = 0;
    virtual bool IsWindowVisible() const = 0;
    // The window that owns this one, or null.
    virtual IWindowAccess* GetOwner() const = 0;
    virtual void Hide() = 0;
    // Shows the window in its normal size and place.
    virtual void Restore() = 0;
    // Invalidates the whole client area and erases its background.
    virtual void InvalidateAll() = 0;
    // Asks the window to close once the current message is handled.
    virtual void PostClose() = 0;
};
}
