#include "app/shell/ZentryModule.h"

#include <filesystem>

#include <QObject>
#include <QWidget>

#include "actions/ActionKindRegistration.h"
#include "actions/ActionResultFactory.h"
#include "actions/ClientNegotiationObserver.h"
#include "actions/CountdownCallBack.h"
#include "actions/MultiActionFactory.h"
#include "actions/PackageKindRegistration.h"
#include "app/accounts/KxAccount.h"
#include "app/accounts/KxAccountType.h"
#include "app/shell/ModuleExtensions.h"
#include "app/shell/MwiApplicationFrame.h"
#include "app/shell/ZentryDocManager.h"
#include "app/shell/WorkspaceWindows.h"
#include "app/shell/ZentryUserInterfaceHooks.h"
#include "foundation/BitBucket.h"
#include "foundation/Exception.h"
#include "foundation/LocaleNumberBase.h"
#include "platform/files/File.h"
#include "platform/files/XdgFolders.h"
#include "platform/text/Text.h"
#include "platform/windowing/FileDialog.h"
#include "platform/files/ResourcePackage.h"
#include "packages/MarketEventPackages.h"
#include "packages/MarketEventActionFactory.h"
#include "packages/ModulePackageKinds.h"
#include "packages/NetPackageFactory.h"
#include "packages/TradingStaticDataLists.h"
#include "platform/time/ClockChangeSource.h"
#include "platform/windowing/Prompter.h"
#include "platform/registry/Registry.h"
#include "platform/gui/WinApp.h"
#include "prices/registry/TopOfBookRegistry.h"
#include "records/RegistryEx.h"
#include "session/ClientConnection.h"
#include "session/ClientConnectionMgr.h"
#include "session/ClientCore.h"
#include "session/ConnectionsStatus.h"
#include "app/shell/SessionsStatus.h"
#include "session/OrdoSession.h"
#include "session/ServerSessionAccount.h"
#include "settings/ConfigurationFolder.h"
#include "settings/FavouriteSelectionManager.h"
#include "settings/FavouritesList.h"
#include "settings/KBShortcutEditDlg.h"
#include "settings/KBShortcutMapper.h"
#include "settings/PersistableDispatch.h"
#include "settings/PersistableWindow.h"
#include "settings/PriceColourSettings.h"
#include "settings/SessionSettingsSource.h"
#include "settings/SettingsCommit.h"
#include "settings/ActionSoundsPlayer.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkbookAccountMapMngr.h"
#include "staticdata/instruments/InstCollectionListPackage.h"
#include "staticdata/tradingdb/StaticDataPackageKinds.h"

namespace
{
CZentryModule* g_module = nullptr;

// Chat packages while no chat registry is installed: nothing takes them.
class CNoChatCollection : public nsChat::IChatCollection
{
public:
    bool HandlePackage(const CorePackageTypes::CPackage&) override { return false; }
    bool HandleConnectionProgress(const CorePackageTypes::CPackage&) override { return false; }
};

CToolsOptionsManager& ToolsOptions()
{
    return CToolsOptionsManager::Instance(GetConfigurationFolder().c_str(), GetProgramDefaultsFolder().c_str());
}

// The workbook document of a workbook frame, or null.
gui::CDocument* DocumentOf(IWorkbookFrame& frame)
{
    auto* window = dynamic_cast<gui::CFrameWnd*>(&frame);
    return window ? window->GetActiveDocument() : nullptr;
}

bool HasFilePath(IWorkbookFrame& frame)
{
    gui::CDocument* document = DocumentOf(frame);
    return !document || !document->GetPathName().empty();
}

// A workbook a workspace can be saved with: one with its file, or a new one
// nobody changed (nothing of it would be lost; the workspace leaves it out).
bool MaySaveWorkspaceWith(IWorkbookFrame& frame)
{
    gui::CDocument* document = DocumentOf(frame);
    return HasFilePath(frame) || !document->IsModified();
}

template <typename Window> void DestroyToolWindow(Window*& window, const CToolWindowFactory<Window>& factory)
{
    Window* held = window;
    window = nullptr;
    if (held && factory.destroy)
        factory.destroy(held);
}

// A window that goes by any other way than DestroyToolWindow leaves its
// member empty, so that no later close or request touches it.
template <typename Window>
void ForgetWhenGone(Window& window, Window*& member, const CToolWindowFactory<Window>& factory, CZentryModule& module)
{
    QObject* object = factory.object ? factory.object(window) : nullptr;
    if (!object)
        return;
    QObject::connect(object, &QObject::destroyed, [&module, &member, gone = &window] {
        if (CZentryModule::Get() == &module && member == gone)
            member = nullptr;
    });
}

template <typename Window>
Window* MakeToolWindow(Window*& member, const CToolWindowFactory<Window>& factory, CZentryModule& module)
{
    if (!factory)
        return nullptr;
    Window* made = factory.create(module);
    if (made && made != member)
    {
        DestroyToolWindow(member, factory);
        ForgetWhenGone(*made, member, factory, module);
    }
    member = made;
    return member;
}
}

