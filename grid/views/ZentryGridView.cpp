#include "grid/views/ZentryGridView.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrinter>

#include "app/shell/HoverStyleBar.h"
#include "app/shell/StyleController.h"
#include "app/shell/WorkbookFrame.h"
#include "app/shell/ZentryDoc.h"
#include "grid/interests/InstrumentGroupInterest.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/SourcedInterest.h"
#include "grid/objects/GridDispObj.h"
#include "grid/objects/GridObjectFactory.h"
#include "foundation/Exception.h"
#include "grid/views/ClipboardHelper.h"
#include "grid/views/DynamicInstLinkRegistry.h"
#include "grid/views/GXPriceStaticControl.h"
#include "grid/views/GridDispPicture.h"
#include "grid/views/GridHelper.h"
#include "grid/views/GridParamFlagGuard.h"
#include "grid/views/HiddenGridHelper.h"
#include "grid/views/PictureManagementDlg.h"
#include "grid/views/ZentryPictureReg.h"
#include "grid/workbook/CreateInterestCollection.h"
#include "grid/workbook/GridSheet.h"
#include "platform/gui/GXGridPrinter.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/WinApp.h"
#include "platform/windowing/Prompter.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/PriceInterestSelectNotification.h"
#include "settings/PersistableDetails.h"
#include "settings/WorkspaceManager.h"
#include "ui/controls/MenuMgr.h"
#include "session/ClientPackageStorage.h"

using gridmodel::CGXRange;
using gridmodel::CGXRangeList;
using gridmodel::CGXStyle;
using gridmodel::ROWCOL;

namespace
{
// The pen kinds of the border commands, per side: left, right, top,
// bottom, inner. 0 leaves a border, 1 removes it, 2 thin solid, 3 thin
// dashed, 4 thick solid.
struct CBorderCommandKinds
{
    uint32_t command;
    int kinds[5];
};
constexpr CBorderCommandKinds kBorderCommands[] = {
    {32952, {1, 1, 1, 1, 1}}, {32953, {0, 0, 0, 2, 0}}, {32954, {2, 0, 0, 0, 0}}, {32955, {0, 2, 0, 0, 0}},
    {32956, {0, 0, 0, 3, 0}}, {32957, {0, 0, 0, 4, 0}}, {32959, {3, 3, 3, 3, 0}}, {32960, {0, 0, 2, 4, 0}},
    {32961, {2, 2, 2, 2, 2}}, {32962, {2, 2, 2, 2, 0}}, {32963, {4, 4, 4, 4, 0}}, {32964, {0, 0, 2, 2, 0}},
};
enum BorderSide
{
    kSideLeft = 0,
    kSideRight = 1,
    kSideTop = 2,
    kSideBottom = 3,
    kSideInner = 4
};

void ApplyPenKind(CGXStyle& style, gridmodel::GXBorderType border, int kind, COLORREF colour)
{
    switch (kind)
    {
    case 1:
        style.SetIncludeBorders(border, false);
        break;
    case 2:
        style.SetBorders(border, gridmodel::CGXPen(gridmodel::CGXPen::solidLine, 1, colour));
        break;
    case 3:
        style.SetBorders(border, gridmodel::CGXPen(gridmodel::CGXPen::dash, 1, colour));
        break;
    case 4:
        style.SetBorders(border, gridmodel::CGXPen(gridmodel::CGXPen::solidLine, 3, colour));
        break;
    default:
        break;
    }
}

// The insertion commands with the object kind each makes.
struct CInsertCommand
{
    uint32_t command;
    uint32_t type;
};
constexpr CInsertCommand kInsertCommands[] = {
    {CZentryGridView::ID_INSERT_SERVER_DETAILS, kServerDetailsInterestId},
    {CZentryGridView::ID_INSERT_INST_DETAILS, kInstDetailsInterestId},
    {CZentryGridView::ID_INSERT_PRICES, kPricesInterestId},
    {CZentryGridView::ID_INSERT_GROUP, kInstrumentGroupInterestId},
    {CZentryGridView::ID_INSERT_COUNTDOWN, kCountdownInterestId},
    {CZentryGridView::ID_INSERT_TICKER, kTickerInterestId},
    {CZentryGridView::ID_INSERT_AGGREGATED, kAggregatedInterestId},
    {CZentryGridView::ID_INSERT_GROUP_CONTROL, kGroupCtrlInterestId},
    {CZentryGridView::ID_INSERT_COMPANY_IN_FOCUS, kCompanyInFocusInterestId},
};

// The design-mode shortcuts and the commands they run.
struct CDesignShortcut
{
    int32_t shortcut;
    uint32_t command;
};
constexpr CDesignShortcut kDesignShortcuts[] = {
    {0x10006, CZentryGridView::ID_INSERT_SERVER_DETAILS}, {0x10007, CZentryGridView::ID_INSERT_INST_DETAILS},
    {0x1000A, CZentryGridView::ID_INSERT_PRICES},         {0x1000D, CZentryGridView::ID_EDIT_PROPERTIES},
    {0x1000F, CZentryGridView::ID_INSERT_COMPANY_IN_FOCUS}, {0x10010, CZentryGridView::ID_INSERT_GROUP},
    {0x10011, CZentryGridView::ID_INSERT_PICTURE},
};

// Kinds made through the trading object properties dialog over a
// collection; the others are made one at the current cell.
bool IsCollectionType(uint32_t type)
{
    return type == kInstDetailsInterestId || type == kPricesInterestId || type == kDealTickerInterestId ||
           type == kTickerInterestId || type == kAggregatedInterestId || type == kMarketEventInterestId;
}

// The repaint callback: repaints the view and schedules itself again.
class CZentryGridRepaint : public CBaseCallbackAction
{
public:
    CZentryGridRepaint(CZentryGridView& view, std::function<void()> again) : m_view(view), m_again(std::move(again))
    {
    }
    void Execute() override
    {
        m_view.UpdateGridWindow();
        m_again();
    }

private:
    CZentryGridView& m_view;
    std::function<void()> m_again;
};

// The kit's flags for clearing the current cell.
constexpr unsigned kClearCellFlags = 10;

CInterestContext* ZentryGridContext()
{
    return CInterestContext::GetProcessWide();
}
}

CZentryGridView::CZentryGridView(QWidget* parent, platform::IWindowThreadLoop* loop)
    : CBasicTradingGrid(parent, loop), m_loop(loop)
{
    if (!m_loop && gui::CWinApp::Get())
        m_loop = &gui::CWinApp::Get()->GetLoop();
    RegisterWorkbookCommands();
}

CZentryGridView::~CZentryGridView()
{
    *m_alive = false;
    // The formatting bar must not keep a cell of a grid that goes.
    if (auto* bar = dynamic_cast<CHoverStyleBar*>(m_styleController); bar && bar->GetAttachedGrid() == this)
        bar->DetachCell();
    CInterestContext* context = ZentryGridContext();
    if (m_linkRegistered && context && context->DynamicInstLinks)
        context->DynamicInstLinks->Unregister(*this);
    m_linkRegistered = false;
    if (context && context->DelayedActions)
        context->DelayedActions->CancelOwner(this);
    CToolsOptionsManager::Instance(nullptr, nullptr).RemoveListener(kOptionsKind, *this);
    m_serverTimes.clear();
}

