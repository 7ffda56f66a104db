// The upstream accounts window and the add-upstream-account dialog over a
// trading session of the real session collection: the gateway's records
// arrive as server packages, commands go out as queries to a connection
// manager that records them and cannot reach the server.

#include "app/accounts/AddUpstreamAccountDlg.h"
#include "app/accounts/VRXAccountsDlg.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "packages/StaticDataLists.h"
#include "packages/TSCommand.h"
#include "packages/VRGatewayPackage.h"
#include "platform/text/Text.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Resources.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"
#include "session/PureORDOQuery.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "tests/app/AccountsFixture.h"
#include "tests/staticdata/StaticDataScenario.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/FakeWorkspaceServices.h"
#include "tests/support/RecordingStaticDataQuerier.h"
#include "tests/support/SessionCollectionWiring.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/lists/KXListCtrl.h"

namespace upstream_dlg_test
{
using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackagePtr;

constexpr int32_t kAccount = 7;
constexpr int32_t kOtherAccount = 9;
constexpr int32_t kUser = 7;
// Servers behind the gateway (their names are user names).
constexpr int32_t kLondon = 100;
constexpr int32_t kNewYork = 101;
constexpr int32_t kTokyo = 102;
constexpr int32_t kParis = 103;

CPackagePtr User(int32_t id, const wchar_t* name)
{
    auto user = AdoptPackage(new CUserRecord());
    user->SetUserId(id);
    user->SetCompanyId(6);
    user->SetUserType(2);
    user->SetUserName(name);
    return user;
}

// Records the queries the sessions run ("<connector> <what> <first argument>")
// and answers none of them.
class RecordingConnections : public sessiontest::FakeConnectionMgr
{
public:
    bool Query(CSessionLocator connector, CClientConnectionFunctor& functor) override
    {
        if (const auto* query = dynamic_cast<CPureORDOQuery*>(&functor))
        {
            const std::string head = std::to_string(connector.Get()) + " ";
            if (const auto* command = dynamic_cast<const CorePackageTypes::CTSCommand*>(query->GetPackage()))
                queries.push_back(head + platform::ToUtf8(command->Command) + " " +
                                  std::to_string(command->IntegerArgs[0]));
            else if (dynamic_cast<const CVRAddUpstreamAccountPackage*>(query->GetPackage()))
                queries.push_back(head + "ADD UPSTREAM ACCOUNT");
        }
        return sessiontest::FakeConnectionMgr::Query(connector, functor);
    }
    std::vector<std::string> queries;
};

// Applies the gateway's records to the session's trading database, as the
// static-data layer does.
class ApplyingProcessor : public sessiontest::FakeProcessor
{
public:
    using sessiontest::FakeProcessor::FakeProcessor;
    bool ApplyStaticData(Zentry::ServerConnection::COrdoSession& session,
                         const CorePackageTypes::CPackage& package) override
    {
        const auto* fields = dynamic_cast<const CServerInterestFields*>(&package);
        return fields && session.GetTradingDB().ApplyServerInterestFields(*fields);
    }
};

// A trading session whose trading database is a real one.
class Database : public sessiontest::FakeTradingDB
{
public:
    using sessiontest::FakeTradingDB::FakeTradingDB;
    CClientTradingDB& GetTradingDB() override { return database; }
    CClientTradingDB database;
};

class Parts : public sessiontest::FakeSessionFactory
{
public:
    using sessiontest::FakeSessionFactory::FakeSessionFactory;
    std::unique_ptr<Zentry::ServerConnection::ISessionTradingDB> MakeTradingDB() override
    {
        return std::make_unique<Database>(journal);
    }
    sessiontest::Journal journal;
};

struct Session
{
    Session(int32_t connector, Zentry::ServerConnection::COrdoCollection& sessions,
            Zentry::ServerConnection::COrdoCollection::CDelayedActionMgr& delayed)
        : account(connector, journal), parts(journal), ui(journal),
          session(account, sessions, delayed, Zentry::ServerConnection::COrdoSession::CServices{parts, settings, ui})
    {
    }
    sessiontest::Journal journal;
    sessiontest::FakeAccount account;
    sessiontest::FakeSessionSettings settings;
    Parts parts;
    sessiontest::FakeUserInterface ui;
    Zentry::ServerConnection::COrdoSession session;
};

// Runs a modal dialog with the steps done inside its run; a dialog still
// open afterwards is cancelled.
int RunModal(gui::CDialog& dialog, const std::function<void()>& steps)
{
    QTimer::singleShot(0, [&] {
        steps();
        if (dialog.isVisible())
            static_cast<QDialog&>(dialog).reject();
    });
    return dialog.DoModal();
}

QStringList Texts(const QComboBox& combo)
{
    QStringList texts;
    for (int index = 0; index < combo.count(); ++index)
        texts << combo.itemText(index);
    return texts;
}

// Session 7 belongs to the gateway account of user 7, "me"; session 9 is
// another account whose user has the same id. The gateway serves London
// (connected, with an upstream account of the user that is connected), New
// York (connected, the user's upstream account disconnected), Tokyo
// (connected, no upstream account) and Paris (disconnected).
class UpstreamAccountsDlg
    : public ::testing::Test,
      protected testsupport::SessionCollectionWiring<ApplyingProcessor, RecordingConnections>
{
protected:
    UpstreamAccountsDlg() : SessionCollectionWiring(5000) {}

    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        m_connections.known = {kAccount, kOtherAccount};
        for (Session* session : {&gateway, &other})
        {
            staticdatatest::CStaticDataScenario scenario;
            scenario.Answer(L"GET USERS", [] {
                return std::vector<CPackagePtr>{User(kUser, L"me"), User(kLondon, L"London"),
                                                User(kNewYork, L"New York"), User(kTokyo, L"Tokyo"),
                                                User(kParis, L"Paris")};
            });
            scenario.Answer(L"GET MY USERREC", [] { return std::vector<CPackagePtr>{User(kUser, L"me")}; });
            testsupport::CRecordingStaticDataQuerier querier;
            scenario.Serve(querier);
            std::wstring error;
            ASSERT_TRUE(session->session.GetTradingDB().Load(CClientTradingDB::LoadUsers | CClientTradingDB::LoadOwnUser,
                                                     querier, error))
                << sessiontest::Narrow(error);
        }
        for (const auto& [id, state] : {std::pair{kLondon, L"Connected"}, std::pair{kNewYork, L"Connected"},
                                        std::pair{kTokyo, L"Connected"}, std::pair{kParis, L"Disconnected"}})
            Push(CServerInterestFields(id, CServerInterestFields::kKindPlain, L"", state));
        Push(Upstream(kLondon, L"Connected"));
        Push(Upstream(kNewYork, L"Disconnected"));
    }
    void TearDown() override { platform::SetResourcePackage(nullptr); }

