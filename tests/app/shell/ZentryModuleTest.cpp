// The core module in a test process: its workspace dialogs name the files
// the workspace manager writes, the windows a workspace names come back
// through the layers' factories, its tool windows close in order, the exit
// check sets and keeps its flag, and stop runs once, saving only what a
// completed start-up may save.

#include "actions/CountdownCallBack.h"
#include "app/shell/CountdownWarningMsgDlg.h"
#include "app/shell/ModuleExtensions.h"
#include "app/shell/ZentryModule.h"
#include "packages/MarketEventActionFactory.h"
#include "packages/NetPackageFactory.h"
#include "packages/MarketEventActions.h"
#include "platform/files/XdgFolders.h"
#include "platform/text/Text.h"
#include "settings/ConfigurationFolder.h"
#include "settings/FavouritesList.h"
#include "settings/SettingsCommit.h"
#include "settings/WorkbookAccountMapMngr.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceManager.h"

#include "tests/support/AnsweringFileDialog.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/FakeRegistry.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class TestModule : public CZentryModule
{
public:
    explicit TestModule(const std::wstring& folder) : CZentryModule(L"Software\\Tests\\Zentry8", folder, L"") {}
    CZentryDocManager* GetDocManager() override { return nullptr; }
    const CZentryDocManager* GetDocManager() const override { return nullptr; }
    QWidget* GetMainWindow() const override { return mainWindow; }
    QWidget* mainWindow = nullptr;
};

// Tool windows of the layers above stand in as tokens; the factories record
// what is made, brought forward and destroyed.
template <typename Window> void RecordingFactory(CToolWindowFactory<Window>& factory, std::vector<std::string>& journal,
                                                 const std::string& name, int& token)
{
    factory.create = [&journal, name, &token](CZentryModule&) {
        journal.push_back("make " + name);
        return reinterpret_cast<Window*>(&token);
    };
    factory.activate = [&journal, name](Window&) { journal.push_back("show " + name); };
    factory.destroy = [&journal, name](Window*) { journal.push_back("destroy " + name); };
}

class CoreModule : public ::testing::Test
{
protected:
    CoreModule()
    {
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        CModuleParts& parts = GetModuleParts();
        RecordingFactory(parts.connectionMessageBox, journal, "connection box", tokens[0]);
        RecordingFactory(parts.dealBasket, journal, "basket", tokens[1]);
        RecordingFactory(parts.singleInstanceDeals, journal, "deals", tokens[2]);
        RecordingFactory(parts.marketEvents, journal, "market events", tokens[3]);
        RecordingFactory(parts.orderTracking, journal, "order tracking", tokens[4]);
        RecordingFactory(parts.singleInstanceOrders, journal, "orders", tokens[5]);
        RecordingFactory(parts.countdownWarning, journal, "countdown", tokens[6]);
        parts.reopenWindow[L"OrderBook"] = [this](CZentryModule&, const std::wstring& name) {
            journal.push_back("order book " + std::string(name.begin(), name.end()));
        };
    }
    ~CoreModule() override
    {
        GetModuleParts() = CModuleParts();
        SetConfigurationFolderOverride(L"");
    }

    std::wstring Folder() const { return (folder.Path() / "config").wstring() + L"/"; }

    testsupport::CGuiApplication gui;
    testsupport::FakeRegistry registry;
    testsupport::AnsweringPrompter prompter;
    testsupport::AnsweringFileDialog files;
    testsupport::TempDir folder;
    // The module's tools options, in its folder, ended before the folder goes.
    testsupport::CScopedToolsOptions options{Folder()};
    std::vector<std::string> journal;
    int tokens[7] = {};
};
}

