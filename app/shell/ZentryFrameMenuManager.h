#pragma once
// The menu bar and accelerator table of a workbook frame. The frame asks for
// them whenever the kind of its active view changes or its document switches
// mode; the manager picks the resources, removes the entries the general
// settings switch off, fills the application title into the About entry and
// swaps the menu in.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/ZentryFrameContext.h"
#include "platform/files/ResourcePackage.h"

class CGeneralSettings;

class CMfcBasedFrameMenuManager : public CZentryFrameMenuManager
{
public:
    // View kinds as the workbook frame passes them.
    static constexpr int kGridView = 0;
    static constexpr int kWebView = 1;
    static constexpr int kWatchListView = 3;
    static constexpr uint32_t kAboutCommand = 57664;
    static constexpr uint32_t kApplicationTitleString = 57344;

    class CMyFactory : public CZentryFrameMenuManagerFactory
    {
    public:
        std::unique_ptr<CZentryFrameMenuManager> Create(gui::CFrameWnd& frame) override;
    };

    // The general settings default to the tools-options container's.
    explicit CMfcBasedFrameMenuManager(gui::CFrameWnd& frame, CGeneralSettings* settings = nullptr);
    CMfcBasedFrameMenuManager(const CMfcBasedFrameMenuManager&) = delete;
    CMfcBasedFrameMenuManager& operator=(const CMfcBasedFrameMenuManager&) = delete;

    void LoadFrameMenu(int viewKind, bool modeFlag) override;

    // The menu and accelerator ids for a view kind, the mode flag and the
    // "Multi-Accounts" setting.
    static std::pair<uint32_t, uint32_t> ChooseResources(int viewKind, bool modeFlag, bool multiAccounts);
    // The ids of the last load.
    uint32_t GetMenuId() const { return m_menuId; }
    uint32_t GetAcceleratorId() const { return m_acceleratorId; }

private:
    gui::CFrameWnd& m_frame;
    CGeneralSettings* m_settings;
    uint32_t m_menuId = 0;
    uint32_t m_acceleratorId = 0;
};

// Removes the item reached by following the labels (exact text, "&"
// included) from popup to popup; false, removing nothing, when the path is
// not in the menu. An empty path is true and removes nothing.
bool RemoveMenuItemByPath(platform::MenuItemResource& menu, const std::vector<std::wstring>& labels);
void RemoveEnergyMenuItems(platform::MenuItemResource& menu);
void RemoveGroupControlObjectItem(platform::MenuItemResource& menu);
void RemoveMassOrderEntryItem(platform::MenuItemResource& menu);
// The About entry's text used as a format with the title as its one
// argument; unchanged when it is no such format.
void SetAboutText(platform::MenuItemResource& menu, const std::wstring& title);
