#pragma once
// The grid engine without a window: it shows one parameter object (the grid
// data, lent by a sheet or owned), keeps the window-side state (current
// cell, top row, left column, zoom) and offers every operation the grid
// windows use: styling ranges, clearing, copying and moving cells, inserting,
// removing and hiding rows and columns, sizes, covered blocks, freezing,
// fitting sizes to the text, recalculating formulas, the clipboard forms,
// transactions, undo and redo. Each operation records the command that undoes
// it (unless the type is cmdRollback) and is virtual, so that a grid window
// can take part in it; the drawing hooks do nothing here and are what a
// window overrides.

#include "platform/gridmodel/GXCommand.h"
#include "platform/gridmodel/GXGridParam.h"
#include "platform/gridmodel/GXRange.h"
#include "platform/gridmodel/GXStyle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gridmodel
{
// How an operation updates the window (the numbers callers pass).
inline constexpr unsigned kUpdateNone = 0;
inline constexpr unsigned kUpdateInvalidate = 1;
inline constexpr unsigned kUpdateNow = 2;
inline constexpr unsigned kUpdateSmart = 4;
inline constexpr unsigned kScrollInView = 8;

// Measures text for fitting row heights and column widths: the window
// measures with its real fonts.
class IGXTextMeasurer
{
public:
    virtual ~IGXTextMeasurer() = default;
    // Width and height in pixels of the text (lines split at line feeds).
    virtual std::pair<int32_t, int32_t> MeasureText(const std::wstring& text, const CGXFont& font) const = 0;
};

class CGXGridCore
{
public:
    // A core with a parameter object of its own.
    CGXGridCore();
    CGXGridCore(const CGXGridCore&) = delete;
    CGXGridCore& operator=(const CGXGridCore&) = delete;
    virtual ~CGXGridCore();

    // Shows another parameter object; the core deletes it at the end only
    // when it owns it (and deletes an owned one it replaces).
    void SetParam(CGXGridParam* param, bool owns);
    CGXGridParam* GetParam() noexcept { return m_param; }
    const CGXGridParam* GetParam() const noexcept { return m_param; }
    CGXData& GetData() { return m_param->GetData(); }

    // Shape.
    ROWCOL GetRowCount() const noexcept { return m_param->GetData().GetRowCount(); }
    ROWCOL GetColCount() const noexcept { return m_param->GetData().GetColCount(); }
    ROWCOL GetHeaderRows() const noexcept { return m_param->GetRows().headerCount; }
    ROWCOL GetHeaderCols() const noexcept { return m_param->GetCols().headerCount; }
    ROWCOL GetFrozenRows() const noexcept { return m_param->GetRows().frozenCount; }
    ROWCOL GetFrozenCols() const noexcept { return m_param->GetCols().frozenCount; }
    // A smaller count removes the rows (columns) beyond it, a larger one
    // inserts empty ones at the end.
    virtual bool SetRowCount(ROWCOL count, unsigned flags = kUpdateNow);
    virtual bool SetColCount(ROWCOL count, unsigned flags = kUpdateNow);

    // Sizes in pixels; a hidden row (column) is 0 high (wide).
    virtual int32_t GetRowHeight(ROWCOL row) const;
    virtual int32_t GetColWidth(ROWCOL col) const;
    int32_t GetDefaultRowHeight() const noexcept { return m_param->GetRows().defaultSize; }
    int32_t GetDefaultColWidth() const noexcept { return m_param->GetCols().defaultSize; }
    virtual bool SetRowHeight(ROWCOL first, ROWCOL last, int32_t height, unsigned flags = kUpdateNow,
                              GXCmdType type = cmdDo);
    virtual bool SetColWidth(ROWCOL first, ROWCOL last, int32_t width, unsigned flags = kUpdateNow,
                             GXCmdType type = cmdDo);
    virtual bool SetDefaultRowHeight(int32_t height, unsigned flags = kUpdateNow, GXCmdType type = cmdDo);
    virtual bool SetDefaultColWidth(int32_t width, unsigned flags = kUpdateNow, GXCmdType type = cmdDo);

    virtual bool HideRows(ROWCOL first, ROWCOL last, bool hide = true, unsigned flags = kUpdateNow,
                          GXCmdType type = cmdDo);
    virtual bool HideCols(ROWCOL first, ROWCOL last, bool hide = true, unsigned flags = kUpdateNow,
                          GXCmdType type = cmdDo);
    bool IsRowHidden(ROWCOL row) const { return m_param->GetRows().hidden.count(row) != 0; }
    bool IsColHidden(ROWCOL col) const { return m_param->GetCols().hidden.count(col) != 0; }

    // Rows 1 to frozen stay in view; the first headers of them are title
    // rows (headers <= frozen <= row count).
    virtual bool SetFrozenRows(ROWCOL frozen, ROWCOL headers = 0, unsigned flags = kUpdateNow,
                               GXCmdType type = cmdDo);
    virtual bool SetFrozenCols(ROWCOL frozen, ROWCOL headers = 0, unsigned flags = kUpdateNow,
                               GXCmdType type = cmdDo);

    // Freezing from the selection: possible when nothing is frozen on the
    // axis yet and the selection is exactly one block of whole rows
    // (columns); the rows (columns) up to its bottom (right) edge are frozen,
    // with no extra title rows (columns). Unfreezing is possible while some
    // are frozen and unfreezes them all.
    bool CanFreezeRows() const;
    bool CanFreezeCols() const;
    bool CanUnfreezeRows() const noexcept { return GetFrozenRows() != 0; }
    bool CanUnfreezeCols() const noexcept { return GetFrozenCols() != 0; }
    virtual bool FreezeRows(unsigned flags = kUpdateNow, GXCmdType type = cmdDo);
    virtual bool FreezeCols(unsigned flags = kUpdateNow, GXCmdType type = cmdDo);
    virtual bool UnfreezeRows(unsigned flags = kUpdateNow, GXCmdType type = cmdDo);
    virtual bool UnfreezeCols(unsigned flags = kUpdateNow, GXCmdType type = cmdDo);

    // Covers the block so that it shows as its top-left cell; a block of one
    // cell uncovers the block that starts there.
    virtual bool SetCoveredCellsRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                                       unsigned flags = kUpdateNow, GXCmdType type = cmdDo);
    // Replaces every covered block by the blocks given, as one change: one
    // undo step restores the blocks before it, and the range given (the
    // cells whose cover changed) is redrawn. Blocks of one cell, and blocks
    // not wholly on the grid, are left out. Many blocks changed in one step
    // cost as much as one, where covering them one by one would copy the
    // list for each.
    bool SetCoveredCells(std::vector<CGXRange> blocks, const CGXRange& changed, unsigned flags = kUpdateNow,
                         GXCmdType type = cmdDo);
    // The covered block that holds the cell.
    bool GetCoveredCellsRowCol(ROWCOL row, ROWCOL col, CGXRange& range) const;

    // The covered block, or else the merged run, that holds the cell: what
    // shows, is hit and is selected as one cell.
    bool GetCellRangeRowCol(ROWCOL row, ROWCOL col, CGXRange& range);

    // Merged cells. While the merge-cells mode is on (any mode but
    // gxnMergeDisable), neighbouring cells that show the same text and whose
    // styles merge that way show as one cell: a run across a row comes
    // first; a cell that merges with no neighbour across merges down its
    // column with the cells below and above that do likewise. Empty cells,
    // header cells and covered cells never merge. The range is the run that
    // holds the cell; false when the cell merges with none.
    enum GXMergeCellsMode : int
    {
        gxnMergeDisable = 0,
        gxnMergeEvalOnDisplay = 1,
        gxnMergeDelayEval = 2,
    };
    virtual void SetMergeCellsMode(int mode, bool redraw = true);
    int GetMergeCellsMode() const noexcept { return m_param->GetMergeCellsMode(); }
    bool GetMergedCellsRowCol(ROWCOL row, ROWCOL col, CGXRange& range);

    // Floating cells. While the floating-cells mode is on, a cell whose text
    // is wider than the cell (and does not wrap) floats over the empty
    // neighbours in its row that may be flooded, as far as the text needs:
    // to the right when it is aligned left, to the left when aligned right,
    // to both sides when centred. Covered and merged cells neither float nor
    // are flooded. The range holds the cell and the neighbours its text
    // covers; false when the cell does not float.
    enum GXFloatCellsMode : int
    {
        gxnFloatDisable = 0,
        gxnFloatEvalOnDisplay = 1,
        gxnFloatDelayEval = 2,
    };
    virtual void SetFloatCellsMode(int mode, bool redraw = true);
    int GetFloatCellsMode() const noexcept { return m_param->GetFloatCellsMode(); }
    bool GetFloatedCellsRowCol(ROWCOL row, ROWCOL col, CGXRange& range);
    // The floated ranges of a row that reach into the columns first to last,
    // left to right.
    std::vector<CGXRange> GetFloatedCellsInRow(ROWCOL row, ROWCOL first, ROWCOL last);
    // The width in pixels (at zoom 100) a cell's text needs within the cell,
    // its margins included; a window measures with its real fonts.
    virtual int32_t CalcTextWidth(const std::wstring& text, const CGXStyle& style);

    // A new printed page starts after the row (column).
    virtual bool SetRowBreak(ROWCOL row, bool set = true, unsigned flags = kUpdateNow, GXCmdType type = cmdDo);
    virtual bool SetColBreak(ROWCOL col, bool set = true, unsigned flags = kUpdateNow, GXCmdType type = cmdDo);

    // Styles. A block of cells changes the cells' stored styles; whole rows
    // and whole columns change their base styles (nType is ignored); the
    // whole table changes the standard style, or with the remove mode
    // deletes every stored cell, row and column style. False, and nothing
    // changed, when a cell is read-only while the read-only lock is on.
    virtual bool SetStyleRange(const CGXRange& range, const CGXStyle* style, GXModifyType mt = modifyOverride,
                               int nType = 0, unsigned flags = kUpdateNow, GXCmdType type = cmdDo);
    bool SetValueRange(const CGXRange& range, const std::wstring& value, unsigned flags = kUpdateNow,
                       GXCmdType type = cmdDo);
    // Stores one cell's style (nType 0) or a row's or column's base style
    // (nType -1) without recording anything; every change of a stored style
    // goes through here.
    virtual bool StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style, GXModifyType mt, int nType = 0);
    // Stores pasted text as a cell's value (a window lets the cell's control
    // take it); nothing is recorded.
    virtual bool SetControlTextRowCol(ROWCOL row, ROWCOL col, const std::wstring& text);
    // A cell's style as it was, put back by an undo or redo: stored as it
    // stands (a window whose cells stand for state of its own may enter the
    // value through the cell's control instead); nothing is recorded.
    virtual void RestoreCellStyle(ROWCOL row, ROWCOL col, const CGXStyle* style);
    // What a window keeps behind the cells of a block that is about to take
    // texts through their controls (SetControlTextRange), as a command that
    // brings it back; recorded with the cells' styles, so that it runs after
    // them when the change is undone or redone. None by default.
    virtual std::unique_ptr<CGXCommand> CaptureControlState(const CGXRange& /*block*/) { return nullptr; }
    // The stored style applied to the given one with the mode.
    bool GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType mt = modifyCopy, int nType = 0) const;
    // The effective style: the cell's own style over its row's, its
    // column's, its base style's (by default the header styles for header
    // cells) and the standard style; formula cells show their result (view
    // mode 1) or their formula (view mode 2).
    virtual void ComposeStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style);
    CGXStyle LookupStyleRowCol(ROWCOL row, ROWCOL col);
    std::wstring GetValueRowCol(ROWCOL row, ROWCOL col);
    // What an edit of the cell starts from: a formula cell's formula,
    // whatever the view mode shows, else the cell's value.
    std::wstring GetExpressionRowCol(ROWCOL row, ROWCOL col);
    // Replaces the base styles.
    virtual bool SetStylesMap(std::unique_ptr<CGXStylesMap> map, unsigned flags = kUpdateNow,
                              GXCmdType type = cmdDo);

    // Clears the cells of the ranges: their values only, or their whole
    // styles.
    virtual bool ClearCells(const CGXRangeList& ranges, bool valuesOnly = true, unsigned flags = kUpdateNow,
                            GXCmdType type = cmdDo);
    // Copies (moves) the cells of a block so that its top-left cell lands on
    // the destination; what falls beyond the grid is left out. Copied
    // formulas have their relative references moved with them.
    virtual bool CopyCells(const CGXRange& source, ROWCOL destRow, ROWCOL destCol, unsigned flags = kUpdateNow,
                           GXCmdType type = cmdDo);
    virtual bool MoveCells(const CGXRange& source, ROWCOL destRow, ROWCOL destCol, unsigned flags = kUpdateNow,
                           GXCmdType type = cmdDo);

    // Inserts count rows before row (row count + 1 appends); optional
    // heights, cell styles (count x colCount, row by row) and row base styles
    // for the new rows. Rows and covered blocks below move down, a covered
    // block or frozen area the insertion falls into grows, and formulas'
    // references follow.
    virtual bool InsertRows(ROWCOL row, ROWCOL count, const std::vector<int32_t>* heights = nullptr,
                            const std::vector<CGXStyle>* cells = nullptr,
                            const std::vector<CGXStyle>* rowStyles = nullptr, ROWCOL colCount = 0,
                            unsigned flags = kUpdateNow, GXCmdType type = cmdDo);
    virtual bool InsertCols(ROWCOL col, ROWCOL count, const std::vector<int32_t>* widths = nullptr,
                            const std::vector<CGXStyle>* cells = nullptr,
                            const std::vector<CGXStyle>* colStyles = nullptr, ROWCOL rowCount = 0,
                            unsigned flags = kUpdateNow, GXCmdType type = cmdDo);
    // Removes rows first to last; covered blocks and the frozen area shrink
    // with them, references into them become "#REF!".
    virtual bool RemoveRows(ROWCOL first, ROWCOL last, unsigned flags = kUpdateNow, GXCmdType type = cmdDo);
    virtual bool RemoveCols(ROWCOL first, ROWCOL last, unsigned flags = kUpdateNow, GXCmdType type = cmdDo);

    // Fits the heights of the range's rows (widths of its columns) to their
    // text, covered cells included; rows without text keep their height.
    void SetTextMeasurer(const IGXTextMeasurer* measurer) noexcept { m_measurer = measurer; }
    // The average character width in pixels of the standard style's font,
    // measured as the dialog units measure it: the width of "A" to "Z" and
    // "a" to "z" over 52, rounded; at least 1. A printer's measurer gives
    // the printer's width.
    int32_t GetAverageCharWidth() const;
    // The width and height a cell needs for its text in its composed style,
    // margins included; (0, 0) for a cell without text.
    std::pair<int32_t, int32_t> CalcCellSize(ROWCOL row, ROWCOL col);
    // The room a fitted cell leaves beside its text.
    static constexpr int32_t kFitMarginWidth = 6;
    // The width a cell in the font needs for the text, margins included, as
    // CalcCellSize measures it; 0 for an empty text.
    int32_t CalcFitWidth(const std::wstring& text, const CGXFont& font) const;
    // The width of the text in the font, margins left out.
    int32_t MeasureTextWidth(const std::wstring& text, const CGXFont& font) const;
    virtual bool ResizeRowHeightsToFit(const CGXRange& range, unsigned flags = kUpdateNow, GXCmdType type = cmdDo);
    virtual bool ResizeColWidthsToFit(const CGXRange& range, unsigned flags = kUpdateNow, GXCmdType type = cmdDo);
    // The number format under which a cell's number shows as a date (an OLE
    // date: days since 30 December 1899, the time of day as the fraction).
    static constexpr uint16_t kDateFormat = 11;
    // The fixed-point and number formats, under which a number shows with
    // its cell's places (at most kMaxShownPlaces).
    static constexpr uint16_t kFixedFormat = 2;
    static constexpr uint16_t kNumberFormat = 23;
    static constexpr int kMaxShownPlaces = 15;
    // The text a cell shows: its value as GetStyleText formats it, or the
    // row number or column letters of a header cell without one.
    virtual std::wstring GetCellText(ROWCOL row, ROWCOL col);
    // The text a cell (not a header's) of the composed style shows: its
    // value through the process's formatting hook (CGXDrawingAndFormatting).
    static std::wstring GetStyleText(const CGXStyle& style);

    // Computes the formula data again (nothing for plain data).
    virtual void Recalc(bool force = false);

    // Stores (or with store off drops) what the current cell's control holds
    // and has not stored yet; false when the control refuses the value. A
    // core without a window has no pending edit: it answers true.
    virtual bool TransferCurrentCell(bool /*store*/ = true, unsigned /*flags*/ = kUpdateNow) { return true; }

    // Marks the grid data changed; every operation calls it. A view adds the
    // marking of its document here (or leaves it out).
    virtual void SetModifiedFlag(bool modified = true) { m_param->SetModifiedFlag(modified); }

    // Window-side state.
    virtual bool SetCurrentCell(ROWCOL row, ROWCOL col, unsigned flags = kUpdateNow);
    bool GetCurrentCell(ROWCOL& row, ROWCOL& col) const;
    virtual void SetTopRow(ROWCOL row, unsigned flags = kUpdateNow);
    ROWCOL GetTopRow() const noexcept { return m_topRow; }
    virtual void SetLeftCol(ROWCOL col, unsigned flags = kUpdateNow);
    ROWCOL GetLeftCol() const noexcept { return m_leftCol; }
    virtual void SetZoom(int zoom, unsigned flags = kUpdateNow);
    int GetZoom() const noexcept { return m_zoom; }

    // Selection (kept in the parameter object).
    virtual void SelectRange(const CGXRange& range, bool select = true, unsigned flags = kUpdateNow);
    void ClearSelection(unsigned flags = kUpdateNow);
    // The selected ranges, or the current cell when nothing is selected and
    // currentCellIfEmpty is set; false when the list stays empty.
    bool CopyRangeList(CGXRangeList& list, bool currentCellIfEmpty) const;

    // Clipboard forms: the block (row and column counts first, then the
    // cells' stored styles) and the text (TAB between cells, CR LF after
    // every row) of a block of cells.
    std::vector<uint8_t> CopyToBlock(const CGXRange& range);
    std::wstring CopyToText(const CGXRange& range);
    // Pastes a block (read in full before anything changes: malformed bytes
    // throw the bad-schema archive error and change nothing) or a text at a
    // cell; what falls beyond the grid is left out.
    virtual bool PasteBlock(const uint8_t* bytes, size_t size, ROWCOL row, ROWCOL col, unsigned flags = kUpdateNow,
                            GXCmdType type = cmdDo);
    virtual bool PasteText(const std::wstring& text, ROWCOL row, ROWCOL col, unsigned flags = kUpdateNow,
                           GXCmdType type = cmdDo);
    // Texts given to the cells of a block from outside their editors
    // (pasted, or sent by another program), row by row: each cell's control
    // takes its text (SetControlTextRowCol), as one recorded change. False,
    // and nothing changed, for a block beyond the grid, too few texts, or a
    // read-only cell while the read-only lock is on.
    bool SetControlTextRange(const CGXRange& block, const std::vector<std::wstring>& texts,
                             unsigned flags = kUpdateNow, GXCmdType type = cmdDo);
    // The questions the edit commands ask.
    virtual bool CanCopy();
    virtual bool CanCut();
    virtual bool CanPaste();
    virtual bool CanClear();

    // Undo. A command added with cmdDo or cmdRedo goes on the undo list
    // (cmdDo also empties the redo list), with cmdRollback or cmdUndo on the
    // redo list; inside a transaction (or while an undo or redo runs) it
    // joins that instead. Nothing is kept while undo is off, unless a
    // transaction collects it.
    void AddCommand(std::unique_ptr<CGXCommand> command, GXCmdType type);
    // A named transaction: its changes undo as one entry; nested ones join
    // the outer one; a rollback undoes the innermost one's changes.
    void BeginTrans(const std::wstring& name);
    void CommitTrans();
    void Rollback();
    bool IsInTransaction() const noexcept { return !m_transactions.empty(); }
    virtual bool Undo();
    virtual bool Redo();
    bool CanUndo() const noexcept { return !m_param->GetUndoList().empty(); }
    bool CanRedo() const noexcept { return !m_param->GetRedoList().empty(); }
    std::wstring GetUndoName() const;
    std::wstring GetRedoName() const;
    // Empties both lists and drops any open transaction.
    void EmptyUndoRedoLists();
    // While held (the holds are counted), nothing is recorded at all, not
    // even by an open transaction or by an undo or redo collecting what it
    // changed: for what a window writes into its cells to show its own
    // state, which no undo is to bring back.
    void HoldRecording() noexcept { ++m_recordingHeld; }
    void ReleaseRecording() noexcept
    {
        if (m_recordingHeld)
            --m_recordingHeld;
    }

    // Drawing hooks (not called while the redraw lock is on).
    virtual void Redraw(unsigned /*flags*/) {}
    virtual void RedrawRowCol(const CGXRange& /*range*/, unsigned /*flags*/) {}
    virtual void Invalidate(bool /*erase*/ = true) {}
    virtual void UpdateWindow() {}
    // After row heights (column widths) changed.
    virtual void OnRowHeightsChanged(ROWCOL /*first*/, ROWCOL /*last*/) {}
    virtual void OnColWidthsChanged(ROWCOL /*first*/, ROWCOL /*last*/) {}

    // Redraws a range, or the whole grid, unless the redraw lock is on or the
    // flags ask for nothing.
    void RedrawRange(const CGXRange& range, unsigned flags);
    void RedrawGrid(unsigned flags);

