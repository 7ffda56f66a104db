#pragma once
// The application's frame context: the shortcut mapper of the core module
// and the four manager factories, which it owns. Its frames always restore
// their saved placement, and design mode is allowed only while every
// connected session grants the design-mode right.

#include <functional>
#include <memory>

#include "app/shell/ZentryFrameContext.h"

class CStandardApplicationFrameContext : public CZentryFrameContext
{
public:
    // How the factories of the frame menu, status bar and toolbars managers
    // are made.
    struct CFactoryMakers
    {
        std::function<std::unique_ptr<CZentryFrameMenuManagerFactory>()> frameMenu;
        std::function<std::unique_ptr<CZentryStatusBar::CFactory>()> statusBar;
        std::function<std::unique_ptr<CZentryToolbarsManager::CFactory>()> toolbars;
    };

    // Keeps the mapper (not owned) and makes the factories in order: frame
    // menu, status bar, toolbars, windows menu. A maker that throws or makes
    // nothing ends the construction (std::runtime_error for nothing), and the
    // factories already made go again, in reverse order.
    CStandardApplicationFrameContext(CKBShortcutMapper* mapper, const CFactoryMakers& makers);
    // The factories go in reverse order.
    ~CStandardApplicationFrameContext() override;
    CStandardApplicationFrameContext(const CStandardApplicationFrameContext&) = delete;
    CStandardApplicationFrameContext& operator=(const CStandardApplicationFrameContext&) = delete;

    bool SuppressesPlacementRestore() const override { return false; }
    bool GetWatchListViewFlag() const override { return false; }
    bool IsDesignModeAllowed() const override;
    CZentryFrameMenuManagerFactory* GetFrameMenuManagerFactory() override { return m_frameMenu.get(); }
    CZentryStatusBar::CFactory* GetStatusBarFactory() override { return m_statusBar.get(); }
    CZentryToolbarsManager::CFactory* GetToolbarsManagerFactory() override { return m_toolbars.get(); }
    CMenuMgrFactory* GetWindowsMenuManagerFactory() override { return m_windowsMenu.get(); }
    CKBShortcutMapper* GetShortcutMapper() override { return m_mapper; }

private:
    CKBShortcutMapper* m_mapper;
    std::unique_ptr<CZentryFrameMenuManagerFactory> m_frameMenu;
    std::unique_ptr<CZentryStatusBar::CFactory> m_statusBar;
    std::unique_ptr<CZentryToolbarsManager::CFactory> m_toolbars;
    std::unique_ptr<CMenuMgrFactory> m_windowsMenu;
};