void CZentryGridView::RegisterWorkbookCommands()
{
    OnCommand(ID_EDIT_PROPERTIES, [this] { EditObjectProperties(); });
    for (const CInsertCommand& entry : kInsertCommands)
    {
        const uint32_t type = entry.type;
        OnCommand(entry.command, [this, type] { InsertObject(type); });
        OnUpdateCommandUI(entry.command, [this](gui::CCmdUI& ui) { ui.Enable(CanTakeNewObject()); });
    }
    OnCommand(ID_INSERT_PICTURE, [this] { InsertPicture(); });
    OnUpdateCommandUI(ID_INSERT_PICTURE, [this](gui::CCmdUI& ui) { ui.Enable(CanTakeNewObject()); });
    for (const CBorderCommandKinds& entry : kBorderCommands)
    {
        const uint32_t command = entry.command;
        OnCommand(command, [this, command] { ApplyBorders(command); });
    }
    OnCommand(ID_BORDERS_RECOLOUR, [this] { ApplyBorders(ID_BORDERS_RECOLOUR); });
    for (uint32_t command : {uint32_t(ID_TEXT_COLOUR), uint32_t(ID_BACKGROUND_COLOUR), uint32_t(ID_FONT_FACE),
                             uint32_t(ID_FONT_SIZE)})
        OnCommand(command, [this, command] { ApplyColourOrFont(command); });
    OnCommand(ID_FILE_PRINT, [this] { gui::CGXGridPrinter::PrintWithDialog(*this, GetPrinter(), true); });
    OnCommand(ID_FILE_PRINT_DIRECT, [this] { gui::CGXGridPrinter::PrintWithDialog(*this, GetPrinter(), false); });
    OnCommand(ID_FILE_PRINT_PREVIEW, [this] { gui::CGXGridPrinter::PrintPreview(*this, GetPrinter()); });
    OnCommand(ID_EDIT_PASTE, [this] { OnEditPaste(); });
    OnUpdateCommandUI(ID_EDIT_PASTE, [this](gui::CCmdUI& ui) { ui.Enable(CanPaste()); });
    OnCommand(ID_CLEAR_CELLS_ALL, [this] { ClearCellsCompletely(); });
    OnCommand(ID_CLEAR_FORMATS, [this] { ClearCellFormats(); });
    for (uint32_t id = ID_LINK_CHANNEL_FIRST; id <= ID_LINK_CHANNEL_LAST; ++id)
    {
        const nsDynamicInstLink::CChannelId channel(static_cast<int32_t>(id - (ID_LINK_CHANNEL_FIRST - 1)));
        OnCommand(id, [this, channel] { SetChannel(channel); });
        OnUpdateCommandUI(id, [this, channel](gui::CCmdUI& ui) { ui.SetRadio(GetChannel() == channel); });
    }
}

QPrinter& CZentryGridView::GetPrinter()
{
    // The program's printer, so what Print Setup chose holds here too.
    if (gui::CWinApp* application = gui::CWinApp::Get())
        return application->GetPrinter();
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

IGridViewFrame* CZentryGridView::GetViewFrame() const
{
    if (m_frame)
        return m_frame;
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto* frame = dynamic_cast<IGridViewFrame*>(widget))
            return frame;
    if (const CZentryDoc* document = GetZentryDoc())
        return dynamic_cast<IGridViewFrame*>(document->GetWorkbookFrame());
    return nullptr;
}

CZentryDoc* CZentryGridView::GetZentryDoc() const
{
    return dynamic_cast<CZentryDoc*>(GetDocument());
}

// Set-up.
void CZentryGridView::OnInitialUpdate()
{
    CBasicTradingGrid::OnInitialUpdate();
    CToolsOptionsManager::Instance(nullptr, nullptr).AddListener(kOptionsKind, *this);
    // The program's formats are registered once per process.
    CClipboardHelper::InterestFormat();
    CClipboardHelper::ExpressionFormat();
    CClipboardHelper::CoveredCellsFormat();
    GetParam()->EnableUndo(true);
    m_repaintPeriod = kRepaintPeriodMs;
    ScheduleRepaint();
    CInterestContext* context = ZentryGridContext();
    if (!m_linkRegistered && GetChannel() != nsDynamicInstLink::kNoChannel && context && context->DynamicInstLinks)
    {
        context->DynamicInstLinks->Register(*this);
        m_linkRegistered = true;
    }
}

void CZentryGridView::ScheduleRepaint()
{
    CInterestContext* context = ZentryGridContext();
    if (!context || !context->DelayedActions || context->DelayedActions->HasPending(this))
        return;
    std::unique_ptr<CBaseCallbackAction> callback = std::make_unique<CZentryGridRepaint>(*this, [this] {
        ScheduleRepaint();
    });
    context->DelayedActions->ScheduleAction(m_repaintPeriod, callback, this);
}

void CZentryGridView::OnOptionsChanged(int32_t kind)
{
    if (kind == kOptionsKind && !IsDesignMode() && GetSheet())
        GetSheet()->UpdateAllInterests();
}

// Modes.
void CZentryGridView::OnViewModeChanged(bool design)
{
    const bool modified = IsDocumentModified();
    if (!design)
    {
        EmptyUndoRedoLists();
        CancelCut();
        EnableOleDataSource(0);
    }
    else
        EnableOleDataSource(kOleDesignFlags);
    {
        CGridBulkChangeGuard bulk(*GetParam());
        if (design)
            RebuildServerTimes();
        if (CGridSheet* sheet = GetSheet())
        {
            if (!design)
            {
                sheet->ActivateObjects();
                GetParam()->SetLockReadOnly(true);
            }
            else
            {
                GetParam()->SetLockReadOnly(false);
                sheet->DeactivateObjects();
            }
        }
        GetParam()->EnableMoveRows(false);
        GetParam()->EnableMoveCols(false);
    }
    SetDocumentModified(modified);
    // An edit in progress is dropped: its control starts again.
    TransferCurrentCell(false);
    Invalidate(true);
    if (!design && hasFocus())
        PublishSelection();
}

void CZentryGridView::RebuildServerTimes()
{
    m_serverTimes.clear();
    CInterestContext* context = ZentryGridContext();
    if (!context || !context->Sessions)
        return;
    for (const auto& [accountId, session] : context->Sessions->GetSessions())
        if (session)
            m_serverTimes[accountId] = session->GetServerTime();
}

void CZentryGridView::GetServerTime(int32_t accountId, CSystemTime& time)
{
    if (IsDesignMode())
    {
        const auto cached = m_serverTimes.find(accountId);
        if (cached != m_serverTimes.end())
        {
            time = cached->second;
            return;
        }
    }
    CInterestContext* context = ZentryGridContext();
    Zentry::ServerConnection::COrdoSession* session = context ? context->FindSession(accountId) : nullptr;
    if (!session)
        return;
    time = session->GetServerTime();
    if (IsDesignMode())
        m_serverTimes[accountId] = time;
}

// Occupation and placing.
bool CZentryGridView::IsRangeOccupied(const CGXRange& range)
{
    return GetSheet() && GetSheet()->IsRangeOccupied(range);
}

bool CZentryGridView::AnyRangeOccupied(const CGXRangeList& ranges)
{
    return std::any_of(ranges.begin(), ranges.end(), [this](const CGXRange& range) { return IsRangeOccupied(range); });
}

