#pragma once
// The program's first layer over the grid kit's view: the spreadsheet
// commands every grid window offers (zoom, freezing, header visibility,
// inserting and deleting rows and columns, clearing, fitting sizes, merging,
// alignment and font emphasis, cell formats, sizes, grid dimensions, base
// styles, print setup and display properties, formula view), the marking of
// its document whenever row heights or column widths change, and the grid
// setup object that gives a grid the program's look. Derived views take part
// in the commands through the virtual questions below.

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/CmdTarget.h"
#include "platform/gui/GXGridView.h"

class CGridPropertiesAndStylesSetup;
class QDropEvent;
class QDragEnterEvent;
class QDragMoveEvent;

namespace gui
{
class CDocument;
}
class CBaseGridView : public gui::CGXGridView, public gui::CCmdTarget
{
public:
    // Command identifiers of the resource package's menus and accelerators.
    enum Command : uint32_t
    {
        ID_EDIT_CLEAR = 57632,
        ID_FILE_SAVE = 57603,
        ID_FILE_PAGE_SETUP = 57605,
        ID_FILE_PRINT = 57607,
        ID_FILE_PRINT_PREVIEW = 57609,
        ID_ZOOM_100 = 32843,
        ID_ZOOM_IN = 32841,
        ID_ZOOM_OUT = 32842,
        ID_FREEZE_COLS = 32821,
        ID_FREEZE_ROWS = 32816,
        ID_HEADER_ROW = 32901,
        ID_HEADER_COL = 32902,
        ID_FORMULA_VIEW = 32903,
        ID_INSERT_ROW = 32844,
        ID_INSERT_COL = 32845,
        ID_DELETE = 32921,
        ID_FIT_ROW_HEIGHTS = 32859,
        ID_FIT_COL_WIDTHS = 32861,
        ID_MERGE_CELLS = 32824,
        ID_ALIGN_LEFT = 32827,
        ID_ALIGN_CENTRE = 32828,
        ID_ALIGN_RIGHT = 32829,
        ID_BOLD = 32832,
        ID_ITALIC = 32833,
        ID_UNDERLINE = 32835,
        ID_FORMAT_CELLS = 32811,
        ID_COL_WIDTH = 32971,
        ID_ROW_HEIGHT = 32970,
        ID_GRID_DIMENSIONS = 32972,
        ID_COL_HEADER_STYLE = 32923,
        ID_ROW_HEADER_STYLE = 32924,
        ID_STANDARD_STYLE = 32925,
        ID_HEADER_FOOTER = 32820,
        ID_DISPLAY_PROPERTIES = 32853,
    };
    // The keys of undo and redo, as their menu items show them.
    static constexpr const wchar_t* kUndoKeyText = L"\tCtrl+Z";
    static constexpr const wchar_t* kRedoKeyText = L"\tCtrl+Y";
    static constexpr int kMinZoom = 40;
    static constexpr int kMaxZoom = 300;
    // Sizes entered for rows and columns are kept within these pixels.
    static constexpr int32_t kMaxCellSize = 1024;
    // Drag-and-drop flags the view sets when its window is made.
    static constexpr unsigned kDragDropFlags = 0xD8;

    explicit CBaseGridView(QWidget* parent = nullptr);
    ~CBaseGridView() override;

    // The zoom with force, or when below the last requested zoom or at most
    // 100; in every case it becomes the last requested zoom (one for all grid
    // views).
    virtual void SetZoom(int zoom, bool force, unsigned flags);
    // The kit's own zoom setter: routed to the one above without force.
    void SetZoom(int zoom, unsigned flags = gridmodel::kUpdateNow) override;
    static int GetLastRequestedZoom();
    static void SetLastRequestedZoom(int zoom);

    virtual bool IsDesignMode() const { return true; }
    virtual void UpdateGridWindow();
    virtual bool CanPlaceRanges(const gridmodel::CGXRangeList& /*ranges*/, bool /*flag*/) { return true; }
    virtual bool AnyRangeOccupied(const gridmodel::CGXRangeList& /*ranges*/) { return false; }
    virtual bool IsRangeOccupied(const gridmodel::CGXRange& /*range*/) { return false; }
    // True when the view cleared the cells itself.
    virtual bool HandleClear() { return false; }

    // True only while the kit moves the current cell, redraws a block of
    // cells or paints the grid or one of its frozen panes through this view.
    bool IsInGridUpdate() const { return m_inGridUpdate; }

