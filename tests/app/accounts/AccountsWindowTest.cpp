// The accounts window and the connection status box against the scripted
// trading server: an account without a remembered password connects from the
// window through the login dialog, and the session's progress shows in the
// status box.

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "tests/app/AccountConnectFixture.h"

#include "app/accounts/AccountChooser.h"
#include "app/accounts/AccountDialogs.h"
#include "app/accounts/AccountsDlg.h"
#include "app/accounts/ConnectionMsgBox.h"
#include "app/accounts/KxAccountDlg.h"
#include "app/accounts/ZentryLoginDlg.h"
#include "platform/gui/QtWindow.h"
#include "session/ComsProgressPackage.h"
#include "session/ZentryInternalNotification.h"
#include "settings/DealConfirmSettings.h"
#include "settings/PersistableDetails.h"
#include "tests/app/DialogScript.h"
#include "tests/app/LoginScript.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

namespace accountstest
{
namespace
{
using namespace dialogscript;

// The program's dialogs, with the windows other parts of the program own
// left out.
class WindowDialogs : public Accounts::CAccountDialogs
{
public:
    bool RunConnectionSettingsDialog(CConnectionSettings&, void*, bool) override { return false; }
    void RunAddUpstreamAccountDialog(void*, Accounts::CAddUpstreamAccountModel&) override {}
    void EnsureDealWindows(Accounts::CAccount&) override {}
    void DestroyDealWindows(Accounts::CAccount&) override {}
};

// The tools options of the fixture (in its own folder).
CToolsOptionsManager& Options()
{
    return CToolsOptionsManager::Instance(nullptr, nullptr);
}

CGeneralSettings Notifying(bool on)
{
    CPersistableDetails details(L"General");
    details.SetString(L"ShowConnectionNotification", on ? L"true" : L"false");
    details.SetString(L"DisconnectNotificationMessage", L"Please check your orders.");
    CGeneralSettings settings;
    settings.Load(details);
    return settings;
}

}

class AccountsWindow : public AccountConnect
{
protected:
    AccountsWindow()
    {
        testsupport::EnsureGuiApplication();
        accountstest::Options();
        world.type->GetServices().userInterface = &dialogs;
        platform::SetMenuPlatform(&menus);
    }
    ~AccountsWindow() override { platform::SetMenuPlatform(nullptr); }

    Accounts::CAccountsDlg& MakeWindow()
    {
        window = std::make_unique<Accounts::CAccountsDlg>(nullptr, world.registrar, world.list, L"Software\\Zentry8",
                                                          folder.Path().wstring());
        window->ShowWindow();
        return *window;
    }
    std::wstring ConnectText() { return gui::GetWindowTextOf(window->GetDlgItem(Accounts::CAccountsDlg::kConnectId)); }
    bool Enabled(int id) { return window->GetDlgItem(id)->isEnabled(); }