TEST_F(CoreModule, WorkspacesNamedInItsDialogsAndTheWindowsTheyReopen)
{
    fs::create_directories(folder.Path() / "config");
    fs::create_directories(folder.Path() / "ws");
    const std::wstring ws = (folder.Path() / "ws").wstring() + L"/";
    TestModule module(Folder());
    ASSERT_TRUE(module.Start(nullptr, nullptr));

    // Save as: the name loses the extension at its end only.
    files.answers = {ws + L"day.ru8vws", ws + L"a.ru8vws.old"};
    EXPECT_TRUE(module.ShowWorkspaceDialog(false));
    EXPECT_TRUE(fs::exists(folder.Path() / "ws" / "day.ru8vws"));
    EXPECT_EQ(L"day", module.GetLastWorkspaceName());
    EXPECT_EQ(ws, module.GetLastWorkspaceFolder());
    EXPECT_TRUE(module.ShowWorkspaceDialog(false));
    EXPECT_TRUE(fs::exists(folder.Path() / "ws" / "a.ru8vws.old.ru8vws"));
    EXPECT_EQ(L"a.ru8vws.old", module.GetLastWorkspaceName());
    ASSERT_EQ(2u, files.asked.size());
    EXPECT_EQ(L"Save Workspace As", files.asked[0].title);
    // The first dialog starts in the user's documents folder, the next in
    // the folder used last, never in the working folder.
    EXPECT_EQ(platform::FromUtf8(platform::GetUserDocumentsFolder().string()), files.asked[0].folder);
    EXPECT_FALSE(files.asked[0].folder.empty());
    EXPECT_EQ(ws, files.asked[1].folder);
    EXPECT_EQ(L"Zentry8 Workspace Files|*.ru8vws||", files.asked[0].filter);
    EXPECT_EQ(L"day", files.asked[1].fileName);

    // A name too long for a path: told, and asked again.
    files.answers = {ws + std::wstring(260 - ws.size() - 7, L'x'), L""};
    EXPECT_FALSE(module.ShowWorkspaceDialog(false));
    ASSERT_EQ(1u, prompter.asked.size());
    EXPECT_EQ(L"The entered filename is too long", prompter.asked[0].text);
    EXPECT_EQ(4u, files.asked.size());
    EXPECT_EQ(L"a.ru8vws.old", module.GetLastWorkspaceName());

    // Open: the same name rule; a workspace that restores no window does not
    // load, which the manager reports, and the last names stay.
    files.answers = {ws + L"day.ru8vws"};
    EXPECT_FALSE(module.ShowWorkspaceDialog(true));
    EXPECT_EQ(L"Open Workspace", files.asked.back().title);
    EXPECT_EQ(ws, files.asked.back().folder);
    EXPECT_EQ(L"The workspace day.ru8vws could not be loaded: it names no workbook or window to open.",
              prompter.asked.back().text);
    EXPECT_EQ(L"a.ru8vws.old", module.GetLastWorkspaceName());

    // The windows a workspace names come back through the layers.
    CWorkspaceManager::Instance().ReopenWindowOfKind(L"DealBasket");
    CWorkspaceManager::Instance().ReopenWindowOfKind(L"DealBasket");
    CWorkspaceManager::Instance().ReopenWindowOfKind(L"Order Tracking");
    CWorkspaceManager::Instance().ReopenWindowOfKind(L"OrderBook$2");
    EXPECT_EQ((std::vector<std::string>{"make basket", "show basket", "show basket", "make order tracking",
                                        "show order tracking", "order book OrderBook$2"}),
              journal);
    module.Stop();
}

TEST_F(CoreModule, ToolWindowsAreMadeOnceAndCloseInOrder)
{
    fs::create_directories(folder.Path() / "config");
    TestModule module(Folder());
    ASSERT_TRUE(module.Start(nullptr, nullptr));
    module.GetMarketEventsWindow();
    module.GetMarketEventsWindow();
    module.GetOrderTrackingWindow();
    module.CreateDealBasketWindow();
    module.GetCountdownWarningWindow();
    module.CreateConnectionMsgBox();
    EXPECT_EQ((std::vector<std::string>{"make market events", "make order tracking", "make basket", "make countdown",
                                        "make connection box"}),
              journal);
    journal.clear();
    module.CloseModelessWindows();
    EXPECT_EQ((std::vector<std::string>{"destroy connection box", "destroy basket", "destroy market events",
                                        "destroy order tracking", "destroy countdown"}),
              journal);
    EXPECT_EQ(nullptr, module.MarketEventsWindowMember());
    journal.clear();
    module.CloseModelessWindows();
    EXPECT_TRUE(journal.empty());
    module.Stop();
}

