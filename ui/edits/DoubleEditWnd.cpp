#include "ui/edits/DoubleEditWnd.h"

CDoubleEditWnd::CDoubleEditWnd(QWidget* parent) : CNumEditWnd(parent)
{
    m_edit.Attach(*this);
}

CDoubleEditWnd::CDoubleEditWnd(double initial, int minimumDecimals, int maximumDecimals, double minimum,
                               double maximum, QWidget* parent)
    : CNumEditWnd(parent), m_edit(initial, minimumDecimals, maximumDecimals, minimum, maximum)
{
    m_edit.Attach(*this);
}

bool CDoubleEditWnd::OnChar(wchar_t key, unsigned repeat)
{
    m_edit.OnChar(key, repeat);
    return true;
}
