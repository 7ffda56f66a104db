// The login dialogs, the account dialog, the additional-servers dialog and
// the account type and find dialogs, offscreen.

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "tests/app/AccountsFixture.h"

#include "app/accounts/AccountTypeDlg.h"
#include "app/accounts/AddServersDlg.h"
#include "app/accounts/CommonLoginDlg.h"
#include "app/accounts/FindAccountDlg.h"
#include "app/accounts/FirstLoginDlg.h"
#include "app/accounts/KxAccountDlg.h"
#include "app/accounts/ZentryLoginDlg.h"
#include "app/shell/HelpWindow.h"
#include "packages/PasswordHash.h"
#include "platform/gui/Resources.h"
#include "tests/app/DialogScript.h"
#include "tests/support/AnsweringFileDialog.h"
#include "tests/support/gui/FakeShellOpener.h"
#include "tests/support/gui/GuiTest.h"

namespace accountstest
{
namespace
{
using namespace dialogscript;

class LoginAndAccountDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    }
    static std::vector<uint8_t> HashOf(const std::wstring& password)
    {
        CPasswordHash hash;
        hash.Compute(password);
        return hash.GetBytes();
    }

    AccountsWorld world;
};
}

TEST_F(LoginAndAccountDialogs, LoginTrimsNamesAndStoresThePasswordHash)
{
    CConnectionSettings settings(L"Main", nullptr);
    CCommonLoginDlg dialog(settings, 1 | 2 | 4, &world.ui);
    EXPECT_EQ(RunModal(dialog,
                  [&] {
                      EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Main"));
                      EXPECT_EQ(dialog.focusWidget(), dialog.GetDlgItem(CCommonLoginDlg::kServerNameId));
                      EXPECT_FALSE(dialog.GetDlgItem(CCommonLoginDlg::kExtraButtonId)->isEnabled());
                      // Both missing: one message, the dialog stays.
                      Click(dialog, CCommonLoginDlg::kLoginButtonId);
                      EXPECT_TRUE(dialog.isVisible());
                      Type(dialog, CCommonLoginDlg::kServerNameId, QStringLiteral("  trading.example \t"));
                      Type(dialog, CCommonLoginDlg::kUserNameId, QStringLiteral(" ann  "));
                      Click(dialog, CCommonLoginDlg::kLoginButtonId);
                  }),
              gui::IDOK);
    ASSERT_EQ(world.prompter.asked.size(), 1u);
    EXPECT_EQ(world.prompter.asked[0].text, L"Missing Server Name.Missing User Name.");
    EXPECT_EQ(world.prompter.asked[0].caption, L"Login Error");
    EXPECT_EQ(world.prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONERROR);
    EXPECT_EQ(settings.PreviousServer, L"trading.example");
    EXPECT_EQ(settings.PreviousLogin, L"ann");
    EXPECT_EQ(dialogscript::Text(dialog, CCommonLoginDlg::kUserNameId), L"ann");
    // An empty password is stored as its hash too.
    EXPECT_EQ(settings.PreviousLoginData, HashOf(L""));

    EXPECT_EQ(CCommonLoginDlg::CheckNames(L"s", L" "), L"Missing User Name.");
    EXPECT_EQ(CCommonLoginDlg::CheckNames(L"", L"u"), L"Missing Server Name.");
}

