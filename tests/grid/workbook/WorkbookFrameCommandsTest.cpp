// The workbook frame's file, window, trading and session commands: their
// enabling by the workbook's mode and the sessions, the withdraw and delete
// errors, design mode's right, always on top, the toolbars and help.

#include "grid/workbook/WorkbookFrameCommands.h"

#include <filesystem>
#include <memory>
#include <set>

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include "app/shell/HelpWindow.h"
#include "app/shell/ZentryDoc.h"
#include "app/shell/ZentryFrameContext.h"
#include "platform/gui/DocView.h"
#include "platform/gui/Resources.h"
#include "platform/text/Text.h"
#include "settings/PersistableDetails.h"
#include "platform/gui/ShellOpen.h"
#include "session/OrdoSession.h"
#include "settings/ConfigurationFolder.h"
#include "settings/ConnectedPermissions.h"
#include "settings/FavouritesList.h"
#include "settings/FramePersister.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableWindow.h"
#include "settings/ToolsOptionsManager.h"
#include "tests/session/SessionPartsFakes.h"
#include "tests/support/AccountStandIn.h"
#include "tests/support/AnsweringFileDialog.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/DesignRightStandIn.h"
#include "tests/support/FakeWorkbookServices.h"
#include "tests/support/SessionCollectionWiring.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

namespace frame_commands_test
{
using Cmd = CWorkbookFrameCommands;
using Facts = CWorkbookFrameCommands::CSessionFacts;

class CToolbars : public CZentryToolbarsManager
{
public:
    bool Create(gui::CFrameWnd&) override { return true; }
    void Save(CPersistableDetails&) override {}
    void Load(const CPersistableDetails&) override {}
    bool IsBarVisible(int kind) const override { return visible.count(kind) != 0; }
    void ToggleBar(int kind) override
    {
        if (!visible.erase(kind))
            visible.insert(kind);
    }
    void CheckButton(int, unsigned, bool) override {}
    int HideAllBands() override
    {
        visible.clear();
        return 6;
    }
    bool AreAllBandsHidden() const override { return visible.empty(); }
    CHoverStyleBar* GetHoverStyleBar() override { return nullptr; }

    std::set<int> visible{0, 1};
};

class CPersistableFrame : public IPersistableWindow
{
public:
    std::wstring GetPersistName() const override { return L"WorkbookFrame"; }
};

class CFirstAccount : public testsupport::AccountStandIn<Accounts::CAccount>
{
public:
    Accounts::CTypeId GetTypeId() const override { return {1}; }
    std::wstring GetName() const override { return L"first"; }
    bool Connect(void*, bool) override { return false; }
    bool IsConnecting() const override { return connecting; }
    bool IsConnected() const override { return connected; }
    bool connecting = false;
    bool connected = false;
};

// The frame as the commands reach it.
class CSite : public IWorkbookCommandSite
{
public:
    gui::CFrameWnd& GetFrameWindow() override { return frame; }
    CZentryDoc* GetWorkbookDocument() override { return document; }
    IPersistableWindow& GetPersistableFrame() override { return persistable; }
    CFramePersister& GetFramePersister() override { return persister; }
    CWorkspaceManager* GetWorkspaceManager() override { return nullptr; }
    CZentryToolbarsManager* GetToolbarsManager() override { return &toolbars; }
    CFavouritesList& GetFavourites() override { return favourites; }
    Zentry::ServerConnection::COrdoCollection* GetSessions() override { return sessions; }
    Accounts::CAccount* GetFirstAccount() override { return &account; }
    bool OpenWorkbookLink(const std::wstring&) override { return false; }
    bool CanOpenTradingWindow(EWorkbookTradingWindow window) override { return installed.count(window) != 0; }
    void OpenTradingWindow(EWorkbookTradingWindow window) override { opened.push_back(window); }