    static CServerInterestFields Upstream(int32_t server, const wchar_t* state, int32_t user = kUser)
    {
        return CServerInterestFields(server, CServerInterestFields::kKindForeignServer, L"", state, user);
    }
    // A record the gateway pushes to a session.
    bool Push(CServerInterestFields record, int32_t connector = kAccount)
    {
        record.SetOwnerWord(static_cast<uint32_t>(connector));
        return m_sessions.HandleServerPackage(record);
    }

    QStringList Rows() const
    {
        QStringList rows;
        const CKXListCtrl* list = window.GetList();
        for (int row = 0; list && row < list->GetItemCount(); ++row)
            rows << gui::ToQString(list->GetItemText(row, 0) + L" " + list->GetItemText(row, 1));
        return rows;
    }
    void SelectRow(int row)
    {
        for (int i = 0; i < window.GetList()->GetItemCount(); ++i)
            window.GetList()->SetItemState(i, i == row ? gui::LVIS_SELECTED : 0, gui::LVIS_SELECTED);
    }
    QWidget* Button() const { return window.GetDlgItem(33062); }
    std::wstring ButtonText() const { return gui::GetWindowTextOf(Button()); }
    // The enabled commands of a menu, in order.
    static std::vector<uint32_t> Enabled(const QMenu& menu)
    {
        std::vector<uint32_t> enabled;
        for (const QAction* action : menu.actions())
            if (gui::CommandOf(action) != 0 && action->isEnabled())
                enabled.push_back(gui::CommandOf(action));
        return enabled;
    }
    QMenu* MenuBarPopup(int index) const
    {
        QMenu* popup = window.GetMenuBar()->actions().at(index)->menu();
        emit popup->aboutToShow();
        return popup;
    }

    testsupport::CGuiApplication application;
    testsupport::AnsweringPrompter prompter;
    testsupport::FakeWorkspaceServices workspace;
    Session gateway{kAccount, m_sessions, m_delayed};
    Session other{kOtherAccount, m_sessions, m_delayed};
    accountstest::FakeAccountUserInterface ui;
    Accounts::CVRXAccountsDlg window{m_sessions, kAccount, &ui};
};

