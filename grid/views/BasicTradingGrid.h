#pragma once
// The grid view under every trading grid: it shows one grid sheet without
// owning it, hands cell clicks, keyboard shortcuts and menu commands to the
// grid object covering the current cell, keeps the sheet's live links in
// step when cells are cleared, edited, copied, inserted or removed, offers
// the cell context menu and cell tips, gives keys and wheel turns to the
// scrolling objects first and to the shortcut mapper next, and recalculates
// formula data when its objects ask for it.

#include <cstdint>
#include <memory>
#include <string>

#include "grid/views/BaseGridView.h"
#include "grid/views/DesignModeGridWindow.h"
#include "grid/views/RecalcSheetRequest.h"
#include "grid/views/TradingGridWindow.h"
#include "session/ServerSubscriber.h"
#include "settings/KBShortcutMapper.h"

class CGridDispObj;
class CGridSheet;
class CMenuMgr;
class CMenuMgrFactory;
class IMwiMarshaller;
namespace gui
{
class CToolTipCtrl;
}
namespace platform
{
class Menu;
}

class CBasicTradingGrid : public CBaseGridView,
                          public Zentry::ServerConnection::COrdoSubscriber,
                          public ITradingGridWindow,
                          public IDesignModeGridWindow,
                          public IShortcutCommandTarget
{
public:
    static constexpr uint32_t ID_PASTE_LINK = 32846;
    static constexpr uint32_t ID_EDIT_COPY = 57634;
    static constexpr uint32_t ID_EDIT_CUT = 57635;
    static constexpr uint32_t ID_EDIT_PASTE = 57637;
    static constexpr uint32_t ID_CLEAR_CONTENTS = 33008;
    static constexpr uint32_t ID_CLEAR_ALL = 33009;
    static constexpr uint32_t ID_EDIT_OBJECT = 32873;
    // The cell message of a left click.
    static constexpr uint32_t kCellClickMessage = 33034;
    static constexpr uint32_t kContextMenuId = 93;
    static constexpr int kContextSubmenu = 2;
    static constexpr int kTooltipDelay = 500;
    static constexpr const wchar_t* kContextMenuFailed =
        L"Failed to activate the context menu. You may have too many windows open.\nPlease close some windows and "
        L"try again.";

    // The loop carries the recalculation requests; null takes the
    // application's.
    explicit CBasicTradingGrid(QWidget* parent = nullptr, platform::IWindowThreadLoop* loop = nullptr);
    ~CBasicTradingGrid() override;

    // The window's creation: the grid setup's first four steps, formula data
    // when the frame shows formulas (1).
    void OnCreate(int formulaView);

    // Set-up by the frames, before the initial update.
    void SetKeyHandler(IMwiMarshaller* marshaller, CKBShortcutMapper* mapper);
    void SetContextMenuOptions(bool suppressContextMenu, CMenuMgrFactory* factory);
    void AttachSheet(CGridSheet* sheet);
    CGridSheet* GetSheet() const override { return m_sheet; }

    void OnInitialUpdate() override;

    virtual void OnViewModeChanged(bool /*design*/) {}
    virtual void UpdateMenuItemStates(CMenuMgr& manager, CGridDispObj* object);
    // The cell menu as the manager's records leave it: what is not recorded
    // is gone, and so are the separators that left behind; null when the
    // menu resource is missing or not a cell menu.
    static std::unique_ptr<platform::Menu> LoadCellMenu(const CMenuMgr& manager);
    virtual std::wstring GetTooltipText(gridmodel::ROWCOL row, gridmodel::ROWCOL col, CGridDispObj*& object);
    virtual void OnKillFocusTooltip();

    bool IsDesignMode() const override;
    bool IsRangeOccupied(const gridmodel::CGXRange& range) override;
    bool IsAllSelected() const;
    bool CanPasteLink();
    void OnPasteLink();

    // The shortcut message: the shortcut id and its command data; answers
    // the message's result.
    intptr_t OnShortcutMessage(int32_t shortcut, uintptr_t data);
    bool OnShortcutCommand(int32_t command) override { return OnShortcutMessage(command, 0) != 0; }
    // A menu command with its data; true when an object handled it.
    bool OnCellCommand(uint32_t id, uintptr_t data);
    bool OnCmdMsg(uint32_t id, gui::CCmdUI* ui) override;

    // Mouse hooks of the kit (the cell under the pointer).
    bool OnLButtonClickedRowCol(gridmodel::ROWCOL row, gridmodel::ROWCOL col);
    // Answers the hook's result: 0 nothing, 1 handled.
    virtual int OnLButtonDblClkRowCol(gridmodel::ROWCOL row, gridmodel::ROWCOL col);
    bool OnRButtonClickedRowCol(gridmodel::ROWCOL row, gridmodel::ROWCOL col, const QPoint& point);
    // Key hook: the key message with its key, repeat count and flags; true
    // when handled.
    bool ProcessKeys(uint32_t message, uint32_t key, uint32_t repeat, uint32_t flags, Qt::KeyboardModifiers modifiers,
                     const QKeyEvent* event);
    // A wheel turn (the platform's delta); true when a scrolling object took it.
    bool RouteMouseWheel(const QWheelEvent& event, const QPoint& point);
    // The pointer moved to a point of the viewport.
    void OnMouseMoveTooltip(const QPoint& point);
    gui::CToolTipCtrl* GetTooltip() const { return m_tooltip.get(); }

    // The recalculation message (full when lParam > 0).
    void OnRecalculate(bool full);

    // Link upkeep around the kit's operations.
    bool ClearCells(const gridmodel::CGXRangeList& ranges, bool valuesOnly = true,
                    unsigned flags = gridmodel::kUpdateNow, gridmodel::GXCmdType type = gridmodel::cmdDo) override;
    bool CopyCells(const gridmodel::CGXRange& source, gridmodel::ROWCOL destRow, gridmodel::ROWCOL destCol,
                   unsigned flags = gridmodel::kUpdateNow, gridmodel::GXCmdType type = gridmodel::cmdDo) override;
    void ComposeStyleRowCol(gridmodel::ROWCOL row, gridmodel::ROWCOL col, gridmodel::CGXStyle& style) override;
    void OnGridDrawn() override;
    bool InsertRows(gridmodel::ROWCOL row, gridmodel::ROWCOL count, const std::vector<int32_t>* heights = nullptr,
                    const std::vector<gridmodel::CGXStyle>* cells = nullptr,
                    const std::vector<gridmodel::CGXStyle>* rowStyles = nullptr, gridmodel::ROWCOL colCount = 0,
                    unsigned flags = gridmodel::kUpdateNow, gridmodel::GXCmdType type = gridmodel::cmdDo) override;
    bool InsertCols(gridmodel::ROWCOL col, gridmodel::ROWCOL count, const std::vector<int32_t>* widths = nullptr,
                    const std::vector<gridmodel::CGXStyle>* cells = nullptr,
                    const std::vector<gridmodel::CGXStyle>* colStyles = nullptr, gridmodel::ROWCOL rowCount = 0,
                    unsigned flags = gridmodel::kUpdateNow, gridmodel::GXCmdType type = gridmodel::cmdDo) override;
    bool RemoveRows(gridmodel::ROWCOL first, gridmodel::ROWCOL last, unsigned flags = gridmodel::kUpdateNow,
                    gridmodel::GXCmdType type = gridmodel::cmdDo) override;
    bool RemoveCols(gridmodel::ROWCOL first, gridmodel::ROWCOL last, unsigned flags = gridmodel::kUpdateNow,
                    gridmodel::GXCmdType type = gridmodel::cmdDo) override;

    // The edit questions of the kit as the view answers them.
    bool CanCopy() override;
    bool CanCut() override;
    bool CanClear() override;

    // The trading objects' view of the window.
    gridmodel::ROWCOL GetLastVisibleRow() const override;
    gridmodel::ROWCOL GetLastVisibleCol() const override;
    bool IsDocumentModified() const override;
    void SetDocumentModified(bool modified) override;
    void PostRecalcSheet(bool full) override;

    bool OnInternalNotification(Zentry::ServerConnection::COrdoSession& session,
                                const CZentryInternalNotification& notification) override;

protected:
    bool OnGridKeyDown(QKeyEvent& event) override;
    bool OnGridMouseDown(QMouseEvent& event, gridmodel::ROWCOL row, gridmodel::ROWCOL col) override;
    bool OnGridMouseWheel(QWheelEvent& event) override;
    bool OnGridContextMenu(QContextMenuEvent& event, gridmodel::ROWCOL row, gridmodel::ROWCOL col) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Scrolling moves every scroll object's bar onto its strip again.
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    // The end of an edit that stores its value: a link in the edited cell
    // goes, the typed value replaces it.
    void commitData(QWidget* editor) override;
    // The factory of the context menus; null without one.
    CMenuMgrFactory* GetMenuFactory() const noexcept { return m_menuFactory.get(); }
    // Sends a command to the frame the view sits in.
    virtual void SendCommandToParentFrame(uint32_t id);
    // Shows the context menu of the manager at the screen point; false when
    // it could not be shown.
    virtual bool TrackContextMenu(CMenuMgr& manager, const QPoint& screenPoint);

private:
    enum class Change
    {
        InsertRows,
        InsertCols,
        RemoveRows,
        RemoveCols
    };
    bool RouteCellMessage(uint32_t id, uintptr_t data, gridmodel::ROWCOL row, gridmodel::ROWCOL col);
    bool HasRoutableCurrentCell(gridmodel::ROWCOL& row, gridmodel::ROWCOL& col) const;
    bool ChangeRowsCols(Change change, gridmodel::ROWCOL at, gridmodel::ROWCOL count,
                        const std::function<bool(gridmodel::GXCmdType)>& kit, gridmodel::GXCmdType type);
    void DeactivateTooltip(int initialDelay);

    std::shared_ptr<CMenuMgrFactory> m_menuFactory;
    std::shared_ptr<CMenuMgr> m_contextMenu;
    bool m_tooltipTitles = true;
    std::unique_ptr<gui::CToolTipCtrl> m_tooltip;
    IMwiMarshaller* m_marshaller = nullptr;
    CKBShortcutMapper* m_shortcuts = nullptr;
    bool m_contextMenuSuppressed = false;
    std::wstring m_lastTooltipText;
    bool m_tooltipShown = false;
    CGridSheet* m_sheet = nullptr;
    CGridDispObj* m_lastTooltipObject = nullptr;
    int m_formulaView = 0;
    bool m_recalcForced = true;
    std::unique_ptr<CRecalcSheetRequest> m_recalc;
};
