#include "trading/TradingModule.h"

#include "trading/priceentry/DefaultsDlg.h"
#include "trading/priceentry/WithdrawDlg.h"

#include "app/accounts/AccountList.h"
#include "app/accounts/KxAccount.h"
#include "app/accounts/KxAccountType.h"
#include "app/accounts/ZentryAccountDialogs.h"
#include "app/shell/ModuleServices.h"
#include "app/shell/ZentryModule.h"
#include "grid/interests/InterestContext.h"
#include "grid/views/DynamicInstLinkRegistry.h"
#include "platform/gui/WinApp.h"
#include "platform/gui/WindowThreadLoop.h"
#include "platform/time/MonotonicClock.h"
#include "prices/summaries/SummaryInfo.h"
#include "session/ClientCore.h"
#include "settings/ToolsOptionsDialog.h"
#include "grid/interests/InstDetailsInterest.h"
#include "settings/GeneralSettings.h"
#include "settings/PriceColourSettings.h"
#include "settings/ToolsOptionsManager.h"
#include "trading/confirmation/ConfirmationWindowMaker.h"
#include "trading/confirmation/Basket.h"
#include "trading/confirmation/DealBasketDlg.h"
#include "trading/confirmation/DealConfirmMsgBox.h"
#include "trading/confirmation/DealConfirmOptionPropertyPage.h"
#include "trading/confirmation/PostDealInfoMgr.h"
#include "trading/confirmation/SessionPriceInvestigator.h"
#include "trading/confirmation/VoiceDealConfirmMngr.h"
#include "trading/confirmation/VolumeWorkupDialog.h"
#include "trading/confirmation/VolumeWorkupManager.h"
#include "trading/marketevents/ManageMarketEventsDlg.h"
#include "trading/orderbook/MarketDepth.h"
#include "trading/orderbook/OrderBookFrame.h"
#include "trading/ordermgmt/OrderBookBulkCommands.h"
#include "trading/ordermgmt/OrderManagementDlg.h"
#include "trading/ordermgmt/OrderTrackingDlg.h"
#include "trading/ordermgmt/OrderTrackingFiltersDlg.h"
#include "grid/interests/OrdoKitSessions.h"
#include "platform/time/SystemClock.h"
#include "trading/TradingPriceWindows.h"
#include "trading/priceentry/DefaultsDlg.h"
#include "trading/priceentry/WithdrawDlg.h"
#include "trading/deals/DealListDlg.h"
#include "trading/deals/DealNotifyDlg.h"
#include "trading/deals/DealSummaryValues.h"
#include "trading/deals/InstDealsDlg.h"
#include "settings/FavouriteWindow.h"
#include "trading/deals/InstrumentDealCache.h"
#include "trading/deals/SessionDealCache.h"
#include "trading/deals/SessionManualDealAnswers.h"
#include "trading/priceentry/AttributesDefaults.h"
#include "trading/priceentry/DefaultsData.h"
#include "trading/priceentry/PriceEntryWindows.h"

namespace
{
constexpr int kDealsSubsystem = 25;

// The maker of the deal workflow windows, as long-lived as the managers it
// serves.
CConfirmationWindowMaker& DealWorkflowWindows()
{
    static CConfirmationWindowMaker maker(CPostDealInfoMgr::Instance(), CVoiceDealConfirmMngr::Instance());
    return maker;
}

// Whether the user keeps attribute defaults for the deal's instrument and
// the side in the session of that server.
bool HasSavedAttributeDefaults(const CDealRecord& deal, int32_t side, CSessionLocator server)
{
    Zentry::ServerConnection::COrdoSession* session = CPostDealInfoMgr::Instance().FindSession(server);
    return session && CAttributesDefaults::Instance().Query(*session, deal.GetInstLocator(), side) == 1;
}
}

std::unique_ptr<Zentry::ServerConnection::ISessionDealCache> CTradingSessionParts::MakeDealCache(int32_t side)
{
    return std::make_unique<CSessionDealCache>(side == 1 ? CSessionDealCache::DeletedDeals
                                                         : CSessionDealCache::CurrentDeals);
}

std::unique_ptr<Zentry::ServerConnection::IInstrumentSummary> CTradingSessionParts::MakeInstrumentSummary()
{
    return std::make_unique<CSummaryInfo>();
}

std::unique_ptr<Zentry::ServerConnection::ISessionInstrumentDealCache>
CTradingSessionParts::MakeInstrumentDealCache(int32_t size)
{
    return std::make_unique<CInstrumentDealCache>(size);
}