TEST_F(UpstreamAccountsDlg, ListsTheUsersUpstreamAccountsAndFollowsTheGateway)
{
    const size_t listeners = m_sessions.GetListenerCount();
    ASSERT_TRUE(window.Show(L"Gateway"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.GetWindowText(), L"Foreign Servers: Gateway");
    EXPECT_EQ(window.GetPersistName(), L"VRXAccountDlg: Gateway");
    ASSERT_EQ(workspace.restored.size(), 1u);
    EXPECT_EQ(workspace.restored[0].first, static_cast<IPersistableWindow*>(&window));
    EXPECT_EQ(Rows(), (QStringList{"New York Disconnected", "London Connected"}));
    EXPECT_EQ(window.GetList()->GetItemData(1), 600000 + kLondon);
    EXPECT_EQ(window.GetList()->FindColumn(L"Foreign Server"), 0);
    EXPECT_EQ(window.GetList()->FindColumn(L"Status"), 1);
    // The window and its notifier listen; showing again adds no listener and
    // no row.
    EXPECT_EQ(m_sessions.GetListenerCount(), listeners + 2);
    ASSERT_TRUE(window.Show(L"Gateway"));
    EXPECT_EQ(m_sessions.GetListenerCount(), listeners + 2);
    EXPECT_EQ(Rows().size(), 2);

    // Nothing selected: the button is off and reads "Connect"; only adding
    // is offered.
    EXPECT_FALSE(Button()->isEnabled());
    EXPECT_EQ(ButtonText(), L"Connect");
    EXPECT_EQ(Enabled(*MenuBarPopup(1)), std::vector<uint32_t>{});
    EXPECT_EQ(Enabled(*MenuBarPopup(2)), std::vector<uint32_t>{});
    std::unique_ptr<QMenu> context(window.MakeContextMenu());
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(Enabled(*context), std::vector<uint32_t>{33064});

    // The connected account: Disconnect and Reconnect.
    SelectRow(1);
    EXPECT_TRUE(Button()->isEnabled());
    EXPECT_EQ(ButtonText(), L"Disconnect");
    EXPECT_EQ(Enabled(*MenuBarPopup(1)), (std::vector<uint32_t>{33063, 33059}));
    EXPECT_EQ(Enabled(*MenuBarPopup(2)), std::vector<uint32_t>{33060});
    context.reset(window.MakeContextMenu());
    EXPECT_EQ(Enabled(*context), (std::vector<uint32_t>{33063, 33059, 33060, 33064}));
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(window, "upstream_accounts").empty());

    // The button disconnects; the server cannot be reached and says so.
    QTest::mouseClick(static_cast<QAbstractButton*>(Button()), Qt::LeftButton);
    EXPECT_EQ(m_connections.queries, std::vector<std::string>{"7 DISCONNECT UPSTREAM ACCOUNT 100"});
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"Unable to contact server");
    EXPECT_EQ(prompter.asked[0].owner, static_cast<void*>(static_cast<QWidget*>(&window)));
    // The list keeps what the gateway last said.
    EXPECT_EQ(Rows(), (QStringList{"New York Disconnected", "London Connected"}));

    // The gateway's new record rewrites the row; the selection stays.
    EXPECT_TRUE(Push(Upstream(kLondon, L"Disconnected")));
    EXPECT_EQ(Rows(), (QStringList{"New York Disconnected", "London Disconnected"}));
    EXPECT_EQ(ButtonText(), L"Connect");
    EXPECT_EQ(Enabled(*MenuBarPopup(1)), std::vector<uint32_t>{33062});
    // A status differing only in case: neither Connect nor Disconnect.
    Push(Upstream(kLondon, L"connected"));
    EXPECT_FALSE(Button()->isEnabled());
    EXPECT_EQ(Enabled(*MenuBarPopup(1)), std::vector<uint32_t>{});

    // Records of another user, of another kind or of another account's
    // session leave the list alone; a new upstream account goes in at the
    // top.
    Push(Upstream(kTokyo, L"Connected", 8));
    Push(CServerInterestFields(kTokyo, CServerInterestFields::kKindOffset500000, L"", L"Connected", kUser));
    Push(Upstream(kTokyo, L"Connected"), kOtherAccount);
    EXPECT_EQ(Rows(), (QStringList{"New York Disconnected", "London connected"}));
    Push(Upstream(kTokyo, L"Connected"));
    EXPECT_EQ(Rows(), (QStringList{"Tokyo Connected", "New York Disconnected", "London connected"}));
    EXPECT_EQ(window.GetModel()->GetSelected(), 2);
    EXPECT_EQ(window.GetList()->GetNextItem(-1, gui::LVNI_SELECTED), 2);

    // Reconnect from the menu: the disconnect fails, so no connect follows.
    SelectRow(0);
    QAction* reconnect = MenuBarPopup(1)->actions().at(2);
    ASSERT_EQ(gui::CommandOf(reconnect), 33059u);
    reconnect->trigger();
    EXPECT_EQ(m_connections.queries.back(), "7 DISCONNECT UPSTREAM ACCOUNT 102");
    EXPECT_EQ(m_connections.queries.size(), 2u);
    // Change password opens its dialog with no old password.
    MenuBarPopup(2)->actions().at(0)->trigger();
    EXPECT_EQ(ui.journal.back(), L"change password []");
}

