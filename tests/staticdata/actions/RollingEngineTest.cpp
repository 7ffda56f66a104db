#include "staticdata/actions/RollingEngine.h"

#include "platform/threads/LoopMessageWindow.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/SequenceUserDefined.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/SessionCollectionWiring.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
using namespace sessiontest;

constexpr uint32_t kSequence = 3;
constexpr uint32_t kMinute = 60000;

CSystemTime At(uint16_t hour, uint16_t minute)
{
    return CSystemTime(2024, 5, 3, 1, hour, minute, 0, 0);
}

class Roller : public IRollingSubscriber
{
public:
    Roller(Journal& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}

    bool answer = true;
    std::function<void()> whenTold;

    bool OnRoll(CSessionLocator session, const CInstCollection&, const CSequence& sequence,
                const CSequenceItem& current) override
    {
        m_journal.push_back(m_name + " " + std::to_string(session.Get()) + "/" +
                            std::to_string(sequence.GetSequenceId()) + " " +
                            std::string(current.GetName().begin(), current.GetName().end()));
        if (whenTold)
            whenTold();
        return answer;
    }

private:
    Journal& m_journal;
    std::string m_name;
};

// Session 7 trades a sequence of three periods: A 10:00-10:10, B 10:10-10:20
// and C 10:30-11:00. The fake clock drives the timed callbacks; the session's
// server time moves with it.
class RollingEngine : public testing::Test, protected testsupport::SessionCollectionWiring<>
{
protected:
    RollingEngine() : SessionCollectionWiring(5000)
    {
        std::unique_ptr<CSequence> sequence = std::make_unique<CSequenceUserDefined>(kSequence, L"Periods");
        AddItem(*sequence, 1, L"A", At(10, 0), At(10, 10));
        AddItem(*sequence, 2, L"B", At(10, 10), At(10, 20));
        AddItem(*sequence, 3, L"C", At(10, 30), At(11, 0));
        m_instruments.ResetIdCounters();
        EXPECT_TRUE(m_instruments.AddSequence(sequence));
        m_session.instruments = &m_instruments;
        m_session.serverTime = At(10, 0);
        m_sessions.AddSession(m_session);
        EXPECT_TRUE(m_delayed.Start());
        m_delayed.SetNotifyWindow(&m_window, platform::WM_APP);
        EXPECT_TRUE(m_clock.AwaitSleeper(1));
    }
    ~RollingEngine() override { m_delayed.Stop(); }

    static void AddItem(CSequence& sequence, uint32_t id, const wchar_t* name, CSystemTime start, CSystemTime end)
    {
        auto item = std::make_unique<CSequenceItem>(id, name);
        item->SetTradingWindow(start, end);
        EXPECT_TRUE(sequence.GetItems().Add(item));
    }

    // Moves the clock and the server time on to the pending roll, waits for
    // the worker to announce it and pumps the loop.
    Journal Roll()
    {
        m_journal.clear();
        const uint32_t wait = m_delayed.GetWaitTime();
        EXPECT_NE(wait, platform::kInfiniteWait);
        // The worker must be asleep on this wait before the clock moves: a
        // move while it is still taking in the last schedule would lengthen
        // the wait it is about to begin.
        for (int tries = 0; tries < 5000; ++tries)
        {
            if (m_clock.AwaitSleeper(m_clock.WaitsBegun()) && m_clock.LastTimeout() == wait)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const std::size_t posted = m_loop.PostedCount();
        CSystemTimeSpan span;
        span.AddMilliseconds(static_cast<int32_t>(wait));
        m_session.serverTime = m_session.serverTime + span;
        m_clock.Advance(wait);
        EXPECT_TRUE(m_loop.AwaitPosted(posted + 1));
        m_loop.Pump();
        return m_journal;
    }

    testsupport::PumpedWindowLoop m_loop{m_clock};
    platform::CLoopMessageWindow m_window{m_loop, {platform::WM_APP}, [this](uint32_t) { m_delayed.ExecuteReady(); }};
    FakeSession m_session{7, m_sessions, m_delayed, m_journal};
    CInstCollection m_instruments;
    CSystemTime m_utcNow = At(22, 0);
    CRollingEngine m_engine{m_sessions, m_delayed, [this] { return m_utcNow; }};
};
}

TEST_F(RollingEngine, SubscribersHearTheCurrentItemAtOnceAndTheNextWhenItEnds)
{
    Roller roller(m_journal, "roller");
    m_engine.Subscribe(&roller, CSessionLocator(7), kSequence);
    EXPECT_EQ(m_journal, Journal{"roller 7/3 A"});
    EXPECT_TRUE(m_engine.IsRollPending(CSessionLocator(7), kSequence));
    EXPECT_EQ(m_delayed.GetWaitTime(), 10 * kMinute);

    EXPECT_EQ(Roll(), Journal{"roller 7/3 B"});
    EXPECT_EQ(m_delayed.GetWaitTime(), 10 * kMinute);
    // 10:20: nothing trades; C starts at 10:30 and is the current item.
    EXPECT_EQ(Roll(), Journal{"roller 7/3 C"});
    EXPECT_EQ(m_delayed.GetWaitTime(), 10 * kMinute);
    EXPECT_EQ(Roll(), Journal{"roller 7/3 C"});
    EXPECT_EQ(m_delayed.GetWaitTime(), 30 * kMinute);

    // 11:00: no item is left, so no one is told and the engine wakes just
    // after the end of the UTC day (it is 22:00 UTC).
    EXPECT_EQ(Roll(), Journal{});
    EXPECT_EQ(m_delayed.GetWaitTime(), 2 * 60 * kMinute);
    EXPECT_EQ(m_delayed.GetPendingCount(), 1u);

    m_engine.Unsubscribe(&roller, CSessionLocator(7), kSequence);
    EXPECT_FALSE(m_engine.IsRollPending(CSessionLocator(7), kSequence));
    EXPECT_EQ(m_delayed.GetPendingCount(), 0u);
}

