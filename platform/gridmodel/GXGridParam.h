#pragma once
// The parameter object of a grid: everything a grid sheet owns and saves,
// that any grid core showing the sheet shares: the cell data (plain or
// formula data), the base styles, the display and print settings, row heights
// and column widths, hidden, frozen and header rows and columns, covered
// (merged) blocks, page breaks, the modes and flags, the selection and the
// pending cut, and the undo and redo lists. Grid cores change it through
// their operations (CGXGridCore), which record what undoes them.

#include "platform/gridmodel/GXCommand.h"
#include "platform/gridmodel/GXData.h"
#include "platform/gridmodel/GXProperties.h"
#include "platform/gridmodel/GXRange.h"
#include "platform/gridmodel/GXStylesMap.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform
{
class Archive;
}

namespace gridmodel
{
// The per-axis state of a grid: rows or columns.
struct CGXAxis
{
    // Extra title rows (columns) after row (column) 0.
    ROWCOL headerCount = 0;
    // Rows (columns) 1 to frozenCount stay in view when the grid scrolls.
    ROWCOL frozenCount = 0;
    int32_t defaultSize = 0;
    // Sizes that differ from the default, by place (place 0 is the header).
    std::map<ROWCOL, int32_t> sizes;
    std::set<ROWCOL> hidden;
    // A new page starts after these rows (columns) when printing.
    std::set<ROWCOL> pageBreaks;

    int32_t GetSize(ROWCOL place) const;
    bool operator==(const CGXAxis& other) const = default;
};

class CGXGridParam
{
public:
    // The stored form's version (ArchiveForm.md).
    static constexpr uint32_t kArchiveVersion = 1;
    static constexpr int32_t kDefaultRowHeight = 20;
    static constexpr int32_t kDefaultColWidth = 64;
    static constexpr int32_t kDefaultHeaderColWidth = 40;

    // Plain cell data, the three base styles and default settings.
    CGXGridParam();
    CGXGridParam(const CGXGridParam&) = delete;
    CGXGridParam& operator=(const CGXGridParam&) = delete;
    ~CGXGridParam();

    // The cell data; the parameter object takes ownership of data it is given
    // (and deletes what it held).
    CGXData& GetData() noexcept { return *m_data; }
    const CGXData& GetData() const noexcept { return *m_data; }
    void SetData(std::unique_ptr<CGXData> data);
    bool IsFormulaSheet() const noexcept { return m_data->IsFormulaSheet(); }

    CGXStylesMap& GetStylesMap() noexcept { return *m_stylesMap; }
    const CGXStylesMap& GetStylesMap() const noexcept { return *m_stylesMap; }
    void SetStylesMap(std::unique_ptr<CGXStylesMap> map);
    CGXProperties& GetProperties() noexcept { return *m_properties; }
    const CGXProperties& GetProperties() const noexcept { return *m_properties; }
    void SetProperties(std::unique_ptr<CGXProperties> properties);

    CGXAxis& GetRows() noexcept { return m_rows; }
    const CGXAxis& GetRows() const noexcept { return m_rows; }
    CGXAxis& GetCols() noexcept { return m_cols; }
    const CGXAxis& GetCols() const noexcept { return m_cols; }

    // Covered blocks: each block of cells shows as one cell, its top-left.
    const std::vector<CGXRange>& GetCoveredCells() const noexcept { return m_covered; }
    std::vector<CGXRange>& MutableCoveredCells() noexcept { return m_covered; }
    // The covered block holding the cell, or null.
    const CGXRange* FindCoveredCells(ROWCOL row, ROWCOL col) const noexcept;

    // Merge and floating-cell modes (0 off).
    int GetMergeCellsMode() const noexcept { return m_mergeMode; }
    void SetMergeCellsMode(int mode) noexcept { m_mergeMode = mode; }
    int GetFloatCellsMode() const noexcept { return m_floatMode; }
    void SetFloatCellsMode(int mode) noexcept { m_floatMode = mode; }

    // While set, grids do not draw (a redraw lock holds it).
    bool IsLockUpdate() const noexcept { return m_lockUpdate; }
    void SetLockUpdate(bool lock) noexcept { m_lockUpdate = lock; }
    // While set, cells whose style is read-only cannot be changed.
    bool IsLockReadOnly() const noexcept { return m_lockReadOnly; }
    void SetLockReadOnly(bool lock) noexcept { m_lockReadOnly = lock; }
    // Whether changes are recorded for undo.
    bool IsEnableUndo() const noexcept { return m_enableUndo; }
    void EnableUndo(bool enable) noexcept { m_enableUndo = enable; }
    // Set by the views around changes of many cells at once.
    bool IsBulkChange() const noexcept { return m_bulkChange; }
    void SetBulkChange(bool bulk) noexcept { m_bulkChange = bulk; }
    // Set by every change; the owner clears it after saving.
    bool IsModified() const noexcept { return m_modified; }
    void SetModifiedFlag(bool modified = true) noexcept { m_modified = modified; }
    // Whether the object is set up: by a view (SetupFrom) or by reading its
    // stored form.
    bool IsInit() const noexcept { return m_init; }
    void SetInit(bool init = true) noexcept { m_init = init; }

