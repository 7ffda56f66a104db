#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "actions/DealSummaryAction.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "grid/interests/InterestReg.h"
#include "packages/FireMarketEventPackage.h"
#include "packages/MarketEvent.h"
#include "packages/MarketEventActions.h"
#include "records/BlobField.h"
#include "records/ZQRecord.h"
#include "session/ComsProgressPackage.h"
#include "session/ZentryInternalNotification.h"
#include "staticdata/instruments/InstCollection.h"
#include "tests/grid/interests/InterestTesting.h"
#include "tests/records/PriceRecordTypes.h"
#include "tests/support/InstrumentGroupBlob.h"
#include "tests/support/SessionCollectionWiring.h"

namespace
{
using namespace interesttest;
using sessiontest::FakeSession;

const CInstLocator kInstrumentA(10, 0, 0, 0, 0);

// Two sessions (accounts 1 and 2) and one object of each kind, mostly on
// account 1 and instrument A; group 1 holds A, group 2 does not.
class RoutingWorld : public testsupport::SessionCollectionWiring<>
{
public:
    RoutingWorld() : SessionCollectionWiring(1000)
    {
        recordstest::EnsurePriceRecordTypes();
        instruments.ResetIdCounters();
        CBlobField groups(4096, nullptr, 3);
        groups.WriteInt32(2);
        testsupport::WriteInstrumentGroup(groups, 1, 1, {10, 11});
        testsupport::WriteInstrumentGroup(groups, 2, 2, {20});
        groups.SeekToBegin();
        EXPECT_TRUE(instruments.GetInstrumentGroups().Read(groups));
        first.instruments = &instruments;

        registry.Register(static_cast<IPricesInterest&>(prices1));
        registry.Register(static_cast<IPricesInterest&>(prices2));
        registry.Register(static_cast<IAggregatedInterest&>(aggregated1));
        registry.Register(static_cast<IInstDetailsInterest&>(details1));
        registry.Register(static_cast<IInstrumentGroupInterest&>(groupWithA));
        registry.Register(static_cast<IInstrumentGroupInterest&>(groupWithoutA));
        registry.Register(bookOfA);
        registry.Register(bookOfB);
        registry.Register(static_cast<IWatchListInterest&>(watchList2));
        registry.Register(static_cast<ICompanyInFocusInterest&>(company1));
        registry.Register(static_cast<IServerDetailsInterest&>(server1));
        registry.Register(static_cast<IServerDetailsInterest&>(server2));
    }

    std::set<std::string> Marked() const
    {
        std::set<std::string> marked;
        for (const auto& [name, interest] : Named())
            if (registry.IsPending(*interest))
                marked.insert(name);
        return marked;
    }
    std::map<std::string, const CBaseInterest*> Named() const
    {
        return {{"prices1", &prices1},         {"prices2", &prices2},     {"aggregated1", &aggregated1},
                {"details1", &details1},       {"groupWithA", &groupWithA}, {"groupWithoutA", &groupWithoutA},
                {"bookOfA", &bookOfA},         {"bookOfB", &bookOfB},     {"watchList2", &watchList2},
                {"company1", &company1},       {"server1", &server1},     {"server2", &server2}};
    }
    uint32_t FlagsOf(const CBaseInterest& interest) const
    {
        const CInterestRefresh* refresh = registry.FindPending(interest);
        return refresh ? refresh->GetFlags() : 0xFF;
    }

    std::shared_ptr<CPriceInsAction> InsertOn(const CInstLocator& locator)
    {
        auto record = std::make_unique<CZQRecord>();
        record->SetInstLocator(locator);
        return std::make_shared<CPriceInsAction>(std::move(record), 1);
    }

