#include "ui/dialogs/UpdatePopupMenuUI.h"

#include <QAction>
#include <QMenu>

#include "platform/gui/CmdTarget.h"
#include "platform/gui/Resources.h"

namespace
{
uint32_t IdAt(QMenu& popup, int index)
{
    const QList<QAction*> actions = popup.actions();
    return index >= 0 && index < actions.size() ? gui::CommandOf(actions[index]) : 0;
}
}

void UpdatePopupMenuUI(gui::CCmdTarget& target, QMenu& popup)
{
    int count = static_cast<int>(popup.actions().size());
    for (int index = 0; index < count; ++index)
    {
        QAction* action = popup.actions().at(index);
        if (action->isSeparator())
            continue;
        QMenu* submenu = action->menu();
        uint32_t id = 0;
        if (submenu)
        {
            // A submenu is routed by its first item; none when that is a
            // separator or another submenu.
            const QList<QAction*> items = submenu->actions();
            if (items.isEmpty() || items.front()->isSeparator() || items.front()->menu())
                continue;
            id = gui::CommandOf(items.front());
        }
        else
            id = gui::CommandOf(action);
        if (id == 0)
            continue;
        gui::CCmdUI ui(id);
        ui.m_pMenu = &popup;
        ui.m_pSubMenu = submenu;
        ui.m_nIndex = index;
        target.OnCmdMsg(id, &ui);
        const int now = static_cast<int>(popup.actions().size());
        if (now < count)
        {
            // The handler removed items: step back over them, then past
            // items of the same command.
            index -= count - now;
            while (index < now && IdAt(popup, index) == id)
                ++index;
        }
        else if (!submenu && popup.actions().contains(action))
            gui::ApplyCmdUI(action, ui);
        count = now;
    }
}
