#pragma once
// The commands with which the grid core's operations undo themselves, and
// the moving of per-row (per-column) state that structural changes share.
// Each command holds the state to bring back; executing it captures the
// state it replaces as the command that redoes it.

#include "platform/gridmodel/GXCommand.h"
#include "platform/gridmodel/GXData.h"
#include "platform/gridmodel/GXGridParam.h"
#include "platform/gridmodel/GXStylesMap.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace gridmodel
{
class CGXGridCore;

// Stored styles of cells, rows and columns and the standard style, as they
// were.
class CGXCellStylesCommand : public CGXCommand
{
public:
    enum class Place : uint8_t
    {
        cell,
        row,
        col,
        standard,
    };
    struct CEntry
    {
        Place place = Place::cell;
        ROWCOL row = 0;
        ROWCOL col = 0;
        std::optional<CGXStyle> style;
    };

    explicit CGXCellStylesCommand(std::vector<CEntry> entries) : m_entries(std::move(entries)) {}
    static CEntry Capture(CGXGridCore& grid, Place place, ROWCOL row, ROWCOL col);

    bool Execute(CGXGridCore& grid, GXCmdType type) override;

private:
    std::vector<CEntry> m_entries;
};

// Rows (columns) inserted or removed again without rewriting formulas, then
// the grid state that belongs with the result put back.
class CGXRowColCommand : public CGXCommand
{
public:
    // The content of lines (rows or columns), by offset from the first.
    struct CLines
    {
        std::map<uint64_t, CGXStyle> cells; // CGXData::Key(offset, other place)
        std::map<ROWCOL, CGXStyle> lineStyles;
        std::map<ROWCOL, int32_t> sizes;
        std::set<ROWCOL> hidden;
        std::set<ROWCOL> pageBreaks;
    };
    // What the grid shows after the change besides the lines themselves.
    struct CState
    {
        std::vector<CGXRange> covered;
        ROWCOL frozen = 0;
        ROWCOL headers = 0;
        // Every formula's text by cell.
        CGXData::CFormulaTexts texts;
    };

    CGXRowColCommand(bool rows, bool insert, ROWCOL first, ROWCOL count, CLines lines, CState state)
        : m_rows(rows), m_insert(insert), m_first(first), m_count(count), m_lines(std::move(lines)),
          m_state(std::move(state))
    {
    }
    static CLines CaptureLines(CGXGridCore& grid, bool rows, ROWCOL first, ROWCOL count);
    // The state, with the formulas of the lines first..first+count-1 left
    // out (count 0 leaves none out).
    static CState CaptureState(CGXGridCore& grid, bool rows, ROWCOL first, ROWCOL count);

    bool Execute(CGXGridCore& grid, GXCmdType type) override;

private:
    bool m_rows;
    bool m_insert;
    ROWCOL m_first;
    ROWCOL m_count;
    CLines m_lines;
    CState m_state;
};

// Sizes, hidden, frozen and header lines and page breaks of one axis.
class CGXAxisCommand : public CGXCommand
{
public:
    CGXAxisCommand(bool rows, CGXAxis axis) : m_rows(rows), m_axis(std::move(axis)) {}
    bool Execute(CGXGridCore& grid, GXCmdType type) override;

private:
    bool m_rows;
    CGXAxis m_axis;
};

class CGXCoveredCommand : public CGXCommand
{
public:
    explicit CGXCoveredCommand(std::vector<CGXRange> covered) : m_covered(std::move(covered)) {}
    bool Execute(CGXGridCore& grid, GXCmdType type) override;

private:
    std::vector<CGXRange> m_covered;
};

class CGXStylesMapCommand : public CGXCommand
{
public:
    explicit CGXStylesMapCommand(std::unique_ptr<CGXStylesMap> map) : m_map(std::move(map)) {}
    bool Execute(CGXGridCore& grid, GXCmdType type) override;

private:
    std::unique_ptr<CGXStylesMap> m_map;
};

namespace lines
{
// Moves the per-line state of an axis for count lines inserted at `at`, or
// lines first..last removed; the frozen and header counts grow or shrink
// when the change falls inside them.
void InsertIntoAxis(CGXAxis& axis, ROWCOL at, ROWCOL count);
void RemoveFromAxis(CGXAxis& axis, ROWCOL first, ROWCOL last);
// Moves covered blocks likewise: a block the insertion falls into grows, a
// block the removal cuts shrinks, a block removed whole (or left one cell)
// is dropped.
void InsertIntoCovered(std::vector<CGXRange>& covered, bool rows, ROWCOL at, ROWCOL count);
void RemoveFromCovered(std::vector<CGXRange>& covered, bool rows, ROWCOL first, ROWCOL last);
}
}
