#pragma once
// Lifts a grid's read-only lock while code writes into locked cells, and puts
// it back as it was: when Restore is called, and at the latest when the guard
// ends (also when an exception leaves the block).

#include "platform/gridmodel/GXGridParam.h"

class CGridParamFlagGuard
{
public:
    explicit CGridParamFlagGuard(gridmodel::CGXGridParam& param)
        : m_param(param), m_savedLock(param.IsLockReadOnly())
    {
        m_param.SetLockReadOnly(false);
    }
    CGridParamFlagGuard(const CGridParamFlagGuard&) = delete;
    CGridParamFlagGuard& operator=(const CGridParamFlagGuard&) = delete;
    ~CGridParamFlagGuard() { Restore(); }

    void Restore() { m_param.SetLockReadOnly(m_savedLock); }

private:
    gridmodel::CGXGridParam& m_param;
    bool m_savedLock;
};
