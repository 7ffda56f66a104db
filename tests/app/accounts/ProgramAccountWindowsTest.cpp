// The accounts' windows as the program installs them into the core module,
// against the scripted trading server: the module's accounts window is one
// per module, an account without a remembered password connects from it
// through the program's login dialog, the connections status rebuilds its
// list, and the module's connection status box tells of the session's
// progress.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "actions/ClientNegotiationObserver.h"
#include "actions/MultiActionRecord.h"
#include "actions/MultiActionResults.h"
#include "app/accounts/AccountList.h"
#include "app/accounts/AccountsDlg.h"
#include "app/accounts/ConnectionMsgBox.h"
#include "app/accounts/ConnectionSettingsDlg.h"
#include "app/accounts/KxAccount.h"
#include "app/accounts/KxAccountDlg.h"
#include "app/accounts/KxAccountType.h"
#include "app/accounts/VRXAccountsDlg.h"
#include "app/shell/ModuleExtensions.h"
#include "app/accounts/ZentryAccountDialogs.h"
#include "app/shell/ZentryModule.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/WinApp.h"
#include "platform/windowing/Prompter.h"
#include "prices/OrdoSessionFactory.h"
#include "session/ClientCore.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoSession.h"
#include "session/PureORDOQuery.h"
#include "session/QueryObject.h"
#include "settings/ConfigurationFolder.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/GeneralOptionPropertyPage.h"
#include "settings/ToolsOptionsDialog.h"
#include "settings/ToolsOptionsManager.h"
#include "tests/app/AccountsFixture.h"
#include "tests/app/LoginScript.h"
#include "tests/prices/FakeUpperParts.h"
#include "tests/records/PriceRecordTypes.h"
#include "tests/session/SessionPartsFakes.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/staticdata/ScenarioServer.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/FakeRegistry.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace programaccountstest
{
namespace
{
using namespace dialogscript;

class ProgramModule : public CZentryModule
{
public:
    explicit ProgramModule(const std::wstring& folder) : CZentryModule(L"Software\\Tests\\Zentry8", folder, L"") {}
    CZentryDocManager* GetDocManager() override { return nullptr; }
    const CZentryDocManager* GetDocManager() const override { return nullptr; }
    QWidget* GetMainWindow() const override { return nullptr; }
};

testsupport::ServerOptions TradingServerOptions()
{
    testsupport::ServerOptions options;
    options.users = {{L"ann", L"secret"}};
    // The server reads and writes with the client's own serializers.
    options.negotiate = [](const CConnectionRecord&) {
        static CDefaultClientNegotiationObserver observer;
        return observer.Negotiate(CapabilityManifest::CManifest());
    };
    return options;
}

// Runs the script on the dialog of that class once one shows.
template <typename Dialog> void WhenShown(std::function<void(Dialog&)> script)
{
    auto* timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, [timer, script] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<Dialog*>(widget); dialog && dialog->isVisible())
            {
                timer->stop();
                timer->deleteLater();
                script(*dialog);
                return;
            }
    });
    timer->start(5);
}

template <typename Window> Window* FindTopLevel()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<Window*>(widget))
            return window;
    return nullptr;
}
}

class ProgramAccountWindows : public ::testing::Test
{
protected:
    ProgramAccountWindows() : server(TradingServerOptions())
    {
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        recordstest::EnsurePriceRecordTypes();
        recordstest::EnsureInstrumentPropertyTypes();
        // The parts as the program installs them, before the module is made.
        CModuleParts& parts = GetModuleParts();
        InstallAccountWindows(parts);
        parts.sessionUpperParts = &upper;

        staticdatatest::RegisterScenarioServerKinds(server);
        CorePackageTypes::RegisterPackageKind<CoreActionTypes::CMultiActionRecord>(server.GetFactory());
        CorePackageTypes::RegisterPackageKind<CMultiActionResults>(server.GetFactory());
        staticdatatest::ScriptScenario(server, scenario);
        testsupport::ScriptedAnswer prices;
        prices.replies = {CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(
            new CoreActionTypes::CMultiActionRecord())};
        server.ScriptAlways(L"GET ALL PRICES", prices);
        EXPECT_TRUE(server.Start());
        std::filesystem::create_directories(folder.Path() / "config");
    }
    ~ProgramAccountWindows() override
    {
        GetModuleParts() = CModuleParts();
        SetConfigurationFolderOverride(L"");
    }