    gui::CFrameWnd frame;
    CZentryDoc* document = nullptr;
    CPersistableFrame persistable;
    CFramePersister persister;
    CToolbars toolbars;
    CFavouritesList favourites{L"Favourites.cfg", L"FavouriteWindows"};
    Zentry::ServerConnection::COrdoCollection* sessions = nullptr;
    CFirstAccount account;
    std::set<EWorkbookTradingWindow> installed;
    std::vector<EWorkbookTradingWindow> opened;
};

// The commands over sessions given as the enabling sees them.
class CCommandsOverFacts : public CWorkbookFrameCommands
{
public:
    using CWorkbookFrameCommands::CWorkbookFrameCommands;
    std::vector<Facts> facts;

protected:
    std::vector<Facts> GetSessionFacts() const override { return facts; }
};

Facts Session(bool connected, uint32_t version = 0x080B0000, uint32_t flags = 0,
              std::set<std::pair<int32_t, int32_t>> rights = {}, bool marketEvents = false)
{
    Facts facts;
    facts.connected = connected;
    facts.serverVersion = version;
    facts.serverFlags = flags;
    facts.canViewMarketEvents = marketEvents;
    facts.grants = [rights](int32_t right, int32_t level) { return rights.count({right, level}) != 0; };
    return facts;
}

class WorkbookFrameCommandsTest : public ::testing::Test
{
protected:
    WorkbookFrameCommandsTest()
    {
        CToolsOptionsManager::Instance(folder.Path().wstring().c_str(), nullptr);
        site.frame.setAttribute(Qt::WA_DeleteOnClose, false);
        site.document = &document;
    }
    ~WorkbookFrameCommandsTest() override { CToolsOptionsManager::ReleaseInstance(); }

    CGeneralSettings& General() { return CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings(); }