TEST_F(LoginAndAccountDialogs, LoginCancelKeepsTheSettingsAndTheExtraButtonEditsACopy)
{
    CConnectionSettings settings(L"Main", nullptr);
    settings.PreviousServer = L"s1";
    settings.PreviousLogin = L"ann";
    CCommonLoginDlg cancelled(settings, 1 | 2 | 4, &world.ui);
    EXPECT_EQ(RunModal(cancelled,
                  [&] {
                      EXPECT_EQ(cancelled.focusWidget(), cancelled.GetDlgItem(CCommonLoginDlg::kPasswordId));
                      Type(cancelled, CCommonLoginDlg::kServerNameId, QStringLiteral("other"));
                      QTest::keyClick(&cancelled, Qt::Key_Escape);
                  }),
              gui::IDCANCEL);
    EXPECT_EQ(settings.PreviousServer, L"s1");
    EXPECT_TRUE(settings.PreviousLoginData.empty());

    // The base's extra button: the connection settings on a copy, which
    // replaces the settings on OK; the boxes show the result.
    world.ui.settingsAnswer = [](CConnectionSettings& copy) { copy.PreviousServer = L"from-settings"; };
    CCommonLoginDlg settingsButton(settings, 1 | 2 | 4 | 8, &world.ui);
    EXPECT_EQ(RunModal(settingsButton,
                  [&] {
                      Type(settingsButton, CCommonLoginDlg::kPasswordId, QStringLiteral("pw"));
                      Click(settingsButton, CCommonLoginDlg::kExtraButtonId);
                      EXPECT_EQ(dialogscript::Text(settingsButton, CCommonLoginDlg::kServerNameId), L"from-settings");
                      EXPECT_EQ(dialogscript::Text(settingsButton, CCommonLoginDlg::kPasswordId), L"pw");
                      Click(settingsButton, CCommonLoginDlg::kLoginButtonId);
                  }),
              gui::IDOK);
    EXPECT_EQ(world.ui.journal, (std::vector<std::wstring>{L"settings dialog"}));
    EXPECT_EQ(settings.PreviousServer, L"from-settings");
    EXPECT_EQ(settings.PreviousLoginData, HashOf(L"pw"));
}

// Help (either button) opens the login section of the program's help, which
// lies in the program's folder (the driven program's copy beside the tests);
// the dialog stays and the help window belongs to it, so that it takes
// input while the dialog is modal.
TEST_F(LoginAndAccountDialogs, HelpOpensTheLoginSectionOfTheProgramsHelp)
{
    testsupport::FakeShellOpener opener;
    CConnectionSettings settings(L"Main", nullptr);
    CCommonLoginDlg dialog(settings, 1 | 2 | 4, &world.ui);
    QPointer<CHelpWindow> help;
    EXPECT_EQ(RunModal(dialog,
                  [&] {
                      Click(dialog, CCommonLoginDlg::kHelpButtonId);
                      EXPECT_TRUE(dialog.isVisible());
                      help = CHelpWindow::Current();
                      ASSERT_NE(help, nullptr);
                      EXPECT_TRUE(help->isVisible());
                      EXPECT_EQ(help->parentWidget(), &dialog);
                      EXPECT_EQ(help->source().fileName(), QStringLiteral("Zentry8.html"));
                      EXPECT_EQ(help->source().fragment(), QStringLiteral("login"));
                      QTest::keyClick(&dialog, Qt::Key_Escape);
                  }),
              gui::IDCANCEL);
    EXPECT_TRUE(opener.opened.empty());
    delete help.data();
}

TEST_F(LoginAndAccountDialogs, AccountLoginOffersPropertiesAndTheFirstRunQuestion)
{
    auto account = world.MakeAccount(L"Main", L"127.0.0.1", L"ann");
    CConnectionSettings settings(L"Main", nullptr);
    settings.AddTradingServerEntries();
    settings.PreviousServer = L"127.0.0.1";
    settings.PreviousLogin = L"ann";
    // Properties edits the account on a copy of the settings.
    world.ui.editAccount = [](QuintrelServers::CKxAccountEdit& edit) { edit.mainEndpoint.host = L"10.0.0.9"; };
    Zentry::AccountSelection::CZentryLoginDlg login(*account, settings, 14, &world.ui);
    EXPECT_EQ(RunModal(login,
                  [&] {
                      EXPECT_FALSE(login.GetDlgItem(CCommonLoginDlg::kServerNameId)->isEnabled());
                      EXPECT_TRUE(login.GetDlgItem(CCommonLoginDlg::kUserNameId)->isEnabled());
                      QWidget* properties = login.GetDlgItem(CCommonLoginDlg::kExtraButtonId);
                      EXPECT_TRUE(properties->isEnabled());
                      EXPECT_EQ(gui::GetWindowTextOf(properties), L"Properties...");
                      testsupport::GrabToPng(login, "login_dialog");
                      Click(login, CCommonLoginDlg::kExtraButtonId);
                      EXPECT_EQ(dialogscript::Text(login, CCommonLoginDlg::kServerNameId), L"10.0.0.9");
                      QTest::keyClick(&login, Qt::Key_Escape);
                  }),
              gui::IDCANCEL);
    EXPECT_EQ(world.ui.journal, (std::vector<std::wstring>{L"account dialog"}));
    EXPECT_EQ(account->GetServerName(), L"10.0.0.9");

    // Option 16 asks first; No leaves the settings alone.
    world.prompter.answers = {platform::IDNO};
    CCommonLoginDlg first(settings, 1 | 2 | 4 | 16, &world.ui);
    EXPECT_EQ(RunModal(first, [&] { QTest::keyClick(&first, Qt::Key_Escape); }), gui::IDCANCEL);
    ASSERT_EQ(world.prompter.asked.size(), 1u);
    EXPECT_EQ(world.prompter.asked[0].caption, L"Main");
    EXPECT_EQ(world.prompter.asked[0].flags & platform::MB_TYPEMASK, platform::MB_YESNO);
    EXPECT_NE(world.prompter.asked[0].text.find(L"first time the program has been run"), std::wstring::npos);
}