CZentryModule::CZentryModule(std::wstring registryKey, const std::wstring& configurationFolder,
                             const std::wstring& namedLocation)
    : m_registryKey(std::move(registryKey)), m_marshaller(this), m_registrar(GetModuleParts().accountUserInterface),
      m_processor(&m_instLocSubscriptions), m_mapper(std::make_unique<CKBShortcutMapper>(&CFavouritesList::Instance())),
      m_negotiationObserver(std::make_unique<CDefaultClientNegotiationObserver>())
{
    g_module = this;
    CModuleServices::SetModule(this);
    SetConfigurationFolderOverride(configurationFolder);
    SetNamedConfigLocation(namedLocation);
}

void CZentryModule::ReleaseCountdownWithdraw()
{
    if (m_countdownWithdraw && ::GetCountdownWithdraw() == m_countdownWithdraw.get())
        ::SetCountdownWithdraw(nullptr);
    m_countdownWithdraw.reset();
}

CZentryModule::~CZentryModule()
{
    Stop();
    m_accountList.reset();
    m_sessionsStatus.reset();
    m_connectionsStatus.reset();
    ReleaseCountdownWithdraw();
    m_topOfBook.reset();
    m_clientCore.reset();
    m_sessionFactory.reset();
    CModuleServices::SetModule(nullptr);
    if (g_module == this)
        g_module = nullptr;
}

CZentryModule* CZentryModule::Get() noexcept { return g_module; }

CModuleParts& CZentryModule::Parts() { return GetModuleParts(); }

CWorkspaceManager& CZentryModule::Workspace() { return CWorkspaceManager::Instance(GetConfigurationFolder()); }

void CZentryModule::CallExtensions(int point)
{
    for (auto& [subsystem, extension] : GetModuleExtensions())
        extension->OnStart(*this, static_cast<IModuleExtension::EStartPoint>(point));
}