CTradingSessionParts& CTradingModule::GetSessionParts()
{
    static CTradingSessionParts parts;
    return parts;
}

CTradingModule::CTradingModule() = default;

CTradingModule::~CTradingModule() { ReleaseLinks(); }

void CTradingModule::OnStart(CZentryModule& module, EStartPoint point)
{
    if (point == RegistriesCreated)
    {
        ReleaseLinks();
        CClientCore* core = module.GetClientCore();
        // The held selections wait on timers of the application's loop.
        gui::CWinApp* app = gui::CWinApp::Get();
        if (core && app)
            m_links = std::make_unique<CDynamicInstLinkRegistry>(&core->GetSessionCollection(), app->GetLoop(),
                                                                 platform::GetSystemMonotonicClock());
    }
    else if (point == InterestContext)
    {
        if (CInterestContext* context = CInterestContext::GetProcessWide())
            context->DynamicInstLinks = m_links.get();
    }
}

bool CTradingModule::OnSocketsStarted(CZentryModule& module)
{
    CClientCore* core = module.GetClientCore();
    if (!core)
        return true;
    Zentry::ServerConnection::COrdoCollection& sessions = core->GetSessionCollection();
    CConfirmationWindowMaker& windows = DealWorkflowWindows();
    CVolumeWorkupManager& workup = CVolumeWorkupManager::Instance();
    // The workup windows count down on the application's loop.
    if (gui::CWinApp* app = gui::CWinApp::Get())
        windows.SetWorkupWindowMaker([&workup, &loop = app->GetLoop()](const IVolumeWorkupWindow::CParams& params) {
            return static_cast<IVolumeWorkupWindow*>(CreateVolumeWorkupDialog(workup, loop, params));
        });
    workup.Initialise(windows, &module.GetMarshaller(), module.GetMainWindow());
    workup.Subscribe(sessions);
    CVoiceDealConfirmMngr& voice = CVoiceDealConfirmMngr::Instance();
    voice.Initialise(windows, &module.GetMarshaller(),
                     CToolsOptionsManager::Instance(nullptr, nullptr).GetDealConfirmSettings(),
                     *module.GetDelayedActionMgr());
    voice.Subscribe(sessions);
    CPostDealInfoMgr& postDeal = CPostDealInfoMgr::Instance();
    postDeal.Initialise(windows, &HasSavedAttributeDefaults);
    postDeal.Subscribe(sessions);
    return true;
}

void CTradingModule::ReleaseLinks() noexcept
{
    if (!m_links)
        return;
    m_links->Clear();
    if (CInterestContext* context = CInterestContext::GetProcessWide())
        if (context->DynamicInstLinks == m_links.get())
            context->DynamicInstLinks = nullptr;
    m_links.reset();
}

void CTradingModule::OnRelease(CZentryModule&)
{
    CVolumeWorkupManager::Instance().Unsubscribe();
    CVoiceDealConfirmMngr::Instance().Clear();
    CPostDealInfoMgr::Instance().Clear();
    DealWorkflowWindows().DestroyNotices();
    CDefaultsData::ResetInstance();
    CAttributesDefaults::ResetInstance();
    ReleaseLinks();
}

void CTradingModule::Install()
{
    RegisterModuleExtension(kDealsSubsystem, std::make_unique<CTradingModule>());
    CModuleParts& parts = GetModuleParts();
    parts.sessionUpperParts = &GetSessionParts();
    // The sessions' prices open their investigation window here.
    static CSessionPriceInvestigator investigator;
    parts.sessionInvestigator = &investigator;
    InstallPriceEntryWindows(parts);
    // The deal summary cells read the summaries the sessions keep.
    SetDealSummarySource(&CDealSummaryValues::FromSession);
    // The order book's commands on many prices at once.
    COrderBookBulkCommands::Install();
    // The trading objects' deal menu items and commands ask the sessions.
    static const CSessionManualDealAnswers manualDeals;
    SetManualDealAnswers(&manualDeals);
    InstallMarketEventsWindow(parts);
    InstallOrderTrackingWindow(parts);
    InstallOrderBookWindow(parts);
    InstallDealConfirmBox(parts);
    InstallDealBasketWindow(parts);
    InstallTradingTools(parts);
    InstallMarketDepthWindows(parts);
    InstallDealListWindows(parts);
    InstallOrderManagementWindows(parts);
}

