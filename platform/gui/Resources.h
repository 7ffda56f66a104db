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
// above, its picture as ToolbarButtonIcon gives it).
QToolBar* CreateToolbarFromResource(uint32_t id, QWidget* parent = nullptr);

// Chooses the desktop icon theme that the pictures of commands come from: the
// desktop's own when it names one that is installed, else the first of the
// freedesktop themes Tango (drawn for small sizes), Adwaita, breeze and
// oxygen that is installed.
// The application object calls it once.
void UseDesktopIconTheme();
// The icon theme's picture of that name; null when the theme has none.
QIcon LoadThemeIcon(const std::wstring& name);
// The grey that is transparent in the pictures of the toolbar bitmaps.
inline constexpr QRgb kToolbarTransparent = 0xFFC0C0C0;
// The picture of the button at that position (separators counted) of a
// toolbar layout: the theme's picture of the name the layout gives the
// button, else the button's image cut from the bitmap of the layout's id
// (images counted without the separators), its transparent grey see-through.
// Null when there is neither.
QIcon ToolbarButtonIcon(uint32_t toolbarId, size_t position);
// The picture of a command as the toolbars show it (the first toolbar
// holding the command, by id); null when no toolbar holds it. Menus show it
// beside their items.
QIcon LoadCommandIcon(uint32_t command);
}
