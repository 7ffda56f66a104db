#pragma once
// In place of menu handles: a menu as a tree of items (commands, separators
// and submenus) that code without a GUI toolkit can load, change and hand on,
// and the two calls that need the GUI: loading a menu resource by its id from
// the resource library, and showing a menu as a popup. The GUI layer installs
// the real menu platform; without one no menu resource can be loaded.

#include "platform/windowing/Window.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class Menu;

struct MenuItem
{
    // The command id; 0 for a separator.
    uint32_t id = 0;
    std::wstring text;
    bool grayed = false;
    bool checked = false;
    // Set for an item that opens a submenu.
    std::unique_ptr<Menu> submenu;

    bool IsSeparator() const { return id == 0 && !submenu; }
};

class Menu
{
public:
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    MenuItem& GetItem(int position) { return m_items.at(static_cast<size_t>(position)); }
    const MenuItem& GetItem(int position) const { return m_items.at(static_cast<size_t>(position)); }
    // Inserts before the item at the position (at the end for a position
    // outside the menu).
    void InsertItem(int position, MenuItem item);
    void AppendItem(MenuItem item) { m_items.push_back(std::move(item)); }
    // Removes the item and destroys its submenu; nothing outside the menu.
    void RemoveItem(int position);

private:
    std::vector<MenuItem> m_items;
};

// Flags of popup tracking: align the left, centre or right edge at x;
// return the chosen command instead of sending it.
inline constexpr unsigned TPM_LEFTALIGN = 0x0000;
inline constexpr unsigned TPM_CENTERALIGN = 0x0004;
inline constexpr unsigned TPM_RIGHTALIGN = 0x0008;
inline constexpr unsigned TPM_RETURNCMD = 0x0100;

class IMenuPlatform
{
public:
    virtual ~IMenuPlatform() = default;
    // The menu resource of that id from the resource library; null when there
    // is none.
    virtual std::unique_ptr<Menu> LoadMenu(unsigned id) const = 0;
    // Shows the menu as a popup at (x, y) for the owner window, away from the
    // exclusion rectangle when one is given, and waits until it closes. With
    // TPM_RETURNCMD the chosen command (0 for none); otherwise the chosen
    // command goes to the owner and the answer is non-zero when one was chosen.
    virtual int TrackPopupMenu(const Menu& popup, unsigned flags, int x, int y, IWindow* owner,
                               const Rect* exclude) = 0;
};

// The installed menu platform; null when none is installed.
IMenuPlatform* GetMenuPlatform();
// Installs one (not owned; null removes it); returns the one installed before.
IMenuPlatform* SetMenuPlatform(IMenuPlatform* platform) noexcept;
}