// A tool window may go before the exit closes the module's windows: with
// the main window that owns it (the frames close first at exit), or by
// deleting itself. The module forgets it then: the exit's close passes it
// by, and the next request makes a new window.
TEST_F(CoreModule, AToolWindowThatWentBeforeTheExitIsForgottenNotClosedAgain)
{
    fs::create_directories(folder.Path() / "config");
    InstallCountdownWarning(GetModuleParts());
    for (const bool withOwner : {true, false})
    {
        auto frame = std::make_unique<QWidget>();
        TestModule module(Folder());
        module.mainWindow = frame.get();
        ASSERT_TRUE(module.Start(nullptr, nullptr));
        CCountdownWarningMsgDlg* warning = module.GetCountdownWarningWindow();
        ASSERT_NE(warning, nullptr);
        EXPECT_EQ(warning->parentWidget(), frame.get());
        if (withOwner)
            frame.reset();
        else
            delete warning;
        module.mainWindow = nullptr;
        CCountdownWarningMsgDlg* again = module.GetCountdownWarningWindow();
        ASSERT_NE(again, nullptr) << withOwner;
        EXPECT_EQ(again->parentWidget(), nullptr) << withOwner;
        module.CloseModelessWindows();
        const QWidgetList windows = QApplication::topLevelWidgets();
        EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                                [](QWidget* window) { return dynamic_cast<CCountdownWarningMsgDlg*>(window); }),
                  0)
            << withOwner;
        module.Stop();
    }
}

// The countdown actions that objects and menus queue run on the module's
// countdown while it lives, and on nothing once it is gone.
TEST_F(CoreModule, QueuedCountdownActionsRunOnTheModulesCountdown)
{
    fs::create_directories(folder.Path() / "config");
    {
        TestModule module(Folder());
        ASSERT_TRUE(module.Start(nullptr, nullptr));
        ASSERT_NE(module.GetCountdownWithdraw(), nullptr);
        EXPECT_EQ(GetCountdownWithdraw(), module.GetCountdownWithdraw());
        module.Stop();
    }
    EXPECT_EQ(GetCountdownWithdraw(), nullptr);
}

// The basket is the deal basket window's: none before the window is made or
// once it is closed.
TEST_F(CoreModule, TheBasketIsTheDealBasketWindowsWhileTheWindowExists)
{
    fs::create_directories(folder.Path() / "config");
    int basketToken = 0;
    CBasket* const basket = reinterpret_cast<CBasket*>(&basketToken);
    const auto* const window = reinterpret_cast<CDealBasketDlg*>(&tokens[1]);
    GetModuleParts().dealBasketContents = [&](CDealBasketDlg& of) { return &of == window ? basket : nullptr; };
    TestModule module(Folder());
    ASSERT_TRUE(module.Start(nullptr, nullptr));
    EXPECT_EQ(nullptr, module.GetBasket());
    EXPECT_EQ(basket, CModuleServices::Instance().GetBasket());
    EXPECT_EQ(basket, module.GetBasket());
    EXPECT_EQ((std::vector<std::string>{"make basket"}), journal);
    module.CloseModelessWindows();
    EXPECT_EQ(nullptr, module.GetBasket());
    module.Stop();
}

TEST_F(CoreModule, ExitCheckAndStopAfterAnIncompleteStart)
{
    fs::create_directories(folder.Path() / "config");
    TestModule module(Folder());
    ASSERT_TRUE(module.Start(nullptr, nullptr));
    module.LoadSavedState();
    EXPECT_TRUE(module.MaySaveFavourites());
    EXPECT_TRUE(module.MaySaveWorkbookAccountMap());

    EXPECT_TRUE(module.QueryExit());
    EXPECT_TRUE(module.IsExitRequested());
    module.ClearExitRequested();
    EXPECT_FALSE(module.IsExitRequested());

    // Start-up never completed: nothing is saved, and a second stop does
    // nothing either.
    for (int stop = 0; stop < 2; ++stop)
    {
        module.Stop();
        EXPECT_TRUE(module.IsStopped());
        EXPECT_FALSE(fs::exists(folder.Path() / "config" / "FavouriteWindows.cfg"));
        EXPECT_FALSE(fs::exists(folder.Path() / "config" / "WorkbookAccountMappings.cfg"));
        EXPECT_FALSE(fs::exists(folder.Path() / "config" / "ServerAccounts.cfg"));
    }
}

