#include "actions/DelayedActionMgrEx.h"

#include "platform/threads/LoopMessageWindow.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Manager = CDelayedActionMgrEx<CBaseCallbackAction, void*>;

struct Journal
{
    std::vector<std::string> ran;
    std::vector<std::string> destroyed;
};

class Recorder : public CBaseCallbackAction
{
public:
    Recorder(Journal& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    ~Recorder() override { m_journal.destroyed.push_back(m_name); }
    void Execute() override { m_journal.ran.push_back(m_name); }

private:
    Journal& m_journal;
    std::string m_name;
};

bool ScheduleRecorder(Manager& manager, std::uint32_t delay, Journal& journal, const std::string& name, void* owner)
{
    std::unique_ptr<CBaseCallbackAction> callback = std::make_unique<Recorder>(journal, name);
    return manager.ScheduleAction(delay, callback, owner);
}

// The worker runs on a real thread over the fake clock. After every step that
// wakes it, the test waits until it has gone back to sleep, so what it moved
// and posted is settled when the test looks.
class DelayedActions : public testing::Test
{
protected:
    explicit DelayedActions(std::uint64_t startMs = 1000)
        : m_clock(startMs), m_loop(m_clock),
          m_window(m_loop, {platform::WM_APP}, [this](uint32_t) { m_manager.ExecuteReady(); }), m_manager(m_clock)
    {
    }

    void Start()
    {
        ASSERT_TRUE(m_manager.Start());
        m_manager.SetNotifyWindow(&m_window, platform::WM_APP);
        ASSERT_TRUE(m_clock.AwaitSleeper(1));
    }

    void Schedule(std::uint32_t delay, const std::string& name, void* owner = nullptr)
    {
        const std::uint64_t waits = m_clock.WaitsBegun();
        ASSERT_TRUE(ScheduleRecorder(m_manager, delay, m_journal, name, owner));
        ASSERT_TRUE(m_clock.AwaitSleeper(waits + 1));
    }

    // Moves time past the worker's deadline and waits until it sleeps again.
    void AdvanceAndSettle(std::uint64_t ms)
    {
        const std::uint64_t waits = m_clock.WaitsBegun();
        m_clock.Advance(ms);
        ASSERT_TRUE(m_clock.AwaitSleeper(waits + 1));
    }

    std::vector<std::string> Pump()
    {
        m_journal.ran.clear();
        m_loop.Pump();
        return m_journal.ran;
    }

    using Names = std::vector<std::string>;

    Journal m_journal;
    testsupport::FakeMonotonicClock m_clock;
    testsupport::PumpedWindowLoop m_loop;
    // Made before the manager and destroyed after it, so the worker never
    // posts to a window that is gone.
    platform::CLoopMessageWindow m_window;
    Manager m_manager;
};

class DelayedActionsAcrossTheWrap : public DelayedActions
{
protected:
    DelayedActionsAcrossTheWrap() : DelayedActions(0xFFFFFF00u) {}
};
}

TEST_F(DelayedActions, RefusesCallbacksWhileNoWorkerRuns)
{
    std::unique_ptr<CBaseCallbackAction> callback = std::make_unique<Recorder>(m_journal, "kept");
    EXPECT_FALSE(m_manager.ScheduleAction(0, callback, nullptr));
    ASSERT_TRUE(callback); // still the caller's
    Start();
    m_manager.Stop();
    EXPECT_FALSE(m_manager.ScheduleAction(0, callback, nullptr));
    EXPECT_TRUE(callback);
    EXPECT_EQ(m_manager.GetPendingCount(), 0u);
    EXPECT_EQ(m_manager.GetWaitTime(), platform::kInfiniteWait);
    EXPECT_EQ(m_manager.TakeReady(), nullptr);
}

TEST_F(DelayedActions, DelayZeroIsDueAtOnce)
{
    Start();
    Schedule(0, "now");
    ASSERT_TRUE(m_loop.AwaitPosted(1));
    EXPECT_EQ(m_clock.LastTimeout(), platform::kInfiniteWait);
    EXPECT_EQ(m_manager.GetPendingCount(), 0u);
    EXPECT_EQ(Pump(), Names{"now"});
    EXPECT_EQ(m_journal.destroyed, Names{"now"});
}

