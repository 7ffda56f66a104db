#include "ui/edits/IntEditWnd.h"

#include "platform/gui/SpinButtonCtrl.h"

CIntEditWnd::CIntEditWnd(QWidget* parent) : CEditColour(parent)
{
    m_edit.Attach(*this);
}

CIntEditWnd::CIntEditWnd(int32_t initial, int32_t minimum, int32_t maximum, QWidget* parent)
    : CEditColour(parent), m_edit(initial, minimum, maximum)
{
    m_edit.Attach(*this);
}

void CIntEditWnd::AttachSpin(gui::CSpinButtonCtrl& spin)
{
    spin.SetBuddy(this);
    spin.SetRange32(m_edit.GetMinimum(), m_edit.GetMaximum());
    spin.SetPos(m_edit.GetValue());
}
