#pragma once
// The view of a workbook's grid sheet: a trading grid view that also lets
// the user lay the sheet out. In trading mode the grid objects trade and
// show live data; in design mode (the workbook's mode flag) the user places
// grid objects on cells, edits their properties, formats cells, and copies
// or moves cells together with the objects on them. The view publishes the
// instrument under its current cell to the windows of its link channel,
// repaints itself periodically, and persists its display state (headers,
// scroll position, formula view, zoom, hidden rows and columns, channel and
// detached-window state).

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "grid/views/BasicTradingGrid.h"
#include "grid/views/DynamicInstLink.h"
#include "grid/views/ZentryDetachableView.h"
#include "grid/workbook/SheetTabView.h"
#include "foundation/SystemTime.h"
#include "settings/ToolsOptionsManager.h"

class CGridDispObj;
class CStyleController;
class QMimeData;
class QPrinter;
class CZentryDoc;
namespace gridmodel
{
class CGXStyle;
}

// What a grid view needs of the window that holds it (the workbook frame,
// or the detached window of its view); the frame implements it beside the
// framework's frame.
class IGridViewFrame
{
public:
    virtual ~IGridViewFrame() = default;
    // The frame's persisted window identifier; a detached window answers its
    // owning workbook frame's.
    virtual GUID GetWindowGuid() const = 0;
    // Set for the duration of a left-button press handled by a view.
    virtual void SetInClick(bool inClick) = 0;
    // The frame adapts its menu to the kind of sheet now active (0: grid).
    virtual void AdaptMenu(int sheetKind) = 0;
    // The frame's title follows its active view (sheet name and channel).
    virtual void UpdateFrameTitle() = 0;
};