    std::wstring Folder() const { return (folder.Path() / "config").wstring() + L"/"; }

    static void SetMultiAccounts()
    {
        CPersistableDetails details(L"General");
        details.SetString(L"Multi-Accounts", L"true");
        details.SetString(L"ShowConnectionNotification", L"true");
        details.SetString(L"DisconnectNotificationMessage", L"Check your orders.");
        CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().Load(details);
    }

    testsupport::CGuiApplication gui;
    testsupport::FakeRegistry registry;
    testsupport::AnsweringPrompter prompter;
    testsupport::TempDir folder;
    // The module's tools options, in its folder, ended before the folder goes.
    testsupport::CScopedToolsOptions options{Folder()};
    // The deal caches and summaries of a session belong to layers the
    // program does not have yet: the session layer's fakes.
    sessiontest::Journal upperJournal;
    pricestest::FakeUpperParts upper{upperJournal};
    staticdatatest::CStaticDataScenario scenario;
    testsupport::ScriptedTradingServer server;
};

TEST_F(ProgramAccountWindows, AnAccountConnectsFromTheModulesAccountsWindow)
{
    ProgramModule module(Folder());
    ASSERT_TRUE(module.Start(nullptr, nullptr));
    module.LoadSavedState();
    ASSERT_TRUE(module.CreateConnectionMsgBox());
    SetMultiAccounts();

    // The account type of the module asks the program's dialogs.
    auto* type = dynamic_cast<QuintrelServers::CKxAccountType*>(
        module.GetRegistrar().Find(QuintrelServers::CKxAccountType::kTypeId));
    ASSERT_NE(type, nullptr);
    EXPECT_NE(dynamic_cast<Accounts::CZentryAccountDialogs*>(type->GetServices().userInterface), nullptr);
    auto made = std::make_unique<QuintrelServers::CKxAccount>(*type, L"Main", L"127.0.0.1", L"ann");
    made->GetMainEndpoint().port = server.Port();
    // The scripted server has no key file.
    made->SetFlags(CAccountLoginDetails::kOwnProxySettings | CAccountLoginDetails::kUnauthenticatedServerAllowed);
    auto& account = static_cast<QuintrelServers::CKxAccount&>(module.GetAccountList()->Insert(std::move(made)));

    // The accounts command shows the module's one accounts window.
    module.OnAccounts();
    auto* accounts = FindTopLevel<Accounts::CAccountsDlg>();
    ASSERT_NE(accounts, nullptr);
    EXPECT_TRUE(accounts->isVisible());
    accounts->close();
    module.OnAccounts();
    EXPECT_EQ(FindTopLevel<Accounts::CAccountsDlg>(), accounts);
    ASSERT_TRUE(accounts->isVisible());
    // The window made again shows the list that holds the rows.
    EXPECT_EQ(accounts->GetDlgItem(Accounts::CAccountsDlg::kListId), &accounts->GetList());
    ASSERT_EQ(accounts->GetList().GetItemCount(), 1);
    accounts->GetList().SelectItem(0);
    const auto connectText = [&] {
        return gui::GetWindowTextOf(accounts->GetDlgItem(Accounts::CAccountsDlg::kConnectId));
    };
    EXPECT_EQ(connectText(), L"&Connect");

    // A wrong password: the server's refusal and a second round; then the
    // right one.
    LoginScript script({QStringLiteral("wrong"), QStringLiteral("secret")});
    bool settingsShown = false;
    script.onFirst = [&settingsShown](Zentry::AccountSelection::CZentryLoginDlg& login) {
        EXPECT_FALSE(login.GetDlgItem(CCommonLoginDlg::kServerNameId)->isEnabled());
        EXPECT_EQ(Text(login, CCommonLoginDlg::kUserNameId), L"ann");
        EXPECT_EQ(Text(login, CCommonLoginDlg::kExtraButtonId), L"Properties...");
        // "Properties...": the account dialog, whose connection settings
        // button opens the program's connection settings dialog; both are
        // cancelled.
        WhenShown<QuintrelServers::CKxAccountDlg>([&settingsShown](QuintrelServers::CKxAccountDlg& account) {
            WhenShown<CConnectionSettingsDlg>([&settingsShown](CConnectionSettingsDlg& settings) {
                settingsShown = true;
                testsupport::GrabToPng(settings, "program_connection_settings");
                Click(settings, gui::IDCANCEL);
            });
            Click(account, QuintrelServers::CKxAccountDlg::kConnectionSettingsId);
            Click(account, gui::IDCANCEL);
        });
        Click(login, CCommonLoginDlg::kExtraButtonId);
    };
    Click(*accounts, Accounts::CAccountsDlg::kConnectId);
    script.Stop();
    EXPECT_TRUE(settingsShown);
    EXPECT_EQ(script.Rounds(), 2u);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].caption, L"Error Connecting");
    ASSERT_TRUE(account.IsConnected());
    EXPECT_EQ(connectText(), L"&Disconnect");
    testsupport::GrabToPng(*accounts, "program_accounts_window");

    // The module's status box hears the session's progress.
    auto* box = FindTopLevel<CConnectionMsgBox>();
    ASSERT_NE(box, nullptr);
    Zentry::ServerConnection::COrdoCollection& sessions = module.GetClientCore()->GetSessionCollection();
    const uint32_t id = static_cast<uint32_t>(account.key);
    const std::wstring prefix = L"Main(" + account.GetSession()->GetDescription() + L") has ";
    sessions.PublishConnectionProgress(CComsProgressPackage(id, CComsProgressPackage::Reconnecting));
    sessions.PublishConnectionProgress(CComsProgressPackage(id, CComsProgressPackage::LoggedIn));
    sessions.PublishConnectionProgress(CComsProgressPackage(id, CComsProgressPackage::ConnectionLost));
    ASSERT_TRUE(box->IsWindowCreated());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Connection status"));
    ASSERT_EQ(box->GetDetailsList().GetItemCount(), 2);
    EXPECT_EQ(box->GetDetailsList().GetItemText(0, 0), prefix + L"reconnected.");
    EXPECT_EQ(box->GetDetailsList().GetItemText(1, 0), prefix + L"disconnected. Check your orders.");

    // The account's upstream accounts window, over the module's sessions.
    accounts->RunCommand(Accounts::CAccountsDlg::kUpstreamId);
    Accounts::CVRXAccountsDlg* upstream = accounts->FindUpstreamWindow(account.key);
    ASSERT_NE(upstream, nullptr);
    ASSERT_TRUE(upstream->IsWindowCreated());
    EXPECT_EQ(upstream->windowTitle(), QStringLiteral("Foreign Servers: Main"));

    // A disconnect outside the window: the session's progress reaches the
    // window through the connections status, which rebuilds its list; the
    // upstream window closes with the session.
    account.Disconnect();
    EXPECT_EQ(connectText(), L"&Connect");
    EXPECT_FALSE(upstream->IsWindowCreated());

    // At exit the box goes with the module's windows, the accounts window
    // with its services.
    module.CloseModelessWindows();
    EXPECT_EQ(FindTopLevel<CConnectionMsgBox>(), nullptr);
    module.Stop();
    testsupport::ProcessEvents();
    EXPECT_EQ(FindTopLevel<Accounts::CAccountsDlg>(), nullptr);
}