bool CZentryGridView::IsCellOccupied(ROWCOL row, ROWCOL col)
{
    return IsRangeOccupied(CGXRange(row, col));
}

bool CZentryGridView::CanPlaceRanges(const CGXRangeList& ranges, bool flag)
{
    const ROWCOL firstRow = GetHeaderRows() + 1;
    const ROWCOL firstCol = GetHeaderCols() + 1;
    for (const CGXRange& range : ranges)
        if (range.top < firstRow || range.left < firstCol || range.bottom > GetRowCount() ||
            range.right > GetColCount())
            return false;
    if (flag || !IsDesignMode())
        return !AnyRangeOccupied(ranges);
    return true;
}

bool CZentryGridView::CanTakeNewObject()
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!GetParam() || !GetCurrentCell(row, col) || row <= GetHeaderRows() || col <= GetHeaderCols())
        return false;
    CGXStyle style;
    GetStyleRowCol(row, col, style, gridmodel::modifyCopy);
    return !(style.GetIncludeReadOnly() && style.GetReadOnly());
}

bool CZentryGridView::IsDataCell(ROWCOL row, ROWCOL col) const
{
    return row > GetHeaderRows() && col > GetHeaderCols() && row <= GetRowCount() && col <= GetColCount();
}

CGXRange CZentryGridView::ClipToDataArea(const CGXRange& range) const
{
    CGXRange clipped = range;
    if (range.IsTable() || range.IsRows())
    {
        clipped.left = 1;
        clipped.right = GetColCount();
    }
    if (range.IsTable() || range.IsCols())
    {
        clipped.top = 1;
        clipped.bottom = GetRowCount();
    }
    clipped.kind = CGXRange::cells;
    clipped.top = std::max(clipped.top, GetHeaderRows() + 1);
    clipped.left = std::max(clipped.left, GetHeaderCols() + 1);
    clipped.bottom = std::min(clipped.bottom, GetRowCount());
    clipped.right = std::min(clipped.right, GetColCount());
    return clipped;
}

// Menu states.
void CZentryGridView::UpdateMenuItemStates(CMenuMgr& manager, CGridDispObj* object)
{
    CBasicTradingGrid::UpdateMenuItemStates(manager, object);
    auto state = [](bool enabled) { return enabled ? 0 : 4; };
    if (IsDesignMode())
    {
        ROWCOL row = 0;
        ROWCOL col = 0;
        const bool hasObject = GetSheet() && GetCurrentCell(row, col) && GetSheet()->GetDispObjAt(row, col);
        manager.SetItemState(ID_EDIT_PROPERTIES, state(hasObject));
        const bool insertion = !hasObject && CanTakeNewObject();
        for (uint32_t id : {uint32_t(ID_INSERT_SERVER_DETAILS), uint32_t(ID_INSERT_INST_DETAILS),
                            uint32_t(ID_INSERT_PRICES), uint32_t(ID_INSERT_COMPANY_IN_FOCUS),
                            uint32_t(ID_INSERT_GROUP), uint32_t(ID_INSERT_PICTURE), uint32_t(ID_INSERT_TICKER),
                            uint32_t(ID_INSERT_COUNTDOWN), uint32_t(ID_INSERT_AGGREGATED)})
            manager.SetItemState(id, state(insertion));
        manager.SetItemState(ID_INSERT_ROW, state(true));
        manager.SetItemState(ID_INSERT_COL, state(true));
        if (CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().GetAllowGroupControlObjects())
            manager.SetItemState(ID_INSERT_GROUP_CONTROL, state(insertion));
        return;
    }
    for (uint32_t id = ID_LINK_CHANNEL_FIRST; id <= ID_LINK_CHANNEL_LAST; ++id)
        manager.SetItemState(id, GetChannel().Get() == static_cast<int32_t>(id - (ID_LINK_CHANNEL_FIRST - 1)) ? 1 : 0);
}

// Object insertion.
bool CZentryGridView::RequireSession()
{
    CInterestContext* context = ZentryGridContext();
    if (context && context->Sessions && !context->Sessions->GetSessions().empty())
        return true;
    if (platform::MessageBox(kNoSessionQuestion, platform::GetApplicationTitle(),
                             platform::MB_YESNO | platform::MB_ICONQUESTION, this) == platform::IDYES)
        SendCommandToParentFrame(ID_OPEN_ACCOUNTS);
    return false;
}

bool CZentryGridView::PlaceNewObject(std::unique_ptr<CGridDispObj> object, const wchar_t* refusal)
{
    if (!object || !GetSheet())
        return false;
    if (!object->IsOnGrid())
    {
        platform::MessageBox(refusal, platform::GetApplicationTitle(), platform::MB_OK, this);
        return false;
    }
    GetSheet()->AddDispObj(std::move(object));
    return true;
}

void CZentryGridView::InsertObject(uint32_t type)
{
    if (type == kGridDispPictureId)
    {
        InsertPicture();
        return;
    }
    if (!RequireSession())
        return;
    ROWCOL row = 0;
    ROWCOL col = 0;
    CGridSheet* sheet = GetSheet();
    CZentryDoc* document = GetZentryDoc();
    CInterestContext* context = ZentryGridContext();
    if (!GetCurrentCell(row, col) || !sheet || !document || !context)
        return;
    if (IsCollectionType(type))
    {
        CCreateInterestCollection collection(*context, document->GetInstrumentSources(), sheet->GetMapper(), row, col,
                                             *this);
        collection.EditAndCreate(type);
        return;
    }
    std::unique_ptr<CGridDispObj> object = CreateGridObjectAt(this, type, row, col);
    if (!object)
        return;
    if (type != kCountdownInterestId)
    {
        CGridDispObj* answer = object->EditProperties(this);
        if (!answer)
            return;
        if (answer != object.get())
            object.reset(answer);
    }
    PlaceNewObject(std::move(object), kDoesNotFit);
}

void CZentryGridView::InsertPicture()
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    CZentryDoc* document = GetZentryDoc();
    if (!GetCurrentCell(row, col) || !document || !GetSheet())
        return;
    auto* registry = dynamic_cast<CZentryPictureReg*>(&document->GetPictures());
    if (!registry)
        return;
    CPictureManagementDlg dialog(*registry, this);
    if (dialog.DoModal() != platform::IDOK || !dialog.GetChosenPicture())
        return;
    auto* macros = dynamic_cast<IPictureMacroCollection*>(&document->GetMacros());
    GetSheet()->AddDispObj(
        std::make_unique<CGridDispPicture>(registry, macros, this, row, col, dialog.GetChosenPicture()));
}

void CZentryGridView::EditObjectProperties()
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    CGridSheet* sheet = GetSheet();
    if (!IsDesignMode() || !sheet || !GetCurrentCell(row, col))
        return;
    if (sheet->IsCellShared(row, col))
    {
        platform::MessageBox(kBreakOverlap, platform::GetApplicationTitle(), platform::MB_OK, this);
        return;
    }
    CGridDispObj* object = sheet->GetDispObjAt(row, col);
    if (!object)
        return;
    CGridDispObj* edited = object->EditProperties(this);
    if (!edited)
        return;
    if (edited == object)
        return;
    std::unique_ptr<CGridDispObj> copy(edited);
    if (!copy->IsOnGrid())
    {
        platform::MessageBox(kNoLongerFits, platform::GetApplicationTitle(), platform::MB_OK, this);
        return;
    }
    GridHelper::CLockUpdateGrid lock(*this);
    BeginTrans(L"ModifyProperties");
    sheet->RemoveDispObj(object);
    sheet->AddDispObj(std::move(copy));
    CommitTrans();
}