// Favourite windows and account choices of a run that started with their
// files damaged: each file is kept aside once, with the warning saying
// where; what the user commits is written at once, and again at exit.
TEST_F(CoreModule, DamagedFavouritesAndMappingsAreKeptAsideAndWhatIsCommittedIsSaved)
{
    const fs::path config = folder.Path() / "config";
    fs::create_directories(config);
    const std::string damaged("\x02\x00\x00\x00\xFF\xFF", 6);
    for (const char* name : {"FavouriteWindows.cfg", "WorkbookAccountMappings.cfg"})
        testsupport::WriteFileBytes(config / name, damaged);
    TestModule module(Folder());
    ASSERT_TRUE(module.Start(nullptr, nullptr));
    module.LoadSavedState();
    EXPECT_TRUE(module.MaySaveFavourites());
    EXPECT_TRUE(module.MaySaveWorkbookAccountMap());
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(config))
        if (entry.path().filename().string().find(".unreadable-") != std::string::npos)
            kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 2u);
    for (const fs::path& file : kept)
        EXPECT_EQ(damaged, testsupport::ReadFileBytes(file));
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_NE(prompter.asked[0].text.find(L"The unreadable file was kept as"), std::wstring::npos);

    CFavouritesList& favourites = CFavouritesList::Instance();
    favourites.Add(std::make_shared<CFavouriteWindow>(L"Gas deals", 0, CPersistableDetails(L"Favourite Detail"), false));
    CommitSettings(ESettingsFile::FavouriteWindows);
    CFavouritesList committed(L"FavouriteWindows.cfg", L"FavouriteWindows");
    ASSERT_TRUE(committed.Load(Folder()));
    ASSERT_EQ(committed.GetCount(), 1u);

    CWorkbookAccountMapMngr& map = module.GetWorkbookAccountMap();
    map.SetCurrentWorkbook(L"/books/a.zq8");
    map.SetLocalAccount(L"Saved", L"Local");
    module.SetStartupCompleted(true);
    module.Stop();
    CFavouritesList atExit(L"FavouriteWindows.cfg", L"FavouriteWindows");
    ASSERT_TRUE(atExit.Load(Folder()));
    ASSERT_EQ(atExit.GetCount(), 1u);
    EXPECT_EQ(atExit.GetEntries()[0]->GetName(), L"Gas deals");
    CWorkbookAccountMapMngr read;
    EXPECT_EQ(read.Load(Folder()), CWorkbookAccountMapMngr::ELoadResult::Read);
    EXPECT_EQ(read.GetMappings(), map.GetMappings());
    // Nothing was kept aside a second time.
    EXPECT_EQ(prompter.asked.size(), 2u);
    favourites.Assign(CFavouritesList(L"FavouriteWindows.cfg", L"FavouriteWindows"));
    map.ClearAll();
}

TEST_F(CoreModule, StartRegistersTheMarketEventActionAndPackageKinds)
{
    fs::create_directories(folder.Path() / "config");
    TestModule module(Folder());
    ASSERT_TRUE(module.Start(nullptr, nullptr));
    const CMarketEventActionFactory& factory = CMarketEventActionFactory::Instance();
    for (const std::wstring* kind :
         {&CSendMessageAction::TypeDescriptor(), &CSetInstrumentStatusAction::TypeDescriptor(),
          &CNewDayAction::TypeDescriptor(), &CSetOverriddenStatusAction::TypeDescriptor(),
          &CPriceAction::TypeDescriptor(), &CStartAuctionAction::TypeDescriptor(), &CRevertAction::TypeDescriptor(),
          &CTransitionSessionAction::TypeDescriptor(), &CSetAuctionInProgressAction::TypeDescriptor()})
        EXPECT_EQ(*kind, factory.Create(*kind)->GetTypeDescriptor());
    // And the market-event packages: a fired event (0x5803) can arrive.
    for (uint8_t id = 88; id <= 96; ++id)
        EXPECT_TRUE(CorePackageTypes::GetNetPackageFactory().IsRegistered(CorePackageTypes::PackageKey(3, id)))
            << int(id);
    module.Stop();
}