TEST_F(LoginAndAccountDialogs, AccountDialogRefusesWhatItMust)
{
    world.list.Insert(world.MakeAccount(L"Other", L"s", L""));
    auto made = std::make_unique<QuintrelServers::CKxAccount>(*world.type);
    QuintrelServers::CKxAccount& account = *made;
    QuintrelServers::CKxAccountEdit edit = account.MakeEdit();
    QuintrelServers::CKxAccountDlg dialog(&world.list, account, nullptr, edit, &world.ui);
    using Dlg = QuintrelServers::CKxAccountDlg;
    EXPECT_EQ(RunModal(dialog,
                  [&] {
                      EXPECT_EQ(dialogscript::Text(dialog, Dlg::kNameId), L"My Account");
                      EXPECT_EQ(dialogscript::Text(dialog, Dlg::kServerLabelId), L"Trading Server:");
                      EXPECT_EQ(dialogscript::Text(dialog, Dlg::kChatId), L"Connect to the Chat Server");
                      EXPECT_FALSE(dialog.GetDlgItem(Dlg::kChangePasswordId)->isEnabled());
                      testsupport::GrabToPng(dialog, "account_dialog");
                      // The errors, each with its focus.
                      struct Case
                      {
                          QString name, server;
                          int error;
                          int focus;
                      };
                      const Case cases[] = {
                          {QStringLiteral("  "), QStringLiteral("s"), Dlg::kNameId, Dlg::kNameId},
                          {QStringLiteral(" oTHER "), QStringLiteral("s"), 305, 0},
                          {QStringLiteral("Mine"), QStringLiteral(" "), 1031, Dlg::kServerNameId},
                          {QStringLiteral("Mine"), QStringLiteral("a b"), 66, Dlg::kServerNameId},
                      };
                      for (const Case& c : cases)
                      {
                          world.prompter.asked.clear();
                          Type(dialog, Dlg::kNameId, c.name);
                          Type(dialog, Dlg::kServerNameId, c.server);
                          if (c.focus)
                              dialog.GetDlgItem(Dlg::kOpenNothingId)->setFocus();
                          Click(dialog, gui::IDOK);
                          EXPECT_TRUE(dialog.isVisible()) << c.error;
                          ASSERT_EQ(world.prompter.asked.size(), 1u) << c.error;
                          EXPECT_EQ(world.prompter.asked[0].text,
                                    gui::LoadResourceString(static_cast<uint32_t>(c.error)));
                          EXPECT_FALSE(world.prompter.asked[0].text.empty()) << c.error;
                          if (c.focus)
                              EXPECT_EQ(dialog.focusWidget(), dialog.GetDlgItem(c.focus)) << c.error;
                      }
                      // This workbook, but no path: 1148 with the link scheme.
                      world.prompter.asked.clear();
                      Type(dialog, Dlg::kServerNameId, QStringLiteral("s2"));
                      Click(dialog, Dlg::kOpenWorkbookId);
                      EXPECT_TRUE(dialog.GetDlgItem(Dlg::kWorkbookPathId)->isEnabled());
                      Click(dialog, gui::IDOK);
                      ASSERT_EQ(world.prompter.asked.size(), 1u);
                      EXPECT_EQ(world.prompter.asked[0].text,
                                L"Please enter the workbook or RU8 link to open when the account connects.");
                      EXPECT_EQ(dialog.focusWidget(), dialog.GetDlgItem(Dlg::kWorkbookPathId));
                      Type(dialog, Dlg::kWorkbookPathId, QStringLiteral("/tmp/book.ru8"));
                      // Remembering the user enables the password box only
                      // where saving it is allowed.
                      EXPECT_FALSE(dialog.GetDlgItem(Dlg::kUserNameId)->isEnabled());
                      Click(dialog, Dlg::kRememberUserId);
                      EXPECT_TRUE(dialog.GetDlgItem(Dlg::kUserNameId)->isEnabled());
                      EXPECT_EQ(dialog.GetDlgItem(Dlg::kRememberPasswordId)->isEnabled(),
                                edit.loginSettings.IsPasswordRememberingAllowed());
                      EXPECT_FALSE(Checked(dialog, Dlg::kRememberPasswordId));
                      Type(dialog, Dlg::kUserNameId, QStringLiteral("bob"));
                      Type(dialog, Dlg::kKeepaliveId, QStringLiteral("60"));
                      Click(dialog, gui::IDOK);
                  }),
              gui::IDOK);
    EXPECT_EQ(edit.name, L"Mine");
    EXPECT_EQ(edit.mainEndpoint.host, L"s2");
    EXPECT_EQ(edit.chatEndpoint.host, L"s2");
    EXPECT_EQ(edit.mainEndpoint.firstInterval, 60);
    EXPECT_EQ(edit.chatEndpoint.firstInterval, 60);
    EXPECT_TRUE(edit.rememberUser);
    EXPECT_EQ(edit.loginSettings.GetFlags() & 3u, CAccountLoginDetails::kLoginRemembered);
    ASSERT_EQ(edit.loginSettings.RememberedLogins().GetEntries().size(), 1u);
    EXPECT_EQ(edit.loginSettings.RememberedLogins().GetEntries().begin()->userName, L"bob");
    EXPECT_EQ(edit.startupWorkbook, L"/tmp/book.ru8");
    EXPECT_TRUE(edit.openStartupWorkbook);
    // The dialog wrote nothing into the account.
    EXPECT_EQ(account.GetName(), L"");

    // The account's own name is allowed, in any letter case.
    EXPECT_EQ(QuintrelServers::CKxAccountDlg::CheckNameAndServer(&world.list, *world.list.FindByName(L"Other"),
                                                                  L"OTHER", L"s"),
              0);
}

