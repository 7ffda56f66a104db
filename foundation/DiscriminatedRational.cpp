#include "foundation/DiscriminatedRational.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

namespace Quintrel_Numeric::RationalArithmetic
{
namespace
{
using Int128 = __int128;
using UInt128 = unsigned __int128;

constexpr UInt128 kLargest = static_cast<UInt128>(std::numeric_limits<std::int64_t>::max());

UInt128 Magnitude(Int128 value) noexcept
{
    return value < 0 ? -static_cast<UInt128>(value) : static_cast<UInt128>(value);
}

// Stein's method: shifts and subtractions, no division. Each step keeps the
// smaller value and the odd part of the difference; the trailing zeros of the
// difference are the same whichever way it is taken, so the step needs no
// branch.
std::uint64_t BinaryGcd(std::uint64_t a, std::uint64_t b) noexcept
{
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    int aZeros = std::countr_zero(a);
    const int bZeros = std::countr_zero(b);
    const int shift = std::min(aZeros, bZeros);
    b >>= bZeros;
    // Once the odd part is 1 the rest has no common factor: denominators of
    // 1 and powers of two, the usual ones, stop at once.
    while (a != 0 && b != 1)
    {
        a >>= aZeros;
        aZeros = std::countr_zero(b - a);
        const std::uint64_t difference = a > b ? a - b : b - a;
        b = std::min(a, b);
        a = difference;
    }
    return b << shift;
}

// A part far larger than the other (a price's numerator beside its
// denominator) would take Stein's method a step for about each bit it has
// more; one division first brings it below the other.
std::uint64_t Gcd64(std::uint64_t a, std::uint64_t b) noexcept
{
    if (a < b)
        std::swap(a, b);
    if (b > 1 && std::bit_width(a) > std::bit_width(b) + 8)
        a %= b;
    return BinaryGcd(a, b);
}

UInt128 Gcd(UInt128 a, UInt128 b) noexcept
{
    // Euclid's steps until both fit in 64 bits, then the faster method.
    while (((a | b) >> 64) != 0)
    {
        if (b == 0)
            return a;
        const UInt128 r = a % b;
        a = b;
        b = r;
    }
    return Gcd64(static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(b));
}

// The exact 128-bit product of two 64-bit values.
Int128 Product(std::int64_t a, std::int64_t b) noexcept
{
    return static_cast<Int128>(a) * b;
}

[[noreturn]] void ThrowZeroDenominator()
{
    throw boost::bad_rational();
}
}

bool TryNormalise(Int128 n, Int128 d, Parts& out) noexcept
{
    if (d == 0)
        return false;
    if (n == 0)
    {
        out = Parts{0, 1};
        return true;
    }
    UInt128 numerator = Magnitude(n);
    UInt128 denominator = Magnitude(d);
    if (((numerator | denominator) >> 64) == 0)
    {
        // Parts that fit in 64 bits, as nearly all do (every part read from a
        // blob), are reduced in 64-bit arithmetic.
        auto a = static_cast<std::uint64_t>(numerator);
        auto b = static_cast<std::uint64_t>(denominator);
        const std::uint64_t divisor = Gcd64(a, b);
        if (divisor != 1)
        {
            a /= divisor;
            b /= divisor;
        }
        numerator = a;
        denominator = b;
    }
    else
    {
        const UInt128 divisor = Gcd(numerator, denominator);
        numerator /= divisor;
        denominator /= divisor;
    }
    if (numerator > kLargest || denominator > kLargest)
        return false;
    const auto signedNumerator = static_cast<std::int64_t>(numerator);
    out = Parts{(n < 0) != (d < 0) ? -signedNumerator : signedNumerator, static_cast<std::int64_t>(denominator)};
    return true;
}

Parts Normalise(Int128 n, Int128 d)
{
    if (d == 0)
        ThrowZeroDenominator();
    Parts parts;
    if (!TryNormalise(n, d, parts))
        throw XRationalOverflow();
    return parts;
}

Parts Add(Parts a, Parts b)
{
    return Normalise(Product(a.numerator, b.denominator) + Product(b.numerator, a.denominator),
                     Product(a.denominator, b.denominator));
}

Parts Subtract(Parts a, Parts b)
{
    return Normalise(Product(a.numerator, b.denominator) - Product(b.numerator, a.denominator),
                     Product(a.denominator, b.denominator));
}

Parts Multiply(Parts a, Parts b)
{
    return Normalise(Product(a.numerator, b.numerator), Product(a.denominator, b.denominator));
}

Parts Divide(Parts a, Parts b)
{
    if (b.numerator == 0)
        ThrowZeroDenominator();
    return Normalise(Product(a.numerator, b.denominator), Product(a.denominator, b.numerator));
}

int Compare(Parts a, Parts b) noexcept
{
    const Int128 left = Product(a.numerator, b.denominator);
    const Int128 right = Product(b.numerator, a.denominator);
    return left < right ? -1 : left > right ? 1 : 0;
}

bool IsMultipleOf(Parts x, Parts step)
{
    if (step.numerator == 0)
        ThrowZeroDenominator();
    // x / step = (xn·sd) / (xd·sn): whole when the denominator divides.
    return Product(x.numerator, step.denominator) % Product(x.denominator, step.numerator) == 0;
}

Parts Remainder(Parts x, Parts step)
{
    if (step.numerator == 0)
        ThrowZeroDenominator();
    // With N = xn·sd and D = xd·sn, x − trunc(N/D)·step = (N − trunc(N/D)·D) / (xd·sd),
    // and N − trunc(N/D)·D is the truncating remainder N % D.
    return Normalise(Product(x.numerator, step.denominator) % Product(x.denominator, step.numerator),
                     Product(x.denominator, step.denominator));
}

Parts FromDouble(double x, std::uint8_t places)
{
    // Whole parts from −(2^63 − 1) to 2^63 − 1 only.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(x) || x >= kLimit || x <= -kLimit)
        throw XRationalOverflow();
    const auto whole = static_cast<std::int64_t>(x);
    const std::uint64_t scale = PowerOfTen(places);
    long double fraction = static_cast<long double>(x - static_cast<double>(whole)) * static_cast<long double>(scale);
    fraction += x >= 0 ? 0.5L : -0.5L;
    const auto rounded = static_cast<std::int64_t>(fraction);
    return Add(Normalise(rounded, static_cast<Int128>(scale)), Parts{whole, 1});
}
}
