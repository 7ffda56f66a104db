// An account connecting to the scripted trading server: its settings, the
// silent login and the login rounds, the chat session and its reconnect
// thread, and disconnecting.

#include "tests/app/AccountsFixture.h"

#include "actions/MultiActionRecord.h"
#include "actions/MultiActionResults.h"
#include "actions/PriceActionSerializers.h"
#include "actions/PriceInsAction.h"
#include "packages/NetPackageFactory.h"
#include "records/ManifestManagerImpl.h"
#include "records/RecordSerializers.h"
#include "records/SerializerContainer.h"
#include "records/SerializerRegistry.h"
#include "session/ClientConnectionMgr.h"
#include "session/ClientCore.h"
#include "session/OrdoSession.h"
#include "settings/GeneralSettings.h"
#include "settings/ToolsOptionsManager.h"
#include "staticdata/ClientTradingDB.h"
#include "tests/actions/StartUpKinds.h"
#include "tests/records/PriceRecordTypes.h"
#include "tests/session/SessionFakes.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/tradingserver/ScriptedTradingServer.h"

#include <chrono>
#include <thread>

namespace accountstest
{
namespace
{
using sessiontest::Journal;

class NoLog : public IConnectionLog
{
public:
    void Write(CSessionLocator, const std::wstring&) override {}
};

// The fake parts, with a real (empty) trading database behind them.
class DatabaseParts : public sessiontest::FakeSessionFactory
{
public:
    using FakeSessionFactory::FakeSessionFactory;
    class Database : public sessiontest::FakeTradingDB
    {
    public:
        using FakeTradingDB::FakeTradingDB;
        CClientTradingDB& GetTradingDB() override { return real; }
        CClientTradingDB real;
    };
    std::unique_ptr<Zentry::ServerConnection::ISessionTradingDB> MakeTradingDB() override
    {
        return std::make_unique<Database>(m_log);
    }
    Journal m_log;
};

// What both ends serialise price records and actions with.
std::shared_ptr<CSerializerContainer> PriceSerializers()
{
    static Serialization::CSerializerRegistry registry;
    static const bool registered = [] {
        recordstest::EnsurePriceRecordTypes();
        RegisterRecordSerializers(registry);
        RegisterPriceActionSerializers(registry);
        return true;
    }();
    (void)registered;
    auto serializers = std::make_shared<CSerializerContainer>();
    registry.FillContainer(CapabilityManifest::CManifest(), *serializers);
    return serializers;
}

class RecordingSink : public Accounts::CNotificationSink
{
public:
    void OnAccountConnectionChanged(Accounts::CAccount& account, int autoConnect) override
    {
        events.push_back(account.GetName() + L" " + std::to_wstring(autoConnect));
    }
    void OnServerWorkbooksUpdated(Accounts::CAccount&) override {}
    std::vector<std::wstring> events;
};
}

class AccountConnect : public ::testing::Test
{
protected:
    AccountConnect()
        : server(Options()), chatServer(ChatOptions())
    {
        // The servers' names in the messages are resource texts.
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        actionstest::RegisterStartUpKinds();
        CorePackageTypes::RegisterPackageKind<CoreActionTypes::CMultiActionRecord>(packages);
        CorePackageTypes::RegisterPackageKind<CMultiActionResults>(packages);
        CorePackageTypes::RegisterPackageKind<CoreActionTypes::CMultiActionRecord>(server.GetFactory());
        EXPECT_TRUE(server.Start());
        EXPECT_TRUE(chatServer.Start());
        testsupport::ScriptedAnswer prices;
        prices.replies = {CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(
            new CoreActionTypes::CMultiActionRecord())};
        server.ScriptAlways(L"GET ALL PRICES", prices);
        core = std::make_unique<CClientCore>(
            delayed,
            [this](IStorePackages& store) {
                auto made = std::make_unique<CClientConnectionMgr>(
                    L"Zentry", 3, store, packages, CClientConnectionParams::kClientVersion, manifests,
                    [](CSessionLocator, const CServerLoginResponse&, CSessionContext&) { return PriceSerializers(); });
                made->SetConnectionLog(&log);
                return made;
            },
            [this](CClientPackageStorage&) { return std::make_unique<sessiontest::FakeChatCollection>(journal); },
            CClientCore::CCollectionServices{processor, durations, hooks, nullptr});
        QuintrelServers::CKxAccountServices& services = world.type->GetServices();
        services.core = core.get();
        services.makeSession = [this](QuintrelServers::CKxAccount& account) {
            return std::make_unique<Zentry::ServerConnection::COrdoSession>(
                account, *core, delayed,
                Zentry::ServerConnection::COrdoSession::CServices{parts, settings, hooks});
        };
        world.list.SetNotificationSink(&sink);
    }

