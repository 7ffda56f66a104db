// The trading-server session against the scripted trading server: its
// connect, start, load and resume, the notifications it reacts to, and its
// goodbye to the server.

#include "NetUtils/HandShakePackage.h"
#include "actions/InstAttributesDataAction.h"
#include "records/BlobField.h"
#include "records/DealRecord.h"
#include "packages/TSCommand.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"
#include "session/ZentryInternalNotification.h"
#include "platform/threads/NestedLoop.h"
#include "tests/records/DealRecordTypes.h"
#include "tests/session/InstAttributesTesting.h"
#include "tests/session/SessionServerFixture.h"

#include <optional>

using namespace sessiontest;
using Zentry::ServerConnection::COrdoSession;
using Zentry::ServerConnection::CServerSession;

namespace ordosessiontest
{
// The progress codes and notification types in the store, in order, as
// "p<code>" and "n<type>", with the other packages as "<family>/<id>".
std::vector<std::string> Queued(CClientPackageStorage& store)
{
    std::vector<std::string> queued;
    CPackagePtr package;
    while (store.TakeNextPackage(package))
    {
        if (const auto* progress = dynamic_cast<const CComsProgressPackage*>(package.get()))
            queued.push_back("p" + std::to_string(progress->GetProgressCode()));
        else if (const auto* notice = dynamic_cast<const CZentryInternalNotification*>(package.get()))
            queued.push_back("n" + std::to_string(notice->GetNotificationType()));
        else
            queued.push_back(std::to_string(package->GetFamily()) + "/" + std::to_string(package->GetTypeId()));
    }
    return queued;
}

TEST_F(SessionServer, ASessionAnnouncesItselfAndConnectsUnderItsAccount)
{
    MakeCore();
    session = std::make_unique<COrdoSession>(account, *core, delayed,
                                             COrdoSession::CServices{factory, settings, userInterface});
    EXPECT_EQ(core->GetSessionCollection().FindSession(CSessionLocator(kAccount)), session.get());
    CPackagePtr first;
    ASSERT_TRUE(core->GetPackageStore().TakeNextPackage(first));
    const auto* made = dynamic_cast<const CComsProgressPackage*>(first.get());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetOwnerWord(), 7u);
    EXPECT_EQ(made->GetProgressCode(), 9);

    // A chat session of the same account uses bit 30.
    CServerSession chat(account, CSessionLocator(kAccount | CServerSession::kChatConnectorBit), *manager,
                        core->GetPackageStore());
    ASSERT_TRUE(core->GetPackageStore().TakeNextPackage(first));
    EXPECT_EQ(first->GetOwnerWord(), 0x40000007u);
}

// A listener told that a session goes may still read the session's parts,
// as a deal window refilling its company list does.
TEST_F(SessionServer, ListenersToldOfTheRemovalStillReachTheSessionsParts)
{
    class PartsReader : public Zentry::ServerConnection::COrdoSubscriber
    {
    public:
        explicit PartsReader(Zentry::ServerConnection::COrdoCollection& sessions) : m_sessions(sessions) {}
        bool OnConnectionProgress(const CComsProgressPackage& progress) override
        {
            if (progress.GetProgressCode() != CComsProgressPackage::SessionRemoved)
                return false;
            for (const auto& [id, found] : m_sessions.GetSessions())
                if (found)
                    companies.push_back(found->GetSessionTradingDB().GetUserCompanyId());
            return false;
        }
        std::vector<int32_t> companies;

    private:
        Zentry::ServerConnection::COrdoCollection& m_sessions;
    };
    MakeCore();
    session = std::make_unique<COrdoSession>(account, *core, delayed,
                                             COrdoSession::CServices{factory, settings, userInterface});
    PartsReader reader(core->GetSessionCollection());
    core->GetSessionCollection().Subscribe(&reader);
    session.reset();
    EXPECT_EQ(reader.companies.size(), 1u);
    EXPECT_TRUE(core->GetSessionCollection().GetSessions().empty());
    core->GetSessionCollection().Unsubscribe(&reader);
}

