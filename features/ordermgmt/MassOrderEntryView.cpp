#include "features/ordermgmt/MassOrderEntryView.h"

#include "features/ordermgmt/MassOrderEntryControls.h"
#include "grid/workbook/GridSheet.h"
#include "grid/dde/LinkClient.h"
#include "platform/gridmodel/GXGridParam.h"
#include "platform/gridmodel/GXStylesMap.h"
#include "platform/gui/GXUserAttributes.h"
#include "session/OrdoSession.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "ui/controls/MenuMgr.h"

#include <QHeaderView>

#include <map>
#include <set>
#include <utility>
#include <QtCore/QEvent>

using gridmodel::CGXRange;
using gridmodel::CGXStyle;

const CMassOrderEntryView::CToggle CMassOrderEntryView::kToggles[8] = {
    {kToggleBrokerCompany, CMassOrderEntryObj::kBrokerCodeField},
    {kToggleTraderCompany, CMassOrderEntryObj::kTraderCodeField},
    {kTogglePriceOwner, CMassOrderEntryObj::kOwnerField},
    {kToggleHiddenQuantity, CMassOrderEntryObj::kHiddenQuantityField},
    {kToggleHiddenDelta, CMassOrderEntryObj::kHiddenDeltaField},
    {kToggleAllOrNone, CMassOrderEntryObj::kAllOrNoneField},
    {kToggleExpiryType, CMassOrderEntryObj::kExpiryTypeField},
    {kToggleExpiry, CMassOrderEntryObj::kExpiryTimeField},
};

namespace
{
constexpr int kMenuEnabled = 0;
constexpr int kMenuGrayed = 4;
constexpr int kMenuChecked = 8;
constexpr const wchar_t* kEllipsisDots = L"1";
}

CMassOrderEntryView::CMassOrderEntryView(QWidget* parent, platform::IWindowThreadLoop* loop)
    : CBasicTradingGrid(parent, loop)
{
    // Column widths follow the user's drags within the hooks; row heights
    // stay as the grid sets them.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int oldSize, int newSize) {
        // Only the user's drags are checked and taken into the grid; the
        // grid's own changes (hiding a column among them) come from it.
        if (m_resizing || !m_userDragging)
            return;
        const auto col = static_cast<ROWCOL>(section + 1);
        if (!CanStartColumnResize(col) || !CanTakeColumnWidth(col, newSize))
        {
            m_resizing = true;
            horizontalHeader()->resizeSection(section, oldSize);
            m_resizing = false;
            return;
        }
        m_resizing = true;
        SetColWidth(col, col, newSize, gridmodel::kUpdateNone);
        m_resizing = false;
    });
}

CMassOrderEntryView::~CMassOrderEntryView() = default;

bool CMassOrderEntryView::eventFilter(QObject* object, QEvent* event)
{
    if (object == horizontalHeader()->viewport())
    {
        if (event->type() == QEvent::MouseButtonPress)
            m_userDragging = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            m_userDragging = false;
    }
    return CBasicTradingGrid::eventFilter(object, event);
}

CMassOrderEntryDoc* CMassOrderEntryView::GetMoeDocument() const
{
    return dynamic_cast<CMassOrderEntryDoc*>(GetDocument());
}

size_t CMassOrderEntryView::LayoutCount() const
{
    const CMassOrderEntryDoc* document = GetMoeDocument();
    return document ? document->GetColumnCount() : 0;
}

void CMassOrderEntryView::AttachSheet(CGridSheet* sheet, IMwiMarshaller* marshaller, CKBShortcutMapper* mapper)
{
    SetKeyHandler(marshaller, mapper);
    CBasicTradingGrid::AttachSheet(sheet);
    m_liveEdits = true;
}