// The reconnect interval typed must lie in its spin's range, 30 to 300
// seconds; the key file chooser offers key files and every file.
TEST_F(LoginAndAccountDialogs, AccountDialogBoundsTheReconnectIntervalAndOffersAllFilesForKeys)
{
    auto made = std::make_unique<QuintrelServers::CKxAccount>(*world.type);
    QuintrelServers::CKxAccountEdit edit = made->MakeEdit();
    QuintrelServers::CKxAccountDlg dialog(&world.list, *made, nullptr, edit, &world.ui);
    using Dlg = QuintrelServers::CKxAccountDlg;
    testsupport::AnsweringFileDialog files;
    EXPECT_EQ(RunModal(dialog,
                  [&] {
                      Click(dialog, Dlg::kLoadKeyFileId);
                      ASSERT_EQ(files.asked.size(), 1u);
                      EXPECT_EQ(files.asked[0].filter, L"Key Files (*.KXK)|*.KXK|All Files (*.*)|*.*||");
                      EXPECT_EQ(files.asked[0].extension, L".KXK");
                      EXPECT_FALSE(files.asked[0].save);

                      Type(dialog, Dlg::kServerNameId, QStringLiteral("s"));
                      for (const QString& refused :
                           {QStringLiteral("3000000"), QStringLiteral("-1"), QStringLiteral("29")})
                      {
                          world.prompter.asked.clear();
                          Type(dialog, Dlg::kReconnectId, refused);
                          Click(dialog, gui::IDOK);
                          EXPECT_TRUE(dialog.isVisible()) << refused.toStdString();
                          ASSERT_FALSE(world.prompter.asked.empty()) << refused.toStdString();
                          EXPECT_EQ(world.prompter.asked[0].text, L"Please enter an integer between 30 and 300.");
                      }
                      world.prompter.asked.clear();
                      Type(dialog, Dlg::kReconnectId, QStringLiteral("300"));
                      Click(dialog, gui::IDOK);
                  }),
              gui::IDOK);
    EXPECT_EQ(edit.mainEndpoint.reconnectInterval, 300);
    EXPECT_EQ(edit.chatEndpoint.reconnectInterval, 300);
}

