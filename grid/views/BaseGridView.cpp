#include "grid/views/BaseGridView.h"

#include <algorithm>
#include <cmath>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

#include "grid/views/DisplayPropertiesDialogue.h"
#include "grid/views/ExcelStyleGridSetup.h"
#include "grid/views/GridFormatOptions.h"
#include "grid/views/GridHelper.h"
#include "grid/views/GridPrintDefaults.h"
#include "grid/views/GridStyleSheet.h"
#include "platform/gridmodel/GXProperties.h"
#include "platform/gridmodel/GXStylesMap.h"
#include "platform/gui/Document.h"
#include "platform/gui/GXHeaderFooterDialog.h"
#include "platform/gui/GXPrintPropertiesDialog.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WinApp.h"
#include "platform/windowing/Prompter.h"
#include "ui/dialogs/NumericEditDlg.h"

using gridmodel::CGXRange;
using gridmodel::CGXRangeList;
using gridmodel::CGXStyle;
using gridmodel::ROWCOL;

namespace
{
// The last zoom any grid view was asked for (window thread only).
int g_lastRequestedZoom = 100;

// The kit's own names of its transactions.
const wchar_t* const kResizeTransaction = L"Resize Cells";
const wchar_t* const kFormatTransaction = L"Format Cells";

const wchar_t* const kDimensionsRefused = L"Cannot set the new grid dimensions as this would hide grid objects";

// Sets a flag for the life of the object and clears it afterwards.
class CBaseGridUpdateScope
{
public:
    explicit CBaseGridUpdateScope(bool& flag) : m_flag(flag), m_saved(flag) { m_flag = true; }
    ~CBaseGridUpdateScope() { m_flag = m_saved; }
    CBaseGridUpdateScope(const CBaseGridUpdateScope&) = delete;
    CBaseGridUpdateScope& operator=(const CBaseGridUpdateScope&) = delete;

private:
    bool& m_flag;
    bool m_saved;
};

// The whole number a size entered as a double stands for, within 0 to the
// largest size a row or column may have.
int32_t ClampCellSize(double value)
{
    if (!(value > 0))
        return 0;
    return static_cast<int32_t>(std::min(std::trunc(value), double(CBaseGridView::kMaxCellSize)));
}

// A grid dimension entered as a double, as a count the kit takes.
ROWCOL TruncateCount(double value)
{
    if (!(value > 0))
        return 0;
    return static_cast<ROWCOL>(std::min(std::trunc(value), 4294967294.0));
}
}

CBaseGridView::CBaseGridView(QWidget* parent)
    : gui::CGXGridView(parent), m_setup(std::make_unique<CExcelStyleGridSetup>())
{
    EnableOleDropTarget(kDragDropFlags);
    RegisterCommands();
}

CBaseGridView::~CBaseGridView() = default;

int CBaseGridView::GetLastRequestedZoom() { return g_lastRequestedZoom; }

void CBaseGridView::SetLastRequestedZoom(int zoom) { g_lastRequestedZoom = zoom; }

void CBaseGridView::SetZoom(int zoom, bool force, unsigned flags)
{
    if (force || zoom < g_lastRequestedZoom || zoom <= 100)
        gui::CGXGridView::SetZoom(zoom, flags);
    g_lastRequestedZoom = zoom;
}

void CBaseGridView::SetZoom(int zoom, unsigned flags) { SetZoom(zoom, false, flags); }

void CBaseGridView::UpdateGridWindow() { repaint(); }

void CBaseGridView::MarkDocumentModified()
{
    if (m_document)
        m_document->SetModifiedFlag(true);
}

void CBaseGridView::SetModifiedFlag(bool modified)
{
    gui::CGXGridView::SetModifiedFlag(modified);
    if (modified && m_kitMarksDocument)
        MarkDocumentModified();
}

