// A trading-server session that starts with its real trading database: the
// scripted trading server answers the load from the static-data scenario,
// and the session reads its user, server version and instruments from what
// was loaded.

#include "tests/staticdata/ScenarioServer.h"

#include "staticdata/instruments/InstCollectionListPackage.h"
#include "staticdata/tradingdb/OrdoSessionTradingDB.h"
#include "packages/TradingStaticDataLists.h"
#include "staticdata/tradingdb/StaticDataPackageKinds.h"
#include "tests/session/SessionServerFixture.h"

namespace ordosessionstarttest
{
class CRealDatabaseParts : public sessiontest::FakeSessionFactory
{
public:
    using FakeSessionFactory::FakeSessionFactory;
    std::unique_ptr<Zentry::ServerConnection::ISessionTradingDB> MakeTradingDB() override
    {
        return std::make_unique<COrdoSessionTradingDB>();
    }
};

class OrdoSessionStart : public sessiontest::SessionServer
{
protected:
    OrdoSessionStart() : SessionServer(staticdatatest::ScenarioServerOptions(), staticdatatest::RegisterScenarioServerKinds)
    {
        RegisterStaticDataPackageKinds(packages);
        RegisterInstCollectionPackageKinds(packages);
        RegisterTradingStaticDataPackages(packages);
        RegisterMarketEventPackages(packages);
        serializers = staticdatatest::ScenarioSerializers;
        server.ScriptAlways(L"GET ALL PRICES", sessiontest::Answer({Prices()}));
    }

    void StartWithTheRealDatabase(const std::map<std::wstring, testsupport::HandshakeAnswer>& refusals = {})
    {
        staticdatatest::ScriptScenario(server, scenario, refusals);
        Connect(120, &realParts);
        sessiontest::RecordingProgress progress;
        session->Start(progress);
    }

    staticdatatest::CStaticDataScenario scenario;
    CRealDatabaseParts realParts{parts};
};

TEST_F(OrdoSessionStart, TheSessionReadsWhatItLoaded)
{
    ASSERT_NO_THROW(StartWithTheRealDatabase());
    std::vector<std::wstring> asked = Commands();
    const std::vector<std::wstring> load = staticdatatest::SessionStartQueries();
    for (const std::wstring& query : load)
    {
        if (query[0] != L'<')
            EXPECT_NE(std::find(asked.begin(), asked.end(), query), asked.end()) << sessiontest::Narrow(query);
    }
    EXPECT_EQ(asked.back(), L"GET ALL PRICES");

    EXPECT_EQ(session->GetUserId(), 7);
    EXPECT_EQ(session->GetUserCompanyId(), 6);
    EXPECT_TRUE(session->IsTraderUser());
    EXPECT_FALSE(session->IsBrokerUser());
    EXPECT_EQ(session->GetTraderInFocus(), CUserId(6, 7));
    EXPECT_EQ(session->GetSessionTradingDB().GetServerVersionWord(), 0x080B0000u);
    ASSERT_TRUE(session->GetInstCollection());
    EXPECT_NE(session->GetInstCollection()->FindInstrument(20), nullptr);
    EXPECT_EQ(session->GetSessionTradingDB().GetEngineInstances().size(), 2u);
    EXPECT_FALSE(session->GetSessionTradingDB().GetInstrumentStates().AnyAuctionInProgress());
}

TEST_F(OrdoSessionStart, AStepTheServerRefusesStopsTheStartWithItsText)
{
    try
    {
        StartWithTheRealDatabase({{L"GET ALL SOS", {2, false, 0, 0, L"No series here"}}});
        ADD_FAILURE() << "the start went on";
    }
    catch (const kx::_std_exception<std::exception>& e)
    {
        EXPECT_EQ(GetExceptionMessage(e), L"Could not retrieve Series Of Sessions");
    }
}
}
