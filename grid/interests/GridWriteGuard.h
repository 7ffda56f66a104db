#pragma once
// A scoped change of grid settings while live values are written straight
// into the grid data: the read-only lock is off, undo recording is off, the
// lock-update flag is the given one, and the workbook's modified flag is
// put back afterwards, so value updates never enter the undo list nor mark
// the workbook modified. Each setting is restored to what the guard found;
// guards nest.

#include "platform/gridmodel/GXGridCore.h"

class ITradingGridWindow;

class CGridWriteGuard
{
public:
    // A null grid changes nothing.
    CGridWriteGuard(gridmodel::CGXGridCore* grid, bool lockUpdate);
    CGridWriteGuard(const CGridWriteGuard&) = delete;
    CGridWriteGuard& operator=(const CGridWriteGuard&) = delete;
    ~CGridWriteGuard();

private:
    gridmodel::CGXGridParam* m_param = nullptr;
    ITradingGridWindow* m_window = nullptr;
    bool m_readOnly = false;
    bool m_undo = false;
    bool m_lockUpdate = false;
    bool m_paramModified = false;
    bool m_documentModified = false;
};
