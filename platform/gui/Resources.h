#pragma once
// Qt objects made from the resources of the current resource package: images
// from their XPM lines, menus with one action per command, accelerator tables
// and toolbar layouts.

#include <cstdint>
#include <functional>
#include <string>

#include <QIcon>
#include <QPixmap>

#include "platform/files/ResourcePackage.h"

class QAction;
class QMenu;
class QToolBar;
class QWidget;

namespace gui
{
// A null pixmap or icon when the package has no such resource or its XPM
// lines do not make an image.
QPixmap LoadBitmapResource(uint32_t id);
QIcon LoadIconResource(uint32_t id);
QPixmap PixmapFromXpm(const platform::ImageResource& image);

// A string of the current package; empty when missing.
std::wstring LoadResourceString(uint32_t id);

// The command id an action of a menu or toolbar made here stands for (0 for
// none).
uint32_t CommandOf(const QAction* action);
void SetCommandOf(QAction* action, uint32_t id);

// A menu made from a menu resource: popups become submenus, items become
// actions that carry their command id. Null when the package has no menu of
// that id. The caller owns the menu.
QMenu* CreateMenuFromResource(uint32_t id, QWidget* parent = nullptr);
QMenu* CreateMenuFromResource(const platform::MenuItemResource& root, QWidget* parent = nullptr);

// Installs an accelerator table on a window: each key combination calls
// onCommand with its command id while the window or one of its children has
// the focus. False when the package has no table of that id.
bool InstallAccelerators(QWidget* window, uint32_t id, std::function<void(uint32_t)> onCommand);

// A toolbar from a toolbar layout: one action per button (its command id as
// above, its image cut from the bitmap of the same id when there is one).
QToolBar* CreateToolbarFromResource(uint32_t id, QWidget* parent = nullptr);
}
