#pragma once
// Cell ranges of the grid model. Rows and columns count from 1; row 0 is the
// header row that carries the column titles and column 0 the header column
// that carries the row numbers. A range is a block of cells, whole rows
// (left and right 0), whole columns (top and bottom 0) or the whole table
// (all four 0), and carries a valid flag.

#include <cstdint>
#include <vector>
#include <cstddef>

namespace platform
{
class Archive;
}

namespace gridmodel
{
using ROWCOL = uint32_t;

// No row or column ("-1" to the callers that clear the current cell).
inline constexpr ROWCOL kInvalidRowCol = UINT32_MAX;

class CGXRange
{
public:
    enum Kind : uint8_t
    {
        cells = 0,
        rows = 1,
        columns = 2,
        table = 3,
    };

    CGXRange() = default;
    // One cell.
    CGXRange(ROWCOL row, ROWCOL col) : top(row), left(col), bottom(row), right(col), valid(true) {}
    // A block of cells.
    CGXRange(ROWCOL topRow, ROWCOL leftCol, ROWCOL bottomRow, ROWCOL rightCol)
        : top(topRow), left(leftCol), bottom(bottomRow), right(rightCol), valid(true)
    {
    }
    static CGXRange Rows(ROWCOL first, ROWCOL last);
    static CGXRange Cols(ROWCOL first, ROWCOL last);
    static CGXRange Table();

    CGXRange& SetCells(ROWCOL topRow, ROWCOL leftCol, ROWCOL bottomRow, ROWCOL rightCol);
    CGXRange& SetRows(ROWCOL first, ROWCOL last);
    CGXRange& SetCols(ROWCOL first, ROWCOL last);
    CGXRange& SetTable();

    bool IsCells() const noexcept { return kind == cells; }
    bool IsRows() const noexcept { return kind == rows; }
    bool IsCols() const noexcept { return kind == columns; }
    bool IsTable() const noexcept { return kind == table; }
    bool IsValid() const noexcept { return valid; }

    // The rows (columns) the range covers: whole rows or the whole table
    // cover every column, whole columns or the table every row.
    ROWCOL FirstRow() const noexcept { return kind == columns || kind == table ? 0 : top; }
    ROWCOL LastRow() const noexcept { return kind == columns || kind == table ? kInvalidRowCol - 1 : bottom; }
    ROWCOL FirstCol() const noexcept { return kind == rows || kind == table ? 0 : left; }
    ROWCOL LastCol() const noexcept { return kind == rows || kind == table ? kInvalidRowCol - 1 : right; }
    ROWCOL GetHeight() const noexcept { return bottom - top + 1; }
    ROWCOL GetWidth() const noexcept { return right - left + 1; }

    bool IsCellInRange(ROWCOL row, ROWCOL col) const noexcept;
    bool Intersects(const CGXRange& other) const noexcept;
    // The cells both cover (valid when they intersect).
    CGXRange Intersection(const CGXRange& other) const noexcept;

    // Completes a row, column or table range to the block of cells it covers
    // within the given bounds; a block of cells stays as it is.
    void ExpandRange(ROWCOL firstRow, ROWCOL firstCol, ROWCOL lastRow, ROWCOL lastCol) noexcept;
    CGXRange& Offset(int64_t rowOffset, int64_t colOffset) noexcept;

    // Equal in all four edges, kind and valid flag.
    bool operator==(const CGXRange& other) const noexcept = default;

    // The 18-byte form: top, left, bottom, right (32 bits each), the kind and
    // the valid flag (a byte each).
    void Write(platform::Archive& archive) const;
    // Reads the 18-byte form; a kind above 3 is refused with the bad-schema
    // archive error.
    static CGXRange Read(platform::Archive& archive);
    static constexpr size_t kStoredSize = 18;

    ROWCOL top = 0;
    ROWCOL left = 0;
    ROWCOL bottom = 0;
    ROWCOL right = 0;
    Kind kind = cells;
    bool valid = false;
};

// An ordered list of ranges (the selection, ranges to clear).
class CGXRangeList : public std::vector<CGXRange>
{
public:
    using std::vector<CGXRange>::vector;
    bool IsCellInList(ROWCOL row, ROWCOL col) const noexcept;
    bool Intersects(const CGXRange& range) const noexcept;
};
}