intptr_t CZentryGridView::OnShortcutMessage(int32_t shortcut, uintptr_t data)
{
    if (!IsDesignMode())
        return CBasicTradingGrid::OnShortcutMessage(shortcut, data);
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!GetSheet() || !GetCurrentCell(row, col))
        return 0;
    for (const CDesignShortcut& entry : kDesignShortcuts)
        if (entry.shortcut == shortcut)
        {
            OnCmdMsg(entry.command, nullptr);
            return 1;
        }
    return 0;
}

bool CZentryGridView::OnCmdMsg(uint32_t id, gui::CCmdUI* ui)
{
    if (id == ID_DELETE && !ui)
    {
        m_inDeleteCommand = true;
        const bool handled = CBasicTradingGrid::OnCmdMsg(id, ui);
        m_inDeleteCommand = false;
        return handled;
    }
    return CBasicTradingGrid::OnCmdMsg(id, ui);
}

// Deleting cells.
bool CZentryGridView::ClearCells(const CGXRangeList& ranges, bool valuesOnly, unsigned flags,
                                 gridmodel::GXCmdType type)
{
    CGridSheet* sheet = GetSheet();
    if (!sheet || ranges.empty() || type != gridmodel::cmdDo)
        return CBasicTradingGrid::ClearCells(ranges, valuesOnly, flags, type);
    BeginTrans(L"DeleteCells");
    bool ok = CBasicTradingGrid::ClearCells(ranges, valuesOnly, flags, type);
    if (ok && IsDesignMode())
    {
        // Objects whose top-left cell lies in a range go with it.
        std::vector<CGridDispObj*> objects;
        for (const CGXRange& range : ranges)
            sheet->CollectDispObjsInRange(range, objects);
        std::sort(objects.begin(), objects.end());
        objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
        for (CGridDispObj* object : objects)
        {
            bool starts = false;
            for (const CGXRange& range : ranges)
                starts = starts || range.IsCellInRange(object->GetTop(), object->GetLeft());
            if (starts)
                sheet->RemoveDispObj(object);
        }
        // The delete command removes whole rows and columns itself.
        if (!m_inDeleteCommand)
            for (const CGXRange& range : ranges)
            {
                if (!ok)
                    break;
                if (range.IsCols())
                    ok = RemoveCols(range.left, range.right, gridmodel::kUpdateNow);
                else if (range.IsRows())
                    ok = RemoveRows(range.top, range.bottom, gridmodel::kUpdateNow);
            }
    }
    if (ok)
    {
        CommitTrans();
        Invalidate(true);
    }
    else
        Rollback();
    return ok;
}

// Formats.
void CZentryGridView::ClearCellsCompletely()
{
    CGXRangeList ranges;
    if (CopyRangeList(ranges, true))
        ClearCells(ranges, false);
}

void CZentryGridView::ClearCellFormats()
{
    CGXRangeList ranges;
    if (!CopyRangeList(ranges, true))
        return;
    // Each cell keeps only its value: it shows the standard style again.
    BeginTrans(L"ClearCellFormats");
    for (const CGXRange& range : ranges)
    {
        const CGXRange cells = ClipToDataArea(range);
        for (ROWCOL row = cells.top; row <= cells.bottom; ++row)
            for (ROWCOL col = cells.left; col <= cells.right; ++col)
            {
                CGXStyle own;
                GetStyleRowCol(row, col, own, gridmodel::modifyCopy);
                CGXStyle valueOnly;
                if (own.GetIncludeValue())
                    valueOnly.SetValue(own.GetValue());
                if (own.GetIncludeValueType())
                    valueOnly.SetValueType(own.GetValueType());
                SetStyleRange(CGXRange(row, col), &valueOnly, gridmodel::modifyCopy, 0, gridmodel::kUpdateNone);
            }
        RedrawRange(cells, gridmodel::kUpdateNow);
    }
    CommitTrans();
}

void CZentryGridView::ApplyBorders(uint32_t command)
{
    if (!m_styleController)
        return;
    const bool recolour = command == ID_BORDERS_RECOLOUR;
    const CBorderCommandKinds* found = nullptr;
    for (const CBorderCommandKinds& entry : kBorderCommands)
        if (entry.command == command)
            found = &entry;
    if (!found && !recolour)
        return;
    static constexpr int kNone[5] = {0, 0, 0, 0, 0};
    CGXRangeList ranges;
    if (!CopyRangeList(ranges, true))
        return;
    BeginTrans(L"BorderFormatting");
    for (const CGXRange& range : ranges)
    {
        const CGXRange cells = ClipToDataArea(range);
        if (cells.top > cells.bottom || cells.left > cells.right)
            continue;
        ApplyBordersToRange(cells, found ? found->kinds : kNone, recolour);
    }
    CommitTrans();
    MarkDocumentModified();
}

void CZentryGridView::ApplyBordersToRange(const CGXRange& range, const int (&kinds)[5], bool recolour)
{
    using gridmodel::borderBottom;
    using gridmodel::borderLeft;
    using gridmodel::borderRight;
    using gridmodel::borderTop;
    const COLORREF colour = m_styleController->GetGridColour();
    for (ROWCOL row = range.top; row <= range.bottom; ++row)
        for (ROWCOL col = range.left; col <= range.right; ++col)
        {
            CGXStyle style;
            GetStyleRowCol(row, col, style, gridmodel::modifyCopy);
            if (recolour)
            {
                for (gridmodel::GXBorderType border : {borderLeft, borderRight, borderTop, borderBottom})
                    if (style.GetIncludeBorders(border))
                    {
                        gridmodel::CGXPen pen = style.GetBorders(border);
                        style.SetBorders(border, pen.SetColour(colour));
                    }
            }
            else
            {
                const int inner = kinds[kSideInner];
                ApplyPenKind(style, borderTop, inner, colour);
                ApplyPenKind(style, borderLeft, inner, colour);
                if (inner == 1)
                {
                    ApplyPenKind(style, borderBottom, inner, colour);
                    ApplyPenKind(style, borderRight, inner, colour);
                }
                if (col == range.left)
                    ApplyPenKind(style, borderLeft, kinds[kSideLeft], colour);
                if (row == range.top)
                    ApplyPenKind(style, borderTop, kinds[kSideTop], colour);
                if (row == range.bottom)
                {
                    ApplyPenKind(style, borderBottom, inner, colour);
                    ApplyPenKind(style, borderBottom, kinds[kSideBottom], colour);
                }
                if (col == range.right)
                {
                    ApplyPenKind(style, borderRight, inner, colour);
                    ApplyPenKind(style, borderRight, kinds[kSideRight], colour);
                }
            }
            // One cell at a time, each recording the style it replaces.
            SetStyleRange(CGXRange(row, col), &style, gridmodel::modifyCopy, 0, gridmodel::kUpdateNone);
        }
    RedrawRange(range, gridmodel::kUpdateNow);
}

