// A prices object hears a price pushed by the scripted trading server
// through a real session: the session collection applies the insert, the
// interest registry marks the object with the action, and the end of the
// batch draws it.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "actions/PriceInsAction.h"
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

namespace
{
using CoreActionTypes::CMultiActionRecord;

class InterestSession : public sessiontest::SessionServer
{
protected:
    InterestSession() : SessionServer(pricestest::SessionServerOptions(), staticdatatest::RegisterScenarioServerKinds)
    {
        RegisterStaticDataPackageKinds(packages);
        RegisterInstCollectionPackageKinds(packages);
        RegisterTradingStaticDataPackages(packages);
        RegisterMarketEventPackages(packages);
        serializers = pricestest::SessionSerializers;
        actionProcessor = &m_processor;
        // The instrument is subscribed: its prices are wanted.
        SetClientInstLocSubscriptions(&m_subscriptions);
    }
    ~InterestSession() override
    {
        m_registry.reset();
        session.reset();
        SetClientInstLocSubscriptions(nullptr);
    }

    void StartSession()
    {
        staticdatatest::ScriptScenario(server, m_scenario);
        server.ScriptAlways(L"GET ALL PRICES",
                            connectiontest::Answer({CorePackageTypes::AdoptPackage(new CMultiActionRecord())}));
        Connect(120, &m_factory);
        m_registry = std::make_unique<CInterestReg>(&core->GetSessionCollection(), nullptr, &delayed, m_passLoop,
                                                    m_passClock);
        sessiontest::RecordingProgress progress;
        session->Start(progress);
        session->AfterStart();
        ASSERT_TRUE(DispatchUntil([this] { return !session->ArePricesLoaded(); }));
    }

    CTestSubscriptions m_subscriptions{kAccount, {CInstLocator(10, 0, 0, 0, 0)}};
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

TEST_F(InterestSession, APushedPriceReachesItsPricesObject)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    CInterestContext context{nullptr, &core->GetSessionCollection(), nullptr, m_registry.get(), nullptr, &delayed,
                             nullptr};
    const CInstLocator instrument(10, 0, 0, 0, 0);
    interesttest::FakeLinkedInterest<IPricesInterest> shown(context, kAccount, instrument, false);
    interesttest::FakeLinkedInterest<IPricesInterest> other(context, kAccount, CInstLocator(20, 0, 0, 0, 0), false);
    m_registry->Register(static_cast<IPricesInterest&>(shown));
    m_registry->Register(static_cast<IPricesInterest&>(other));

    auto package = CorePackageTypes::AdoptPackage(new CMultiActionRecord());
    package->AddAction(std::make_unique<CPriceInsAction>(
        pricestest::Price({.order = 1, .instrument = instrument}), 1));
    m_passClock.Advance(CInterestReg::kMinimumPassInterval);
    server.Push(package);
    ASSERT_TRUE(DispatchUntil([&] { return m_registry->IsPending(shown); }));
    // The batch's end draws it once the session's implied prices have
    // caught up with the insert (a batch end with their work pending waits).
    ASSERT_TRUE(DispatchUntil([&] {
        core->GetSessionCollection().ProcessEndOfBatch();
        return shown.redraws > 0;
    }));
    EXPECT_EQ(shown.redraws, 1);
    ASSERT_EQ(shown.lastChanges.size(), 1u);
    const auto* insert = dynamic_cast<const CPriceInsAction*>(shown.lastChanges[0].get());
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->GetRecord()->GetInstLocator(), instrument);
    EXPECT_EQ(other.redraws, 0);
}
