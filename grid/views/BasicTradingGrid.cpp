#include "grid/views/BasicTradingGrid.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "app/shell/ZentryDoc.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/ScrollInterestRegistry.h"
#include "grid/views/ScrollMessageRouting.h"
#include "grid/objects/GridDispObj.h"
#include "grid/views/GXPriceEditControl.h"
#include "grid/views/GridFunctor.h"
#include "grid/views/GridHelper.h"
#include "grid/views/GridParamFlagGuard.h"
#include "grid/views/GridPropertiesAndStylesSetup.h"
#include "grid/workbook/GridSheet.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gridmodel/GXFormulaSheet.h"
#include "platform/gui/DocView.h"
#include "platform/gui/QtWindow.h"
#include "platform/gui/ToolTipCtrl.h"
#include "platform/gui/WinApp.h"
#include "platform/gui/WindowMessages.h"
#include "platform/windowing/Menu.h"
#include "platform/windowing/Prompter.h"
#include "session/OrdoCollection.h"
#include "session/ZentryInternalNotification.h"
#include "settings/ShortcutKeyFilter.h"
#include "ui/controls/MenuMgr.h"

using gridmodel::CGXRange;
using gridmodel::CGXRangeList;
using gridmodel::ROWCOL;

namespace
{
// The kit's flags for the current-cell moves of the key and click rules.
constexpr unsigned kMoveFlags = 10;
// The last pointer position any trading grid saw (window thread only).
QPoint g_lastMousePosition(-1, -1);

constexpr uint32_t kWmKeyDown = 0x100;
constexpr uint32_t kWmKeyUp = 0x101;
constexpr uint32_t kVkApps = 0x5D;

// Grid object kinds whose cells a copy does not take.
bool IsUncopiedType(uint32_t type) { return type == 201 || type == 108 || type == 111 || type == 202; }

struct CShortcutRoute
{
    int32_t shortcut;
    uint32_t command;
};
constexpr CShortcutRoute kShortcutRoutes[] = {
    {0x10001, 32879}, {0x10002, 32878}, {0x10003, 32880}, {0x10004, 32889}, {0x10005, 32891}, {0x1000E, 32942},
    {0x10012, 32974}, {0x10013, 32949}, {0x10014, 32947}, {0x10015, 32887}, {0x10016, 32886}, {0x10026, 33065},
    {0x10027, 33097}, {0x10029, 32910},
};
struct CFrameRoute
{
    int32_t shortcut;
    uint32_t command;
};
constexpr CFrameRoute kFrameRoutes[] = {{0x10018, 32998}, {0x10019, 33001}, {0x10028, 32999}, {0x1002D, 33179}};
}

CBasicTradingGrid::CBasicTradingGrid(QWidget* parent, platform::IWindowThreadLoop* loop)
    : CBaseGridView(parent), m_menuFactory(std::make_shared<CStandardWindowsMenuManager::CMyFactory>()),
      m_tooltip(std::make_unique<gui::CToolTipCtrl>(*viewport()))
{
    if (!loop && gui::CWinApp::Get())
        loop = &gui::CWinApp::Get()->GetLoop();
    if (loop)
        m_recalc = std::make_unique<CRecalcSheetRequest>(*loop, [this](bool full) { OnRecalculate(full); });
    if (CInterestContext* context = CInterestContext::GetProcessWide(); context && context->Sessions)
        context->Sessions->Subscribe(this);
    OnCommand(ID_PASTE_LINK, [this] { OnPasteLink(); });
    OnUpdateCommandUI(ID_PASTE_LINK, [this](gui::CCmdUI& ui) { ui.Enable(CanPasteLink()); });
    for (uint32_t id : {uint32_t(ID_EDIT_CLEAR), ID_CLEAR_CONTENTS, ID_CLEAR_ALL})
        OnUpdateCommandUI(id, [this](gui::CCmdUI& ui) { ui.Enable(CanClear()); });
}

CBasicTradingGrid::~CBasicTradingGrid()
{
    if (CInterestContext* context = CInterestContext::GetProcessWide(); context && context->Sessions)
        context->Sessions->Unsubscribe(this);
    m_tooltip.reset();
    m_contextMenu.reset();
    m_menuFactory.reset();
}

