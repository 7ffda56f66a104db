#pragma once
// A client core with the real connection manager, a scripted trading server
// on 127.0.0.1, and a trading-server session over fake parts: the test is
// the window thread and dispatches the package store itself.

#include "actions/MultiActionRecord.h"
#include "actions/MultiActionResults.h"
#include "packages/NetPackageFactory.h"
#include "packages/TSCommand.h"
#include "records/ManifestManagerImpl.h"
#include "records/SerializerContainer.h"
#include "session/ClientConnectionMgr.h"
#include "session/ClientCore.h"
#include "session/OrdoSession.h"
#include "tests/actions/StartUpKinds.h"
#include "tests/session/ConnectionLayerFixture.h"
#include "tests/session/SessionFakes.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/WaitFor.h"
#include "tests/support/tradingserver/ScriptedTradingServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace sessiontest
{
using CorePackageTypes::CPackagePtr;
using testsupport::HandshakeAnswer;
using testsupport::ScriptedAnswer;

using connectiontest::Answer;

// The last named command of the name the server received, or null.
inline const CorePackageTypes::CTSCommand* LastCommand(const testsupport::ScriptedTradingServer& server,
                                                      const std::wstring& name)
{
    const CorePackageTypes::CTSCommand* found = nullptr;
    for (const auto& received : server.GetReceived())
        if (const auto* command = dynamic_cast<const CorePackageTypes::CTSCommand*>(received.package.get()))
            if (command->Command == name)
                found = command;
    return found;
}

// The connection log, dropped.
class QuietLog : public IConnectionLog
{
public:
    void Write(CSessionLocator, const std::wstring&) override {}
};

// The progress dialog of a start.
class RecordingProgress : public Zentry::ServerConnection::ISessionProgress
{
public:
    void SetText(const std::wstring& text) override { texts.push_back(text); }
    std::vector<std::wstring> texts;
};

class SessionServer : public ::testing::Test
{
protected:
    static constexpr int32_t kAccount = 7;

    // The preparation registers further kinds with the server before it
    // starts.
    explicit SessionServer(testsupport::ServerOptions options = {},
                           const std::function<void(testsupport::ScriptedTradingServer&)>& prepare = nullptr)
        : server(std::move(options))
    {
        if (prepare)
            prepare(server);
        actionstest::RegisterStartUpKinds();
        for (CorePackageTypes::INetPackageFactory* factory :
             {static_cast<CorePackageTypes::INetPackageFactory*>(&packages), &server.GetFactory()})
        {
            CorePackageTypes::RegisterPackageKind<CoreActionTypes::CMultiActionRecord>(*factory);
            CorePackageTypes::RegisterPackageKind<CMultiActionResults>(*factory);
        }
        // The legacy envelope reads into the same kind.
        server.GetFactory().Register(CorePackageTypes::PackageKey(3, CoreActionTypes::CMultiActionRecord::kLegacyTypeId),
                                     &CorePackageTypes::CreateNetPackage<CoreActionTypes::CMultiActionRecord>);
        EXPECT_TRUE(server.Start());
        account.reconnectSeconds = 0;
    }

    ~SessionServer() override
    {
        session.reset();
        core.reset();
    }

    void MakeCore()
    {
        core = std::make_unique<CClientCore>(
            delayed,
            [this](IStorePackages& store) {
                auto made = std::make_unique<CClientConnectionMgr>(
                    L"Zentry", 3, store, packages, CClientConnectionParams::kClientVersion, manifests,
                    [this](CSessionLocator, const CServerLoginResponse&, CSessionContext&) {
                        return serializers ? serializers() : std::make_shared<CSerializerContainer>();
                    },
                    connectionClock);
                made->SetConnectionLog(&log);
                manager = made.get();
                return made;
            },
            [this](CClientPackageStorage&) { return std::make_unique<FakeChatCollection>(journal); },
            CClientCore::CCollectionServices{actionProcessor ? *actionProcessor : processor, durations, userInterface,
                                             nullptr});
    }

    // The core, the session, and its connection to the server.
    void Connect(uint32_t keepAliveSeconds = 120, Zentry::ServerConnection::IOrdoSessionFactory* parts = nullptr)
    {
        MakeCore();
        session = std::make_unique<Zentry::ServerConnection::COrdoSession>(
            sessionAccount ? *sessionAccount : account, *core, delayed,
            Zentry::ServerConnection::COrdoSession::CServices{parts ? *parts : factory, settings, userInterface,
                                                              priceWindows});
        Zentry::ServerConnection::CServerSession::CServerDetails details;
        details.host = L"127.0.0.1";
        details.port = server.Port();
        details.keepAliveSeconds = keepAliveSeconds;
        std::wstring message;
        ASSERT_TRUE(session->Connect(L"Trading", details, false, nullptr, message)) << Narrow(message);
    }

    // Connects and starts: the prices come back empty.
    void Start()
    {
        Connect();
        server.ScriptAlways(L"GET ALL PRICES", Answer({Prices()}));
        RecordingProgress progress;
        session->Start(progress);
        session->AfterStart();
    }

    static CPackagePtr Prices()
    {
        return CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CoreActionTypes::CMultiActionRecord());
    }

    // Runs the window thread's share until the condition holds.
    bool DispatchUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        return testsupport::PumpUntil([this] { core->ProcessArrivedPackages(); }, condition, limit);
    }

    bool Heard(const std::string& entry) const
    {
        return std::find(journal.begin(), journal.end(), entry) != journal.end();
    }
    bool PartsHeard(const std::string& entry) const
    {
        return std::find(parts.begin(), parts.end(), entry) != parts.end();
    }

    // The named commands the server received, in order.
    std::vector<std::wstring> Commands() const
    {
        std::vector<std::wstring> names;
        for (const auto& command : server.GetCommands())
            names.push_back(command.first);
        return names;
    }

    // The multi-action packages the server received.
    std::vector<boost::intrusive_ptr<CoreActionTypes::CMultiActionRecord>> SentPackages() const
    {
        std::vector<boost::intrusive_ptr<CoreActionTypes::CMultiActionRecord>> sent;
        for (const auto& received : server.GetReceived())
            if (auto* package = dynamic_cast<CoreActionTypes::CMultiActionRecord*>(received.package.get()))
                sent.emplace_back(package);
        return sent;
    }