bool CZentryModule::Start(void* ownerWindowHandle, CWebPagePopupLauncher::CFactory* launcherFactory)
{
    // Given to the macro step kinds of the layer above.
    m_launcherFactory = launcherFactory;
    m_ownerWindowHandle = ownerWindowHandle;
    CToolsOptionsManager& options = ToolsOptions();
    // The accounts follow the general settings, which the tools options hold.
    if (!m_accountList)
    {
        m_accountList = std::make_unique<Accounts::CAccountList>(m_registrar, &options.GetGeneralSettings());
        m_userInterface = std::make_unique<CZentryUserInterfaceHooks>(&m_marshaller);
        m_userInterface->SetAccountsRefresh([] {
            if (GetModuleParts().refreshAccountsList)
                GetModuleParts().refreshAccountsList();
        });
        m_userInterface->SetWorkbookUpdate([this](Zentry::ServerConnection::COrdoSession& session) {
            // The question it may ask waits until the server's package has
            // been handled: a box there would run a loop in the middle of
            // the session's packages, where its account may disconnect.
            const int32_t key = session.GetAccount().GetId();
            auto notify = [this, key] {
                if (CZentryModule::Get() != this || !m_accountList)
                    return;
                if (Accounts::CAccount* account = m_accountList->Find(key))
                    m_accountList->NotifyWorkbooksUpdated(*account);
            };
            gui::CWinApp* app = gui::CWinApp::Get();
            if (!app || !app->GetLoop().Post(notify))
                notify();
        });
        if (GetModuleParts().runChangePasswordDialog)
            m_userInterface->SetPasswordDialog(GetModuleParts().runChangePasswordDialog);
    }

    // The client core: package store, connection manager, session collection
    // and chat registry.
    m_clientCore.reset();
    m_sessionSettings = std::make_unique<CSessionSettingsSource>(options);
    m_clientCore = std::make_unique<CClientCore>(
        m_delayedActions,
        [this](IStorePackages& store) {
            auto manager = std::make_unique<CClientConnectionMgr>(
                L"Zentry", 3, store, CorePackageTypes::GetNetPackageFactory(), CClientConnectionParams::kClientVersion,
                m_manifest, [this](CSessionLocator, const CServerLoginResponse&, CSessionContext& context) {
                    return m_negotiationObserver->Negotiate(context.GetServerManifest());
                });
            // A query from the window thread waits in the loop's nested wait,
            // so the windows go on repainting and calls sent to the thread are
            // served; the user's input waits.
            if (gui::CWinApp* app = gui::CWinApp::Get())
                manager->SetModalWait(&app->GetLoop());
            return manager;
        },
        [](CClientPackageStorage& store) -> std::unique_ptr<nsChat::IChatCollection> {
            if (GetModuleParts().makeChatCollection)
                if (auto made = GetModuleParts().makeChatCollection(store))
                    return made;
            return std::make_unique<CNoChatCollection>();
        },
        CClientCore::CCollectionServices{m_processor, options.GetPriceColourSettings(), *m_userInterface,
                                         &m_instLocSubscriptions});
    m_instLocSubscriptions.Bind(m_clientCore->GetPackageStore(), m_clientCore->GetConnectionMgr(),
                                m_clientCore->GetSessionCollection());
    Zentry::ServerConnection::COrdoCollection& sessions = m_clientCore->GetSessionCollection();

    // The workspace manager, which reaches the module and its windows.
    if (!m_workspaceWindows)
        m_workspaceWindows = std::make_unique<CWorkspaceWindows>(m_marshaller);
    Workspace().SetModule(this);
    Workspace().SetWindows(m_workspaceWindows.get());

    // The countdown and the top-of-book registry, each replacing the one before.
    // The countdown's queued actions (the objects' refreshes, their menu's
    // commands) run on the module's countdown.
    ReleaseCountdownWithdraw();
    m_traderSessions = std::make_unique<Zentry::ServerConnection::CTraderSessionDirectory>(sessions);
    m_countdownWithdraw = std::make_unique<CCountdownWithdraw>(*m_traderSessions, options, m_delayedActions,
                                                               static_cast<ICountdownUserInterface&>(*this),
                                                               platform::GetSystemMonotonicClock());
    ::SetCountdownWithdraw(m_countdownWithdraw.get());
    m_topOfBook.reset();
    m_topOfBook = std::make_unique<CTopOfBookRegistry>(sessions);
    CallExtensions(IModuleExtension::RegistriesCreated);

    m_sessionsStatus.reset();
    m_connectionsStatus.reset();
    m_connectionsStatus = std::make_unique<Zentry::ServerConnection::CConnectionsStatus>(sessions, *m_userInterface);
    m_sessionsStatus = std::make_unique<CSessionsStatus>(sessions);
    CallExtensions(IModuleExtension::ServicesCreated);

    // The module registry key: strings 2014 and 2015.
    bool keyComplete = true;
    if (m_registryKey.empty())
    {
        std::wstring product;
        keyComplete = LoadModuleKeyRoot(m_registryKey);
        if (keyComplete)
        {
            keyComplete = LoadModuleKeyProduct(product);
            m_registryKey += product;
        }
        else
            m_registryKey.clear();
    }
    m_moduleRegistry = std::make_unique<CRegistryEx>(L"", m_registryKey, platform::kKeyAllAccess,
                                                     platform::kHkeyCurrentUser);
    m_moduleRegistry->Load();

    RegisterWindowKinds();
    CallExtensions(IModuleExtension::WindowKindsRegistered);

    // The program's own account type; its sessions are made over the client
    // core with the layers' session parts.
    QuintrelServers::CKxAccountServices services;
    services.core = m_clientCore.get();
    services.userInterface = Parts().accountUserInterface;
    services.accountList = m_accountList.get();
    if (Parts().sessionUpperParts)
    {
        m_sessionFactory = std::make_unique<Zentry::ServerConnection::COrdoSessionFactory>(*Parts().sessionUpperParts);
        services.makeSession = [this](QuintrelServers::CKxAccount& account) {
            Zentry::ServerConnection::COrdoSession::CServices sessionServices{*m_sessionFactory, *m_sessionSettings,
                                                                              *m_userInterface};
            sessionServices.investigator = Parts().sessionInvestigator;
            sessionServices.priceWindows = Parts().sessionPriceWindows;
            return std::make_unique<Zentry::ServerConnection::COrdoSession>(account, *m_clientCore,
                                                                            m_delayedActions, sessionServices);
        };
    }
    if (Parts().makeChatSession)
        services.makeChatSession = [this](Zentry::ServerConnection::IServerSessionAccount& chatAccount) {
            return Parts().makeChatSession(chatAccount, *m_clientCore);
        };
    m_registrar.Register(std::make_unique<QuintrelServers::CKxAccountType>(std::move(services)));

    CallExtensions(IModuleExtension::MacroStepKinds);
    CallExtensions(IModuleExtension::InterestContext);
    RegisterPackageKinds();
    CallExtensions(IModuleExtension::PackageKinds);
    RegisterMarketEventKinds();
    CallExtensions(IModuleExtension::MarketEventKinds);

    const bool started = keyComplete && InitOleAndControls();
    // The sounds player hears the sessions, whatever the start's result.
    if (!m_soundsPlayer)
        m_soundsPlayer = std::make_unique<Zentry::Sounds::CActionSoundsPlayer>();
    m_soundsPlayer->SetPublisher(&sessions);
    return started;
}

void CZentryModule::RegisterPackageKinds()
{
    // The factories are process-wide: one module's start fills them once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    CorePackageTypes::INetPackageFactory& packages = CorePackageTypes::GetNetPackageFactory();
    CClientConnection::RegisterPackageKinds(packages);
    CoreActionTypes::RegisterProcessWideActionKinds();
    RegisterStaticDataPackageKinds(packages);
    RegisterInstCollectionPackageKinds(packages);
    RegisterTradingStaticDataPackages(packages);
    RegisterMarketEventPackages(packages);
    CorePackageTypes::RegisterModulePackageKinds(packages);
}

void CZentryModule::RegisterMarketEventKinds()
{
    // The action factory is process-wide and only read once sessions exist:
    // the first module's start fills it.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterMarketEventActions();
}

bool CZentryModule::InitOleAndControls()
{
    // No object linking, grid kit or rich edit library to set up here: the
    // controls are the toolkit's own. What remains is the number formats.
    ReloadRegionalSettings();
    return true;
}