// Several accounts, as a user reaches them: with one account the accounts
// command edits it; once the options allow several, the same command lists
// them, and a second account is made, connects, is renamed and deleted, the
// accounts file following each step without a password in it.
TEST_F(ProgramAccountWindows, TheOptionsLetASecondAccountBeMadeConnectedAndDeleted)
{
    ProgramModule module(Folder());
    ASSERT_TRUE(module.Start(nullptr, nullptr));
    module.LoadSavedState();
    CGeneralSettings& general = CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings();
    ASSERT_FALSE(general.GetMultiAccounts());
    auto* type = dynamic_cast<QuintrelServers::CKxAccountType*>(
        module.GetRegistrar().Find(QuintrelServers::CKxAccountType::kTypeId));
    ASSERT_NE(type, nullptr);
    module.GetAccountList()->Insert(std::make_unique<QuintrelServers::CKxAccount>(*type, L"Main", L"127.0.0.1", L"ann"));

    // One account: its properties, no list.
    bool edited = false;
    WhenShown<QuintrelServers::CKxAccountDlg>([&edited](QuintrelServers::CKxAccountDlg& dialog) {
        edited = Text(dialog, QuintrelServers::CKxAccountDlg::kNameId) == L"Main";
        Click(dialog, gui::IDCANCEL);
    });
    module.OnAccounts();
    EXPECT_TRUE(edited);
    EXPECT_EQ(FindTopLevel<Accounts::CAccountsDlg>(), nullptr);

    // Tools > Options..., as the program's command opens it: its general
    // page switches to several accounts.
    InstallToolsOptionsDialog(CToolsOptionsManager::Instance(nullptr, nullptr), {});
    WhenShown<CToolsOptionsDialog>([](CToolsOptionsDialog& shown) {
        Click(shown.GetGeneralPage(), CGeneralOptionPropertyPage::kMultiAccounts);
        shown.PressButton(gui::IDOK);
    });
    CToolsOptionsManager::Instance(nullptr, nullptr).ShowDialog(CToolsOptionsManager::General, nullptr);
    ASSERT_TRUE(general.GetMultiAccounts());

    module.OnAccounts();
    auto* accounts = FindTopLevel<Accounts::CAccountsDlg>();
    ASSERT_NE(accounts, nullptr);
    ASSERT_TRUE(accounts->isVisible());
    ASSERT_EQ(accounts->GetList().GetItemCount(), 1);

    // New: the account dialog of the program makes the second account.
    WhenShown<QuintrelServers::CKxAccountDlg>([](QuintrelServers::CKxAccountDlg& dialog) {
        Type(dialog, QuintrelServers::CKxAccountDlg::kNameId, QStringLiteral("Second"));
        Type(dialog, QuintrelServers::CKxAccountDlg::kServerNameId, QStringLiteral("127.0.0.1"));
        Click(dialog, QuintrelServers::CKxAccountDlg::kRememberUserId);
        Type(dialog, QuintrelServers::CKxAccountDlg::kUserNameId, QStringLiteral("ann"));
        Click(dialog, QuintrelServers::CKxAccountDlg::kOpenNothingId);
        Click(dialog, gui::IDOK);
    });
    Click(*accounts, Accounts::CAccountsDlg::kNewId);
    ASSERT_EQ(accounts->GetList().GetItemCount(), 2);
    auto* second = dynamic_cast<QuintrelServers::CKxAccount*>(module.GetAccountList()->FindByName(L"Second"));
    ASSERT_NE(second, nullptr);
    // The accounts file as the program reads it at its next start.
    const auto saved = [&] {
        const CGeneralSettings several = accountstest::MultiAccounts(true);
        accountstest::AccountsWorld next(L"machine-A|user-secret", &several);
        std::vector<std::wstring> names;
        if (next.list.LoadAtStartUp(module.GetRegistryKey(), Folder(), {}))
            for (Accounts::CAccount* account : next.list.GetAccounts())
                names.push_back(account->GetName());
        return names;
    };
    EXPECT_EQ(saved(), (std::vector<std::wstring>{L"Main", L"Second"}));

    // It connects beside the first (the scripted server listens on a port
    // of its own and has no key file).
    second->GetMainEndpoint().port = server.Port();
    second->SetFlags(CAccountLoginDetails::kOwnProxySettings | CAccountLoginDetails::kUnauthenticatedServerAllowed);
    const int row = accounts->GetList().GetItemText(0, 0) == L"Second" ? 0 : 1;
    accounts->GetList().SelectItem(row);
    LoginScript script({QStringLiteral("secret")});
    Click(*accounts, Accounts::CAccountsDlg::kConnectId);
    script.Stop();
    ASSERT_TRUE(second->IsConnected());
    EXPECT_FALSE(accounts->GetDlgItem(Accounts::CAccountsDlg::kDeleteId)->isEnabled());
    testsupport::GrabToPng(*accounts, "program_accounts_two");

    // Properties renames it; the file follows, with no password in it.
    WhenShown<QuintrelServers::CKxAccountDlg>([](QuintrelServers::CKxAccountDlg& dialog) {
        Type(dialog, QuintrelServers::CKxAccountDlg::kNameId, QStringLiteral("Desk"));
        Click(dialog, gui::IDOK);
    });
    Click(*accounts, Accounts::CAccountsDlg::kPropertiesId);
    EXPECT_EQ(second->GetName(), L"Desk");
    EXPECT_EQ(saved(), (std::vector<std::wstring>{L"Main", L"Desk"}));
    const std::string bytes = testsupport::ReadFileBytes(folder.Path() / "config" / "ServerAccounts.cfg");
    for (const std::string& clear : {std::string("secret"), std::string("s\0e\0c\0r\0e\0t", 11)})
        EXPECT_EQ(bytes.find(clear), std::string::npos);

    // Disconnected, it can be deleted: one account is left, in the file too.
    Click(*accounts, Accounts::CAccountsDlg::kConnectId);
    ASSERT_FALSE(second->IsConnected());
    accounts->GetList().SelectItem(row);
    Click(*accounts, Accounts::CAccountsDlg::kDeleteId);
    EXPECT_EQ(accounts->GetList().GetItemCount(), 1);
    EXPECT_EQ(module.GetAccountList()->GetCount(), 1u);
    EXPECT_EQ(saved(), std::vector<std::wstring>{L"Main"});

    module.CloseModelessWindows();
    module.Stop();
    testsupport::ProcessEvents();
}

