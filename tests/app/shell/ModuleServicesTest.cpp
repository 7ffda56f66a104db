// The module's table of services and the application's frame context.

#include "app/shell/ModuleServices.h"
#include "app/shell/StandardApplicationFrameContext.h"
#include "session/ClientCore.h"
#include "settings/ConnectedPermissions.h"
#include "staticdata/tradingdb/CheckPermissions.h"
#include "tests/session/SessionFakes.h"
#include "tests/support/DesignRightStandIn.h"
#include "tests/support/FakeMonotonicClock.h"
#include "ui/controls/MenuMgr.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace sessiontest;

// The module's windows and basket belong to layers this test does not link;
// here they are plain objects.
class CDealBasketDlg
{
};
class CSingleInstanceDealsDlg
{
};
class CManageMarketEventsDlg
{
};
class COrderTrackingDlg
{
};
class CSingleInstanceOrderManDlg
{
};
class CBasket
{
};

namespace
{
class FakeModule : public CModuleServices::IModule
{
public:
    explicit FakeModule(CClientCore* core) : m_core(core) { CModuleServices::SetModule(this); }
    ~FakeModule() override { CModuleServices::SetModule(nullptr); }

    CMwiMarshaller* GetWindowMarshaller() override { return nullptr; }
    CClientCore* GetClientCore() override { return m_core; }
    CRegistryEx* GetModuleRegistry() override { return nullptr; }
    Zentry::ServerConnection::CConnectionsStatus* GetConnectionsStatus() override { return nullptr; }
    Accounts::CAccountList* GetAccountList() override { return nullptr; }
    // As the module: the basket comes with the deal basket window.
    CBasket* GetBasket() override { return dealBasket ? basket : nullptr; }
    CModuleServices::CDelayedActionMgr* GetDelayedActionMgr() override { return nullptr; }
    CDDEServer* GetDDEServer() override { return nullptr; }

    CDealBasketDlg*& DealBasketWindowMember() override { return dealBasket; }
    CSingleInstanceDealsDlg*& SingleInstanceDealsWindowMember() override { return deals; }
    CManageMarketEventsDlg*& MarketEventsWindowMember() override { return marketEvents; }
    COrderTrackingDlg*& OrderTrackingWindowMember() override { return orderTracking; }
    CSingleInstanceOrderManDlg*& SingleInstanceOrderWindowMember() override { return orderManagement; }

    CDealBasketDlg* CreateDealBasketWindow() override
    {
        made.push_back("deal basket");
        m_windows.dealBaskets.push_back(std::make_unique<CDealBasketDlg>());
        return dealBasket = m_windows.dealBaskets.back().get();
    }
    CSingleInstanceDealsDlg* CreateSingleInstanceDealsWindow() override
    {
        made.push_back("deals");
        m_windows.deals = std::make_unique<CSingleInstanceDealsDlg>();
        return deals = m_windows.deals.get();
    }
    CManageMarketEventsDlg* GetMarketEventsWindow() override
    {
        if (!marketEvents)
        {
            made.push_back("market events");
            m_windows.marketEvents = std::make_unique<CManageMarketEventsDlg>();
            marketEvents = m_windows.marketEvents.get();
        }
        return marketEvents;
    }
    COrderTrackingDlg* GetOrderTrackingWindow() override
    {
        made.push_back("order tracking");
        m_windows.orderTracking = std::make_unique<COrderTrackingDlg>();
        return orderTracking = m_windows.orderTracking.get();
    }
    CSingleInstanceOrderManDlg* GetSingleInstanceOrderWindow() override
    {
        made.push_back("order management");
        m_windows.orderManagement = std::make_unique<CSingleInstanceOrderManDlg>();
        return orderManagement = m_windows.orderManagement.get();
    }
    CCountdownWarningMsgDlg* GetCountdownWarningWindow() override { return nullptr; }
    CCountdownWithdraw* GetCountdownWithdraw() override { return nullptr; }

    CBasket* basket = &m_basket;
    CDealBasketDlg* dealBasket = nullptr;
    CSingleInstanceDealsDlg* deals = nullptr;
    CManageMarketEventsDlg* marketEvents = nullptr;
    COrderTrackingDlg* orderTracking = nullptr;
    CSingleInstanceOrderManDlg* orderManagement = nullptr;
    std::vector<std::string> made;

private:
    struct Windows
    {
        std::vector<std::unique_ptr<CDealBasketDlg>> dealBaskets;
        std::unique_ptr<CSingleInstanceDealsDlg> deals;
        std::unique_ptr<CManageMarketEventsDlg> marketEvents;
        std::unique_ptr<COrderTrackingDlg> orderTracking;
        std::unique_ptr<CSingleInstanceOrderManDlg> orderManagement;
    } m_windows;
    CClientCore* m_core;
    CBasket m_basket;
};

class ModuleServicesTest : public ::testing::Test
{
protected:
    Journal m_journal;
    testsupport::FakeMonotonicClock m_clock{5000};
    CClientCore::CDelayedActionMgr m_delayed{m_clock};
    FakeProcessor m_processor{m_journal};
    FakeColourDurations m_durations;
    FakeUserInterface m_userInterface{m_journal};
    CClientCore m_core{m_delayed, [](IStorePackages&) { return std::make_unique<FakeConnectionMgr>(); },
                       [this](CClientPackageStorage&) { return std::make_unique<FakeChatCollection>(m_journal); },
                       CClientCore::CCollectionServices{m_processor, m_durations, m_userInterface}};
};
}

