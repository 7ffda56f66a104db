#include "platform/gui/WindowThreadLoop.h"

#include <atomic>
#include <thread>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/support/gui/GuiTest.h"
#include "tests/support/EventLoopSlice.h"

namespace
{
class WindowThreadLoopTest : public ::testing::Test
{
protected:
    void SetUp() override { testsupport::EnsureGuiApplication(); }

    // Runs the Qt loop until done() or a generous limit.
    static bool PumpUntil(const std::function<bool()>& done)
    {
        return testsupport::RunEventLoopUntil(done, 5000);
    }
};

TEST_F(WindowThreadLoopTest, WorkPostedFromOtherThreadsRunsInOrderOnTheWindowThread)
{
    gui::CWindowThreadLoop loop;
    std::vector<int> ran;
    const auto windowThread = std::this_thread::get_id();
    bool allOnWindowThread = true;
    std::thread poster([&] {
        for (int i = 0; i < 50; ++i)
            loop.Post([&, i] {
                ran.push_back(i);
                allOnWindowThread = allOnWindowThread && std::this_thread::get_id() == windowThread;
            });
    });
    poster.join();
    ASSERT_TRUE(PumpUntil([&] { return ran.size() == 50; }));
    EXPECT_TRUE(allOnWindowThread);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(ran[static_cast<size_t>(i)], i);
    loop.Close();
    EXPECT_FALSE(loop.Post([] {}));
}

TEST_F(WindowThreadLoopTest, ASynchronousWaitRunsNoPostedWorkNorTimers)
{
    gui::CWindowThreadLoop loop;
    int workRan = 0;
    int timerRan = 0;
    loop.Post([&] { ++workRan; });
    const auto timer = loop.SetTimer(5, [&] { ++timerRan; });
    std::atomic<bool> ready{false};
    bool workRanDuringWait = false;
    bool timerRanDuringWait = false;
    // The answer arrives from another thread while the window thread waits;
    // meanwhile more work is posted.
    std::thread answer([&] {
        loop.Post([&] { ++workRan; });
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        ready = true;
        loop.Wake();
    });
    const bool done = loop.WaitUntil(
        [&] {
            workRanDuringWait = workRanDuringWait || workRan > 0;
            timerRanDuringWait = timerRanDuringWait || timerRan > 0;
            return ready.load();
        },
        5000);
    answer.join();
    EXPECT_TRUE(done);
    EXPECT_FALSE(workRanDuringWait);
    EXPECT_FALSE(timerRanDuringWait);
    EXPECT_EQ(workRan, 0);
    EXPECT_EQ(timerRan, 0);
    // Afterwards the held work and the timer run.
    ASSERT_TRUE(PumpUntil([&] { return workRan == 2 && timerRan > 0; }));
    loop.KillTimer(timer);
}

TEST_F(WindowThreadLoopTest, ASynchronousWaitEndsAtItsTimeOut)
{
    gui::CWindowThreadLoop loop;
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(loop.WaitUntil([] { return false; }, 50));
    EXPECT_GE(elapsed.elapsed(), 50);
    EXPECT_FALSE(loop.IsWaiting());
}

TEST_F(WindowThreadLoopTest, TimersRepeatUntilKilledAndMayKillThemselves)
{
    gui::CWindowThreadLoop loop;
    int calls = 0;
    gui::CWindowThreadLoop::TimerId id = 0;
    id = loop.SetTimer(1, [&] {
        if (++calls == 3)
            loop.KillTimer(id);
    });
    EXPECT_NE(id, 0u);
    ASSERT_TRUE(PumpUntil([&] { return calls >= 3; }));
    QTest::qWait(30);
    EXPECT_EQ(calls, 3);
    loop.KillTimer(12345);
}
}
