#include "foundation/DiscriminatedRational.h"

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

// Stein's method: shifts and subtractions, no division.
std::uint64_t BinaryGcd(std::uint64_t a, std::uint64_t b) noexcept
{
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    const int shift = __builtin_ctzll(a | b);
    a >>= __builtin_ctzll(a);
    do
    {
        b >>= __builtin_ctzll(b);
        if (a > b)
            std::swap(a, b);
        b -= a;
    } while (b != 0);
    return a << shift;
}

UInt128 Gcd(UInt128 a, UInt128 b) noexcept
{
    // Parts that fit in 64 bits, as nearly all do, take the faster method.
    if ((a >> 64) == 0 && (b >> 64) == 0)
        return BinaryGcd(static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(b));
    while (b != 0)
    {
        const UInt128 r = a % b;
        a = b;
        b = r;
    }
    return a;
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
    const UInt128 divisor = Gcd(numerator, denominator);
    if (divisor != 1)
    {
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
