#pragma once
// The only places where the program runs a nested loop of the toolkit: a
// modal dialog, a popup menu and a drag. Each counts its loop
// (platform/threads/NestedLoop.h) for as long as it runs, so that what a
// frame further out may still hold is not freed meanwhile. Nothing else
// calls the toolkit's exec of a dialog, a menu or a drag.

#include <Qt>

class QDialog;
class QDrag;
class QMenu;
class QAction;
class QObject;
class QPoint;

namespace gui
{
// The dialog's modal loop; its result code.
int ExecModal(QDialog& dialog);
// The menu at the screen position until the user chose or dismissed it; the
// action chosen, or null.
QAction* ExecPopupMenu(QMenu& menu, const QPoint& at);
// The drag until it was dropped or given up; the action the target took.
Qt::DropAction ExecDrag(QDrag& drag, Qt::DropActions supported, Qt::DropAction defaultAction);

// Deletes the object as the toolkit's deferred deletion does, but asked for
// only once no nested loop runs: a window that closes (its session went,
// say) while a frame of its own waits in a box's loop is deleted after that
// frame returned. Asked for inside the box's loop, the toolkit would delete
// it as soon as that loop regains control. An object deleted meanwhile by
// its parent is simply forgotten.
void DeleteOutsideNestedLoops(QObject& object);
}