    CInstCollection instruments{L"ORDO"};
    FakeSession first{1, m_sessions, m_delayed, m_journal};
    FakeSession second{2, m_sessions, m_delayed, m_journal};
    testsupport::PumpedWindowLoop loop{m_clock};
    CInterestReg registry{&m_sessions, nullptr, &m_delayed, loop, m_clock};
    CInterestContext context{nullptr, &m_sessions, nullptr, &registry, nullptr, &m_delayed, nullptr};
    FakeLinkedInterest<IPricesInterest> prices1{context, 1, kInstrumentA, false};
    FakeLinkedInterest<IPricesInterest> prices2{context, 2, kInstrumentA, false};
    FakeLinkedInterest<IAggregatedInterest> aggregated1{context, 1, kInstrumentA, false};
    FakeLinkedInterest<IInstDetailsInterest> details1{context, 1, kInstrumentA, false};
    FakeGroupedInterest<IInstrumentGroupInterest> groupWithA{context, 1, 1};
    FakeGroupedInterest<IInstrumentGroupInterest> groupWithoutA{context, 1, 2};
    FakeOrderBook bookOfA{context, 1, 10};
    FakeOrderBook bookOfB{context, 1, 20};
    FakeKindInterest<IWatchListInterest> watchList2{context, 2};
    FakeKindInterest<ICompanyInFocusInterest> company1{context, 1};
    FakeKindInterest<IServerDetailsInterest> server1{context, 1};
    FakeKindInterest<IServerDetailsInterest> server2{context, 2};
};

using Names = std::set<std::string>;
const Names kAccount1{"prices1", "aggregated1", "details1", "groupWithA", "groupWithoutA",
                      "bookOfA", "bookOfB",     "company1", "server1"};

struct RoutingCase
{
    const char* name;
    std::function<bool(RoutingWorld&)> event; // answers the handler's result
    Names marked;
    uint32_t flags; // of every marked object
    bool handled = true;
};
}

TEST(InterestRoutingTest, EventsMarkTheObjectsTheyConcern)
{
    const std::vector<RoutingCase> cases{
        {"price insert on (1, A)",
         [](RoutingWorld& w) { return w.registry.OnPriceInsert(w.first, w.InsertOn(kInstrumentA)); },
         {"prices1", "aggregated1", "details1", "groupWithA", "bookOfA", "watchList2"},
         0},
        {"price delete on (1, A) carries the deleted record",
         [](RoutingWorld& w) {
             CZQRecord record;
             record.SetInstLocator(kInstrumentA);
             const bool handled =
                 w.registry.OnPriceDelete(w.first, std::make_shared<CPriceDelAction>(), record);
             const auto& changes = w.registry.FindPending(w.prices1)->GetChanges();
             const auto* removal = dynamic_cast<const CPriceDelAction*>(changes.at(0).get());
             return handled && removal && removal->GetDeletedRecord() &&
                    removal->GetDeletedRecord()->GetInstLocator() == kInstrumentA;
         },
         {"prices1", "aggregated1", "details1", "groupWithA", "bookOfA", "watchList2"},
         0},
        {"deal summary on (1, A)",
         [](RoutingWorld& w) {
             auto summary = std::make_shared<CDealSummaryAction>();
             summary->GetSummary().SetInstLocator(kInstrumentA);
             return w.registry.OnDealSummary(w.first, summary);
         },
         {"details1", "groupWithA", "bookOfA", "watchList2"},
         0},
        {"during a reload a price insert sets the refresh-all bit",
         [](RoutingWorld& w) {
             w.first.pricesLoaded = true;
             return w.registry.OnPriceInsert(w.first, w.InsertOn(kInstrumentA));
         },
         {"prices1", "aggregated1", "details1", "groupWithA", "bookOfA", "watchList2"},
         1},
        {"connection lost",
         [](RoutingWorld& w) {
             // Every object of the account hears of it before it is marked.
             w.prices1.onSessionEnded = [&w] { EXPECT_FALSE(w.registry.IsPending(w.prices1)); };
             const bool handled = w.registry.OnConnectionProgress(CComsProgressPackage(1, 6));
             return handled && w.prices1.sessionsEnded == 1 && w.server1.sessionsEnded == 1 &&
                    w.prices2.sessionsEnded == 0;
         },
         kAccount1,
         1},
        {"login failed is not handled",
         [](RoutingWorld& w) { return w.registry.OnConnectionProgress(CComsProgressPackage(1, 5)); }, {}, 0,
         false},
        {"trader in focus changed",
         [](RoutingWorld& w) { return w.registry.OnInternalNotification(w.first, CZentryInternalNotification(1, 6)); },
         {"company1"},
         1},
        {"company in focus changed marks nothing",
         [](RoutingWorld& w) { return w.registry.OnInternalNotification(w.first, CZentryInternalNotification(1, 5)); },
         {},
         0},
        {"server clocks differ",
         [](RoutingWorld& w) { return w.registry.OnInternalNotification(w.first, CZentryInternalNotification(1, 9)); },
         {"server1"},
         1},
        {"a market event with an instrument status and a new day",
         [](RoutingWorld& w) {
             auto event = std::make_shared<CMarketEvent>();
             event->AddAction(std::make_shared<CSetInstrumentStatusAction>(1u, L"Halted"));
             event->AddAction(std::make_shared<CNewDayAction>());
             return w.registry.OnFireMarketEvent(w.first, CFireMarketEventPackage(event));
         },
         kAccount1,
         6},
    };
    for (const RoutingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        RoutingWorld world;
        EXPECT_EQ(c.event(world), c.handled);
        EXPECT_EQ(world.Marked(), c.marked);
        for (const auto& name : c.marked)
            EXPECT_EQ(world.FlagsOf(*world.Named().at(name)), c.flags) << name;
    }
}

