#pragma once
// Exact prices and quantities: a rational over signed 64-bit integers with a
// tag type that keeps prices and quantities apart. Values are always in
// lowest terms with a positive denominator (zero is 0/1), and both parts lie
// within ±(2^63 − 1), so negation never overflows. Arithmetic and comparisons
// are exact (128-bit intermediates); a result that does not fit in 64 bits
// throws XRationalOverflow instead of wrapping, and a zero denominator or
// divisor throws the rational library's bad_rational.

#include <boost/rational.hpp>

#include <cstdint>
#include <type_traits>

#include "foundation/Exception.h"
#include "foundation/PrecisionDouble.h"

namespace Quintrel_Numeric
{
struct CPriceTag
{
};
struct CQuantityTag
{
};

class XRationalOverflow : public kx::_std_exception<std::out_of_range>
{
public:
    XRationalOverflow() : kx::_std_exception<std::out_of_range>(L"The exact value does not fit in 64 bits") {}
};

// The arithmetic behind every tag, on numerator and denominator pairs.
namespace RationalArithmetic
{
struct Parts
{
    std::int64_t numerator;
    std::int64_t denominator;
};
// n/d in lowest terms with a positive denominator; false when d is 0 or a
// part does not fit within ±(2^63 − 1).
bool TryNormalise(__int128 n, __int128 d, Parts& out) noexcept;
// As TryNormalise; throws bad_rational for a zero denominator and
// XRationalOverflow when a part does not fit.
Parts Normalise(__int128 n, __int128 d);
Parts Add(Parts a, Parts b);
Parts Subtract(Parts a, Parts b);
Parts Multiply(Parts a, Parts b);
Parts Divide(Parts a, Parts b);
// −1, 0 or 1.
int Compare(Parts a, Parts b) noexcept;
bool IsMultipleOf(Parts x, Parts step);
Parts Remainder(Parts x, Parts step);
// x rounded half away from zero to places decimals, exactly; throws
// XRationalOverflow when x is not finite or beyond the 64-bit range.
Parts FromDouble(double x, std::uint8_t places);
}

template <typename Tag, typename Int = std::int64_t> class CDiscriminatedRational
{
    static_assert(std::is_same_v<Int, std::int64_t>, "rationals are over signed 64-bit integers");
    using Parts = RationalArithmetic::Parts;
    using Self = CDiscriminatedRational;

public:
    using int_type = Int;

    CDiscriminatedRational() = default;
    CDiscriminatedRational(Int value) : CDiscriminatedRational(RationalArithmetic::Normalise(value, 1)) {}
    CDiscriminatedRational(Int numerator, Int denominator)
        : CDiscriminatedRational(RationalArithmetic::Normalise(numerator, denominator))
    {
    }
    explicit CDiscriminatedRational(const boost::rational<Int>& value)
        : CDiscriminatedRational(value.numerator(), value.denominator())
    {
    }
    explicit CDiscriminatedRational(const CPrecisionDouble& value)
        : CDiscriminatedRational(RationalArithmetic::FromDouble(value.GetValue(), value.GetDecimalPlaces()))
    {
    }

    Int numerator() const noexcept { return m_value.numerator(); }
    Int denominator() const noexcept { return m_value.denominator(); }
    const boost::rational<Int>& GetValue() const noexcept { return m_value; }
    // Stores numerator/denominator and normalises.
    CDiscriminatedRational& assign(Int numerator, Int denominator)
    {
        return *this = CDiscriminatedRational(numerator, denominator);
    }

    double ToDouble() const noexcept { return static_cast<double>(numerator()) / static_cast<double>(denominator()); }
    explicit operator bool() const noexcept { return numerator() != 0; }
    bool operator!() const noexcept { return numerator() == 0; }

    CDiscriminatedRational operator-() const noexcept { return Self(Parts{-numerator(), denominator()}); }
    CDiscriminatedRational operator+() const noexcept { return *this; }
    Self& operator+=(const Self& x) { return Apply(RationalArithmetic::Add, x); }
    Self& operator-=(const Self& x) { return Apply(RationalArithmetic::Subtract, x); }
    Self& operator*=(const Self& x) { return Apply(RationalArithmetic::Multiply, x); }
    Self& operator/=(const Self& x) { return Apply(RationalArithmetic::Divide, x); }

    friend Self operator+(Self a, const Self& b) { return a += b; }
    friend Self operator-(Self a, const Self& b) { return a -= b; }
    friend Self operator*(Self a, const Self& b) { return a *= b; }
    friend Self operator/(Self a, const Self& b) { return a /= b; }

    // Exact comparison by 128-bit cross-multiplication: −1, 0 or 1.
    static int CompareExact(const Self& a, const Self& b) noexcept
    {
        return RationalArithmetic::Compare(a.GetParts(), b.GetParts());
    }
    friend bool operator==(const Self& a, const Self& b) noexcept
    {
        return a.numerator() == b.numerator() && a.denominator() == b.denominator();
    }
    friend bool operator!=(const Self& a, const Self& b) noexcept { return !(a == b); }
    friend bool operator<(const Self& a, const Self& b) noexcept { return CompareExact(a, b) < 0; }
    friend bool operator>(const Self& a, const Self& b) noexcept { return b < a; }
    friend bool operator<=(const Self& a, const Self& b) noexcept { return !(b < a); }
    friend bool operator>=(const Self& a, const Self& b) noexcept { return !(a < b); }

    // True when this divided by step is a whole number; a zero step throws
    // bad_rational.
    bool IsMultipleOf(const CDiscriminatedRational& step) const
    {
        return RationalArithmetic::IsMultipleOf(GetParts(), step.GetParts());
    }
    // this − trunc(this ÷ step) × step: the remainder toward zero, with the
    // sign of this.
    CDiscriminatedRational Remainder(const CDiscriminatedRational& step) const
    {
        return CDiscriminatedRational(RationalArithmetic::Remainder(GetParts(), step.GetParts()));
    }

private:
    // Parts already in lowest terms within range.
    explicit CDiscriminatedRational(const Parts& parts) : m_value(parts.numerator, parts.denominator) {}
    Parts GetParts() const noexcept { return Parts{numerator(), denominator()}; }
    CDiscriminatedRational& Apply(Parts (*operation)(Parts, Parts), const CDiscriminatedRational& x)
    {
        *this = CDiscriminatedRational(operation(GetParts(), x.GetParts()));
        return *this;
    }

    boost::rational<Int> m_value;
};

// Bounds inclusive: neither x < minimum nor maximum < x.
template <typename Tag, typename Int>
bool InRange(const CDiscriminatedRational<Tag, Int>& x, const CDiscriminatedRational<Tag, Int>& minimum,
             const CDiscriminatedRational<Tag, Int>& maximum) noexcept
{
    return !(x < minimum) && !(maximum < x);
}

template <typename Tag, typename Int> bool IsPositive(const CDiscriminatedRational<Tag, Int>& x) noexcept
{
    return x.numerator() > 0;
}

// x rounded half away from zero to places decimals, exactly: the whole part,
// plus the fraction times 10^places rounded, over 10^places. Applied to the
// double as stored: 1.255 (held as slightly less) gives 5/4 with 2 places.
template <typename Tag, typename Int = std::int64_t>
CDiscriminatedRational<Tag, Int> RationalFromDouble(double x, std::uint8_t places)
{
    const RationalArithmetic::Parts parts = RationalArithmetic::FromDouble(x, places);
    return CDiscriminatedRational<Tag, Int>(parts.numerator, parts.denominator);
}

// A quantity typed as a double, exact at the instrument's decimal places.
inline CDiscriminatedRational<CQuantityTag> QuantityFromDouble(double x, std::uint8_t places)
{
    return RationalFromDouble<CQuantityTag>(x, places);
}
}