// A query from the window thread waits in the loop's nested wait, which the
// module gives the connection manager it makes: while the server holds the
// answer back, a timer of the window thread still has a window repainted.
TEST_F(ProgramAccountWindows, AQueryFromTheWindowThreadLetsTheWindowsRepaint)
{
    static int argc = 1;
    static char name[] = "zentry-tests";
    static char* argv[] = {name, nullptr};
    gui::CWinApp application(argc, argv);
    ProgramModule module(Folder());
    ASSERT_TRUE(module.Start(nullptr, nullptr));
    auto* type = dynamic_cast<QuintrelServers::CKxAccountType*>(
        module.GetRegistrar().Find(QuintrelServers::CKxAccountType::kTypeId));
    ASSERT_NE(type, nullptr);
    auto made = std::make_unique<QuintrelServers::CKxAccount>(*type, L"Main", L"127.0.0.1", L"ann");
    made->GetMainEndpoint().port = server.Port();
    made->SetPassword(L"secret");
    made->SetFlags(CAccountLoginDetails::kOwnProxySettings | CAccountLoginDetails::kUnauthenticatedServerAllowed |
                   CAccountLoginDetails::kPasswordRemembered);
    auto& account = static_cast<QuintrelServers::CKxAccount&>(module.GetAccountList()->Insert(std::move(made)));
    ASSERT_TRUE(account.Connect(nullptr, 1));

    testsupport::ScriptedAnswer held;
    held.delay = std::chrono::milliseconds(600);
    server.Script(L"HELD", held);
    class CPaintCounter : public QWidget
    {
    public:
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent*) override { ++paints; }
    } window;
    window.resize(40, 40);
    window.show();
    testsupport::ProcessEvents();
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, &window, [&window] { window.update(); });
    repaint.start(20);
    const int before = window.paints;
    CQueryObject command(CQueryObject::MakeCommand(L"HELD"));
    CPureORDOQuery query(30000);
    query.SetPackage(&command.GetCommand());
    EXPECT_TRUE(module.GetClientCore()->GetConnectionMgr().Query(account.GetSession()->GetConnectorId(), query));
    EXPECT_GE(window.paints - before, 5);
    repaint.stop();
    account.Disconnect();
    module.Stop();
}