TEST_F(UpstreamAccountsDlg, ClosesWithItsSessionAndComesBackWhole)
{
    const size_t listeners = m_sessions.GetListenerCount();
    ASSERT_TRUE(window.Show(L"Gateway"));
    SelectRow(0);
    // The session ends: the window goes, its place is kept and it listens
    // no more.
    m_sessions.PublishConnectionProgress(CComsProgressPackage(kAccount, CComsProgressPackage::SessionRemoved));
    EXPECT_FALSE(window.IsWindowCreated());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.GetModel(), nullptr);
    ASSERT_EQ(workspace.saved.size(), 1u);
    EXPECT_EQ(workspace.saved[0].first, static_cast<IPersistableWindow*>(&window));
    EXPECT_EQ(m_sessions.GetListenerCount(), listeners);
    EXPECT_FALSE(Push(Upstream(kTokyo, L"Connected")));
    testsupport::ProcessEvents();

    // Shown again: one list, one button, one menu bar, every row.
    ASSERT_TRUE(window.Show(L"Gateway"));
    EXPECT_EQ(window.findChildren<CKXListCtrl*>().size(), 1);
    EXPECT_EQ(window.findChildren<QMenuBar*>().size(), 1);
    EXPECT_EQ(Rows(), (QStringList{"Tokyo Connected", "New York Disconnected", "London Connected"}));
    EXPECT_FALSE(Button()->isEnabled());
    EXPECT_EQ(m_sessions.GetListenerCount(), listeners + 2);

    // Close destroys the window the same way.
    QTest::mouseClick(static_cast<QAbstractButton*>(window.GetDlgItem(gui::IDOK)), Qt::LeftButton);
    EXPECT_FALSE(window.IsWindowCreated());
    EXPECT_EQ(workspace.saved.size(), 2u);
    EXPECT_EQ(m_sessions.GetListenerCount(), listeners);

    // No session for the account: no window.
    Accounts::CVRXAccountsDlg stray(m_sessions, 42, &ui);
    EXPECT_FALSE(stray.Show(L"Nowhere"));
    EXPECT_FALSE(stray.IsWindowCreated());
}

TEST_F(UpstreamAccountsDlg, AddsAnUpstreamAccountOnAServerThatHasNone)
{
    ASSERT_TRUE(window.Show(L"Gateway"));
    int result = 0;
    std::vector<QStringList> offered;
    ui.addUpstream = [&](Accounts::CAddUpstreamAccountModel& model) {
        CAddUpstreamAccountDlg dialog(&window, model);
        result = RunModal(dialog, [&] {
            auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(CAddUpstreamAccountDlg::kServerCombo));
            ASSERT_NE(combo, nullptr);
            offered.push_back(Texts(*combo));
            // No user name: nothing is sent.
            QTest::mouseClick(static_cast<QAbstractButton*>(dialog.GetDlgItem(gui::IDOK)), Qt::LeftButton);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_TRUE(m_connections.queries.empty());
            gui::SetWindowTextOf(dialog.GetDlgItem(CAddUpstreamAccountDlg::kUserNameEdit), L"tokyo-me");
            gui::SetWindowTextOf(dialog.GetDlgItem(CAddUpstreamAccountDlg::kPasswordEdit), L"secret");
            testsupport::ProcessEvents();
            EXPECT_FALSE(testsupport::GrabToPng(dialog, "add_upstream_account").empty());
            // The gateway cannot be reached: said with the error icon, and
            // the dialog stays for another try.
            QTest::mouseClick(static_cast<QAbstractButton*>(dialog.GetDlgItem(gui::IDOK)), Qt::LeftButton);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(combo->currentText(), QString("Tokyo"));
        });
    };
    window.SendCommand(33064, gui::BN_CLICKED);
    EXPECT_EQ(ui.journal.back(), L"add upstream account");
    EXPECT_EQ(result, gui::IDCANCEL);
    EXPECT_EQ(offered, std::vector<QStringList>{QStringList{"Tokyo"}});
    EXPECT_EQ(m_connections.queries, std::vector<std::string>{"7 ADD UPSTREAM ACCOUNT"});
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"The connection is down or the query failed due to a communication problem.");
    EXPECT_TRUE(prompter.asked[0].flags & platform::MB_ICONERROR);

    // With an account on every connected server the dialog only says so and
    // ends with OK.
    Push(Upstream(kTokyo, L"Disconnected"));
    ui.addUpstream = [&](Accounts::CAddUpstreamAccountModel& model) {
        CAddUpstreamAccountDlg dialog(&window, model);
        result = dialog.DoModal();
    };
    window.SendCommand(33064, gui::BN_CLICKED);
    EXPECT_EQ(result, gui::IDOK);
    EXPECT_EQ(m_connections.queries.size(), 1u);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].text, L"Upstream accounts have been setup for all available servers");
}
}