void CBasicTradingGrid::OnCreate(int formulaView)
{
    m_formulaView = formulaView;
    CGridPropertiesAndStylesSetup& setup = GetSetup();
    setup.CreateParam(*this);
    setup.InitFormulaSupport(*this, formulaView);
    setup.RegisterControls(*this);
    setup.SetupStandardStyle(*this);
}

void CBasicTradingGrid::SetKeyHandler(IMwiMarshaller* marshaller, CKBShortcutMapper* mapper)
{
    m_marshaller = marshaller;
    m_shortcuts = mapper;
}

void CBasicTradingGrid::SetContextMenuOptions(bool suppressContextMenu, CMenuMgrFactory* factory)
{
    m_contextMenuSuppressed = suppressContextMenu;
    m_menuFactory = std::shared_ptr<CMenuMgrFactory>(factory, [](CMenuMgrFactory*) {});
}

void CBasicTradingGrid::AttachSheet(CGridSheet* sheet)
{
    m_sheet = sheet;
    if (!sheet)
        return;
    gridmodel::CGXGridParam& param = sheet->GetParam();
    if (GetParam() && GetParam() != &param && !param.IsInit())
    {
        param.SetupFrom(*GetParam());
        // A new sheet takes the view's kind of cells: formula cells when the
        // view was made for a formula sheet.
        if (GetParam()->IsFormulaSheet() && !param.IsFormulaSheet())
            param.SetData(std::make_unique<gridmodel::CGXFormulaSheet>(param.GetData()));
    }
    SetParam(&param, false);
}

void CBasicTradingGrid::OnInitialUpdate()
{
    CBaseGridView::OnInitialUpdate();
    GetParam()->EnableUndo(false);
    if (m_sheet)
        m_sheet->AttachGrid(this);
    GetSetup().InitGridShape(*this);
    GetSetup().InitFormulaEngine(*this);
    SetKitMarksDocument(false);

    m_tooltip->SetMaxTipWidth(0x7FFF);
    m_tooltip->SetDelayTime(gui::CToolTipCtrl::TTDT_AUTOPOP, 0x7FFF);
    m_tooltip->SetDelayTime(gui::CToolTipCtrl::TTDT_INITIAL, kTooltipDelay);
    m_tooltip->SetDelayTime(gui::CToolTipCtrl::TTDT_RESHOW, 0);
    if (m_tooltipTitles)
        m_tooltip->SetTitle(L"");

    ClearSelection();
    if (GetRowCount() > GetHeaderRows() && GetColCount() > GetHeaderCols())
        SetCurrentCell(GetHeaderRows() + 1, GetHeaderCols() + 1, kMoveFlags);
    GetParam()->EnableMoveRows(false);
    GetParam()->EnableMoveCols(false);
}

bool CBasicTradingGrid::IsDesignMode() const
{
    const auto* document = dynamic_cast<const CZentryDoc*>(GetDocument());
    return document && document->GetViewModeFlag();
}

bool CBasicTradingGrid::IsRangeOccupied(const CGXRange& range)
{
    return m_sheet && m_sheet->IsRangeOccupied(range);
}

bool CBasicTradingGrid::IsAllSelected() const
{
    const CGXRangeList& ranges = GetParam()->GetRangeList();
    if (ranges.empty())
        return false;
    CGXRange bound = ranges.front();
    for (const CGXRange& range : ranges)
    {
        if (range.kind != bound.kind)
            return bound.IsTable() || range.IsTable();
        bound.top = std::min(bound.top, range.top);
        bound.left = std::min(bound.left, range.left);
        bound.bottom = std::max(bound.bottom, range.bottom);
        bound.right = std::max(bound.right, range.right);
    }
    const ROWCOL firstRow = GetHeaderRows() + 1;
    const ROWCOL firstCol = GetHeaderCols() + 1;
    switch (bound.kind)
    {
    case CGXRange::cells:
        return bound.top == firstRow && bound.left == firstCol && bound.bottom == GetRowCount() &&
               bound.right == GetColCount();
    case CGXRange::rows:
        return bound.top == firstRow && bound.bottom == GetRowCount();
    case CGXRange::columns:
        return bound.left == firstCol && bound.right == GetColCount();
    default:
        return true;
    }
}

bool CBasicTradingGrid::CanPasteLink()
{
    if (!gui::CGXGridView::CanPaste() || !m_sheet)
        return false;
    // The whole range the link would fill must be free of grid objects.
    CGXRange target;
    return m_sheet->CanPasteLink(target) && !IsRangeOccupied(target);
}

