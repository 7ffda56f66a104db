#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"

// The tests' synchronous wait behaves as the program's: posted work waits,
// a Wake lets the condition be seen, the test's clock ends it.
TEST(PumpedModalWaitTest, HoldsPostedWorkAndEndsOnTheConditionOrTheClock)
{
    testsupport::FakeMonotonicClock clock;
    testsupport::PumpedWindowLoop loop(clock);
    std::atomic<bool> ready{false};
    int ran = 0;
    std::thread answer([&] {
        loop.Post([&] { ++ran; });
        ready = true;
        loop.Wake();
    });
    EXPECT_TRUE(loop.WaitUntil([&] { return ready.load(); }, 1000));
    answer.join();
    EXPECT_EQ(ran, 0);
    loop.Pump();
    EXPECT_EQ(ran, 1);

    std::thread late([&] {
        clock.Advance(1000);
        loop.Wake();
    });
    EXPECT_FALSE(loop.WaitUntil([] { return false; }, 1000));
    late.join();
}