void CZentryModule::ReloadRegionalSettings()
{
    GetUserNumberLocale().Reload();
    GetUserCurrencyLocale().Reload();
}

bool CZentryModule::StartSockets(int32_t flag)
{
    (void)flag;
    bool started = CreateHiddenDataWindow();
    for (auto& [subsystem, extension] : GetModuleExtensions())
        started = extension->OnSocketsStarted(*this) && started;
    return started;
}

bool CZentryModule::CreateHiddenDataWindow()
{
    gui::CWinApp* app = gui::CWinApp::Get();
    if (!app || !m_clientCore || !m_connectionsStatus)
        return false;
    m_clockChanges = platform::CreateSystemClockChangeSource();
    m_hiddenWindow = std::make_unique<CHiddenDataWnd>(*this, app->GetLoop(), *m_clockChanges, *m_connectionsStatus,
                                                      m_clientCore->GetSessionCollection());
    if (!m_hiddenWindow->Create())
    {
        m_hiddenWindow.reset();
        return false;
    }
    const bool threadRuns = m_delayedActions.Start();
    m_delayedActions.SetNotifyWindow(m_hiddenWindow.get(), CHiddenDataWnd::kCallbacksDue);
    // Sessions that went are freed by the program's loop once no nested
    // loop runs.
    m_clientCore->GetRetiredSessions().SetLoop(&app->GetLoop());
    m_clientCore->GetPackageStore().SetConsumerWindow(m_hiddenWindow.get(), CHiddenDataWnd::kPackagesArrived);
    return threadRuns;
}

CWorkbookAccountMapMngr& CZentryModule::GetWorkbookAccountMap()
{
    static CWorkbookAccountMapMngr map;
    return map;
}

void CZentryModule::LoadSavedState()
{
    const std::wstring folder = GetConfigurationFolder();
    if (m_accountList)
        m_accountList->LoadAtStartUp(m_registryKey, folder, [](const std::wstring& name) {
        if (auto* type = CZentryModule::Get()->GetRegistrar().Find(QuintrelServers::CKxAccountType::kTypeId))
            static_cast<QuintrelServers::CKxAccountType*>(type)->GetDefaults().defaultServerName = name;
    });

    m_mapper->ResetToDefaults();
    if (m_moduleRegistry)
        LoadKeyboardShortcuts(*m_moduleRegistry, *m_mapper);

    // Favourites and mappings are written back (at commit and at stop) once
    // they were read now, had no file, or their file that could not be read
    // was kept aside; one that could not be kept aside stays as it is.
    CFavouritesList& favourites = CFavouritesList::Instance();
    favourites.ClearAllShortcuts();
    m_favouritesLoaded = favourites.Load(folder);
    m_workbookMapLoaded =
        LoadWorkbookAccountMap(GetWorkbookAccountMap()) != CWorkbookAccountMapMngr::ELoadResult::Unreadable;
    // From now on what the user commits is written at once, under the same
    // rules as at stop.
    SetSettingsCommitWriter([this](ESettingsFile file) { WriteCommittedSettings(file); });
}

void CZentryModule::WriteCommittedSettings(ESettingsFile file)
{
    switch (file)
    {
    case ESettingsFile::KeyboardShortcuts:
        if (m_moduleRegistry)
        {
            StoreKeyboardShortcuts(*m_moduleRegistry, *m_mapper);
            m_moduleRegistry->Save();
        }
        // The favourites keep shortcuts of their own.
        [[fallthrough]];
    case ESettingsFile::FavouriteWindows:
        if (m_favouritesLoaded)
            CFavouritesList::Instance().Save(GetConfigurationFolder());
        break;
    case ESettingsFile::WorkbookAccountMappings:
        if (m_workbookMapLoaded)
            SaveWorkbookAccountMap(GetWorkbookAccountMap());
        break;
    }
}

bool CZentryModule::CreateConnectionMsgBox()
{
    MakeToolWindow(m_connectionMsgBox, Parts().connectionMessageBox, *this);
    return true;
}

std::unique_ptr<CZentryDocManager> CZentryModule::CreateDocManager(CZentryFrameContext* frameContext)
{
    return std::make_unique<CZentryDocManager>(m_marshaller, *m_accountList, m_clientCore.get(), frameContext,
                                               GetWorkbookAccountMap());
}

bool CZentryModule::SaveState()
{
    if (m_accountList && m_accountList->GetCount() != 0)
        m_accountList->Save(m_registryKey, GetConfigurationFolder());
    if (m_moduleRegistry)
    {
        StoreKeyboardShortcuts(*m_moduleRegistry, *m_mapper);
        m_moduleRegistry->Save();
    }
    if (!m_workbookMapLoaded)
        return false;
    return SaveWorkbookAccountMap(GetWorkbookAccountMap());
}

void CZentryModule::Stop()
{
    if (m_stopped)
        return;
    SetSettingsCommitWriter({});
    if (m_accountList)
        for (Accounts::CAccount* account : m_accountList->GetAccounts())
            account->Disconnect();
    if (m_startupCompleted)
    {
        SaveState();
        ToolsOptions().Save();
        if (ToolsOptions().GetGeneralSettings().GetSaveWorkspaceOnExit())
            SaveCurrentWorkspace();
        if (m_favouritesLoaded)
            CFavouritesList::Instance().Save(GetConfigurationFolder());
    }
    ReleaseServices();
    if (m_workspaceWindows)
    {
        Workspace().SetWindows(nullptr);
        Workspace().SetModule(nullptr);
    }
    m_stopped = true;
}