// The keepalive setting reaches the connector clamped, the server's flags
// come back, and the account follows the option the server granted.
TEST_F(SessionServer, ConnectTakesTheServersFlags)
{
    testsupport::LoginAnswer login;
    login.sessionFlags = CServerSession::LoginOption | CServerSession::LoginPasswordChangeDemanded;
    server.SetLoginAnswer(login);
    Connect(10);
    EXPECT_TRUE(session->IsConnected());
    EXPECT_TRUE(session->IsOptionGranted());
    EXPECT_TRUE(session->IsPasswordChangeDemanded());
    EXPECT_TRUE(account.HasFlags(Zentry::ServerConnection::IServerSessionAccount::OptionRequested));
    ASSERT_TRUE(session->GetLoginInformation());
    EXPECT_EQ(session->GetLoginInformation()->GetServerText(), L"Scripted trading server");
    EXPECT_EQ(server.GetCommands().front(), std::make_pair(std::wstring(L"SET SOFT KEEPALIVE"), 30000));
    EXPECT_EQ(session->GetDescription(), L"127.0.0.1");
    session->ClearPasswordChangeDemanded();
    EXPECT_FALSE(session->IsPasswordChangeDemanded());
}

// The keepalive setting in seconds reaches the connector in milliseconds,
// held to 30 to 240 seconds however large the setting; a connected session
// connects again with each setting.
TEST_F(SessionServer, TheKeepaliveSettingIsHeldToItsBounds)
{
    Connect();
    const struct
    {
        uint32_t seconds;
        int32_t milliseconds;
    } cases[] = {
        {10, 30000}, {60, 60000}, {600, 240000}, {4294968, 240000}, {0xFFFFFFFF, 240000}, {0, 30000},
    };
    for (const auto& c : cases)
    {
        CServerSession::CServerDetails details;
        details.host = L"127.0.0.1";
        details.port = server.Port();
        details.keepAliveSeconds = c.seconds;
        std::wstring message;
        ASSERT_TRUE(session->Connect(L"Trading", details, false, nullptr, message)) << Narrow(message);
        std::optional<int32_t> sent;
        for (const auto& [command, argument] : server.GetCommands())
            if (command == L"SET SOFT KEEPALIVE")
                sent = argument;
        EXPECT_EQ(sent, c.milliseconds) << c.seconds;
    }
}

// The account follows the flags that come back, whether the connect
// succeeded or not. A failed attempt returns the flags it sent: an account
// that asked for the option keeps it and its pending change, one that did
// not ask takes its change back; a login the server answers without the
// option takes the change back too.
TEST_F(SessionServer, TheAccountFollowsTheReturnedFlagsAfterEveryConnect)
{
    using Account = Zentry::ServerConnection::IServerSessionAccount;
    testsupport::LoginAnswer refusal;
    refusal.kind = testsupport::LoginAnswer::Handshake;
    refusal.handshake = HandshakeAnswer{2, false, 8, 0, L"Go away."};
    const struct
    {
        bool refused;
        uint32_t flags;
        uint32_t after;
        bool restored;
    } cases[] = {
        {true, Account::ChangePending | Account::OptionRequested, Account::ChangePending | Account::OptionRequested,
         false},
        {true, Account::ChangePending, 0, true},
        {false, Account::ChangePending | Account::OptionRequested, 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.refused) + " " + std::to_string(c.flags));
        session.reset();
        core.reset();
        server.SetLoginAnswer(c.refused ? refusal : testsupport::LoginAnswer{});
        MakeCore();
        session = std::make_unique<COrdoSession>(account, *core, delayed,
                                                 COrdoSession::CServices{factory, settings, userInterface});
        account.flags = c.flags;
        account.pendingChanges = {L"new"};
        parts.clear();
        CServerSession::CServerDetails details;
        details.host = L"127.0.0.1";
        details.port = server.Port();
        std::wstring message;
        EXPECT_EQ(session->Connect(L"Trading", details, true, nullptr, message), !c.refused);
        EXPECT_EQ(account.flags, c.after);
        EXPECT_EQ(PartsHeard("account restores 1 changes"), c.restored);
        EXPECT_EQ(account.pendingChanges.empty(), c.restored);
        if (!c.refused)
            continue;
        EXPECT_EQ(message, L"Your Login to Trading on 127.0.0.1 has failed for account 'Ann'. Go away.");
        EXPECT_FALSE(session->IsConnected());
        // The connector is gone again.
        EXPECT_THROW(manager->IsConnected(CSessionLocator(kAccount)), ClientConnection::XBadConnector);
    }
}