void CTradingModule::InstallMarketDepthWindows(CModuleParts& parts)
{
    // A workspace's market depth window: made without content, which its
    // details then give it.
    parts.reopenWindow[CMarketDepth::kPersistName] = [](CZentryModule& module, const std::wstring& name) {
        CClientCore* core = module.GetClientCore();
        if (!core)
            return;
        CInterestContext* context = CInterestContext::GetProcessWide();
        QWidget* parent = module.IsSingleFrameMode() ? module.GetOwnerWindow() : module.GetMainWindow();
        RestoreMarketDepth(&module.GetMarshaller(), &module.GetShortcutMapper(), parent, name,
                           context ? context->DynamicInstLinks : nullptr, core->GetSessionCollection(),
                           nsDynamicInstLink::kNoChannel);
    };
}

void CTradingModule::InstallPriceEntryWindows(CModuleParts& parts)
{
    // The window-side prices of every session, with their entry dialogs
    // over the user's settings, price colours, shortcut keys and order
    // defaults; the same tools serve the instrument details' direct entry.
    const auto settings = []() -> const CGeneralSettings& {
        return CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings();
    };
    static CPriceEntryWindowTools tools(CPriceEntryWindowTools::CServices{
        settings,
        []() -> const CPriceColourSettings* {
            return &CToolsOptionsManager::Instance(nullptr, nullptr).GetPriceColourSettings();
        },
        []() -> const CKBShortcutMapper* {
            CZentryModule* module = CZentryModule::Get();
            return module ? &module->GetShortcutMapper() : nullptr;
        },
        []() -> CDefaultsData* { return &CDefaultsData::Instance(); },
        nullptr,
        []() -> const CAppearanceSettings* {
            return &CToolsOptionsManager::Instance(nullptr, nullptr).GetAppearanceSettings();
        }});
    static CSessionPriceEntryWindows windows(tools, settings);
    parts.sessionPriceWindows = &windows;
    SetDirectEntryPriceTools(&tools);
}

void CTradingModule::InstallTradingTools(CModuleParts& parts)
{
    parts.runWithdrawDialog = [](CZentryModule& module, QWidget* parent) {
        CClientCore* core = module.GetClientCore();
        if (!core || !HasWithdrawableSession(core->GetSessionCollection()))
            return;
        CWithdrawDlg dialog(parent, core->GetSessionCollection(), CModuleServices::Instance().connectionsStatus);
        dialog.DoModal();
    };
    parts.runUserDefaults = [](CZentryModule& module, QWidget* parent) {
        CClientCore* core = module.GetClientCore();
        if (!core)
            return;
        CDefaultsDlg dialog(core->GetSessionCollection(), parent);
        dialog.DoModal();
    };
}

void CTradingModule::InstallDealBasketWindow(CModuleParts& parts)
{
    // The basket lives as long as its window.
    static std::unique_ptr<CBasket> basket;
    parts.dealBasket.create = [](CZentryModule& module) -> CDealBasketDlg* {
        CClientCore* core = module.GetClientCore();
        if (!core)
            return nullptr;
        auto made = std::make_unique<CBasket>(core->GetSessionCollection());
        auto window = std::make_unique<CDealBasketDlg>(&module.GetMarshaller(), core->GetSessionCollection(), *made,
                                                       module.GetOwnerWindow());
        if (!window->CreateWindow())
            return nullptr;
        // The owner frame may take the window with it (at exit, in single
        // frame mode): the module then forgets it, and its basket goes too
        // rather than keep telling a window that is gone.
        QObject::connect(window.get(), &QObject::destroyed, [held = made.get()] {
            if (basket.get() == held)
                basket.reset();
        });
        basket = std::move(made);
        return window.release();
    };
    parts.dealBasket.activate = [](CDealBasketDlg& window) { window.Activate(); };
    parts.dealBasketContents = [](CDealBasketDlg& window) { return &window.GetBasket(); };
    parts.dealBasket.destroy = [](CDealBasketDlg* window) {
        delete window;
        basket.reset();
    };
    parts.dealBasket.object = ToolWindowObject<CDealBasketDlg>;
}