TEST_F(RollingEngine, TheRollStaysPendingUntilTheLastSubscriberLeaves)
{
    Roller first(m_journal, "first"), second(m_journal, "second");
    m_engine.Subscribe(&first, CSessionLocator(7), kSequence);
    m_engine.Subscribe(&second, CSessionLocator(7), kSequence);
    EXPECT_EQ(m_delayed.GetPendingCount(), 1u); // one roll for the pair
    m_engine.Unsubscribe(&first, CSessionLocator(7), kSequence);
    EXPECT_TRUE(m_engine.IsRollPending(CSessionLocator(7), kSequence));
    EXPECT_EQ(Roll(), Journal{"second 7/3 B"});
    m_engine.Unsubscribe(&second, CSessionLocator(7), kSequence);
    EXPECT_EQ(m_delayed.GetPendingCount(), 0u);
}

TEST_F(RollingEngine, NothingIsRegisteredWithoutSessionSequenceItemOrAgreement)
{
    Roller roller(m_journal, "roller");
    m_engine.Subscribe(&roller, CSessionLocator(8), kSequence); // no such session
    m_engine.Subscribe(&roller, CSessionLocator(7), 99);         // no such sequence
    m_session.serverTime = At(12, 0);                            // every item is over
    m_engine.Subscribe(&roller, CSessionLocator(7), kSequence);
    EXPECT_TRUE(m_journal.empty());

    m_session.serverTime = At(10, 5);
    roller.answer = false;
    m_engine.Subscribe(&roller, CSessionLocator(7), kSequence);
    EXPECT_EQ(m_journal, Journal{"roller 7/3 A"});
    EXPECT_FALSE(m_engine.IsRollPending(CSessionLocator(7), kSequence));
    EXPECT_EQ(m_delayed.GetPendingCount(), 0u);
}

TEST_F(RollingEngine, ASubscriberLeavingWhileItIsToldStopsTheRolls)
{
    Roller roller(m_journal, "roller");
    m_engine.Subscribe(&roller, CSessionLocator(7), kSequence);
    roller.whenTold = [&] { m_engine.Unsubscribe(&roller, CSessionLocator(7), kSequence); };
    EXPECT_EQ(Roll(), Journal{"roller 7/3 B"});
    EXPECT_FALSE(m_engine.IsRollPending(CSessionLocator(7), kSequence));
    EXPECT_EQ(m_delayed.GetPendingCount(), 0u);
}

TEST_F(RollingEngine, ARollTheManagerRefusesLeavesNothingPending)
{
    m_delayed.Stop();
    Roller roller(m_journal, "roller");
    m_engine.Subscribe(&roller, CSessionLocator(7), kSequence);
    EXPECT_FALSE(m_engine.IsRollPending(CSessionLocator(7), kSequence));
    // Once the manager runs again, the next subscription schedules the roll.
    ASSERT_TRUE(m_delayed.Start());
    Roller other(m_journal, "other");
    m_engine.Subscribe(&other, CSessionLocator(7), kSequence);
    EXPECT_TRUE(m_engine.IsRollPending(CSessionLocator(7), kSequence));
}

TEST_F(RollingEngine, ASubscriberDestroyedByAnotherDuringTheRollIsNotTold)
{
    // Whichever of the two is told first destroys the other, which leaves in
    // its destructor; the one destroyed must not be told.
    struct Leaving : Roller
    {
        Leaving(Journal& journal, std::string name, CRollingEngine& engine) : Roller(journal, std::move(name)), m_engine(engine) {}
        ~Leaving() override { m_engine.Unsubscribe(this, CSessionLocator(7), kSequence); }
        CRollingEngine& m_engine;
    };
    auto first = std::make_unique<Leaving>(m_journal, "one", m_engine);
    auto second = std::make_unique<Leaving>(m_journal, "one", m_engine);
    m_engine.Subscribe(first.get(), CSessionLocator(7), kSequence);
    m_engine.Subscribe(second.get(), CSessionLocator(7), kSequence);
    first->whenTold = [&] { second.reset(); };
    second->whenTold = [&] { first.reset(); };
    EXPECT_EQ(Roll(), Journal{"one 7/3 B"});
    EXPECT_TRUE(m_engine.IsRollPending(CSessionLocator(7), kSequence));
    EXPECT_EQ(m_delayed.GetPendingCount(), 1u);
}

TEST_F(RollingEngine, TheLastSubscriberReplacedDuringTheRollLeavesOneRollPending)
{
    // The last subscriber leaves while it is told and a new one joins: the
    // new one's subscription schedules the one pending roll; the walk must
    // not schedule another, wherever the new schedule key lies in memory.
    Roller old(m_journal, "old"), replacement(m_journal, "new");
    m_engine.Subscribe(&old, CSessionLocator(7), kSequence);
    old.whenTold = [&]
    {
        m_engine.Unsubscribe(&old, CSessionLocator(7), kSequence);
        m_engine.Subscribe(&replacement, CSessionLocator(7), kSequence);
    };
    EXPECT_EQ(Roll(), (Journal{"old 7/3 B", "new 7/3 B"}));
    EXPECT_TRUE(m_engine.IsRollPending(CSessionLocator(7), kSequence));
    EXPECT_EQ(m_delayed.GetPendingCount(), 1u);
    EXPECT_EQ(Roll(), Journal{"new 7/3 C"});
    m_engine.Unsubscribe(&replacement, CSessionLocator(7), kSequence);
    EXPECT_EQ(m_delayed.GetPendingCount(), 0u);
}