protected:
    // True when every cell of the block may change (read-only lock).
    bool CanChangeCells(const CGXRange& block);

private:
    friend class CGXRowColCommand;

    bool InsertLines(bool rows, ROWCOL at, ROWCOL count, const std::vector<int32_t>* sizes,
                     const std::vector<CGXStyle>* cells, const std::vector<CGXStyle>* lineStyles, ROWCOL otherCount,
                     unsigned flags, GXCmdType type);
    bool RemoveLines(bool rows, ROWCOL first, ROWCOL last, unsigned flags, GXCmdType type);
    // Inserts or removes lines in the data, the axis state, the covered
    // blocks and the current cell; formulas are rewritten when adjust is set.
    void ChangeLines(bool rows, bool insert, ROWCOL first, ROWCOL count, bool adjust);
    bool ChangeAxis(bool rows, unsigned flags, GXCmdType type, const std::function<bool(CGXAxis&)>& change);
    bool ResizeToFit(bool rows, const CGXRange& range, unsigned flags, GXCmdType type);
    // Merging and flooding: the cell's merge directions when it may merge at
    // all, and whether it is empty and may be flooded.
    uint8_t MergeDirections(ROWCOL row, ROWCOL col, std::wstring& text);
    bool MergesAcross(ROWCOL row, ROWCOL col, ROWCOL other);
    bool MergesDown(ROWCOL row, ROWCOL other, ROWCOL col);
    bool IsFloodable(ROWCOL row, ROWCOL col);
    // The block of cells of a range within the grid (no header cells).
    CGXRange CellsOf(const CGXRange& range) const;
    void RecordCommand(std::unique_ptr<CGXCommand> command, GXCmdType type);

    CGXGridParam* m_param = nullptr;
    bool m_ownsParam = false;
    const IGXTextMeasurer* m_measurer = nullptr;
    ROWCOL m_currentRow = 0;
    ROWCOL m_currentCol = 0;
    bool m_hasCurrentCell = false;
    ROWCOL m_topRow = 1;
    ROWCOL m_leftCol = 1;
    int m_zoom = 100;
    std::vector<std::unique_ptr<CGXBlockCommand>> m_transactions;
    // What an undo or redo in progress records.
    CGXBlockCommand* m_collector = nullptr;
    unsigned m_recordingHeld = 0;
};
}