void CBasicTradingGrid::OnPasteLink()
{
    if (!m_sheet)
        return;
    BeginTrans(L"PasteLink");
    bool pasted = false;
    {
        GridHelper::CLockUpdateGrid lock(*this);
        pasted = m_sheet->PasteLink();
    }
    if (pasted)
    {
        CommitTrans();
        Invalidate(true);
    }
    else
        Rollback();
}

// Routing.
bool CBasicTradingGrid::RouteCellMessage(uint32_t id, uintptr_t data, ROWCOL row, ROWCOL col)
{
    if (!m_marshaller || !m_sheet)
        return false;
    CCellMessage message;
    message.marshaller = m_marshaller;
    message.commandId = id;
    message.commandData = data;
    message.design = IsDesignMode();
    return m_sheet->RouteCellMessage(message, row, col, this);
}

bool CBasicTradingGrid::HasRoutableCurrentCell(ROWCOL& row, ROWCOL& col) const
{
    return m_sheet && GetCurrentCell(row, col) && !m_sheet->IsCellShared(row, col);
}

intptr_t CBasicTradingGrid::OnShortcutMessage(int32_t shortcut, uintptr_t data)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!HasRoutableCurrentCell(row, col))
        return 0;
    auto route = [&](uint32_t id) -> intptr_t { return RouteCellMessage(id, data, row, col) ? 1 : 0; };
    for (const CShortcutRoute& entry : kShortcutRoutes)
        if (entry.shortcut == shortcut)
            return route(entry.command);
    for (const CFrameRoute& entry : kFrameRoutes)
        if (entry.shortcut == shortcut)
        {
            SendCommandToParentFrame(entry.command);
            return 1;
        }
    if (shortcut == CKBShortcutMapper::SelectAllOrders)
    {
        SelectRange(CGXRange(GetHeaderRows() + 1, GetHeaderCols() + 1, GetRowCount(), GetColCount()));
        return 1;
    }
    if ((shortcut >= 0x1001A && shortcut <= 0x10025) || shortcut == 0x1002A || shortcut == 0x1002B ||
        shortcut == CKBShortcutMapper::EnterPrice)
        return route(static_cast<uint32_t>(shortcut));
    return 1;
}

bool CBasicTradingGrid::OnCellCommand(uint32_t id, uintptr_t data)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!m_marshaller || !HasRoutableCurrentCell(row, col))
        return false;
    if (data == 0 && m_contextMenu)
    {
        data = m_contextMenu->GetItemData(id);
        m_contextMenu.reset();
    }
    return RouteCellMessage(id, data, row, col);
}

bool CBasicTradingGrid::OnCmdMsg(uint32_t id, gui::CCmdUI* ui)
{
    if (!ui && OnCellCommand(id, 0))
        return true;
    return CBaseGridView::OnCmdMsg(id, ui);
}

void CBasicTradingGrid::SendCommandToParentFrame(uint32_t id)
{
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto* frame = dynamic_cast<gui::CFrameWnd*>(widget))
        {
            frame->OnCmdMsg(id, nullptr);
            return;
        }
}

