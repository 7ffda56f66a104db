#pragma once
// The grid kit's window over the grid model: a table view that shows a grid
// core's parameter object. Row heights, column widths and hidden rows and
// columns go to its headers, covered blocks become spans, frozen rows and
// columns show in overlay views that share its model, selection and
// scrolling, and the zoom scales fonts and sizes. Cells are drawn and edited
// by the cell control their style names (registered by id); keys, mouse,
// wheel and context menus reach overridable hooks before the view's own
// handling, and a hook runs after each drawing pass. The clipboard carries
// the kit's text and block forms and formats registered by name; what comes
// back from it reaches the model only through the model's bounded readers.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTableView>

#include "platform/gridmodel/GXGridCore.h"

class QMimeData;
class QProxyStyle;

namespace gui
{
class CGXGridView;
class CToolTipCtrl;

// The kit's cell control ids. The standard edit is the control of every cell
// that names none; the static text shows a value that cannot be edited.
inline constexpr uint32_t GX_IDS_CTRL_EDIT = 52512;
inline constexpr uint32_t GX_IDS_CTRL_STATIC = 52513;
inline constexpr uint32_t GX_IDS_CTRL_COMBOBOX = 52514;
inline constexpr uint32_t GX_IDS_CTRL_DATETIME = 52515;

// The framework's edit commands, which the kit's view carries out itself:
// a window that routes commands gives each to the view's function of that
// name (clear: the selected cells' values).
inline constexpr uint32_t GX_ID_EDIT_CLEAR = 57632;
inline constexpr uint32_t GX_ID_EDIT_COPY = 57634;
inline constexpr uint32_t GX_ID_EDIT_CUT = 57635;
inline constexpr uint32_t GX_ID_EDIT_PASTE = 57637;
inline constexpr uint32_t GX_ID_EDIT_UNDO = 57643;
inline constexpr uint32_t GX_ID_EDIT_REDO = 57644;
inline constexpr uint32_t kGridViewEditCommands[] = {GX_ID_EDIT_CLEAR, GX_ID_EDIT_COPY, GX_ID_EDIT_CUT,
                                                     GX_ID_EDIT_PASTE, GX_ID_EDIT_UNDO,  GX_ID_EDIT_REDO};

// Drag-and-drop flags of a grid's data source (what a drag of its selection
// carries) and of its drop target (what it accepts).
// The text form, and the block of values and styles.
inline constexpr unsigned GX_DNDTEXT = 0x0008;
inline constexpr unsigned GX_DNDSTYLES = 0x0010;
// Data source: the selection may be dragged (pressing on it and moving).
inline constexpr unsigned GX_DNDDRAGSELECTION = 0x0020;
// Drop target: scrolls while a drag hovers near the window's edge.
inline constexpr unsigned GX_DNDEDGESCROLL = 0x0040;
// Drop target: takes drops that come from other windows and programs
// (without it only the grid's own drags).
inline constexpr unsigned GX_DNDFOREIGN = 0x0080;
// Data source: a drag carries the program's formats (OnCopyFormats) too.
inline constexpr unsigned GX_DNDPROGRAMFORMATS = 0x0100;

// What a hit test found under a point.
enum GXHitTest : int
{
    GX_NOHIT = 0,
    GX_CELLHIT = 1,
    GX_HEADERHIT = 2,
};

// Picture cells: a cell whose text is "#BMP(" number ")" shows the bitmap
// resource of that number in place of the text, scaled to the largest size
// that fits the cell with its proportions kept and placed by the cell's
// alignment (left and top where the style names none). A picture text whose
// bitmap the resource package lacks shows as text.
// The number of a picture text; false for any other text.
bool ParseCellPictureText(const std::wstring& text, uint32_t& id);
// The bitmap a cell text shows; null when the text is no picture text or the
// package has no such bitmap.
QPixmap CellPicture(const std::wstring& text);
// Where a picture of that size is drawn in a cell (empty when either is
// empty).
QRect CellPictureRect(const QRect& cell, const QSize& picture, const gridmodel::CGXStyle& style);

// A cell control: draws cells and makes, fills and reads their editor. The
// program's controls derive from it and override its hooks.
class CGXControl
{
public:
    explicit CGXControl(uint32_t id) : m_id(id) {}
    virtual ~CGXControl() = default;
    uint32_t GetId() const { return m_id; }