// Start: the login step, a fresh subscription and the load in order, the
// prices reloaded through the package store.
TEST_F(SessionServer, StartLoadsInOrder)
{
    settings.withholdPrices = true;
    Connect();
    server.ScriptAlways(L"GET ALL PRICES", Answer({Prices()}));
    parts.clear();
    RecordingProgress progress;
    session->Start(progress);
    EXPECT_EQ(Commands(), (std::vector<std::wstring>{L"SET SOFT KEEPALIVE", L"SET USER PROFILE",
                                                     L"START SUBSCRIBING", L"GET ALL PRICES"}));
    const CorePackageTypes::CTSCommand* profile = LastCommand(server, L"SET USER PROFILE");
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->IntegerArgs[0], 0);
    EXPECT_EQ(profile->IntegerArgs[1], 1);
    EXPECT_EQ(profile->IntegerArgs[2], 1);
    EXPECT_EQ(progress.texts, (std::vector<std::wstring>{L"Retrieving data for Ann ( on 127.0.0.1)..."}));
    EXPECT_EQ(parts, (Journal{"summaries reset", "database clear", "summaries reset", "database load 6945791",
                              "implied static data", "live deals reset 7", "deleted deals reset 7", "summaries reset",
                              "implied stop", "wait cursor", "end wait cursor"}));
    EXPECT_EQ(factory.lastInstrumentDealCacheSize, 50);
    // Without the market-event rights the session keeps the empty cache it
    // was made with.
    EXPECT_EQ(factory.marketEventsCachesMade, 0);
    EXPECT_EQ(&session->GetMarketEventsCache(), factory.marketEvents);
    EXPECT_TRUE(session->ArePricesLoaded());
    EXPECT_FALSE(session->ArePricesReloaded());

    session->AfterStart();
    // The notification comes before the prices, then the start is announced.
    std::vector<std::string> queued = Queued(core->GetPackageStore());
    const auto notice = std::find(queued.begin(), queued.end(), "n0");
    ASSERT_NE(notice, queued.end());
    ASSERT_NE(notice + 1, queued.end());
    EXPECT_EQ(*(notice + 1), "3/40");
    EXPECT_EQ(queued.back(), "p11");
}

// The account's reconnect setting in seconds reaches the connector in
// milliseconds, counted without overflow (the longest wait the connector
// takes); a negative setting means never.
TEST_F(SessionServer, TheReconnectSettingReachesTheConnectorWithoutOverflow)
{
    for (const int32_t seconds : {3000000, -5})
    {
        SCOPED_TRACE(seconds);
        account.reconnectSeconds = seconds;
        Start();
        std::vector<std::string> queued = Queued(core->GetPackageStore());
        server.DropConnections();
        // The lost session's thread waits to reconnect, or ends.
        const bool reconnects = seconds > 0;
        const CSessionLocator connector(kAccount);
        ASSERT_TRUE(testsupport::PumpUntil(
            [&] {
                const std::vector<std::string> more = Queued(core->GetPackageStore());
                queued.insert(queued.end(), more.begin(), more.end());
            },
            [&] {
                return reconnects ? manager->IsReconnectPending(connector)
                                  : std::count(queued.begin(), queued.end(), "p8") != 0;
            },
            std::chrono::seconds(10)));
        EXPECT_EQ(manager->IsReconnectPending(connector), reconnects);
        session.reset();
        core.reset();
    }
}

