// Pushed market-event and instrument-state packages through the session
// collection: the session applies each (trading database, deal summaries,
// implied prices, market events cache) before the subscribers hear it, and
// what they answer is the route's result.

#include "actions/DealSummary.h"
#include "packages/FireMarketEventPackage.h"
#include "packages/InstrumentStatusPackages.h"
#include "packages/MarketEventPackages.h"
#include "tests/packages/MarketEventTesting.h"
#include "tests/support/SessionCollectionWiring.h"

#include <gtest/gtest.h>

namespace marketeventroutestest
{
using namespace sessiontest;
using marketeventtest::EventBytes;

constexpr int32_t kConnector = 7;

// Hears slots 15 to 19 into the journal the session's parts write to, so
// that one journal shows the order.
class CMarketEventListener : public COrdoSubscriber
{
public:
    explicit CMarketEventListener(Journal& journal) : m_journal(journal) {}
    bool answer = true;

    bool OnFireMarketEvent(COrdoSession&, const CFireMarketEventPackage& package) override
    {
        return Note("heard fired " + std::to_string(package.GetMarketEvent()->GetId()));
    }
    bool OnInsertMarketEvents(COrdoSession&, const CInsertMarketEventsPackage& package) override
    {
        return Note("heard inserted " + std::to_string(package.GetEvents().size()));
    }
    bool OnDeleteMarketEvents(COrdoSession&, const CDeleteMarketEventsPackage& package) override
    {
        return Note("heard deleted " + std::to_string(package.GetIds().size()));
    }
    bool OnUpdateMarketEventStatus(COrdoSession&, const CUpdateMarketEventStatusPackage& package) override
    {
        return Note("heard statuses " + std::to_string(package.GetStatusMap().size()));
    }
    bool OnInstrumentStatus(COrdoSession& session, const CInstrumentStatusPackage&) override
    {
        // The database holds the new states by now.
        const bool applied = session.GetSessionTradingDB().GetInstrumentStates().GetState(CInstLocator(4, 0, 0, 0, 0)) !=
                             nullptr;
        return Note(std::string("heard states ") + (applied ? "applied" : "not applied"));
    }

private:
    bool Note(const std::string& line)
    {
        m_journal.push_back(line);
        return answer;
    }
    Journal& m_journal;
};

CMarketEventPtr PushedEvent(int32_t id, bool internal)
{
    marketeventtest::RegisterKinds();
    EventBytes bytes;
    bytes.id = id;
    bytes.internal = internal;
    bytes.actions = {{CNewDayAction::TypeDescriptor(), marketeventtest::Wire().Open().U8(1).Close()}};
    auto event = std::make_shared<CMarketEvent>();
    EXPECT_TRUE(marketeventtest::ReadRecord(bytes.Build(), *event));
    return event;
}

class MarketEventRoutes : public testing::Test, protected testsupport::SessionCollectionWiring<>
{
protected:
    MarketEventRoutes()
    {
        m_connections.known = {kConnector};
        m_sessions.Subscribe(&m_listener);
    }
    ~MarketEventRoutes() override { m_sessions.Unsubscribe(&m_listener); }

    // Routes a package pushed to the session; the journal from there on.
    bool Route(const CorePackageTypes::CPackagePtr& package)
    {
        package->SetOwnerWord(kConnector);
        m_parts.clear();
        return m_sessions.HandleServerPackage(*package);
    }

    PlainFakePartsSession m_session{kConnector, m_sessions, m_delayed};
    Journal& m_parts = m_session.partsJournal;
    CMarketEventListener m_listener{m_parts};
};
}

using namespace marketeventroutestest;

TEST_F(MarketEventRoutes, AFiredEventIsAppliedInItsOrderBeforeTheSubscribersHearIt)
{
    const CInstLocator instrument(4, 0, 0, 0, 0);
    m_session.RecordDealSummary(CDealSummary(instrument));
    ASSERT_NE(nullptr, m_session.FindInstrumentSummary(instrument));

    // Not internal: its new day leaves the deal summaries.
    EXPECT_TRUE(Route(CorePackageTypes::AdoptPackage(new CFireMarketEventPackage(PushedEvent(5, false)))));
    EXPECT_EQ(m_parts, (Journal{"database market event 5", "implied mark", "heard fired 5"}));
    EXPECT_NE(nullptr, m_session.FindInstrumentSummary(instrument));

    // Internal: the session's own walk clears them before the implied
    // prices are marked. The subscribers' answer is the result.
    m_listener.answer = false;
    EXPECT_FALSE(Route(CorePackageTypes::AdoptPackage(new CFireMarketEventPackage(PushedEvent(6, true)))));
    EXPECT_EQ(m_parts, (Journal{"database market event 6", "implied mark", "heard fired 6"}));
    EXPECT_EQ(nullptr, m_session.FindInstrumentSummary(instrument));
}

TEST_F(MarketEventRoutes, PushedChangesReachTheCacheBeforeTheSubscribers)
{
    // Pushed before any start: the empty cache the session holds takes them.
    auto inserted = CorePackageTypes::AdoptPackage(new CInsertMarketEventsPackage());
    inserted->AddEvents({PushedEvent(8, false), PushedEvent(3, false)});
    EXPECT_TRUE(Route(inserted));
    EXPECT_EQ(m_parts, (Journal{"events cache insert 8", "events cache insert 3", "heard inserted 2"}));

    auto deleted = CorePackageTypes::AdoptPackage(new CDeleteMarketEventsPackage());
    deleted->GetIds() = {3};
    EXPECT_TRUE(Route(deleted));
    EXPECT_EQ(m_parts, (Journal{"events cache delete 3", "heard deleted 1"}));

    auto statuses = CorePackageTypes::AdoptPackage(new CUpdateMarketEventStatusPackage());
    statuses->Add(9, MarketEventExpired);
    statuses->Add(8, MarketEventDisabled);
    m_listener.answer = false;
    EXPECT_FALSE(Route(statuses));
    EXPECT_EQ(m_parts, (Journal{"events cache status 8 1", "events cache status 9 2", "heard statuses 2"}));

    auto states = CorePackageTypes::AdoptPackage(new CInstrumentStatusPackage());
    states->GetStates().SetInstrumentStatus(CInstLocator(4, 0, 0, 0, 0), 0x3, L"Open");
    m_listener.answer = true;
    EXPECT_TRUE(Route(states));
    EXPECT_EQ(m_parts, (Journal{"database states", "heard states applied"}));
}
