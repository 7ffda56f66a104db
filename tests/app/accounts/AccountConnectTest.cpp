// An account connecting to the scripted trading server: its settings, the
// silent login and the login rounds, the chat session and its reconnect
// thread, and disconnecting.

#include "tests/app/AccountConnectFixture.h"
#include "tests/NetUtils/TlsTesting.h"

#include "app/accounts/CompanyTraderSelectionUI.h"
#include "app/accounts/ZQFavoriteSelectDlg.h"
#include "platform/gui/Dialog.h"
#include "platform/text/Text.h"
#include "platform/threads/NestedLoop.h"
#include "session/SessionHandle.h"
#include "settings/FavouriteSelectionManager.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTimer>

namespace accountstest
{

TEST_F(AccountConnect, RememberedPasswordLogsInSilently)
{
    QuintrelServers::CKxAccount& account = MakeAccount(L"secret");
    ASSERT_TRUE(account.Connect(nullptr, 1)) << (world.prompter.asked.empty() ? "" : "message shown");
    EXPECT_TRUE(account.IsConnected());
    EXPECT_EQ(Count(L"login dialog 14"), 0u);
    EXPECT_TRUE(world.prompter.asked.empty());
    EXPECT_EQ(sink.events, (std::vector<std::wstring>{L"Main 1"}));
    EXPECT_EQ(Count(L"deal windows for Main"), 1u);
    const std::wstring connecting = L"Connecting to Main (Trading Server on 127.0.0.1:" +
                                    std::to_wstring(server.Port()) + L" - ZQ protocol)...";
    EXPECT_NE(std::find(world.ui.waitMessages.begin(), world.ui.waitMessages.end(), connecting),
              world.ui.waitMessages.end());
    EXPECT_FALSE(account.IsConnecting());

    // Already connected: true at once, nothing shown.
    world.ui.journal.clear();
    EXPECT_TRUE(account.Connect(nullptr, 1));
    EXPECT_TRUE(world.ui.journal.empty());

    account.Disconnect();
    EXPECT_FALSE(account.HasSession());
    EXPECT_EQ(sink.events, (std::vector<std::wstring>{L"Main 1", L"Main 0"}));
    EXPECT_EQ(Count(L"deal windows gone for Main"), 1u);
    account.Disconnect();
    EXPECT_EQ(sink.events.size(), 2u);
}

TEST_F(AccountConnect, ThreeRefusedRoundsAndNoFourth)
{
    // A remembered password the server refuses: tried silently first.
    QuintrelServers::CKxAccount& account = MakeAccount(L"stale");
    world.ui.loginAnswers = {{L"ann", L"wrong"}, {L"ann", L"wrong"}, {L"ann", L"wrong"}, {L"ann", L"secret"}};
    EXPECT_FALSE(account.Connect(nullptr, 1));
    EXPECT_EQ(Count(L"login dialog 14"), 3u);
    EXPECT_EQ(Captions(), (std::vector<std::wstring>(3, L"Error Connecting")));
    EXPECT_NE(world.prompter.asked[0].text.find(L"Your Login to Trading Server on 127.0.0.1 has failed for account "
                                                L"'Main'."),
              std::wstring::npos);
    EXPECT_FALSE(account.HasSession());
    // The failed attempt's session went with a disconnect.
    EXPECT_EQ(sink.events, (std::vector<std::wstring>{L"Main 0"}));

    // The fourth answer logs in at the next connect.
    world.prompter.asked.clear();
    EXPECT_TRUE(account.Connect(nullptr, 1));
    EXPECT_TRUE(world.prompter.asked.empty());
}

TEST_F(AccountConnect, CancelledLoginEndsTheConnect)
{
    QuintrelServers::CKxAccount& account = MakeAccount(L"");
    world.ui.loginAnswers = {{L"", L""}};
    EXPECT_FALSE(account.Connect(nullptr, 1));
    EXPECT_EQ(Count(L"login dialog 14"), 1u);
    EXPECT_TRUE(world.prompter.asked.empty());
    EXPECT_FALSE(account.HasSession());
}

TEST_F(AccountConnect, SettingsNotConfirmedEndSilently)
{
    auto made = world.MakeAccount(L"Fresh", L"127.0.0.1", L"ann");
    QuintrelServers::CKxAccount& account = static_cast<QuintrelServers::CKxAccount&>(world.list.Insert(std::move(made)));
    world.ui.acceptSettings = false;
    EXPECT_FALSE(account.Connect(nullptr, 1));
    EXPECT_EQ(world.ui.journal, (std::vector<std::wstring>{L"settings dialog auto"}));
    // Only the notice that the settings are to be checked.
    ASSERT_EQ(world.prompter.asked.size(), 1u);
    EXPECT_EQ(world.prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONINFORMATION);
    EXPECT_FALSE(account.HasSession());
}

// The chat server refuses the login: its box says so once, the account's
// connect still works, and the same login is never tried again.
TEST_F(AccountConnect, ARefusedChatLoginIsNotRetried)
{
    QuintrelServers::CKxAccount& account = MakeAccount(L"secret");
    account.SetChatEnabled(true);
    account.GetChatEndpoint().reconnectInterval = 1;
    ASSERT_TRUE(account.Connect(nullptr, 1));
    EXPECT_TRUE(account.IsConnected());
    EXPECT_FALSE(account.HasReconnectThread());
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"Error Connecting"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    EXPECT_EQ(ChatLogins(), 1u);
    account.Disconnect();
    EXPECT_EQ(account.GetChatSession(), nullptr);
}

// A chat server that cannot be reached is retried each interval until it
// answers; when it then refuses the login, the retries end there.
TEST_F(AccountConnect, AnUnreachableChatServerIsRetriedUntilItAnswers)
{
    QuintrelServers::CKxAccount& account = MakeAccount(L"secret");
    account.SetChatEnabled(true);
    account.GetChatEndpoint().reconnectInterval = 1;
    const uint16_t chatPort = chatServer.Port();
    chatServer.Stop();
    ASSERT_TRUE(account.Connect(nullptr, 1));
    EXPECT_TRUE(account.IsConnected());
    EXPECT_TRUE(account.HasReconnectThread());
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"Error Connecting"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    ASSERT_TRUE(chatServer.Start(chatPort));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ChatLogins() < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ChatLogins(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    EXPECT_EQ(ChatLogins(), 1u);
    // Only the connect's own box: the retries say nothing.
    EXPECT_EQ(Captions().size(), 1u);
    account.Disconnect();
    EXPECT_FALSE(account.HasReconnectThread());
    EXPECT_EQ(account.GetChatSession(), nullptr);
}

// A negative interval means never: the refused chat is not retried.
TEST_F(AccountConnect, ANegativeChatIntervalNeverRetries)
{
    QuintrelServers::CKxAccount& account = MakeAccount(L"secret");
    account.SetChatEnabled(true);
    account.GetChatEndpoint().reconnectInterval = -1;
    ASSERT_TRUE(account.Connect(nullptr, 1));
    EXPECT_TRUE(account.IsConnected());
    EXPECT_FALSE(account.HasReconnectThread());
    EXPECT_EQ(ChatLogins(), 1u);
}

// A disconnect inside the chat's "Error Connecting" box ends the connect
// there: an account without its session gets no deal windows, no retries of
// the chat, and the connect answers that it failed.
TEST_F(AccountConnect, ADisconnectInsideTheChatsErrorBoxEndsTheConnect)
{
    QuintrelServers::CKxAccount& account = MakeAccount(L"secret");
    account.SetChatEnabled(true);
    account.GetChatEndpoint().reconnectInterval = 1;
    world.prompter.whileAsked = [&account] { account.Disconnect(); };
    EXPECT_FALSE(account.Connect(nullptr, 1));
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"Error Connecting"}));
    EXPECT_FALSE(account.HasSession());
    EXPECT_FALSE(account.HasReconnectThread());
    EXPECT_EQ(Count(L"deal windows for Main"), 0u);
    EXPECT_EQ(sink.events, (std::vector<std::wstring>{L"Main 1", L"Main 0"}));
    EXPECT_FALSE(account.IsConnecting());
}