void CZentryGridView::ApplyColourOrFont(uint32_t command)
{
    if (!m_styleController)
        return;
    CGXRangeList ranges;
    if (!CopyRangeList(ranges, true))
        return;
    for (const CGXRange& range : ranges)
    {
        const CGXRange cells = ClipToDataArea(range);
        if (cells.top > cells.bottom || cells.left > cells.right)
            continue;
        CGXStyle change;
        CGXStyle current;
        GetStyleRowCol(cells.top, cells.left, current, gridmodel::modifyCopy);
        gridmodel::CGXFont font;
        if (current.GetIncludeFont())
            font = current.GetFont();
        else
            font.SetFaceName(m_styleController->GetFaceName()).SetSize(m_styleController->GetFontSize());
        switch (command)
        {
        case ID_TEXT_COLOUR:
            change.SetTextColour(m_styleController->GetTextColour());
            break;
        case ID_BACKGROUND_COLOUR:
            change.SetInterior(gridmodel::CGXBrush::Solid(m_styleController->GetBackgroundColour()));
            break;
        case ID_FONT_FACE:
            change.SetFont(font.SetFaceName(m_styleController->GetFaceName()));
            break;
        case ID_FONT_SIZE:
            change.SetFont(font.SetSize(m_styleController->GetFontSize()));
            break;
        default:
            return;
        }
        SetStyleRange(cells, &change, gridmodel::modifyOverride, 0, gridmodel::kUpdateNow);
    }
    MarkDocumentModified();
}

// The design-mode look.
uint32_t CZentryGridView::BlendDesignColour(uint32_t cell, uint32_t object, double weight)
{
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8)
    {
        const double c = static_cast<double>((cell >> shift) & 0xFF);
        const double o = static_cast<double>((object >> shift) & 0xFF);
        const double mixed = (204.0 + 0.2 * c) * (1.0 - weight) + weight * o;
        result |= (static_cast<uint32_t>(std::clamp(mixed, 0.0, 255.0)) & 0xFF) << shift;
    }
    return result;
}

void CZentryGridView::ApplyDesignLook(ROWCOL row, ROWCOL col, CGXStyle& style)
{
    CGridSheet* sheet = GetSheet();
    if (!sheet)
        return;
    CGridDispObj* object = sheet->GetDispObjAt(row, col);
    if (!object)
        return;
    const bool shared = sheet->IsCellShared(row, col);
    const uint32_t cellColour = style.GetIncludeInterior() ? style.GetInterior().GetColour() : 0xFFFFFF;
    const uint32_t objectColour = shared ? kSharedCellColour : object->GetFrameColour();
    ROWCOL r = row;
    ROWCOL c = col;
    object->ToRelative(r, c);
    double weight = 0.4;
    if (shared)
        weight = 0.8;
    else if (r != 0 || c != 0)
        weight = 0.1 + 0.2 * static_cast<double>(r + c) /
                           static_cast<double>(object->GetRowCount() + object->GetColCount());
    style.SetInterior(gridmodel::CGXBrush::Solid(BlendDesignColour(cellColour, objectColour, weight)));
    std::wstring name;
    if (r == 0 && c == 0)
        object->GetName(name);
    style.SetValue(name);
}

void CZentryGridView::ComposeStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style)
{
    CBasicTradingGrid::ComposeStyleRowCol(row, col, style);
    if (IsInGridUpdate() && IsDesignMode())
        ApplyDesignLook(row, col, style);
}

void CZentryGridView::SetModifiedFlag(bool modified)
{
    CBasicTradingGrid::SetModifiedFlag(modified);
    if (modified && IsDesignMode())
        MarkDocumentModified();
}

bool CZentryGridView::StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style, gridmodel::GXModifyType mt,
                                       int nType)
{
    if (!CBasicTradingGrid::StoreStyleRowCol(row, col, style, mt, nType))
        return false;
    // A value typed in trading mode is a change to keep as much as one made
    // in design mode. Objects write their live values straight into the
    // grid data, past this store, so they leave the workbook unmodified.
    MarkDocumentModified();
    if (CGridSheet* sheet = GetSheet())
        sheet->NotifyLinksCellsChanged(CGXRange(row, col));
    return true;
}

bool CZentryGridView::SetCurrentCell(ROWCOL row, ROWCOL col, unsigned flags)
{
    const bool moved = CBasicTradingGrid::SetCurrentCell(row, col, flags);
    FollowCurrentCell(row, col);
    return moved;
}

void CZentryGridView::OnUserMovedCurrentCell(ROWCOL row, ROWCOL col) { FollowCurrentCell(row, col); }

void CZentryGridView::FollowCurrentCell(ROWCOL row, ROWCOL col)
{
    if (m_styleController)
        m_styleController->AttachCell(this, row, col);
    PublishSelection();
}

void CZentryGridView::OnGridDrawn()
{
    CBasicTradingGrid::OnGridDrawn();
}

// Selection publishing.
void CZentryGridView::PublishSelection()
{
    CGridSheet* sheet = GetSheet();
    if (IsDesignMode() || !sheet || CWorkspaceManager::Instance().IsRestoring())
        return;
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!GetCurrentCell(row, col))
        return;
    CGridDispObj* object = sheet->GetDispObjAt(row, col);
    if (!object)
        return;
    int32_t accountId = 0;
    CInstLocator locator;
    const uint32_t type = object->GetTypeId();
    if (type == kInstDetailsInterestId || type == kPricesInterestId || type == kAggregatedInterestId)
    {
        const auto* sourced = dynamic_cast<const CSourcedInterest*>(object);
        if (!sourced)
            return;
        accountId = sourced->GetAccountId();
        locator = sourced->GetInstLocator();
    }
    else if (type == kInstrumentGroupInterestId)
    {
        // A group or order book object: the instrument of the line under
        // the cell.
        const auto* group = dynamic_cast<const CInstrumentGroupInterest*>(object);
        object->ToRelative(row, col);
        if (!group || !group->GetLocatorAtCell(row, col, locator))
            return;
        accountId = group->GetAccountId();
    }
    else
        return;
    CInterestContext* context = ZentryGridContext();
    Zentry::ServerConnection::COrdoSession* session =
        accountId > 0 && context ? context->FindSession(accountId) : nullptr;
    if (!session || !locator.IsValid())
        return;
    session->GetPackageStore().StorePackage(CorePackageTypes::AdoptPackage(new CPriceInterestSelectNotification(
        static_cast<uint32_t>(accountId), locator, GetChannel(), GetLinkIdentifier())));
}

void CZentryGridView::PostPublishSelection()
{
    if (!m_loop)
        return;
    std::weak_ptr<bool> alive = m_alive;
    m_loop->Post([this, alive] {
        if (const auto live = alive.lock(); live && *live)
            PublishSelection();
    });
}

// Focus and clicks.
void CZentryGridView::focusInEvent(QFocusEvent* event)
{
    CBasicTradingGrid::focusInEvent(event);
    if (!CWorkspaceManager::Instance().IsRestoring())
        PostPublishSelection();
}

void CZentryGridView::focusOutEvent(QFocusEvent* event)
{
    m_focusLost = true;
    CBasicTradingGrid::focusOutEvent(event);
}

