// The program's instrument subscription set: its binding to the sessions,
// the deferred flush, the price requests and the display limit check.

#include "app/shell/ZentryInstLocSubscriptions.h"
#include "packages/TSCommand.h"
#include "platform/text/Text.h"
#include "session/PureORDOQuery.h"
#include "prices/registry/UpdateInstLocSubscriptionsPacket.h"
#include "session/OrdoCollection.h"
#include "session/ZentryFunCallPackage.h"
#include "staticdata/instruments/InstCollection.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/SessionCollectionWiring.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace sessiontest;

namespace
{
// Writes down the named commands the sessions send, as "<connector> <name>".
class CommandRecordingConnections : public FakeConnectionMgr
{
public:
    bool Query(CSessionLocator connector, CClientConnectionFunctor& functor) override
    {
        if (const auto* query = dynamic_cast<CPureORDOQuery*>(&functor))
            if (const auto* command = dynamic_cast<const CorePackageTypes::CTSCommand*>(query->GetPackage()))
                commands.push_back(std::to_string(connector.Get()) + " " + platform::ToUtf8(command->Command));
        return FakeConnectionMgr::Query(connector, functor);
    }
    std::vector<std::string> commands;
};

// The set with the server's answer to its packages under the test's control.
class AnsweredSubscriptions : public CZentryInstLocSubscriptions
{
public:
    bool SendSubscriptionPacket(int32_t serverId, CUpdateInstLocSubscriptionsPacket&) override
    {
        sentTo.push_back(serverId);
        return accept;
    }
    bool accept = true;
    std::vector<int32_t> sentTo;
};

class SubscriptionCounter : public ::testing::Test,
                            protected testsupport::SessionCollectionWiring<FakeProcessor, CommandRecordingConnections>
{
protected:
    SubscriptionCounter() : SessionCollectionWiring(5000) {}

    void SetUp() override
    {
        m_connections.known.insert(7);
        m_session.instruments = &m_instruments;
        m_set.Bind(m_store, m_connections, m_sessions);
    }

    static CInstLocator Instrument(uint32_t id) { return CInstLocator(id, 0, 0, 0, 0); }

    // Runs the calls queued for the window thread (the session's own
    // packages are dropped); how many there were.
    int RunQueued()
    {
        int count = 0;
        CorePackageTypes::CPackagePtr package;
        while (m_store.TakeNextPackage(package))
            if (const auto* call = dynamic_cast<const CZentryFunCallPackage*>(package.get()))
            {
                call->Run();
                ++count;
            }
        return count;
    }

    int PriceRequests() const
    {
        return static_cast<int>(
            std::count(m_connections.commands.begin(), m_connections.commands.end(), "7 GET ALL PRICES"));
    }

    FakeSession m_session{7, m_sessions, m_delayed, m_journal};
    CInstCollection m_instruments;
    testsupport::AnsweringPrompter m_prompter;
    AnsweredSubscriptions m_set;
};
}

TEST_F(SubscriptionCounter, IsTheProcessWideSetWhileItLives)
{
    EXPECT_EQ(GetClientInstLocSubscriptions(), &m_set);
    {
        AnsweredSubscriptions other;
        EXPECT_EQ(GetClientInstLocSubscriptions(), &other);
    }
    EXPECT_EQ(GetClientInstLocSubscriptions(), nullptr);
}

TEST_F(SubscriptionCounter, TenChangesBeforeTheWindowThreadRunsCostOneFlush)
{
    m_set.Start(CSessionLocator(7), 100, 90, true, false);
    EXPECT_TRUE(m_set.IsActive());
    EXPECT_TRUE(m_set.HasPriceRequester());
    for (uint32_t id = 1; id <= 10; ++id)
        m_set.Subscribe(Instrument(id));
    EXPECT_TRUE(m_set.IsFlushQueued());
    EXPECT_EQ(RunQueued(), 1);
    EXPECT_FALSE(m_set.IsFlushQueued());
    EXPECT_EQ(m_set.sentTo, std::vector<int32_t>{7});
    EXPECT_EQ(m_set.GetSubscribedCount(), 10u);
    // The next change queues again.
    m_set.Unsubscribe(Instrument(1));
    EXPECT_EQ(RunQueued(), 1);
    EXPECT_EQ(m_set.GetSubscribedCount(), 9u);
}

