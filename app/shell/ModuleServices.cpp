#include "app/shell/ModuleServices.h"

#include <stdexcept>

#include "session/ClientCore.h"
#include "session/OrdoCollection.h"

namespace
{
CModuleServices::IModule* g_installedModule = nullptr;
}

void CModuleServices::SetModule(IModule* module) noexcept { g_installedModule = module; }

CModuleServices& CModuleServices::Instance()
{
    static CModuleServices table;
    if (!g_installedModule)
        throw std::logic_error("The module's services are used before the core module exists.");
    if (table.m_module != g_installedModule)
        table.CopyFrom(*g_installedModule);
    return table;
}

void CModuleServices::CopyFrom(IModule& module)
{
    m_module = &module;
    windowMarshaller = module.GetWindowMarshaller();
    clientCore = module.GetClientCore();
    moduleRegistry = module.GetModuleRegistry();
    connectionsStatus = module.GetConnectionsStatus();
    accountList = module.GetAccountList();
    basket = module.GetBasket();
    delayedActions = module.GetDelayedActionMgr();
    ddeServer = module.GetDDEServer();
    dealBasketWindow = &module.DealBasketWindowMember();
    singleInstanceDealsWindow = &module.SingleInstanceDealsWindowMember();
    marketEventsWindow = &module.MarketEventsWindowMember();
    orderTrackingWindow = &module.OrderTrackingWindowMember();
    singleInstanceOrderWindow = &module.SingleInstanceOrderWindowMember();
}

Zentry::ServerConnection::COrdoCollection& CModuleServices::GetSessionCollection() const
{
    return clientCore->GetSessionCollection();
}

Zentry::ServerConnection::COrdoSession* CModuleServices::FindSession(int32_t accountKey) const
{
    return GetSessionCollection().FindSession(CSessionLocator(accountKey));
}

CDealBasketDlg* CModuleServices::GetDealBasketWindow()
{
    if (!*dealBasketWindow)
        *dealBasketWindow = m_module->CreateDealBasketWindow();
    return *dealBasketWindow;
}

CSingleInstanceDealsDlg* CModuleServices::GetSingleInstanceDealsWindow()
{
    if (!*singleInstanceDealsWindow)
        *singleInstanceDealsWindow = m_module->CreateSingleInstanceDealsWindow();
    return *singleInstanceDealsWindow;
}

CManageMarketEventsDlg* CModuleServices::GetMarketEventsWindow()
{
    if (!*marketEventsWindow)
        *marketEventsWindow = m_module->GetMarketEventsWindow();
    return *marketEventsWindow;
}

COrderTrackingDlg* CModuleServices::GetOrderTrackingWindow()
{
    if (!*orderTrackingWindow)
        *orderTrackingWindow = m_module->GetOrderTrackingWindow();
    return *orderTrackingWindow;
}

CSingleInstanceOrderManDlg* CModuleServices::GetSingleInstanceOrderWindow()
{
    if (!*singleInstanceOrderWindow)
        *singleInstanceOrderWindow = m_module->GetSingleInstanceOrderWindow();
    return *singleInstanceOrderWindow;
}

CBasket* CModuleServices::GetBasket()
{
    // The basket comes with the window: what was copied before the window
    // existed (or before it was made again) is stale.
    GetDealBasketWindow();
    basket = m_module->GetBasket();
    return basket;
}

CCountdownWarningMsgDlg* CModuleServices::GetCountdownWarningWindow() { return m_module->GetCountdownWarningWindow(); }

CCountdownWithdraw* CModuleServices::GetCountdownWithdraw() { return m_module->GetCountdownWithdraw(); }