void CZentryModule::StopHiddenDataWindow()
{
    if (!m_hiddenWindow)
        return;
    if (m_clientCore)
    {
        m_clientCore->GetPackageStore().SetConsumerWindow(nullptr, 0);
        m_clientCore->GetRetiredSessions().SetLoop(nullptr);
    }
    m_delayedActions.SetNotifyWindow(nullptr, 0);
    m_delayedActions.Stop();
    m_hiddenWindow.reset();
    m_clockChanges.reset();
}

void CZentryModule::ReleaseServices()
{
    StopHiddenDataWindow();
    if (m_soundsPlayer)
        m_soundsPlayer->SetPublisher(nullptr);
    for (auto it = GetModuleExtensions().rbegin(); it != GetModuleExtensions().rend(); ++it)
        it->second->OnRelease(*this);
    if (m_accountList)
    {
        for (Accounts::CAccount* account : m_accountList->GetAccounts())
            account->Disconnect();
        kx::CBitBucket none;
        m_accountList->Load(none, nullptr);
    }
    // Exit may begin inside a nested loop: the sessions that went (and the
    // accounts that wait for them) go now, while the connection manager,
    // the session collection and the chat registry they refer to still live.
    if (m_clientCore)
        m_clientCore->GetRetiredSessions().FreeAll();
}

void CZentryModule::OnPackagesArrived()
{
    if (m_clientCore)
        m_clientCore->ProcessArrivedPackages();
}

void CZentryModule::OnCallbacksDue()
{
    while (std::unique_ptr<CBaseCallbackAction> callback = m_delayedActions.TakeReady())
        callback->Execute();
}

void CZentryModule::OnSettingChange(uint32_t flag, const wchar_t* section)
{
    if (section && flag == 0 && std::wstring_view(section).substr(0, 4) == L"intl")
        ReloadRegionalSettings();
}

Zentry::ServerConnection::CConnectionsStatus* CZentryModule::GetConnectionsStatus()
{
    return m_connectionsStatus.get();
}

// Commands and windows.

bool CZentryModule::IsSingleFrameMode() const { return ToolsOptions().GetGeneralSettings().GetSingleFrameMode(); }

QWidget* CZentryModule::GetOwnerHandleWindow() const { return static_cast<QWidget*>(m_ownerWindowHandle); }

QWidget* CZentryModule::GetOwnerWindow() const
{
    if (IsSingleFrameMode())
    {
        // A frame that has closed (a workspace load replaces it) owns
        // nothing more: windows made before the next frame opens have none.
        auto* frame = dynamic_cast<CMwiApplicationFrame*>(
            CWorkspaceManager::Instance(GetConfigurationFolder()).GetCurrentWorkbookFrame());
        return m_marshaller.HasFrame(frame) ? frame : nullptr;
    }
    return GetOwnerHandleWindow();
}

bool CZentryModule::QueryExit()
{
    m_exitRequested = true;
    if (!ToolsOptions().GetGeneralSettings().GetSaveWorkspaceOnExit() ||
        (Workspace().GetWorkspaceFolder() + Workspace().GetWorkspaceName()).empty())
        return true;
    CZentryDocManager* documents = GetDocManager();
    if (documents &&
        !documents->ForEachWorkbookFrame([](IWorkbookFrame& frame) { return HasFilePath(frame) ? 0 : 1; }))
    {
        bool refused = false;
        documents->ForEachWorkbookFrame([&](IWorkbookFrame& frame) {
            gui::CDocument* document = DocumentOf(frame);
            if (!document || !document->GetPathName().empty())
                return 0;
            auto* persisted = dynamic_cast<IPersistableWindow*>(&frame);
            const std::wstring before = persisted ? persisted->GetPersistName() : std::wstring();
            if (!document->SaveModified())
            {
                refused = true;
                return 2;
            }
            // A workbook saved now keeps its frame's entry under its new path.
            const std::wstring path = document->GetPathName();
            if (!path.empty() && persisted && before != path)
                Workspace().MoveDataSet(before, path, *persisted);
            document->SetModifiedFlag(false);
            return 0;
        });
        if (refused)
            return false;
        // Those still without a file close without asking again.
        documents->ForEachWorkbookFrame([](IWorkbookFrame& frame) {
            gui::CDocument* document = DocumentOf(frame);
            if (document && document->GetPathName().empty())
                document->SetModifiedFlag(false);
            return 0;
        });
    }
    SaveCurrentWorkspace();
    return true;
}

void CZentryModule::SaveCurrentWorkspace()
{
    if (m_exitRequested && !Workspace().GetWorkspaceName().empty())
        Workspace().SaveWorkspace(Workspace().GetWorkspaceFolder(), Workspace().GetWorkspaceName());
}