    // Drawing; the base draws the style's interior, text and borders.
    virtual void Draw(QPainter& painter, const QRect& rect, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                      const gridmodel::CGXStyle& style, const std::wstring& text, bool selected);
    // Whether the cell may be edited at all (the static text says no).
    virtual bool CanEdit(const gridmodel::CGXStyle& style) const { return !style.GetReadOnly(); }
    // The editor widget (null: no editing), its value and reading it back.
    virtual QWidget* CreateEditor(QWidget* parent, const gridmodel::CGXStyle& style);
    virtual void SetValue(QWidget* editor, const std::wstring& value);
    virtual std::wstring GetValue(QWidget* editor) const;
    // A character typed into the editor: false drops it.
    virtual bool ValidateChar(wchar_t /*ch*/) { return true; }
    // Storing the edited value: false keeps the cell as it was.
    virtual bool Store(CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col, const std::wstring& value);
    // Clicks and keys on a cell of this control; true when handled.
    virtual bool OnLButtonClick(CGXGridView& /*grid*/, gridmodel::ROWCOL /*row*/, gridmodel::ROWCOL /*col*/)
    {
        return false;
    }
    virtual bool OnKeyDown(CGXGridView& /*grid*/, int /*key*/, Qt::KeyboardModifiers /*modifiers*/) { return false; }
    // A click with the point in the viewport; by default the plain click.
    virtual bool OnLButtonClickAt(CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                                  const QPoint& /*point*/)
    {
        return OnLButtonClick(grid, row, col);
    }
    // Text given to the cell from outside the editor (pasted text): by
    // default it becomes the cell's value.
    virtual bool SetControlText(CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                                const std::wstring& text);
    // Copying, cutting and deleting a cell's contents; false leaves it to the
    // grid.
    virtual bool Copy(CGXGridView& /*grid*/) { return false; }
    virtual bool Cut(CGXGridView& /*grid*/) { return false; }
    virtual bool Delete(CGXGridView& /*grid*/) { return false; }
    // The editing of a cell ended (stored or dropped).
    virtual void OnEndEditing(CGXGridView& /*grid*/) {}
    // The cell became the grid's current cell.
    virtual void OnInitCurrentCell(CGXGridView& /*grid*/, gridmodel::ROWCOL /*row*/, gridmodel::ROWCOL /*col*/) {}
    // A style is about to be stored into a cell of this control.
    virtual void OnStoreStyle(CGXGridView& /*grid*/, gridmodel::ROWCOL /*row*/, gridmodel::ROWCOL /*col*/,
                              const gridmodel::CGXStyle& /*style*/)
    {
    }

private:
    uint32_t m_id;
};

// The model of the view: the core's cells as table cells (rows and columns
// from 0), headers from the core's header cells.
class CGXGridTableModel : public QAbstractTableModel
{
public:
    explicit CGXGridTableModel(CGXGridView& view) : m_view(view) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Everything changed (shape included).
    void Reset();
    void CellsChanged(const gridmodel::CGXRange& range);

private:
    CGXGridView& m_view;
};

// Draws and edits every cell through its control.
class CGXControlDelegate : public QStyledItemDelegate
{
public:
    explicit CGXControlDelegate(CGXGridView& view) : QStyledItemDelegate(nullptr), m_view(view) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    CGXGridView& m_view;
};

class CGXGridView : public QTableView, public gridmodel::CGXGridCore
{
public:
    explicit CGXGridView(QWidget* parent = nullptr);
    ~CGXGridView() override;

    // Registers a control for its id (owned by the view; replaces one of the
    // same id). The kit's controls are registered from the start.
    void RegisterControl(std::unique_ptr<CGXControl> control);
    // The control of a cell: the one its style names, else the edit.
    CGXControl* GetRegisteredControl(uint32_t id) const;
    CGXControl* GetControl(gridmodel::ROWCOL row, gridmodel::ROWCOL col);

