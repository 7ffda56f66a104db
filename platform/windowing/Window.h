#pragma once
// In place of window handles and the window calls that code without a GUI
// toolkit makes on them: sizes and positions, moves, repaints, texts and their
// extents in the window's font, dialog units, and the frame of a top-level
// window. The GUI layer implements IWindow over its widgets; tests implement
// it with fixed metrics. Also the system-wide metrics those calls rely on
// (dialog base units of the system font, scroll bar and border sizes, the
// largest window, full-window dragging), from an installable source.

#include <cstdint>
#include <string>

namespace platform
{
struct Point
{
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size
{
    int cx = 0;
    int cy = 0;
    bool operator==(const Size&) const = default;
};

struct Rect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// The widest and tallest a window can be (the toolkit's own limit).
constexpr int64_t kLargestWindowExtent = 16777215;

// Whether a window can take the rectangle: it is not empty, and its width and
// height, counted without overflow, are within the largest a window can be.
// A rectangle read from a file is tested before its width or height is taken.
bool IsWindowRect(const Rect& rect) noexcept;

// The size limits a window reports when it is sized.
struct MinMaxInfo
{
    Point ptReserved;
    Point ptMaxSize;
    Point ptMaxPosition;
    Point ptMinTrackSize;
    Point ptMaxTrackSize;
};

// Flags of SetWindowPos.
inline constexpr unsigned SWP_NOSIZE = 0x0001;
inline constexpr unsigned SWP_NOMOVE = 0x0002;
inline constexpr unsigned SWP_NOZORDER = 0x0004;
inline constexpr unsigned SWP_NOREDRAW = 0x0008;
inline constexpr unsigned SWP_NOACTIVATE = 0x0010;
inline constexpr unsigned SWP_NOCOPYBITS = 0x0100;
inline constexpr unsigned SWP_NOSENDCHANGING = 0x0400;
inline constexpr unsigned SWP_DEFERERASE = 0x2000;

// Flags of RedrawWindow.
inline constexpr unsigned RDW_INVALIDATE = 0x0001;
inline constexpr unsigned RDW_ERASE = 0x0004;
inline constexpr unsigned RDW_UPDATENOW = 0x0100;
inline constexpr unsigned RDW_FRAME = 0x0400;

// Window styles that the frame size depends on.
inline constexpr uint32_t WS_HSCROLL = 0x00100000;
inline constexpr uint32_t WS_VSCROLL = 0x00200000;

// a × b / c rounded to the nearest integer (halves away from zero), through
// 64 bits; -1 when c is 0 or the result does not fit in an int.
int MulDiv(int a, int b, int c) noexcept;

class IWindow
{
public:
    virtual ~IWindow() = default;

    // The window's rectangle in screen coordinates.
    virtual bool GetWindowRect(Rect& rect) const = 0;
    // The client area, with (0, 0) at its top left.
    virtual bool GetClientRect(Rect& rect) const = 0;
    // Moves and sizes the window (in its parent's client coordinates).
    virtual bool MoveWindow(int x, int y, int width, int height, bool repaint) = 0;
    // Moves and sizes the window without changing its place in the Z order;
    // flags are the SWP_ values above.
    virtual bool SetWindowPos(int x, int y, int width, int height, unsigned flags) = 0;
    // flags are the RDW_ values above.
    virtual bool RedrawWindow(unsigned flags) = 0;
    virtual bool ShowWindow(bool show) = 0;
    virtual bool EnableWindow(bool enable) = 0;

    virtual std::wstring GetWindowText() const = 0;
    // The extent of the text drawn in the window's font.
    virtual bool GetTextExtent(const std::wstring& text, Size& size) const = 0;
    // Dialog units to pixels by the window's font.
    virtual bool MapDialogRect(Rect& rect) const = 0;
    virtual IWindow* GetParent() const = 0;
    // A combo box's rectangle with its list dropped; false for other windows.
    virtual bool GetDroppedControlRect(Rect& rect) const = 0;
    // For a group box: its siblings paint over it, so it goes behind them
    // and draws transparently.
    virtual void PlaceBehindSiblings() = 0;

    // For top-level windows: the style bits, whether a menu bar is attached,
    // the frame around a client rectangle (grown in place; withMenu counts a
    // menu bar), and the menu bar's height.
    virtual uint32_t GetStyle() const = 0;
    virtual bool HasMenu() const = 0;
    virtual bool AdjustWindowRect(Rect& rect, bool withMenu) const = 0;
    virtual bool GetMenuBarHeight(int& height) const = 0;
};

// System-wide metrics of the windowing system.
class IWindowMetricsSource
{
public:
    virtual ~IWindowMetricsSource() = default;
    // The dialog base units of the system font: horizontal, vertical.
    virtual Size GetDialogBaseUnits() const = 0;
    virtual int GetVerticalScrollBarWidth() const = 0;
    virtual int GetHorizontalScrollBarHeight() const = 0;
    virtual int GetBorderHeight() const = 0;
    // The largest size a window can be given.
    virtual Size GetMaximumTrackSize() const = 0;
    // False when the setting cannot be read.
    virtual bool GetDragFullWindows(bool& on) const = 0;
};

// The installed source; without one, the metrics of a plain 96-dpi desktop
// (base units 8 × 16, scroll bars 17, border 1, largest window 1932 × 1092,
// full-window dragging on).
const IWindowMetricsSource& GetWindowMetrics();
// Installs a source (not owned; null puts the plain one back); returns the
// one installed before (null for the plain one).
const IWindowMetricsSource* SetWindowMetricsSource(const IWindowMetricsSource* source) noexcept;
}