// Keys.
bool CBasicTradingGrid::ProcessKeys(uint32_t message, uint32_t key, uint32_t repeat, uint32_t flags,
                                    Qt::KeyboardModifiers modifiers, const QKeyEvent* event)
{
    // Scrolling objects hear the platform's key codes: a Qt event is
    // translated, a key made up here already names one.
    if (event ? RouteKeyToScrollObjects(this, *event)
              : GetScrollInterestRegistry().RouteKey(this, message, key, repeat, flags))
        return true;
    if (message == kWmKeyUp && key == kVkApps)
    {
        ROWCOL row = 0;
        ROWCOL col = 0;
        if (GetCurrentCell(row, col) && GetControl(row, col))
        {
            const QRect rect = CalcRectFromRowCol(row, col);
            OnRButtonClickedRowCol(row, col, rect.topLeft());
        }
        return false;
    }
    if (message == kWmKeyDown && !(modifiers & Qt::ShiftModifier))
    {
        const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
        ROWCOL row = 0;
        ROWCOL col = 0;
        const bool current = GetCurrentCell(row, col);
        if (key == Qt::Key_End && !ctrl)
        {
            SetCurrentCell(current ? row : 1, GetColCount(), kMoveFlags);
            return true;
        }
        if (key == Qt::Key_Home && !ctrl)
        {
            SetCurrentCell(current ? row : 1, 1, kMoveFlags);
            return true;
        }
        if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down)
        {
            ClearSelection();
            const ROWCOL r = current ? row : 0;
            const ROWCOL c = current ? col : 0;
            const ROWCOL rows = GetRowCount();
            const ROWCOL cols = GetColCount();
            if (r <= 1)
                SetCurrentCell(1, c, kMoveFlags);
            else if (c <= 1)
                SetCurrentCell(r, 1, kMoveFlags);
            else if (r >= rows && key == Qt::Key_Down)
                SetCurrentCell(rows - 1, c, kMoveFlags);
            else if (c >= cols && key == Qt::Key_Right)
                SetCurrentCell(r, cols - 1, kMoveFlags);
        }
    }
    if (m_shortcuts && event && HandleShortcutKeyPress(*m_shortcuts, *this, *event))
        return true;
    return false;
}

bool CBasicTradingGrid::OnGridKeyDown(QKeyEvent& event)
{
    if (ProcessKeys(kWmKeyDown, static_cast<uint32_t>(event.key()), event.isAutoRepeat() ? 1 : 0, 0,
                    event.modifiers(), &event))
        return true;
    return CBaseGridView::OnGridKeyDown(event);
}

void CBasicTradingGrid::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Menu)
    {
        if (ProcessKeys(kWmKeyUp, kVkApps, 0, 0, event->modifiers(), nullptr))
            return;
    }
    else if (RouteKeyToScrollObjects(this, *event))
        return;
    CBaseGridView::keyReleaseEvent(event);
}

// Mouse.
bool CBasicTradingGrid::OnLButtonClickedRowCol(ROWCOL row, ROWCOL col)
{
    if (m_sheet && m_marshaller && !m_sheet->IsCellShared(row, col))
        RouteCellMessage(kCellClickMessage, 0, row, col);
    return false;
}

int CBasicTradingGrid::OnLButtonDblClkRowCol(ROWCOL row, ROWCOL col)
{
    if (IsDesignMode())
    {
        if (m_sheet && m_sheet->IsCellShared(row, col))
            return 0;
        if (m_sheet && m_sheet->GetDispObjAt(row, col))
        {
            OnCmdMsg(ID_EDIT_OBJECT, nullptr);
            RedrawRange(CGXRange(row, col), gridmodel::kUpdateNow);
            return 1;
        }
        return -1;
    }
    if (m_shortcuts)
        return m_shortcuts->TranslateKeyDown(*this, 13) ? 1 : 0;
    return -1;
}

bool CBasicTradingGrid::OnGridMouseDown(QMouseEvent& event, ROWCOL row, ROWCOL col)
{
    m_tooltip->RelayEvent(event);
    if (event.button() == Qt::LeftButton)
        OnLButtonClickedRowCol(row, col);
    return CBaseGridView::OnGridMouseDown(event, row, col);
}

void CBasicTradingGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_tooltip->RelayEvent(*event);
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (event->button() == Qt::LeftButton && HitTest(event->position().toPoint(), row, col) == gui::GX_CELLHIT)
    {
        const int handled = OnLButtonDblClkRowCol(row, col);
        if (handled > 0 || (handled == 0 && IsDesignMode()))
            return;
        // What the view leaves in trading mode goes to the cell's price
        // entry control: the object under it, or editing in place. Once the
        // edit is open the table's own double-click would only close it.
        auto* price = dynamic_cast<CGXPriceEditControl*>(GetControl(row, col));
        if (price && (price->OnDoubleClick(*this, row, col) || IsCurrentCellEditing()))
            return;
        if (handled == 0 && !price)
            return;
    }
    CBaseGridView::mouseDoubleClickEvent(event);
}

void CBasicTradingGrid::mouseReleaseEvent(QMouseEvent* event)
{
    m_tooltip->RelayEvent(*event);
    CBaseGridView::mouseReleaseEvent(event);
}

