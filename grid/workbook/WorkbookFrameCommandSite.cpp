#include "grid/workbook/WorkbookFrameCommandSite.h"

#include <stdexcept>

#include "app/accounts/AccountList.h"
#include "app/shell/ModuleExtensions.h"
#include "app/shell/ModuleServices.h"
#include "app/shell/ZentryModule.h"
#include "grid/workbook/WorkbookFrameCommands.h"
#include "grid/workbook/ZentryWorkbookFrame.h"
#include "settings/ConfigurationFolder.h"
#include "settings/FavouritesList.h"
#include "settings/WorkspaceManager.h"

gui::CFrameWnd& CModuleWorkbookCommandSite::GetFrameWindow() { return m_frame; }

CZentryDoc* CModuleWorkbookCommandSite::GetWorkbookDocument() { return m_frame.GetDocument(); }

IPersistableWindow& CModuleWorkbookCommandSite::GetPersistableFrame() { return m_frame; }

CFramePersister& CModuleWorkbookCommandSite::GetFramePersister() { return m_frame; }

CWorkspaceManager* CModuleWorkbookCommandSite::GetWorkspaceManager()
{
    CZentryModule* module = CZentryModule::Get();
    return module ? &CWorkspaceManager::Instance(GetConfigurationFolder()) : nullptr;
}

CZentryToolbarsManager* CModuleWorkbookCommandSite::GetToolbarsManager() { return m_frame.GetToolbarsManager(); }

CFavouritesList& CModuleWorkbookCommandSite::GetFavourites()
{
    if (CZentryModule* module = CZentryModule::Get(); module && module->GetShortcutMapper().GetFavourites())
        return *module->GetShortcutMapper().GetFavourites();
    return CFavouritesList::Instance();
}

Zentry::ServerConnection::COrdoCollection* CModuleWorkbookCommandSite::GetSessions()
{
    try
    {
        return &CModuleServices::Instance().GetSessionCollection();
    }
    catch (const std::logic_error&)
    {
        return nullptr;
    }
}

Accounts::CAccount* CModuleWorkbookCommandSite::GetFirstAccount()
{
    CZentryModule* module = CZentryModule::Get();
    Accounts::CAccountList* accounts = module ? module->GetAccountList() : nullptr;
    if (!accounts)
        return nullptr;
    const std::vector<Accounts::CAccount*> all = accounts->GetAccounts();
    return all.empty() ? nullptr : all.front();
}

bool CModuleWorkbookCommandSite::OpenWorkbookLink(const std::wstring& link) { return TryOpenWorkbook(link); }

bool CModuleWorkbookCommandSite::CanOpenTradingWindow(EWorkbookTradingWindow window)
{
    if (!CZentryModule::Get())
        return false;
    switch (window)
    {
    case EWorkbookTradingWindow::DealBasket:
        return static_cast<bool>(GetModuleParts().dealBasket);
    case EWorkbookTradingWindow::DealList:
        return static_cast<bool>(GetModuleParts().singleInstanceDeals);
    case EWorkbookTradingWindow::NewDealList:
        return GetModuleParts().reopenWindow.count(L"DealListDlg") != 0;
    case EWorkbookTradingWindow::MarketEvents:
        return static_cast<bool>(GetModuleParts().marketEvents);
    case EWorkbookTradingWindow::OrderHistory:
        return static_cast<bool>(GetModuleParts().orderTracking);
    case EWorkbookTradingWindow::OrderManagement:
        return static_cast<bool>(GetModuleParts().singleInstanceOrders);
    case EWorkbookTradingWindow::InstrumentTicker:
        return static_cast<bool>(GetModuleParts().openTicker);
    case EWorkbookTradingWindow::NewOrderBook:
        return GetModuleParts().reopenWindow.count(L"OrderBook") != 0;
    case EWorkbookTradingWindow::WithdrawDialog:
        return static_cast<bool>(GetModuleParts().runWithdrawDialog);
    case EWorkbookTradingWindow::UserDefaults:
        return static_cast<bool>(GetModuleParts().runUserDefaults);
    case EWorkbookTradingWindow::MassOrderEntry:
        return GetModuleParts().reopenWindow.count(L"MassOrderEntry") != 0;
    case EWorkbookTradingWindow::JoinChatRoom:
        return static_cast<bool>(GetModuleParts().joinChatRoom);
    default:
        return false;
    }
}

void CModuleWorkbookCommandSite::OpenTradingWindow(EWorkbookTradingWindow window)
{
    CZentryModule* module = CZentryModule::Get();
    if (!module || !CanOpenTradingWindow(window))
        return;
    if (window == EWorkbookTradingWindow::DealBasket)
        module->ReopenDealBasket(std::wstring());
    else if (window == EWorkbookTradingWindow::DealList)
        module->ReopenSingleInstanceDeals(std::wstring());
    else if (window == EWorkbookTradingWindow::NewDealList)
        module->ReopenDealList(std::wstring());
    else if (window == EWorkbookTradingWindow::MarketEvents)
        module->ReopenMarketEvents(std::wstring());
    else if (window == EWorkbookTradingWindow::OrderHistory)
        module->ReopenOrderTracking(std::wstring());
    else if (window == EWorkbookTradingWindow::OrderManagement)
        module->ReopenSingleInstanceOrders(std::wstring());
    else if (window == EWorkbookTradingWindow::InstrumentTicker)
        GetModuleParts().openTicker(*module, &m_frame);
    else if (window == EWorkbookTradingWindow::NewOrderBook)
        module->ReopenOrderBook(std::wstring());
    else if (window == EWorkbookTradingWindow::WithdrawDialog)
        GetModuleParts().runWithdrawDialog(*module, &m_frame);
    else if (window == EWorkbookTradingWindow::UserDefaults)
        GetModuleParts().runUserDefaults(*module, &m_frame);
    else if (window == EWorkbookTradingWindow::MassOrderEntry)
        module->ReopenMassOrderEntry(std::wstring());
    else if (window == EWorkbookTradingWindow::JoinChatRoom)
        GetModuleParts().joinChatRoom(*module, &m_frame);
}

bool CModuleWorkbookCommandSite::IsPriceSheetWizardEnabled(unsigned id)
{
    const auto& enabled = GetModuleParts().isPriceSheetWizardEnabled;
    return enabled && enabled(m_frame, id);
}

void CModuleWorkbookCommandSite::RunPriceSheetWizard(unsigned id)
{
    if (IsPriceSheetWizardEnabled(id))
        GetModuleParts().runPriceSheetWizard(m_frame, id);
}

namespace
{
// The site goes with the commands that use it; it is made first.
struct CSiteHolder
{
    explicit CSiteHolder(CZentryWorkbookFrame& frame) : site(frame) {}
    CModuleWorkbookCommandSite site;
};

class CModuleFrameCommands : private CSiteHolder, public CWorkbookFrameCommands
{
public:
    explicit CModuleFrameCommands(CZentryWorkbookFrame& frame) : CSiteHolder(frame), CWorkbookFrameCommands(site) {}
};
} // namespace

std::unique_ptr<IWorkbookFrameCommandHandler> MakeModuleFrameCommands(CZentryWorkbookFrame& frame)
{
    return std::make_unique<CModuleFrameCommands>(frame);
}