TEST_F(ModuleServicesTest, TheTableReachesTheModulesServicesAndWindows)
{
    EXPECT_THROW(CModuleServices::Instance(), std::logic_error);
    FakeModule module(&m_core);
    CModuleServices& table = CModuleServices::Instance();
    EXPECT_EQ(&CModuleServices::Instance(), &table);
    EXPECT_EQ(table.clientCore, &m_core);
    EXPECT_EQ(&table.GetSessionCollection(), &m_core.GetSessionCollection());

    {
        FakeSession session(7, m_core.GetSessionCollection(), m_delayed, m_journal);
        EXPECT_EQ(table.FindSession(7), &session);
        EXPECT_EQ(table.FindSession(8), nullptr);
    }
    EXPECT_EQ(table.FindSession(7), nullptr);

    // One market events window, seen by the module and the table alike.
    CManageMarketEventsDlg* events = table.GetMarketEventsWindow();
    EXPECT_EQ(table.GetMarketEventsWindow(), events);
    EXPECT_EQ(module.marketEvents, events);
    EXPECT_EQ(*table.marketEventsWindow, events);

    // The basket comes once the deal basket window exists, though the table
    // was filled before; a window the module closed is made again.
    EXPECT_EQ(table.basket, nullptr);
    EXPECT_EQ(table.GetBasket(), module.basket);
    EXPECT_EQ(table.basket, module.basket);
    EXPECT_NE(module.dealBasket, nullptr);
    EXPECT_EQ(table.GetDealBasketWindow(), module.dealBasket);
    module.orderTracking = nullptr;
    table.GetOrderTrackingWindow();
    module.orderTracking = nullptr;
    table.GetOrderTrackingWindow();
    EXPECT_EQ(module.made, (std::vector<std::string>{"market events", "deal basket", "order tracking",
                                                     "order tracking"}));
}

namespace
{
class FakeMenuFactory : public CZentryFrameMenuManagerFactory
{
public:
    std::unique_ptr<CZentryFrameMenuManager> Create(gui::CFrameWnd&) override { return nullptr; }
};
class FakeStatusBarFactory : public CZentryStatusBar::CFactory
{
public:
    std::unique_ptr<CZentryStatusBar> Create() override { return nullptr; }
};
class FakeToolbarsFactory : public CZentryToolbarsManager::CFactory
{
public:
    std::unique_ptr<CZentryToolbarsManager> Create() override { return nullptr; }
};

using Rights = testsupport::DesignRightStandIn;

CStandardApplicationFrameContext::CFactoryMakers Makers()
{
    return {[] { return std::make_unique<FakeMenuFactory>(); }, [] { return std::make_unique<FakeStatusBarFactory>(); },
            [] { return std::make_unique<FakeToolbarsFactory>(); }};
}
}

TEST(StandardApplicationFrameContext, HoldsItsFactoriesAndAllowsDesignModeByEverySessionsRight)
{
    int mapperStandIn = 0;
    auto* mapper = reinterpret_cast<CKBShortcutMapper*>(&mapperStandIn);
    CStandardApplicationFrameContext context(mapper, Makers());
    EXPECT_EQ(context.GetShortcutMapper(), mapper);
    EXPECT_FALSE(context.SuppressesPlacementRestore());
    EXPECT_FALSE(context.GetWatchListViewFlag());
    EXPECT_NE(dynamic_cast<FakeMenuFactory*>(context.GetFrameMenuManagerFactory()), nullptr);
    EXPECT_NE(dynamic_cast<FakeStatusBarFactory*>(context.GetStatusBarFactory()), nullptr);
    EXPECT_NE(dynamic_cast<FakeToolbarsFactory*>(context.GetToolbarsManagerFactory()), nullptr);
    // The windows-menu factory makes a new manager on every call.
    CMenuMgrFactory* windowsMenu = context.GetWindowsMenuManagerFactory();
    ASSERT_NE(dynamic_cast<CStandardWindowsMenuManager::CMyFactory*>(windowsMenu), nullptr);
    const auto first = windowsMenu->Create();
    EXPECT_NE(first, windowsMenu->Create());

    EXPECT_FALSE(context.IsDesignModeAllowed());
    Rights granting(true);
    Rights refusing(false);
    CConnectedPermissions::Instance().Add(granting);
    EXPECT_TRUE(context.IsDesignModeAllowed());
    CConnectedPermissions::Instance().Add(refusing);
    EXPECT_FALSE(context.IsDesignModeAllowed());
    CConnectedPermissions::Instance().Remove(refusing);
    CConnectedPermissions::Instance().Remove(granting);

    // A factory that cannot be made ends the construction.
    auto broken = Makers();
    broken.toolbars = [] { return std::unique_ptr<CZentryToolbarsManager::CFactory>(); };
    EXPECT_THROW(CStandardApplicationFrameContext(mapper, broken), std::runtime_error);
}