TEST_F(SessionServer, StartFailuresCarryTheirTexts)
{
    const struct
    {
        std::function<void(SessionServer&)> arrange;
        const wchar_t* text;
    } cases[] = {
        {[](SessionServer& t) { t.server.Script(L"START SUBSCRIBING", Answer({}, HandshakeAnswer{5})); },
         L"Could not subscribe to server"},
        {[](SessionServer& t) { t.factory.database->loader = [](auto&, auto, std::wstring&) { return false; }; },
         L"Could not retrieve information for Client Trading Database"},
        {[](SessionServer& t) {
             t.factory.database->loader = [](auto&, auto, std::wstring& error) {
                 error = L"Could not load the instruments.";
                 return false;
             };
         },
         L"Could not load the instruments."},
        {[](SessionServer& t) { t.factory.liveDeals->resets = false; }, L"Deal Cache failed to reset"},
        {[](SessionServer& t) { t.factory.deletedDeals->resets = false; }, L"Deleted Deal Cache failed to reset"},
        // A refusal's handshake text is not the reload's: the query has none.
        {[](SessionServer& t) { t.server.Script(L"GET ALL PRICES", Answer({}, HandshakeAnswer{5, false, 0, 0, L"No prices today."})); },
         L"Could not refresh prices from the remote server: The operation failed"},
        {[](SessionServer& t) { t.server.Script(L"GET ALL PRICES", Answer({})); },
         L"Could not refresh prices from the remote server: Server failed to send a result package"},
        // Last, the market events cache of a user who may see them.
        {[](SessionServer& t) {
             t.server.Script(L"GET ALL PRICES", Answer({Prices()}));
             t.factory.database->rights = {{33, 1}};
             t.factory.marketEventsFailure = "Client timeout during query.";
         },
         L"Client timeout during query."},
    };
    for (const auto& c : cases)
    {
        session.reset();
        core.reset();
        Connect();
        c.arrange(*this);
        RecordingProgress progress;
        try
        {
            session->Start(progress);
            ADD_FAILURE() << "no failure for " << Narrow(c.text);
        }
        catch (const kx::_std_exception<std::exception>& e)
        {
            EXPECT_EQ(GetExceptionMessage(e), c.text);
        }
    }
}

// A demanded password change: the dialog over the progress, then the new
// password goes to the account and the connector; Cancel fails the start,
// whose login step could not set the connection up.
TEST_F(SessionServer, ADemandedPasswordChangeMustBeCompleted)
{
    testsupport::LoginAnswer login;
    login.sessionFlags = CServerSession::LoginPasswordChangeDemanded;
    server.SetLoginAnswer(login);
    server.ScriptAlways(L"GET ALL PRICES", Answer({Prices()}));
    Connect();
    account.pendingChanges = {L"brand new"};
    RecordingProgress progress;
    const std::wstring old = L"old one";
    session->Start(progress, &old);
    EXPECT_TRUE(PartsHeard("password dialog old one demanded"));
    EXPECT_EQ(account.password, L"brand new");
    EXPECT_FALSE(session->IsPasswordChangeDemanded());

    session.reset();
    core.reset();
    Connect();
    userInterface.passwordDialogOk = false;
    try
    {
        session->Start(progress);
        ADD_FAILURE() << "the start went on";
    }
    catch (const COrdoSession::XFailedRequiredPasswordChange&)
    {
        ADD_FAILURE() << "the refusal left the start as it is";
    }
    catch (const kx::_std_exception<std::exception>& e)
    {
        EXPECT_EQ(GetExceptionMessage(e), L"Could not set connection options");
    }
}

// A broker keeps the company in focus across a load, and loses it when the
// server refuses it; the load goes on either way.
TEST_F(SessionServer, ABrokersFocusIsRestoredOrLost)
{
    factory.setUpDatabase = [](FakeTradingDB& database) { database.companyType = FakeTradingDB::CompanyBroker; };
    Start();
    std::wstring error;
    EXPECT_TRUE(session->SetFocus(CUserId(12, 34), error));
    EXPECT_EQ(session->GetCompanyInFocus(), 12);
    EXPECT_TRUE(session->HasCompanyInFocus());
    EXPECT_TRUE(PartsHeard("links follow 12/34"));
    const CorePackageTypes::CTSCommand* focus = LastCommand(server, L"SET TRADING COMPANY IN FOCUS");
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->IntegerArgs[0], 12);
    EXPECT_EQ(focus->IntegerArgs[1], 34);
    std::vector<std::string> queued = Queued(core->GetPackageStore());
    EXPECT_NE(std::find(queued.begin(), queued.end(), "n5"), queued.end());
    // Only the trader changes: notification 6; the same pair: nothing.
    EXPECT_TRUE(session->SetFocus(CUserId(12, 35), error));
    queued = Queued(core->GetPackageStore());
    EXPECT_NE(std::find(queued.begin(), queued.end(), "n6"), queued.end());
    const size_t commands = server.GetCommands().size();
    EXPECT_TRUE(session->SetFocus(CUserId(12, 35), error));
    EXPECT_EQ(server.GetCommands().size(), commands);

    // A refusal leaves the focus as it was.
    server.Script(L"SET TRADING COMPANY IN FOCUS", Answer({}, HandshakeAnswer{5, false, 0, 0, L"Not yours."}));
    EXPECT_FALSE(session->SetFocus(CUserId(13, 1), error));
    EXPECT_EQ(error, L"Not yours.");
    EXPECT_EQ(session->GetTraderInFocus(), CUserId(12, 35));

    // Resumed afresh with the focus refused: none, and the load goes on.
    server.Script(L"SET TRADING COMPANY IN FOCUS", Answer({}, HandshakeAnswer{5}));
    session->ClearStartupPending();
    EXPECT_TRUE(session->Resume());
    EXPECT_EQ(session->GetTraderInFocus(), CUserId::Null);
    EXPECT_FALSE(session->HasCompanyInFocus());
}

