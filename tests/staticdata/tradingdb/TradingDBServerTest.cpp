// The trading database's load over a real connection: a connection manager
// logged in to the scripted trading server on 127.0.0.1, which answers the
// load's queries with the scenario's static data and records what it is
// asked.

#include "tests/staticdata/ScenarioServer.h"

#include "packages/BPFAssociationCommand.h"
#include "packages/TSCommand.h"
#include "records/InstrumentPropertiesSerializers.h"
#include "records/SerializerRegistry.h"
#include "records/SerializerTrampolines.h"
#include "session/ClientConnectionParams.h"
#include "session/ReplyAllowance.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/ConnectorStaticDataQuerier.h"
#include "staticdata/tradingdb/StaticDataPackageKinds.h"
#include "tests/session/ConnectionLayerFixture.h"
#include "tests/support/tradingserver/ScriptedTradingServer.h"

#include <gtest/gtest.h>

namespace
{
using staticdatatest::CStaticDataScenario;
using testsupport::ScriptedAnswer;
using testsupport::ScriptedTradingServer;

using staticdatatest::ScenarioSerializers;

class TradingDBServerTest : public ::testing::Test
{
protected:
    static constexpr int32_t kConnector = 4;

    TradingDBServerTest() : server(staticdatatest::ScenarioServerOptions())
    {
        staticdatatest::RegisterScenarioServerKinds(server);
        RegisterStaticDataPackageKinds(factory);
        RegisterInstCollectionPackageKinds(factory);
        RegisterTradingStaticDataPackages(factory);
        RegisterMarketEventPackages(factory);
    }

    void ScriptServer(const std::map<std::wstring, testsupport::HandshakeAnswer>& refusals = {})
    {
        staticdatatest::ScriptScenario(server, scenario, refusals);
    }

    void Connect(const CVersionTriple& version)
    {
        testsupport::LoginAnswer login;
        login.version = version;
        server.SetLoginAnswer(login);
        ASSERT_TRUE(server.Start());
        manager = std::make_unique<CClientConnectionMgr>(
            L"Zentry", 3, store, factory, CClientConnectionParams::kClientVersion, manifests,
            [](CSessionLocator, const CServerLoginResponse&, CSessionContext&) { return ScenarioSerializers(); });
        manager->AddConnector(CSessionLocator(kConnector), 1, L"127.0.0.1", server.Port(), 0);
        manager->AllowUnauthenticatedServer(CSessionLocator(kConnector), true);
        manager->SetPassword(CSessionLocator(kConnector), L"ann", L"secret");
        uint32_t flags = 0;
        std::wstring error;
        ASSERT_EQ(ClientConnection::ConnectSucceeded, manager->Connect(CSessionLocator(kConnector), flags, error))
            << error;
    }

    // What the server was asked, as the load's query names.
    std::vector<std::wstring> Asked() const
    {
        std::vector<std::wstring> asked;
        for (const testsupport::ReceivedPackage& received : server.GetReceived())
        {
            if (received.family != 3)
                continue;
            if (const auto* command = dynamic_cast<const CorePackageTypes::CTSCommand*>(received.package.get()))
            {
                // The connection's own keepalive setting is no query of the load.
                if (command->Command != L"SET SOFT KEEPALIVE")
                    asked.push_back(command->Command);
            }
            else
                asked.push_back(L"<3/" + std::to_wstring(received.typeId) + L">");
        }
        return asked;
    }