void CBaseGridView::OnInitialUpdate()
{
    SyncLayout();
    // Laid out once for both modes.
    SetMergeCellsMode(2, false);
    SetFloatCellsMode(2, true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    if (GetParam())
        GetParam()->SetInit(true);
}

void CBaseGridView::OnCancelMode()
{
    if (IsCurrentCellEditing())
        TransferCurrentCell(false);
    if (QWidget* grabber = QWidget::mouseGrabber(); grabber && (grabber == this || isAncestorOf(grabber)))
        grabber->releaseMouse();
}

void CBaseGridView::OnDropFiles(const std::vector<std::wstring>& paths)
{
    if (paths.empty())
        return;
    // The platform's drop handle carries at most 255 characters of a path.
    std::wstring path = paths.front().substr(0, 255);
    // The application opens it as the program opens its files: a workbook,
    // or the workbook a link file names.
    if (gui::CWinApp* app = gui::CWinApp::Get())
        app->OpenDocumentFile(path);
}

namespace
{
bool HasLocalFiles(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return true;
    return false;
}
}

void CBaseGridView::dragEnterEvent(QDragEnterEvent* event)
{
    if (HasLocalFiles(event->mimeData()))
    {
        event->acceptProposedAction();
        return;
    }
    gui::CGXGridView::dragEnterEvent(event);
}

void CBaseGridView::dragMoveEvent(QDragMoveEvent* event)
{
    if (HasLocalFiles(event->mimeData()))
    {
        event->acceptProposedAction();
        return;
    }
    gui::CGXGridView::dragMoveEvent(event);
}

void CBaseGridView::dropEvent(QDropEvent* event)
{
    if (HasLocalFiles(event->mimeData()))
    {
        std::vector<std::wstring> paths;
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile())
                paths.push_back(gui::FromQString(url.toLocalFile()));
        event->acceptProposedAction();
        OnDropFiles(paths);
        return;
    }
    gui::CGXGridView::dropEvent(event);
}

bool CBaseGridView::KitInsertRows(ROWCOL row, ROWCOL count, const std::vector<int32_t>* heights,
                                  const std::vector<CGXStyle>* cells, const std::vector<CGXStyle>* styles,
                                  ROWCOL colCount, unsigned flags, gridmodel::GXCmdType type)
{
    return gui::CGXGridView::InsertRows(row, count, heights, cells, styles, colCount, flags, type);
}

bool CBaseGridView::KitInsertCols(ROWCOL col, ROWCOL count, const std::vector<int32_t>* widths,
                                  const std::vector<CGXStyle>* cells, const std::vector<CGXStyle>* styles,
                                  ROWCOL rowCount, unsigned flags, gridmodel::GXCmdType type)
{
    return gui::CGXGridView::InsertCols(col, count, widths, cells, styles, rowCount, flags, type);
}

bool CBaseGridView::KitRemoveRows(ROWCOL first, ROWCOL last, unsigned flags, gridmodel::GXCmdType type)
{
    return gui::CGXGridView::RemoveRows(first, last, flags, type);
}

bool CBaseGridView::KitRemoveCols(ROWCOL first, ROWCOL last, unsigned flags, gridmodel::GXCmdType type)
{
    return gui::CGXGridView::RemoveCols(first, last, flags, type);
}

bool CBaseGridView::SetCurrentCell(ROWCOL row, ROWCOL col, unsigned flags)
{
    CBaseGridUpdateScope scope(m_inGridUpdate);
    return gui::CGXGridView::SetCurrentCell(row, col, flags);
}

void CBaseGridView::RedrawRowCol(const CGXRange& range, unsigned flags)
{
    CBaseGridUpdateScope scope(m_inGridUpdate);
    gui::CGXGridView::RedrawRowCol(range, flags);
}

void CBaseGridView::UpdateWindow() { UpdateGridWindow(); }

void CBaseGridView::paintEvent(QPaintEvent* event)
{
    CBaseGridUpdateScope scope(m_inGridUpdate);
    gui::CGXGridView::paintEvent(event);
}

void CBaseGridView::PaintFrozenPane(const std::function<void()>& paint)
{
    // The frozen rows and columns are drawn as the rest of the grid is (a
    // design-mode look included).
    CBaseGridUpdateScope scope(m_inGridUpdate);
    paint();
}

void CBaseGridView::OnRowHeightsChanged(ROWCOL first, ROWCOL last)
{
    MarkDocumentModified();
    gui::CGXGridView::OnRowHeightsChanged(first, last);
}

void CBaseGridView::OnColWidthsChanged(ROWCOL first, ROWCOL last)
{
    MarkDocumentModified();
    gui::CGXGridView::OnColWidthsChanged(first, last);
}