// The account's deal confirmation box runs a box of its own (as its settings
// command and a broker's confirmation of a voice deal do), and the account
// goes while it is up, as a disconnect handled in the box's loop does. The
// window closes at once, and is freed only once its own frame, still waiting
// in the box, has returned.
TEST_F(ProgramAccountWindows, ADealWindowWhoseBoxIsUpWhenTheAccountGoesIsFreedOnceTheBoxReturned)
{
    class CDealWindow : public gui::CDialog
    {
    public:
        CDealWindow() : gui::CDialog(0) {}
        void AskTheUser()
        {
            const int answer = platform::MessageBox(L"Confirm the deal?", L"Deal", platform::MB_OKCANCEL, this);
            answered = answer;
        }
        int answered = 0;
    };
    GetModuleParts().makeDealConfirmBox = [](CZentryModule&, Accounts::CAccount&) -> QWidget* {
        return new CDealWindow();
    };
    ProgramModule module(Folder());
    ASSERT_TRUE(module.Start(nullptr, nullptr));
    auto* type = dynamic_cast<QuintrelServers::CKxAccountType*>(
        module.GetRegistrar().Find(QuintrelServers::CKxAccountType::kTypeId));
    ASSERT_NE(type, nullptr);
    auto* dialogs = dynamic_cast<Accounts::CZentryAccountDialogs*>(type->GetServices().userInterface);
    ASSERT_NE(dialogs, nullptr);
    auto made = std::make_unique<QuintrelServers::CKxAccount>(*type, L"Main", L"127.0.0.1", L"ann");
    made->GetMainEndpoint().port = server.Port();
    made->SetPassword(L"secret");
    made->SetFlags(CAccountLoginDetails::kOwnProxySettings | CAccountLoginDetails::kUnauthenticatedServerAllowed |
                   CAccountLoginDetails::kPasswordRemembered);
    auto& account = static_cast<QuintrelServers::CKxAccount&>(module.GetAccountList()->Insert(std::move(made)));
    ASSERT_TRUE(account.Connect(nullptr, 1));
    QPointer<CDealWindow> window = dynamic_cast<CDealWindow*>(dialogs->FindDealConfirmBox(account));
    ASSERT_NE(window, nullptr);
    window->show();

    bool closedInTheBox = false;
    prompter.answers = {platform::IDOK};
    prompter.whileAsked = [&] {
        account.Disconnect();
        closedInTheBox = window && !window->isVisible() && !dialogs->FindDealConfirmBox(account);
    };
    window->AskTheUser();
    EXPECT_TRUE(closedInTheBox);
    ASSERT_NE(window, nullptr) << "freed under its own frame";
    EXPECT_EQ(window->answered, platform::IDOK);
    testsupport::ProcessEvents();
    EXPECT_EQ(window, nullptr) << "never freed";
    module.Stop();
}
}
