#include "actions/HiddenTimerWnd.h"

#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class HiddenTimerWindow : public testing::Test
{
protected:
    // Moves the clock in steps of stepMs up to totalMs, pumping after each.
    void Run(uint64_t totalMs, uint64_t stepMs = 10)
    {
        for (uint64_t passed = 0; passed < totalMs; passed += stepMs)
        {
            m_clock.Advance(stepMs);
            m_loop.Pump();
        }
    }

    testsupport::FakeMonotonicClock m_clock;
    testsupport::PumpedWindowLoop m_loop{m_clock};
    CHiddenTimerWnd m_window{m_loop};
    // (timer id, time of the call)
    std::vector<std::pair<uint32_t, uint64_t>> m_calls;
    CHiddenTimerWnd::Callback Recorder()
    {
        return [this](uint32_t id) { m_calls.emplace_back(id, m_clock.NowMs()); };
    }
};
}

TEST_F(HiddenTimerWindow, CallsEachCallbackEveryPeriodWithItsIdUntilKilled)
{
    m_window.SetCallbackTimer(42, 350, Recorder());
    m_window.SetCallbackTimer(7, 500, Recorder());
    Run(1050);
    EXPECT_EQ(m_calls, (std::vector<std::pair<uint32_t, uint64_t>>{{42, 350}, {7, 500}, {42, 700}, {7, 1000}, {42, 1050}}));

    m_calls.clear();
    m_window.KillCallbackTimer(42);
    m_window.KillCallbackTimer(99); // unknown: ignored
    Run(500);
    EXPECT_EQ(m_calls, (std::vector<std::pair<uint32_t, uint64_t>>{{7, 1500}}));
}

TEST_F(HiddenTimerWindow, SettingAnIdAgainRestartsItWithTheNewPeriodAndCallback)
{
    m_window.SetCallbackTimer(1, 300, [](uint32_t) { FAIL() << "replaced callback called"; });
    Run(200);
    m_window.SetCallbackTimer(1, 100, Recorder());
    Run(250);
    EXPECT_EQ(m_calls, (std::vector<std::pair<uint32_t, uint64_t>>{{1, 300}, {1, 400}}));
}

TEST_F(HiddenTimerWindow, ACallbackMayKillItsOwnTimerAndDestructionKillsTheRest)
{
    m_window.SetCallbackTimer(5, 100, [this](uint32_t id) {
        m_calls.emplace_back(id, m_clock.NowMs());
        m_window.KillCallbackTimer(id);
    });
    Run(300);
    EXPECT_EQ(m_calls.size(), 1u);
    {
        CHiddenTimerWnd other(m_loop);
        other.SetCallbackTimer(6, 100, Recorder());
    }
    Run(300);
    EXPECT_EQ(m_calls.size(), 1u);
}