    // Brings headers, spans, frozen panes and fonts (the zoom) up to the
    // model and repaints: what every redraw of the whole grid does, and
    // Invalidate once the redraw lock ends.
    void SyncLayout();
    // Brings the scroll bars up to the window's present size and scrolls so
    // that the grid's top row and left column (as set, say, from stored
    // details) are the first the window shows; for a window not shown yet,
    // once it shows.
    void UpdateScrollbars();
    CGXGridTableModel& GetTableModel() { return *m_model; }
    // The frozen-pane overlays (null while nothing is frozen on that side).
    QTableView* GetFrozenRowsView() const { return m_frozenRows; }
    QTableView* GetFrozenColsView() const { return m_frozenCols; }
    QTableView* GetFrozenCornerView() const { return m_frozenCorner; }

    // Wheel scrolling (on unless switched off; the wheel hook hears the
    // wheel either way).
    void EnableMouseWheel(bool enable = true) { m_wheelScrolling = enable; }
    bool IsMouseWheelEnabled() const { return m_wheelScrolling; }
    // Fitting row heights and column widths to the text measures with the
    // fonts the cells are drawn with (else with an average glyph).
    void EnableCellSizeCalculation(bool enable = true);
    bool IsCellSizeCalculationEnabled() const { return m_cellSizeCalculation; }

    // Floating text: draws the floated ranges of the rows a view (the grid
    // or a frozen pane) shows over what the cells drew, after every pass.
    void DrawFloatedCells(QTableView& view);
    // A frozen pane's drawing pass runs inside this call, so that a derived
    // view treats it as a drawing pass of its own, as it does the grid's.
    virtual void PaintFrozenPane(const std::function<void()>& paint) { paint(); }
    // Text widths measured with the fonts the cells are drawn with.
    int32_t CalcTextWidth(const std::wstring& text, const gridmodel::CGXStyle& style) override;

    // The cell (or header) under a point of the viewport; a covered or
    // merged block answers its top-left cell.
    int HitTest(const QPoint& point, gridmodel::ROWCOL& row, gridmodel::ROWCOL& col) const;
    // The cell's rectangle in the viewport (a covered block's whole area).
    QRect CalcRectFromRowCol(gridmodel::ROWCOL row, gridmodel::ROWCOL col) const;
    // Pixels scaled by the zoom.
    int Zoomed(int pixels) const;

    // Clipboard. Cut copies the cells and leaves them where they are until a
    // paste moves them (a pending cut, outlined on the grid); Escape, another
    // copy to the clipboard or a change of the grid's rows or columns ends
    // it. Paste pastes the clipboard, or moves the cut cells to the current
    // cell (whole rows to the first column, whole columns to the first row)
    // as one undoable step.
    bool Copy();
    bool Cut();
    bool Paste();
    // Whether a cut of this grid waits for its paste (its cells still on the
    // clipboard).
    bool IsCutPending();
    void CancelCut();
    bool PasteCut();
    // The data that Copy puts on the clipboard for the selection: the text,
    // the block, and the formats registered by name that OnCopyFormats adds.
    std::unique_ptr<QMimeData> MakeCopyData();
    // The same data for one range of cells, whatever is selected.
    std::unique_ptr<QMimeData> MakeCopyData(const gridmodel::CGXRange& range);
    // Puts one range of cells on the clipboard as Copy does (no control is
    // asked first); false when there is nothing to copy.
    bool CopyRange(const gridmodel::CGXRange& range);
    // Pastes what the data holds at the current cell: the block when present
    // (bounded reader; malformed bytes change nothing), else the text.
    bool PasteFrom(const QMimeData& data);
    // Pastes what the data holds at a cell: the block when present and
    // wanted (bounded reader; malformed bytes change nothing), else the text.
    bool PasteAt(const QMimeData& data, gridmodel::ROWCOL row, gridmodel::ROWCOL col, bool block = true,
                 bool text = true);