// A password change the server demands and the user refuses ends the
// connect with the start's failure to set the connection up.
TEST_F(AccountConnect, ARefusedDemandedPasswordChangeEndsTheConnect)
{
    testsupport::LoginAnswer login;
    login.sessionFlags = Zentry::ServerConnection::CServerSession::LoginPasswordChangeDemanded;
    server.SetLoginAnswer(login);
    hooks.passwordDialogOk = false;
    QuintrelServers::CKxAccount& account = MakeAccount(L"secret");
    EXPECT_FALSE(account.Connect(nullptr, 1));
    ASSERT_EQ(world.prompter.asked.size(), 1u);
    EXPECT_EQ(world.prompter.asked[0].text, L"Connection on Account \"Main\" Failed (Could not set connection options).");
    EXPECT_EQ(world.prompter.asked[0].caption, L"Connection Failed");
    EXPECT_EQ(world.prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONERROR);
    EXPECT_FALSE(account.HasSession());
}

TEST_F(AccountConnect, DisconnectDuringTheWaitReturnsPromptly)
{
    QuintrelServers::CKxAccount& account = MakeAccount(L"secret");
    account.SetChatEnabled(true);
    ASSERT_EQ(account.GetChatEndpoint().reconnectInterval, 30);
    // The chat server cannot be reached: the thread waits to try again.
    chatServer.Stop();
    ASSERT_TRUE(account.Connect(nullptr, 1));
    ASSERT_TRUE(account.HasReconnectThread());
    const auto start = std::chrono::steady_clock::now();
    account.Disconnect();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(account.HasReconnectThread());
}

