#pragma once
// What the layers above the application add to the core module. The core
// module owns the program's long-lived services; the grid, trading and
// feature layers each register an extension that the module calls at fixed
// points of its start, when its sockets have started and when it releases its
// services, in the order of their subsystem numbers. The windows and parts
// that live in those layers (the deal basket, deal list, market events, order
// tracking and order management windows, the countdown warning, the
// connection message box, the accounts' dialogs, a session's deal caches,
// the chat registry) come through the factories of CModuleParts; while a
// layer has not installed its part, the module goes without it.
//
// Window thread only; everything is installed before the module starts.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "prices/OrdoSessionFactory.h"
#include "session/InstrumentSummary.h"
#include "session/OrdoSession.h"
#include "session/SessionCaches.h"

class CClientPackageStorage;
class CZentryModule;
class IInstrumentTreeServices;
class ICountdownWarningWindow;
class QObject;
class QWidget;
namespace gui
{
class CFrameWnd;
}
namespace nsChat
{
class IChatCollection;
}
namespace Accounts
{
class CAccount;
class IAccountUserInterface;
}
namespace Zentry::ServerConnection
{
class COrdoSession;
class CServerSession;
class IServerSessionAccount;
class ISessionPriceInvestigator;
class ISessionPriceWindows;
}
class CClientCore;

class IModuleExtension
{
public:
    // The points of the core module's start, in the order they come.
    enum EStartPoint : int
    {
        // The client core, the top-of-book registry and the countdown exist:
        // the interest, instrument link and instrument source registries.
        RegistriesCreated = 0,
        // The accounts window, connections status and basket exist.
        ServicesCreated,
        // The module's own window kinds are registered with the workspace.
        WindowKindsRegistered,
        // Macro step kinds are registered here.
        MacroStepKinds,
        // The process-wide interest context and the ticker cache.
        InterestContext,
        // Package creators and action factories beyond the module's own.
        PackageKinds,
        // The market-event action kinds.
        MarketEventKinds,
    };

    virtual ~IModuleExtension() = default;
    virtual void OnStart(CZentryModule&, EStartPoint) {}
    // The sockets started; false fails the start (the DDE server's set-up).
    virtual bool OnSocketsStarted(CZentryModule&) { return true; }
    // The module releases its services: unsubscribe, close and empty.
    virtual void OnRelease(CZentryModule&) {}
};

// A single-instance tool window of a layer above: made, brought forward,
// and at exit destroyed and deleted by the layer's own functions. The module
// watches the window through its Qt object: a window that went by another
// way (its owner frame took it along, it closed and deleted itself) is
// forgotten, never destroyed again.
template <typename Window> struct CToolWindowFactory
{
    std::function<Window*(CZentryModule&)> create;
    std::function<void(Window&)> activate;
    std::function<void(Window*)> destroy;
    // The window's Qt object (set where the window's class is known); without
    // it the module cannot tell that the window went.
    std::function<QObject*(Window&)> object;
    explicit operator bool() const { return static_cast<bool>(create); }
};

// The standard close of a tool window at exit: a window still made is
// destroyed (it keeps its state and lets go of what it watches), then the
// object is deleted. And the window's Qt object, for the module's watch.
template <typename Window> void DestroyAndDeleteToolWindow(Window* window)
{
    if (window && window->IsWindowCreated())
        window->DestroyWindow();
    delete window;
}
template <typename Window> QObject* ToolWindowObject(Window& window) { return &window; }
// Both for the factory.
template <typename Window> void UseStandardToolWindowClose(CToolWindowFactory<Window>& factory)
{
    factory.destroy = DestroyAndDeleteToolWindow<Window>;
    factory.object = ToolWindowObject<Window>;
}

class CBasket;
class CConnectionMsgBox;
class CCountdownWarningMsgDlg;
class CDealBasketDlg;
class CManageMarketEventsDlg;
class COrderTrackingDlg;
class CSingleInstanceDealsDlg;
class CSingleInstanceOrderManDlg;

