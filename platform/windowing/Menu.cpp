#include "platform/windowing/Menu.h"

#include <atomic>

namespace platform
{
namespace
{
std::atomic<IMenuPlatform*> g_menuPlatform{nullptr};
}

void Menu::InsertItem(int position, MenuItem item)
{
    const int count = GetItemCount();
    position = position < 0 || position > count ? count : position;
    m_items.insert(m_items.begin() + position, std::move(item));
}

void Menu::RemoveItem(int position)
{
    if (position >= 0 && position < GetItemCount())
        m_items.erase(m_items.begin() + position);
}

IMenuPlatform* GetMenuPlatform()
{
    return g_menuPlatform.load();
}

IMenuPlatform* SetMenuPlatform(IMenuPlatform* platform) noexcept
{
    return g_menuPlatform.exchange(platform);
}
}