void CZentryGridView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
    {
        CBasicTradingGrid::mousePressEvent(event);
        return;
    }
    IGridViewFrame* frame = GetViewFrame();
    if (frame)
        frame->SetInClick(true);
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (m_focusLost && GetCurrentCell(row, col) && GetControl(row, col))
    {
        // The grid comes back with no current cell: the click makes one
        // afresh, so its control starts from the cell's value.
        SetCurrentCell(gridmodel::kInvalidRowCol, gridmodel::kInvalidRowCol, kClearCellFlags);
        m_focusLost = false;
    }
    CBasicTradingGrid::mousePressEvent(event);
    if (frame)
        frame->SetInClick(false);
}

void CZentryGridView::OnActivateView(bool activate)
{
    if (!activate)
        return;
    if (IGridViewFrame* frame = GetViewFrame())
    {
        frame->AdaptMenu(0);
        frame->UpdateFrameTitle();
    }
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (m_styleController && GetCurrentCell(row, col))
        m_styleController->AttachCell(this, row, col);
}

// Link channel.
std::wstring CZentryGridView::GetLinkIdentifier() const
{
    std::wstring name;
    if (const IGridViewFrame* frame = GetViewFrame())
        name = GuidToWString(frame->GetWindowGuid());
    name += L"-";
    if (const CGridSheet* sheet = GetSheet())
        name += std::to_wstring(sheet->GetId());
    return name;
}

void CZentryGridView::SetChannel(nsDynamicInstLink::CChannelId channel)
{
    if (channel == GetChannel())
        return;
    CInterestContext* context = ZentryGridContext();
    CDynamicInstLinkRegistry* registry = context ? context->DynamicInstLinks : nullptr;
    if (m_linkRegistered && registry && GetChannel() != nsDynamicInstLink::kNoChannel)
        registry->Unregister(*this);
    m_linkRegistered = false;
    CDynamicInstLink::SetChannel(channel);
    if (registry && channel != nsDynamicInstLink::kNoChannel)
    {
        registry->Register(*this);
        m_linkRegistered = true;
    }
    if (IGridViewFrame* frame = GetViewFrame())
        frame->UpdateFrameTitle();
}

// Persistence.
std::wstring CZentryGridView::GetPersistName() const
{
    return GetSheet() ? GetSheet()->GetName() : std::wstring();
}

void CZentryGridView::Save(CPersistableDetails& details)
{
    details.SetBool(kRowHeadersKey, IsRowHidden(0));
    details.SetBool(kColHeadersKey, IsColHidden(0));
    details.SetDWord(kTopRowKey, GetTopRow());
    details.SetDWord(kLeftColKey, GetLeftCol());
    details.SetBool(kEquationsKey, GetParam()->GetViewMode() == 2);
    details.SetInt32(kZoomKey, GetZoom());
    SaveHiddenRowsCols(details, *this, GetSheet() ? GetSheet()->GetMapper().GetLayoutChecksum() : 0);
    SaveLinkChannel(*this, details);
    CZentryDetachableView::Save(details);
}

void CZentryGridView::Load(const CPersistableDetails& details)
{
    GetParam()->EnableUndo(false);
    RestoreHiddenRowsCols(details, *this, GetSheet() ? GetSheet()->GetMapper().GetLayoutChecksum() : 0);
    bool rowHeaders = true;
    bool colHeaders = true;
    bool equations = true;
    uint32_t topRow = 1;
    uint32_t leftCol = 1;
    int32_t zoom = 100;
    // The getters take a value only when it has its type's size.
    details.GetBool(kRowHeadersKey, rowHeaders);
    details.GetBool(kColHeadersKey, colHeaders);
    details.GetBool(kEquationsKey, equations);
    details.GetDWord(kTopRowKey, topRow);
    details.GetDWord(kLeftColKey, leftCol);
    details.GetInt32(kZoomKey, zoom);
    HideCols(0, 0, colHeaders, gridmodel::kUpdateNow);
    HideRows(0, 0, rowHeaders, gridmodel::kUpdateNow);
    GetParam()->SetViewMode(equations ? 2 : 1);
    SetTopRow(std::clamp<ROWCOL>(topRow, 1, std::max<ROWCOL>(GetRowCount(), 1)), gridmodel::kUpdateNow);
    SetLeftCol(std::clamp<ROWCOL>(leftCol, 1, std::max<ROWCOL>(GetColCount(), 1)), gridmodel::kUpdateNow);
    // A stored zoom outside the view's range is brought into it.
    SetZoom(std::clamp(zoom, kMinZoom, kMaxZoom), true, gridmodel::kUpdateNow);
    if (CGridSheet* sheet = GetSheet())
        sheet->GetMapper().ForEachObjectOfKind<CGridDispPicture>([](CGridDispPicture& picture) { picture.Refresh(); });
    GetParam()->EnableUndo(true);
    if (!LoadLinkChannel(*this, details) || GetChannel() == nsDynamicInstLink::kNoChannel)
        SetChannel(nsDynamicInstLink::kNoChannel);
    CZentryDetachableView::Load(details);
}

// Clipboard.
namespace
{
std::vector<uint8_t> ZentryClipboardBytes(const QMimeData& data, const QString& format)
{
    const QByteArray bytes = data.data(format);
    return std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                reinterpret_cast<const uint8_t*>(bytes.constData()) + bytes.size());
}

const QMimeData* ZentryClipboardData()
{
    return QApplication::clipboard() ? QApplication::clipboard()->mimeData() : nullptr;
}

// Pasted objects come from the document's object factory.
class CZentryPasteCreator : public CClipboardHelper::IDispObjectCreator
{
public:
    explicit CZentryPasteCreator(CZentryDoc& document) : m_document(document) {}
    std::unique_ptr<CGridDispObj> Create(uint32_t typeId) override { return CreateGridObject(typeId, &m_document); }

private:
    CZentryDoc& m_document;
};

// A pasted object joins the sheet when it lies wholly on the grid.
class CZentryPasteHandler : public CClipboardHelper::INewDispObjHandler
{
public:
    CZentryPasteHandler(CGridSheet& sheet, gridmodel::CGXGridCore& grid) : m_sheet(sheet), m_grid(grid) {}
    void Take(std::unique_ptr<CGridDispObj> object) override
    {
        object->SetGrid(&m_grid);
        if (!object->IsOnGrid())
            throw CClipboardHelper::XClipboardPasteError(CClipboardHelper::kDoesNotFit);
        m_sheet.AddDispObj(std::move(object));
    }

private:
    CGridSheet& m_sheet;
    gridmodel::CGXGridCore& m_grid;
};

// The block of the kit's private format starts with its row and column
// counts (two little-endian 32-bit values).
bool ZentryBlockSize(const std::vector<uint8_t>& block, ROWCOL& rows, ROWCOL& cols)
{
    if (block.size() < 8)
        return false;
    auto read = [&](size_t at) {
        return uint32_t(block[at]) | uint32_t(block[at + 1]) << 8 | uint32_t(block[at + 2]) << 16 |
               uint32_t(block[at + 3]) << 24;
    };
    rows = read(0);
    cols = read(4);
    return rows > 0 && cols > 0;
}

