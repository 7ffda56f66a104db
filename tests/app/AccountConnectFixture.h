#pragma once
// The accounts against the scripted trading server: a client core whose
// sessions are real trading sessions over fake parts, a refusing chat server,
// and the accounts world of AccountsFixture.h.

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
#include "tests/settings/ScopedToolsOptions.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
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
        if (whileTold)
            std::exchange(whileTold, nullptr)();
    }
    void OnServerWorkbooksUpdated(Accounts::CAccount&) override {}
    std::vector<std::wstring> events;
    // Runs once, while the sink is told of the next change.
    std::function<void()> whileTold;
};
}

class AccountConnect : public ::testing::Test
{
protected:
    // A fixture of a layer above may give the chat server's options and the
    // core's chat registry (by default a fake one).
    explicit AccountConnect(testsupport::ServerOptions chatOptions = ChatOptions(),
                            CClientCore::ChatCollectionFactory chats = {})
        : server(Options()), chatServer(std::move(chatOptions))
    {
        // The servers' names in the messages are resource texts.
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        actionstest::RegisterStartUpKinds();
        CorePackageTypes::RegisterPackageKind<CoreActionTypes::CMultiActionRecord>(packages);
        CorePackageTypes::RegisterPackageKind<CMultiActionResults>(packages);
        EXPECT_TRUE(StartTradingServer(server));
        EXPECT_TRUE(chatServer.Start());
        core = std::make_unique<CClientCore>(
            delayed,
            [this](IStorePackages& store) {
                auto made = std::make_unique<CClientConnectionMgr>(
                    L"Zentry", 3, store, packages, CClientConnectionParams::kClientVersion, manifests,
                    [](CSessionLocator, const CServerLoginResponse&, CSessionContext&) { return PriceSerializers(); });
                made->SetConnectionLog(&log);
                return made;
            },
            chats ? chats
                  : CClientCore::ChatCollectionFactory([this](CClientPackageStorage&) {
                        return std::make_unique<sessiontest::FakeChatCollection>(journal);
                    }),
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

    // Starts a trading server that reads multi-action packages and answers
    // the price reload with none.
    static bool StartTradingServer(testsupport::ScriptedTradingServer& trading)
    {
        CorePackageTypes::RegisterPackageKind<CoreActionTypes::CMultiActionRecord>(trading.GetFactory());
        if (!trading.Start())
            return false;
        testsupport::ScriptedAnswer prices;
        prices.replies = {CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(
            new CoreActionTypes::CMultiActionRecord())};
        trading.ScriptAlways(L"GET ALL PRICES", prices);
        return true;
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
        // The scripted server has no key file.
        made->SetFlags(CAccountLoginDetails::kOwnProxySettings | CAccountLoginDetails::kUnauthenticatedServerAllowed);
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

    // The process-wide tools options that sessions read, in a folder of the
    // fixture's own.
    testsupport::CScopedToolsOptions toolsOptions;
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
}