TEST_F(DelayedActions, FiresInDueOrderWithOnePostPerBatch)
{
    Start();
    Schedule(200, "b");
    Schedule(100, "a1");
    Schedule(300, "c");
    Schedule(100, "a2");
    EXPECT_EQ(m_clock.LastTimeout(), 100u);

    // One millisecond early: the worker does not even wake.
    const std::uint64_t waits = m_clock.WaitsBegun();
    m_clock.Advance(99);
    EXPECT_EQ(m_clock.WaitsBegun(), waits);
    EXPECT_EQ(m_loop.PostedCount(), 0u);

    AdvanceAndSettle(1);
    EXPECT_EQ(m_loop.PostedCount(), 1u);
    EXPECT_EQ(m_clock.LastTimeout(), 100u);
    EXPECT_EQ(m_manager.GetReadyCount(), 2u);
    EXPECT_EQ(Pump(), (Names{"a1", "a2"}));

    // b and c fall due together: one post for both.
    AdvanceAndSettle(200);
    EXPECT_EQ(m_loop.PostedCount(), 2u);
    EXPECT_EQ(m_clock.LastTimeout(), platform::kInfiniteWait);
    EXPECT_EQ(Pump(), (Names{"b", "c"}));
}

TEST_F(DelayedActions, CallbacksMayScheduleAndCancelWhileRunning)
{
    class Chain : public CBaseCallbackAction
    {
    public:
        Chain(Manager& manager, Journal& journal) : m_manager(manager), m_journal(journal) {}
        void Execute() override
        {
            m_journal.ran.push_back("chain");
            m_manager.CancelOwner(this);
            std::unique_ptr<CBaseCallbackAction> next = std::make_unique<Recorder>(m_journal, "next");
            m_manager.ScheduleAction(10, next, nullptr);
        }

    private:
        Manager& m_manager;
        Journal& m_journal;
    };
    Start();
    const std::uint64_t waits = m_clock.WaitsBegun();
    std::unique_ptr<CBaseCallbackAction> chain = std::make_unique<Chain>(m_manager, m_journal);
    ASSERT_TRUE(m_manager.ScheduleAction(5, chain, nullptr));
    ASSERT_TRUE(m_clock.AwaitSleeper(waits + 1));
    AdvanceAndSettle(5);
    const std::uint64_t beforePump = m_clock.WaitsBegun();
    EXPECT_EQ(Pump(), Names{"chain"});
    ASSERT_TRUE(m_clock.AwaitSleeper(beforePump + 1));
    EXPECT_EQ(m_clock.LastTimeout(), 10u);
    AdvanceAndSettle(10);
    EXPECT_EQ(Pump(), Names{"next"});
}

TEST_F(DelayedActions, CancellingAnOwnerRemovesPendingAndReadyCallbacks)
{
    int first = 0, second = 0;
    Start();
    Schedule(0, "first-ready", &first);
    Schedule(0, "second-ready", &second);
    ASSERT_TRUE(m_loop.AwaitPosted(1));
    Schedule(100, "first-pending", &first);
    Schedule(100, "second-pending", &second);
    Schedule(200, "first-later", &first);
    ASSERT_EQ(m_manager.GetReadyCount(), 2u);

    EXPECT_TRUE(m_manager.CancelOwner(&first));
    EXPECT_EQ(m_journal.destroyed, (Names{"first-pending", "first-later", "first-ready"}));
    EXPECT_EQ(m_manager.GetPendingCount(), 1u);
    EXPECT_FALSE(m_manager.CancelOwner(&first));

    AdvanceAndSettle(100);
    EXPECT_EQ(Pump(), (Names{"second-ready", "second-pending"}));

    // An owner with only ready callbacks: they go, and the answer is false.
    // (The announcements before the pump coalesced into one.)
    Schedule(0, "second-again", &second);
    ASSERT_TRUE(m_loop.AwaitPosted(2));
    EXPECT_FALSE(m_manager.CancelOwner(&second));
    EXPECT_EQ(m_journal.destroyed.back(), "second-again");
    EXPECT_TRUE(Pump().empty());
}

TEST_F(DelayedActions, DestructionDestroysEveryHeldCallbackUnrun)
{
    Journal journal;
    {
        Manager manager(m_clock);
        ASSERT_TRUE(manager.Start());
        ASSERT_TRUE(m_clock.AwaitSleeper(1));
        ASSERT_TRUE(ScheduleRecorder(manager, 0, journal, "ready", nullptr));
        ASSERT_TRUE(m_clock.AwaitSleeper(2));
        ASSERT_TRUE(ScheduleRecorder(manager, 50, journal, "pending", nullptr));
        ASSERT_EQ(manager.GetReadyCount(), 1u);
        ASSERT_EQ(manager.GetPendingCount(), 1u);
    }
    EXPECT_TRUE(journal.ran.empty());
    EXPECT_EQ(journal.destroyed, (Names{"ready", "pending"}));
}

