#include "grid/interests/GridWriteGuard.h"

#include "grid/views/TradingGridWindow.h"

CGridWriteGuard::CGridWriteGuard(gridmodel::CGXGridCore* grid, bool lockUpdate)
{
    if (!grid || !grid->GetParam())
        return;
    m_param = grid->GetParam();
    m_window = dynamic_cast<ITradingGridWindow*>(grid);
    m_readOnly = m_param->IsLockReadOnly();
    m_undo = m_param->IsEnableUndo();
    m_lockUpdate = m_param->IsLockUpdate();
    m_paramModified = m_param->IsModified();
    if (m_window)
        m_documentModified = m_window->IsDocumentModified();
    m_param->SetLockReadOnly(false);
    m_param->EnableUndo(false);
    m_param->SetLockUpdate(lockUpdate);
}

CGridWriteGuard::~CGridWriteGuard()
{
    if (!m_param)
        return;
    m_param->SetLockReadOnly(m_readOnly);
    m_param->EnableUndo(m_undo);
    m_param->SetLockUpdate(m_lockUpdate);
    m_param->SetModifiedFlag(m_paramModified);
    if (m_window)
        m_window->SetDocumentModified(m_documentModified);
}
