#pragma once
// A trading session over the trading layer's own parts (no fakes) against
// the scripted trading server: both ends know the deal, price, instrument
// and static data packages, the instrument deals query is answered by the
// scenario's kinds, and instrument 5 is subscribed so that its prices are
// wanted. StartScenarioSession serves a scenario and starts the session on
// it.

#include "tests/trading/deals/DealsTesting.h"

#include "packages/GetDealsForInstPackage.h"
#include "packages/MarketEventPackages.h"
#include "packages/TradingStaticDataLists.h"
#include "prices/OrdoSessionFactory.h"
#include "prices/registry/ZentryServerActionProcessor.h"
#include "records/ManifestManagerImpl.h"
#include "records/RecordTypes.h"
#include "staticdata/instruments/InstCollectionListPackage.h"
#include "staticdata/tradingdb/StaticDataPackageKinds.h"
#include "tests/session/SessionServerFixture.h"
#include "tests/support/TestSubscriptions.h"
#include "tests/support/tradingserver/scenario/ScenarioAnswers.h"
#include "trading/TradingModule.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace dealstest
{
class DealSessionServer : public sessiontest::SessionServer
{
protected:
    DealSessionServer()
        : SessionServer(DealServerOptions(), [](testsupport::ScriptedTradingServer& scripted) {
              testsupport::RegisterScenarioServerKinds(scripted);
              CorePackageTypes::RegisterPackageKind<CGetDealsForInstPackage>(scripted.GetFactory());
          })
    {
        recordstest::EnsureDealRecordTypes();
        recordstest::EnsurePriceRecordTypes();
        recordstest::EnsureInstrumentPropertyTypes();
        RegisterStaticDataPackageKinds(packages);
        RegisterInstCollectionPackageKinds(packages);
        RegisterTradingStaticDataPackages(packages);
        RegisterMarketEventPackages(packages);
        CorePackageTypes::RegisterPackageKind<CGetDealsResultsPackage>(packages);
        serializers = [] {
            static CDefaultClientNegotiationObserver observer;
            return observer.Negotiate(CapabilityManifest::CManifest());
        };
        actionProcessor = &m_processor;
        SetClientInstLocSubscriptions(&m_subscriptions);
    }
    ~DealSessionServer() override { SetClientInstLocSubscriptions(nullptr); }

    // Serves the scenario (its deals on the tests' day) and the answers the
    // test scripts over it, then connects and starts the session; returns
    // once its prices are loaded.
    void StartScenarioSession(const std::string& text, const std::function<void()>& scriptMore = {})
    {
        testsupport::ServerScenario scenario;
        std::string error;
        ASSERT_TRUE(testsupport::ParseScenario(text, scenario, error)) << error;
        testsupport::ServeScenario(server, scenario, At(0, 0));
        if (scriptMore)
            scriptMore();
        Connect(120, &m_factory);
        sessiontest::RecordingProgress progress;
        try
        {
            session->Start(progress);
        }
        catch (const std::exception& e)
        {
            FAIL() << sessiontest::Narrow(GetExceptionMessage(e));
        }
        session->AfterStart();
        ASSERT_TRUE(DispatchUntil([this] { return !session->ArePricesLoaded(); }));
    }

    CTestSubscriptions m_subscriptions{1, {CInstLocator(5, 0, 0, 0, 0)}};
    Zentry::ServerConnection::CZentryServerActionProcessor m_processor;
    CTradingSessionParts m_parts;
    Zentry::ServerConnection::COrdoSessionFactory m_factory{m_parts};
};
}
