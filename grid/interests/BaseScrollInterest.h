#pragma once
// The base of trading objects that show more items than their cells hold
// (instrument group lines, order book levels, ticker lines): each gets its
// own scroll bar over a strip of its cells, scrolls its items by mouse wheel
// and keys while the grid's current cell lies inside it, and takes part in
// the scroll registry's routing. Objects with their fields along the columns
// (items down the rows) get a vertical bar and wheel and key scrolling;
// objects with fields along the rows get a horizontal bar only.
//
// Every position handed to ScrollTo lies in [0, max(maximum - span, 0)],
// with maximum the bar's and span the object's rows less one, so that a
// short list, End, Page Down or a line down at the end never asks an object
// for items before its first or beyond its last full page.

#include <cstdint>
#include <optional>

#include "grid/interests/BaseInterest.h"
#include "grid/views/ScrollBarCtrlWnd.h"

class CBaseScrollInterest : public CBaseInterest
{
public:
    // Wheel messages carry the signed delta in the high word of wParam; one
    // notch is 120.
    static constexpr int kWheelDelta = 120;

    CBaseScrollInterest(uint32_t typeId, CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top,
                        ROWCOL left, bool fieldsAlongRows = false);
    CBaseScrollInterest(uint32_t typeId, CInterestContext* context);
    // A fresh host without a window; nothing of the source's window or saved
    // styles is copied.
    CBaseScrollInterest(const CBaseScrollInterest& other);
    // Leaves the scroll registry, then destroys the host (saved strip styles
    // are dropped, not written back).
    ~CBaseScrollInterest() override;

    // Shows the items from the given first-item position.
    virtual void ScrollTo(int32_t position) = 0;
    // The grid window has the keyboard focus and its current cell lies in
    // the object's range.
    virtual bool HasCurrentCell() const;
    // Wheel scrolling by at most one item per message; true for every
    // vertical object.
    virtual bool OnMouseWheel(uint32_t wParam, int32_t lParam);
    // Page Up, Page Down, Home, End, Up and Down of a vertical object while
    // Shift is up; true when handled.
    virtual bool OnKeyDown(void* sender, uint32_t message, uint32_t key, uint32_t repeatCount, uint32_t flags);
    // The cells that scroll: by default the object's whole range. Derived
    // classes may narrow it. (Calls through a CGridDispObj reach the
    // object's full extent.)
    virtual void GetRange(gridmodel::CGXRange& range) const;

    // Creates, shows and installs the strip when the host window does not
    // exist yet, then moves the host onto its strip.
    void RefreshScrollBar();

    // The field line that carries the bar, counted from the object's first
    // field (a column of a vertical object, a row of a horizontal one): by
    // default the last one. An object whose fields keep a line of their own
    // for the bar answers that line, and nothing when it has none; it then
    // has no strip, so the bar never covers a field's values.
    virtual std::optional<uint32_t> GetScrollBarFieldPosition() const;
    // The strip: the bar's field line over the scrolling range (by default
    // the right-most column of a vertical object, the bottom row of a
    // horizontal one); the anchor is its first cell, or the range's first
    // cell when there is no strip.
    void GetScrollBarAnchor(ROWCOL& row, ROWCOL& col) const;
    // The strip's cells in order; empty without a strip.
    std::vector<std::pair<ROWCOL, ROWCOL>> GetStripCells() const;
    // Creates the hidden host window and its bar; true when it exists.
    bool CreateScrollBarWindow();
    // Marks the strip cells (saving their previous styles) and shows the
    // host window.
    void InstallScrollBarCells();
    // Puts the saved styles back, clears the marking of cells that had no
    // style of their own, and hides the host window.
    void RemoveScrollBarCells();

    CScrollBarCtrlWnd& GetScrollHost() noexcept { return m_host; }
    const CScrollBarCtrlWnd& GetScrollHost() const noexcept { return m_host; }

    // The scrolling range's items shown at once, less one: bottom row less
    // top row, or right column less left column when the items run across
    // the columns.
    int32_t GetScrollSpan() const;
    // The position clamped to [0, max(maximum - span, 0)].
    int32_t ClampScrollPosition(int64_t position, int32_t maximum) const;

private:
    // Stores a strip cell's marking: read-only, the control, the host's
    // number and the cell's interior; the given borders are null pens.
    void StoreStripStyle(ROWCOL row, ROWCOL col, uint32_t control, std::initializer_list<gridmodel::GXBorderType> nullBorders);

    CScrollBarCtrlWnd m_host;
};
