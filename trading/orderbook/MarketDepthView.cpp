#include "trading/orderbook/MarketDepthView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include "grid/views/DynamicInstLinkRegistry.h"
#include "grid/views/GridParamFlagGuard.h"
#include "grid/workbook/GridSheet.h"
#include "platform/gui/QtText.h"
#include "platform/gui/QtWindow.h"
#include "platform/files/ResourcePackage.h"
#include "platform/windowing/Prompter.h"
#include "settings/GeneralSettings.h"
#include "settings/ToolsOptionsManager.h"
#include "trading/orderbook/MarketDepth.h"
#include "trading/orderbook/MarketDepthSource.h"
#include "ui/controls/MenuMgr.h"

namespace
{
using gridmodel::CGXRange;
using gridmodel::ROWCOL;

// The commands of the cell menu that open other market depth, linked or
// favourite windows.
constexpr uint32_t kOpeningCommands[] = {32910, 318, 317, 325};
constexpr uint32_t kFirstFavourite = 33117;
constexpr uint32_t kLastFavourite = 33168;

// Marks a width change the user asked for while it runs.
class CUserResize
{
public:
    explicit CUserResize(int& depth) : m_depth(depth) { ++m_depth; }
    CUserResize(const CUserResize&) = delete;
    CUserResize& operator=(const CUserResize&) = delete;
    ~CUserResize() { --m_depth; }

private:
    int& m_depth;
};
}

CMarketDepthView::CMarketDepthView(QWidget* parent, platform::IWindowThreadLoop* loop) : CBasicTradingGrid(parent, loop)
{
    QHeaderView* header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (!m_tracking || m_applyingDrag)
            return;
        const auto col = static_cast<ROWCOL>(section + 1);
        m_applyingDrag = true;
        SetColWidth(col, col, size, gridmodel::kUpdateNone);
        m_applyingDrag = false;
        m_trackedFirst = m_trackedFirst ? std::min(m_trackedFirst, col) : col;
        m_trackedLast = std::max(m_trackedLast, col);
    });
    connect(header, &QHeaderView::sectionDoubleClicked, this,
            [this](int section) { OnLButtonDblClkRowCol(0, static_cast<ROWCOL>(section + 1)); });
}

CMarketDepthView::~CMarketDepthView()
{
    if (m_registered && GetChannel() != nsDynamicInstLink::kNoChannel && m_registry)
        m_registry->Unregister(*this);
}

CMarketDepth* CMarketDepthView::GetFrame() const
{
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto* frame = dynamic_cast<CMarketDepth*>(widget))
            return frame;
    return nullptr;
}

bool CMarketDepthView::HasSession() const
{
    CMarketDepth* frame = GetFrame();
    return frame && frame->GetSession();
}

void CMarketDepthView::OnInitialUpdate()
{
    CBasicTradingGrid::OnInitialUpdate();
    setAcceptDrops(false);
    // Columns are fitted to their texts as they are drawn.
    EnableCellSizeCalculation(true);
    COLORREF colour = 0;
    if (CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().GetMarketDepthBackground(colour))
        GetParam()->GetStylesMap().GetStandardStyle().SetInterior(colour);
    EnableOleDataSource(0);
    EnableOleDropTarget(0);
}

bool CMarketDepthView::OnCmdMsg(uint32_t id, gui::CCmdUI* ui)
{
    CMarketDepth* frame = GetFrame();
    switch (id)
    {
    case kAutosizeCommand:
        if (!ui)
            AutosizeColumns();
        return true;
    case kSelectColumnsCommand:
        if (!ui && frame && frame->GetColumnManager().DoColumnSelectionDlg())
        {
            CGridParamFlagGuard guard(*GetParam());
            frame->GetColumnManager().ApplyColumnLayout(*this);
        }
        return true;
    case kAggregateViewCommand:
        if (!ui && frame)
            frame->ToggleViewMode();
        return true;
    case ID_EDIT_COPY:
        if (!ui)
            CopyShownColumns();
        return true;
    default: return CBasicTradingGrid::OnCmdMsg(id, ui);
    }
}

