#pragma once
// The core module: the one object that owns the program's long-lived
// services (the client core with its trading sessions, the top-of-book
// registry, the accounts, the timed-callback manager, the module registry,
// the keyboard-shortcut mapper, the hidden data window) and the
// single-instance tool windows, and carries the commands that concern the
// whole program (exit, workspaces, accounts, keyboard shortcuts). The
// application object derives from it and drives it: construction, start,
// sockets and hidden window, saved state, the document manager, and at exit
// the close of its windows and its stop. Window thread only, apart from the
// timed-callback thread it starts.

#include <cstdint>
#include <memory>
#include <string>

#include "actions/BaseCallbackAction.h"
#include "actions/DelayedActionMgrEx.h"
#include "app/accounts/AccountList.h"
#include "app/accounts/AccountTypeRegistrar.h"
#include "app/shell/ModuleServices.h"
#include "app/shell/MwiMarshaller.h"
#include "app/shell/ZentryInstLocSubscriptions.h"
#include "foundation/Exception.h"
#include "app/shell/ModuleExtensions.h"
#include "prices/registry/ZentryServerActionProcessor.h"
#include "records/ManifestManagerImpl.h"
#include "app/shell/WebPagePopupLauncher.h"
#include "session/HiddenDataWnd.h"
#include "session/TraderSessionDirectory.h"
#include "settings/CountdownWithdraw.h"
#include "settings/SettingsCommit.h"
#include "settings/WorkspaceManager.h"

class CClientCore;
class CConnectionMsgBox;
class CDefaultClientNegotiationObserver;
class CKBShortcutMapper;
class CRegistryEx;
class CSessionSettingsSource;
class CSessionsStatus;
class CTopOfBookRegistry;
class CWorkbookAccountMapMngr;
class CZentryDocManager;
class CZentryFrameContext;
class CZentryUserInterfaceHooks;
class CWebPagePopupLauncher;
class QWidget;
struct CModuleParts;
namespace platform
{
class IClockChangeSource;
}
namespace gui
{
class CDocument;
}
namespace Zentry::Sounds
{
class CActionSoundsPlayer;
}

class CWorkspaceWindows;

