#pragma once
// A workbook grid view used as one pane of a splitter view: it tells the
// splitter view (the window two levels above it) when its left column,
// column widths, zoom, header row height or frozen columns change, so that
// the other panes follow, and it expands and collapses the rows under
// expandable instrument-details objects.

#include <cstdint>
#include <utility>

#include "grid/objects/ExpandableGridObject.h"
#include "grid/views/ZentryGridView.h"

class CZentryGridPaneView;

// The splitter view as its panes see it.
class IGridPaneOwner
{
public:
    virtual ~IGridPaneOwner() = default;
    // A pane's change notification (one of the pane messages below).
    virtual intptr_t OnPaneMessage(uint32_t message, CZentryGridPaneView& pane) = 0;
};

class CZentryGridPaneView : public CZentryGridView
{
public:
    // The pane messages (WM_USER + n).
    static constexpr uint32_t kLeftColChanged = 0x402;
    static constexpr uint32_t kColWidthsChanged = 0x403;
    static constexpr uint32_t kZoomChanged = 0x404;
    static constexpr uint32_t kAllColWidthsChanged = 0x405;
    static constexpr uint32_t kHeaderHeightChanged = 0x406;
    static constexpr uint32_t kFrozenColsChanged = 0x407;

    using CZentryGridView::CZentryGridView;

    void OnInitialUpdate() override;
    // Off while the splitter view applies a change to its panes.
    void SetNotifyParent(bool notify) { m_notifyParent = notify; }
    bool GetNotifyParent() const { return m_notifyParent; }
    // The first and last column whose widths changed last.
    std::pair<gridmodel::ROWCOL, gridmodel::ROWCOL> GetLastChangedCols() const { return {m_firstCol, m_lastCol}; }

    // Expands (false) or collapses (true) every expandable object's rows.
    void ExpandAll(bool collapse);

    void SetLeftCol(gridmodel::ROWCOL col, unsigned flags = gridmodel::kUpdateNow) override;
    void OnColWidthsChanged(gridmodel::ROWCOL first, gridmodel::ROWCOL last) override;
    void OnRowHeightsChanged(gridmodel::ROWCOL first, gridmodel::ROWCOL last) override;
    void SetZoom(int zoom, bool force, unsigned flags) override;
    using CZentryGridView::SetZoom;
    bool SetFrozenCols(gridmodel::ROWCOL frozen, gridmodel::ROWCOL headers = 0, unsigned flags = gridmodel::kUpdateNow,
                       gridmodel::GXCmdType type = gridmodel::cmdDo) override;
    int OnLButtonDblClkRowCol(gridmodel::ROWCOL row, gridmodel::ROWCOL col) override;

private:
    void NotifyParent(uint32_t message);
    // Shows or hides the rows below the object's first down to its last.
    void ToggleRows(gridmodel::ROWCOL first, gridmodel::ROWCOL last, bool hide);

    bool m_notifyParent = false;
    gridmodel::ROWCOL m_firstCol = 0;
    gridmodel::ROWCOL m_lastCol = 0;
};