// A resume after a reconnect: the login step in the "Reconnecting..." wait
// dialog, then the subscription resumed (5: the data stays) or started
// afresh (4: everything is loaded again).
TEST_F(SessionServer, ResumeKeepsOrReloadsTheData)
{
    Start();
    ASSERT_TRUE(DispatchUntil([&] { return PartsHeard("time refresher start 60000"); }));
    // The first login's code 4 came while the start was pending.
    const std::vector<std::wstring> before = Commands();
    EXPECT_EQ(std::count(before.begin(), before.end(), L"RESUME SUBSCRIPTION"), 0);

    parts.clear();
    server.DropConnections();
    ASSERT_TRUE(DispatchUntil([&] { return PartsHeard("time refresher start 60000"); }));
    EXPECT_TRUE(PartsHeard("time refresher stop"));
    EXPECT_TRUE(PartsHeard("wait dialog 10115 Reconnecting... / Please wait..."));
    EXPECT_TRUE(PartsHeard("wait dialog closed"));
    EXPECT_FALSE(PartsHeard("database load 6945791"));
    EXPECT_EQ(Commands().back(), L"RESUME SUBSCRIPTION");

    parts.clear();
    server.Script(L"RESUME SUBSCRIPTION", Answer({}, HandshakeAnswer{2}));
    server.DropConnections();
    ASSERT_TRUE(DispatchUntil([&] { return PartsHeard("time refresher start 60000"); }));
    EXPECT_TRUE(PartsHeard("database load 6945791"));
    EXPECT_EQ(Commands().back(), L"GET ALL PRICES");
}


