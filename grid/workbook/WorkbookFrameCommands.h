#pragma once
// The workbook frame's commands for the workbook file and its window (close,
// save, save as, reopen from the link, always on top, the toolbars, the
// favourite windows, help), for the trading windows and the actions on the
// connected sessions (withdraw and delete own prices, order and deal
// windows, chat, ticker), the workbook's macro manager, and the enabling of the workspace, reload and
// connection entries. The frame hands these commands here and reaches
// everything through its command site. The price sheet wizard's commands
// are the site's, disabled while the program has no wizard to run. Window
// thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "grid/workbook/WorkbookCommandSite.h"
#include "grid/workbook/WorkbookFrameCommandHandler.h"

class QMenu;

class CWorkbookFrameCommands : public IWorkbookFrameCommandHandler
{
public:
    enum ECommand : unsigned
    {
        kCloseWorkbook = 32895,
        kSaveWorkbook = 32896,
        kFrameworkFileSave = 0xE103,
        kSaveWorkbookAs = 32897,
        kReopenFromLink = 33048,
        kAlwaysOnTop = 33191,
        kToolbar0 = 32904,
        kToolbar4 = 32905,
        kToolbar1 = 32906,
        kToolbar2 = 32907,
        kToolbar5 = 33044,
        kToolbar3 = 32933,
        kHideAllToolbars = 33051,
        kFavouriteWindows = 33116,
        kFirstFavourite = 33117,
        kLastFavourite = 33168,
        kHelp = 57670,
        kWithdrawDialog = 32900,
        kWithdrawDialog2 = 32931,
        kWithdrawAll = 32898,
        kWithdraw = 32899,
        kDeleteAll = 33042,
        kDelete = 33043,
        kUserDefaults = 33037,
        kMassOrderEntry = 32935,
        kOrderHistory = 32934,
        kOrderManagement = 33172,
        kMarketEvents = 33073,
        kDealList = 32868,
        kDealList2 = 32932,
        kDealBasket = 32930,
        kDealBasket2 = 32973,
        kNewOrderBook = 32936,
        kJoinChatRoom = 32981,
        kJoinChatRoom2 = 32928,
        kInstrumentTicker = 33094,
        kNewPriceSheet = 32998,
        kEditPriceSheet = 32999,
        kCopyPriceSheet = 33032,
        kNewWorkbookFromWizard = 33001,
        kMacros = 32927,
        kReloadWorkspace = 33047,
        kDefaultWorkspace = 33111,
        kReloadWorkbooks = 32984,
        kConnect = 33066,
        kDisconnect = 33070,
    };

    // Rights and server versions the enabling asks of the sessions.
    static constexpr int32_t kUserDefaultsRight = 23;
    static constexpr uint32_t kOrderHistoryVersion = 0x08020000;
    static constexpr uint32_t kMarketEventsVersion = 0x08050008;
    // The server runs exchange-gateway connections: no order history.
    static constexpr uint32_t kGatewayServerFlag = 0x4;

    static constexpr const wchar_t* kNoHelpFile = L"No help file specified";
    static constexpr const wchar_t* kHelpError = L"Help Error";
    static constexpr const wchar_t* kCannotOpenHelp = L"Unable to open %1%, Error: %2%.";

    // What the enabling reads of one session of the interest context.
    struct CSessionFacts
    {
        bool connected = false;
        uint32_t serverVersion = 0;
        uint32_t serverFlags = 0;
        bool canViewMarketEvents = false;
        // Rights the session grants, by right and level.
        std::function<bool(int32_t right, int32_t level)> grants;
    };

    explicit CWorkbookFrameCommands(IWorkbookCommandSite& site);
    ~CWorkbookFrameCommands() override;

    bool OnCommand(unsigned id) override;
    std::optional<bool> IsEnabled(unsigned id) override;
    std::optional<bool> IsChecked(unsigned id) override;
    // A menu holding the favourite windows entry is updated as below, its
    // submenus searched too.
    void OnMenuOpening(QMenu& menu) override;
    void CollectCommandIds(std::set<uint32_t>& ids) const override;

    // The update of the favourite windows entry: the menu that holds it gets
    // one entry per favourite after its own (commands from 33117, which then
    // open those favourites), and the menu's own entry is disabled while
    // there are no favourites. The frame runs it as that menu opens.
    void UpdateFavouritesMenu(QMenu& menu);

    // Design mode may be switched on: every connected session grants right
    // 21 at level 2, and at least one is connected.
    static bool IsDesignModeAllowed();
    // The toolbar a show-or-hide command toggles, or -1.
    static int ToolbarOfCommand(unsigned id);

protected:
    // The sessions of the interest context, as the enabling sees them.
    virtual std::vector<CSessionFacts> GetSessionFacts() const;
    // The help the program ships, relative to the program's folder, when it
    // lies there; empty otherwise.
    virtual std::wstring GetProgramHelp() const;

private:
    struct CCommand
    {
        std::function<void()> run;
        std::function<bool()> enabled;
        std::function<bool()> checked;
    };
    void Add(unsigned id, std::function<void()> run, std::function<bool()> enabled = {},
             std::function<bool()> checked = {});
    void AddTradingWindow(unsigned id, EWorkbookTradingWindow window, std::function<bool()> rule);
    void AddSessionAction(unsigned id, bool all, bool remove, const wchar_t* caption);

    bool IsTradingMode() const;
    bool AreSessionsPresent() const;
    bool IsAnySessionConnected() const;

    void SaveWorkbook(bool saveAs);
    void ReopenFromLink();
    void ToggleAlwaysOnTop();
    bool IsTopmost() const;
    void ShowHelp();
    void ShowMacros();
    void WithdrawOrDelete(bool all, bool remove, const wchar_t* caption);
    void* MessageOwner() const;

    IWorkbookCommandSite& m_site;
    std::map<unsigned, CCommand> m_commands;
};