class CZentryGridView : public CBasicTradingGrid,
                        public CToolsOptionsManager::COptionsListener,
                        public CZentryDetachableView,
                        public CDynamicInstLink,
                        public ISheetTabView
{
public:
    // Commands of the resource package's menus and accelerators.
    enum WorkbookCommand : uint32_t
    {
        ID_OPEN_ACCOUNTS = 32872,
        ID_EDIT_PROPERTIES = 32873,
        ID_INSERT_SERVER_DETAILS = 32874,
        ID_INSERT_INST_DETAILS = 32875,
        ID_INSERT_PRICES = 32877,
        ID_INSERT_PICTURE = 32892,
        ID_INSERT_COMPANY_IN_FOCUS = 32911,
        ID_INSERT_GROUP = 32926,
        ID_INSERT_COUNTDOWN = 33017,
        ID_INSERT_TICKER = 33019,
        ID_INSERT_AGGREGATED = 33028,
        ID_INSERT_GROUP_CONTROL = 33039,
        ID_BORDERS_FIRST = 32952,
        ID_BORDERS_LAST = 32964,
        ID_TEXT_COLOUR = 32965,
        ID_BACKGROUND_COLOUR = 32966,
        ID_FONT_FACE = 32967,
        ID_FONT_SIZE = 32968,
        ID_BORDERS_RECOLOUR = 32969,
        ID_CLEAR_CELLS_ALL = 33008,
        ID_CLEAR_FORMATS = 33009,
        ID_LINK_CHANNEL_FIRST = 33101,
        ID_LINK_CHANNEL_LAST = 33109,
        ID_FILE_PRINT_DIRECT = 57608,
    };
    static constexpr uint32_t kRepaintPeriodMs = 300;
    static constexpr uint32_t kOleDesignFlags = 0x138;
    // The settings kind whose changes the view hears.
    static constexpr int32_t kOptionsKind = 0;
    static constexpr uint32_t kSharedCellColour = 0x0000FF;

    static constexpr const wchar_t* kNoSessionQuestion =
        L"You must be connected to at least one account before trading objects can be created.\r\nDo you wish to "
        L"open the Accounts dialog to do so now?";
    static constexpr const wchar_t* kDoesNotFit = L"The object would not fit on the grid";
    static constexpr const wchar_t* kNoLongerFits = L"The object would no longer fit on the grid.";
    static constexpr const wchar_t* kBreakOverlap =
        L"It is necessary to break the overlap between these interests before they can be edited";

    // Details keys of the saved state.
    static constexpr const wchar_t* kRowHeadersKey = L"ViewRowHeaders";
    static constexpr const wchar_t* kColHeadersKey = L"ViewColHeaders";
    static constexpr const wchar_t* kTopRowKey = L"TopRow";
    static constexpr const wchar_t* kLeftColKey = L"LeftCol";
    static constexpr const wchar_t* kEquationsKey = L"ViewEquations";
    static constexpr const wchar_t* kZoomKey = L"Zoom";
    static constexpr const wchar_t* kChannelKey = L"ChannelId";

    // The loop carries the recalculation requests and the posted selection
    // publication; null takes the application's.
    explicit CZentryGridView(QWidget* parent = nullptr, platform::IWindowThreadLoop* loop = nullptr);
    ~CZentryGridView() override;

    // Set by the workbook frame before the sheet is attached (not owned).
    void SetStyleController(CStyleController* controller) { m_styleController = controller; }
    CStyleController* GetStyleController() const { return m_styleController; }
    // The window that holds the view; without one the document's workbook
    // frame is asked (when it implements IGridViewFrame).
    void SetViewFrame(IGridViewFrame* frame) { m_frame = frame; }
    IGridViewFrame* GetViewFrame() const;

    // The printer of the print commands: the program's, else the view's own
    // (made on first use).
    QPrinter& GetPrinter();

    void OnInitialUpdate() override;
    void OnViewModeChanged(bool design) override;
    void UpdateMenuItemStates(CMenuMgr& manager, CGridDispObj* object) override;

    bool IsRangeOccupied(const gridmodel::CGXRange& range) override;
    bool AnyRangeOccupied(const gridmodel::CGXRangeList& ranges) override;
    bool CanPlaceRanges(const gridmodel::CGXRangeList& ranges, bool flag) override;
    virtual bool IsCellOccupied(gridmodel::ROWCOL row, gridmodel::ROWCOL col);
    // A current cell beyond the headers whose style is not read-only.
    bool CanTakeNewObject();

    // The server time of an account: live in trading mode, the time taken
    // when design mode was entered otherwise. Unchanged without a session.
    void GetServerTime(int32_t accountId, CSystemTime& time);

    // Object insertion (the commands and the design-mode shortcuts).
    void InsertObject(uint32_t type);
    void InsertPicture();
    void EditObjectProperties();
    // The shortcut message: design mode handles its own table.
    intptr_t OnShortcutMessage(int32_t shortcut, uintptr_t data);
    bool OnShortcutCommand(int32_t command) override { return OnShortcutMessage(command, 0) != 0; }

    // Formatting commands over the selection (the current cell when nothing
    // is selected).
    void ApplyBorders(uint32_t command);
    void ApplyColourOrFont(uint32_t command);
    void ClearCellFormats();
    void ClearCellsCompletely();

    // Publishes the instrument of the object at the current cell to the
    // view's channel (trading mode only).
    void PublishSelection();
    // Asks for PublishSelection through the loop (the 0x81AA message).
    void PostPublishSelection();

    // The kit's operations the view takes part in.
    bool ClearCells(const gridmodel::CGXRangeList& ranges, bool valuesOnly = true,
                    unsigned flags = gridmodel::kUpdateNow, gridmodel::GXCmdType type = gridmodel::cmdDo) override;
    void ComposeStyleRowCol(gridmodel::ROWCOL row, gridmodel::ROWCOL col, gridmodel::CGXStyle& style) override;
    bool StoreStyleRowCol(gridmodel::ROWCOL row, gridmodel::ROWCOL col, const gridmodel::CGXStyle* style,
                          gridmodel::GXModifyType mt, int nType = 0) override;
    // Objects added to or taken from the sheet in design mode modify the
    // workbook, as every design-mode change does.
    void SetModifiedFlag(bool modified = true) override;
    bool SetCurrentCell(gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                        unsigned flags = gridmodel::kUpdateNow) override;
    void OnGridDrawn() override;
    bool OnCmdMsg(uint32_t id, gui::CCmdUI* ui) override;
    // The view became the active one of its frame (or stopped being it).
    void OnActivateView(bool activate);
    // The design-mode look of a cell covered by an object: a blended
    // interior and the object's name in its top-left cell only.
    void ApplyDesignLook(gridmodel::ROWCOL row, gridmodel::ROWCOL col, gridmodel::CGXStyle& style);

    // Clipboard and cell moves: the kit's cells with the program's grid
    // objects, covered blocks and link data beside them.
    bool CanPaste() override;
    void OnCopyFormats(QMimeData& data, const gridmodel::CGXRange& range) override;
    // Pastes the clipboard at the current cell as one undoable step; a
    // refused object rolls the whole paste back with "Paste failed: ".
    bool OnEditPaste();
    bool OnGridStartDrag(const gridmodel::CGXRange& range) override;
    bool CopyCells(const gridmodel::CGXRange& source, gridmodel::ROWCOL destRow, gridmodel::ROWCOL destCol,
                   unsigned flags = gridmodel::kUpdateNow, gridmodel::GXCmdType type = gridmodel::cmdDo) override;
    bool MoveCells(const gridmodel::CGXRange& source, gridmodel::ROWCOL destRow, gridmodel::ROWCOL destCol,
                   unsigned flags = gridmodel::kUpdateNow, gridmodel::GXCmdType type = gridmodel::cmdDo) override;

    // Settings listener: trading objects refresh when the settings change.
    void OnOptionsChanged(int32_t kind) override;

    // Persistence.
    std::wstring GetPersistName() const override;
    // The tab's label may be edited in place exactly in design mode.
    bool CanEditTabLabel() const override { return IsDesignMode(); }
    void Save(CPersistableDetails& details) override;
    void Load(const CPersistableDetails& details) override;

    // Link channel.
    std::wstring GetLinkIdentifier() const override;
    bool IsSelectionSource() const override { return true; }
    void SetChannel(nsDynamicInstLink::CChannelId channel) override;
    bool IsLinkRegistered() const { return m_linkRegistered; }

    // The design-mode colour of a cell covered by an object: the cell's
    // own colour c, the object's colour o and the weight w, per component
    // (204 + 0.2 c) (1 - w) + w o, truncated.
    static uint32_t BlendDesignColour(uint32_t cell, uint32_t object, double weight);

    // The workbook the view shows, or null.
    CZentryDoc* GetZentryDoc() const;

protected:
    bool OnGridKeyDown(QKeyEvent& event) override;
    // A click or an arrow key moves the current cell as SetCurrentCell does:
    // the formatting bar and the sheet's channel follow it.
    void OnUserMovedCurrentCell(gridmodel::ROWCOL row, gridmodel::ROWCOL col) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The question without a session; yes asks the frame for the accounts
    // dialog. False when no account is connected.
    bool RequireSession();
    // Adds a new object when it lies wholly on the grid, else says so and
    // deletes it.
    bool PlaceNewObject(std::unique_ptr<CGridDispObj> object, const wchar_t* refusal);

private:
    void RegisterWorkbookCommands();
    // The formatting bar takes the new current cell and the sheet's channel
    // hears the instrument under it.
    void FollowCurrentCell(gridmodel::ROWCOL row, gridmodel::ROWCOL col);
    // The destination of a copy or move: the source moved to the cell;
    // false without a sheet or when it leaves the data area.
    bool GetCellsDestination(const gridmodel::CGXRange& source, gridmodel::ROWCOL destRow,
                             gridmodel::ROWCOL destCol, gridmodel::CGXRange& destination) const;
    // Applies the clipboard's covered-cells record to the destination; a
    // malformed record shows "Paste failed: " and answers false.
    bool ApplyClipboardCoveredCells(const gridmodel::CGXRange& destination, bool moving);
    void ShowPasteFailed(const std::wstring& text);
    bool MoveLinkedCells(const gridmodel::CGXRange& source, const gridmodel::CGXRange& destination,
                         gridmodel::GXCmdType type);
    void ScheduleRepaint();
    void RebuildServerTimes();
    void ApplyBordersToRange(const gridmodel::CGXRange& range, const int (&kinds)[5], bool recolour);
    bool IsDataCell(gridmodel::ROWCOL row, gridmodel::ROWCOL col) const;
    gridmodel::CGXRange ClipToDataArea(const gridmodel::CGXRange& range) const;

    uint32_t m_repaintPeriod = 0;
    CStyleController* m_styleController = nullptr;
    IGridViewFrame* m_frame = nullptr;
    std::map<int32_t, CSystemTime> m_serverTimes;
    bool m_focusLost = false;
    bool m_linkRegistered = false;
    // Set while the delete command runs: it removes whole rows and columns
    // itself after the clear.
    bool m_inDeleteCommand = false;
    platform::IWindowThreadLoop* m_loop = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    // Posted work checks it: the view may be gone when the work runs.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