void CTradingModule::InstallDealConfirmBox(CModuleParts& parts)
{
    // Like the deal notification window, the box belongs to the account's
    // session, not to the frame current at the connect, which a workspace
    // may replace (the account destroys it when it disconnects).
    parts.makeDealConfirmBox = [](CZentryModule& module, Accounts::CAccount& account) -> QWidget* {
        auto* connected = dynamic_cast<QuintrelServers::CKxAccount*>(&account);
        CClientCore* core = module.GetClientCore();
        if (!connected || !connected->GetSession() || !core)
            return nullptr;
        auto box = std::make_unique<CDealConfirmMsgBox>(
            &module.GetMarshaller(), core->GetSessionCollection(),
            CToolsOptionsManager::Instance(nullptr, nullptr).GetDealConfirmSettings(), connected->GetName(),
            connected->GetSession(), nullptr);
        return box->CreateBox() ? box.release() : nullptr;
    };
    // The box's settings command opens the options at the deal confirmation
    // page, whose filter button runs the filter dialog over the module's
    // sessions.
    CToolsOptionsDialog::SetPageFactory(
        CToolsOptionsManager::DealConfirmation,
        [](CToolsOptionsManager& options) -> std::unique_ptr<COptionPropertyPage> {
            CZentryModule* module = CZentryModule::Get();
            CClientCore* core = module ? module->GetClientCore() : nullptr;
            return std::make_unique<CDealConfirmOptionPropertyPage>(
                options.GetDealConfirmSettings(), core ? &core->GetSessionCollection() : nullptr,
                GetModuleParts().instrumentTrees);
        });
}

void CTradingModule::InstallMarketEventsWindow(CModuleParts& parts)
{
    parts.marketEvents.create = [](CZentryModule& module) -> CManageMarketEventsDlg* {
        CClientCore* core = module.GetClientCore();
        if (!core)
            return nullptr;
        const bool multiAccounts =
            CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().GetMultiAccounts();
        auto window = std::make_unique<CManageMarketEventsDlg>(module.GetMainWindow(), &module.GetMarshaller(),
                                                               core->GetSessionCollection(), multiAccounts,
                                                               GetModuleParts().instrumentTrees);
        return window->Create(module.GetMainWindow()) ? window.release() : nullptr;
    };
    parts.marketEvents.activate = [](CManageMarketEventsDlg& window) { window.ShowWindow(); };
    UseStandardToolWindowClose(parts.marketEvents);
}

void CTradingModule::InstallOrderTrackingWindow(CModuleParts& parts)
{
    parts.orderTracking.create = [](CZentryModule& module) -> COrderTrackingDlg* {
        CClientCore* core = module.GetClientCore();
        if (!core)
            return nullptr;
        auto window = std::make_unique<COrderTrackingDlg>(&module.GetMarshaller(), module.GetMainWindow(),
                                                          core->GetSessionCollection(), platform::GetSystemClock());
        // The filters dialog chooses the instrument group from the trees
        // the module holds; without them there is nothing to choose from.
        window->SetFiltersRunner([&sessions = core->GetSessionCollection()](QWidget* parent, int32_t serverId,
                                                                            COrderTrackingFilter& filter) {
            IInstrumentTreeServices* trees = GetModuleParts().instrumentTrees;
            if (!trees)
                return false;
            const COrdoKitSessions kitSessions(sessions);
            COrderTrackingFiltersDlg dialog(parent, sessions, serverId, filter, kitSessions, *trees);
            if (dialog.DoModal() != gui::IDOK)
                return false;
            filter = dialog.GetFilter();
            return true;
        });
        return window->CreateWindow() ? window.release() : nullptr;
    };
    parts.orderTracking.activate = [](COrderTrackingDlg& window) { window.Show(); };
    UseStandardToolWindowClose(parts.orderTracking);
}

void CTradingModule::InstallOrderBookWindow(CModuleParts& parts)
{
    // A new order book window on the trader's command, or one a workspace
    // reopens; each window goes when it is closed or with its owner.
    // A reopened window loads the details its workspace entry saved.
    parts.reopenWindow[L"OrderBook"] = [](CZentryModule& module, const std::wstring& name) {
        auto* frame = new COrderBookFrame(&module.GetMarshaller(), &module.GetShortcutMapper(),
                                          CInterestContext::GetProcessWide(), module.GetOwnerWindow(), nullptr, name);
        frame->setWindowFlag(Qt::Window, true);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->show();
    };
}

namespace
{
// Opens a deal list window of the module: a new one, or one re-created
// from details; it deletes itself when closed.
CDealListDlg* OpenDealListWindow(CZentryModule& module, int32_t favourite)
{
    CClientCore* core = module.GetClientCore();
    if (!core)
        return nullptr;
    auto* window = new CDealListDlg(&module.GetMarshaller(), core->GetSessionCollection(), module.GetOwnerWindow(), 0,
                                    favourite);
    if (!window->CreateWindow())
    {
        delete window;
        return nullptr;
    }
    window->Activate();
    return window;
}

template <typename Window> void ShowInstrumentDealsWindow(Window* window)
{
    if (!window->Create(window->parentWidget()))
    {
        delete window;
        return;
    }
    window->Activate();
}
}