    WindowDialogs dialogs;
    gui::CQtMenuPlatform menus;
    testsupport::TempDir folder;
    std::unique_ptr<Accounts::CAccountsDlg> window;
};

TEST_F(AccountsWindow, ConnectsThroughTheLoginDialogAndReportsReconnections)
{
    QuintrelServers::CKxAccount& account = MakeAccount(L"");
    Accounts::CAccountsDlg& accounts = MakeWindow();
    ASSERT_EQ(accounts.GetList().GetItemCount(), 1);
    EXPECT_EQ(ConnectText(), L"&Connect");
    EXPECT_FALSE(Enabled(Accounts::CAccountsDlg::kConnectId));
    accounts.GetList().SelectItem(0);
    EXPECT_TRUE(Enabled(Accounts::CAccountsDlg::kConnectId));
    EXPECT_TRUE(Enabled(Accounts::CAccountsDlg::kDeleteId));

    LoginScript script({QStringLiteral("wrong"), QStringLiteral("secret")});
    script.onFirst = [](Zentry::AccountSelection::CZentryLoginDlg& login) {
        EXPECT_FALSE(login.GetDlgItem(CCommonLoginDlg::kServerNameId)->isEnabled());
        EXPECT_EQ(dialogscript::Text(login, CCommonLoginDlg::kServerNameId), L"127.0.0.1");
        EXPECT_EQ(dialogscript::Text(login, CCommonLoginDlg::kUserNameId), L"ann");
        EXPECT_EQ(dialogscript::Text(login, CCommonLoginDlg::kExtraButtonId), L"Properties...");
        EXPECT_EQ(login.windowTitle(), QStringLiteral("Main"));
        testsupport::GrabToPng(login, "accounts_login_round");
    };
    Click(accounts, Accounts::CAccountsDlg::kConnectId);
    script.Stop();

    // The wrong password: the server's refusal, then a second round.
    EXPECT_EQ(script.Rounds(), 2u);
    ASSERT_EQ(world.prompter.asked.size(), 1u);
    EXPECT_EQ(world.prompter.asked[0].caption, L"Error Connecting");
    EXPECT_NE(world.prompter.asked[0].text.find(L"has failed for account 'Main'"), std::wstring::npos);
    ASSERT_TRUE(account.IsConnected());
    EXPECT_EQ(ConnectText(), L"&Disconnect");
    EXPECT_FALSE(Enabled(Accounts::CAccountsDlg::kDeleteId));
    EXPECT_NE(accounts.GetList().GetItemText(0, 3).find(L"Connected"), std::wstring::npos);
    testsupport::GrabToPng(accounts, "accounts_window_connected");

    // The status box hears the session's progress.
    CDealConfirmSettings display;
    display.SetBringWindowToFront(false);
    display.SetFlashWindow(true);
    CGeneralSettings general = Notifying(true);
    Zentry::ServerConnection::COrdoCollection& sessions = core->GetSessionCollection();
    CConnectionMsgBox box(nullptr, sessions, display, nullptr, &general);
    const uint32_t id = static_cast<uint32_t>(account.key);
    const std::wstring prefix = L"Main(" + account.GetSession()->GetDescription() + L") has ";
    sessions.PublishConnectionProgress(CComsProgressPackage(id, CComsProgressPackage::LoggedIn));
    EXPECT_FALSE(box.IsWindowCreated());
    sessions.PublishConnectionProgress(CComsProgressPackage(id, CComsProgressPackage::Reconnecting));
    sessions.PublishConnectionProgress(CComsProgressPackage(id, CComsProgressPackage::LoggedIn));
    ASSERT_TRUE(box.IsWindowCreated());
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Connection status"));
    EXPECT_TRUE(box.IsFlashing());
    ASSERT_EQ(box.GetDetailsList().GetItemCount(), 1);
    EXPECT_EQ(box.GetDetailsList().GetItemText(0, 0), prefix + L"reconnected.");
    for (int lost = 0; lost < 2; ++lost)
        sessions.PublishConnectionProgress(CComsProgressPackage(id, CComsProgressPackage::ConnectionLost));
    ASSERT_EQ(box.GetDetailsList().GetItemCount(), 3);
    EXPECT_EQ(box.GetDetailsList().GetItemText(1, 0), prefix + L"disconnected. Please check your orders.");
    EXPECT_EQ(box.GetDetailsList().GetItemText(2, 0), prefix + L"disconnected. Please check your orders.");
    EXPECT_TRUE(box.GetConnected().empty());
    // Notifications: types 11 and 12 are told, 13 and 0 not; the
    // administrator's disconnect too.
    for (const uint32_t type : {11u, 12u, 13u, 0u})
        sessions.PublishInternalNotification(*account.GetSession(), CZentryInternalNotification(id, type));
    box.OnDisconnectCommand(*account.GetSession());
    ASSERT_EQ(box.GetDetailsList().GetItemCount(), 6);
    EXPECT_EQ(box.GetDetailsList().GetItemText(3, 0),
              L"Main(" + account.GetSession()->GetDescription() +
                  L"): Could not query server for all data during reconnection. Re-attempting now...");
    EXPECT_EQ(box.GetDetailsList().GetItemText(4, 0),
              L"Main(" + account.GetSession()->GetDescription() +
                  L"): Could not resume subscription. Please reconnect manually.");
    EXPECT_EQ(box.GetDetailsList().GetItemText(5, 0), L"You have been disconnected from Main by an administrator.");
    testsupport::GrabToPng(box, "connection_status");

    // Switched off: nothing changes.
    CGeneralSettings quiet = Notifying(false);
    CConnectionMsgBox silent(nullptr, sessions, display, nullptr, &quiet);
    sessions.PublishConnectionProgress(CComsProgressPackage(id, CComsProgressPackage::ConnectionLost));
    EXPECT_FALSE(silent.IsWindowCreated());

    // Reconnect: one disconnect, then the login dialog again.
    sink.events.clear();
    LoginScript again({QStringLiteral("secret")});
    accounts.RunCommand(Accounts::CAccountsDlg::kReconnectId);
    EXPECT_EQ(again.Rounds(), 1u);
    EXPECT_TRUE(account.IsConnected());
    EXPECT_EQ(sink.events, (std::vector<std::wstring>{L"Main 0", L"Main 1"}));
    EXPECT_EQ(ConnectText(), L"&Disconnect");

    // The connected session is offered by the account chooser.
    CAccountChooser chooser(sessions);
    EXPECT_EQ(RunModal(chooser,
                       [&] {
                           CKXListCtrl& list = chooser.GetList();
                           ASSERT_EQ(list.GetItemCount(), 1);
                           EXPECT_EQ(list.GetItemText(0, 0), L"Main");
                           EXPECT_EQ(list.GetItemText(0, 1), L"ann");
                           EXPECT_EQ(list.GetItemText(0, 2), L"127.0.0.1");
                           EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Account Selection"));
                           EXPECT_TRUE(chooser.GetDlgItem(gui::IDOK)->isEnabled());
                           testsupport::GrabToPng(chooser, "account_chooser");
                           Click(chooser, gui::IDOK);
                       }),
              gui::IDOK);
    EXPECT_EQ(chooser.GetSession(), account.GetSession());

    // Disconnect from the window while a chooser is open: the session that
    // went is never handed out.
    CAccountChooser going(sessions);
    EXPECT_EQ(RunModal(going,
                       [&] {
                           ASSERT_EQ(going.GetList().GetItemCount(), 1);
                           Click(accounts, Accounts::CAccountsDlg::kConnectId);
                           Click(going, gui::IDOK);
                       }),
              gui::IDCANCEL);
    EXPECT_EQ(going.GetSession(), nullptr);
    EXPECT_FALSE(account.HasSession());
    EXPECT_EQ(ConnectText(), L"&Connect");

    // No session: nothing to choose, only Cancel ends the chooser.
    CAccountChooser empty(sessions);
    EXPECT_EQ(RunModal(empty,
                       [&] {
                           EXPECT_EQ(empty.GetList().GetItemCount(), 0);
                           EXPECT_FALSE(empty.GetDlgItem(gui::IDOK)->isEnabled());
                           QTest::keyClick(&empty, Qt::Key_Return);
                           EXPECT_TRUE(empty.isVisible());
                           QTest::keyClick(&empty, Qt::Key_Escape);
                       }),
              gui::IDCANCEL);
    EXPECT_EQ(empty.GetSession(), nullptr);
}

TEST_F(AccountsWindow, ButtonsMenusNewAndDelete)
{
    MakeAccount(L"");
    Accounts::CAccountsDlg& accounts = MakeWindow();
    // No selection: Delete, Properties and Connect off, popup 0.
    EXPECT_FALSE(Enabled(Accounts::CAccountsDlg::kDeleteId));
    EXPECT_FALSE(Enabled(Accounts::CAccountsDlg::kPropertiesId));
    EXPECT_FALSE(Enabled(Accounts::CAccountsDlg::kConnectId));
    EXPECT_TRUE(Enabled(Accounts::CAccountsDlg::kNewId));
    auto none = accounts.BuildContextMenu();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetItem(0).id, static_cast<uint32_t>(Accounts::CAccountsDlg::kNewId));