struct CModuleParts
{
    // The chat session registry over the package store.
    std::function<std::unique_ptr<nsChat::IChatCollection>(CClientPackageStorage&)> makeChatCollection;
    // An account's chat session on the client core (its registry the one
    // above); without it the account's chat side is a plain server session.
    std::function<std::unique_ptr<Zentry::ServerConnection::CServerSession>(
        Zentry::ServerConnection::IServerSessionAccount&, CClientCore&)>
        makeChatSession;
    // The accounts' dialogs and windows.
    Accounts::IAccountUserInterface* accountUserInterface = nullptr;
    // The instrument trees that the group chooser and the group visitors of
    // the grid dialogs and trading windows walk; without them those dialogs
    // show no tree.
    IInstrumentTreeServices* instrumentTrees = nullptr;
    // A session's deal caches, summaries and market-events cache; without
    // them no trading session can be made.
    Zentry::ServerConnection::COrdoSessionFactory::IUpperParts* sessionUpperParts = nullptr;
    // The investigation window of a session's price; without it the
    // sessions' prices cannot be investigated.
    Zentry::ServerConnection::ISessionPriceInvestigator* sessionInvestigator = nullptr;
    // The windows' side of the sessions' prices and deals (the window-side
    // price, its entry dialogs, the trade dialog, manual deal rules); without
    // it the sessions' price front doors open nothing.
    Zentry::ServerConnection::ISessionPriceWindows* sessionPriceWindows = nullptr;
    // The change-password dialog over its parent window; true on OK.
    std::function<bool(QWidget*, Zentry::ServerConnection::COrdoSession&, const std::wstring&, bool)>
        runChangePasswordDialog;
    // The accounts window: made when it has no window, restored and brought
    // to the front; and the rebuilding of its list.
    std::function<void(CZentryModule&)> showAccountsWindow;
    std::function<void()> refreshAccountsList;

    // The deal confirmation box of an account that has connected, made over
    // its session; null when none can be made. The accounts' user interface
    // owns it until the account disconnects.
    std::function<QWidget*(CZentryModule&, Accounts::CAccount&)> makeDealConfirmBox;
    // The deal notification window of an account that has connected, made
    // over its session (hidden); null when none can be made. Owned like the
    // deal confirmation box.
    std::function<QWidget*(CZentryModule&, Accounts::CAccount&)> makeDealNotifyWindow;

    CToolWindowFactory<CDealBasketDlg> dealBasket;
    // The basket the deal basket window holds.
    std::function<CBasket*(CDealBasketDlg&)> dealBasketContents;
    CToolWindowFactory<CSingleInstanceDealsDlg> singleInstanceDeals;
    CToolWindowFactory<CManageMarketEventsDlg> marketEvents;
    CToolWindowFactory<COrderTrackingDlg> orderTracking;
    CToolWindowFactory<CSingleInstanceOrderManDlg> singleInstanceOrders;
    CToolWindowFactory<CCountdownWarningMsgDlg> countdownWarning;
    // The countdown warning as the countdown uses it.
    std::function<ICountdownWarningWindow*(CCountdownWarningMsgDlg&)> countdownWarningWindow;
    CToolWindowFactory<CConnectionMsgBox> connectionMessageBox;

    // The modal trading tools of the workbook frame, over its window: the
    // withdraw dialog and the per-instrument order defaults.
    std::function<void(CZentryModule&, QWidget*)> runWithdrawDialog;
    std::function<void(CZentryModule&, QWidget*)> runUserDefaults;
    // The workbook frame's Join Chat Room over its window; without it the
    // command stays disabled.
    std::function<void(CZentryModule&, QWidget*)> joinChatRoom;
    // The workbook frame's instrument ticker, owned by that frame; without it
    // the command stays disabled.
    std::function<void(CZentryModule&, QWidget*)> openTicker;

    // The workbook frame's price sheet wizard commands (new, edit, copy, new
    // workbook): whether one is enabled on the frame, and running it;
    // without them those commands stay disabled.
    std::function<bool(gui::CFrameWnd&, unsigned)> isPriceSheetWizardEnabled;
    std::function<void(gui::CFrameWnd&, unsigned)> runPriceSheetWizard;

    // How a workspace reopens the windows of a kind that a layer above
    // owns, by the kind's name; called with the window's persistence name.
    std::map<std::wstring, std::function<void(CZentryModule&, const std::wstring&)>> reopenWindow;
};

// The parts the module is made with; filled before the module starts.
CModuleParts& GetModuleParts();
// Enters the extension of a subsystem (16 to 33), replacing an earlier one.
void RegisterModuleExtension(int subsystem, std::unique_ptr<IModuleExtension> extension);
// The extensions in subsystem order.
std::map<int, std::unique_ptr<IModuleExtension>>& GetModuleExtensions();