// Commands.
void CBaseGridView::RegisterCommands()
{
    OnCommand(ID_EDIT_CLEAR, [this] {
        if (!HandleClear())
        {
            QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            keyPressEvent(&del);
        }
    });
    // The kit's other edit commands, as its keys run them.
    OnCommand(gui::GX_ID_EDIT_COPY, [this] {
        if (CanCopy())
            Copy();
    });
    OnUpdateCommandUI(gui::GX_ID_EDIT_COPY, [this](gui::CCmdUI& ui) { ui.Enable(CanCopy()); });
    OnCommand(gui::GX_ID_EDIT_CUT, [this] { Cut(); });
    OnUpdateCommandUI(gui::GX_ID_EDIT_CUT, [this](gui::CCmdUI& ui) { ui.Enable(CanCut()); });
    OnCommand(gui::GX_ID_EDIT_PASTE, [this] {
        if (CanPaste())
            Paste();
    });
    OnUpdateCommandUI(gui::GX_ID_EDIT_PASTE, [this](gui::CCmdUI& ui) { ui.Enable(CanPaste()); });
    OnCommand(gui::GX_ID_EDIT_UNDO, [this] { Undo(); });
    OnUpdateCommandUI(gui::GX_ID_EDIT_UNDO, [this](gui::CCmdUI& ui) {
        ui.SetText(GetUndoMenuText() + kUndoKeyText);
        ui.Enable(CanUndo() && !IsInTransaction());
    });
    OnCommand(gui::GX_ID_EDIT_REDO, [this] { Redo(); });
    OnUpdateCommandUI(gui::GX_ID_EDIT_REDO, [this](gui::CCmdUI& ui) {
        ui.SetText(GetRedoMenuText() + kRedoKeyText);
        ui.Enable(CanRedo() && !IsInTransaction());
    });
    OnCommand(ID_ZOOM_100, [this] { SetZoom(100); });
    OnCommand(ID_ZOOM_IN, [this] { OnZoomIn(); });
    OnUpdateCommandUI(ID_ZOOM_IN, [this](gui::CCmdUI& ui) { ui.Enable(GetParam() && GetZoom() < kMaxZoom); });
    OnCommand(ID_ZOOM_OUT, [this] { OnZoomOut(); });
    OnUpdateCommandUI(ID_ZOOM_OUT, [this](gui::CCmdUI& ui) { ui.Enable(GetParam() && GetZoom() > kMinZoom); });
    OnCommand(ID_FREEZE_COLS, [this] { OnFreeze(true); });
    OnUpdateCommandUI(ID_FREEZE_COLS, [this](gui::CCmdUI& ui) { OnUpdateFreeze(ui, true); });
    OnCommand(ID_FREEZE_ROWS, [this] { OnFreeze(false); });
    OnUpdateCommandUI(ID_FREEZE_ROWS, [this](gui::CCmdUI& ui) { OnUpdateFreeze(ui, false); });
    OnCommand(ID_HEADER_ROW, [this] { OnToggleHeader(true); });
    OnUpdateCommandUI(ID_HEADER_ROW, [this](gui::CCmdUI& ui) { ui.SetCheck(IsRowHidden(0) ? 0 : 1); });
    OnCommand(ID_HEADER_COL, [this] { OnToggleHeader(false); });
    OnUpdateCommandUI(ID_HEADER_COL, [this](gui::CCmdUI& ui) { ui.SetCheck(IsColHidden(0) ? 0 : 1); });
    OnCommand(ID_FORMULA_VIEW, [this] { OnFormulaView(); });
    OnUpdateCommandUI(ID_FORMULA_VIEW, [this](gui::CCmdUI& ui) { ui.SetCheck(GetParam()->GetViewMode() == 2); });
    OnCommand(ID_INSERT_ROW, [this] { OnInsert(true); });
    OnCommand(ID_INSERT_COL, [this] { OnInsert(false); });
    OnCommand(ID_DELETE, [this] { OnDelete(); });
    OnCommand(ID_FIT_ROW_HEIGHTS, [this] { OnFit(true); });
    OnUpdateCommandUI(ID_FIT_ROW_HEIGHTS, [this](gui::CCmdUI& ui) { ui.Enable(HasCellOrSelection()); });
    OnCommand(ID_FIT_COL_WIDTHS, [this] { OnFit(false); });
    OnUpdateCommandUI(ID_FIT_COL_WIDTHS, [this](gui::CCmdUI& ui) { ui.Enable(HasCellOrSelection()); });
    OnCommand(ID_MERGE_CELLS, [this] { OnMerge(); });
    OnUpdateCommandUI(ID_MERGE_CELLS, [this](gui::CCmdUI& ui) {
        CGXRange target;
        bool merge = false;
        ui.Enable(IsDesignMode() && GetMergeTarget(target, merge));
    });
    const std::pair<uint32_t, gridmodel::GXHorizontalAlignment> alignments[] = {
        {ID_ALIGN_LEFT, gridmodel::GXHorizontalAlignment::left},
        {ID_ALIGN_CENTRE, gridmodel::GXHorizontalAlignment::centre},
        {ID_ALIGN_RIGHT, gridmodel::GXHorizontalAlignment::right},
    };
    for (const auto& [id, alignment] : alignments)
    {
        const auto a = alignment;
        OnCommand(id, [this, a] { OnAlign(a); });
        OnUpdateCommandUI(id, [this, a](gui::CCmdUI& ui) { OnUpdateAlign(ui, a); });
    }
    for (uint32_t id : {uint32_t(ID_BOLD), uint32_t(ID_ITALIC), uint32_t(ID_UNDERLINE)})
    {
        OnCommand(id, [this, id] { OnFontAttribute(id); });
        OnUpdateCommandUI(id, [this, id](gui::CCmdUI& ui) { OnUpdateFontAttribute(ui, id); });
    }
    OnCommand(ID_FORMAT_CELLS, [this] { OnFormatCells(); });
    OnUpdateCommandUI(ID_FORMAT_CELLS, [this](gui::CCmdUI& ui) { ui.Enable(HasCellOrSelection()); });
    OnCommand(ID_COL_WIDTH, [this] { OnCellSize(true); });
    OnUpdateCommandUI(ID_COL_WIDTH, [this](gui::CCmdUI& ui) { OnUpdateCellSize(ui, true); });
    OnCommand(ID_ROW_HEIGHT, [this] { OnCellSize(false); });
    OnUpdateCommandUI(ID_ROW_HEIGHT, [this](gui::CCmdUI& ui) { OnUpdateCellSize(ui, false); });
    OnCommand(ID_GRID_DIMENSIONS, [this] { OnGridDimensions(); });
    OnCommand(ID_COL_HEADER_STYLE, [this] { OnBaseStyle(gridmodel::CGXStylesMap::kColHeaderStyleId); });
    OnCommand(ID_ROW_HEADER_STYLE, [this] { OnBaseStyle(gridmodel::CGXStylesMap::kRowHeaderStyleId); });
    OnCommand(ID_STANDARD_STYLE, [this] { OnBaseStyle(gridmodel::CGXStylesMap::kStandardStyleId); });
    OnCommand(ID_FILE_PAGE_SETUP, [this] { OnPrintSettings(false); });
    OnCommand(ID_HEADER_FOOTER, [this] { OnPrintSettings(true); });
    OnCommand(ID_DISPLAY_PROPERTIES, [this] { OnDisplayProperties(); });
    OnUpdateCommandUI(ID_FILE_SAVE, [this](gui::CCmdUI& ui) { ui.Enable(m_document && m_document->IsModified()); });
}

