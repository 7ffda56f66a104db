#pragma once
// A real session against the scripted trading server for the interest
// tests: the scenario's static data, the prices the test gives as the answer
// to "GET ALL PRICES", the client's subscription set holding the test's
// instruments, and an interest registry whose passes run on a clock and a
// loop of their own.

#include <functional>
#include <initializer_list>
#include <memory>

#include "actions/MultiActionRecord.h"
#include "grid/interests/InterestReg.h"
#include "packages/MarketEventPackages.h"
#include "packages/TradingStaticDataLists.h"
#include "prices/OrdoSessionFactory.h"
#include "prices/registry/ZentryServerActionProcessor.h"
#include "staticdata/instruments/InstCollectionListPackage.h"
#include "staticdata/tradingdb/StaticDataPackageKinds.h"
#include "tests/grid/interests/InterestTesting.h"
#include "tests/prices/FakeUpperParts.h"
#include "tests/prices/PriceTesting.h"
#include "tests/prices/SessionSerializers.h"
#include "tests/session/SessionServerFixture.h"
#include "tests/staticdata/ScenarioServer.h"
#include "tests/support/TestSubscriptions.h"

namespace interesttest
{
class InterestSessionFixture : public sessiontest::SessionServer
{
protected:
    // The instruments are subscribed: their prices are wanted.
    explicit InterestSessionFixture(std::initializer_list<CInstLocator> subscribed)
        : SessionServer(pricestest::SessionServerOptions(), staticdatatest::RegisterScenarioServerKinds),
          m_subscriptions(kAccount, subscribed)
    {
        RegisterStaticDataPackageKinds(packages);
        RegisterInstCollectionPackageKinds(packages);
        RegisterTradingStaticDataPackages(packages);
        RegisterMarketEventPackages(packages);
        serializers = pricestest::SessionSerializers;
        actionProcessor = &m_processor;
        SetClientInstLocSubscriptions(&m_subscriptions);
    }
    ~InterestSessionFixture() override
    {
        m_registry.reset();
        session.reset();
        SetClientInstLocSubscriptions(nullptr);
    }

    // Starts the session with the prices (none when null); beforeStart
    // runs once the registry exists, before the session starts.
    void StartSession(CorePackageTypes::CPackagePtr prices = nullptr, const std::function<void()>& beforeStart = {})
    {
        staticdatatest::ScriptScenario(server, m_scenario);
        if (!prices)
            prices = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord());
        server.ScriptAlways(L"GET ALL PRICES", connectiontest::Answer({prices}));
        Connect(120, &m_factory);
        m_registry = std::make_unique<CInterestReg>(&core->GetSessionCollection(), nullptr, &delayed, m_passLoop,
                                                    m_passClock);
        if (beforeStart)
            beforeStart();
        sessiontest::RecordingProgress progress;
        session->Start(progress);
        session->AfterStart();
        ASSERT_TRUE(DispatchUntil([this] { return !session->ArePricesLoaded(); }));
    }

    CTestSubscriptions m_subscriptions;
    staticdatatest::CStaticDataScenario m_scenario;
    Zentry::ServerConnection::CZentryServerActionProcessor m_processor;
    pricestest::FakeUpperParts m_upper{parts};
    Zentry::ServerConnection::COrdoSessionFactory m_factory{m_upper};
    // The registry's passes run on a clock of their own, moved past the
    // interval between passes before each push.
    testsupport::FakeMonotonicClock m_passClock{1000};
    testsupport::PumpedWindowLoop m_passLoop{m_passClock};
    std::unique_ptr<CInterestReg> m_registry;
};
}
