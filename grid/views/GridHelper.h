#pragma once
// Small helpers that many grid windows share: a scoped lock on a grid's
// redrawing that repaints once when it ends, and whether a range lies on a
// grid's data area (below the header rows, right of the header columns,
// inside the row and column counts).

#include "platform/gridmodel/GXGridCore.h"
#include "platform/gridmodel/GXRange.h"

namespace GridHelper
{
// Switches the grid's lock-update flag on for its lifetime unless an outer
// lock holds it already; the lock that switched it on repaints the whole
// grid when it ends, so nested locks repaint once.
class CLockUpdateGrid
{
public:
    explicit CLockUpdateGrid(gridmodel::CGXGridCore& grid);
    CLockUpdateGrid(const CLockUpdateGrid&) = delete;
    CLockUpdateGrid& operator=(const CLockUpdateGrid&) = delete;
    virtual ~CLockUpdateGrid();

private:
    gridmodel::CGXGridCore& m_grid;
    bool m_ownsLock = false;
};

// Switches a grid's undo recording off for its lifetime (changes that are no
// user action: restoring saved state, a passing change during a copy) and
// puts it back as it was, also when an exception leaves the block.
class CNoUndoRecording
{
public:
    explicit CNoUndoRecording(gridmodel::CGXGridParam& param) : m_param(param), m_saved(param.IsEnableUndo())
    {
        m_param.EnableUndo(false);
    }
    CNoUndoRecording(const CNoUndoRecording&) = delete;
    CNoUndoRecording& operator=(const CNoUndoRecording&) = delete;
    ~CNoUndoRecording() { m_param.EnableUndo(m_saved); }

private:
    gridmodel::CGXGridParam& m_param;
    bool m_saved;
};

// Whether a grid object covering the range fits the grid.
bool IsRangeOnGrid(const gridmodel::CGXRange& range, const gridmodel::CGXGridCore& grid);
// Turns a row, column or table range into the block of cells it covers on
// the grid's data area; a block of cells stays as it is.
void ExpandToCells(gridmodel::CGXRange& range, const gridmodel::CGXGridCore& grid);
}