bool CZentryModule::PrepareWorkspaceLoad()
{
    if (ToolsOptions().GetGeneralSettings().GetSaveWorkspaceOnExit() && Workspace().IsWorkspaceOpen())
        Workspace().SaveWorkspace(Workspace().GetWorkspaceFolder(), Workspace().GetWorkspaceName());
    // Each workbook may keep its changes first. The load closes the frames
    // only once it has succeeded: one that fails leaves them as they were.
    if (CZentryDocManager* documents = GetDocManager())
        if (!documents->ForEachWorkbookFrame([](IWorkbookFrame& frame) {
                gui::CDocument* document = DocumentOf(frame);
                return document && !document->CanCloseFrame(dynamic_cast<gui::CFrameWnd*>(&frame)) ? 2 : 0;
            }))
            return false;
    m_replacingFrames = true;
    return true;
}

void CZentryModule::WorkspaceLoadEnded()
{
    if (!m_replacingFrames)
        return;
    m_replacingFrames = false;
    // The tool windows the closed frames owned belong to the frame that took
    // their place, as the windows the load made since.
    m_marshaller.HandReleasedPopupsTo(GetOwnerWindow());
    // A frame the load opened for a workbook that was open before takes its
    // links over from the frame that closed.
    if (CZentryDocManager* documents = GetDocManager())
        documents->ForEachWorkbookFrame([](IWorkbookFrame& frame) {
            frame.RegisterLinks();
            return 0;
        });
    if (!IsStartupCompleted() || m_marshaller.GetFrameCount() != 0)
        return;
    ClearExitRequested();
    if (gui::CWinApp* application = gui::CWinApp::Get())
        application->Quit(0);
}

bool CZentryModule::CheckWorkbooksHaveFiles()
{
    CZentryDocManager* documents = GetDocManager();
    if (!documents ||
        documents->ForEachWorkbookFrame([](IWorkbookFrame& frame) { return MaySaveWorkspaceWith(frame) ? 0 : 1; }))
        return true;
    platform::MessageBox(L"Please save or close unsaved workbooks before saving a workspace", L"Error",
                         platform::MB_OK, GetMainWindow());
    return false;
}

void CZentryModule::OnSaveWorkspace()
{
    m_lastWorkspaceName = Workspace().GetWorkspaceName();
    m_lastWorkspaceFolder = Workspace().GetWorkspaceFolder();
    if (!m_lastWorkspaceName.empty())
        Workspace().SaveWorkspace(m_lastWorkspaceFolder, m_lastWorkspaceName);
    else
        ShowWorkspaceDialog(false);
}

bool CZentryModule::ShowWorkspaceDialog(bool open)
{
    std::wstring description;
    std::wstring extension;
    TryLoadStringResource(2010, description);
    TryLoadStringResource(2011, extension);
    const std::wstring filter = description + L"|*" + extension + L"||";
    platform::FileDialogRequest request;
    request.save = !open;
    request.fileName = m_lastWorkspaceName;
    // Both dialogs start in the folder of the last workspace opened or saved
    // here, else in the user's documents folder (never the working folder).
    std::error_code error;
    if (!m_lastWorkspaceFolder.empty() &&
        std::filesystem::is_directory(platform::ToNativePath(m_lastWorkspaceFolder), error))
        request.folder = m_lastWorkspaceFolder;
    else
        request.folder = platform::FromUtf8(platform::GetUserDocumentsFolder().string());
    request.title = open ? L"Open Workspace" : L"Save Workspace As";
    // In the platform's filter form, so the chooser lists the workspace
    // files under their description.
    request.filter = filter;
    if (!platform::PromptFileName(request))
        return false;
    const std::wstring path = request.fileName;
    if (!open && path.size() + extension.size() >= 260)
    {
        platform::MessageBox(L"The entered filename is too long", platform::GetApplicationTitle(),
                             platform::MB_OK | platform::MB_ICONERROR, GetMainWindow());
        return ShowWorkspaceDialog(false);
    }
    const size_t slash = path.find_last_of(L'/');
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    // The extension goes only from the end of the name: a name that holds it
    // further in ("a.ru8vws.old") is a name of its own.
    if (!extension.empty() && name.size() > extension.size() && name.ends_with(extension))
        name.erase(name.size() - extension.size());
    const bool done = open ? Workspace().LoadWorkspace(folder, name) : Workspace().SaveWorkspace(folder, name);
    if (done)
    {
        m_lastWorkspaceFolder = folder;
        m_lastWorkspaceName = name;
    }
    return done;
}

void CZentryModule::OnAccounts()
{
    if (!m_accountList)
        return;
    if (ToolsOptions().GetGeneralSettings().GetMultiAccounts())
    {
        if (m_accountList->GetCount() == 0)
            AddAccount(nullptr);
        if (Parts().showAccountsWindow)
            Parts().showAccountsWindow(*this);
        return;
    }
    std::vector<Accounts::CAccount*> accounts = m_accountList->GetAccounts();
    if (accounts.empty())
    {
        AddAccount(nullptr);
        return;
    }
    if (accounts.front()->Edit(nullptr))
        m_accountList->Save(m_registryKey, GetConfigurationFolder());
}

