#include "app/shell/ZentryFrameMenuManager.h"

#include <algorithm>
#include <optional>

#include <boost/format.hpp>

#include "platform/gui/DocView.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDispatch.h"
#include "settings/ToolsOptionsManager.h"

namespace
{
platform::MenuItemResource* FindItem(platform::MenuItemResource& menu, uint32_t command)
{
    for (auto& item : menu.children)
    {
        if (!item.popup && !item.separator && item.id == command)
            return &item;
        if (auto* found = FindItem(item, command))
            return found;
    }
    return nullptr;
}
}

bool RemoveMenuItemByPath(platform::MenuItemResource& menu, const std::vector<std::wstring>& labels)
{
    platform::MenuItemResource* current = &menu;
    for (size_t i = 0; i < labels.size(); ++i)
    {
        auto& children = current->children;
        auto it = std::find_if(children.begin(), children.end(),
                               [&](const platform::MenuItemResource& item) { return item.text == labels[i]; });
        if (it == children.end())
            return false;
        if (i + 1 == labels.size())
        {
            children.erase(it);
            return true;
        }
        if (!it->popup)
            return false;
        current = &*it;
    }
    return true;
}

void RemoveEnergyMenuItems(platform::MenuItemResource& menu)
{
    RemoveMenuItemByPath(menu, {L"&File", L"P&rice Sheet Wizard"});
    RemoveMenuItemByPath(menu, {L"&View", L"Bas&ket"});
    RemoveMenuItemByPath(menu, {L"&View", L"Order &Book"});
}

void RemoveGroupControlObjectItem(platform::MenuItemResource& menu)
{
    RemoveMenuItemByPath(menu, {L"&Insert", L"Group Contro&l Object..."});
}

void RemoveMassOrderEntryItem(platform::MenuItemResource& menu)
{
    RemoveMenuItemByPath(menu, {L"&View", L"Mass Order &Entry"});
}

void SetAboutText(platform::MenuItemResource& menu, const std::wstring& title)
{
    platform::MenuItemResource* about = FindItem(menu, CMfcBasedFrameMenuManager::kAboutCommand);
    if (!about)
        return;
    try
    {
        boost::wformat format(about->text);
        if (format.expected_args() != 1)
            return;
        about->text = (format % title).str();
    }
    catch (const boost::io::format_error&)
    {
        // Not a format: the entry keeps its text.
    }
}

std::unique_ptr<CZentryFrameMenuManager> CMfcBasedFrameMenuManager::CMyFactory::Create(gui::CFrameWnd& frame)
{
    return std::make_unique<CMfcBasedFrameMenuManager>(frame);
}

CMfcBasedFrameMenuManager::CMfcBasedFrameMenuManager(gui::CFrameWnd& frame, CGeneralSettings* settings)
    : m_frame(frame), m_settings(settings)
{
}

std::pair<uint32_t, uint32_t> CMfcBasedFrameMenuManager::ChooseResources(int viewKind, bool modeFlag,
                                                                         bool multiAccounts)
{
    if (viewKind == kWebView)
        return {modeFlag ? 80u : 81u, 83u};
    const uint32_t accelerators = modeFlag ? 76u : 248u;
    if (multiAccounts)
        return {modeFlag ? 282u : 284u, accelerators};
    return {modeFlag ? 82u : 128u, accelerators};
}

void CMfcBasedFrameMenuManager::LoadFrameMenu(int viewKind, bool modeFlag)
{
    CGeneralSettings& settings =
        m_settings ? *m_settings : CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings();
    m_frame.DestroyAccelTable();
    const auto [menuId, acceleratorId] = ChooseResources(viewKind, modeFlag, settings.GetMultiAccounts());
    m_menuId = menuId;
    m_acceleratorId = acceleratorId;

    auto package = platform::GetResourcePackage();
    const platform::MenuItemResource* resource = package ? package->FindMenu(menuId) : nullptr;
    std::optional<platform::MenuItemResource> menu;
    if (resource)
    {
        menu = *resource;
        if (!modeFlag && !settings.GetEnableEnergyFeatures())
            RemoveEnergyMenuItems(*menu);
        if (!settings.GetEnableDeprecatedFeatures())
        {
            if (modeFlag)
                RemoveGroupControlObjectItem(*menu);
            else
                RemoveMassOrderEntryItem(*menu);
        }
        std::wstring title;
        TryLoadStringResource(kApplicationTitleString, title);
        SetAboutText(*menu, title);
    }
    m_frame.LoadAccelTable(acceleratorId);
    // A menu that failed to load leaves the frame without a menu bar.
    m_frame.SetMenuFromResource(menu ? &*menu : nullptr);
}