// The keepalive interval typed must lie in its spin's range, 30 to 240
// seconds, as the connector takes it: a larger number would never reach the
// server as the time typed.
TEST_F(LoginAndAccountDialogs, AccountDialogBoundsTheKeepaliveInterval)
{
    auto made = std::make_unique<QuintrelServers::CKxAccount>(*world.type);
    QuintrelServers::CKxAccountEdit edit = made->MakeEdit();
    QuintrelServers::CKxAccountDlg dialog(&world.list, *made, nullptr, edit, &world.ui);
    using Dlg = QuintrelServers::CKxAccountDlg;
    EXPECT_EQ(RunModal(dialog,
                  [&] {
                      Type(dialog, Dlg::kServerNameId, QStringLiteral("s"));
                      for (const QString& refused : {QStringLiteral("4294968"), QStringLiteral("241"),
                                                     QStringLiteral("29"), QStringLiteral("-30")})
                      {
                          world.prompter.asked.clear();
                          Type(dialog, Dlg::kKeepaliveId, refused);
                          Click(dialog, gui::IDOK);
                          EXPECT_TRUE(dialog.isVisible()) << refused.toStdString();
                          ASSERT_FALSE(world.prompter.asked.empty()) << refused.toStdString();
                          EXPECT_EQ(world.prompter.asked[0].text, L"Please enter an integer between 30 and 240.");
                      }
                      world.prompter.asked.clear();
                      Type(dialog, Dlg::kKeepaliveId, QStringLiteral("240"));
                      Click(dialog, gui::IDOK);
                  }),
              gui::IDOK);
    EXPECT_EQ(edit.mainEndpoint.firstInterval, 240);
    EXPECT_EQ(edit.chatEndpoint.firstInterval, 240);
}

TEST_F(LoginAndAccountDialogs, AccountDialogKeepsTheRememberedPasswordOfTheSameUser)
{
    auto account = world.MakeAccount(L"Main", L"s", L"ann");
    account->SetPassword(L"secret");
    account->SetFlags(CAccountLoginDetails::kPasswordRemembered | CAccountLoginDetails::kPasswordRememberingAllowed);
    QuintrelServers::CKxAccountEdit edit = account->MakeEdit();
    QuintrelServers::CKxAccountDlg dialog(&world.list, *account, nullptr, edit, &world.ui);
    using Dlg = QuintrelServers::CKxAccountDlg;
    EXPECT_EQ(RunModal(dialog,
                  [&] {
                      EXPECT_TRUE(Checked(dialog, Dlg::kRememberUserId));
                      EXPECT_TRUE(Checked(dialog, Dlg::kRememberPasswordId));
                      EXPECT_TRUE(dialog.GetDlgItem(Dlg::kRememberPasswordId)->isEnabled());
                      EXPECT_TRUE(Checked(dialog, Dlg::kOpenDefaultId));
                      EXPECT_FALSE(dialog.GetDlgItem(Dlg::kWorkbookPathId)->isEnabled());
                      EXPECT_EQ(dialogscript::Text(dialog, Dlg::kUserNameId), L"ann");
                      Click(dialog, gui::IDOK);
                  }),
              gui::IDOK);
    ASSERT_EQ(edit.loginSettings.RememberedLogins().GetEntries().size(), 1u);
    EXPECT_TRUE(edit.loginSettings.RememberedLogins().Check(L"ann", L"secret"));
    EXPECT_EQ(edit.loginSettings.GetFlags() & 3u, 3u);

    // Another user keeps the password switch but not the old hash.
    QuintrelServers::CKxAccountEdit other = account->MakeEdit();
    QuintrelServers::CKxAccountDlg renamed(&world.list, *account, nullptr, other, &world.ui);
    EXPECT_EQ(RunModal(renamed,
                  [&] {
                      Type(renamed, Dlg::kUserNameId, QStringLiteral("bob"));
                      Click(renamed, gui::IDOK);
                  }),
              gui::IDOK);
    ASSERT_EQ(other.loginSettings.RememberedLogins().GetEntries().size(), 1u);
    EXPECT_FALSE(other.loginSettings.RememberedLogins().Check(L"bob", L"secret"));
    EXPECT_TRUE(other.loginSettings.RememberedLogins().GetEntries().begin()->hash.IsEmpty());
}