// The session a connect makes stamps its good-till-date orders by the tools
// options: a relative duration counts from the server's present, whatever
// expiry the order had; in absolute mode a missing duration is filled from
// the expiry time.
TEST_F(AccountConnect, TheSessionStampsTheExpiryOfGoodTillDateOrders)
{
    QuintrelServers::CKxAccount& account = MakeAccount(L"secret");
    ASSERT_TRUE(account.Connect(nullptr, 1));
    ASSERT_NE(account.GetSession(), nullptr);
    CGeneralSettings& general = toolsOptions.Get().GetGeneralSettings();
    const bool wasAbsolute = general.GetGoodTillDateIsAbsolute();

    // Sends one insert of the order and answers the record the server read.
    const auto send = [&](uint32_t duration, const CSystemTime& expiry) -> std::unique_ptr<CZQRecord> {
        recordstest::EnsurePriceRecordTypes();
        auto record = std::make_unique<CZQRecord>(CInstLocator(17, 0, 0, 0, 0), 2);
        record->SetTimeInForce(TIF_GoodTillDate);
        record->SetDuration(duration);
        record->SetExpiryTime(expiry);
        auto package = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord());
        package->AddAction(std::make_unique<CPriceInsAction>(std::move(record), 1));
        auto results = CorePackageTypes::AdoptPackage(new CMultiActionResults());
        results->GetRecords().resize(1);
        testsupport::ScriptedAnswer answer;
        answer.replies = {results};
        server.ScriptPackage(CorePackageTypes::PackageKey(3, 40), answer);
        std::wstring text;
        boost::intrusive_ptr<CMultiActionResults> received;
        int32_t status = 0;
        EXPECT_TRUE(account.GetSession()->ExecuteActions(package, text, received, status)) << sessiontest::Narrow(text);
        const CPriceInsAction* sent = nullptr;
        for (const auto& got : server.GetReceived())
            if (auto* actions = dynamic_cast<CoreActionTypes::CMultiActionRecord*>(got.package.get()))
                if (!actions->GetActions().empty())
                    sent = dynamic_cast<const CPriceInsAction*>(actions->GetActions().back().get());
        return sent && sent->GetRecord() ? std::make_unique<CZQRecord>(*sent->GetRecord()) : nullptr;
    };
    const auto secondsFromNow = [](const CSystemTime& time) {
        return static_cast<double>(time.Difference(CSystemTime::Now()).TotalMilliseconds() / 1000);
    };

    general.SetGoodTillDateIsAbsolute(false);
    const auto relative = send(3600, CSystemTime(2001, 1, 0, 1, 0, 0, 0, 0));
    ASSERT_NE(relative, nullptr);
    EXPECT_NEAR(secondsFromNow(relative->GetExpiryTime()), 3600.0, 5.0);
    EXPECT_EQ(relative->GetDuration(), 3600u);

    general.SetGoodTillDateIsAbsolute(true);
    CSystemTimeSpan twoHours;
    twoHours.AddHours(2);
    const auto absolute = send(0, CSystemTime::Now() + twoHours);
    general.SetGoodTillDateIsAbsolute(wasAbsolute);
    ASSERT_NE(absolute, nullptr);
    EXPECT_NEAR(static_cast<double>(absolute->GetDuration()), 7200.0, 5.0);

    account.Disconnect();
    EXPECT_FALSE(account.HasSession());
}