// The instruments' attribute records are kept under their locators: a later
// record replaces the values, one without values removes them, one that does
// not read leaves everything; a load clears them all.
TEST_F(SessionServer, InstrumentAttributesAreKeptByInstrumentUntilTheNextLoad)
{
    Start();
    const auto values = [&](uint32_t instrument) {
        const std::vector<uint8_t>* found = session->FindInstrumentAttributes(CInstLocator(instrument, 0, 0, 0, 0));
        return found ? *found : std::vector<uint8_t>{0xEE};
    };
    EXPECT_TRUE(session->ApplyInstrumentAttributes(*AttributesFor(101, {1, 2, 3})));
    EXPECT_TRUE(session->ApplyInstrumentAttributes(*AttributesFor(102, {5})));
    EXPECT_EQ(values(101), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(session->ApplyInstrumentAttributes(*AttributesFor(101, {9, 8})));
    EXPECT_EQ(values(101), (std::vector<uint8_t>{9, 8}));
    EXPECT_TRUE(session->ApplyInstrumentAttributes(*AttributesFor(101, {})));
    EXPECT_EQ(values(101), std::vector<uint8_t>{0xEE});
    EXPECT_TRUE(session->ApplyInstrumentAttributes(*AttributesFor(0, {})));
    EXPECT_TRUE(session->ApplyInstrumentAttributes(CInstAttributesDataAction()));
    EXPECT_EQ(values(102), std::vector<uint8_t>{5});

    // A resume that the server starts afresh loads again.
    server.Script(L"RESUME SUBSCRIPTION", Answer({}, HandshakeAnswer{2}));
    parts.clear();
    session->ClearStartupPending();
    ASSERT_TRUE(session->Resume());
    ASSERT_TRUE(PartsHeard("database load 6945791"));
    EXPECT_EQ(values(102), std::vector<uint8_t>{0xEE});
}

// A deal change goes to both deal caches, the deleted one first.
TEST_F(SessionServer, ADealChangeGoesToBothDealCaches)
{
    recordstest::EnsureDealRecordTypes();
    Start();
    parts.clear();
    EXPECT_TRUE(session->ApplyDealChange(CDealRecord()));
    EXPECT_EQ(parts, (Journal{"deleted deals deal", "live deals deal"}));
}

TEST_F(SessionServer, AResumeThatFailsQueuesItsNotification)
{
    Start();
    Queued(core->GetPackageStore());
    session->ClearStartupPending();
    server.Script(L"RESUME SUBSCRIPTION", Answer({}, HandshakeAnswer{5}));
    EXPECT_FALSE(session->Resume());
    EXPECT_EQ(Queued(core->GetPackageStore()), (std::vector<std::string>{"n14"}));

    // After a reload cut short, the next resume asks for a full start.
    server.Script(L"RESUME SUBSCRIPTION", Answer({}, HandshakeAnswer{2}));
    server.Script(L"GET ALL PRICES", Answer({}, HandshakeAnswer{5}));
    EXPECT_FALSE(session->Resume());
    EXPECT_TRUE(session->Resume());
    EXPECT_EQ(Commands().back(), L"GET ALL PRICES");
    const std::vector<std::wstring> all = Commands();
    EXPECT_EQ(all[all.size() - 2], L"START SUBSCRIBING");

    testsupport::LoginAnswer login;
    login.sessionFlags = CServerSession::LoginPasswordChangeDemanded;
    server.SetLoginAnswer(login);
    userInterface.passwordDialogOk = false;
    Queued(core->GetPackageStore());
    server.DropConnections();
    ASSERT_TRUE(DispatchUntil([&] { return Heard("session 7 disconnect account") || PartsHeard("account disconnect"); }));
}

// The connection drops and logs in again while a resume's demanded password
// change is still being asked: that login joins the resume in hand, which
// logs in again once its dialog is answered, instead of a second dialog over
// the first whose later refusal would disconnect the resumed account.
TEST_F(SessionServer, ALoginWhileTheResumeAsksForThePasswordJoinsThatResume)
{
    Start();
    ASSERT_TRUE(DispatchUntil([&] { return PartsHeard("time refresher start 60000"); }));
    testsupport::LoginAnswer login;
    login.sessionFlags = CServerSession::LoginPasswordChangeDemanded;
    server.SetLoginAnswer(login);
    account.pendingChanges = {L"brand new"};
    const auto dialogs = [&] { return std::count(parts.begin(), parts.end(), "password dialog  demanded"); };
    const auto profiles = [&] {
        const std::vector<std::wstring> names = Commands();
        return std::count(names.begin(), names.end(), L"SET USER PROFILE");
    };
    const auto subscriptions = [&] {
        const std::vector<std::wstring> names = Commands();
        return std::count(names.begin(), names.end(), L"RESUME SUBSCRIPTION") +
               std::count(names.begin(), names.end(), L"START SUBSCRIBING");
    };
    const long subscriptionsBefore = subscriptions();
    bool relogged = false;
    long profilesBefore = 0;
    userInterface.duringPasswordDialog = [&]
    {
        // A modal dialog: the window thread handles what arrives meanwhile.
        const platform::CNestedLoop dialog;
        parts.clear();
        server.DropConnections();
        relogged = DispatchUntil([&] { return PartsHeard("time refresher stop"); }) &&
                   DispatchUntil([&] { return session->IsConnected(); });
        profilesBefore = profiles();
        DispatchUntil([&] { return dialogs() > 0; }, std::chrono::milliseconds(500));
        return true;
    };
    parts.clear();
    server.DropConnections();
    ASSERT_TRUE(DispatchUntil([&] { return PartsHeard("time refresher start 60000"); }));
    ASSERT_TRUE(relogged);
    EXPECT_EQ(dialogs(), 0) << "a second password dialog over the first";
    EXPECT_FALSE(PartsHeard("account disconnect"));
    EXPECT_EQ(account.password, L"brand new");
    // The login that came meanwhile hears the user's profile too, and one
    // subscription is restarted.
    EXPECT_GT(profiles(), profilesBefore);
    EXPECT_EQ(subscriptions(), subscriptionsBefore + 1);
}

TEST_F(SessionServer, NotificationsTheSessionReactsTo)
{
    Start();
    ASSERT_TRUE(DispatchUntil([&] { return session->ArePricesReloaded(); }));
    EXPECT_TRUE(factory.implied->IsFrontEndEnabled());
    EXPECT_TRUE(factory.implied->IsExternalEnabled());

    parts.clear();
    const auto notify = [&](uint32_t type) {
        return session->HandleInternalNotification(CZentryInternalNotification(kAccount, type));
    };
    EXPECT_TRUE(notify(1));
    EXPECT_TRUE(notify(2));
    EXPECT_TRUE(notify(13));
    EXPECT_TRUE(notify(14));
    EXPECT_EQ(parts, (Journal{"implied recalculate", "implied recalculate", "time refresher now"}));

    // The time check: above the threshold (60 s) and taken by the database.
    FakeTimeRefresher& refresher = *factory.refresher;
    factory.database->serverTime = CSystemTime(2026, 3, 1, 2, 10, 0, 0, 0);
    EXPECT_TRUE(notify(8)); // no time received yet
    refresher.hasTime = true;
    refresher.lastTime = CSystemTime(2026, 3, 1, 2, 10, 1, 0, 0);
    EXPECT_TRUE(notify(8)); // exactly the threshold
    refresher.lastTime = CSystemTime(2026, 3, 1, 2, 9, 58, 59, 0);
    EXPECT_TRUE(notify(8));
    EXPECT_EQ(Queued(core->GetPackageStore()), (std::vector<std::string>{"n9"}));
    refresher.accepted = false;
    EXPECT_TRUE(notify(8));
    EXPECT_TRUE(Queued(core->GetPackageStore()).empty());
}

// The settings the session follows: the implied-price options reconfigure
// its engine, the general options go to the server.
TEST_F(SessionServer, SettingsChangesReachTheEngineAndTheServer)
{
    Start();
    EXPECT_TRUE(PartsHeard("implied configure 2 0 0"));
    settings.calsDepth = 0;
    settings.Notify(2);
    EXPECT_TRUE(PartsHeard("implied configure 0 0 1"));
    settings.removePrices = true;
    settings.Notify(3);
    const CorePackageTypes::CTSCommand* profile = LastCommand(server, L"SET USER PROFILE");
    ASSERT_TRUE(server.WaitUntil([&] { return (profile = LastCommand(server, L"SET USER PROFILE")) &&
                                               profile->IntegerArgs[0] == 1; }));
    session.reset();
    EXPECT_TRUE(settings.listeners.empty());
}

// The user profile goes to the server only over a live connection: a
// settings change before the connect sends nothing, and the profile sent
// once connected carries the settings as they are then.
TEST_F(SessionServer, TheUserProfileGoesOnlyOverALiveConnection)
{
    MakeCore();
    session = std::make_unique<COrdoSession>(account, *core, delayed,
                                             COrdoSession::CServices{factory, settings, userInterface});
    EXPECT_FALSE(session->SendUserProfile());
    settings.removePrices = true;
    settings.Notify(3);
    EXPECT_TRUE(server.GetCommands().empty());

    CServerSession::CServerDetails details;
    details.host = L"127.0.0.1";
    details.port = server.Port();
    std::wstring message;
    ASSERT_TRUE(session->Connect(L"Trading", details, true, nullptr, message)) << Narrow(message);
    EXPECT_TRUE(session->SendUserProfile());
    const CorePackageTypes::CTSCommand* profile = LastCommand(server, L"SET USER PROFILE");
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->IntegerArgs[0], 1);
}

// The goodbye goes only to servers that know it, and only while connected.
TEST_F(SessionServer, UserDisconnectOnlyToNewerServers)
{
    for (const uint32_t version : {0x08030000u, 0x08040000u})
    {
        server.ScriptAlways(L"GET ALL PRICES", Answer({Prices()}));
        factory.setUpDatabase = [version](FakeTradingDB& database) { database.versionWord = version; };
        Connect();
        session.reset();
        const std::vector<std::wstring> commands = Commands();
        const bool sent = std::count(commands.begin(), commands.end(), L"USER DISCONNECT") != 0;
        EXPECT_EQ(sent, version >= 0x08040000u) << std::hex << version;
        core.reset();
    }
}
}
