#include "foundation/DiscriminatedRational.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <random>

using namespace Quintrel_Numeric;
using Price = CDiscriminatedRational<CPriceTag>;
using Quantity = CDiscriminatedRational<CQuantityTag>;

namespace
{
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

void ExpectParts(std::int64_t numerator, std::int64_t denominator, const Price& value)
{
    EXPECT_EQ(numerator, value.numerator());
    EXPECT_EQ(denominator, value.denominator());
}
}

TEST(DiscriminatedRational, IsKeptNormalised)
{
    ExpectParts(0, 1, Price());
    ExpectParts(-3, 4, Price(6, -8));
    ExpectParts(0, 1, Price(0, 5));
    ExpectParts(7, 1, Price(7));
    ExpectParts(1, 1, Price(kMax, kMax));
    ExpectParts(-(std::int64_t{1} << 62), 1, Price(kMin, 2));
    // Common factors of every kind: powers of two, large primes, both.
    ExpectParts(std::int64_t{1} << 20, 3, Price(std::int64_t{3} << 40, std::int64_t{9} << 20));
    ExpectParts(-1000000007, 3, Price(-1000000007LL * 999999937, 999999937LL * 3));
    ExpectParts(5, std::int64_t{1} << 50, Price(std::int64_t{5} << 12, std::int64_t{1} << 62));
    ExpectParts(9223372036854775807, 2, Price(9223372036854775807, 2));
    ExpectParts(-1, 1, Price(-(std::int64_t{1} << 62), std::int64_t{1} << 62));
    // Random parts of every width with a shared factor: reduced exactly as by
    // the greatest common divisor.
    std::mt19937_64 random(39);
    for (int i = 0; i < 20000; ++i)
    {
        const auto part = [&random] {
            const auto value = static_cast<std::int64_t>(random() >> (1 + random() % 63));
            return value == 0 ? std::int64_t{1} : value;
        };
        std::int64_t n = part();
        std::int64_t d = part();
        const std::int64_t factor = part() >> (random() % 64);
        if (factor > 1 && std::abs(n) <= kMax / factor && d <= kMax / factor)
        {
            n *= factor;
            d *= factor;
        }
        if (random() & 1)
            n = -n;
        const std::int64_t divisor = std::gcd(n, d);
        const Price value(n, d);
        ASSERT_EQ(n / divisor, value.numerator()) << n << "/" << d;
        ASSERT_EQ(d / divisor, value.denominator()) << n << "/" << d;
    }
    Price p;
    p.assign(10, 4);
    ExpectParts(5, 2, p);
    EXPECT_THROW(Price(1, 0), boost::bad_rational);
    // The most negative value has no positive counterpart: refused.
    EXPECT_THROW(Price(kMin, 1), XRationalOverflow);
    EXPECT_THROW(Price(1, kMin), XRationalOverflow);
}

TEST(DiscriminatedRational, ArithmeticIsExact)
{
    ExpectParts(1, 2, Price(1, 3) + Price(1, 6));
    ExpectParts(1, 6, Price(1, 3) - Price(1, 6));
    ExpectParts(-1, 1, Price(-2, 3) * Price(3, 2));
    ExpectParts(-4, 9, Price(2, 3) / Price(-3, 2));
    ExpectParts(3, 4, -Price(-3, 4));
    // Intermediates beyond 64 bits that cancel.
    ExpectParts(1, 1, Price(kMax, 2) * Price(2, kMax));
    ExpectParts(2 * (kMax / 3) + 1, kMax, Price(1, kMax) + Price(kMax / 3 * 2, kMax));
    Price p(1, 2);
    p += 1;
    p *= Price(2);
    ExpectParts(3, 1, p);

    EXPECT_THROW(Price(kMax) + Price(1), XRationalOverflow);
    EXPECT_THROW(Price(1, kMax) * Price(1, 2), XRationalOverflow);
    Price unchanged(5, 7);
    EXPECT_THROW(unchanged /= Price(0), boost::bad_rational);
    ExpectParts(5, 7, unchanged);
}

