// The server time refresher: one "GET GMT" at a time, answers handed to the
// window thread through the package store, the next query a period after
// each answer, and stopped queries and timers ignored.

#include "prices/registry/TimeRefresher.h"
#include "session/ClientPackageStorage.h"
#include "session/ZentryFunCallPackage.h"
#include "session/ZentryInternalNotification.h"
#include "tests/session/SessionFakes.h"
#include "tests/support/FakeMonotonicClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
using namespace sessiontest;

// Keeps asynchronous queries until the test answers them; like the real
// manager it fails what is left when it goes.
class AsyncQuerier : public FakeConnectionMgr
{
public:
    struct CPending
    {
        CClientConnectionFunctor* functor;
        ClientConnection::CQueryObserver* observer;
        bool answered = false;
    };
    ~AsyncQuerier() override
    {
        for (std::size_t index = 0; index < pending.size(); ++index)
            if (!pending[index].answered)
                Fail(index);
    }
    bool QueryAsync(CSessionLocator, CClientConnectionFunctor& functor,
                    ClientConnection::CQueryObserver* observer) override
    {
        pending.push_back({&functor, observer, false});
        return true;
    }
    // As the connection thread would: the query failed (timed out).
    void Fail(std::size_t index)
    {
        pending.at(index).answered = true;
        pending.at(index).observer->OnQueryFailed(*this, CSessionLocator(7), *pending.at(index).functor);
    }
    std::vector<CPending> pending;
};

class TimeRefresherTest : public testing::Test
{
protected:
    TimeRefresherTest()
    {
        m_querier.known = {7};
        EXPECT_TRUE(m_delayed.Start());
        EXPECT_TRUE(m_clock.AwaitSleeper(1));
    }
    ~TimeRefresherTest() override { m_delayed.Stop(); }

    // Runs the posted calls; the internal notifications' types.
    std::vector<uint32_t> Drain()
    {
        std::vector<uint32_t> notifications;
        CorePackageTypes::CPackagePtr package;
        while (m_store.TakeNextPackage(package))
        {
            if (const auto* call = dynamic_cast<const CZentryFunCallPackage*>(package.get()))
                call->Run();
            else if (const auto* notification = dynamic_cast<const CZentryInternalNotification*>(package.get()))
                notifications.push_back(notification->GetNotificationType());
        }
        return notifications;
    }
    // Moves the clock once the worker sleeps again: it measures its wait from
    // the time it reads, so time moved between that read and its sleep would
    // push its wake-up later by as much.
    void Advance(uint64_t ms)
    {
        ASSERT_TRUE(m_clock.AwaitSleeper(m_clock.WaitsBegun()));
        m_clock.Advance(ms);
    }
    // Lets the clock run on and the due timers run.
    void After(uint64_t ms)
    {
        Advance(ms);
        for (int spin = 0; spin < 5000 && m_delayed.GetPendingCount() != 0; ++spin)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_delayed.ExecuteReady();
    }

    testsupport::FakeMonotonicClock m_clock;
    CTimeRefresher::CDelayedActionMgr m_delayed{m_clock};
    CClientPackageStorage m_store;
    AsyncQuerier m_querier;
    CTimeRefresher m_refresher{m_store, m_delayed, m_querier, CSessionLocator(7)};
};
}

TEST_F(TimeRefresherTest, TheNextQueryGoesOutAPeriodAfterEachAnswer)
{
    EXPECT_THROW(m_refresher.GetTime(), CTimeQuery::XTimeQueryInvalid);
    m_refresher.Start(60000);
    ASSERT_EQ(m_querier.pending.size(), 1u);
    EXPECT_EQ(Drain(), std::vector<uint32_t>{});

    // A query that failed is an answer all the same: invalid, announced, and
    // the next query is scheduled.
    m_querier.Fail(0);
    EXPECT_TRUE(m_refresher.IsQueryPending());
    EXPECT_EQ(Drain(), std::vector<uint32_t>{8});
    EXPECT_FALSE(m_refresher.IsQueryPending());
    EXPECT_TRUE(m_refresher.IsTimerPending());
    EXPECT_THROW(m_refresher.GetTime(), CTimeQuery::XTimeQueryInvalid);
    CSystemTime time;
    EXPECT_FALSE(m_refresher.GetLastServerTime(time));

    Advance(59999);
    EXPECT_EQ(m_querier.pending.size(), 1u);
    After(1);
    EXPECT_EQ(m_querier.pending.size(), 2u);
    EXPECT_FALSE(m_refresher.IsTimerPending());
}

TEST_F(TimeRefresherTest, ARefreshIgnoresTheLateAnswerOfTheQueryItStopped)
{
    m_refresher.Start(0);
    m_refresher.Refresh();
    ASSERT_EQ(m_querier.pending.size(), 2u);
    m_querier.Fail(0);
    EXPECT_EQ(Drain(), std::vector<uint32_t>{});
    EXPECT_TRUE(m_refresher.IsQueryPending());
    m_querier.Fail(1);
    EXPECT_EQ(Drain(), std::vector<uint32_t>{8});
    // Period 0: no repetition.
    EXPECT_FALSE(m_refresher.IsTimerPending());
}

TEST_F(TimeRefresherTest, StopCancelsAPendingTimer)
{
    m_refresher.Start(1000);
    m_querier.Fail(0);
    Drain();
    ASSERT_EQ(m_delayed.GetPendingCount(), 1u);
    m_refresher.Stop();
    EXPECT_EQ(m_delayed.GetPendingCount(), 0u);
    EXPECT_FALSE(m_refresher.IsTimerPending());
}