TEST_F(LoginAndAccountDialogs, ARefusedOkKeepsTheRememberedPasswordForTheNextOne)
{
    // A duplicate name, an empty server or one with a blank refuses OK; the
    // OK after it, with the mistake put right, still carries the password.
    world.list.Insert(world.MakeAccount(L"Other", L"s", L""));
    using Dlg = QuintrelServers::CKxAccountDlg;
    struct Case
    {
        QString name, server;
        int error;
    };
    const Case cases[] = {
        {QStringLiteral("other"), QStringLiteral("s"), 305},
        {QStringLiteral("Main"), QStringLiteral(" "), 1031},
        {QStringLiteral("Main"), QStringLiteral("a b"), 66},
    };
    for (const Case& c : cases)
    {
        auto account = world.MakeAccount(L"Main", L"s", L"ann");
        account->SetPassword(L"secret");
        account->SetFlags(CAccountLoginDetails::kPasswordRemembered |
                          CAccountLoginDetails::kPasswordRememberingAllowed);
        QuintrelServers::CKxAccountEdit edit = account->MakeEdit();
        QuintrelServers::CKxAccountDlg dialog(&world.list, *account, nullptr, edit, &world.ui);
        world.prompter.asked.clear();
        EXPECT_EQ(RunModal(dialog,
                      [&] {
                          Type(dialog, Dlg::kNameId, c.name);
                          Type(dialog, Dlg::kServerNameId, c.server);
                          Click(dialog, gui::IDOK);
                          EXPECT_TRUE(dialog.isVisible()) << c.error;
                          Type(dialog, Dlg::kNameId, QStringLiteral("Main"));
                          Type(dialog, Dlg::kServerNameId, QStringLiteral("s"));
                          Click(dialog, gui::IDOK);
                      }),
                  gui::IDOK)
            << c.error;
        ASSERT_EQ(world.prompter.asked.size(), 1u) << c.error;
        EXPECT_EQ(world.prompter.asked[0].text, gui::LoadResourceString(static_cast<uint32_t>(c.error)));
        EXPECT_TRUE(edit.loginSettings.RememberedLogins().Check(L"ann", L"secret")) << c.error;
        EXPECT_EQ(edit.loginSettings.GetFlags() & 3u, 3u) << c.error;
    }
}

