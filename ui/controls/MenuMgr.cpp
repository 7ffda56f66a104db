#include "ui/controls/MenuMgr.h"

#include <boost/format.hpp>

#include <set>

unsigned StateToMenuFlags(int state)
{
    switch (state)
    {
    case MenuItemChecked:
        return MF_CHECKED;
    case MenuItemRemoved:
    case MenuItemGrayed:
        return MF_GRAYED | MF_DISABLED;
    case MenuItemGrayedChecked:
        return MF_GRAYED | MF_DISABLED | MF_CHECKED;
    default:
        return 0;
    }
}

void CMenuMgr::SetItemState(uint32_t id, int state)
{
    m_states.try_emplace(id, state);
}

void CMenuMgr::ClearItemState(uint32_t id)
{
    m_states.erase(id);
}

void CMenuMgr::ClearAllItemStates()
{
    m_states.clear();
}

void CMenuMgr::AddSubmenuItem(uint32_t placeholder, uint32_t id, int state)
{
    m_insertedItems.emplace(placeholder, id); // after the equal keys already there
    SetItemState(id, state);
}

void CMenuMgr::SetItemData(uint32_t id, uint32_t value)
{
    m_itemData[id] = value;
}

uint32_t CMenuMgr::GetItemData(uint32_t id)
{
    return m_itemData[id];
}

void CMenuMgr::FormatItemTextOf(uint32_t id, const std::wstring& format,
                                std::initializer_list<FormatArgument> arguments)
{
    boost::wformat formatter;
    formatter.exceptions(boost::io::no_error_bits);
    formatter.parse(format);
    for (const FormatArgument& argument : arguments)
        std::visit([&formatter](const auto& value) { formatter % value; }, argument);
    m_texts[id] = formatter.str();
}

std::unique_ptr<platform::Menu> CMenuMgr::LoadPreparedMenu(unsigned menuId, int defaultState) const
{
    const platform::IMenuPlatform* menus = platform::GetMenuPlatform();
    std::unique_ptr<platform::Menu> menu = menus ? menus->LoadMenu(menuId) : nullptr;
    if (!menu || !PrepareMenu(*menu, defaultState) || menu->GetItemCount() != 1)
        return nullptr;
    return menu;
}

namespace
{
void CollectItemIds(const platform::Menu& menu, std::set<uint32_t>& ids)
{
    for (int position = 0; position < menu.GetItemCount(); ++position)
    {
        const platform::MenuItem& item = menu.GetItem(position);
        if (item.submenu)
            CollectItemIds(*item.submenu, ids);
        else if (!item.IsSeparator())
            ids.insert(item.id);
    }
}
}

bool CMenuMgr::PrepareMenu(platform::Menu& menu, int defaultState) const
{
    // The commands recorded under an item of this menu: each stands where it
    // was recorded, so the menu's own item of that command (the cell menu's
    // "Properties..." beside an object's own) would show it twice.
    std::set<uint32_t> present;
    CollectItemIds(menu, present);
    std::set<uint32_t> inserted;
    for (const auto& [placeholder, child] : m_insertedItems)
        if (present.count(placeholder) != 0 && m_insertedItems.count(child) == 0)
            inserted.insert(child);
    return PrepareItems(menu, defaultState, inserted);
}

bool CMenuMgr::PrepareItems(platform::Menu& menu, int defaultState, const std::set<uint32_t>& inserted) const
{
    // Bottom-up, so that insertions move no position still to be visited.
    for (int position = menu.GetItemCount() - 1; position >= 0; --position)
    {
        platform::MenuItem& item = menu.GetItem(position);
        if (item.submenu)
        {
            if (!PrepareItems(*item.submenu, defaultState, inserted))
                return false;
            RemoveRedundantSeparators(*item.submenu);
            if (item.submenu->GetItemCount() == 0)
                menu.RemoveItem(position);
            continue;
        }
        if (item.IsSeparator())
            continue;
        const uint32_t id = item.id;
        if (inserted.count(id) != 0)
        {
            menu.RemoveItem(position);
            continue;
        }
        std::vector<uint32_t> expanding;
        const int placeholder = InsertRecordedItems(menu, position, id, defaultState, expanding);
        ApplyItemState(menu, placeholder, id, defaultState);
    }
    return true;
}

int CMenuMgr::InsertRecordedItems(platform::Menu& menu, int position, uint32_t id, int defaultState,
                                  std::vector<uint32_t>& expanding) const
{
    expanding.push_back(id);
    const auto [first, last] = m_insertedItems.equal_range(id);
    for (auto recorded = first; recorded != last; ++recorded)
    {
        const uint32_t child = recorded->second;
        platform::MenuItem item;
        item.id = child;
        menu.InsertItem(position, std::move(item));
        int childPosition = position++;
        if (std::find(expanding.begin(), expanding.end(), child) == expanding.end())
        {
            const int moved = InsertRecordedItems(menu, childPosition, child, defaultState, expanding);
            position += moved - childPosition;
            childPosition = moved;
        }
        if (ApplyItemState(menu, childPosition, child, defaultState))
            --position;
    }
    expanding.pop_back();
    return position;
}

bool CMenuMgr::ApplyItemState(platform::Menu& menu, int position, uint32_t id, int defaultState) const
{
    const auto recorded = m_states.find(id);
    const int state = recorded == m_states.end() ? defaultState : recorded->second;
    platform::MenuItem& item = menu.GetItem(position);
    if (const auto text = m_texts.find(id); text != m_texts.end())
        item.text = text->second;
    switch (state)
    {
    case MenuItemRemoved:
        menu.RemoveItem(position);
        return true;
    case MenuItemEnabled:
    case MenuItemChecked:
    case MenuItemUnchecked:
    case MenuItemGrayed:
    case MenuItemGrayedChecked: {
        const unsigned flags = StateToMenuFlags(state);
        item.grayed = (flags & MF_GRAYED) != 0;
        item.checked = (flags & MF_CHECKED) != 0;
        return false;
    }
    default:
        return false;
    }
}

void CMenuMgr::RemoveRedundantSeparators(platform::Menu& menu)
{
    bool afterSeparatorOrStart = true;
    for (int position = 0; position < menu.GetItemCount();)
    {
        const bool separator = menu.GetItem(position).IsSeparator();
        if (separator && afterSeparatorOrStart)
        {
            menu.RemoveItem(position);
            continue;
        }
        afterSeparatorOrStart = separator;
        ++position;
    }
    while (menu.GetItemCount() > 0 && menu.GetItem(menu.GetItemCount() - 1).IsSeparator())
        menu.RemoveItem(menu.GetItemCount() - 1);
}

bool CStandardWindowsMenuManager::TrackPopupMenu(unsigned menuId, unsigned flags, int x, int y,
                                                 platform::IWindow* owner, const platform::Rect* exclude,
                                                 int defaultState)
{
    const std::unique_ptr<platform::Menu> menu = LoadPreparedMenu(menuId, defaultState);
    platform::IMenuPlatform* menus = platform::GetMenuPlatform();
    if (!menu || !menus)
        return false;
    const platform::MenuItem& popup = menu->GetItem(0);
    if (!popup.submenu)
        return false;
    const int chosen = menus->TrackPopupMenu(*popup.submenu, flags, x, y, owner, exclude);
    // Without TPM_RETURNCMD a popup closed without a choice was still shown.
    return (flags & platform::TPM_RETURNCMD) == 0 || chosen != 0;
}