    testsupport::CGuiApplication app;
    testsupport::TempDir folder;
    testsupport::AnsweringPrompter prompter;
    testsupport::FakeWorkbookServices services;
    CZentryDoc document;
    CSite site;
};

TEST_F(WorkbookFrameCommandsTest, EnablingFollowsTheWorkbooksModeAndTheSessions)
{
    const std::set<EWorkbookTradingWindow> all{
        EWorkbookTradingWindow::WithdrawDialog, EWorkbookTradingWindow::UserDefaults,
        EWorkbookTradingWindow::MassOrderEntry, EWorkbookTradingWindow::OrderHistory,
        EWorkbookTradingWindow::OrderManagement, EWorkbookTradingWindow::MarketEvents,
        EWorkbookTradingWindow::DealList,       EWorkbookTradingWindow::NewDealList,
        EWorkbookTradingWindow::DealBasket,
        EWorkbookTradingWindow::NewOrderBook,   EWorkbookTradingWindow::JoinChatRoom,
        EWorkbookTradingWindow::InstrumentTicker};
    const std::vector<Facts> none;
    const std::vector<Facts> offline{Session(false)};
    const std::vector<Facts> trader{Session(true, 0x08020000, 0, {{23, 2}})};
    const std::vector<Facts> gateway{Session(true, 0x08020000, 0x4, {{23, 2}})};
    const std::vector<Facts> older{Session(true, 0x0801FFFF)};
    const std::vector<Facts> events{Session(true, 0x08050008, 0, {}, true)};
    const std::vector<Facts> oldEvents{Session(true, 0x08050007, 0, {}, true)};
    const std::vector<Facts> mixedRights{Session(true, 0x080B0000, 0, {{23, 2}}), Session(false)};
    const std::vector<Facts> offlineNew{Session(false, 0x08020000)};
    const std::vector<Facts> noRight{Session(true, 0x08050008)};

    struct Case
    {
        const char* what;
        unsigned command;
        bool design;
        const std::vector<Facts>& sessions;
        bool history;
        bool installed;
        bool enabled;
    };
    const Case cases[] = {
        {"withdraw all, trading", Cmd::kWithdrawAll, false, trader, false, true, true},
        {"withdraw all, design", Cmd::kWithdrawAll, true, trader, false, true, false},
        {"withdraw, none connected", Cmd::kWithdraw, false, offline, false, true, true},
        {"delete all, one connected", Cmd::kDeleteAll, false, mixedRights, false, true, true},
        {"delete all, none connected", Cmd::kDeleteAll, false, offline, false, true, true},
        {"delete, design", Cmd::kDelete, true, offline, false, true, false},
        {"delete, no session", Cmd::kDelete, false, none, false, true, false},
        {"withdraw dialog", Cmd::kWithdrawDialog2, false, offline, false, true, true},
        {"withdraw dialog not installed", Cmd::kWithdrawDialog, false, offline, false, false, false},
        {"withdraw dialog, design", Cmd::kWithdrawDialog, true, offline, false, true, false},
        {"user defaults, right granted", Cmd::kUserDefaults, false, trader, false, true, false},
        {"user defaults, one without", Cmd::kUserDefaults, false, mixedRights, false, true, true},
        {"mass order entry, design", Cmd::kMassOrderEntry, true, offline, false, true, true},
        {"order history", Cmd::kOrderHistory, false, trader, true, true, true},
        {"order history, setting off", Cmd::kOrderHistory, false, trader, false, true, false},
        {"order history, gateway server", Cmd::kOrderHistory, false, gateway, true, true, false},
        {"order history, older server", Cmd::kOrderHistory, false, older, true, true, false},
        {"order history, not connected", Cmd::kOrderHistory, false, offlineNew, true, true, false},
        {"order management, design", Cmd::kOrderManagement, true, trader, false, true, false},
        {"market events", Cmd::kMarketEvents, true, events, false, true, true},
        {"market events, older server", Cmd::kMarketEvents, false, oldEvents, false, true, false},
        {"market events, no right", Cmd::kMarketEvents, false, noRight, false, true, false},
        {"deal list", Cmd::kDealList2, true, offline, false, true, true},
        {"deal basket, no session", Cmd::kDealBasket, false, none, false, true, false},
        {"order book", Cmd::kNewOrderBook, false, offline, false, true, true},
        {"chat, connected", Cmd::kJoinChatRoom, false, mixedRights, false, true, true},
        {"chat, none connected", Cmd::kJoinChatRoom2, false, offline, false, true, false},
        {"chat, design", Cmd::kJoinChatRoom, true, trader, false, true, false},
        {"ticker", Cmd::kInstrumentTicker, true, offline, false, true, true},
        {"ticker not installed", Cmd::kInstrumentTicker, false, offline, false, false, false},
        {"new price sheet", Cmd::kNewPriceSheet, false, trader, false, true, false},
        {"new workbook from the wizard", Cmd::kNewWorkbookFromWizard, true, trader, false, true, false},
        {"reload workbooks, trading", Cmd::kReloadWorkbooks, false, none, false, true, true},
        {"reload workbooks, design", Cmd::kReloadWorkbooks, true, none, false, true, false},
        {"close workbook", Cmd::kCloseWorkbook, true, none, false, true, true},
        {"reopen a new workbook", Cmd::kReopenFromLink, false, none, false, true, false},
        {"reload workspace without a workspace", Cmd::kReloadWorkspace, false, none, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        document.SetViewModeFlag(c.design);
        General().SetAllowViewOrderHistory(c.history);
        site.installed = c.installed ? all : std::set<EWorkbookTradingWindow>{};
        CCommandsOverFacts commands(site);
        commands.facts = c.sessions;
        EXPECT_EQ(commands.IsEnabled(c.command), std::optional<bool>(c.enabled));
    }
    document.SetViewModeFlag(false);

    // Commands of other handlers are not answered here; the connect entries
    // follow the first account.
    CCommandsOverFacts commands(site);
    EXPECT_EQ(commands.IsEnabled(32838), std::nullopt);
    EXPECT_FALSE(commands.OnCommand(32838));
    // The wizard's commands are the handler's; the site runs them.
    EXPECT_TRUE(commands.OnCommand(Cmd::kNewPriceSheet));
    EXPECT_EQ(commands.IsEnabled(Cmd::kConnect), std::optional<bool>(true));
    EXPECT_EQ(commands.IsEnabled(Cmd::kDisconnect), std::optional<bool>(false));
    site.account.connecting = true;
    EXPECT_EQ(commands.IsEnabled(Cmd::kConnect), std::optional<bool>(false));
    EXPECT_EQ(commands.IsEnabled(Cmd::kDisconnect), std::optional<bool>(true));

    // An enabled window command opens its window.
    site.installed = all;
    commands.facts = offline;
    EXPECT_TRUE(commands.OnCommand(Cmd::kDealBasket2));
    EXPECT_EQ(site.opened, std::vector<EWorkbookTradingWindow>{EWorkbookTradingWindow::DealBasket});
}

// A trading session of the interest context that is not connected.
class SessionActionsTest : public WorkbookFrameCommandsTest,
                           protected testsupport::SessionCollectionWiring<>
{
protected:
    SessionActionsTest()
    {
        m_connections.known = {7};
        account.name = L"Cy";
        session = std::make_unique<Zentry::ServerConnection::COrdoSession>(
            account, m_sessions, m_delayed,
            Zentry::ServerConnection::COrdoSession::CServices{factory, settings, m_userInterface});
        site.sessions = &m_sessions;
    }

    sessiontest::Journal parts;
    sessiontest::FakeAccount account{7, parts};
    sessiontest::FakeSessionSettings settings;
    sessiontest::FakeSessionFactory factory{parts};
    std::unique_ptr<Zentry::ServerConnection::COrdoSession> session;
};

TEST_F(SessionActionsTest, WithdrawAndDeleteShowWhichSessionsFailedUnderTheirCaptions)
{
    struct Case
    {
        unsigned command;
        const wchar_t* caption;
        const wchar_t* verb;
    };
    const Case cases[] = {
        {Cmd::kWithdrawAll, L"Withdraw All Error", L"withdraw"},
        {Cmd::kWithdraw, L"Withdraw Error", L"withdraw"},
        {Cmd::kDeleteAll, L"Delete All Error", L"delete"},
        {Cmd::kDelete, L"Delete Error", L"delete"},
    };
    CWorkbookFrameCommands commands(site);
    // A session that is not connected leaves the entries on; run, they
    // name the session that failed.
    EXPECT_EQ(commands.IsEnabled(Cmd::kWithdrawAll), std::optional<bool>(true));
    for (const Case& c : cases)
    {
        prompter.asked.clear();
        EXPECT_TRUE(commands.OnCommand(c.command));
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text, std::wstring(L"Could not ") + c.verb +
                                              L" prices from one or more servers:\n   * Cy: Unable to contact server");
        EXPECT_EQ(prompter.asked[0].caption, c.caption);
        EXPECT_EQ(prompter.asked[0].flags & 0xF0u, platform::MB_ICONERROR);
    }
    // A session that does not trade is not asked: nothing failed.
    factory.database->companyType = 3;
    prompter.asked.clear();
    EXPECT_TRUE(commands.OnCommand(Cmd::kWithdrawAll));
    EXPECT_TRUE(prompter.asked.empty());
}

// A connected session that grants design mode or not, while it lives.
class CGrantingSession : public testsupport::DesignRightStandIn
{
public:
    explicit CGrantingSession(bool grantsDesign) : DesignRightStandIn(grantsDesign)
    {
        CConnectedPermissions::Instance().Add(*this);
    }
    ~CGrantingSession() override { CConnectedPermissions::Instance().Remove(*this); }
};

TEST_F(WorkbookFrameCommandsTest, DesignModeNeedsTheRightFromEveryConnectedSession)
{
    EXPECT_FALSE(Cmd::IsDesignModeAllowed()) << "no session connected";
    {
        CGrantingSession granting(true);
        EXPECT_TRUE(Cmd::IsDesignModeAllowed());
        CGrantingSession refusing(false);
        EXPECT_FALSE(Cmd::IsDesignModeAllowed());
    }
    CGrantingSession refusing(false);
    EXPECT_FALSE(Cmd::IsDesignModeAllowed());
}

TEST_F(WorkbookFrameCommandsTest, SavingUnderANewNameMovesTheFrameAndTheSheetsWithIt)
{
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    ASSERT_TRUE(document.OnNewDocument());
    auto* sheet = dynamic_cast<testsupport::FakeSheet*>(document.GetSheets().GetAt(0));
    ASSERT_NE(sheet, nullptr);
    testsupport::AnsweringFileDialog files;
    const std::wstring book = (folder.Path() / "book.ru8").wstring();
    const std::wstring other = (folder.Path() / "other.ru8").wstring();
    CWorkbookFrameCommands commands(site);
    EXPECT_EQ(commands.IsEnabled(Cmd::kReopenFromLink), std::optional<bool>(false));

    // The first save asks for the name.
    document.SetModifiedFlag(true);
    files.answers = {book};
    EXPECT_TRUE(commands.OnCommand(Cmd::kFrameworkFileSave));
    EXPECT_EQ(site.persister.GetName(), book);
    EXPECT_EQ(sheet->documentPath, book);
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(commands.IsEnabled(Cmd::kReopenFromLink), std::optional<bool>(true));

    // Saved again under the same name, the sheets are not told again.
    sheet->documentPath.clear();
    document.SetModifiedFlag(true);
    EXPECT_TRUE(commands.OnCommand(Cmd::kSaveWorkbook));
    EXPECT_TRUE(sheet->documentPath.empty());
    EXPECT_FALSE(document.IsModified());

    // Save as another file.
    files.answers = {other};
    EXPECT_TRUE(commands.OnCommand(Cmd::kSaveWorkbookAs));
    EXPECT_EQ(site.persister.GetName(), other);
    EXPECT_EQ(sheet->documentPath, other);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "other.ru8"));

    // A save as the user cancels changes nothing.
    files.answers = {L""};
    document.SetModifiedFlag(true);
    EXPECT_TRUE(commands.OnCommand(Cmd::kSaveWorkbookAs));
    EXPECT_EQ(site.persister.GetName(), other);
    EXPECT_TRUE(document.IsModified());
}

