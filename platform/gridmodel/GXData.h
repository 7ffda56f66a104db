#pragma once
// The cell data of a grid: the row and column counts, the stored style of
// every cell that has one (values are part of the style), and the base
// styles of single rows and columns. Plain data keeps values as they are;
// formula data (CGXFormulaSheet) also computes the cells that hold formulas.
//
// A grid has at most kMaxRowCount rows and kMaxColCount columns: stored data
// beyond them does not read, and the grid does not grow beyond them.

#include "platform/gridmodel/GXRange.h"
#include "platform/gridmodel/GXStyle.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace platform
{
class Archive;
}

namespace gridmodel
{
class CGXData
{
public:
    // A cell's place as one ordered key: row, then column.
    static constexpr uint64_t Key(ROWCOL row, ROWCOL col) noexcept { return uint64_t(row) << 32 | col; }
    static constexpr ROWCOL KeyRow(uint64_t key) noexcept { return static_cast<ROWCOL>(key >> 32); }
    static constexpr ROWCOL KeyCol(uint64_t key) noexcept { return static_cast<ROWCOL>(key); }

    // More than any sheet the program builds (price sheets stop at 5000 rows
    // and 1000 columns, and a few lines of their frame), and few enough that
    // a grid view lays out the largest grid at once.
    static constexpr ROWCOL kMaxRowCount = 16384;
    static constexpr ROWCOL kMaxColCount = 1024;

    using CCells = std::map<uint64_t, CGXStyle>;
    // Formula texts by cell, as a structural change found them.
    using CFormulaTexts = std::map<uint64_t, std::wstring>;

    CGXData() = default;
    CGXData(const CGXData& other) = default;
    CGXData& operator=(const CGXData& other) = default;
    virtual ~CGXData() = default;

    virtual std::unique_ptr<CGXData> Clone() const { return std::make_unique<CGXData>(*this); }
    virtual bool IsFormulaSheet() const noexcept { return false; }

    ROWCOL GetRowCount() const noexcept { return m_rowCount; }
    ROWCOL GetColCount() const noexcept { return m_colCount; }
    // Setting a smaller count drops what lies beyond it.
    virtual void StoreRowCount(ROWCOL count);
    virtual void StoreColCount(ROWCOL count);

    // The stored style of a cell (nType 0), or the base style of a row (at
    // column 0) or of a column (at row 0) with nType -1, applied to the given
    // style with the mode; false when nothing is stored there.
    virtual bool GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType mt = modifyCopy,
                                int nType = 0) const;
    // Changes what is stored there by the style with the mode; a null style
    // or the remove mode deletes it. False for a place beyond the counts.
    virtual bool StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style, GXModifyType mt = modifyOverride,
                                  int nType = 0);
    // What is stored there, or null.
    const CGXStyle* FindStyleRowCol(ROWCOL row, ROWCOL col, int nType = 0) const;

    // Only formula data holds formula cells.
    virtual bool IsFormulaCell(ROWCOL /*row*/, ROWCOL /*col*/) const { return false; }

    // Inserting and removing rows and columns moves the cells and the row and
    // column styles beyond the change. Formula data also rewrites the
    // references of its formulas when adjust is set, and then reports the
    // formulas it rewrote with their earlier texts, at their places before
    // the change.
    virtual void StoreInsertRows(ROWCOL row, ROWCOL count, bool adjust = true, CFormulaTexts* changed = nullptr);
    virtual void StoreRemoveRows(ROWCOL from, ROWCOL to, bool adjust = true, CFormulaTexts* changed = nullptr);
    virtual void StoreInsertCols(ROWCOL col, ROWCOL count, bool adjust = true, CFormulaTexts* changed = nullptr);
    virtual void StoreRemoveCols(ROWCOL from, ROWCOL to, bool adjust = true, CFormulaTexts* changed = nullptr);

    // Brings computed values up to date (formula data only).
    virtual void Recalc(bool /*force*/) {}
    // Puts the value a cell shows into its composed style: a formula cell's
    // result in view mode 1 (values), its text in view mode 2 (formulas).
    virtual void ApplyFormulaValue(ROWCOL /*row*/, ROWCOL /*col*/, CGXStyle& /*style*/, int /*viewMode*/) {}
    // A formula's text with its relative references moved by the offsets, as
    // a copy of its cell moved that far needs it; plain data and text that
    // is no formula stay as they are.
    virtual std::wstring OffsetFormula(const std::wstring& text, int64_t /*rowOffset*/, int64_t /*colOffset*/) const
    {
        return text;
    }

    const CCells& GetCells() const noexcept { return m_cells; }
    const std::map<ROWCOL, CGXStyle>& GetRowStyles() const noexcept { return m_rowStyles; }
    const std::map<ROWCOL, CGXStyle>& GetColStyles() const noexcept { return m_colStyles; }

    // The stored form of the cells (ArchiveForm.md).
    virtual void Write(platform::Archive& archive) const;
    // Reads into this data (replacing it); malformed bytes throw the
    // bad-schema archive error and leave the data as it was.
    virtual void Read(platform::Archive& archive);

protected:
    // Called for every change of what a cell stores.
    virtual void OnCellChanged(ROWCOL /*row*/, ROWCOL /*col*/) {}
    // Called after the shape changed (counts, insertions, removals, reads).
    virtual void OnStructureChanged() {}
    CCells& MutableCells() noexcept { return m_cells; }
    void ReadCells(platform::Archive& archive);

private:
    void ShiftRows(ROWCOL from, int64_t delta, ROWCOL dropFirst, ROWCOL dropLast);
    void ShiftCols(ROWCOL from, int64_t delta, ROWCOL dropFirst, ROWCOL dropLast);

    ROWCOL m_rowCount = 0;
    ROWCOL m_colCount = 0;
    CCells m_cells;
    std::map<ROWCOL, CGXStyle> m_rowStyles;
    std::map<ROWCOL, CGXStyle> m_colStyles;
};
}