void CTradingModule::InstallDealListWindows(CModuleParts& parts)
{
    parts.singleInstanceDeals.create = [](CZentryModule& module) -> CSingleInstanceDealsDlg* {
        CClientCore* core = module.GetClientCore();
        if (!core)
            return nullptr;
        auto window = std::make_unique<CSingleInstanceDealsDlg>(&module.GetMarshaller(),
                                                                 core->GetSessionCollection(), module.GetOwnerWindow());
        return window->CreateWindow() ? window.release() : nullptr;
    };
    parts.singleInstanceDeals.activate = [](CSingleInstanceDealsDlg& window) { window.Activate(); };
    UseStandardToolWindowClose(parts.singleInstanceDeals);
    // A new deal list window, on the trader's command or from a workspace.
    parts.reopenWindow[CDealListDlg::kPersistName] = [](CZentryModule& module, const std::wstring&) {
        OpenDealListWindow(module, 0);
    };
    parts.reopenWindow[CInstDealsDlg::kPersistName] = [](CZentryModule& module, const std::wstring&) {
        CClientCore* core = module.GetClientCore();
        if (!core)
            return;
        ShowInstrumentDealsWindow(
            new CInstDealsDlg(&module.GetMarshaller(), core->GetSessionCollection(), module.GetMainWindow(), 0));
    };
    parts.reopenWindow[CInstDealsLinkedDlg::kPersistName] = [](CZentryModule& module, const std::wstring&) {
        CClientCore* core = module.GetClientCore();
        if (!core)
            return;
        CInterestContext* context = CInterestContext::GetProcessWide();
        ShowInstrumentDealsWindow(new CInstDealsLinkedDlg(&module.GetMarshaller(),
                                                          context ? context->DynamicInstLinks : nullptr,
                                                          core->GetSessionCollection(), module.GetMainWindow(),
                                                          nsDynamicInstLink::kNoChannel, 0));
    };
    // The favourite deal lists open as deal list windows of their own.
    CFavouriteWindow::SetOpener(CFavouriteWindow::DealList,
                                [](void*, int32_t, const CInstLocator*, int32_t favouriteId) {
                                    if (CZentryModule* module = CZentryModule::Get())
                                        OpenDealListWindow(*module, favouriteId);
                                });
    // Each account that connects has its deal notification window. It
    // belongs to the account's session, not to the frame that was current at
    // the connect: a workbook or workspace that replaces that frame leaves it
    // in place (the account destroys it when it disconnects).
    parts.makeDealNotifyWindow = [](CZentryModule& module, Accounts::CAccount& account) -> QWidget* {
        auto* connected = dynamic_cast<QuintrelServers::CKxAccount*>(&account);
        CClientCore* core = module.GetClientCore();
        if (!connected || !connected->GetSession() || !core)
            return nullptr;
        auto window = std::make_unique<CDealNotifyDlg>(
            &module.GetMarshaller(), core->GetSessionCollection(),
            CToolsOptionsManager::Instance(nullptr, nullptr).GetDealConfirmSettings(), connected->GetName(),
            connected->GetSession(), nullptr);
        return window->CreateNotifyWindow() ? window.release() : nullptr;
    };
    // A workspace brings back the notification window of the account that
    // has it at its saved place, shown over the others without taking the
    // focus.
    parts.reopenWindow[L"DealNotify"] = [](CZentryModule& module, const std::wstring& persistName) {
        Accounts::CAccountList* accounts = module.GetAccountList();
        for (Accounts::CAccount* account : accounts ? accounts->GetAccounts() : std::vector<Accounts::CAccount*>())
        {
            auto* connected = dynamic_cast<QuintrelServers::CKxAccount*>(account);
            auto* dialogs = connected ? dynamic_cast<Accounts::CZentryAccountDialogs*>(
                                            connected->GetType().GetServices().userInterface)
                                      : nullptr;
            auto* window = dialogs ? dynamic_cast<CDealNotifyDlg*>(dialogs->FindDealNotifyWindow(*account)) : nullptr;
            if (!window || window->GetPersistName() != persistName)
                continue;
            window->RestorePosition();
            window->setAttribute(Qt::WA_ShowWithoutActivating, true);
            window->show();
            window->raise();
            window->setAttribute(Qt::WA_ShowWithoutActivating, false);
        }
    };
}

