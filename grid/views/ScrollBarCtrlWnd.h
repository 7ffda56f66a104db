#pragma once
// The scroll-bar host of a scrolling trading object: a child window of the
// grid window that covers the object's strip of cells and holds a standard
// scroll bar. The strip cells paint nothing themselves (their controls queue
// the object with the scroll registry), the host paints the bar and fills
// the rest of the strip with the anchor cell's background. The bar's scroll
// notifications, keys pressed in the host and clicks beside the bar come
// back to the object and the grid. The host takes a number from the scroll
// registry for its life; strip cells name their host by that number.
// Window thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gridmodel/GXStyle.h"

class CBaseScrollInterest;
class QRect;
class QScrollBar;
class QWidget;

namespace gui
{
class CGXGridView;
}

// The scroll information of a bar: positions run from min to
// max - page + 1.
struct CScrollInfo
{
    int32_t min = 0;
    int32_t max = 0;
    uint32_t page = 0;
    int32_t pos = 0;
    int32_t trackPos = 0;
};

// The scroll notifications of a bar.
enum ScrollCode : int
{
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8,
};

class CScrollBarCtrlWnd
{
public:
    // The bar is at most this thick.
    static constexpr int kBarThickness = 20;
    static constexpr const wchar_t* kWindowText = L"CScrollBarCtrlWnd";

    // A host without an object (as made by its class name) is never linked
    // to strip cells.
    explicit CScrollBarCtrlWnd(CBaseScrollInterest* interest = nullptr);
    CScrollBarCtrlWnd(const CScrollBarCtrlWnd&) = delete;
    CScrollBarCtrlWnd& operator=(const CScrollBarCtrlWnd&) = delete;
    // Frees the saved styles, then destroys the bar and the window.
    ~CScrollBarCtrlWnd();

    // Creates the hidden window as a child of the grid window and the bar
    // in it (empty range, disabled). True when the window exists.
    bool Create(gui::CGXGridView& grid, bool vertical);
    bool HasWindow() const;
    void Show(bool show);
    bool IsShown() const;

    // count: positions beyond the first; page: items seen at once.
    void SetRange(uint32_t count, uint32_t page);
    // 0 while there is no window.
    int32_t GetPos() const;
    void SetPos(int32_t position, bool redraw = true);
    // Sets the position and scrolls the object when the bar's position
    // changed.
    void SetPosAndNotify(int32_t position);
    // Both do nothing (false) while there is no window.
    bool GetScrollInfo(CScrollInfo& info) const;
    void SetScrollInfo(const CScrollInfo& info);
    // Moves the window onto the strip when it is elsewhere.
    void Reposition();

    // A scroll notification of the bar (the thumb position for the thumb
    // codes).
    void OnScroll(int code, int32_t thumbPosition);
    // A key pressed in the host: the arrow keys return to the grid.
    void OnKeyDown(uint32_t virtualKey);
    // A click on the host beside the bar: the anchor cell becomes current.
    void OnLButtonDown();
    void OnPaint(QWidget& window, const QRect& area);
    void OnSize(int width, int height);

    CBaseScrollInterest* GetInterest() const noexcept { return m_interest; }
    uint32_t GetHandle() const noexcept { return m_handle; }
    bool IsVertical() const noexcept { return m_vertical; }
    std::vector<std::shared_ptr<gridmodel::CGXStyle>>& GetSavedStyles() noexcept { return m_savedStyles; }
    // The windows, for drawing and tests; null while there is no window.
    QWidget* GetWindow() const;
    QScrollBar* GetBar() const;

    // Geometry of the strip, in grid-window pixels.
    int GetStripLength() const;
    bool IsAnchored() const;
    QRect GetStripRect(bool clipped) const;
    QRect GetHostTargetRect() const;
    QRect GetBarRect(int width, int height) const;

private:
    struct Windows;
    gui::CGXGridView* GetGridWindow() const;
    // Pushes the stored scroll information to the bar.
    void ApplyToBar();
    void EnableBar(bool enable);

    CBaseScrollInterest* m_interest;
    std::unique_ptr<Windows> m_windows;
    uint32_t m_handle = 0;
    bool m_vertical = true;
    // The scroll information as the object set it (the bar holds the
    // position).
    CScrollInfo m_info;
    std::vector<std::shared_ptr<gridmodel::CGXStyle>> m_savedStyles;
};