void CMassOrderEntryView::OnInitialUpdate()
{
    CBasicTradingGrid::OnInitialUpdate();
    setAcceptDrops(false);
    EnableOleDataSource(0);
    EnableOleDropTarget(0);
    gridmodel::CGXGridParam& param = *GetParam();
    param.EnableMoveRows(false);
    param.EnableMoveCols(false);
    // Row heights are the grid's alone; column widths follow the user's
    // drags within the hooks.
    param.SetTrackRowHeightMask(0);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setDragEnabled(false);
    // Enter leaves the current cell where it is.
    SetEnterKeyAction(EnterKeyAction::stay);
    RegisterControl(std::make_unique<moe::CMassOrderEntrySpinControl>());
    RegisterControl(std::make_unique<moe::CMassOrderEntryDropdownControl>());
    RegisterControl(std::make_unique<moe::CMassOrderEntryPriceTypeControl>());
    RegisterControl(std::make_unique<moe::CMassOrderEntryCheckBoxControl>());
    RegisterControl(std::make_unique<moe::CMassOrderEntryDateTimeControl>());
    gridmodel::CGXStylesMap& styles = param.GetStylesMap();
    // Texts cut by their cell end in an ellipsis.
    styles.GetColHeaderStyle()
        .SetReadOnly(true)
        .SetWrapText(true)
        .SetFont(gridmodel::CGXFont().SetSize(8).SetBold(true))
        .SetUserAttribute(gui::GX_IDS_UA_ELLIPSISTYPE, kEllipsisDots);
    styles.GetStandardStyle()
        .SetFont(gridmodel::CGXFont().SetSize(8).SetBold(false))
        .SetUserAttribute(gui::GX_IDS_UA_ELLIPSISTYPE, kEllipsisDots);
    param.EnableUndo(true);
    // Every data row's view is this one.
    if (CGridSheet* sheet = GetSheet())
    {
        std::vector<CGridDispObj*> objects;
        sheet->GetDispObjsInRange(CGXRange::Table(), objects);
        for (CGridDispObj* object : objects)
            if (auto* row = dynamic_cast<CMassOrderEntryObj*>(object))
                row->SetView(this);
    }
}

std::wstring CMassOrderEntryView::Alias(int32_t alias) const
{
    std::wstring text = alias == kBidAlias ? L"Bid" : L"Ask";
    if (CGridSheet* sheet = GetSheet())
    {
        std::vector<CGridDispObj*> objects;
        sheet->GetDispObjsInRange(CGXRange::Table(), objects);
        for (CGridDispObj* object : objects)
            if (auto* row = dynamic_cast<CMassOrderEntryObj*>(object))
                if (const auto* session = row->GetSession())
                {
                    const std::wstring named =
                        session->GetTradingDB().GetAliasForInstrument(row->GetInstLocator().GetInstrumentId(), alias);
                    return named.empty() ? text : named;
                }
    }
    return text;
}

void CMassOrderEntryView::InitLayout()
{
    gridmodel::CGXGridParam& param = *GetParam();
    param.SetLockReadOnly(false);
    SetRowHeight(1, 1, GetRowHeight(1) * 2, gridmodel::kUpdateNone);
    SetColWidth(0, 0, kRowHeaderWidth, gridmodel::kUpdateNone);
    SetStyleRange(CGXRange().SetRows(1, 1), &param.GetStylesMap().GetColHeaderStyle(), gridmodel::modifyCopy, -1,
                  gridmodel::kUpdateNone);
    SetRowCount(2, gridmodel::kUpdateNone);
    SetColCount(static_cast<ROWCOL>(2 * LayoutCount() + 4), gridmodel::kUpdateNone);
    SetFrozenRows(1, 1, gridmodel::kUpdateNone);
    SetFrozenCols(0, 0, gridmodel::kUpdateNone);
    CGXStyle readOnly;
    readOnly.SetReadOnly(true);
    SetStyleRange(CGXRange(2, 1, 2, GetColCount()), &readOnly, gridmodel::modifyOverride, 0,
                  gridmodel::kUpdateNone);
    WriteCaptions();
    param.SetLockReadOnly(true);
    EmptyUndoRedoLists();
    Redraw(gridmodel::kUpdateNow);
}

void CMassOrderEntryView::WriteCovers()
{
    const ROWCOL count = GetColCount();
    if (count < 4)
        return;
    const ROWCOL middle = (count - 3) / 2 + 3;
    CGXStyle empty;
    empty.SetValue(std::wstring());
    SetStyleRange(CGXRange(0, 0, 0, count), &empty, gridmodel::modifyOverride, 0, gridmodel::kUpdateNone);
    SetCoveredCellsRowCol(0, 3, 0, middle, gridmodel::kUpdateNone);
    SetCoveredCellsRowCol(0, middle + 1, 0, count, gridmodel::kUpdateNone);
    SetValueRange(CGXRange(0, 3), Alias(kBidAlias), gridmodel::kUpdateNone);
    SetValueRange(CGXRange(0, middle + 1), Alias(kAskAlias), gridmodel::kUpdateNone);
}