public:
    testsupport::ScriptedTradingServer server;
    CorePackageTypes::CNetPackageFactory packages;
    CapabilityManifest::impl::CManifestManagerImpl manifests;
    QuietLog log;
    testsupport::FakeMonotonicClock clock;
    CClientCore::CDelayedActionMgr delayed{clock};
    Journal journal;
    Journal parts;
    FakeProcessor processor{journal};
    // The processor the core uses instead of the fake, when set before
    // MakeCore.
    Zentry::ServerConnection::COrdoServerActionProcessor* actionProcessor = nullptr;
    FakeColourDurations durations;
    FakeUserInterface userInterface{parts};
    FakeAccount account{kAccount, parts};
    // The session's account instead of the fake above, when set before
    // Connect.
    Zentry::ServerConnection::IServerSessionAccount* sessionAccount = nullptr;
    FakeSessionSettings settings;
    FakeSessionFactory factory{parts};
    // The windows' side of prices given to the session (none by default).
    Zentry::ServerConnection::ISessionPriceWindows* priceWindows = nullptr;
    // The clock of the connections' waits and time-outs instead of the real
    // one, when set before MakeCore.
    platform::IMonotonicClock* connectionClock = nullptr;
    // The serializers of each connection (none: an empty container).
    std::function<std::shared_ptr<CSerializerContainer>()> serializers;
    std::unique_ptr<CClientCore> core;
    CClientConnectionMgr* manager = nullptr;
    std::unique_ptr<Zentry::ServerConnection::COrdoSession> session;
};
}