void CMarketDepthView::CollectCommandIds(std::set<uint32_t>& ids) const
{
    ids.insert({kAutosizeCommand, kSelectColumnsCommand, kAggregateViewCommand, ID_EDIT_COPY});
    CBasicTradingGrid::CollectCommandIds(ids);
}

bool CMarketDepthView::OnShortcutCommand(int32_t command)
{
    if (command == kToggleAggregatedShortcut)
    {
        if (CMarketDepth* frame = GetFrame(); frame && frame->GetSession())
            frame->ToggleViewMode();
        return true;
    }
    if (command == kShowMarketDepthShortcut)
        return false;
    return CBasicTradingGrid::OnShortcutCommand(command);
}

void CMarketDepthView::AutosizeColumns()
{
    if (!GetParam())
        return;
    CUserResize user(m_userResize);
    const bool locked = GetParam()->IsLockReadOnly();
    GetParam()->SetLockReadOnly(false);
    BeginTrans(L"Autosize Columns");
    bool failed = false;
    for (ROWCOL col = 0; col <= GetColCount() && !failed; ++col)
        if (!IsColHidden(col) && !ResizeColWidthsToFit(CGXRange(0, col, GetRowCount(), col), gridmodel::kUpdateNone))
            failed = true;
    if (failed)
        Rollback();
    else
        CommitTrans();
    GetParam()->SetLockReadOnly(locked);
    Redraw(gridmodel::kUpdateNow);
}

int CMarketDepthView::OnLButtonDblClkRowCol(ROWCOL row, ROWCOL col)
{
    if (row == 0 && col > 0 && col <= GetColCount() && GetRowCount() >= 1)
    {
        CUserResize user(m_userResize);
        CGridParamFlagGuard guard(*GetParam());
        ResizeColWidthsToFit(CGXRange(1, col, GetRowCount(), col));
        return 1;
    }
    return CBasicTradingGrid::OnLButtonDblClkRowCol(row, col);
}

int CMarketDepthView::GetAggregateViewState() const
{
    CMarketDepth* frame = GetFrame();
    const bool aggregated = frame && frame->GetCurrentViewMode() == CMarketDepth::kAggregatedView;
    if (HasSession())
        return aggregated ? MenuItemChecked : MenuItemUnchecked;
    return aggregated ? MenuItemGrayedChecked : MenuItemGrayed;
}

bool CMarketDepthView::ShowMarketDepthMenu(const QPoint& point)
{
    std::shared_ptr<CMenuMgr> menu = GetMenuFactory() ? GetMenuFactory()->Create() : nullptr;
    bool shown = false;
    if (menu && GetSheet())
    {
        menu->SetItemState(kAggregateViewCommand, GetAggregateViewState());
        menu->SetItemState(kSelectColumnsCommand, MenuItemEnabled);
        menu->SetItemState(kAutosizeCommand, MenuItemEnabled);
        const QPoint screen = viewport()->mapToGlobal(point);
        // The chosen command comes back to this view.
        shown = menu->TrackPopupMenu(kMenuId, 0, screen.x(), screen.y(), gui::WindowOf(this), nullptr,
                                     MenuItemRemoved);
    }
    if (!shown)
        platform::MessageBox(kMenuFailed, platform::GetApplicationTitle(), platform::MB_OK | platform::MB_ICONERROR,
                             this);
    return shown;
}

bool CMarketDepthView::OnGridContextMenu(QContextMenuEvent& event, ROWCOL row, ROWCOL col)
{
    const QPoint point = viewport()->mapFromGlobal(event.globalPos());
    ROWCOL hitRow = 0;
    ROWCOL hitCol = 0;
    const int hit = HitTest(point, hitRow, hitCol);
    if (hit == gui::GX_NOHIT)
    {
        ShowMarketDepthMenu(point);
        return true;
    }
    if (row == 0)
    {
        ShowMarketDepthMenu(point);
        return true;
    }
    (void)col;
    return CBasicTradingGrid::OnGridContextMenu(event, row, col);
}