void CBaseGridView::OnZoomIn()
{
    const int zoom = GetZoom();
    if (zoom <= kMaxZoom - 1)
        SetZoom(zoom * 11 / 10, true, gridmodel::kUpdateNow);
}

void CBaseGridView::OnZoomOut()
{
    const int zoom = GetZoom();
    if (zoom >= kMinZoom + 1)
        SetZoom(zoom * 10 / 11, true, gridmodel::kUpdateNow);
}

void CBaseGridView::OnUpdateFreeze(gui::CCmdUI& ui, bool cols)
{
    const bool canFreeze = cols ? CanFreezeCols() : CanFreezeRows();
    const bool canUnfreeze = cols ? CanUnfreezeCols() : CanUnfreezeRows();
    const wchar_t* freeze = cols ? L"&Freeze Columns" : L"&Freeze Rows";
    const wchar_t* unfreeze = cols ? L"&Unfreeze Columns" : L"&Unfreeze Rows";
    if (canFreeze)
    {
        ui.SetText(freeze);
        ui.Enable(true);
    }
    else if (canUnfreeze)
    {
        ui.SetText(unfreeze);
        ui.Enable(true);
    }
    else
    {
        ui.SetText(freeze);
        ui.Enable(false);
    }
}

void CBaseGridView::OnFreeze(bool cols)
{
    if (cols ? CanFreezeCols() : CanFreezeRows())
        cols ? FreezeCols(gridmodel::kUpdateNow, gridmodel::cmdDo) : FreezeRows(gridmodel::kUpdateNow, gridmodel::cmdDo);
    else if (cols ? CanUnfreezeCols() : CanUnfreezeRows())
        cols ? UnfreezeCols(gridmodel::kUpdateNow, gridmodel::cmdDo)
             : UnfreezeRows(gridmodel::kUpdateNow, gridmodel::cmdDo);
    MarkDocumentModified();
}

