#pragma once
// The grid view of a market depth window: a trading grid over the window's
// sheet that is also the window's link to its link channel. On top of the
// trading grid it offers the window's header menu (aggregate view, column
// selection, autosize), keeps the column manager told of the widths the user
// drags, names the columns in the header tips, copies only the shown
// columns and follows the instrument selected on its channel. Its cell menu
// offers no command that opens another market depth, linked or favourite
// window. Window thread only.

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "grid/views/BasicTradingGrid.h"
#include "grid/views/DynamicInstLink.h"
#include "records/InstLocator.h"

class CDynamicInstLinkRegistry;
class CMarketDepth;

class CMarketDepthView : public CBasicTradingGrid, public CDynamicInstLink
{
public:
    static constexpr uint32_t kMenuId = 320;
    static constexpr uint32_t kAutosizeCommand = 32861;
    static constexpr uint32_t kSelectColumnsCommand = 33112;
    static constexpr uint32_t kAggregateViewCommand = 33113;
    static constexpr int32_t kToggleAggregatedShortcut = 65580;
    static constexpr int32_t kShowMarketDepthShortcut = 65577;
    static constexpr uint32_t kClipboardFlags = 9;
    static constexpr const wchar_t* kMenuFailed = L"Failed to activate context menu.";

    explicit CMarketDepthView(QWidget* parent = nullptr, platform::IWindowThreadLoop* loop = nullptr);
    ~CMarketDepthView() override;

    void SetLinkRegistry(CDynamicInstLinkRegistry* registry) noexcept { m_registry = registry; }
    const CInstLocator& GetLocator() const noexcept { return m_locator; }
    void SetLocator(const CInstLocator& locator) noexcept { m_locator = locator; }
    bool IsRegistered() const noexcept { return m_registered; }

    void OnInitialUpdate() override;
    bool OnCmdMsg(uint32_t id, gui::CCmdUI* ui) override;
    void CollectCommandIds(std::set<uint32_t>& ids) const override;
    bool OnShortcutCommand(int32_t command) override;
    void UpdateMenuItemStates(CMenuMgr& manager, CGridDispObj* object) override;
    std::wstring GetTooltipText(gridmodel::ROWCOL row, gridmodel::ROWCOL col, CGridDispObj*& object) override;
    int OnLButtonDblClkRowCol(gridmodel::ROWCOL row, gridmodel::ROWCOL col) override;

    // The header menu at a point of the viewport; false when it could not be
    // shown (the user is told).
    bool ShowMarketDepthMenu(const QPoint& point);
    // The menu states of the three header commands, as shown.
    int GetAggregateViewState() const;
    // The shown columns of the selection (whole rows and columns made cells)
    // as text: TAB between cells, CR LF after every row. Empty without
    // selection.
    std::wstring CopyShownColumnsText() const;
    // Puts that text on the clipboard; false when there is nothing to copy.
    bool CopyShownColumns();
    // The width of a column as the column manager keeps it: 0 when hidden,
    // its own width, else none.
    std::optional<int32_t> GetStoredColumnWidth(gridmodel::ROWCOL col) const;
    // The kit changed the widths of the columns: each is recorded unless a
    // border is being dragged.
    void OnChangedColWidths(gridmodel::ROWCOL first, gridmodel::ROWCOL last);
    bool IsTrackingColumn() const noexcept { return m_tracking; }
    // A drag of header borders starts and ends (the header's mouse press
    // and release): the widths dragged meanwhile are recorded at the end.
    void BeginColumnTracking();
    void EndColumnTracking();
    void AutosizeColumns();

    // CDynamicInstLink.
    std::wstring GetLinkIdentifier() const override;
    bool IsSelectionSource() const override { return false; }
    void OnLinkedInstrumentSelected(const CInstLocator& locator) override;
    // The account of the window's source: the grid object shows that
    // account's instruments.
    int32_t GetLinkAccountId() const override;
    void SetChannel(nsDynamicInstLink::CChannelId channel) override;

    bool SetColWidth(gridmodel::ROWCOL first, gridmodel::ROWCOL last, int32_t width,
                     unsigned flags = gridmodel::kUpdateNow, gridmodel::GXCmdType type = gridmodel::cmdDo) override;
    bool ResizeColWidthsToFit(const gridmodel::CGXRange& range, unsigned flags = gridmodel::kUpdateNow,
                              gridmodel::GXCmdType type = gridmodel::cmdDo) override;
    // A text stored into a cell that its column cannot show whole widens the
    // column (a price of more digits than the column's default width holds);
    // the columns widen together once the grid has taken the change.
    bool StoreStyleRowCol(gridmodel::ROWCOL row, gridmodel::ROWCOL col, const gridmodel::CGXStyle* style,
                          gridmodel::GXModifyType mt, int nType = 0) override;
    // Widens every shown column that is narrower than its heading or the
    // texts of its cells; none gets narrower, none is recorded as the user's.
    void WidenColumnsToTexts();

protected:
    bool OnGridContextMenu(QContextMenuEvent& event, gridmodel::ROWCOL row, gridmodel::ROWCOL col) override;
    bool OnGridKeyDown(QKeyEvent& event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CMarketDepth* GetFrame() const;
    bool HasSession() const;

    CDynamicInstLinkRegistry* m_registry = nullptr;
    CInstLocator m_locator;
    bool m_registered = false;
    bool m_tracking = false;
    gridmodel::ROWCOL m_trackedFirst = 0;
    gridmodel::ROWCOL m_trackedLast = 0;
    bool m_applyingDrag = false;
    // Width changes the user asked for under way (autosize, double-click).
    int m_userResize = 0;
    // Columns widen on the next turn of the event loop.
    bool m_wideningDue = false;
};
