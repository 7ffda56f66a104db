#pragma once
// Brings a dialog's popup menu up to date as it shows: every command of the
// popup asks the target's update handlers (a submenu by its first item),
// which may enable, check, rename or remove items. Unlike a frame's menus,
// items without a handler stay enabled, and submenus are never changed.

class QMenu;

namespace gui
{
class CCmdTarget;
}

void UpdatePopupMenuUI(gui::CCmdTarget& target, QMenu& popup);