bool CBasicTradingGrid::OnGridContextMenu(QContextMenuEvent& event, ROWCOL row, ROWCOL col)
{
    if (m_contextMenuSuppressed)
        return true;
    return OnRButtonClickedRowCol(row, col, viewport()->mapFromGlobal(event.globalPos()));
}

bool CBasicTradingGrid::OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, const QPoint& point)
{
    if (!GetParam()->GetRangeList().IsCellInList(row, col) && GetParam()->GetSelectionMask() != 0)
    {
        ClearSelection();
        CGXRange clicked(row, col);
        if (row == 0 && col == 0)
            clicked = CGXRange::Table();
        else if (col == 0)
            clicked = CGXRange::Rows(row, row);
        else if (row == 0)
            clicked = CGXRange::Cols(col, col);
        SelectRange(clicked);
    }
    CGridDispObj* object = nullptr;
    if (m_sheet && !m_sheet->IsCellShared(row, col))
        object = m_sheet->GetDispObjAt(row, col);
    m_contextMenu = m_menuFactory ? m_menuFactory->Create() : nullptr;
    if (!m_contextMenu)
        return true;
    UpdateMenuItemStates(*m_contextMenu, object);
    if (!TrackContextMenu(*m_contextMenu, viewport()->mapToGlobal(point)))
        platform::MessageBox(kContextMenuFailed, platform::GetApplicationTitle(),
                             platform::MB_OK | platform::MB_ICONERROR, this);
    return true;
}

std::unique_ptr<platform::Menu> CBasicTradingGrid::LoadCellMenu(const CMenuMgr& manager)
{
    platform::IMenuPlatform* menus = platform::GetMenuPlatform();
    std::unique_ptr<platform::Menu> menu = menus ? menus->LoadMenu(kContextMenuId) : nullptr;
    if (!menu || menu->GetItemCount() <= kContextSubmenu || !menu->GetItem(kContextSubmenu).submenu)
        return nullptr;
    std::unique_ptr<platform::Menu> popup = std::move(menu->GetItem(kContextSubmenu).submenu);
    // Only the items recorded for the cell show: the cell menu holds every
    // command that any object's cells offer.
    if (!manager.PrepareMenu(*popup, MenuItemRemoved))
        return nullptr;
    CMenuMgr::RemoveRedundantSeparators(*popup);
    return popup;
}

bool CBasicTradingGrid::TrackContextMenu(CMenuMgr& manager, const QPoint& screenPoint)
{
    platform::IMenuPlatform* menus = platform::GetMenuPlatform();
    const std::unique_ptr<platform::Menu> popup = LoadCellMenu(manager);
    if (!menus || !popup)
        return false;
    const int command = menus->TrackPopupMenu(*popup, platform::TPM_RETURNCMD, screenPoint.x(), screenPoint.y(),
                                              gui::WindowOf(this), nullptr);
    if (command > 0)
        OnCmdMsg(static_cast<uint32_t>(command), nullptr);
    return true;
}

void CBasicTradingGrid::UpdateMenuItemStates(CMenuMgr& manager, CGridDispObj* object)
{
    auto state = [](bool enabled) { return enabled ? 0 : 4; };
    const bool design = IsDesignMode();
    manager.SetItemState(ID_EDIT_COPY, state(CanCopy()));
    if (!object || design)
    {
        manager.SetItemState(ID_EDIT_CUT, state(CanCut()));
        manager.SetItemState(ID_EDIT_PASTE, state(CanPaste()));
        manager.SetItemState(ID_PASTE_LINK, state(CanPasteLink()));
        manager.SetItemState(ID_EDIT_CLEAR, state(CanClear()));
        if (design)
            manager.SetItemState(ID_DELETE, state(CanClear()));
    }
    if (object && (!design || object->GetTypeId() == 109 || object->GetTypeId() == 112))
    {
        ROWCOL row = 0;
        ROWCOL col = 0;
        GetCurrentCell(row, col);
        object->ToRelative(row, col);
        object->AddContextMenuItems(manager, design, row, col);
    }
}

// Tooltips.
std::wstring CBasicTradingGrid::GetTooltipText(ROWCOL row, ROWCOL col, CGridDispObj*& object)
{
    object = nullptr;
    if (!m_sheet)
        return {};
    CGridDispObj* found = m_sheet->GetDispObjAt(row, col);
    if (!found)
        return {};
    found->ToRelative(row, col);
    std::wstring text;
    if (IsDesignMode())
        found->GetCellDescription(row, col, text);
    else
        found->GetCellTipText(row, col, text);
    object = found;
    return text;
}