    CStaticDataScenario scenario;
    ScriptedTradingServer server;
    CorePackageTypes::CNetPackageFactory factory;
    CapabilityManifest::impl::CManifestManagerImpl manifests;
    connectiontest::CRecordingStore store;
    std::unique_ptr<CClientConnectionMgr> manager;
    CClientTradingDB database;
};

TEST_F(TradingDBServerTest, ASessionStartLoadsEveryPartFromTheServer)
{
    ScriptServer();
    ASSERT_NO_FATAL_FAILURE(Connect({0x000E0000, 0x080B0000, 8943}));
    CConnectorStaticDataQuerier querier(*manager, CSessionLocator(kConnector));
    ASSERT_NO_THROW(LoadTradingDatabaseForSessionStart(database, querier));

    EXPECT_EQ(staticdatatest::SessionStartQueries(), Asked());
    EXPECT_EQ(0x080B0000u, database.GetServerVersion().word);
    EXPECT_EQ(6, database.GetOwnCompanyId());
    EXPECT_NE(nullptr, database.GetInstCollection().FindInstrument(20));
    EXPECT_EQ(0x1u, database.GetPermissions().GetInstrumentMask(CInstLocator(10, 0, 0, 0, 0)));
    EXPECT_TRUE(database.InstrumentStateAllows(CInstLocator(10, 0, 0, 0, 0), 0x1));
    EXPECT_EQ((InstrumentProperties::CDisplayFormat{3, 4}),
              database.GetInstrumentProperties().GetOwnTree().GetPriceDisplayFormat(CInstLocator(10, 0, 0, 0, 0)));
    EXPECT_EQ(3, database.FindBPFAssociation(10));
    EXPECT_EQ(L"Awaiting", database.GetClearingStatusAlias(1, 10));
    const int64_t ahead = database.GetServerTimeDifference().TotalMilliseconds();
    EXPECT_GT(ahead, 3590000);
    EXPECT_LE(ahead, 3600000);
}

TEST_F(TradingDBServerTest, AnOlderServerAndARefusedStep)
{
    ScriptServer({{L"GET ALL SOS", {2, false, 0, 0, L"No series here"}}});
    ASSERT_NO_FATAL_FAILURE(Connect({0x000E0000, 0x08050007, 1}));
    CConnectorStaticDataQuerier querier(*manager, CSessionLocator(kConnector));
    database.Clear();
    std::wstring error;
    EXPECT_FALSE(database.Load(CClientTradingDB::kSessionStartMask, querier, error));
    EXPECT_EQ(L"Could not retrieve Series Of Sessions", error);
    const std::vector<std::wstring> asked = Asked();
    // No instrument states before 0x08050008; the load stops at the series.
    EXPECT_EQ(asked.end(), std::find(asked.begin(), asked.end(), L"<3/90>"));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(L"GET ALL SOS", asked.back());
    // The instruments' own settings stand in for the association list.
    EXPECT_EQ(6, database.GetBPFAssociations().GetDefaultBrokerId());

    // A refusal of a run-and-report step carries the server's text.
    server.ScriptAlways(L"GET COMPANIES", ScriptedAnswer{{}, testsupport::HandshakeAnswer{2, false, 0, 0,
                                                                                          L"Companies refused"}});
    EXPECT_FALSE(database.Load(CClientTradingDB::LoadCompanies, querier, error));
    EXPECT_EQ(L"Companies refused", error);
}
}

// The load's collecting queries keep no more than a collecting query may: a
// server that answers "GET COMPANIES" with more fails the query (and the
// load) as with a reply of the wrong kind, keeping what fitted.
TEST_F(TradingDBServerTest, ACollectingStepKeepsNoMoreThanAQueryMay)
{
    ScriptServer();
    const std::wstring name((CReplyAllowance::kMaxBytes / 8 - 1024) / 2, L'N');
    std::vector<CorePackageTypes::CPackagePtr> companies;
    for (int32_t id = 1; id <= 9; ++id)
        companies.push_back(CorePackageTypes::AdoptPackage(new CCompanyRecord(id, L"C", name, L"", 0)));
    server.ScriptAlways(L"GET COMPANIES", ScriptedAnswer{companies, testsupport::HandshakeAnswer{}});
    ASSERT_NO_FATAL_FAILURE(Connect({0x000E0000, 0x080B0000, 8943}));

    CorePackageTypes::CTSCommand command(L"GET COMPANIES");
    CConnectorStaticDataQuerier::CQuery query(command, CCompanyRecord::Key(), 30000, true);
    const bool completed = manager->Query(CSessionLocator(kConnector), query);
    EXPECT_EQ(query.GetErrorText(), L"Unexpected package type received from server");
    CStaticDataReply reply;
    query.TakeReply(completed, reply);
    EXPECT_FALSE(reply.ExecutedOk());
    EXPECT_EQ(reply.results.size(), 8u);
}