class CZentryModule : public CHiddenDataWnd::CMsgObserver,
                      public IMwiModule,
                      public IWorkspaceModule,
                      public CModuleServices::IModule,
                      private ICountdownUserInterface
{
public:
    using CDelayedActionMgr = CDelayedActionMgrEx<CBaseCallbackAction, void*>;

    // Registry key text (empty: strings 2014 and 2015 at start), the folder
    // replacing the configuration folder (empty: none) and the named
    // configuration location (empty: none). The module becomes Get().
    CZentryModule(std::wstring registryKey, const std::wstring& configurationFolder,
                  const std::wstring& namedLocation);
    // The folder and location the command line gave.
    struct CStartLocation
    {
        std::wstring configurationFolder;
        std::wstring namedLocation;
    };
    CZentryModule(std::wstring registryKey, const CStartLocation& location)
        : CZentryModule(std::move(registryKey), location.configurationFolder, location.namedLocation)
    {
    }
    ~CZentryModule() override;
    CZentryModule(const CZentryModule&) = delete;
    CZentryModule& operator=(const CZentryModule&) = delete;

    static CZentryModule* Get() noexcept;

    // The services in order; false when the registry key strings are missing
    // or the controls could not be set up.
    bool Start(void* ownerWindowHandle, CWebPagePopupLauncher::CFactory* launcherFactory);
    bool StartSockets(int32_t flag);
    bool CreateHiddenDataWindow();
    // Accounts, keyboard shortcuts, favourite windows and workbook-account
    // mappings, also after a failed start.
    void LoadSavedState();
    bool CreateConnectionMsgBox();
    std::unique_ptr<CZentryDocManager> CreateDocManager(CZentryFrameContext* frameContext);
    // Accounts, shortcuts, module registry and the mappings; the result is
    // that of the mappings' save.
    bool SaveState();
    // Disconnects, saves what start-up loaded (see the saved-state flags) and
    // releases the services; once.
    void Stop();
    void ReloadRegionalSettings();

    // The hidden data window's messages.
    void OnPackagesArrived() override;
    void OnCallbacksDue() override;
    void OnSettingChange(uint32_t flag, const wchar_t* section) override;

    // Left to the application object.
    virtual CZentryDocManager* GetDocManager() = 0;
    virtual const CZentryDocManager* GetDocManager() const = 0;
    virtual QWidget* GetMainWindow() const = 0;

    void SetStartupCompleted(bool completed) noexcept { m_startupCompleted = completed; }
    bool IsStartupCompleted() const noexcept { return m_startupCompleted; }
    bool IsExitRequested() const noexcept { return m_exitRequested; }
    bool IsStopped() const noexcept { return m_stopped; }

    // Commands and windows.
    bool QueryExit() override;
    void ClearExitRequested() override { m_exitRequested = false; }
    bool IsSingleFrameMode() const override;
    bool IsReplacingFrames() const override { return m_replacingFrames; }
    // A workspace load is about to start: the open workspace is saved when
    // it is to be kept on exit, and every workbook may keep its changes (each
    // may refuse, which refuses the load); the load closes their frames once
    // it has succeeded.
    bool PrepareWorkspaceLoad() override;
    // The load is over: when it left no frame, the program ends as it does
    // when its last frame closes (a start without a frame fails by itself).
    void WorkspaceLoadEnded() override;
    void SaveCurrentWorkspace();
    bool CheckWorkbooksHaveFiles();
    void OnAccounts();
    bool AddAccount(void* parent);
    void OnConnect();
    void OnDisconnect();
    void OnKeyboardShortcuts();
    void OnSaveWorkspace();
    void OnSaveWorkspaceAs() { ShowWorkspaceDialog(false); }
    bool ShowWorkspaceDialog(bool open);
    void OpenWorkbookForWorkspace(const std::wstring& path);
    gui::CDocument* NewWorkbook();
    void RegisterWindowKinds();
    void CloseModelessWindows();
    // The owner of tool windows: the workbook frame in single-frame mode,
    // else the owner handle's window (none here: the desktop).
    QWidget* GetOwnerWindow() const;
    QWidget* GetOwnerHandleWindow() const;

    // Window kinds a workspace reopens.
    void ReopenOrderBook(const std::wstring& name);
    void ReopenSingleInstanceDeals(const std::wstring& name);
    void ReopenDealList(const std::wstring& name);
    void ReopenSingleInstanceOrders(const std::wstring& name);
    void ReopenOrderManagement(const std::wstring& name);
    void ReopenOrderManagementLinked(const std::wstring& name);
    void ReopenDealBasket(const std::wstring& name);
    void ReopenDealNotify(const std::wstring& name);
    void ReopenMassOrderEntry(const std::wstring& name);
    void ReopenMarketDepth(const std::wstring& name);
    void ReopenInstDeals(const std::wstring& name);
    void ReopenInstDealsLinked(const std::wstring& name);
    void ReopenTicker(const std::wstring& name);
    void ReopenMarketEvents(const std::wstring& name);
    void ReopenOrderTracking(const std::wstring& name);
    void ReopenChatRoom(const std::wstring& name);

    // Accessors.
    CKBShortcutMapper& GetShortcutMapper() { return *m_mapper; }
    CMwiMarshaller& GetMarshaller() { return m_marshaller; }
    CapabilityManifest::impl::CManifestManagerImpl& GetClientManifest() { return m_manifest; }
    CWorkbookAccountMapMngr& GetWorkbookAccountMap();
    Accounts::CAccountTypeRegistrar& GetRegistrar() { return m_registrar; }
    CTopOfBookRegistry* GetTopOfBookRegistry() { return m_topOfBook.get(); }
    const std::wstring& GetRegistryKey() const { return m_registryKey; }
    const std::wstring& GetLastWorkspaceFolder() const { return m_lastWorkspaceFolder; }
    const std::wstring& GetLastWorkspaceName() const { return m_lastWorkspaceName; }
    CHiddenDataWnd* GetHiddenDataWindow() { return m_hiddenWindow.get(); }
    // Whether the favourite windows and the mappings may be saved at stop:
    // they were read at start, or there was no file to read.
    bool MaySaveFavourites() const noexcept { return m_favouritesLoaded; }
    bool MaySaveWorkbookAccountMap() const noexcept { return m_workbookMapLoaded; }

    // CModuleServices::IModule
    CMwiMarshaller* GetWindowMarshaller() override { return &m_marshaller; }
    CClientCore* GetClientCore() override { return m_clientCore.get(); }
    CRegistryEx* GetModuleRegistry() override { return m_moduleRegistry.get(); }
    Zentry::ServerConnection::CConnectionsStatus* GetConnectionsStatus() override;
    Accounts::CAccountList* GetAccountList() override { return m_accountList.get(); }
    // The deal basket window's basket; null while the window does not exist.
    CBasket* GetBasket() override;
    CDelayedActionMgr* GetDelayedActionMgr() override { return &m_delayedActions; }
    // The application's factory of web-page pop-up launchers given to Start
    // (null when none was).
    CWebPagePopupLauncher::CFactory* GetWebPagePopupLauncherFactory() const { return m_launcherFactory; }
    CDDEServer* GetDDEServer() override { return m_ddeServer; }
    // The link service the grid layer started (null: none runs).
    void SetDDEServer(CDDEServer* server) noexcept { m_ddeServer = server; }
    CDealBasketDlg*& DealBasketWindowMember() override { return m_dealBasket; }
    CSingleInstanceDealsDlg*& SingleInstanceDealsWindowMember() override { return m_singleInstanceDeals; }
    CManageMarketEventsDlg*& MarketEventsWindowMember() override { return m_marketEvents; }
    COrderTrackingDlg*& OrderTrackingWindowMember() override { return m_orderTracking; }
    CSingleInstanceOrderManDlg*& SingleInstanceOrderWindowMember() override { return m_singleInstanceOrders; }
    CDealBasketDlg* CreateDealBasketWindow() override;
    CSingleInstanceDealsDlg* CreateSingleInstanceDealsWindow() override;
    CManageMarketEventsDlg* GetMarketEventsWindow() override;
    COrderTrackingDlg* GetOrderTrackingWindow() override;
    CSingleInstanceOrderManDlg* GetSingleInstanceOrderWindow() override;
    CCountdownWarningMsgDlg* GetCountdownWarningWindow() override;
    CCountdownWithdraw* GetCountdownWithdraw() override { return m_countdownWithdraw.get(); }

private:
    // ICountdownUserInterface
    ICountdownWarningWindow* GetWarningWindow() override;
    void ReportWithdrawFailure(const std::wstring& text) override;

    bool InitOleAndControls();
    // Frees the module's countdown, which then no longer takes the queued
    // countdown actions.
    void ReleaseCountdownWithdraw();
    // Writes a settings file the user committed a change of (the writer of
    // CommitSettings while the module runs).
    void WriteCommittedSettings(ESettingsFile file);
    void RegisterPackageKinds();
    void RegisterMarketEventKinds();
    void ReleaseServices();
    void StopHiddenDataWindow();
    void CallExtensions(int point);
    void ReopenThroughLayer(const wchar_t* kind, const std::wstring& name);
    CModuleParts& Parts();
    CWorkspaceManager& Workspace();

    bool m_exitRequested = false;
    bool m_startupCompleted = false;
    CapabilityManifest::impl::CManifestManagerImpl m_manifest;
    void* m_ownerWindowHandle = nullptr;
    CWebPagePopupLauncher::CFactory* m_launcherFactory = nullptr;
    std::wstring m_registryKey;
    CMwiMarshaller m_marshaller;
    std::unique_ptr<platform::IClockChangeSource> m_clockChanges;
    std::unique_ptr<CHiddenDataWnd> m_hiddenWindow;
    CDDEServer* m_ddeServer = nullptr;
    Accounts::CAccountTypeRegistrar m_registrar;
    std::unique_ptr<Accounts::CAccountList> m_accountList;
    std::unique_ptr<CZentryUserInterfaceHooks> m_userInterface;
    CZentryInstLocSubscriptions m_instLocSubscriptions;
    Zentry::ServerConnection::CZentryServerActionProcessor m_processor;
    std::unique_ptr<CSessionSettingsSource> m_sessionSettings;
    std::unique_ptr<Zentry::ServerConnection::COrdoSessionFactory> m_sessionFactory;
    std::unique_ptr<CClientCore> m_clientCore;
    // Declared after the client core, so that it goes first.
    std::unique_ptr<Zentry::Sounds::CActionSoundsPlayer> m_soundsPlayer;
    std::unique_ptr<CTopOfBookRegistry> m_topOfBook;
    CDelayedActionMgr m_delayedActions;
    std::unique_ptr<Zentry::ServerConnection::CConnectionsStatus> m_connectionsStatus;
    // The status bars' text of the sessions, kept with the connections status.
    std::unique_ptr<CSessionsStatus> m_sessionsStatus;
    std::unique_ptr<CRegistryEx> m_moduleRegistry;
    CDealBasketDlg* m_dealBasket = nullptr;
    CSingleInstanceDealsDlg* m_singleInstanceDeals = nullptr;
    CManageMarketEventsDlg* m_marketEvents = nullptr;
    COrderTrackingDlg* m_orderTracking = nullptr;
    CConnectionMsgBox* m_connectionMsgBox = nullptr;
    CCountdownWarningMsgDlg* m_countdownWarning = nullptr;
    std::unique_ptr<Zentry::ServerConnection::CTraderSessionDirectory> m_traderSessions;
    std::unique_ptr<CCountdownWithdraw> m_countdownWithdraw;
    CSingleInstanceOrderManDlg* m_singleInstanceOrders = nullptr;
    std::unique_ptr<CKBShortcutMapper> m_mapper;
    std::unique_ptr<CWorkspaceWindows> m_workspaceWindows;
    std::wstring m_lastWorkspaceFolder;
    std::wstring m_lastWorkspaceName;
    // From the load's preparation to its end: frames that close meanwhile
    // (the ones the load replaces, or the ones a failed load opened) end
    // nothing.
    bool m_replacingFrames = false;
    bool m_stopped = false;
    bool m_favouritesLoaded = false;
    bool m_workbookMapLoaded = false;
    std::unique_ptr<CDefaultClientNegotiationObserver> m_negotiationObserver;
};

// Opens a workbook for a workspace through the module; false when it could
// not be opened.
bool TryOpenWorkbook(const std::wstring& path);