void CBaseGridView::OnToggleHeader(bool row)
{
    if (row)
        HideRows(0, 0, !IsRowHidden(0));
    else
        HideCols(0, 0, !IsColHidden(0));
}

void CBaseGridView::OnFormulaView()
{
    gridmodel::CGXGridParam* param = GetParam();
    param->SetViewMode(param->GetViewMode() == 2 ? 1 : 2);
    RedrawGrid(gridmodel::kUpdateNow);
}

void CBaseGridView::OnInsert(bool row)
{
    CGXRangeList ranges;
    bool inserted = false;
    if (CopyRangeList(ranges, true) && !ranges.empty())
    {
        const CGXRange& first = ranges.front();
        if (row)
            inserted = InsertRows(std::max<ROWCOL>(first.top, 1), 1);
        else
            inserted = InsertCols(std::max<ROWCOL>(first.left, 1), 1);
    }
    else
        inserted = row ? InsertRows(GetRowCount() + 1, 1) : InsertCols(GetColCount() + 1, 1);
    if (inserted)
        MarkDocumentModified();
}

void CBaseGridView::OnDelete()
{
    CGXRangeList& selection = GetParam()->GetRangeList();
    CGXRangeList ranges = selection;
    if (ranges.empty())
    {
        CopyRangeList(ranges, true);
        selection = ranges;
    }
    if (ranges.size() != 1)
        return;
    const CGXRange range = ranges.front();
    BeginTrans(L"DeleteCells");
    if (!HandleClear())
    {
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        keyPressEvent(&del);
    }
    if (range.IsTable())
        ApplyStyleToSelection(nullptr, gridmodel::modifyRemove, true);
    else if (range.IsRows())
        RemoveRows(range.top, range.bottom, gridmodel::kUpdateNow, gridmodel::cmdDo);
    else if (range.IsCols())
        RemoveCols(range.left, range.right, gridmodel::kUpdateNow, gridmodel::cmdDo);
    CommitTrans();
    MarkDocumentModified();
}

bool CBaseGridView::HasCellOrSelection() const
{
    CGXRangeList ranges;
    return GetParam() && CopyRangeList(ranges, true) && !ranges.empty();
}

void CBaseGridView::OnFit(bool rows)
{
    CGXRangeList ranges;
    if (!CopyRangeList(ranges, true) || ranges.empty())
        return;
    if (!TransferCurrentCell(true, gridmodel::kUpdateNow))
        return;
    BeginTrans(kResizeTransaction);
    gridmodel::CGXGridParam* param = GetParam();
    const bool wasLocked = param->IsLockUpdate();
    param->SetLockUpdate(true);
    bool ok = true;
    for (CGXRange range : ranges)
    {
        range.ExpandRange(0, 0, GetRowCount(), GetColCount());
        ok = rows ? ResizeRowHeightsToFit(range, gridmodel::kUpdateNow) : ResizeColWidthsToFit(range, gridmodel::kUpdateNow);
        if (!ok)
            break;
    }
    if (ok)
        CommitTrans();
    else
        Rollback();
    param->SetLockUpdate(wasLocked);
    RedrawGrid(gridmodel::kUpdateNow);
}