void CMassOrderEntryView::WriteCaptions()
{
    const CMassOrderEntryDoc* document = GetMoeDocument();
    if (!document)
        return;
    gridmodel::CGXGridParam& param = *GetParam();
    const bool lock = param.IsLockReadOnly();
    param.SetLockReadOnly(false);
    const size_t n = document->GetColumnCount();
    const auto caption = [this](ROWCOL col, const std::wstring& text) {
        SetValueRange(CGXRange(1, col), text, gridmodel::kUpdateNone);
    };
    caption(1, L"Account");
    caption(2, CMassOrderEntryDoc::GetColumnCaption(CMassOrderEntryDoc::kInstrumentField));
    caption(3, L"State");
    caption(static_cast<ROWCOL>(2 * n + 4), L"State");
    for (size_t i = 0; i < n; ++i)
    {
        caption(BidColumn(i), document->GetColumnCaptionAt(i));
        caption(AskColumn(i), document->GetColumnCaptionAt(i));
    }
    WriteCovers();
    param.SetLockReadOnly(lock);
}

void CMassOrderEntryView::ShowField(int32_t field, bool visible)
{
    const CMassOrderEntryDoc* document = GetMoeDocument();
    if (!document || !document->HasColumn(field))
        return;
    const size_t index = document->FindColumn(field);
    HideCols(BidColumn(index), BidColumn(index), !visible, gridmodel::kUpdateNone, gridmodel::cmdDo);
    HideCols(AskColumn(index), AskColumn(index), !visible, gridmodel::kUpdateNone, gridmodel::cmdDo);
    Redraw(gridmodel::kUpdateNow);
}

void CMassOrderEntryView::ApplyVisibility()
{
    const CMassOrderEntryDoc* document = GetMoeDocument();
    if (!document)
        return;
    for (size_t i = 0; i < document->GetColumnCount(); ++i)
    {
        const bool hide = !document->IsColumnVisibleAt(i);
        HideCols(BidColumn(i), BidColumn(i), hide, gridmodel::kUpdateNone, gridmodel::cmdDo);
        HideCols(AskColumn(i), AskColumn(i), hide, gridmodel::kUpdateNone, gridmodel::cmdDo);
    }
}

void CMassOrderEntryView::ToggleField(uint32_t command)
{
    CMassOrderEntryDoc* document = GetMoeDocument();
    if (!document)
        return;
    for (const CToggle& toggle : kToggles)
        if (toggle.command == command && document->HasColumn(toggle.field))
        {
            const size_t index = document->FindColumn(toggle.field);
            const bool visible = !document->IsColumnVisibleAt(index);
            document->SetColumnVisibleAt(index, visible);
            ShowField(toggle.field, visible);
        }
}

void CMassOrderEntryView::FitColumnWidths()
{
    if (GetColCount() == 0 || GetRowCount() == 0)
        return;
    ResizeColWidthsToFit(CGXRange(1, 1, GetRowCount(), GetColCount()), gridmodel::kUpdateNow);
}

void CMassOrderEntryView::ApplyColumnChanges(const CMassOrderEntryDoc::CChangedColumns& changed, bool insert)
{
    gridmodel::CGXGridParam& param = *GetParam();
    const bool lock = param.IsLockReadOnly();
    param.SetLockReadOnly(false);
    for (auto position = changed.rbegin(); position != changed.rend(); ++position)
    {
        const auto col = static_cast<ROWCOL>(*position);
        if (insert)
            InsertCols(col, 1, nullptr, nullptr, nullptr, 0, gridmodel::kUpdateNone);
        else if (col <= GetColCount())
            RemoveCols(col, col, gridmodel::kUpdateNone);
    }
    if (insert)
    {
        // The inserted columns took the covers' place: lay them out again.
        const ROWCOL count = GetColCount();
        for (ROWCOL col = 0; col <= count; ++col)
            SetCoveredCellsRowCol(0, col, 0, col, gridmodel::kUpdateNone);
        WriteCaptions();
    }
    ApplyVisibility();
    param.SetLockReadOnly(lock);
    Redraw(gridmodel::kUpdateNow);
}

void CMassOrderEntryView::ShowRows()
{
    CGridSheet* sheet = GetSheet();
    if (!sheet)
        return;
    std::vector<CGridDispObj*> objects;
    sheet->GetDispObjsInRange(CGXRange::Table(), objects);
    for (CGridDispObj* object : objects)
        if (auto* row = dynamic_cast<CMassOrderEntryObj*>(object))
        {
            row->SetView(this);
            if (row->IsShown())
                row->RedrawAll();
            else
                row->OnPlaced();
        }
}

void CMassOrderEntryView::ResetAfterLoad(bool keepHistory)
{
    if (!keepHistory)
        EmptyUndoRedoLists();
    if (CGridSheet* sheet = GetSheet())
    {
        if (keepHistory)
            sheet->GetMapper().ReindexAll();
        else
            sheet->GetMapper().UpdateAllInterests();
        std::vector<CGridDispObj*> objects;
        sheet->GetDispObjsInRange(CGXRange::Table(), objects);
        for (CGridDispObj* object : objects)
            if (auto* row = dynamic_cast<CMassOrderEntryObj*>(object))
                row->SetView(this);
    }
    Invalidate();
}

