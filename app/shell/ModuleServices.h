#pragma once
// The process-wide table through which code outside the core module reaches
// the core module's shared services without depending on the module itself:
// the window marshaller, the client core with its session collection, the
// module registry, the connections status, the account list, the basket, the
// timed-callback manager, the DDE server, and the single-instance tool
// windows, which the core module creates on first use.
//
// The table copies the module's pointers at its first use after the module
// registered (again after another module registered). The window slots are
// the addresses of the module's own members, so a window made through the
// table or through the module is seen by both. Window thread only; no caller
// uses the table once the module's stop has begun.

#include <cstdint>

#include "actions/BaseCallbackAction.h"
#include "actions/DelayedActionMgrEx.h"

namespace Accounts
{
class CAccountList;
}
namespace Zentry::ServerConnection
{
class CConnectionsStatus;
class COrdoCollection;
class COrdoSession;
}
class CBasket;
class CClientCore;
class CCountdownWarningMsgDlg;
class CCountdownWithdraw;
class CDDEServer;
class CDealBasketDlg;
class CManageMarketEventsDlg;
class CMwiMarshaller;
class COrderTrackingDlg;
class CRegistryEx;
class CSingleInstanceDealsDlg;
class CSingleInstanceOrderManDlg;

class CModuleServices
{
public:
    using CDelayedActionMgr = CDelayedActionMgrEx<CBaseCallbackAction, void*>;

    // The core module as the table reaches it.
    class IModule
    {
    public:
        virtual ~IModule() = default;

        virtual CMwiMarshaller* GetWindowMarshaller() = 0;
        virtual CClientCore* GetClientCore() = 0;
        virtual CRegistryEx* GetModuleRegistry() = 0;
        virtual Zentry::ServerConnection::CConnectionsStatus* GetConnectionsStatus() = 0;
        virtual Accounts::CAccountList* GetAccountList() = 0;
        virtual CBasket* GetBasket() = 0;
        virtual CDelayedActionMgr* GetDelayedActionMgr() = 0;
        virtual CDDEServer* GetDDEServer() = 0;

        // The module's own members that hold its single-instance windows.
        virtual CDealBasketDlg*& DealBasketWindowMember() = 0;
        virtual CSingleInstanceDealsDlg*& SingleInstanceDealsWindowMember() = 0;
        virtual CManageMarketEventsDlg*& MarketEventsWindowMember() = 0;
        virtual COrderTrackingDlg*& OrderTrackingWindowMember() = 0;
        virtual CSingleInstanceOrderManDlg*& SingleInstanceOrderWindowMember() = 0;

        // The module's creation of its windows: a new deal basket and deals
        // window on every call, the others once and then the same.
        virtual CDealBasketDlg* CreateDealBasketWindow() = 0;
        virtual CSingleInstanceDealsDlg* CreateSingleInstanceDealsWindow() = 0;
        virtual CManageMarketEventsDlg* GetMarketEventsWindow() = 0;
        virtual COrderTrackingDlg* GetOrderTrackingWindow() = 0;
        virtual CSingleInstanceOrderManDlg* GetSingleInstanceOrderWindow() = 0;
        virtual CCountdownWarningMsgDlg* GetCountdownWarningWindow() = 0;
        virtual CCountdownWithdraw* GetCountdownWithdraw() = 0;
    };

    // The module registers itself when it is made and unregisters (null)
    // when it goes.
    static void SetModule(IModule* module) noexcept;
    // The table; throws std::logic_error while no module is registered.
    static CModuleServices& Instance();

    Zentry::ServerConnection::COrdoCollection& GetSessionCollection() const;
    // The trading session under the account key, or null.
    Zentry::ServerConnection::COrdoSession* FindSession(int32_t accountKey) const;

    // The window in the slot, made through the module when the slot is empty.
    CDealBasketDlg* GetDealBasketWindow();
    CSingleInstanceDealsDlg* GetSingleInstanceDealsWindow();
    CManageMarketEventsDlg* GetMarketEventsWindow();
    COrderTrackingDlg* GetOrderTrackingWindow();
    CSingleInstanceOrderManDlg* GetSingleInstanceOrderWindow();
    // The basket, once the deal basket window exists.
    CBasket* GetBasket();
    CCountdownWarningMsgDlg* GetCountdownWarningWindow();
    CCountdownWithdraw* GetCountdownWithdraw();

    // Read directly by callers.
    CMwiMarshaller* windowMarshaller = nullptr;
    CClientCore* clientCore = nullptr;
    CRegistryEx* moduleRegistry = nullptr;
    Zentry::ServerConnection::CConnectionsStatus* connectionsStatus = nullptr;
    Accounts::CAccountList* accountList = nullptr;
    // The deal basket window's basket as GetBasket last found it.
    CBasket* basket = nullptr;
    CDelayedActionMgr* delayedActions = nullptr;
    CDDEServer* ddeServer = nullptr;
    CDealBasketDlg** dealBasketWindow = nullptr;
    CSingleInstanceDealsDlg** singleInstanceDealsWindow = nullptr;
    CManageMarketEventsDlg** marketEventsWindow = nullptr;
    COrderTrackingDlg** orderTrackingWindow = nullptr;
    CSingleInstanceOrderManDlg** singleInstanceOrderWindow = nullptr;

private:
    void CopyFrom(IModule& module);

    IModule* m_module = nullptr;
};