TEST_F(DelayedActions, LostAnnouncementsLeaveCallbacksReady)
{
    Start();
    m_loop.Close();
    Schedule(0, "unannounced");
    EXPECT_EQ(m_manager.GetReadyCount(), 1u);
    EXPECT_EQ(m_manager.ExecuteReady(), 1u);
    EXPECT_EQ(m_journal.ran, Names{"unannounced"});
}

TEST_F(DelayedActionsAcrossTheWrap, TickCountWrapsBetweenSchedulings)
{
    Start();
    Schedule(0x300, "before-wrap"); // due at tick 0x200 after the wrap
    EXPECT_EQ(m_clock.LastTimeout(), 0x300u);
    m_clock.Advance(0x180); // the tick count is now 0x80
    Schedule(0x100, "after-wrap"); // due at 0x180: sorts first
    EXPECT_EQ(m_clock.LastTimeout(), 0x100u);
    AdvanceAndSettle(0x100);
    EXPECT_EQ(Pump(), Names{"after-wrap"});
    EXPECT_EQ(m_clock.LastTimeout(), 0x80u);
    AdvanceAndSettle(0x80);
    EXPECT_EQ(Pump(), Names{"before-wrap"});
}

TEST_F(DelayedActions, LongDelaysWaitTheirWholeLength)
{
    Start();
    Schedule(0x90000000u, "long");
    EXPECT_EQ(m_clock.LastTimeout(), Manager::kLongestWait);
    AdvanceAndSettle(Manager::kLongestWait);
    EXPECT_EQ(m_loop.PostedCount(), 0u);
    EXPECT_EQ(m_clock.LastTimeout(), 0x90000000u - Manager::kLongestWait);
    Schedule(0xFFFFFFFFu - Manager::kLongestWait, "longest"); // 2^32 − 1 ms after the first
    AdvanceAndSettle(0x90000000u - Manager::kLongestWait);
    EXPECT_EQ(Pump(), Names{"long"});
    AdvanceAndSettle(0xFFFFFFFFu - 0x90000000u);
    EXPECT_EQ(Pump(), Names{"longest"});
}

TEST(DelayedActionsOnTheSystemClock, RunsADueCallbackAfterItsPost)
{
    Journal journal;
    testsupport::PumpedWindowLoop loop(platform::GetSystemMonotonicClock());
    Manager* running = nullptr;
    platform::CLoopMessageWindow window(loop, {platform::WM_APP}, [&](uint32_t) { running->ExecuteReady(); });
    Manager manager;
    running = &manager;
    ASSERT_TRUE(manager.Start());
    manager.SetNotifyWindow(&window, platform::WM_APP);
    ASSERT_TRUE(ScheduleRecorder(manager, 1, journal, "real", nullptr));
    ASSERT_TRUE(loop.AwaitPosted(1));
    loop.Pump();
    EXPECT_EQ(journal.ran, std::vector<std::string>{"real"});
    manager.Stop();
}

// Shut-down stops the worker on its own thread while the window thread may
// still schedule: every callback is either refused (and stays the caller's)
// or stored, and none is accepted once Stop has returned.
TEST(DelayedActionsOnTheSystemClock, SchedulingRacesWithStopSafely)
{
    Journal journal;
    Manager manager;
    ASSERT_TRUE(manager.Start());
    std::atomic<int> accepted{0};
    std::atomic<bool> refused{false};
    std::thread scheduler([&] {
        while (!refused)
        {
            std::unique_ptr<CBaseCallbackAction> callback = std::make_unique<Recorder>(journal, "late");
            if (manager.ScheduleAction(600000, callback, nullptr))
                ++accepted;
            else
            {
                EXPECT_TRUE(callback);
                refused = true;
            }
        }
    });
    while (accepted == 0)
        std::this_thread::yield();
    manager.Stop();
    scheduler.join();
    EXPECT_EQ(manager.GetPendingCount(), static_cast<std::size_t>(accepted.load()));
    std::unique_ptr<CBaseCallbackAction> callback = std::make_unique<Recorder>(journal, "after");
    EXPECT_FALSE(manager.ScheduleAction(0, callback, nullptr));
}