// Records what the desktop was asked to open.
class COpener : public gui::IShellOpener
{
public:
    COpener() : m_previous(gui::SetShellOpener(this)) {}
    ~COpener() override { gui::SetShellOpener(m_previous); }
    int Open(const std::wstring& target) override
    {
        opened.push_back(target);
        return answer;
    }
    int answer = 42;
    std::vector<std::wstring> opened;

private:
    gui::IShellOpener* m_previous;
};

// The commands with the help the program ships wherever a test puts it.
class CCommandsWithProgramHelp : public CWorkbookFrameCommands
{
public:
    using CWorkbookFrameCommands::CWorkbookFrameCommands;
    std::wstring programHelp;

protected:
    std::wstring GetProgramHelp() const override { return programHelp; }
};

TEST_F(WorkbookFrameCommandsTest, WindowCommandsToggleTheFrameAndItsToolbarsAndOpenHelp)
{
    CCommandsWithProgramHelp commands(site);
    // Always on top: the check mark follows the frame.
    EXPECT_EQ(commands.IsChecked(Cmd::kAlwaysOnTop), std::optional<bool>(false));
    site.frame.show();
    EXPECT_TRUE(commands.OnCommand(Cmd::kAlwaysOnTop));
    EXPECT_TRUE(site.frame.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(site.frame.isVisible());
    EXPECT_EQ(commands.IsChecked(Cmd::kAlwaysOnTop), std::optional<bool>(true));
    EXPECT_TRUE(commands.OnCommand(Cmd::kAlwaysOnTop));
    EXPECT_EQ(commands.IsChecked(Cmd::kAlwaysOnTop), std::optional<bool>(false));

    // The six toolbar commands in their order of toolbars.
    const std::pair<unsigned, int> toolbars[] = {{Cmd::kToolbar0, 0}, {Cmd::kToolbar4, 4}, {Cmd::kToolbar1, 1},
                                                 {Cmd::kToolbar2, 2}, {Cmd::kToolbar5, 5}, {Cmd::kToolbar3, 3}};
    for (const auto& [command, kind] : toolbars)
    {
        const bool before = site.toolbars.IsBarVisible(kind);
        EXPECT_EQ(commands.IsChecked(command), std::optional<bool>(before)) << command;
        EXPECT_TRUE(commands.OnCommand(command));
        EXPECT_EQ(site.toolbars.IsBarVisible(kind), !before) << command;
    }
    EXPECT_EQ(commands.IsEnabled(Cmd::kHideAllToolbars), std::optional<bool>(true));
    EXPECT_TRUE(commands.OnCommand(Cmd::kHideAllToolbars));
    EXPECT_EQ(commands.IsEnabled(Cmd::kHideAllToolbars), std::optional<bool>(false));

    // The favourites menu lists the favourites after its own entry; its
    // commands open them.
    QMenu favouritesMenu;
    gui::SetCommandOf(favouritesMenu.addAction(QStringLiteral("Favourite Windows...")), Cmd::kFavouriteWindows);
    commands.UpdateFavouritesMenu(favouritesMenu);
    EXPECT_FALSE(favouritesMenu.menuAction()->isEnabled());
    EXPECT_EQ(favouritesMenu.actions().size(), 1);
    CPersistableDetails saved(L"Window");
    site.favourites.Add(std::make_shared<CFavouriteWindow>(L"Rates", 1, saved, false));
    site.favourites.Add(std::make_shared<CFavouriteWindow>(L"Spreads", 1, saved, true));
    commands.UpdateFavouritesMenu(favouritesMenu);
    commands.UpdateFavouritesMenu(favouritesMenu);
    EXPECT_TRUE(favouritesMenu.menuAction()->isEnabled());
    ASSERT_EQ(favouritesMenu.actions().size(), 3);
    EXPECT_EQ(gui::CommandOf(favouritesMenu.actions()[1]), Cmd::kFirstFavourite);
    EXPECT_EQ(favouritesMenu.actions()[2]->text(), QStringLiteral("Spreads"));
    EXPECT_EQ(gui::CommandOf(favouritesMenu.actions()[2]), Cmd::kFirstFavourite + 1);
    // A frame menu opening finds the favourites sub-menu inside it.
    QMenu windowMenu;
    QMenu* nested = windowMenu.addMenu(QStringLiteral("Favourites"));
    gui::SetCommandOf(nested->addAction(QStringLiteral("Favourite Windows...")), Cmd::kFavouriteWindows);
    commands.OnMenuOpening(windowMenu);
    EXPECT_EQ(nested->actions().size(), 3);
    EXPECT_TRUE(nested->menuAction()->isEnabled());

    // Exactly 52 favourite commands.
    EXPECT_EQ(commands.IsEnabled(Cmd::kFirstFavourite), std::optional<bool>(true));
    EXPECT_EQ(commands.IsEnabled(Cmd::kLastFavourite), std::optional<bool>(true));
    EXPECT_EQ(commands.IsEnabled(Cmd::kLastFavourite + 1), std::nullopt);
    EXPECT_EQ(Cmd::kLastFavourite - Cmd::kFirstFavourite + 1, 52u);

    // Help: the setting's file, made absolute against the program's folder;
    // without one and without the program's own help, a message.
    COpener opener;
    EXPECT_TRUE(commands.OnCommand(Cmd::kHelp));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"No help file specified");
    EXPECT_EQ(prompter.asked[0].caption, L"Help Error");
    EXPECT_EQ(prompter.asked[0].flags & 0xF0u, platform::MB_ICONWARNING);
    EXPECT_TRUE(opener.opened.empty());

    General().SetHelpFile(L"help/Zentry.html");
    const std::wstring expected =
        (std::filesystem::path(GetApplicationFolder()) / L"help/Zentry.html").lexically_normal().wstring();
    EXPECT_TRUE(commands.OnCommand(Cmd::kHelp));
    EXPECT_EQ(opener.opened, std::vector<std::wstring>{expected});
    EXPECT_EQ(prompter.asked.size(), 1u);
    opener.answer = gui::SE_ERR_FNF;
    EXPECT_TRUE(commands.OnCommand(Cmd::kHelp));
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].text, L"Unable to open " + expected + L", Error: 2.");
    EXPECT_EQ(prompter.asked[1].caption, L"Help Error");

    // A help document of this machine shows in the program's help window:
    // the program's own help without a file of the user's, or the user's.
    opener.opened.clear();
    const std::wstring shipped = platform::FromUtf8(ZENTRY_SOURCE_DIR "/config/help/Zentry8.html");
    commands.programHelp = shipped;
    for (const std::wstring& setting : {std::wstring(), shipped})
    {
        General().SetHelpFile(setting);
        EXPECT_TRUE(commands.OnCommand(Cmd::kHelp));
        EXPECT_EQ(prompter.asked.size(), 2u);
        EXPECT_TRUE(opener.opened.empty());
        CHelpWindow* help = CHelpWindow::Current();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->window(), help);
        EXPECT_EQ(help->parentWidget(), &site.frame);
        EXPECT_EQ(help->source().toLocalFile().toStdWString(), shipped);
        delete help;
    }
    site.frame.hide();
}
}