// A password changed during the session goes to the running connector,
// whose key directory cannot change meanwhile, and the next login sends it.
TEST_F(AccountConnect, APasswordChangedDuringTheSessionIsSentAtTheNextLogin)
{
    QuintrelServers::CKxAccount& account = MakeAccount(L"secret");
    ASSERT_TRUE(account.Connect(nullptr, 1));
    server.Script(L"CHANGE PASSWORD", testsupport::ScriptedAnswer{});
    Zentry::ServerConnection::COrdoSession::COrdoPasswordChange change(*account.GetSession());
    std::wstring error;
    ASSERT_NO_THROW(ASSERT_TRUE(change.Change(L"secret", L"new-pw", error)) << sessiontest::Narrow(error));
    ASSERT_EQ(server.GetLoginRequests().size(), 1u);
    core->GetConnectionMgr().SetReconnectInterval(account.GetSession()->GetConnectorId(), 0);
    ASSERT_TRUE(account.GetSession()->RequestReconnect());
    ASSERT_TRUE(server.WaitUntil([&] { return server.GetLoginRequests().size() == 2; }));
    const auto logins = server.GetLoginRequests().back()->m_password.GetEntries();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_TRUE(logins.begin()->hash.Matches(L"new-pw"));
    account.Disconnect();
}

// The status column of the accounts list.
class StatusColumn : public Accounts::IAccountPropertyList
{
public:
    int InsertItem(const std::wstring&, Accounts::CAccount*, const std::wstring&, int) override { return 0; }
    bool SetItemInColumn(int, const std::wstring& text, const std::wstring& heading, int) override
    {
        if (heading == L"Status")
            status = text;
        return true;
    }
    void* GetTopLevelParent() const override { return nullptr; }
    std::wstring status;
};

// A session over an outdated TLS version says so in the accounts list.
TEST_F(AccountConnect, AnOutdatedTlsVersionShowsInTheStatus)
{
    tlstest::TrustedPki pki;
    testsupport::ServerOptions options = Options();
    options.transportMode = 2;
    options.certificatePem = tlstest::Pem(pki.trusted);
    options.keyPem = tlstest::KeyPem(pki.trusted);
    testsupport::ScriptedTradingServer tlsServer(options);
    ASSERT_TRUE(StartTradingServer(tlsServer));
    QuintrelServers::CKxAccount& account = MakeAccount(L"secret");
    account.GetMainEndpoint().host = L"localhost";
    account.GetMainEndpoint().port = tlsServer.Port();
    account.GetMainEndpoint().transportMode = 2;
    ASSERT_TRUE(account.Connect(nullptr, 1))
        << (world.prompter.asked.empty() ? std::string() : sessiontest::Narrow(world.prompter.asked.back().text));
    StatusColumn list;
    ASSERT_TRUE(account.FillProperties(list));
    EXPECT_EQ(list.status, L"Connected: " + account.GetSession()->GetDescription() + L" (TLS 1.0)");
    account.Disconnect();
}
}

