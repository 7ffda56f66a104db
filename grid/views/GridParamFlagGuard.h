#pragma once
// Lifts a grid's read-only lock while code writes into locked cells, and puts
// it back as it was: when Restore is called, and at the latest when the guard
// ends (also when an exception leaves the block). The bulk-change guard sets
// the parameter object's bulk-change flag for a block in the same way.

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

class CGridBulkChangeGuard
{
public:
    explicit CGridBulkChangeGuard(gridmodel::CGXGridParam& param) : m_param(param), m_saved(param.IsBulkChange())
    {
        m_param.SetBulkChange(true);
    }
    CGridBulkChangeGuard(const CGridBulkChangeGuard&) = delete;
    CGridBulkChangeGuard& operator=(const CGridBulkChangeGuard&) = delete;
    ~CGridBulkChangeGuard() { m_param.SetBulkChange(m_saved); }

private:
    gridmodel::CGXGridParam& m_param;
    bool m_saved;
};