bool CBaseGridView::GetMergeTarget(CGXRange& target, bool& merge)
{
    if (!GetParam())
        return false;
    const CGXRangeList& selection = GetParam()->GetRangeList();
    if (!selection.empty())
    {
        if (!selection.front().IsCells())
            return false;
        target = selection.front();
        merge = true;
        return true;
    }
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col) && GetCoveredCellsRowCol(row, col, target))
    {
        merge = false;
        return true;
    }
    return false;
}

void CBaseGridView::OnMerge()
{
    if (!GetParam() || !CanPlaceRanges(GetParam()->GetRangeList(), false))
        return;
    CGXRange target;
    bool merge = false;
    if (!GetMergeTarget(target, merge))
        return;
    if (!merge)
    {
        SetCoveredCellsRowCol(target.top, target.left, target.top, target.left);
        MarkDocumentModified();
        return;
    }
    // Every covered block that the target touches is uncovered first.
    std::vector<CGXRange> touched;
    for (const CGXRange& block : GetParam()->GetCoveredCells())
        if (block.valid && block.Intersects(target))
            touched.push_back(block);
    bool wasMerged = false;
    for (const CGXRange& block : touched)
    {
        SetCoveredCellsRowCol(block.top, block.left, block.top, block.left);
        if (block.top == target.top && block.left == target.left && block.bottom == target.bottom &&
            block.right == target.right)
            wasMerged = true;
    }
    if (wasMerged)
        SetCurrentCell(target.top, target.left, gridmodel::kUpdateNow | gridmodel::kScrollInView);
    else if (SetCoveredCellsRowCol(target.top, target.left, target.bottom, target.right))
        SetCurrentCell(target.top, target.left, gridmodel::kUpdateNow | gridmodel::kScrollInView);
    MarkDocumentModified();
}

void CBaseGridView::ApplyStyleToSelection(const CGXStyle* style, gridmodel::GXModifyType mode, bool wholeTable)
{
    CGXRangeList ranges;
    if (!CopyRangeList(ranges, true) || ranges.empty())
        return;
    const bool transaction = ranges.size() > 1;
    if (transaction)
        BeginTrans(kFormatTransaction);
    for (CGXRange range : ranges)
    {
        if (wholeTable)
            range.SetTable();
        if (!SetStyleRange(range, style, mode, 0, gridmodel::kUpdateNow, gridmodel::cmdDo))
        {
            if (transaction)
                Rollback();
            return;
        }
    }
    if (transaction)
        CommitTrans();
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col))
        RedrawRange(CGXRange(row, col), gridmodel::kUpdateNow);
}

bool CBaseGridView::GetAnchorCell(ROWCOL& row, ROWCOL& col)
{
    if (!GetParam())
        return false;
    const CGXRangeList& selection = GetParam()->GetRangeList();
    if (!selection.empty())
    {
        row = selection.front().top;
        col = selection.front().left;
        // A whole row or column anchors on its header cell.
        if (selection.front().IsCols() || selection.front().IsTable())
            row = 0;
        if (selection.front().IsRows() || selection.front().IsTable())
            col = 0;
    }
    else if (!GetCurrentCell(row, col))
        return false;
    return row <= GetRowCount() && col <= GetColCount();
}

bool CBaseGridView::GetAnchorStyle(CGXStyle& style)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!GetAnchorCell(row, col))
        return false;
    if (row == 0 || col == 0)
    {
        const CGXStyle* header = GetParam()->GetStylesMap().LookupStyle(
            row == 0 ? gridmodel::CGXStylesMap::kColHeaderStyleId : gridmodel::CGXStylesMap::kRowHeaderStyleId);
        if (!header)
            return false;
        style = *header;
        return true;
    }
    style = LookupStyleRowCol(row, col);
    return true;
}

void CBaseGridView::OnAlign(gridmodel::GXHorizontalAlignment alignment)
{
    CGXStyle anchor;
    if (!GetAnchorStyle(anchor))
        return;
    CGXStyle style;
    style.SetHorizontalAlignment(alignment);
    ApplyStyleToSelection(&style, gridmodel::modifyOverride, false);
}

void CBaseGridView::OnUpdateAlign(gui::CCmdUI& ui, gridmodel::GXHorizontalAlignment alignment)
{
    CGXStyle anchor;
    const bool on = GetAnchorStyle(anchor);
    ui.Enable(on);
    ui.SetCheck(on && anchor.GetIncludeHorizontalAlignment() && anchor.GetHorizontalAlignment() == alignment ? 1 : 0);
}