bool CZentryModule::AddAccount(void* parent)
{
    if (!m_accountList)
        return false;
    std::unique_ptr<Accounts::CAccount> account = m_registrar.CreateAccount(parent);
    if (!account)
        return false;
    m_accountList->Insert(std::move(account));
    m_accountList->Save(m_registryKey, GetConfigurationFolder());
    return true;
}

void CZentryModule::OnConnect()
{
    if (!m_accountList)
        return;
    if (m_accountList->GetCount() == 0)
        AddAccount(nullptr);
    std::vector<Accounts::CAccount*> accounts = m_accountList->GetAccounts();
    if (accounts.empty())
        return;
    if (accounts.front()->Connect(GetMainWindow(), true))
        if (auto* favourites = dynamic_cast<IFavouritesAccount*>(accounts.front()))
            GetFavouriteSelection(*favourites);
}

void CZentryModule::OnDisconnect()
{
    if (!m_accountList)
        return;
    std::vector<Accounts::CAccount*> accounts = m_accountList->GetAccounts();
    if (accounts.empty())
        return;
    accounts.front()->Disconnect();
}

void CZentryModule::OnKeyboardShortcuts()
{
    CKBShortcutEditDlg dialog(*m_mapper);
    if (dialog.DoModal() == gui::IDOK)
        CommitSettings(ESettingsFile::KeyboardShortcuts);
}

void CZentryModule::OpenWorkbookForWorkspace(const std::wstring& path)
{
    // The frame of a workbook that had no file when the workspace was saved
    // comes back with a new, empty workbook.
    if (path == CWorkspaceManager::kUnsavedWorkbookFrame)
    {
        if (!NewWorkbook())
            throw XOpenWorkbookFailed(L"No new workbook could be made.");
        return;
    }
    CZentryDocManager* documents = GetDocManager();
    if (!documents || !documents->OpenWorkbookInNewFrame(path))
        throw XOpenWorkbookFailed(L"The workbook \"" + path + L"\" could not be opened.");
}

bool TryOpenWorkbook(const std::wstring& path)
{
    CZentryModule* module = CZentryModule::Get();
    if (!module)
        return false;
    try
    {
        module->OpenWorkbookForWorkspace(path);
    }
    catch (const CZentryModule::XOpenWorkbookFailed&)
    {
        return false;
    }
    return true;
}

gui::CDocument* CZentryModule::NewWorkbook()
{
    CZentryDocManager* documents = GetDocManager();
    if (!documents || documents->GetTemplates().empty())
        return nullptr;
    return documents->GetTemplates().front()->OpenDocumentFile(std::wstring(), true);
}

void CZentryModule::RegisterWindowKinds()
{
    CWorkspaceManager& workspace = Workspace();
    using Function = void (CZentryModule::*)(const std::wstring&);
    workspace.SetWorkbookOpener(
        std::make_unique<CWorkspaceCreateFunctionArg<Function>>(&CZentryModule::OpenWorkbookForWorkspace));
    const std::pair<const wchar_t*, Function> kinds[] = {
        {L"OrderBook", &CZentryModule::ReopenOrderBook},
        {L"SingleInstanceDealsDlg", &CZentryModule::ReopenSingleInstanceDeals},
        {L"DealListDlg", &CZentryModule::ReopenDealList},
        {L"SingleInstanceOrderManDlg", &CZentryModule::ReopenSingleInstanceOrders},
        {L"OrderManagementDlg", &CZentryModule::ReopenOrderManagement},
        {L"OrderMgmtLinked", &CZentryModule::ReopenOrderManagementLinked},
        {L"DealBasket", &CZentryModule::ReopenDealBasket},
        {L"DealNotify", &CZentryModule::ReopenDealNotify},
        {L"MassOrderEntry", &CZentryModule::ReopenMassOrderEntry},
        {L"MarketDepth", &CZentryModule::ReopenMarketDepth},
        {L"InstDealsDlg", &CZentryModule::ReopenInstDeals},
        {L"InstDealsDlgLinked", &CZentryModule::ReopenInstDealsLinked},
        {L"TickerDlg", &CZentryModule::ReopenTicker},
        {L"ManageMarketEventsDlg", &CZentryModule::ReopenMarketEvents},
        {L"Order Tracking", &CZentryModule::ReopenOrderTracking},
        {L"ChatRoomDlg", &CZentryModule::ReopenChatRoom},
    };
    for (const auto& [kind, function] : kinds)
        workspace.RegisterWindowKind(kind, function);
}

void CZentryModule::ReopenThroughLayer(const wchar_t* kind, const std::wstring& name)
{
    auto found = Parts().reopenWindow.find(kind);
    if (found != Parts().reopenWindow.end() && found->second)
        found->second(*this, name);
}