namespace accountstest
{
// A disconnect handled inside a box's loop (a message box, a dialog) retires
// the account's sessions at once: the weak handles empty, the reconnect
// thread ends, every send is refused; the sessions stay whole for the frames
// that still hold them and go once no nested loop runs. A box shown by the
// disconnect's own notice may disconnect again; an account deleted meanwhile
// waits for its sessions; a connect meanwhile makes a session of its own.
TEST_F(AccountConnect, ADisconnectInsideABoxRetiresTheSessionsAndFreesThemOnceNoLoopRuns)
{
    QuintrelServers::CKxAccount& account = MakeAccount(L"secret");
    account.SetChatEnabled(true);
    ASSERT_TRUE(account.Connect(nullptr, 1));
    Zentry::ServerConnection::COrdoSession* session = account.GetSession();
    Zentry::ServerConnection::CServerSession* chat = account.GetChatSession();
    ASSERT_NE(chat, nullptr);
    const Zentry::ServerConnection::COrdoSessionHandle handle(*session);
    Zentry::ServerConnection::CRetiredSessions& held = core->GetRetiredSessions();
    {
        const platform::CNestedLoop box;
        // The notice of the disconnect shows a box whose loop disconnects
        // the account again.
        sink.whileTold = [&] {
            const platform::CNestedLoop notice;
            account.Disconnect();
        };
        account.Disconnect();
        EXPECT_EQ(sink.events, (std::vector<std::wstring>{L"Main 1", L"Main 0"}));
        EXPECT_FALSE(account.HasSession());
        EXPECT_FALSE(account.HasReconnectThread());
        EXPECT_FALSE(handle);
        EXPECT_TRUE(session->IsRetired());
        EXPECT_TRUE(chat->IsRetired());
        EXPECT_EQ(session->GetAccount().GetName(), L"Main");
        std::wstring error;
        EXPECT_FALSE(session->ReloadPrices(error));
        EXPECT_EQ(error, L"The account has disconnected.");
        EXPECT_FALSE(held.FreeIfIdle());

        // Connected again inside the same box: a session of its own, while
        // the old one is held.
        world.ui.loginAnswers = {{L"ann", L"secret"}};
        ASSERT_TRUE(account.Connect(nullptr, 1));
        EXPECT_NE(account.GetSession(), session);
        account.Disconnect();
        // Deleted: the account waits for its sessions.
        const int32_t key = account.key;
        world.list.Remove(key);
        EXPECT_TRUE(held.Holds(key));
        EXPECT_EQ(session->GetAccount().GetName(), L"Main");
    }
    EXPECT_TRUE(held.FreeIfIdle());
    EXPECT_TRUE(held.IsEmpty());
}

// A session made again while the one that went is still held has its own
// connection: freeing the old one leaves it.
TEST_F(AccountConnect, FreeingARetiredSessionLeavesTheAccountsNewConnection)
{
    QuintrelServers::CKxAccount& account = MakeAccount(L"secret");
    ASSERT_TRUE(account.Connect(nullptr, 1));
    account.Disconnect();
    world.ui.loginAnswers = {{L"ann", L"secret"}};
    ASSERT_TRUE(account.Connect(nullptr, 1));
    EXPECT_TRUE(core->GetRetiredSessions().FreeIfIdle());
    EXPECT_TRUE(account.IsConnected());
    std::wstring error;
    EXPECT_TRUE(account.GetSession()->ReloadPrices(error)) << platform::ToUtf8(error);
}
}

namespace accountstest
{
// The favourites of an account that disconnects while the favourites editor
// works on them stay as the account saved them until no nested loop runs:
// the editor's restore writes into them and the favourites list filled
// after it reads them.
TEST_F(AccountConnect, FavouritesTheEditorWorksOnOutliveADisconnectInsideIt)
{
    testsupport::EnsureGuiApplication();
    QuintrelServers::CKxAccount& account = MakeAccount(L"secret");
    ASSERT_TRUE(account.Connect(nullptr, 1));
    GetFavouriteSelection(account);
    CFavouriteSelectionManager* selection = FindFavouriteSelection(account);
    ASSERT_NE(selection, nullptr);
    QWidget host;
    QComboBox companies(&host);
    QComboBox traders(&host);
    QListWidget list(&host);
    CCompanyTraderSelectionUI favourites(account.GetSession()->GetTradingDB(), &selection->GetCompanies(), companies,
                                         traders, list, host);
    ASSERT_TRUE(favourites.FillFavourites());
    ASSERT_EQ(list.count(), 1) << "only <Other>";
    list.setCurrentRow(0);
    bool edited = false;
    QTimer::singleShot(0, [&] {
        auto* editor = dynamic_cast<CZQFavoriteSelectDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        edited = true;
        account.Disconnect();
        EXPECT_EQ(FindFavouriteSelection(account), nullptr);
        editor->SendCommand(CZQFavoriteSelectDlg::kRestoreButton, gui::BN_CLICKED);
    });
    EXPECT_TRUE(favourites.OnFavouriteChosen());
    EXPECT_TRUE(edited);
    EXPECT_EQ(list.count(), 1);
    Zentry::ServerConnection::CRetiredSessions& held = core->GetRetiredSessions();
    EXPECT_TRUE(held.Holds(account.key));
    EXPECT_TRUE(held.FreeIfIdle());
    EXPECT_TRUE(held.IsEmpty());
}
}