TEST_F(SubscriptionCounter, TheSessionIsAskedForPricesWhenTheSetGrows)
{
    m_set.Start(CSessionLocator(7), 100, 90, true, false);
    EXPECT_EQ(PriceRequests(), 0);
    m_set.Subscribe(Instrument(4));
    RunQueued();
    EXPECT_EQ(PriceRequests(), 1);
    // A change that only removes carries an empty list: no request.
    m_set.Unsubscribe(Instrument(4));
    RunQueued();
    EXPECT_EQ(PriceRequests(), 1);
    // Every price granted at the start asks too.
    m_set.Start(CSessionLocator(7), 100, 90, true, true);
    EXPECT_EQ(PriceRequests(), 2);
    // A refused package changes nothing and asks nothing.
    m_set.accept = false;
    m_set.Subscribe(Instrument(5));
    RunQueued();
    EXPECT_EQ(PriceRequests(), 2);

    // Only the bound session's end stops the set; the requester goes with it.
    m_set.Stop(CSessionLocator(8));
    EXPECT_TRUE(m_set.IsStarted());
    m_set.Stop(CSessionLocator(7));
    EXPECT_FALSE(m_set.IsStarted());
    EXPECT_FALSE(m_set.HasPriceRequester());
}

TEST_F(SubscriptionCounter, ThePackageGoesAsAQueryOfTheServersConnector)
{
    CZentryInstLocSubscriptions set;
    set.Bind(m_store, m_connections, m_sessions);
    CUpdateInstLocSubscriptionsPacket package;
    // No connector of that id, and a query that fails: not confirmed.
    EXPECT_FALSE(set.SendSubscriptionPacket(9, package));
    EXPECT_FALSE(set.SendSubscriptionPacket(7, package));
    EXPECT_EQ(set.GetInstrumentCollection(7), &m_instruments);
    EXPECT_EQ(set.GetInstrumentCollection(9), nullptr);
}

TEST_F(SubscriptionCounter, WindowsMayNotShowMoreThanTheLimitAllows)
{
    // Without a limit in force every request passes.
    for (uint32_t id = 1; id <= 103; ++id)
        m_set.Subscribe(Instrument(id));
    EXPECT_TRUE(CheckInstrumentDisplayLimit(0));
    m_set.Start(CSessionLocator(7), 100, 90, false, false);
    EXPECT_TRUE(CheckInstrumentDisplayLimit(0));
    EXPECT_TRUE(m_prompter.asked.empty());

    m_set.accept = false;
    m_set.Start(CSessionLocator(7), 100, 90, true, false);
    EXPECT_TRUE(CheckInstrumentDisplayLimit(3));
    EXPECT_TRUE(m_prompter.asked.empty());
    EXPECT_FALSE(CheckInstrumentDisplayLimit(0));
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, L"You have chosen too many instruments to display. You need to remove at "
                                        L"least 3 instruments or close other workbooks.");
    EXPECT_EQ(m_prompter.asked[0].caption, L"Oversubscription Warning");
    EXPECT_EQ(m_prompter.asked[0].flags, platform::MB_OK | platform::MB_ICONERROR);
    EXPECT_EQ(m_prompter.asked[0].owner, nullptr);

    m_set.Unsubscribe(Instrument(1));
    m_set.Unsubscribe(Instrument(2));
    EXPECT_FALSE(CheckInstrumentDisplayLimit(0));
    EXPECT_EQ(m_prompter.asked[1].text, L"You have chosen too many instruments to display. You need to remove at "
                                        L"least 1 instrument or close other workbooks.");
}
