#include "grid/objects/AbstractInstSelectionDlg.h"

#include <QCoreApplication>
#include <QKeyEvent>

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

bool CAbstractInstSelectionDlg::CreateNested(QWidget* host, QWidget* placeholder)
{
    if (!CreateInPlaceOf(host, placeholder, true))
        return false;
    FindListener(host);
    return true;
}

void CAbstractInstSelectionDlg::FindListener(QWidget* parent)
{
    if (!parent)
        return;
    if (auto* listener = dynamic_cast<IListener*>(parent))
        m_listener = listener;
    else if (auto* owner = dynamic_cast<IListener*>(parent->window()))
        m_listener = owner;
}

bool CAbstractInstSelectionDlg::OnInitDialog()
{
    CNestedDlg::OnInitDialog();
    // Already here, so that what the pane selects while it opens reaches
    // its host, unless the host named another.
    if (!m_listener)
        FindListener(parentWidget());
    return true;
}

bool CAbstractInstSelectionDlg::ForwardKeyToFrame(int key)
{
    QWidget* frame = parentWidget() ? parentWidget()->window() : nullptr;
    if (!frame || frame == this)
        return false;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &press);
    return true;
}

void CAbstractInstSelectionDlg::NotifyListener(bool activated)
{
    if (m_listener)
        m_listener->OnSelectionChanged(IsSelectionValid(), activated);
}
