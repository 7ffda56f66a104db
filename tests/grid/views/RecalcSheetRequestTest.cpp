#include <gtest/gtest.h>

#include <vector>

#include "grid/views/RecalcSheetRequest.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"

TEST(RecalcSheetRequestTest, OneRequestWaitsAndAFullOneMakesItFull)
{
    testsupport::FakeMonotonicClock clock;
    testsupport::PumpedWindowLoop loop(clock);
    std::vector<bool> handled;
    CRecalcSheetRequest request(loop, [&](bool full) { handled.push_back(full); });
    EXPECT_TRUE(request.Post(false));
    EXPECT_TRUE(request.Post(true));
    EXPECT_TRUE(request.Post(false));
    EXPECT_TRUE(request.IsPending());
    loop.Pump();
    EXPECT_EQ(handled, (std::vector<bool>{true}));
    request.Post(false);
    loop.Pump();
    EXPECT_EQ(handled, (std::vector<bool>{true, false}));
}