void CMarketDepthView::UpdateMenuItemStates(CMenuMgr& manager, CGridDispObj* object)
{
    CBasicTradingGrid::UpdateMenuItemStates(manager, object);
    for (const uint32_t id : kOpeningCommands)
        manager.ClearItemState(id);
    for (uint32_t id = kFirstFavourite; id <= kLastFavourite; ++id)
        manager.ClearItemState(id);
}

std::wstring CMarketDepthView::GetTooltipText(ROWCOL row, ROWCOL col, CGridDispObj*& object)
{
    if (row == 0 && col >= 1 && col <= GetColCount())
    {
        object = nullptr;
        if (CMarketDepth* frame = GetFrame())
        {
            try
            {
                return frame->GetColumnManager().GetLongTitleAt(col);
            }
            catch (const std::out_of_range&)
            {
                return {};
            }
        }
        return {};
    }
    return CBasicTradingGrid::GetTooltipText(row, col, object);
}

std::wstring CMarketDepthView::CopyShownColumnsText() const
{
    gridmodel::CGXRangeList ranges;
    if (!CopyRangeList(ranges, true) || ranges.empty())
        return {};
    std::wstring text;
    for (const CGXRange& selected : ranges)
    {
        // Whole rows and columns become cells of the grid.
        CGXRange range = selected;
        range.top = std::max<ROWCOL>(range.top, 1);
        range.left = std::max<ROWCOL>(range.left, 1);
        range.bottom = std::min(range.bottom, GetRowCount());
        range.right = std::min(range.right, GetColCount());
        if (range.top > range.bottom || range.left > range.right)
            continue;
        std::vector<ROWCOL> shown;
        for (ROWCOL col = range.left; col <= range.right; ++col)
            if (!IsColHidden(col))
                shown.push_back(col);
        if (shown.empty())
            continue;
        auto* self = const_cast<CMarketDepthView*>(this);
        for (ROWCOL row = range.top; row <= range.bottom; ++row)
        {
            for (size_t i = 0; i < shown.size(); ++i)
            {
                if (i > 0)
                    text += L'\t';
                text += self->GetCellText(row, shown[i]);
            }
            text += L"\r\n";
        }
    }
    return text;
}

bool CMarketDepthView::CopyShownColumns()
{
    const std::wstring text = CopyShownColumnsText();
    if (text.empty())
        return false;
    auto data = std::make_unique<QMimeData>();
    data->setText(gui::ToQString(text));
    QApplication::clipboard()->setMimeData(data.release());
    return true;
}

bool CMarketDepthView::OnGridKeyDown(QKeyEvent& event)
{
    if (event.matches(QKeySequence::Copy))
    {
        CopyShownColumns();
        return true;
    }
    return CBasicTradingGrid::OnGridKeyDown(event);
}

std::optional<int32_t> CMarketDepthView::GetStoredColumnWidth(ROWCOL col) const
{
    if (IsColHidden(col))
        return 0;
    const auto& sizes = GetParam()->GetCols().sizes;
    const auto found = sizes.find(col);
    if (found == sizes.end())
        return std::nullopt;
    return found->second;
}

bool CMarketDepthView::SetColWidth(ROWCOL first, ROWCOL last, int32_t width, unsigned flags, gridmodel::GXCmdType type)
{
    const bool done = CBasicTradingGrid::SetColWidth(first, last, width, flags, type);
    if (done && (m_userResize > 0 || m_tracking))
        OnChangedColWidths(first, last);
    return done;
}

bool CMarketDepthView::ResizeColWidthsToFit(const CGXRange& range, unsigned flags, gridmodel::GXCmdType type)
{
    const bool done = CBasicTradingGrid::ResizeColWidthsToFit(range, flags, type);
    if (done && m_userResize > 0)
        OnChangedColWidths(range.left, std::min(range.right, GetColCount()));
    return done;
}

