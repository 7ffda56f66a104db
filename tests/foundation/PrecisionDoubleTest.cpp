#include "foundation/PrecisionDouble.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Quintrel_Numeric;

TEST(PrecisionDouble, RoundToNearestMultiple)
{
    const struct
    {
        double value, step, result;
    } cases[] = {
        {1.26, 0.05, 1.25},  {1.28, 0.05, 1.30},    {-1.26, 0.05, -1.25}, {-0.00000001, 0.01, 0},
        {1.275, 0.05, 1.25}, {1.2749, 0.05, 1.25}, {7, 0, 7},            {0.00000001, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.result, RoundToNearestMultiple(c.value, c.step), 1e-12) << c.value << " " << c.step;
    EXPECT_EQ(0.0, RoundToNearestMultiple(-0.00000001, 0.01));
}

TEST(PrecisionDouble, ToleranceTests)
{
    EXPECT_TRUE(IsMultipleWithin(0.3, 0.1));
    EXPECT_TRUE(IsMultipleWithin(1.25, 0.05));
    EXPECT_TRUE(IsMultipleWithin(-0.6, 0.2));
    EXPECT_FALSE(IsMultipleWithin(1.26, 0.05));
    EXPECT_FALSE(IsMultipleWithin(1, 0));

    double v = 0.00000009;
    SnapToZero(v);
    EXPECT_EQ(0.0, v);
    v = -0.0000001;
    SnapToZero(v);
    EXPECT_EQ(-0.0000001, v);

    EXPECT_EQ(2, CountDecimalPlaces(1.25, 0, 8));
    EXPECT_EQ(0, CountDecimalPlaces(1.0, 0, 8));
    EXPECT_EQ(4, CountDecimalPlaces(1.0 / 3, 0, 4));
    EXPECT_EQ(2, CountDecimalPlaces(-0.07, 0, 8));
    EXPECT_EQ(3, CountDecimalPlaces(1.25, 3, 8));
    EXPECT_EQ(5, CountDecimalPlaces(1.25, 5, 2));
}

TEST(PrecisionDouble, PowerOfTen)
{
    EXPECT_EQ(1u, PowerOfTen(0));
    EXPECT_EQ(1000000000u, PowerOfTen(9));
    EXPECT_EQ(10000000000u, PowerOfTen(10));
    EXPECT_EQ(1000000000000000000u, PowerOfTen(18));
    EXPECT_EQ(1000000000000000000u, PowerOfTen(25));
    EXPECT_EQ(1000000000000000000u, PowerOfTen(~0u));
}

TEST(PrecisionDouble, ArithmeticStaysOnTheGrid)
{
    const struct
    {
        double start;
        char op;
        double operand, result;
    } cases[] = {
        {1.10, '+', 0.006, 1.11}, {1.10, '+', 0.004, 1.10}, {1.10, '*', 3, 3.30},
        {1.00, '/', 3, 0.33},     {1.00, '-', 0.333, 0.67}, {0.01, '-', 0.014, 0},
    };
    for (const auto& c : cases)
    {
        CPrecisionDouble d(c.start, 2);
        switch (c.op)
        {
        case '+': d += c.operand; break;
        case '-': d -= c.operand; break;
        case '*': d *= c.operand; break;
        default: d /= c.operand; break;
        }
        EXPECT_NEAR(c.result, d.GetValue(), 1e-12) << c.start << c.op << c.operand;
        EXPECT_EQ(2, d.GetDecimalPlaces());
    }
    // Another precision double gives its value, not its places.
    CPrecisionDouble d(1.5, 1);
    d += CPrecisionDouble(0.26, 4);
    EXPECT_NEAR(1.8, d.GetValue(), 1e-12);
    EXPECT_EQ(1, d.GetDecimalPlaces());
    EXPECT_THROW(d /= 0.0, CPrecisionDouble::XDivisionByZero);
    EXPECT_NEAR(1.8, d.GetValue(), 1e-12);
}

TEST(PrecisionDouble, ValuesNearZeroAreZero)
{
    CPrecisionDouble d;
    d.Set(0.00000005, 4);
    EXPECT_EQ(0.0, d.GetValue());
    EXPECT_EQ(4, d.GetDecimalPlaces());
    d = -0.00000009;
    EXPECT_EQ(0.0, d.GetValue());
    d = 2.5;
    EXPECT_EQ(4, d.GetDecimalPlaces());
    const CPrecisionDouble negative = d.Negative();
    EXPECT_EQ(-2.5, negative.GetValue());
    EXPECT_EQ(4, negative.GetDecimalPlaces());
    d.Clear();
    EXPECT_EQ(0.0, d.GetValue());
    EXPECT_EQ(0, d.GetDecimalPlaces());
}