    // A selected account without a session: its own items join popup 1.
    accounts.GetList().SelectItem(0);
    auto popup = accounts.BuildContextMenu();
    ASSERT_TRUE(popup);
    std::map<uint32_t, bool> grayed;
    for (int i = 0; i < popup->GetItemCount(); ++i)
        grayed[popup->GetItem(i).id] = popup->GetItem(i).grayed;
    EXPECT_FALSE(grayed.at(Accounts::CAccountsDlg::kConnectId));
    EXPECT_TRUE(grayed.at(Accounts::CAccountsDlg::kDisconnectId));
    EXPECT_TRUE(grayed.at(Accounts::CAccountsDlg::kReconnectId));
    EXPECT_TRUE(grayed.at(Accounts::CAccountsDlg::kUpstreamId));
    EXPECT_EQ(grayed.count(QuintrelServers::CKxAccount::kAutoConnectCommand), 1u);

    // The tools popup twice: the account's items do not pile up.
    ASSERT_TRUE(accounts.GetMenuBar());
    QMenu* tools = accounts.GetMenuBar()->actions().value(2)->menu();
    ASSERT_TRUE(tools);
    accounts.UpdateMenuBarPopup(2);
    const auto once = tools->actions().size();
    accounts.UpdateMenuBarPopup(2);
    EXPECT_EQ(tools->actions().size(), once);
    EXPECT_GT(once, 4);