bool CMassOrderEntryView::ClearSelectedEntries()
{
    CGridSheet* sheet = GetSheet();
    if (!sheet)
        return true;
    gridmodel::CGXRangeList ranges;
    if (!CopyRangeList(ranges, true))
        return true;
    if (ILinkClient* links = sheet->GetLinkClient())
        links->DeleteLinks(ranges);
    const ROWCOL lastRow = GetRowCount();
    const ROWCOL lastCol = GetColCount();
    std::set<std::pair<CMassOrderEntryObj*, int32_t>> sides;
    for (CGXRange range : ranges)
    {
        range = CGXRange(std::max<ROWCOL>(range.top, GetHeaderRows() + 1), std::max<ROWCOL>(range.left, 1),
                         std::min(range.bottom, lastRow), std::min(range.right, lastCol));
        for (ROWCOL row = range.top; row <= range.bottom; ++row)
            for (ROWCOL col = range.left; col <= range.right; ++col)
                if (auto* object = moe::FindRowAt(*this, row, col))
                {
                    const int32_t side = object->GetColumnField(static_cast<int32_t>(col - object->GetLeft())).side;
                    if (side != 0)
                        sides.emplace(object, side);
                }
    }
    for (const auto& [object, side] : sides)
        object->ClearEntries(side);
    return true;
}

namespace
{
// Whether sides of rows had a working order; executed, it clears the sides
// that had none, and records the sides as they are for the way back. A row
// that left its place (or the grid) is passed over.
class CSideOrdersCommand : public gridmodel::CGXCommand
{
public:
    struct CEntry
    {
        // Compared only, never followed: the row found at the place must be
        // this one.
        const CMassOrderEntryObj* row = nullptr;
        gridmodel::ROWCOL top = 0;
        gridmodel::ROWCOL left = 0;
        int32_t side = 0;
        bool hadOrder = false;
    };
    explicit CSideOrdersCommand(std::vector<CEntry> entries) : m_entries(std::move(entries)) {}

    bool Execute(gridmodel::CGXGridCore& grid, gridmodel::GXCmdType type) override
    {
        auto* view = dynamic_cast<gui::CGXGridView*>(&grid);
        std::vector<CEntry> now;
        for (const CEntry& entry : m_entries)
        {
            CMassOrderEntryObj* row = view ? moe::FindRowAt(*view, entry.top, entry.left) : nullptr;
            if (!row || row != entry.row)
                continue;
            now.push_back(CEntry{row, entry.top, entry.left, entry.side, row->GetSideRecord(entry.side) != nullptr});
            if (!entry.hadOrder && now.back().hadOrder)
                row->ClearEntries(entry.side);
        }
        if (type != gridmodel::cmdRollback)
            grid.AddCommand(std::make_unique<CSideOrdersCommand>(std::move(now)), type);
        return true;
    }

private:
    std::vector<CEntry> m_entries;
};
}

void CMassOrderEntryView::RestoreCellStyle(ROWCOL row, ROWCOL col, const CGXStyle* style)
{
    if (moe::FindRowAt(*this, row, col))
        if (auto* control = dynamic_cast<moe::CMassOrderEntryControl*>(GetControl(row, col)))
        {
            // The text is read as the stored style's own control wrote it.
            const auto* writer = style && style->GetIncludeControl()
                                     ? dynamic_cast<moe::CMassOrderEntryControl*>(GetRegisteredControl(style->GetControl()))
                                     : nullptr;
            const std::wstring text = style ? (writer ? writer : control)->EnteredText(*style) : std::wstring();
            control->SetControlText(*this, row, col, text);
            return;
        }
    CBasicTradingGrid::RestoreCellStyle(row, col, style);
}

std::unique_ptr<gridmodel::CGXCommand> CMassOrderEntryView::CaptureControlState(const CGXRange& block)
{
    std::vector<CSideOrdersCommand::CEntry> entries;
    std::set<std::pair<const CMassOrderEntryObj*, int32_t>> seen;
    for (ROWCOL row = std::max<ROWCOL>(block.top, GetHeaderRows() + 1); row <= block.bottom; ++row)
        for (ROWCOL col = block.left; col <= block.right; ++col)
            if (const CMassOrderEntryObj* object = moe::FindRowAt(*this, row, col))
            {
                const int32_t side = object->GetColumnField(static_cast<int32_t>(col - object->GetLeft())).side;
                if ((side == kBidSide || side == kAskSide) && seen.emplace(object, side).second)
                    entries.push_back({object, object->GetTop(), object->GetLeft(), side,
                                       object->GetSideRecord(side) != nullptr});
            }
    if (entries.empty())
        return nullptr;
    return std::make_unique<CSideOrdersCommand>(std::move(entries));
}

