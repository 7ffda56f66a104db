#pragma once
// The frame context a workbook frame under test runs in: toolbars that only
// remember what was shown and pressed, the menus of a factory the test
// gives (none by default), no status bar or shortcuts; and the program's own
// detached windows, the last one made kept.

#include <memory>

#include "app/shell/HoverStyleBar.h"
#include "app/shell/ZentryFrameContext.h"
#include "grid/workbook/ZentryDetachedWnd.h"
#include "grid/workbook/ZentryWorkbookFrame.h"

namespace workbookframetest
{
class FakeToolbars : public CZentryToolbarsManager
{
public:
    explicit FakeToolbars(bool withStyleBar) : m_withStyleBar(withStyleBar) {}
    // The formatting bar, when asked for, is a child of the frame.
    bool Create(gui::CFrameWnd& frame) override
    {
        if (!m_withStyleBar)
            return true;
        styleBar = new CHoverStyleBar;
        return styleBar->Create(gui::RECT{0, 0, 5, 23}, &frame, 1001);
    }
    void Save(CPersistableDetails&) override {}
    void Load(const CPersistableDetails&) override {}
    bool IsBarVisible(int kind) const override { return visible[kind]; }
    void ToggleBar(int kind) override { visible[kind] = !visible[kind]; }
    void CheckButton(int kind, unsigned id, bool pressed) override
    {
        if (kind == 0 && id == CZentryWorkbookFrame::ID_SWITCH_MODE)
            modeButton = pressed;
    }
    int HideAllBands() override { return 0; }
    bool AreAllBandsHidden() const override { return false; }
    CHoverStyleBar* GetHoverStyleBar() override { return styleBar; }

    bool visible[6] = {true, true, true, true, true, true};
    bool modeButton = false;
    CHoverStyleBar* styleBar = nullptr;

private:
    bool m_withStyleBar;
};

class FakeFrameContext : public CZentryFrameContext, public CZentryToolbarsManager::CFactory
{
public:
    bool SuppressesPlacementRestore() const override { return false; }
    bool GetWatchListViewFlag() const override { return false; }
    bool IsDesignModeAllowed() const override { return designAllowed; }
    CZentryFrameMenuManagerFactory* GetFrameMenuManagerFactory() override { return menus; }
    CZentryStatusBar::CFactory* GetStatusBarFactory() override { return nullptr; }
    CZentryToolbarsManager::CFactory* GetToolbarsManagerFactory() override { return this; }
    CMenuMgrFactory* GetWindowsMenuManagerFactory() override { return nullptr; }
    CKBShortcutMapper* GetShortcutMapper() override { return nullptr; }
    std::unique_ptr<CZentryToolbarsManager> Create() override
    {
        auto made = std::make_unique<FakeToolbars>(withStyleBar);
        toolbars = made.get();
        return made;
    }

    bool designAllowed = true;
    bool withStyleBar = false;
    FakeToolbars* toolbars = nullptr;
    CZentryFrameMenuManagerFactory* menus = nullptr;
};

class RecordingDetachedWndMaker : public CZentryDetachedWndMaker
{
public:
    IDetachedWindow* CreateDetachedWindow(CZentryWorkbookFrame& owner) override
    {
        made = CZentryDetachedWndMaker::CreateDetachedWindow(owner);
        return made;
    }
    IDetachedWindow* made = nullptr;
};
}