namespace
{
bool HasFontAttribute(const CGXStyle& style, uint32_t command)
{
    const gridmodel::CGXFont& font = style.GetFont();
    switch (command)
    {
    case CBaseGridView::ID_BOLD:
        return font.GetWeight() == 700;
    case CBaseGridView::ID_ITALIC:
        return font.GetItalic();
    default:
        return font.GetUnderline();
    }
}
}

void CBaseGridView::OnFontAttribute(uint32_t command)
{
    CGXStyle anchor;
    if (!GetAnchorStyle(anchor))
        return;
    const bool has = HasFontAttribute(anchor, command);
    gridmodel::CGXFont font;
    if (command == ID_BOLD)
        font.SetWeight(has ? 400 : 700);
    else if (command == ID_ITALIC)
        font.SetItalic(!has);
    else
        font.SetUnderline(!has);
    CGXStyle style;
    style.SetFont(font);
    ApplyStyleToSelection(&style, gridmodel::modifyOverride, false);
}

void CBaseGridView::OnUpdateFontAttribute(gui::CCmdUI& ui, uint32_t command)
{
    CGXStyle anchor;
    const bool on = GetAnchorStyle(anchor);
    ui.Enable(on);
    ui.SetCheck(on && HasFontAttribute(anchor, command) ? 1 : 0);
}

void CBaseGridView::OnFormatCells()
{
    CGXRangeList ranges;
    if (!CopyRangeList(ranges, true) || ranges.empty())
        return;
    CGridStyleSheet sheet(L"Cells", GetParam(), this);
    CGXStyle style;
    if (ranges.size() == 1 && ranges.front().IsCells() && ranges.front().top == ranges.front().bottom &&
        ranges.front().left == ranges.front().right)
        style = LookupStyleRowCol(ranges.front().top, ranges.front().left);
    sheet.SetStyle(style);
    if (sheet.DoModal() != gui::IDOK)
        return;
    const CGXStyle& edited = sheet.GetStyle();
    gridmodel::CGXGridParam* param = GetParam();
    BeginTrans(kFormatTransaction);
    for (CGXRange range : ranges)
    {
        if (range.IsTable())
            range.SetCells(GetHeaderRows() + 1, GetHeaderCols() + 1, GetRowCount(), GetColCount());
        if (edited.GetIncludeReadOnly() && !edited.GetReadOnly())
            param->SetLockReadOnly(false);
        const bool ok = SetStyleRange(range, &edited, gridmodel::modifyOverride, 0, gridmodel::kUpdateNow,
                                      gridmodel::cmdDo);
        if (edited.GetIncludeReadOnly())
            param->SetLockReadOnly(edited.GetReadOnly());
        if (!ok)
        {
            Rollback();
            return;
        }
    }
    CommitTrans();
}

void CBaseGridView::OnUpdateCellSize(gui::CCmdUI& ui, bool columns)
{
    bool whole = false;
    if (GetParam())
        for (const CGXRange& range : GetParam()->GetRangeList())
            whole = whole || (columns ? range.IsCols() : range.IsRows()) || range.IsTable();
    ui.Enable(whole);
}

void CBaseGridView::OnCellSize(bool columns)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    GetCurrentCell(row, col);
    const double initial = columns ? GetColWidth(col) : GetRowHeight(row);
    CNumericEditDlg dialog(columns ? L"Column Width" : L"Row Height", columns ? L"&Column Width:" : L"&Row Height:",
                           1, initial, 0, 0, -922000000000000.0, 922000000000000.0);
    dialog.SetSpinRange(0, kMaxCellSize);
    if (dialog.DoModal() != gui::IDOK)
        return;
    // The dialog's edit takes numbers far beyond what a size holds.
    const int32_t size = ClampCellSize(dialog.GetValue());
    BeginTrans(L"UpdateCellSizes");
    for (const CGXRange& range : GetParam()->GetRangeList())
    {
        if (columns)
        {
            CGXRange cols = range;
            cols.ExpandRange(0, 0, GetRowCount(), GetColCount());
            SetColWidth(cols.left, cols.right, size, gridmodel::kUpdateNone, gridmodel::cmdDo);
        }
        else
        {
            CGXRange rows = range;
            rows.ExpandRange(0, 0, GetRowCount(), GetColCount());
            SetRowHeight(rows.top, rows.bottom, size, gridmodel::kUpdateNone, gridmodel::cmdDo);
        }
    }
    CommitTrans();
    Invalidate(true);
}

