#pragma once
// The frame context: what a workbook frame asks for instead of building its
// managers itself. The application's context holds one factory per manager
// kind (frame menu, status bar, toolbars, windows menu), the keyboard
// shortcut mapper, and answers three yes/no questions. The managers are
// interfaces here; the frame owns what a factory makes.

#include <memory>

class CKBShortcutMapper;
class CMenuMgrFactory;
class CPersistableDetails;
class CHoverStyleBar;
namespace gui
{
class CFrameWnd;
}

// Puts the menu bar and accelerators that fit the active view on a frame.
class CZentryFrameMenuManager
{
public:
    virtual ~CZentryFrameMenuManager() = default;
    // viewKind: 0 grid view (or any other), 1 web view, 3 watch-list view.
    virtual void LoadFrameMenu(int viewKind, bool modeFlag) = 0;
};

class CZentryFrameMenuManagerFactory
{
public:
    virtual ~CZentryFrameMenuManagerFactory() = default;
    // A new manager for the frame; the caller owns it.
    virtual std::unique_ptr<CZentryFrameMenuManager> Create(gui::CFrameWnd& frame) = 0;
};

// A workbook frame's status bar.
class CZentryStatusBar
{
public:
    class CFactory
    {
    public:
        virtual ~CFactory() = default;
        // A new status bar; the caller owns it.
        virtual std::unique_ptr<CZentryStatusBar> Create() = 0;
    };

    virtual ~CZentryStatusBar() = default;
    virtual bool Create(gui::CFrameWnd& frame) = 0;
    virtual void Save(CPersistableDetails& details) = 0;
    virtual void Load(const CPersistableDetails& details) = 0;
};

// A workbook frame's toolbars.
class CZentryToolbarsManager
{
public:
    class CFactory
    {
    public:
        virtual ~CFactory() = default;
        // A new manager; the caller owns it.
        virtual std::unique_ptr<CZentryToolbarsManager> Create() = 0;
    };

    virtual ~CZentryToolbarsManager() = default;
    virtual bool Create(gui::CFrameWnd& frame) = 0;
    virtual void Save(CPersistableDetails& details) = 0;
    virtual void Load(const CPersistableDetails& details) = 0;
    virtual bool IsBarVisible(int kind) const = 0;
    virtual void ToggleBar(int kind) = 0;
    virtual void CheckButton(int kind, unsigned commandId, bool pressed) = 0;
    // Hides every band; answers the number of bands.
    virtual int HideAllBands() = 0;
    virtual bool AreAllBandsHidden() const = 0;
    virtual CHoverStyleBar* GetHoverStyleBar() = 0;
};

class CZentryFrameContext
{
public:
    virtual ~CZentryFrameContext() = default;
    // Asked once by a new workbook frame: while true, the frame does not
    // restore its saved window placement.
    virtual bool SuppressesPlacementRestore() const = 0;
    // Asked when a frame sets up a watch-list view, and handed to the view.
    virtual bool GetWatchListViewFlag() const = 0;
    virtual bool IsDesignModeAllowed() const = 0;
    // The context keeps owning what these return.
    virtual CZentryFrameMenuManagerFactory* GetFrameMenuManagerFactory() = 0;
    virtual CZentryStatusBar::CFactory* GetStatusBarFactory() = 0;
    virtual CZentryToolbarsManager::CFactory* GetToolbarsManagerFactory() = 0;
    virtual CMenuMgrFactory* GetWindowsMenuManagerFactory() = 0;
    virtual CKBShortcutMapper* GetShortcutMapper() = 0;
};