    // New: the account dialog proposes "My Account".
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<QuintrelServers::CKxAccountDlg*>(QApplication::activeModalWidget());
        if (!dialog || dialog->property("answered").toBool())
            return;
        dialog->setProperty("answered", true);
        EXPECT_EQ(dialogscript::Text(*dialog, QuintrelServers::CKxAccountDlg::kNameId), L"My Account");
        Type(*dialog, QuintrelServers::CKxAccountDlg::kServerNameId, QStringLiteral("10.1.1.1"));
        Click(*dialog, gui::IDOK);
    });
    poll.start(5);
    Click(accounts, Accounts::CAccountsDlg::kNewId);
    poll.stop();
    ASSERT_EQ(accounts.GetList().GetItemCount(), 2);
    EXPECT_EQ(accounts.GetList().GetItemText(1, 0), L"My Account");
    EXPECT_TRUE(std::filesystem::exists(folder / "ServerAccounts.cfg"));
    testsupport::GrabToPng(accounts, "accounts_window");

    // Delete the selected one: its row goes, none is selected.
    accounts.GetList().clearSelection();
    accounts.GetList().SelectItem(1);
    Click(accounts, Accounts::CAccountsDlg::kDeleteId);
    ASSERT_EQ(accounts.GetList().GetItemCount(), 1);
    EXPECT_EQ(accounts.GetList().GetSelectedCount(), 0);
    EXPECT_EQ(world.list.FindByName(L"My Account"), nullptr);

    // Closing destroys the window only; opening again rebuilds it.
    Click(accounts, gui::IDOK);
    EXPECT_FALSE(accounts.IsWindowCreated());
    accounts.ShowWindow();
    testsupport::ProcessEvents();
    EXPECT_EQ(accounts.GetList().GetItemCount(), 1);
    EXPECT_EQ(ConnectText(), L"&Connect");
    EXPECT_TRUE(accounts.GetMenuBar());
}
}