// An unauthenticated server is allowed only once the user has answered the
// warning that names the risk; clearing the box takes the allowance back.
TEST_F(LoginAndAccountDialogs, AccountDialogAllowsAnUnauthenticatedServerOnlyAfterTheWarning)
{
    auto account = world.MakeAccount(L"Main", L"s", L"ann");
    using Dlg = QuintrelServers::CKxAccountDlg;
    const uint32_t allowed = CAccountLoginDetails::kUnauthenticatedServerAllowed;
    const struct
    {
        int answer;
        bool kept;
    } cases[] = {{platform::IDNO, false}, {platform::IDYES, true}};
    for (const auto& c : cases)
    {
        QuintrelServers::CKxAccountEdit edit = account->MakeEdit();
        QuintrelServers::CKxAccountDlg dialog(&world.list, *account, nullptr, edit, &world.ui);
        world.prompter.asked.clear();
        world.prompter.answers = {c.answer};
        EXPECT_EQ(RunModal(dialog,
                      [&] {
                          EXPECT_FALSE(Checked(dialog, Dlg::kAllowUnauthenticatedId));
                          Click(dialog, Dlg::kAllowUnauthenticatedId);
                          EXPECT_EQ(Checked(dialog, Dlg::kAllowUnauthenticatedId), c.kept);
                          Click(dialog, gui::IDOK);
                      }),
                  gui::IDOK);
        ASSERT_EQ(world.prompter.asked.size(), 1u);
        const platform::MessageBoxRequest& warning = world.prompter.asked[0];
        EXPECT_NE(warning.text.find(L"could pose as the server, take the hash of your password"), std::wstring::npos)
            << std::string(warning.text.begin(), warning.text.end());
        EXPECT_EQ(warning.flags & 0xFFFu, platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
        EXPECT_EQ((edit.loginSettings.GetFlags() & allowed) != 0, c.kept);
    }

    account->SetFlags(allowed);
    QuintrelServers::CKxAccountEdit edit = account->MakeEdit();
    QuintrelServers::CKxAccountDlg dialog(&world.list, *account, nullptr, edit, &world.ui);
    world.prompter.asked.clear();
    EXPECT_EQ(RunModal(dialog,
                  [&] {
                      EXPECT_TRUE(Checked(dialog, Dlg::kAllowUnauthenticatedId));
                      Click(dialog, Dlg::kAllowUnauthenticatedId);
                      Click(dialog, gui::IDOK);
                  }),
              gui::IDOK);
    EXPECT_TRUE(world.prompter.asked.empty());
    EXPECT_EQ(edit.loginSettings.GetFlags() & allowed, 0u);
}

TEST_F(LoginAndAccountDialogs, AdditionalServers)
{
    CAddServersDlg dialog(L"b a  a");
    auto* list = static_cast<QListWidget*>(nullptr);
    EXPECT_EQ(RunModal(dialog,
                  [&] {
                      list = qobject_cast<QListWidget*>(dialog.GetDlgItem(CAddServersDlg::kListId));
                      ASSERT_NE(list, nullptr);
                      ASSERT_EQ(list->count(), 2);
                      EXPECT_EQ(list->item(0)->text(), QStringLiteral("a"));
                      EXPECT_EQ(list->item(1)->text(), QStringLiteral("b"));
                      EXPECT_FALSE(dialog.GetDlgItem(CAddServersDlg::kRemoveId)->isEnabled());
                      EXPECT_FALSE(dialog.GetDlgItem(CAddServersDlg::kAddId)->isEnabled());
                      testsupport::GrabToPng(dialog, "additional_servers");
                      for (const QString& refused : {QStringLiteral("x y"), QStringLiteral(" a ")})
                      {
                          Type(dialog, CAddServersDlg::kNewServerId, refused);
                          Click(dialog, CAddServersDlg::kAddId);
                      }
                      Type(dialog, CAddServersDlg::kNewServerId, QStringLiteral(" c "));
                      Click(dialog, CAddServersDlg::kAddId);
                      EXPECT_EQ(dialogscript::Text(dialog, CAddServersDlg::kNewServerId), L"");
                      list->setCurrentRow(0);
                      Click(dialog, CAddServersDlg::kRemoveId);
                      Click(dialog, gui::IDOK);
                  }),
              gui::IDOK);
    ASSERT_EQ(world.prompter.asked.size(), 2u);
    EXPECT_EQ(world.prompter.asked[0].text,
              L"You have not entered a valid server address. Server addresses cannot contain spaces.");
    EXPECT_EQ(world.prompter.asked[1].text, L"The server name, a, already exists.");
    EXPECT_EQ(world.prompter.asked[1].caption, L"Invalid Server Address");
    EXPECT_EQ(dialog.GetResult(), L"b c ");

    CAddServersDlg untouched(L"b a  a");
    EXPECT_EQ(RunModal(untouched, [&] { Click(untouched, gui::IDOK); }), gui::IDOK);
    EXPECT_EQ(untouched.GetResult(), L"a b ");
}

TEST_F(LoginAndAccountDialogs, TypeAndFindDialogs)
{
    Accounts::CAccountTypeDlg types(world.registrar);
    EXPECT_EQ(RunModal(types,
                  [&] {
                      auto* list = qobject_cast<QListWidget*>(types.GetDlgItem(Accounts::CAccountTypeDlg::kListId));
                      ASSERT_NE(list, nullptr);
                      ASSERT_EQ(list->count(), 1);
                      EXPECT_EQ(list->item(0)->text(), QStringLiteral("Zentry Connection"));
                      Click(types, gui::IDOK);
                  }),
              gui::IDOK);
    EXPECT_EQ(types.GetChosenType(), world.type);

    world.list.Insert(world.MakeAccount(L"Desk A", L"s1", L"ann"));
    world.list.Insert(world.MakeAccount(L"Desk B", L"s2", L"bob"));
    auto stored = world.MakeAccount(L"Saved Desk", L"s9", L"cid");
    Accounts::CFindAccountDlg find(world.list, *stored, true);
    EXPECT_EQ(RunModal(find,
                  [&] {
                      EXPECT_EQ(find.windowTitle(), QStringLiteral("Saved Desk"));
                      EXPECT_NE(dialogscript::Text(find, Accounts::CFindAccountDlg::kLabelId).find(L"Saved Desk"),
                                std::wstring::npos);
                      EXPECT_EQ(find.GetList().GetItemCount(), 2);
                      EXPECT_FALSE(find.GetDlgItem(gui::IDOK)->isEnabled());
                      find.GetList().SelectItem(1);
                      EXPECT_TRUE(find.GetDlgItem(gui::IDOK)->isEnabled());
                      EXPECT_TRUE(find.GetDlgItem(Accounts::CFindAccountDlg::kPropertiesId)->isEnabled());
                      testsupport::GrabToPng(find, "find_account");
                      Click(find, gui::IDOK);
                  }),
              gui::IDOK);
    EXPECT_EQ(find.GetChosenAccount(), world.list.FindByName(L"Desk B"));

    Accounts::CFindAccountDlg asNew(world.list, *stored, false);
    EXPECT_EQ(RunModal(asNew, [&] { Click(asNew, Accounts::CFindAccountDlg::kNewAccountId); }),
              Accounts::CFindAccountDlg::kNewAccountResult);
    EXPECT_EQ(asNew.GetChosenAccount(), nullptr);
}

TEST_F(LoginAndAccountDialogs, FirstRunConfiguresTheConnection)
{
    CConnectionSettings settings(L"Main", nullptr);
    settings.PreviousServer = L"old";
    world.prompter.answers = {platform::IDYES};
    world.ui.settingsAnswer = [](CConnectionSettings& copy) { copy.UseProxyServer = 1; };
    // The login dialog that follows the first-run dialog is cancelled.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* login = dynamic_cast<CCommonLoginDlg*>(QApplication::activeModalWidget());
        if (login && login->isVisible())
            QTest::keyClick(login, Qt::Key_Escape);
    });
    poll.start(5);
    CCommonLoginDlg login(settings, 1 | 2 | 4 | 16, &world.ui);
    CFirstLoginDlg* first = nullptr;
    EXPECT_EQ(RunModal(login,
                       [&] {
                           first = dynamic_cast<CFirstLoginDlg*>(QApplication::activeModalWidget());
                           ASSERT_NE(first, nullptr);
                           EXPECT_EQ(dialogscript::Text(*first, CFirstLoginDlg::kServerNameId), L"old");
                           testsupport::GrabToPng(*first, "first_run");
                           // Automatically, without a server: the message.
                           Type(*first, CFirstLoginDlg::kServerNameId, QStringLiteral("  "));
                           Click(*first, CFirstLoginDlg::kConfigureAutomaticallyId);
                           EXPECT_TRUE(first->isVisible());
                           Type(*first, CFirstLoginDlg::kServerNameId, QStringLiteral(" srv "));
                           Click(*first, CFirstLoginDlg::kConfigureAutomaticallyId);
                       }),
              gui::IDCANCEL);
    poll.stop();
    ASSERT_EQ(world.prompter.asked.size(), 2u);
    EXPECT_EQ(world.prompter.asked[1].text, gui::LoadResourceString(CFirstLoginDlg::kMissingServerText));
    EXPECT_EQ(world.prompter.asked[1].caption, gui::LoadResourceString(CFirstLoginDlg::kMissingServerCaption));
    EXPECT_EQ(world.ui.journal, (std::vector<std::wstring>{L"settings dialog auto"}));
    // The copy the settings dialog confirmed replaced the settings.
    EXPECT_EQ(settings.PreviousServer, L"srv");
    EXPECT_EQ(settings.UseProxyServer, 1);
}
}