// The range of the given size at a cell, cut at the grid's edges.
CGXRange ZentryRangeAt(ROWCOL row, ROWCOL col, uint64_t rows, uint64_t cols, const gridmodel::CGXGridCore& grid)
{
    const uint64_t bottom = std::min<uint64_t>(uint64_t{row} + (rows ? rows - 1 : 0), grid.GetRowCount());
    const uint64_t right = std::min<uint64_t>(uint64_t{col} + (cols ? cols - 1 : 0), grid.GetColCount());
    return CGXRange(row, col, static_cast<ROWCOL>(bottom), static_cast<ROWCOL>(right));
}
}

bool CZentryGridView::CanPaste()
{
    if (!CBasicTradingGrid::CanPaste() || !GetParam())
        return false;
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!GetCurrentCell(row, col) || GetParam()->GetRangeList().size() > 1)
        return false;
    const bool cut = IsCutPending();
    if (IsDesignMode() && !cut)
        return true;
    uint64_t rows = 0;
    uint64_t cols = 0;
    CGXRange source;
    const QMimeData* data = ZentryClipboardData();
    if (cut)
    {
        // The cut cells: whole rows keep their columns, whole columns their
        // rows.
        const CGXRange pending = GetParam()->GetCutRanges().front();
        source = ClipToDataArea(pending);
        if (pending.IsRows() || pending.IsTable())
            col = source.left;
        if (pending.IsCols() || pending.IsTable())
            row = source.top;
        if (source.bottom < source.top || source.right < source.left)
            return false;
        rows = uint64_t{source.bottom} - source.top + 1;
        cols = uint64_t{source.right} - source.left + 1;
    }
    else if (data && data->hasFormat(CClipboardHelper::CoveredCellsFormat()))
    {
        const std::vector<uint8_t> bytes = ZentryClipboardBytes(*data, CClipboardHelper::CoveredCellsFormat());
        uint32_t version = 0;
        try
        {
            if (!CClipboardHelper::ReadCoveredCellsHeader(bytes.data(), bytes.size(), version, source))
                return false;
        }
        catch (const CClipboardHelper::XClipboardPasteError&)
        {
            return false;
        }
        if (source.bottom >= source.top && source.right >= source.left)
        {
            rows = uint64_t{source.bottom} - source.top + 1;
            cols = uint64_t{source.right} - source.left + 1;
        }
    }
    const bool sized = rows != 0 && cols != 0;
    const CGXRange target = ZentryRangeAt(row, col, rows, cols, *this);
    if (!IsDesignMode() && sized && IsRangeOccupied(target))
        return false;
    // Cut cells take their links along: the target must be able to hold them.
    if (cut && GetSheet() && GetSheet()->HasLinksInRange(source))
        return sized && GetSheet()->CanMoveLinks(source, target) && !IsRangeOccupied(target);
    return true;
}

void CZentryGridView::OnCopyFormats(QMimeData& data, const CGXRange& range)
{
    CGridSheet* sheet = GetSheet();
    CZentryDoc* document = GetZentryDoc();
    if (!sheet)
        return;
    std::vector<CGridDispObj*> objects;
    sheet->GetDispObjsInRange(range, objects);
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [&](const CGridDispObj* object) {
                                     return !range.IsCellInRange(object->GetTop(), object->GetLeft());
                                 }),
                  objects.end());
    // The program's formats go to the clipboard only when the range offers
    // objects, covered blocks or live-link data: plain cells carry the
    // grid's own formats alone.
    QMimeData program;
    bool offered = false;
    if (document)
    {
        CClipboardHelper helper(*document);
        if (!objects.empty())
        {
            helper.WriteObjects(program, objects, range.top, range.left);
            offered = true;
        }
        offered = helper.WriteCoveredCells(program, range, *this) || offered;
    }
    offered = sheet->CopyLinkData(range, &program) || offered;
    if (offered)
        for (const QString& format : program.formats())
            data.setData(format, program.data(format));
}

bool CZentryGridView::OnEditPaste()
{
    const QMimeData* data = ZentryClipboardData();
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!data || !GetParam() || !GetCurrentCell(row, col))
        return false;
    // Cut cells move: their objects, covered blocks and links go with them.
    if (IsCutPending())
    {
        const bool moved = PasteCut();
        Invalidate(true);
        return moved;
    }
    bool pasted = false;
    {
        CGridBulkChangeGuard bulk(*GetParam());
        BeginTrans(L"PasteFromClipboard");
        try
        {
            pasted = PasteFrom(*data);
            ROWCOL rows = 0;
            ROWCOL cols = 0;
            if (ZentryBlockSize(ZentryClipboardBytes(*data, BlockFormat()), rows, cols))
                CClipboardHelper::UncoverRange(ZentryRangeAt(row, col, rows, cols, *this), *this);
            if (data->hasFormat(CClipboardHelper::CoveredCellsFormat()))
            {
                const std::vector<uint8_t> covered = ZentryClipboardBytes(*data, CClipboardHelper::CoveredCellsFormat());
                CClipboardHelper::ReadCoveredCells(covered.data(), covered.size(), *this, CGXRange(row, col));
            }
            CZentryDoc* document = GetZentryDoc();
            if (IsDesignMode() && document && GetSheet() && data->hasFormat(CClipboardHelper::InterestFormat()))
            {
                const std::vector<uint8_t> objects = ZentryClipboardBytes(*data, CClipboardHelper::InterestFormat());
                CZentryPasteCreator creator(*document);
                CZentryPasteHandler handler(*GetSheet(), *this);
                CClipboardHelper(*document).ReadObjects(objects.data(), objects.size(), creator, handler, row, col);
            }
            CommitTrans();
        }
        catch (const CClipboardHelper::XClipboardPasteError& error)
        {
            // The kit's paste was recorded in the transaction: it goes too.
            Rollback();
            pasted = false;
            ShowPasteFailed(GetExceptionMessage(error));
        }
    }
    Invalidate(true);
    return pasted;
}

void CZentryGridView::ShowPasteFailed(const std::wstring& text)
{
    platform::MessageBox(L"Paste failed: " + text, platform::GetApplicationTitle(),
                         platform::MB_OK | platform::MB_ICONERROR, this);
}

bool CZentryGridView::OnGridKeyDown(QKeyEvent& event)
{
    if (event.matches(QKeySequence::Paste))
    {
        if (CanPaste())
            OnEditPaste();
        return true;
    }
    return CBasicTradingGrid::OnGridKeyDown(event);
}

bool CZentryGridView::OnGridStartDrag(const CGXRange& range)
{
    // The covered blocks travel beside the drag on the clipboard, where the
    // cell copy and move at the drop read them.
    if (QClipboard* clipboard = QApplication::clipboard())
    {
        clipboard->clear();
        const std::vector<CGXRange> blocks = CClipboardHelper::CollectCoveredCells(range, *this);
        if (!blocks.empty())
        {
            auto data = std::make_unique<QMimeData>();
            const std::vector<uint8_t> record = CClipboardHelper::WriteCoveredCellsRecord(range, blocks);
            data->setData(CClipboardHelper::CoveredCellsFormat(),
                          QByteArray(reinterpret_cast<const char*>(record.data()), static_cast<qsizetype>(record.size())));
            clipboard->setMimeData(data.release());
        }
    }
    return CBasicTradingGrid::OnGridStartDrag(range);
}