    // The document the view shows (not owned), or null.
    gui::CDocument* GetDocument() const { return m_document; }
    void SetDocument(gui::CDocument* document) { m_document = document; }
    // Sets the document's modified flag.
    void MarkDocumentModified();
    // Whether the kit's own marking of changed grid data also marks the
    // document (on until a derived view switches it off).
    void SetKitMarksDocument(bool on) { m_kitMarksDocument = on; }
    void SetModifiedFlag(bool modified = true) override;

    CGridPropertiesAndStylesSetup& GetSetup() const { return *m_setup; }
    // The kit's initial update, then merged and floating cells in the kit's
    // mode 2, dropped files accepted and the parameter object marked set up.
    virtual void OnInitialUpdate();

    // The window's cancel-mode message: a drag or edit in progress ends.
    void OnCancelMode();
    // Files dropped on the window: the first one opens as a workbook or link.
    void OnDropFiles(const std::vector<std::wstring>& paths);

    // The kit's row and column insertion and removal, without the view's
    // own overrides: what the row and column functors run.
    bool KitInsertRows(gridmodel::ROWCOL row, gridmodel::ROWCOL count, const std::vector<int32_t>* heights,
                       const std::vector<gridmodel::CGXStyle>* cells, const std::vector<gridmodel::CGXStyle>* styles,
                       gridmodel::ROWCOL colCount, unsigned flags, gridmodel::GXCmdType type);
    bool KitInsertCols(gridmodel::ROWCOL col, gridmodel::ROWCOL count, const std::vector<int32_t>* widths,
                       const std::vector<gridmodel::CGXStyle>* cells, const std::vector<gridmodel::CGXStyle>* styles,
                       gridmodel::ROWCOL rowCount, unsigned flags, gridmodel::GXCmdType type);
    bool KitRemoveRows(gridmodel::ROWCOL first, gridmodel::ROWCOL last, unsigned flags, gridmodel::GXCmdType type);
    bool KitRemoveCols(gridmodel::ROWCOL first, gridmodel::ROWCOL last, unsigned flags, gridmodel::GXCmdType type);

    // The kit operations that set the in-update flag around themselves.
    bool SetCurrentCell(gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                        unsigned flags = gridmodel::kUpdateNow) override;
    void RedrawRowCol(const gridmodel::CGXRange& range, unsigned flags) override;
    void UpdateWindow() override;
    void PaintFrozenPane(const std::function<void()>& paint) override;
    void OnRowHeightsChanged(gridmodel::ROWCOL first, gridmodel::ROWCOL last) override;
    void OnColWidthsChanged(gridmodel::ROWCOL first, gridmodel::ROWCOL last) override;

    // The anchor cell of the style commands: the top-left cell of the first
    // selected range, else the current cell; false with neither, or when it
    // lies beyond the grid.
    bool GetAnchorCell(gridmodel::ROWCOL& row, gridmodel::ROWCOL& col);
    // The style the style commands consult for the anchor cell.
    bool GetAnchorStyle(gridmodel::CGXStyle& style);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void RegisterCommands();
    void OnZoomIn();
    void OnZoomOut();
    void OnFreeze(bool cols);
    void OnUpdateFreeze(gui::CCmdUI& ui, bool cols);
    void OnToggleHeader(bool row);
    void OnFormulaView();
    void OnInsert(bool row);
    void OnDelete();
    void OnFit(bool rows);
    bool HasCellOrSelection() const;
    // The merge command's target; false when there is nothing to do.
    bool GetMergeTarget(gridmodel::CGXRange& target, bool& merge);
    void OnMerge();
    void ApplyStyleToSelection(const gridmodel::CGXStyle* style, gridmodel::GXModifyType mode, bool wholeTable);
    void OnAlign(gridmodel::GXHorizontalAlignment alignment);
    void OnUpdateAlign(gui::CCmdUI& ui, gridmodel::GXHorizontalAlignment alignment);
    void OnFontAttribute(uint32_t command);
    void OnUpdateFontAttribute(gui::CCmdUI& ui, uint32_t command);
    void OnFormatCells();
    void OnCellSize(bool columns);
    void OnUpdateCellSize(gui::CCmdUI& ui, bool columns);
    void OnGridDimensions();
    void OnBaseStyle(uint16_t styleId);
    void OnPrintSettings(bool headerFooter);
    void OnDisplayProperties();

    std::unique_ptr<CGridPropertiesAndStylesSetup> m_setup;
    bool m_inGridUpdate = false;
    bool m_kitMarksDocument = true;
    gui::CDocument* m_document = nullptr;
};
