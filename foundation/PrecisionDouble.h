#pragma once
// Floating-point quantities, amounts and steps compared and rounded with one
// fixed tolerance, so that values that differ only by floating-point rounding
// count as equal and a value that should be zero is zero; and
// CPrecisionDouble, a double that keeps every arithmetic result on a grid of
// decimal places.

#include <cstdint>

#include "foundation/Exception.h"

namespace Quintrel_Numeric
{
// The one tolerance of every floating-point comparison of the system.
inline constexpr double kDoubleTolerance = 1e-7;

// 10^n for n from 0 to 18; 10^18 for every larger n.
std::uint64_t PowerOfTen(unsigned n) noexcept;

// Sets value to 0 when its magnitude is below the tolerance.
void SnapToZero(double& value) noexcept;
// True when value is a whole multiple of step within the tolerance.
bool IsMultipleWithin(double value, double step) noexcept;
// The multiple of step nearest to value; exactly halfway stays at the lower
// multiple. Within the tolerance of zero the result is 0. A zero step leaves
// the value as it is (snapped to zero).
double RoundToNearestMultiple(double value, double step) noexcept;
// The number of decimals, from start up to maximum, needed to show value
// within the tolerance.
std::uint8_t CountDecimalPlaces(double value, std::uint8_t start, std::uint8_t maximum) noexcept;

class CPrecisionDouble
{
public:
    // Division by zero.
    class XDivisionByZero : public kx::_std_exception<std::invalid_argument>
    {
    public:
        XDivisionByZero() : kx::_std_exception<std::invalid_argument>(L"Division by zero") {}
    };

    CPrecisionDouble() = default;
    CPrecisionDouble(double value, std::uint8_t decimalPlaces) { Set(value, decimalPlaces); }

    void Clear() noexcept
    {
        m_value = 0;
        m_decimalPlaces = 0;
    }
    void Set(double value, std::uint8_t decimalPlaces) noexcept;
    // Stores the value; the decimal places stay.
    CPrecisionDouble& operator=(double value) noexcept;

    double GetValue() const noexcept { return m_value; }
    std::uint8_t GetDecimalPlaces() const noexcept { return m_decimalPlaces; }

    CPrecisionDouble Negative() const noexcept;

    // Each result is rounded to the nearest multiple of 10^-places; another
    // precision double contributes its value only. Dividing by zero throws
    // XDivisionByZero and leaves the value unchanged.
    CPrecisionDouble& operator+=(double x) noexcept;
    CPrecisionDouble& operator-=(double x) noexcept;
    CPrecisionDouble& operator*=(double x) noexcept;
    CPrecisionDouble& operator/=(double x);
    CPrecisionDouble& operator+=(const CPrecisionDouble& x) noexcept { return *this += x.m_value; }
    CPrecisionDouble& operator-=(const CPrecisionDouble& x) noexcept { return *this -= x.m_value; }
    CPrecisionDouble& operator*=(const CPrecisionDouble& x) noexcept { return *this *= x.m_value; }
    CPrecisionDouble& operator/=(const CPrecisionDouble& x) { return *this /= x.m_value; }

private:
    double Step() const noexcept;

    double m_value = 0;
    std::uint8_t m_decimalPlaces = 0;
};
}