void CZentryModule::ReopenOrderBook(const std::wstring& name) { ReopenThroughLayer(L"OrderBook", name); }
void CZentryModule::ReopenDealList(const std::wstring& name) { ReopenThroughLayer(L"DealListDlg", name); }
void CZentryModule::ReopenOrderManagement(const std::wstring& name)
{
    ReopenThroughLayer(L"OrderManagementDlg", name);
}
void CZentryModule::ReopenOrderManagementLinked(const std::wstring& name)
{
    ReopenThroughLayer(L"OrderMgmtLinked", name);
}
void CZentryModule::ReopenDealNotify(const std::wstring& name) { ReopenThroughLayer(L"DealNotify", name); }
void CZentryModule::ReopenMassOrderEntry(const std::wstring& name) { ReopenThroughLayer(L"MassOrderEntry", name); }
void CZentryModule::ReopenMarketDepth(const std::wstring& name) { ReopenThroughLayer(L"MarketDepth", name); }
void CZentryModule::ReopenInstDeals(const std::wstring& name) { ReopenThroughLayer(L"InstDealsDlg", name); }
void CZentryModule::ReopenInstDealsLinked(const std::wstring& name)
{
    ReopenThroughLayer(L"InstDealsDlgLinked", name);
}
void CZentryModule::ReopenTicker(const std::wstring& name) { ReopenThroughLayer(L"TickerDlg", name); }
void CZentryModule::ReopenChatRoom(const std::wstring& name) { ReopenThroughLayer(L"ChatRoomDlg", name); }

void CZentryModule::ReopenSingleInstanceDeals(const std::wstring&)
{
    CSingleInstanceDealsDlg* window =
        m_singleInstanceDeals ? m_singleInstanceDeals : CreateSingleInstanceDealsWindow();
    if (window && Parts().singleInstanceDeals.activate)
        Parts().singleInstanceDeals.activate(*window);
}

void CZentryModule::ReopenSingleInstanceOrders(const std::wstring&)
{
    CSingleInstanceOrderManDlg* window = GetSingleInstanceOrderWindow();
    if (window && Parts().singleInstanceOrders.activate)
        Parts().singleInstanceOrders.activate(*window);
}

void CZentryModule::ReopenDealBasket(const std::wstring&)
{
    CDealBasketDlg* window = m_dealBasket ? m_dealBasket : CreateDealBasketWindow();
    if (window && Parts().dealBasket.activate)
        Parts().dealBasket.activate(*window);
}

void CZentryModule::ReopenMarketEvents(const std::wstring&)
{
    CManageMarketEventsDlg* window = GetMarketEventsWindow();
    if (window && Parts().marketEvents.activate)
        Parts().marketEvents.activate(*window);
}

void CZentryModule::ReopenOrderTracking(const std::wstring&)
{
    COrderTrackingDlg* window = GetOrderTrackingWindow();
    if (window && Parts().orderTracking.activate)
        Parts().orderTracking.activate(*window);
}

CBasket* CZentryModule::GetBasket()
{
    return m_dealBasket && Parts().dealBasketContents ? Parts().dealBasketContents(*m_dealBasket) : nullptr;
}

CDealBasketDlg* CZentryModule::CreateDealBasketWindow()
{
    return MakeToolWindow(m_dealBasket, Parts().dealBasket, *this);
}

CSingleInstanceDealsDlg* CZentryModule::CreateSingleInstanceDealsWindow()
{
    return MakeToolWindow(m_singleInstanceDeals, Parts().singleInstanceDeals, *this);
}

CManageMarketEventsDlg* CZentryModule::GetMarketEventsWindow()
{
    return m_marketEvents ? m_marketEvents : MakeToolWindow(m_marketEvents, Parts().marketEvents, *this);
}

COrderTrackingDlg* CZentryModule::GetOrderTrackingWindow()
{
    return m_orderTracking ? m_orderTracking : MakeToolWindow(m_orderTracking, Parts().orderTracking, *this);
}

CSingleInstanceOrderManDlg* CZentryModule::GetSingleInstanceOrderWindow()
{
    return m_singleInstanceOrders ? m_singleInstanceOrders
                                  : MakeToolWindow(m_singleInstanceOrders, Parts().singleInstanceOrders, *this);
}

CCountdownWarningMsgDlg* CZentryModule::GetCountdownWarningWindow()
{
    return m_countdownWarning ? m_countdownWarning
                              : MakeToolWindow(m_countdownWarning, Parts().countdownWarning, *this);
}

ICountdownWarningWindow* CZentryModule::GetWarningWindow()
{
    CCountdownWarningMsgDlg* window = GetCountdownWarningWindow();
    return window && Parts().countdownWarningWindow ? Parts().countdownWarningWindow(*window) : nullptr;
}

void CZentryModule::ReportWithdrawFailure(const std::wstring& text)
{
    platform::MessageBox(text, platform::GetApplicationTitle(), platform::MB_OK | platform::MB_ICONERROR,
                         GetMainWindow());
}

void CZentryModule::CloseModelessWindows()
{
    DestroyToolWindow(m_connectionMsgBox, Parts().connectionMessageBox);
    DestroyToolWindow(m_dealBasket, Parts().dealBasket);
    DestroyToolWindow(m_singleInstanceDeals, Parts().singleInstanceDeals);
    DestroyToolWindow(m_marketEvents, Parts().marketEvents);
    DestroyToolWindow(m_orderTracking, Parts().orderTracking);
    DestroyToolWindow(m_singleInstanceOrders, Parts().singleInstanceOrders);
    DestroyToolWindow(m_countdownWarning, Parts().countdownWarning);
}