TEST(InterestRoutingTest, SessionProgressReachesTheObjectsAndTheGroupIndex)
{
    RoutingWorld world;
    EXPECT_EQ(world.registry.GetGroupIndexSize(), 3u);
    // Group 2 now also holds A; the index follows at the session's start.
    CBlobField groups(4096, nullptr, 3);
    groups.WriteInt32(2);
    testsupport::WriteInstrumentGroup(groups, 1, 1, {10, 11});
    testsupport::WriteInstrumentGroup(groups, 2, 2, {20, 10});
    groups.SeekToBegin();
    ASSERT_TRUE(world.instruments.GetInstrumentGroups().Read(groups));
    EXPECT_TRUE(world.registry.OnConnectionProgress(CComsProgressPackage(1, 11)));
    EXPECT_EQ(world.registry.GetGroupIndexSize(), 4u);
    EXPECT_EQ(world.prices1.sessionsStarted, 1);
    EXPECT_EQ(world.prices2.sessionsStarted, 0);
    world.registry.OnPriceInsert(world.first, world.InsertOn(kInstrumentA));
    EXPECT_TRUE(world.registry.IsPending(world.groupWithoutA));
    // Removing an object takes every index entry it was added under.
    world.registry.Unregister(static_cast<IInstrumentGroupInterest&>(world.groupWithoutA));
    EXPECT_EQ(world.registry.GetGroupIndexSize(), 2u);
}

TEST(InterestRoutingTest, ASubscriptionChangeOfEveryInstrumentRedrawsEveryPricesObject)
{
    RoutingWorld world;
    world.registry.RedrawPricesOfLocator(CInstLocator(20, 0, 0, 0, 0));
    EXPECT_EQ(world.prices1.passes + world.prices2.passes, 0);
    world.registry.RedrawPricesOfLocator(CInstLocator(10, 0, 0, 0, 0));
    EXPECT_EQ(world.prices1.passes, 1);
    EXPECT_EQ(world.prices2.passes, 1);
    world.registry.RedrawPricesOfLocator(CInstLocator(INT_MAX, 0, 0, 0, 0));
    EXPECT_EQ(world.prices1.passes, 2);
    EXPECT_EQ(world.prices2.passes, 2);
    EXPECT_EQ(world.aggregated1.passes, 0);
}