void CBasicTradingGrid::DeactivateTooltip(int initialDelay)
{
    m_tooltip->Activate(false);
    m_tooltip->SetDelayTime(gui::CToolTipCtrl::TTDT_INITIAL, initialDelay);
    m_tooltipShown = false;
}

void CBasicTradingGrid::OnKillFocusTooltip() { DeactivateTooltip(kTooltipDelay); }

void CBasicTradingGrid::focusOutEvent(QFocusEvent* event)
{
    CBaseGridView::focusOutEvent(event);
    OnKillFocusTooltip();
}

void CBasicTradingGrid::OnMouseMoveTooltip(const QPoint& point)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    HitTest(point, row, col);
    CGXRange covered;
    if (GetCoveredCellsRowCol(row, col, covered))
    {
        row = covered.top;
        col = covered.left;
    }
    CGridDispObj* object = nullptr;
    std::wstring text = GetTooltipText(row, col, object);
    const bool design = IsDesignMode();
    if (point == g_lastMousePosition && (design || text == m_lastTooltipText))
        return;
    g_lastMousePosition = point;
    if (!text.empty())
    {
        std::wstring title;
        if (m_tooltipTitles && design)
        {
            const size_t lineEnd = text.find(L'\n');
            title = text.substr(0, lineEnd);
            text = lineEnd == std::wstring::npos ? std::wstring() : text.substr(lineEnd + 1);
        }
        if (m_tooltipTitles)
            m_tooltip->SetTitle(title);
        if (m_tooltipShown && object != m_lastTooltipObject)
            DeactivateTooltip(0);
        m_tooltip->Activate(true);
        m_tooltip->UpdateTipText(text);
        m_tooltipShown = true;
        m_lastTooltipObject = object;
    }
    else
        DeactivateTooltip(kTooltipDelay);
    m_lastTooltipText = text;
}

void CBasicTradingGrid::mouseMoveEvent(QMouseEvent* event)
{
    m_tooltip->RelayEvent(*event);
    OnMouseMoveTooltip(event->position().toPoint());
    CBaseGridView::mouseMoveEvent(event);
}

bool CBasicTradingGrid::RouteMouseWheel(const QWheelEvent& event, const QPoint& point)
{
    if (!RouteWheelToScrollObjects(event))
        return false;
    ROWCOL row = 0;
    ROWCOL col = 0;
    HitTest(point, row, col);
    CGridDispObj* object = nullptr;
    m_tooltip->UpdateTipText(GetTooltipText(row, col, object));
    return true;
}

bool CBasicTradingGrid::OnGridMouseWheel(QWheelEvent& event)
{
    if (RouteMouseWheel(event, viewport()->mapFrom(this, event.position().toPoint())))
        return true;
    return CBaseGridView::OnGridMouseWheel(event);
}

// Recalculation.
void CBasicTradingGrid::PostRecalcSheet(bool full)
{
    if (m_recalc)
        m_recalc->Post(full);
    else
        OnRecalculate(full);
}

void CBasicTradingGrid::OnRecalculate(bool full)
{
    if (m_recalcForced)
    {
        full = true;
        m_recalcForced = false;
    }
    if (!GetParam())
        return;
    if (full)
        if (auto* formulas = dynamic_cast<gridmodel::CGXFormulaSheet*>(&GetData()))
        {
            const auto saved = formulas->GetRecalcMode();
            formulas->SetRecalcMode(gridmodel::CGXFormulaSheet::recalcWhenRead);
            Recalc(false);
            formulas->SetRecalcMode(saved);
        }
    Recalc(full);
    // The cells show their new values; the grid is not laid out again, so an
    // edit in progress stays open.
    if (GetRowCount() > 0 && GetColCount() > 0)
        RedrawRowCol(CGXRange(1, 1, GetRowCount(), GetColCount()), gridmodel::kUpdateInvalidate);
}

bool CBasicTradingGrid::OnInternalNotification(Zentry::ServerConnection::COrdoSession&,
                                               const CZentryInternalNotification& notification)
{
    const uint32_t type = notification.GetNotificationType();
    if (type == 1 || type == 2)
        OnCancelMode();
    return true;
}

