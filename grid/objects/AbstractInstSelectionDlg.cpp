#include "grid/objects/AbstractInstSelectionDlg.h"

namespace
{
IInstSelectionPaneMaker* g_instSelectionPaneMaker = nullptr;
}

IInstSelectionPaneMaker* SetInstSelectionPaneMaker(IInstSelectionPaneMaker* maker) noexcept
{
    IInstSelectionPaneMaker* before = g_instSelectionPaneMaker;
    g_instSelectionPaneMaker = maker;
    return before;
}

IInstSelectionPaneMaker* GetInstSelectionPaneMaker() noexcept { return g_instSelectionPaneMaker; }

bool CAbstractInstSelectionDlg::OnInitDialog()
{
    CNestedDlg::OnInitDialog();
    if (!m_listener)
        m_listener = dynamic_cast<IListener*>(parentWidget());
    return true;
}

void CAbstractInstSelectionDlg::NotifyListener(bool activated)
{
    if (m_listener)
        m_listener->OnSelectionChanged(IsSelectionValid(), activated);
}
