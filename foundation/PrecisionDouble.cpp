#include "foundation/PrecisionDouble.h"

#include <algorithm>
#include <cmath>

namespace Quintrel_Numeric
{
std::uint64_t PowerOfTen(unsigned n) noexcept
{
    static constexpr std::uint32_t kTable[10] = {1,      10,      100,      1000,      10000,
                                                 100000, 1000000, 10000000, 100000000, 1000000000};
    if (n <= 9)
        return kTable[n];
    return static_cast<std::uint64_t>(kTable[std::min(n - 9, 9u)]) * kTable[9];
}

void SnapToZero(double& value) noexcept
{
    if (std::fabs(value) < kDoubleTolerance)
        value = 0;
}

bool IsMultipleWithin(double value, double step) noexcept
{
    const double remainder = std::fabs(std::fmod(value, step));
    return remainder < kDoubleTolerance || std::fabs(step) - remainder < kDoubleTolerance;
}

double RoundToNearestMultiple(double value, double step) noexcept
{
    double result = value;
    if (step != 0)
    {
        const double lower = step * std::floor(value / step);
        result = std::fabs(value - lower) > step * 0.5 ? lower + step : lower;
    }
    SnapToZero(result);
    return result;
}

std::uint8_t CountDecimalPlaces(double value, std::uint8_t start, std::uint8_t maximum) noexcept
{
    double v = std::fabs(value) * static_cast<double>(PowerOfTen(start));
    std::uint8_t decimals = start;
    while (decimals < maximum)
    {
        if (v - std::floor(v) <= kDoubleTolerance || std::ceil(v) - v <= kDoubleTolerance)
            break;
        v *= 10;
        ++decimals;
    }
    return decimals;
}

void CPrecisionDouble::Set(double value, std::uint8_t decimalPlaces) noexcept
{
    m_value = value;
    m_decimalPlaces = decimalPlaces;
    SnapToZero(m_value);
}

CPrecisionDouble& CPrecisionDouble::operator=(double value) noexcept
{
    m_value = value;
    SnapToZero(m_value);
    return *this;
}

CPrecisionDouble CPrecisionDouble::Negative() const noexcept
{
    return CPrecisionDouble(-m_value, m_decimalPlaces);
}

double CPrecisionDouble::Step() const noexcept
{
    return 1.0 / static_cast<double>(PowerOfTen(m_decimalPlaces));
}

CPrecisionDouble& CPrecisionDouble::operator+=(double x) noexcept
{
    m_value = RoundToNearestMultiple(m_value + x, Step());
    return *this;
}

CPrecisionDouble& CPrecisionDouble::operator-=(double x) noexcept
{
    m_value = RoundToNearestMultiple(m_value - x, Step());
    return *this;
}

CPrecisionDouble& CPrecisionDouble::operator*=(double x) noexcept
{
    m_value = RoundToNearestMultiple(m_value * x, Step());
    return *this;
}

CPrecisionDouble& CPrecisionDouble::operator/=(double x)
{
    if (x == 0)
        throw XDivisionByZero();
    m_value = RoundToNearestMultiple(m_value / x, Step());
    return *this;
}
}