// The trading objects' view of the window.
ROWCOL CBasicTradingGrid::GetLastVisibleRow() const
{
    const int row = rowAt(viewport()->height() - 1);
    return row < 0 ? GetRowCount() : static_cast<ROWCOL>(row + 1);
}

ROWCOL CBasicTradingGrid::GetLastVisibleCol() const
{
    const int col = columnAt(viewport()->width() - 1);
    return col < 0 ? GetColCount() : static_cast<ROWCOL>(col + 1);
}

bool CBasicTradingGrid::IsDocumentModified() const { return GetDocument() && GetDocument()->IsModified(); }

void CBasicTradingGrid::SetDocumentModified(bool modified)
{
    if (GetDocument())
        GetDocument()->SetModifiedFlag(modified);
}

// The edit questions.
bool CBasicTradingGrid::CanCopy()
{
    if (!CBaseGridView::CanCopy())
        return false;
    const CGXRangeList& ranges = GetParam()->GetRangeList();
    if (ranges.size() > 1)
        return false;
    if (IsDesignMode())
        return true;
    ROWCOL row = 0;
    ROWCOL col = 0;
    const bool current = GetCurrentCell(row, col);
    if (ranges.empty() && !current)
        return true;
    if (!m_sheet)
        return false;
    const CGXRange range = ranges.empty() ? CGXRange(row, col) : ranges.front();
    std::vector<CGridDispObj*> objects;
    m_sheet->GetDispObjsInRange(range, objects);
    return std::any_of(objects.begin(), objects.end(),
                       [](const CGridDispObj* object) { return !IsUncopiedType(object->GetTypeId()); });
}

bool CBasicTradingGrid::CanCut()
{
    return CBaseGridView::CanCut() && GetParam()->GetRangeList().size() <= 1 && CanClear();
}

bool CBasicTradingGrid::CanClear() { return CBaseGridView::CanClear() && IsDesignMode(); }

// Link upkeep.
bool CBasicTradingGrid::ClearCells(const CGXRangeList& ranges, bool valuesOnly, unsigned flags,
                                   gridmodel::GXCmdType type)
{
    if (m_sheet && m_sheet->HasLinkedCells(ranges) && !m_sheet->DeleteLinksInRanges(ranges))
        return false;
    return CBaseGridView::ClearCells(ranges, valuesOnly, flags, type);
}

bool CBasicTradingGrid::CopyCells(const CGXRange& source, ROWCOL destRow, ROWCOL destCol, unsigned flags,
                                  gridmodel::GXCmdType type)
{
    if (m_sheet)
    {
        CGXRange destination = source;
        destination.Offset(static_cast<int64_t>(destRow) - source.top, static_cast<int64_t>(destCol) - source.left);
        if (m_sheet->HasLinksInRange(destination) && !m_sheet->DeleteLinks(destination))
            return false;
    }
    return CBaseGridView::CopyCells(source, destRow, destCol, flags, type);
}

void CBasicTradingGrid::commitData(QWidget* editor)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    const bool edited = GetCurrentCell(row, col);
    CBaseGridView::commitData(editor);
    if (edited && m_sheet && m_sheet->IsLinkedCell(CGXRange(row, col)))
        m_sheet->DeleteLinks(CGXRange(row, col));
}

void CBasicTradingGrid::ComposeStyleRowCol(ROWCOL row, ROWCOL col, gridmodel::CGXStyle& style)
{
    CBaseGridView::ComposeStyleRowCol(row, col, style);
    if (m_formulaView == 1 && m_sheet && row > GetHeaderRows() && col > GetHeaderCols() &&
        GetData().IsFormulaCell(row, col))
        m_sheet->QueueLinksCellsChanged(CGXRange(row, col));
}

void CBasicTradingGrid::OnGridDrawn()
{
    CBaseGridView::OnGridDrawn();
    if (m_sheet)
        m_sheet->FlushLinksCellsChanged();
    // Scroll objects whose strip cells this pass drew put their bars on them.
    GetScrollInterestRegistry().ShowPending();
}

void CBasicTradingGrid::scrollContentsBy(int dx, int dy)
{
    CBaseGridView::scrollContentsBy(dx, dy);
    GetScrollInterestRegistry().UpdateAll();
}

void CBasicTradingGrid::resizeEvent(QResizeEvent* event)
{
    CBaseGridView::resizeEvent(event);
    GetScrollInterestRegistry().UpdateAll();
}

