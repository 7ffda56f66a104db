#include "records/CalculationKind.h"

#include <gtest/gtest.h>

#include <limits>

TEST(CalculationKind, OnlyZeroToFiveAreValid)
{
    for (int32_t kind : {0, 1, 4, 5})
        EXPECT_TRUE(IsValidCalculationKind(kind)) << kind;
    for (int32_t kind : {-1, 6, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()})
        EXPECT_FALSE(IsValidCalculationKind(kind)) << kind;
}