void OpenInstrumentDealsWindow(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator,
                               nsDynamicInstLink::CChannelId channel, QWidget* parent)
{
    CZentryModule* module = CZentryModule::Get();
    CClientCore* core = module ? module->GetClientCore() : nullptr;
    if (!core)
        return;
    if (channel == nsDynamicInstLink::kNoChannel)
    {
        ShowInstrumentDealsWindow(new CInstDealsDlg(&module->GetMarshaller(), core->GetSessionCollection(), session,
                                                    locator, parent));
        return;
    }
    CInterestContext* context = CInterestContext::GetProcessWide();
    ShowInstrumentDealsWindow(new CInstDealsLinkedDlg(&module->GetMarshaller(),
                                                      context ? context->DynamicInstLinks : nullptr,
                                                      core->GetSessionCollection(), session, locator, parent, channel));
}

namespace
{
// Makes and shows an order management window; it deletes itself when closed.
void ShowOrderManagementWindow(COrderManagementDlg* window)
{
    if (!window->CreateWindow())
    {
        delete window;
        return;
    }
    window->Activate();
}

CDynamicInstLinkRegistry* OrderWindowLinks()
{
    CInterestContext* context = CInterestContext::GetProcessWide();
    return context ? context->DynamicInstLinks : nullptr;
}
}

void CTradingModule::InstallOrderManagementWindows(CModuleParts& parts)
{
    parts.singleInstanceOrders.create = [](CZentryModule& module) -> CSingleInstanceOrderManDlg* {
        CClientCore* core = module.GetClientCore();
        if (!core)
            return nullptr;
        auto window = std::make_unique<CSingleInstanceOrderManDlg>(&module.GetMarshaller(),
                                                                    core->GetSessionCollection(),
                                                                    module.GetOwnerWindow());
        return window->CreateWindow() ? window.release() : nullptr;
    };
    parts.singleInstanceOrders.activate = [](CSingleInstanceOrderManDlg& window) { window.Activate(); };
    UseStandardToolWindowClose(parts.singleInstanceOrders);
    parts.reopenWindow[COrderManagementDlg::kPersistName] = [](CZentryModule& module, const std::wstring&) {
        if (CClientCore* core = module.GetClientCore())
            ShowOrderManagementWindow(new COrderManagementDlg(&module.GetMarshaller(), core->GetSessionCollection(),
                                                              module.GetOwnerWindow()));
    };
    parts.reopenWindow[COrderManagementLinked::kPersistName] = [](CZentryModule& module, const std::wstring&) {
        if (CClientCore* core = module.GetClientCore())
            ShowOrderManagementWindow(new COrderManagementLinked(&module.GetMarshaller(), core->GetSessionCollection(),
                                                                 OrderWindowLinks(), module.GetOwnerWindow(),
                                                                 nsDynamicInstLink::kNoChannel, 0));
    };
    // Favourite order windows: the plain window, or on a channel the linked
    // one following the given instrument.
    CFavouriteWindow::SetOpener(
        CFavouriteWindow::OrderManagement,
        [](void* parent, int32_t channel, const CInstLocator* locator, int32_t favouriteId) {
            CZentryModule* module = CZentryModule::Get();
            CClientCore* core = module ? module->GetClientCore() : nullptr;
            if (!core)
                return;
            auto* owner = static_cast<QWidget*>(parent);
            if (channel == 0)
            {
                ShowOrderManagementWindow(new COrderManagementDlg(&module->GetMarshaller(),
                                                                  core->GetSessionCollection(),
                                                                  owner ? owner : module->GetOwnerWindow(), false,
                                                                  favouriteId));
                return;
            }
            auto* window = new COrderManagementLinked(&module->GetMarshaller(), core->GetSessionCollection(),
                                                      OrderWindowLinks(), owner,
                                                      nsDynamicInstLink::CChannelId(channel), favouriteId);
            if (locator)
                window->SetInstrument(*locator);
            ShowOrderManagementWindow(window);
        });
}

void OpenOrderManagementWindow(Zentry::ServerConnection::COrdoSession&, const CInstLocator& locator,
                               nsDynamicInstLink::CChannelId channel, QWidget* parent)
{
    CZentryModule* module = CZentryModule::Get();
    CClientCore* core = module ? module->GetClientCore() : nullptr;
    if (!core)
        return;
    OpenOrderManagementWindow(&module->GetMarshaller(), core->GetSessionCollection(), OrderWindowLinks(), locator,
                              channel, parent);
}