    // Drag and drop: the flags (0 switches off), the data a drag of the
    // selection carries (null when nothing is selected or the flags carry
    // nothing) and a drop of data on a cell: the grid's own drag moves the
    // cells (or copies them for a copy action) through MoveCells/CopyCells,
    // other data is pasted as the drop target's flags allow.
    void EnableOleDataSource(unsigned flags);
    void EnableOleDropTarget(unsigned flags);
    unsigned GetOleDataSourceFlags() const { return m_dataSourceFlags; }
    unsigned GetOleDropTargetFlags() const { return m_dropTargetFlags; }
    std::unique_ptr<QMimeData> MakeDragData();
    bool CanDrop(const QMimeData& data) const;
    bool DropData(const QMimeData& data, gridmodel::ROWCOL row, gridmodel::ROWCOL col, Qt::DropAction action);
    // Before a drag of the range starts; false cancels it.
    virtual bool OnGridStartDrag(const gridmodel::CGXRange& /*range*/) { return true; }

    // The mime type of a format registered by name.
    static QString RegisterClipboardFormat(const std::wstring& name);
    static QString BlockFormat();

    // Hooks (true: handled, the view's own handling is skipped).
    virtual bool OnGridKeyDown(QKeyEvent& event);
    virtual bool OnGridMouseDown(QMouseEvent& /*event*/, gridmodel::ROWCOL /*row*/, gridmodel::ROWCOL /*col*/)
    {
        return false;
    }
    virtual bool OnGridMouseWheel(QWheelEvent& /*event*/) { return false; }
    virtual bool OnGridContextMenu(QContextMenuEvent& /*event*/, gridmodel::ROWCOL /*row*/, gridmodel::ROWCOL /*col*/)
    {
        return false;
    }
    // While a drag selects beyond the window, the cell it scrolls towards.
    virtual void OnAutoScroll(gridmodel::ROWCOL /*row*/, gridmodel::ROWCOL /*col*/) {}
    // After every drawing pass.
    virtual void OnGridDrawn() {}
    // Whether the label (a header's text) may be edited: the label-edit query.
    virtual bool CanEditLabel(gridmodel::ROWCOL /*row*/, gridmodel::ROWCOL /*col*/) { return false; }
    // Cell tips: the pointer resting on a cell for the delay (milliseconds)
    // shows the cell's tip text; disabling removes the tip.
    void EnableCellTips(bool enable = true, int delay = 500);
    CToolTipCtrl* GetCellTips() const { return m_cellTips.get(); }
    // The tip of a cell: by default its whole text when the cell is too
    // small to show it, else nothing (no tip).
    virtual std::wstring GetCellTipText(gridmodel::ROWCOL row, gridmodel::ROWCOL col);

    // Adds the formats of the program to copied data.
    virtual void OnCopyFormats(QMimeData& /*data*/, const gridmodel::CGXRange& /*range*/) {}

    // The core's window hooks.
    void Redraw(unsigned flags) override;
    void RedrawRowCol(const gridmodel::CGXRange& range, unsigned flags) override;
    void Invalidate(bool erase = true) override;
    bool SetCurrentCell(gridmodel::ROWCOL row, gridmodel::ROWCOL col, unsigned flags = gridmodel::kUpdateNow) override;
    void SelectRange(const gridmodel::CGXRange& range, bool select = true,
                     unsigned flags = gridmodel::kUpdateNow) override;
    bool TransferCurrentCell(bool store = true, unsigned flags = gridmodel::kUpdateNow) override;
    // The cell's control hears of the style first.
    bool StoreStyleRowCol(gridmodel::ROWCOL row, gridmodel::ROWCOL col, const gridmodel::CGXStyle* style,
                          gridmodel::GXModifyType mt, int nType = 0) override;
    // Pasted text goes to the cell's control.
    bool SetControlTextRowCol(gridmodel::ROWCOL row, gridmodel::ROWCOL col, const std::wstring& text) override;


    // Undo and redo store the current cell's pending edit first and show
    // the grid again afterwards.
    bool Undo() override;
    bool Redo() override;
    // The undo and redo menu texts: "&Undo" or "&Redo" and the name of the
    // change they would undo or redo, as the user reads it.
    std::wstring GetUndoMenuText() const;
    std::wstring GetRedoMenuText() const;
    // The name the menus show for a command or transaction name.
    static std::wstring GetCommandText(const std::wstring& name);