void CMassOrderEntryView::UpdateMenuItemStates(CMenuMgr& manager, CGridDispObj* object)
{
    const CMassOrderEntryDoc* document = GetMoeDocument();
    if (m_menuRow <= 1 && document)
    {
        manager.ClearAllItemStates();
        for (const CToggle& toggle : kToggles)
            if (document->HasColumn(toggle.field))
            {
                const size_t index = document->FindColumn(toggle.field);
                manager.SetItemState(toggle.command,
                                     document->IsColumnVisibleAt(index) ? kMenuChecked : kMenuEnabled);
                manager.SetItemText(toggle.command, document->GetColumnCaptionAt(index));
            }
        manager.SetItemState(kFitColumns, kMenuEnabled);
        return;
    }
    CMassOrderEntryObj* row = dynamic_cast<CMassOrderEntryObj*>(object);
    if (!row)
    {
        gridmodel::CGXRangeList ranges;
        CopyRangeList(ranges, true);
        for (const CGXRange& range : ranges)
        {
            for (ROWCOL r = std::max<ROWCOL>(range.top, kFirstDataRow); !row && r <= std::min(range.bottom, GetRowCount());
                 ++r)
                for (ROWCOL c = std::max<ROWCOL>(range.left, 1); !row && c <= std::min(range.right, GetColCount()); ++c)
                    row = moe::FindRowAt(*this, r, c);
            if (row)
                break;
        }
    }
    if (!row && !IsDesignMode())
    {
        manager.ClearAllItemStates();
        for (uint32_t id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_PASTE_LINK, uint32_t(ID_EDIT_CLEAR)})
            manager.SetItemState(id, kMenuGrayed);
        manager.SetItemText(ID_EDIT_CLEAR, CMassOrderEntryObj::kClearEntriesText);
        return;
    }
    ROWCOL currentRow = 0, currentCol = 0;
    const bool moved = GetCurrentCell(currentRow, currentCol) && currentCol < 1;
    if (moved)
        gridmodel::CGXGridCore::SetCurrentCell(currentRow, 1, gridmodel::kUpdateNone);
    CBasicTradingGrid::UpdateMenuItemStates(manager, row);
    if (moved)
        gridmodel::CGXGridCore::SetCurrentCell(currentRow, currentCol, gridmodel::kUpdateNone);
}

bool CMassOrderEntryView::OnGridContextMenu(QContextMenuEvent& event, ROWCOL row, ROWCOL col)
{
    m_menuRow = row;
    return CBasicTradingGrid::OnGridContextMenu(event, row, col);
}

std::wstring CMassOrderEntryView::GetCellText(ROWCOL row, ROWCOL col)
{
    if (row == 0 || col == 0)
        return GetValueRowCol(row, col);
    return CBasicTradingGrid::GetCellText(row, col);
}

bool CMassOrderEntryView::SetCurrentCell(ROWCOL row, ROWCOL col, unsigned flags)
{
    if (row <= 1)
        return false;
    return CBasicTradingGrid::SetCurrentCell(row, col, flags);
}

bool CMassOrderEntryView::CanStartColumnResize(ROWCOL col) const { return !IsColHidden(col); }

bool CMassOrderEntryView::CanTakeColumnWidth(ROWCOL, int32_t width) const { return width >= kMinDraggedWidth; }

bool CMassOrderEntryView::OnCmdMsg(uint32_t id, gui::CCmdUI* ui)
{
    const CMassOrderEntryDoc* document = GetMoeDocument();
    for (const CToggle& toggle : kToggles)
        if (toggle.command == id)
        {
            if (ui)
            {
                ui->Enable(document && document->HasColumn(toggle.field));
                ui->SetCheck(document && document->IsColumnVisibleAt(document->FindColumn(toggle.field)) ? 1 : 0);
            }
            else
                ToggleField(id);
            return true;
        }
    if (id == kFitColumns)
    {
        if (ui)
            ui->Enable(true);
        else
            FitColumnWidths();
        return true;
    }
    return CBasicTradingGrid::OnCmdMsg(id, ui);
}

void CMassOrderEntryView::CollectCommandIds(std::set<uint32_t>& ids) const
{
    for (const CToggle& toggle : kToggles)
        ids.insert(toggle.command);
    ids.insert(kFitColumns);
    CBasicTradingGrid::CollectCommandIds(ids);
}