// Rows and columns.
bool CBasicTradingGrid::ChangeRowsCols(Change change, ROWCOL at, ROWCOL count,
                                       const std::function<bool(gridmodel::GXCmdType)>& kit,
                                       gridmodel::GXCmdType type)
{
    if (!m_sheet)
        return false;
    const bool rows = change == Change::InsertRows || change == Change::RemoveRows;
    const bool removal = change == Change::RemoveRows || change == Change::RemoveCols;
    const ROWCOL total = rows ? GetRowCount() : GetColCount();
    const ROWCOL first = std::min(at, total);
    const CGXRange affected = rows ? CGXRange::Rows(first, total) : CGXRange::Cols(first, total);
    CGridBulkChangeGuard bulk(*GetParam());
    if (type != gridmodel::cmdDo)
        return kit(type);

    BeginTrans(removal ? L"RemoveRowsCols" : L"InsertRowsCols");
    // The objects that start in removed rows (columns) go first, so that
    // only the ones below (right of) them move up (left).
    if (removal)
    {
        const ROWCOL last = at + count - 1;
        const CGXRange removed = rows ? CGXRange(at, GetHeaderCols() + 1, last, GetColCount())
                                      : CGXRange(GetHeaderRows() + 1, at, GetRowCount(), last);
        m_sheet->RemoveDispObjsInRanges({removed});
    }
    const int64_t offset = removal ? -static_cast<int64_t>(count) : static_cast<int64_t>(count);
    bool ok = m_sheet->PrepareMoveDispObjs(affected, rows ? offset : 0, rows ? 0 : offset);
    if (ok)
    {
        const auto run = [&] { return kit(type); };
        if (m_sheet->HasLinksInRange(affected))
            ok = m_sheet->ShiftLinks(affected, removal, run);
        else
            ok = run();
    }
    if (ok)
        ok = m_sheet->CommitMoveDispObjs();
    if (ok)
    {
        CommitTrans();
        Invalidate(true);
    }
    else
        Rollback();
    return ok;
}

bool CBasicTradingGrid::InsertRows(ROWCOL row, ROWCOL count, const std::vector<int32_t>* heights,
                                   const std::vector<gridmodel::CGXStyle>* cells,
                                   const std::vector<gridmodel::CGXStyle>* rowStyles, ROWCOL colCount, unsigned flags,
                                   gridmodel::GXCmdType type)
{
    CRowColInserter inserter(*this, &CBaseGridView::KitInsertRows, row, count, heights, cells, rowStyles, colCount,
                             flags, type);
    return ChangeRowsCols(Change::InsertRows, row, count, [&](gridmodel::GXCmdType) { return inserter(); }, type);
}

bool CBasicTradingGrid::InsertCols(ROWCOL col, ROWCOL count, const std::vector<int32_t>* widths,
                                   const std::vector<gridmodel::CGXStyle>* cells,
                                   const std::vector<gridmodel::CGXStyle>* colStyles, ROWCOL rowCount, unsigned flags,
                                   gridmodel::GXCmdType type)
{
    CRowColInserter inserter(*this, &CBaseGridView::KitInsertCols, col, count, widths, cells, colStyles, rowCount,
                             flags, type);
    return ChangeRowsCols(Change::InsertCols, col, count, [&](gridmodel::GXCmdType) { return inserter(); }, type);
}

bool CBasicTradingGrid::RemoveRows(ROWCOL first, ROWCOL last, unsigned flags, gridmodel::GXCmdType type)
{
    if (last < first)
        return false;
    CRowColRemover remover(*this, &CBaseGridView::KitRemoveRows, first, last, flags, type);
    return ChangeRowsCols(Change::RemoveRows, first, last - first + 1, [&](gridmodel::GXCmdType) { return remover(); },
                          type);
}

bool CBasicTradingGrid::RemoveCols(ROWCOL first, ROWCOL last, unsigned flags, gridmodel::GXCmdType type)
{
    if (last < first)
        return false;
    CRowColRemover remover(*this, &CBaseGridView::KitRemoveCols, first, last, flags, type);
    return ChangeRowsCols(Change::RemoveCols, first, last - first + 1, [&](gridmodel::GXCmdType) { return remover(); },
                          type);
}