    // Whether the current cell's editor is open.
    bool IsCurrentCellEditing() const { return state() == QAbstractItemView::EditingState; }
    // What Enter does after it ended an edit, and on a cell not being
    // edited: the current cell moves to the next row (the default, as a
    // spreadsheet does) or stays.
    enum class EnterKeyAction : uint8_t
    {
        stay,
        nextRow,
    };
    void SetEnterKeyAction(EnterKeyAction action) { m_enterKeyAction = action; }
    EnterKeyAction GetEnterKeyAction() const { return m_enterKeyAction; }
    // Drawing passes so far.
    int GetDrawCount() const { return m_drawCount; }

protected:
    // The user made another cell current (a click, an arrow key): the
    // kit's current cell is already there, past SetCurrentCell. Views that
    // act on every move of the current cell act here too; the kit's own
    // view has nothing more to do.
    virtual void OnUserMovedCurrentCell(gridmodel::ROWCOL, gridmodel::ROWCOL) {}
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    // An edit that Enter ended moves the current cell as the Enter action
    // says.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QTableView* MakeOverlay();
    // A pointer move (in the viewport's coordinates) for the cell tips.
    void TrackCellTip(const QMouseEvent& event);
    void PlaceOverlays();
    // Moves the current cell to the next row shown, when the Enter action
    // asks for it; false when it stays.
    bool MoveAfterEnter();
    // Tells the current cell's control that the cell became current.
    void InitCurrentCellControl(gridmodel::ROWCOL row, gridmodel::ROWCOL col);
    void ApplyAxes(QTableView& view);
    void ApplySpans(QTableView& view);
    // The properties' grid-line and background colours and line switches.
    void ApplyProperties(QTableView& view);
    // While cells merge: the merged runs of the cells that show and of those
    // near them, kept for ApplySpans.
    void ComputeMergedSpans();
    // Spans again for the grid and its panes (after cells or scrolling changed).
    void ApplySpansToAll();

    std::unique_ptr<CGXGridTableModel> m_model;
    std::unique_ptr<CGXControlDelegate> m_delegate;
    std::map<uint32_t, std::unique_ptr<CGXControl>> m_controls;
    QTableView* m_frozenRows = nullptr;
    QTableView* m_frozenCols = nullptr;
    QTableView* m_frozenCorner = nullptr;
    std::unique_ptr<CToolTipCtrl> m_cellTips;
    unsigned m_dataSourceFlags = 0;
    unsigned m_dropTargetFlags = 0;
    // The clipboard's mark of this grid's pending cut of the range.
    QByteArray CutMark(const gridmodel::CGXRange& range) const;
    // Outlines the pending cut's cells.
    void DrawCutOutline();
    // Set when a drag of the grid's own ended in the grid itself.
    bool m_ownDropDone = false;
    int m_drawCount = 0;
    bool m_syncing = false;
    // The merged runs the views show as spans.
    std::vector<gridmodel::CGXRange> m_mergedSpans;
    // The merged runs and covered blocks this view shows as spans now.
    std::vector<gridmodel::CGXRange> m_appliedMerged;
    std::vector<gridmodel::CGXRange> m_appliedCovered;
    bool m_spansApplied = false;
    // Lays the spans out again when the merged runs or covered blocks
    // differ from those shown; true when they did.
    bool ApplySpansWhenChanged();
    // Paints again the rows of the range across the whole width, widened to
    // every span they cut; the whole viewport for a range of another kind.
    void UpdateRowsOf(const gridmodel::CGXRange& range);
    std::unique_ptr<gridmodel::IGXTextMeasurer> m_fontMeasurer;
    // Draws the grid lines in the properties' colour (the grid and its panes).
    std::unique_ptr<QProxyStyle> m_gridStyle;
    EnterKeyAction m_enterKeyAction = EnterKeyAction::nextRow;
    bool m_wheelScrolling = true;
    bool m_cellSizeCalculation = false;
    // The scroll bars follow the top row and left column when shown.
    bool m_scrollWhenShown = false;
};
}