    // 1 shows the values of formula cells, 2 their formulas.
    int GetViewMode() const noexcept { return m_viewMode; }
    void SetViewMode(int mode) noexcept { m_viewMode = mode; }

    // Option switches of the views: which selections the user may make
    // (a bit set), whether row heights and column widths may be dragged (bit
    // sets), and whether whole rows and columns may be moved by dragging.
    uint32_t GetSelectionMask() const noexcept { return m_selectionMask; }
    void SetSelectionMask(uint32_t mask) noexcept { m_selectionMask = mask; }
    uint32_t GetTrackRowHeightMask() const noexcept { return m_trackRowMask; }
    void SetTrackRowHeightMask(uint32_t mask) noexcept { m_trackRowMask = mask; }
    uint32_t GetTrackColWidthMask() const noexcept { return m_trackColMask; }
    void SetTrackColWidthMask(uint32_t mask) noexcept { m_trackColMask = mask; }
    bool IsEnableMoveRows() const noexcept { return m_moveRows; }
    void EnableMoveRows(bool enable) noexcept { m_moveRows = enable; }
    bool IsEnableMoveCols() const noexcept { return m_moveCols; }
    void EnableMoveCols(bool enable) noexcept { m_moveCols = enable; }

    const std::wstring& GetSheetName() const noexcept { return m_sheetName; }
    void SetSheetName(std::wstring name) { m_sheetName = std::move(name); }

    // The selected ranges.
    CGXRangeList& GetRangeList() noexcept { return m_selection; }
    const CGXRangeList& GetRangeList() const noexcept { return m_selection; }
    // The ranges cut and not pasted yet.
    const CGXRangeList& GetCutRanges() const noexcept { return m_cut; }
    void SetCutRanges(CGXRangeList ranges) { m_cut = std::move(ranges); }
    bool IsCutPending() const noexcept { return !m_cut.empty(); }
    void ClearCut() noexcept { m_cut.clear(); }

    // The undo and redo lists, latest last.
    std::vector<std::unique_ptr<CGXCommand>>& GetUndoList() noexcept { return m_undo; }
    std::vector<std::unique_ptr<CGXCommand>>& GetRedoList() noexcept { return m_redo; }
    const std::vector<std::unique_ptr<CGXCommand>>& GetUndoList() const noexcept { return m_undo; }
    const std::vector<std::unique_ptr<CGXCommand>>& GetRedoList() const noexcept { return m_redo; }

    // Takes another object's styles, settings, default sizes and options (not
    // its cells or shape) and marks this one set up. When the other's cells
    // are formula data, this one's cells become formula data too (keeping
    // what they hold), so that a sheet shown in a view made for formulas
    // computes them.
    void SetupFrom(const CGXGridParam& other);

    // The stored form (ArchiveForm.md): the shape, sizes, covered blocks,
    // modes, base styles, settings and cells; not the selection, the cut or
    // the undo lists.
    void Write(platform::Archive& archive) const;
    // Reads the stored form into this object, which is then set up. A
    // truncated, oversized or otherwise malformed record throws the
    // bad-schema archive error and leaves the object as it was.
    void Read(platform::Archive& archive);

private:
    std::unique_ptr<CGXData> m_data;
    std::unique_ptr<CGXStylesMap> m_stylesMap;
    std::unique_ptr<CGXProperties> m_properties;
    CGXAxis m_rows;
    CGXAxis m_cols;
    std::vector<CGXRange> m_covered;
    int m_mergeMode = 0;
    int m_floatMode = 0;
    bool m_lockUpdate = false;
    bool m_lockReadOnly = false;
    bool m_enableUndo = true;
    bool m_bulkChange = false;
    bool m_modified = false;
    bool m_init = false;
    int m_viewMode = 1;
    uint32_t m_selectionMask = 0xFF;
    uint32_t m_trackRowMask = 0xFF;
    uint32_t m_trackColMask = 0xFF;
    bool m_moveRows = true;
    bool m_moveCols = true;
    std::wstring m_sheetName;
    CGXRangeList m_selection;
    CGXRangeList m_cut;
    std::vector<std::unique_ptr<CGXCommand>> m_undo;
    std::vector<std::unique_ptr<CGXCommand>> m_redo;
};
}