bool CMarketDepthView::StoreStyleRowCol(ROWCOL row, ROWCOL col, const gridmodel::CGXStyle* style,
                                        gridmodel::GXModifyType mt, int nType)
{
    const bool stored = CBasicTradingGrid::StoreStyleRowCol(row, col, style, mt, nType);
    if (!stored || nType != 0 || col == 0 || !style || !style->GetIncludeValue() || m_wideningDue)
        return stored;
    m_wideningDue = true;
    QTimer::singleShot(0, this, [view = QPointer<CMarketDepthView>(this)] {
        if (view)
            view->WidenColumnsToTexts();
    });
    return stored;
}

void CMarketDepthView::WidenColumnsToTexts()
{
    m_wideningDue = false;
    if (!GetParam())
        return;
    bool widened = false;
    for (ROWCOL col = 1; col <= GetColCount(); ++col)
    {
        if (IsColHidden(col))
            continue;
        int32_t needed = 0;
        for (ROWCOL row = 0; row <= GetRowCount(); ++row)
            needed = std::max(needed, CalcCellSize(row, col).first);
        if (needed > GetColWidth(col))
            widened = CBasicTradingGrid::SetColWidth(col, col, needed, gridmodel::kUpdateNone) || widened;
    }
    if (widened)
        Redraw(gridmodel::kUpdateNow);
}

void CMarketDepthView::OnChangedColWidths(ROWCOL first, ROWCOL last)
{
    if (m_tracking)
        return;
    CMarketDepth* frame = GetFrame();
    if (!frame)
        return;
    for (ROWCOL col = first; col <= last; ++col)
        frame->GetColumnManager().RecordColumnWidth(col);
}

void CMarketDepthView::BeginColumnTracking()
{
    m_tracking = true;
    m_trackedFirst = 0;
    m_trackedLast = 0;
}

void CMarketDepthView::EndColumnTracking()
{
    if (!m_tracking)
        return;
    m_tracking = false;
    if (m_trackedFirst)
        OnChangedColWidths(m_trackedFirst, m_trackedLast);
    m_trackedFirst = 0;
    m_trackedLast = 0;
}

bool CMarketDepthView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == horizontalHeader()->viewport())
    {
        // The header's own menu: the table never hears of a right-click on
        // its header.
        if (event->type() == QEvent::ContextMenu)
        {
            const auto* menu = static_cast<QContextMenuEvent*>(event);
            ShowMarketDepthMenu(viewport()->mapFromGlobal(menu->globalPos()));
            return true;
        }
        const bool tracks = GetParam() && GetParam()->GetTrackColWidthMask() != 0;
        if (event->type() == QEvent::MouseButtonPress && tracks)
            BeginColumnTracking();
        else if (event->type() == QEvent::MouseButtonRelease)
            EndColumnTracking();
    }
    return CBasicTradingGrid::eventFilter(watched, event);
}

std::wstring CMarketDepthView::GetLinkIdentifier() const
{
    CMarketDepth* frame = GetFrame();
    return frame ? GuidToWString(frame->GetIdentifier()) : std::wstring();
}

void CMarketDepthView::SetChannel(nsDynamicInstLink::CChannelId channel)
{
    if (channel == GetChannel())
        return;
    if (m_registered && GetChannel() != nsDynamicInstLink::kNoChannel && m_registry)
    {
        m_registry->Unregister(*this);
        m_registered = false;
    }
    CDynamicInstLink::SetChannel(channel);
    if (m_registry && !m_registered && channel != nsDynamicInstLink::kNoChannel)
    {
        m_registry->Register(*this);
        m_registered = true;
    }
    if (CMarketDepth* frame = GetFrame())
        frame->UpdateTitle();
}

int32_t CMarketDepthView::GetLinkAccountId() const
{
    const CMarketDepth* frame = GetFrame();
    const CMarketDepthSource* source = frame ? frame->GetSource() : nullptr;
    return source ? source->GetAccountId() : 0;
}

void CMarketDepthView::OnLinkedInstrumentSelected(const CInstLocator& locator)
{
    m_locator = locator;
    if (CMarketDepth* frame = GetFrame())
    {
        frame->GetColumnManager().UpdatePricesInterestFields();
        frame->UpdateTitle();
        frame->RefreshHeaders();
    }
    SetTopRow(1);
}
