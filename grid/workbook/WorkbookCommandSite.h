#pragma once
// What the workbook frame's file, window, trading and session commands need
// of the frame they serve: the frame window with its document, persisted
// place, toolbars and favourites, the process-wide workspace manager, the
// trading sessions, the core module's first account and workbook opener,
// and the windows that the trading and feature layers open. The workbook
// frame implements it.

#include <string>

namespace gui
{
class CFrameWnd;
}
namespace Accounts
{
class CAccount;
}
namespace Zentry::ServerConnection
{
class COrdoCollection;
}
class CFavouritesList;
class CFramePersister;
class CWorkspaceManager;
class CZentryDoc;
class CZentryToolbarsManager;
class IPersistableWindow;

// Windows and dialogs of the layers above that the frame's commands open.
enum class EWorkbookTradingWindow
{
    WithdrawDialog,
    UserDefaults,
    MassOrderEntry,
    OrderHistory,
    OrderManagement,
    MarketEvents,
    DealList,
    // A new deal list window beside the one of the show-deals command.
    NewDealList,
    DealBasket,
    NewOrderBook,
    JoinChatRoom,
    InstrumentTicker,
};

class IWorkbookCommandSite
{
public:
    virtual ~IWorkbookCommandSite() = default;

    // The frame window: owner of the commands' message boxes and dialogs.
    virtual gui::CFrameWnd& GetFrameWindow() = 0;
    // The frame's active workbook document, or null.
    virtual CZentryDoc* GetWorkbookDocument() = 0;
    // The frame as the workspace persists it, and the keeper of its
    // workbook URL.
    virtual IPersistableWindow& GetPersistableFrame() = 0;
    virtual CFramePersister& GetFramePersister() = 0;
    // Null while there is none.
    virtual CWorkspaceManager* GetWorkspaceManager() = 0;
    virtual CZentryToolbarsManager* GetToolbarsManager() = 0;
    virtual CFavouritesList& GetFavourites() = 0;
    // The interest context's sessions, or null.
    virtual Zentry::ServerConnection::COrdoCollection* GetSessions() = 0;
    // The core module's first account, or null.
    virtual Accounts::CAccount* GetFirstAccount() = 0;
    // The core module opens the workbook link; false when it did not.
    virtual bool OpenWorkbookLink(const std::wstring& link) = 0;
    // Whether the layer that owns the window has installed it, and opening
    // it (with the frame's marshaller, shortcut mapper and owner window).
    virtual bool CanOpenTradingWindow(EWorkbookTradingWindow window) = 0;
    virtual void OpenTradingWindow(EWorkbookTradingWindow window) = 0;
    // The price sheet wizard's commands, once the layer that owns the wizard
    // has installed them; disabled otherwise.
    virtual bool IsPriceSheetWizardEnabled(unsigned /*id*/) { return false; }
    virtual void RunPriceSheetWizard(unsigned /*id*/) {}
};
