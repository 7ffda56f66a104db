#include "platform/threads/LoopMessageWindow.h"

#include "platform/time/ClockChangeSource.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
constexpr uint32_t kFirst = platform::WM_APP + 1;
constexpr uint32_t kSecond = platform::WM_APP;

class LoopMessageWindow : public testing::Test
{
protected:
    LoopMessageWindow()
        : m_loop(m_clock), m_window(m_loop, {kFirst, kSecond}, [this](uint32_t message) { OnMessage(message); })
    {
    }

    virtual void OnMessage(uint32_t message) { m_handled.push_back(message); }

    testsupport::FakeMonotonicClock m_clock;
    testsupport::PumpedWindowLoop m_loop;
    platform::CLoopMessageWindow m_window;
    std::vector<uint32_t> m_handled;
};
}

TEST_F(LoopMessageWindow, PostsOfAQueuedMessageCoalesce)
{
    EXPECT_TRUE(m_window.PostMessage(kFirst));
    EXPECT_TRUE(m_window.PostMessage(kFirst));
    EXPECT_TRUE(m_window.PostMessage(kSecond));
    EXPECT_TRUE(m_window.PostMessage(kFirst));
    EXPECT_TRUE(m_window.IsPending(kFirst));
    EXPECT_EQ(m_loop.PendingCount(), 2u);
    EXPECT_TRUE(m_handled.empty());

    m_loop.Pump();
    EXPECT_EQ(m_handled, (std::vector<uint32_t>{kFirst, kSecond}));
    EXPECT_FALSE(m_window.IsPending(kFirst));

    // Taken messages can be posted again.
    EXPECT_TRUE(m_window.PostMessage(kFirst));
    m_loop.Pump();
    EXPECT_EQ(m_handled.size(), 3u);
}

TEST_F(LoopMessageWindow, RefusesMessagesItDoesNotTakeAndPostsAfterClosing)
{
    EXPECT_FALSE(m_window.PostMessage(platform::WM_TIMECHANGE));
    EXPECT_TRUE(m_window.PostMessage(kFirst));
    m_window.Close();
    EXPECT_FALSE(m_window.PostMessage(kSecond));
    m_loop.Pump();
    EXPECT_TRUE(m_handled.empty()); // the queued one is dropped
}

TEST_F(LoopMessageWindow, ALoopThatRefusesWorkLeavesTheMessageUnqueued)
{
    m_loop.Close();
    EXPECT_FALSE(m_window.PostMessage(kFirst));
    EXPECT_FALSE(m_window.IsPending(kFirst));
}

namespace
{
// The handler posts its own message again while it runs: the flag is already
// clear, so the message is queued once more and handled on the same pump.
class RepostingWindow : public LoopMessageWindow
{
protected:
    void OnMessage(uint32_t message) override
    {
        LoopMessageWindow::OnMessage(message);
        if (m_handled.size() < 3)
        {
            EXPECT_TRUE(m_window.PostMessage(message));
        }
    }
};
}

TEST_F(RepostingWindow, APostDuringTheHandlerQueuesTheMessageAgain)
{
    m_window.PostMessage(kFirst);
    m_loop.Pump();
    EXPECT_EQ(m_handled, (std::vector<uint32_t>{kFirst, kFirst, kFirst}));
}

namespace
{
// Other threads publish a count and post; the window thread reads the count
// when it handles the message. However the posts and the pumps interleave,
// the last pass must see the final count.
class CountingWindow : public LoopMessageWindow
{
protected:
    void OnMessage(uint32_t) override { m_seen = m_published.load(); }

    std::atomic<int> m_published{0};
    int m_seen = 0;
};
}

TEST_F(CountingWindow, NoWakeUpIsLostBetweenThreads)
{
    constexpr int kThreads = 4;
    constexpr int kPostsEach = 2000;
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&] {
            for (int i = 0; i < kPostsEach; ++i)
            {
                m_published.fetch_add(1);
                m_window.PostMessage(kFirst);
            }
            finished.fetch_add(1);
        });
    while (finished.load() < kThreads)
        m_loop.Pump();
    for (std::thread& poster : posters)
        poster.join();
    m_loop.Pump();
    EXPECT_EQ(m_seen, kThreads * kPostsEach);
}

TEST(SystemClockChangeSource, StartsOnceAndStops)
{
    auto source = platform::CreateSystemClockChangeSource();
    EXPECT_FALSE(source->Start(nullptr));
    std::atomic<int> changes{0};
    ASSERT_TRUE(source->Start([&] { changes.fetch_add(1); }));
    EXPECT_FALSE(source->Start([] {}));
    source->Stop();
    source->Stop();
    ASSERT_TRUE(source->Start([&] { changes.fetch_add(1); }));
    source.reset(); // stops on destruction
    EXPECT_EQ(changes.load(), 0);
}
