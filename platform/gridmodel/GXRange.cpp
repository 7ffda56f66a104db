#include "platform/gridmodel/GXRange.h"

#include "platform/framework/Archive.h"

#include <algorithm>

namespace gridmodel
{
CGXRange CGXRange::Rows(ROWCOL first, ROWCOL last)
{
    CGXRange range;
    range.SetRows(first, last);
    return range;
}

CGXRange CGXRange::Cols(ROWCOL first, ROWCOL last)
{
    CGXRange range;
    range.SetCols(first, last);
    return range;
}

CGXRange CGXRange::Table()
{
    CGXRange range;
    range.SetTable();
    return range;
}

CGXRange& CGXRange::SetCells(ROWCOL topRow, ROWCOL leftCol, ROWCOL bottomRow, ROWCOL rightCol)
{
    *this = CGXRange(topRow, leftCol, bottomRow, rightCol);
    return *this;
}

CGXRange& CGXRange::SetRows(ROWCOL first, ROWCOL last)
{
    *this = CGXRange(first, 0, last, 0);
    kind = rows;
    return *this;
}

CGXRange& CGXRange::SetCols(ROWCOL first, ROWCOL last)
{
    *this = CGXRange(0, first, 0, last);
    kind = columns;
    return *this;
}

CGXRange& CGXRange::SetTable()
{
    *this = CGXRange(0, 0, 0, 0);
    kind = table;
    return *this;
}

bool CGXRange::IsCellInRange(ROWCOL row, ROWCOL col) const noexcept
{
    return valid && row >= FirstRow() && row <= LastRow() && col >= FirstCol() && col <= LastCol();
}

bool CGXRange::Intersects(const CGXRange& other) const noexcept
{
    return valid && other.valid && FirstRow() <= other.LastRow() && other.FirstRow() <= LastRow() &&
           FirstCol() <= other.LastCol() && other.FirstCol() <= LastCol();
}

CGXRange CGXRange::Intersection(const CGXRange& other) const noexcept
{
    if (!Intersects(other))
        return CGXRange();
    return CGXRange(std::max(FirstRow(), other.FirstRow()), std::max(FirstCol(), other.FirstCol()),
                    std::min(LastRow(), other.LastRow()), std::min(LastCol(), other.LastCol()));
}

void CGXRange::ExpandRange(ROWCOL firstRow, ROWCOL firstCol, ROWCOL lastRow, ROWCOL lastCol) noexcept
{
    if (kind == rows || kind == table)
    {
        left = firstCol;
        right = lastCol;
    }
    if (kind == columns || kind == table)
    {
        top = firstRow;
        bottom = lastRow;
    }
    kind = cells;
}

CGXRange& CGXRange::Offset(int64_t rowOffset, int64_t colOffset) noexcept
{
    if (kind == cells || kind == rows)
    {
        top = static_cast<ROWCOL>(top + rowOffset);
        bottom = static_cast<ROWCOL>(bottom + rowOffset);
    }
    if (kind == cells || kind == columns)
    {
        left = static_cast<ROWCOL>(left + colOffset);
        right = static_cast<ROWCOL>(right + colOffset);
    }
    return *this;
}

void CGXRange::Write(platform::Archive& archive) const
{
    archive << top << left << bottom << right << static_cast<uint8_t>(kind) << static_cast<uint8_t>(valid ? 1 : 0);
}

CGXRange CGXRange::Read(platform::Archive& archive)
{
    CGXRange range;
    uint8_t storedKind = 0, storedValid = 0;
    archive >> range.top >> range.left >> range.bottom >> range.right >> storedKind >> storedValid;
    if (storedKind > table)
        throw platform::ArchiveError(platform::ArchiveError::Cause::badSchema);
    range.kind = static_cast<Kind>(storedKind);
    range.valid = storedValid != 0;
    return range;
}

bool CGXRangeList::IsCellInList(ROWCOL row, ROWCOL col) const noexcept
{
    return std::any_of(begin(), end(), [&](const CGXRange& r) { return r.IsCellInRange(row, col); });
}

bool CGXRangeList::Intersects(const CGXRange& range) const noexcept
{
    return std::any_of(begin(), end(), [&](const CGXRange& r) { return r.Intersects(range); });
}
}
