// Implied spreads of a session against the scripted trading server follow
// the instrument's states: a market event that stops implied prices takes
// the spreads the engine published out of the session's prices, one that
// allows them again brings them back, though no period price changed.

#include "tests/trading/deals/DealSessionServer.h"

#include "packages/FireMarketEventPackage.h"
#include "packages/MarketEventActionFactory.h"
#include "prices/implied/RelationSupport.h"
#include "prices/registry/ZQRecordReg.h"
#include "prices/ticker/TickerCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace
{
constexpr uint32_t kPower = 201;
constexpr uint32_t kMonths = 9;

class ImpliedStates : public dealstest::DealSessionServer
{
protected:
    ImpliedStates()
    {
        // The client reads the events' actions.
        RegisterMarketEventActions();
        SetClientInstLocSubscriptions(&m_periods);
    }
    // The fixture's own set outlives the session.
    ~ImpliedStates() override
    {
        if (session)
            session->GetCollection().Unsubscribe(&m_ticker);
        SetClientInstLocSubscriptions(&m_subscriptions);
    }

    // Two months quoted 100/101 and 98/99; event 5 closes the instrument to
    // implied prices (it allows order entry only), event 6 opens it again.
    void Start()
    {
        std::string error;
        ASSERT_TRUE(testsupport::ParseScenario(kMarket, m_scenario, error)) << error;
        ASSERT_NO_FATAL_FAILURE(StartScenarioSession(kMarket));
        // The program's ticker hears the fired events, as it does in the
        // program: the collection counts such a batch as handled.
        session->GetCollection().Subscribe(&m_ticker);
        m_events = testsupport::ScenarioMarketEvents(m_scenario);
    }
    void Fire(int32_t event)
    {
        server.Push(CorePackageTypes::AdoptPackage(new CFireMarketEventPackage(m_events.at(event))));
    }

    // The best price of the spread of the two months on the side, or none.
    std::optional<double> Spread(int32_t side)
    {
        auto& registry = dynamic_cast<CZQRecordReg&>(session->GetRecordReg());
        CInstPriceList* list = registry.FindInstPriceList(DuviZode::SpreadLocator(kPower, kMonths, 1, 2));
        const CZQRecord* best = list ? list->FirstOnSide(side) : nullptr;
        return best ? std::optional<double>(best->GetPriceValue().ToDouble()) : std::nullopt;
    }
    bool SpreadIs(std::optional<double> bid, std::optional<double> ask)
    {
        return DispatchUntil([&] { return Spread(kBidSide) == bid && Spread(kAskSide) == ask; },
                             std::chrono::seconds(5));
    }

    static constexpr const char* kMarket = "user Ann secret\n"
                                           "sequence 9 Months\n"
                                           "item 9 1 First -1 30\n"
                                           "item 9 2 Second -1 60\n"
                                           "periodic 201 PWR Power 9\n"
                                           "implied 201\n"
                                           "price 201:1 bid 100 10\n"
                                           "price 201:1 ask 101 10\n"
                                           "price 201:2 bid 98 10\n"
                                           "price 201:2 ask 99 10\n"
                                           "event 5 enabled Close\n"
                                           "target 5 201\n"
                                           "action 5 status 0x1 Closed\n"
                                           "event 6 enabled Reopen\n"
                                           "target 6 201\n"
                                           "action 6 status 0x3 Open\n";

    CTestSubscriptions m_periods{1, {DuviZode::SinglePeriodLocator(kPower, kMonths, 1),
                                     DuviZode::SpreadLocator(kPower, kMonths, 1, 2)}};
    testsupport::ServerScenario m_scenario;
    std::map<int32_t, CMarketEventPtr> m_events;
    CTickerCache m_ticker;
};
}

TEST_F(ImpliedStates, AFullRecalculationAfterAStateChangeTestsTheSpreadsAgainstTheNewStates)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // bid(1) - ask(2), ask(1) - bid(2).
    ASSERT_TRUE(SpreadIs(1.0, 3.0));

    Fire(5);
    EXPECT_TRUE(SpreadIs(std::nullopt, std::nullopt)) << "closed: bid " << Spread(kBidSide).value_or(-1);

    Fire(6);
    EXPECT_TRUE(SpreadIs(1.0, 3.0)) << "reopened: bid " << Spread(kBidSide).value_or(-1);

    // Once more, both ways.
    Fire(5);
    EXPECT_TRUE(SpreadIs(std::nullopt, std::nullopt));
    Fire(6);
    EXPECT_TRUE(SpreadIs(1.0, 3.0));
}