void CBaseGridView::OnGridDimensions()
{
    CGridFormatOptions dialog(*this, this);
    if (dialog.DoModal() != gui::IDOK)
        return;
    double values[4] = {};
    dialog.GetValues(values[0], values[1], values[2], values[3]);
    const ROWCOL rows = TruncateCount(values[0]);
    const ROWCOL cols = TruncateCount(values[1]);
    const int32_t rowHeight = ClampCellSize(values[2]);
    const int32_t colWidth = ClampCellSize(values[3]);
    const bool rowsCut = rows < GetRowCount() && IsRangeOccupied(CGXRange(rows + 1, 1, GetRowCount(), GetColCount()));
    const bool colsCut = cols < GetColCount() && IsRangeOccupied(CGXRange(1, cols + 1, GetRowCount(), GetColCount()));
    if (rowsCut || colsCut)
    {
        platform::MessageBox(kDimensionsRefused, platform::GetApplicationTitle(), platform::MB_OK, this);
        return;
    }
    GridHelper::CLockUpdateGrid lock(*this);
    BeginTrans(L"GridDimensions");
    SetRowCount(rows, gridmodel::kUpdateNow);
    SetColCount(cols, gridmodel::kUpdateNow);
    if (rowHeight != GetDefaultRowHeight())
        SetDefaultRowHeight(rowHeight, gridmodel::kUpdateNow, gridmodel::cmdDo);
    if (colWidth != GetDefaultColWidth())
        SetDefaultColWidth(colWidth, gridmodel::kUpdateNow, gridmodel::cmdDo);
    if (rows >= 1000)
        ResizeColWidthsToFit(CGXRange(999, 0, GetRowCount(), 0), gridmodel::kUpdateNow, gridmodel::cmdDo);
    CommitTrans();
}

void CBaseGridView::OnBaseStyle(uint16_t styleId)
{
    auto map = std::make_unique<gridmodel::CGXStylesMap>(GetParam()->GetStylesMap());
    CGXStyle* style = map->LookupStyle(styleId);
    if (!style)
        return;
    const std::wstring name = map->GetStyleName(styleId);
    CGridStyleSheet sheet(name, GetParam(), this);
    sheet.SetStyle(*style);
    if (sheet.DoModal() != gui::IDOK)
        return;
    map->RegisterStyle(name, sheet.GetStyle());
    SetStylesMap(std::move(map), gridmodel::kUpdateNow, gridmodel::cmdDo);
    MarkDocumentModified();
}

void CBaseGridView::OnPrintSettings(bool headerFooter)
{
    gridmodel::CGXGridParam* param = GetParam();
    if (!param)
        return;
    auto copy = std::make_unique<gridmodel::CGXProperties>(param->GetProperties());
    bool saveAsDefault = false;
    if (headerFooter)
    {
        gui::CGXHeaderFooterDialog dialog(*copy, this);
        if (dialog.DoModal() != gui::IDOK)
            return;
    }
    else
    {
        gui::CGXPrintPropertiesDialog dialog(*copy, this);
        if (dialog.DoModal() != gui::IDOK)
            return;
        saveAsDefault = dialog.GetSaveAsDefault();
    }
    if (saveAsDefault)
        GetGridPrintDefaults().Write(*copy);
    param->SetProperties(std::move(copy));
    SetModifiedFlag(true);
    RedrawGrid(gridmodel::kUpdateNow);
}

void CBaseGridView::OnDisplayProperties()
{
    gridmodel::CGXGridParam* param = GetParam();
    if (!param)
        return;
    auto copy = std::make_unique<gridmodel::CGXProperties>(param->GetProperties());
    CDisplayPropertiesDialogue dialog(*copy, param->GetStylesMap(), false, this);
    if (dialog.DoModal() != gui::IDOK)
        return;
    param->SetProperties(std::move(copy));
    RedrawGrid(gridmodel::kUpdateNow);
}