TEST(DiscriminatedRational, ComparesExactly)
{
    EXPECT_LT(Price(1, 3), Price(1, 2));
    EXPECT_LT(Price(-1, 2), Price(1, 3));
    EXPECT_GT(Price(3), Price(11, 4));
    EXPECT_LE(Price(2, 4), Price(1, 2));
    EXPECT_GE(Price(2, 4), Price(1, 2));
    EXPECT_EQ(Price(2, 4), Price(1, 2));
    EXPECT_NE(Price(1, 2), Price(-1, 2));
    // Values too close for a long double to tell apart.
    const Price a(kMax, kMax - 1), b(kMax - 1, kMax - 2);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_EQ(-1, Price::CompareExact(a, b));
    EXPECT_EQ(0, Price::CompareExact(b, b));
    EXPECT_EQ(1, Price::CompareExact(Price(-kMax, kMax - 1), Price(-kMax + 1, kMax - 2)));
    EXPECT_TRUE(Price(kMax) > Price(kMax - 1, 1));

    EXPECT_TRUE(InRange(Price(1), Price(1), Price(2)));
    EXPECT_TRUE(InRange(Price(2), Price(1), Price(2)));
    EXPECT_FALSE(InRange(Price(5, 2), Price(1), Price(2)));
    EXPECT_TRUE(IsPositive(Price(1, kMax)));
    EXPECT_FALSE(IsPositive(Price(0)));
    EXPECT_FALSE(static_cast<bool>(Price(0)));
    EXPECT_TRUE(!Price(0));
    EXPECT_TRUE(static_cast<bool>(Price(-1, 3)));
    EXPECT_DOUBLE_EQ(-0.75, Price(-3, 4).ToDouble());
}

TEST(DiscriminatedRational, MultiplesAndRemainders)
{
    EXPECT_TRUE(Price(3, 4).IsMultipleOf(Price(1, 4)));
    EXPECT_FALSE(Price(3, 4).IsMultipleOf(Price(1, 2)));
    EXPECT_TRUE(Price(0).IsMultipleOf(Price(1, 8)));
    EXPECT_TRUE(Price(-15, 10).IsMultipleOf(Price(1, 2)));
    EXPECT_TRUE(Price(kMax).IsMultipleOf(Price(1, kMax)));
    EXPECT_THROW(Price(1).IsMultipleOf(Price(0)), boost::bad_rational);

    ExpectParts(1, 2, Price(7, 2).Remainder(Price(1)));
    ExpectParts(-1, 2, Price(-7, 2).Remainder(Price(1)));
    ExpectParts(1, 2, Price(7, 2).Remainder(Price(-1)));
    ExpectParts(1, 5, Price(7, 10).Remainder(Price(1, 4)));
    ExpectParts(0, 1, Price(3, 4).Remainder(Price(1, 4)));
    ExpectParts(1, 3, Price(1, 3).Remainder(Price(1)));
    EXPECT_THROW(Price(1).Remainder(Price(0)), boost::bad_rational);
}

TEST(DiscriminatedRational, FromDouble)
{
    const struct
    {
        double x;
        std::uint8_t places;
        std::int64_t numerator, denominator;
    } cases[] = {
        {2.75, 1, 14, 5},  {-2.5, 0, -3, 1},   {0.1, 3, 1, 10},    {1.255, 2, 5, 4},
        {2.0, 4, 2, 1},    {-0.25, 1, -3, 10}, {0.0, 6, 0, 1},     {123.456, 2, 6173, 50},
        {-1e15, 2, -1000000000000000, 1},      {0.123456789, 30, 123456788999999997, 1000000000000000000},
    };
    for (const auto& c : cases)
    {
        const Price p = RationalFromDouble<CPriceTag>(c.x, c.places);
        EXPECT_EQ(c.numerator, p.numerator()) << c.x;
        EXPECT_EQ(c.denominator, p.denominator()) << c.x;
    }
    const Quantity q(CPrecisionDouble(1.5, 2));
    EXPECT_EQ(3, q.numerator());
    EXPECT_EQ(2, q.denominator());
    EXPECT_THROW(RationalFromDouble<CPriceTag>(std::nan(""), 2), XRationalOverflow);
    EXPECT_THROW(RationalFromDouble<CPriceTag>(1e19, 2), XRationalOverflow);
    EXPECT_THROW(RationalFromDouble<CPriceTag>(-HUGE_VAL, 2), XRationalOverflow);
}