bool CZentryGridView::GetCellsDestination(const CGXRange& source, ROWCOL destRow, ROWCOL destCol,
                                          CGXRange& destination) const
{
    if (!GetSheet())
        return false;
    destination = source;
    destination.Offset(int64_t{destRow} - source.top, int64_t{destCol} - source.left);
    return destination.top > GetHeaderRows() && destination.left > GetHeaderCols() &&
           destination.bottom <= GetRowCount() && destination.right <= GetColCount() &&
           destination.top <= destination.bottom && destination.left <= destination.right;
}

bool CZentryGridView::ApplyClipboardCoveredCells(const CGXRange& destination, bool moving)
{
    const QMimeData* data = ZentryClipboardData();
    if (!data || !data->hasFormat(CClipboardHelper::CoveredCellsFormat()))
        return true;
    const std::vector<uint8_t> covered = ZentryClipboardBytes(*data, CClipboardHelper::CoveredCellsFormat());
    try
    {
        CClipboardHelper::ReadCoveredCells(covered.data(), covered.size(), *this, destination, moving);
        return true;
    }
    catch (const CClipboardHelper::XClipboardPasteError& error)
    {
        ShowPasteFailed(GetExceptionMessage(error));
        return false;
    }
}

bool CZentryGridView::CopyCells(const CGXRange& source, ROWCOL destRow, ROWCOL destCol, unsigned flags,
                                gridmodel::GXCmdType type)
{
    CGridSheet* sheet = GetSheet();
    if (sheet && type != gridmodel::cmdDo)
        return CBasicTradingGrid::CopyCells(source, destRow, destCol, flags, type);
    CGXRange destination;
    if (!GetCellsDestination(source, destRow, destCol, destination))
        return false;
    BeginTrans(L"CopyCells");
    bool ok = CBasicTradingGrid::CopyCells(source, destRow, destCol, flags, type);
    if (ok)
    {
        CClipboardHelper::UncoverRange(destination, *this);
        ok = ApplyClipboardCoveredCells(destination, false);
    }
    if (ok && IsDesignMode() && sheet->IsRangeOccupied(source))
        ok = sheet->CopyDispObjs(source, int64_t{destRow} - source.top, int64_t{destCol} - source.left);
    if (ok)
    {
        CGXStyle writable;
        writable.SetReadOnly(false);
        SetStyleRange(destination, &writable, gridmodel::modifyOverride, 0, gridmodel::kUpdateNow);
        const CGXStyle staticText = CGXStyle().SetControl(gui::GX_IDS_CTRL_STATIC);
        for (ROWCOL row = destination.top; row <= destination.bottom; ++row)
            for (ROWCOL col = destination.left; col <= destination.right; ++col)
                if (dynamic_cast<CGXPriceStaticControl*>(GetControl(row, col)))
                    SetStyleRange(CGXRange(row, col), &staticText, gridmodel::modifyOverride, 0,
                                  gridmodel::kUpdateNow);
    }
    if (ok)
    {
        CommitTrans();
        Invalidate(true);
    }
    else
        Rollback();
    return ok;
}

bool CZentryGridView::MoveLinkedCells(const CGXRange& source, const CGXRange& destination, gridmodel::GXCmdType type)
{
    CGridSheet& sheet = *GetSheet();
    const bool fresh = type == gridmodel::cmdDo;
    // The source styles are taken before any cell moves.
    std::vector<CGXStyle> styles;
    for (ROWCOL row = source.top; row <= source.bottom; ++row)
        for (ROWCOL col = source.left; col <= source.right; ++col)
        {
            styles.emplace_back();
            GetStyleRowCol(row, col, styles.back(), gridmodel::modifyCopy);
        }
    size_t index = 0;
    for (ROWCOL row = source.top; row <= source.bottom; ++row)
        for (ROWCOL col = source.left; col <= source.right; ++col, ++index)
        {
            const CGXRange from(row, col);
            const CGXRange to(destination.top + (row - source.top), destination.left + (col - source.left));
            if (sheet.IsLinkedCell(from))
            {
                CGXStyle withoutValue = styles[index];
                withoutValue.SetIncludeValue(false);
                const bool linkedTarget = sheet.IsLinkedCell(to);
                bool ok = true;
                if (linkedTarget)
                {
                    if (fresh)
                        ok = sheet.MoveLinks(from, to);
                    ok = ok && SetStyleRange(to, &withoutValue, gridmodel::modifyCopy, 0, gridmodel::kUpdateNow);
                }
                else
                {
                    if (withoutValue.GetIncludedAttributes() != 0)
                        ok = SetStyleRange(to, &withoutValue, gridmodel::modifyCopy, 0, gridmodel::kUpdateNow);
                    else
                        ok = SetStyleRange(to, nullptr, gridmodel::modifyRemove, 0, gridmodel::kUpdateNow);
                    if (ok && fresh)
                        ok = sheet.MoveLinks(from, to);
                }
                if (!ok || !SetStyleRange(from, nullptr, gridmodel::modifyRemove, 0, gridmodel::kUpdateNow))
                    return false;
            }
            else
            {
                if (sheet.IsLinkedCell(to) && !sheet.DeleteLinks(to))
                    return false;
                if (!CBasicTradingGrid::MoveCells(from, to.top, to.left, gridmodel::kUpdateNow, type))
                    return false;
            }
        }
    return true;
}

bool CZentryGridView::MoveCells(const CGXRange& source, ROWCOL destRow, ROWCOL destCol, unsigned flags,
                                gridmodel::GXCmdType type)
{
    CGridSheet* sheet = GetSheet();
    CGXRange destination;
    if (!GetCellsDestination(source, destRow, destCol, destination))
        return false;
    const bool fresh = type == gridmodel::cmdDo;
    const int64_t rowOffset = int64_t{destRow} - source.top;
    const int64_t colOffset = int64_t{destCol} - source.left;
    std::unique_ptr<CGridBulkChangeGuard> bulk;
    if (fresh)
    {
        BeginTrans(L"MoveCells");
        bulk = std::make_unique<CGridBulkChangeGuard>(*GetParam());
    }
    bool ok = true;
    if (fresh && IsDesignMode())
        ok = sheet->PrepareMoveDispObjs(source, rowOffset, colOffset);
    if (ok)
    {
        if (sheet->HasLinksInRange(source))
            ok = sheet->CanMoveLinks(source, destination) && MoveLinkedCells(source, destination, type);
        else
        {
            if (fresh && sheet->HasLinksInRange(destination))
                ok = sheet->DeleteLinks(destination);
            ok = ok && CBasicTradingGrid::MoveCells(source, destRow, destCol, flags, type);
        }
    }
    if (ok && fresh && IsDesignMode())
        ok = sheet->CommitMoveDispObjs();
    if (fresh)
    {
        if (ok)
        {
            // The moved cells' blocks leave their old place.
            ok = ApplyClipboardCoveredCells(destination, true);
            // A move ends what the clipboard carried for it; a paste after a
            // cut ends the cut itself.
            if (QClipboard* clipboard = QApplication::clipboard(); clipboard && !GetParam()->IsCutPending())
                clipboard->clear();
        }
        if (ok)
            CommitTrans();
        else
            Rollback();
    }
    if (ok)
        Invalidate(true);
    return ok;
}