    ~AccountConnect() override
    {
        // The accounts disconnect before the core goes.
        kx::CBitBucket none;
        world.list.Load(none, nullptr);
        core.reset();
    }

    static testsupport::ServerOptions Options()
    {
        testsupport::ServerOptions options;
        options.users = {{L"ann", L"secret"}};
        options.negotiate = [](const CConnectionRecord&) { return PriceSerializers(); };
        return options;
    }
    static testsupport::ServerOptions ChatOptions()
    {
        testsupport::ServerOptions options;
        // Nobody the account logs in as: every chat login is refused.
        options.users = {{L"nobody", L"x"}};
        return options;
    }

    // An account for the server with its own (direct) connection options.
    QuintrelServers::CKxAccount& MakeAccount(const std::wstring& password)
    {
        auto made = world.MakeAccount(L"Main", L"127.0.0.1", L"ann");
        made->GetMainEndpoint().port = server.Port();
        made->GetChatEndpoint().port = chatServer.Port();
        made->SetFlags(CAccountLoginDetails::kOwnProxySettings);
        if (!password.empty())
        {
            made->SetPassword(password);
            made->SetFlags(CAccountLoginDetails::kPasswordRemembered);
        }
        return static_cast<QuintrelServers::CKxAccount&>(world.list.Insert(std::move(made)));
    }

    size_t ChatLogins() const
    {
        size_t count = 0;
        for (const auto& received : chatServer.GetReceived())
            if (received.family == 2 && received.typeId == 1)
                ++count;
        return count;
    }

    std::vector<std::wstring> Captions() const
    {
        std::vector<std::wstring> captions;
        for (const auto& asked : world.prompter.asked)
            captions.push_back(asked.caption);
        return captions;
    }

    size_t Count(const std::wstring& entry) const
    {
        return static_cast<size_t>(std::count(world.ui.journal.begin(), world.ui.journal.end(), entry));
    }

    testsupport::ScriptedTradingServer server;
    testsupport::ScriptedTradingServer chatServer;
    CorePackageTypes::CNetPackageFactory packages;
    CapabilityManifest::impl::CManifestManagerImpl manifests;
    NoLog log;
    testsupport::FakeMonotonicClock clock;
    CClientCore::CDelayedActionMgr delayed{clock};
    Journal journal;
    sessiontest::FakeProcessor processor{journal};
    sessiontest::FakeColourDurations durations;
    sessiontest::FakeUserInterface hooks{journal};
    sessiontest::FakeSessionSettings settings;
    DatabaseParts parts{journal};
    RecordingSink sink;
    std::unique_ptr<CClientCore> core;
    const CGeneralSettings multi = MultiAccounts(true);
    AccountsWorld world{L"k", &multi};
};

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

TEST_F(AccountConnect, RefusedChatIsRetriedEachInterval)
{
    QuintrelServers::CKxAccount& account = MakeAccount(L"secret");
    account.SetChatEnabled(true);
    account.GetChatEndpoint().reconnectInterval = 1;
    ASSERT_TRUE(account.Connect(nullptr, 1));
    EXPECT_TRUE(account.IsConnected());
    EXPECT_TRUE(account.HasReconnectThread());
    // The chat failure is shown once; the account's connect still worked.
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"Error Connecting"}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ChatLogins() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_GE(ChatLogins(), 3u);
    account.Disconnect();
    EXPECT_FALSE(account.HasReconnectThread());
    EXPECT_EQ(account.GetChatSession(), nullptr);
}

TEST_F(AccountConnect, DisconnectDuringTheWaitReturnsPromptly)
{
    QuintrelServers::CKxAccount& account = MakeAccount(L"secret");
    account.SetChatEnabled(true);
    ASSERT_EQ(account.GetChatEndpoint().reconnectInterval, 30);
    ASSERT_TRUE(account.Connect(nullptr, 1));
    ASSERT_TRUE(account.HasReconnectThread());
    const auto start = std::chrono::steady_clock::now();
    account.Disconnect();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(ChatLogins(), 1u);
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
    CGeneralSettings& general = CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings();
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
}
