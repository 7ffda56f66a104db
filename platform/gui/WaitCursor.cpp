#include "platform/gui/WaitCursor.h"

#include <QApplication>

namespace gui
{
CWaitCursor::CWaitCursor()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_shown = true;
    }
}

CWaitCursor::~CWaitCursor()
{
    if (m_shown && QCoreApplication::instance())
        QApplication::restoreOverrideCursor();
}
}
