#include "ui/edits/TreasuryEditWnd.h"

CTreasuryEditWnd::CTreasuryEditWnd(double minimum, double maximum, QWidget* parent)
    : CNumEditWnd(parent), m_edit(minimum, maximum)
{
    m_edit.Attach(*this);
}
