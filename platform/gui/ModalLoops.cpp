#include "platform/gui/ModalLoops.h"

#include "platform/threads/NestedLoop.h"

#include <QDialog>
#include <QDrag>
#include <QMenu>

namespace gui
{
int ExecModal(QDialog& dialog)
{
    const platform::CNestedLoop nested;
    return dialog.exec();
}

QAction* ExecPopupMenu(QMenu& menu, const QPoint& at)
{
    const platform::CNestedLoop nested;
    return menu.exec(at);
}

Qt::DropAction ExecDrag(QDrag& drag, Qt::DropActions supported, Qt::DropAction defaultAction)
{
    const platform::CNestedLoop nested;
    return drag.exec(supported, defaultAction);
}
}
