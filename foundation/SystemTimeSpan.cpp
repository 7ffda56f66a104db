#include "foundation/SystemTimeSpan.h"

#include "foundation/Exception.h"

#include <cmath>

namespace
{
// Half a second in days: SetFromDays rounds to the nearest second.
constexpr double kHalfSecondInDays = 5.787037037037037e-6;
constexpr int64_t kUnitsPerMillisecond = 10000;
constexpr int64_t kUnitsPerSecond = 10000000;
constexpr int64_t kUnitsPerMinute = 600000000;
constexpr int64_t kUnitsPerHour = 36000000000;
constexpr int64_t kUnitsPerDay = 864000000000;
}

CSystemTimeSpan::CSystemTimeSpan(double days)
{
    SetFromDays(days);
    m_milliseconds = 0;
}

CSystemTimeSpan& CSystemTimeSpan::Set(int32_t days, int16_t hours, int16_t minutes, int16_t seconds,
                                      int16_t milliseconds) noexcept
{
    m_days = days;
    m_hours = hours;
    m_minutes = minutes;
    m_seconds = seconds;
    m_milliseconds = milliseconds;
    return *this;
}

CSystemTimeSpan& CSystemTimeSpan::SetFromFileTimeUnits(int64_t v) noexcept
{
    // Every quotient truncates toward zero, so a negative count gives parts
    // that are all negative or zero. The day count of the largest count
    // (about 10675199 days) fits the 32-bit part.
    const int64_t days = v / kUnitsPerDay;
    const int64_t hours = v / kUnitsPerHour - days * 24;
    const int64_t minutes = v / kUnitsPerMinute - days * 1440 - hours * 60;
    const int64_t totalSeconds = (days * 1440 + hours * 60 + minutes) * 60;
    const int64_t seconds = v / kUnitsPerSecond - totalSeconds;
    const int64_t milliseconds = v / kUnitsPerMillisecond - (totalSeconds + seconds) * 1000;
    m_days = static_cast<int32_t>(days);
    m_hours = static_cast<int16_t>(hours);
    m_minutes = static_cast<int16_t>(minutes);
    m_seconds = static_cast<int16_t>(seconds);
    m_milliseconds = static_cast<int16_t>(milliseconds);
    return *this;
}

CSystemTimeSpan& CSystemTimeSpan::SetFromDays(double x)
{
    if (!(x >= -kMaxDays && x <= kMaxDays)) // NaN is refused too
        throw kx::_std_exception<std::runtime_error>(L"CSystemTimeSpan");
    x += x >= 0 ? kHalfSecondInDays : -kHalfSecondInDays;
    m_days = static_cast<int32_t>(static_cast<int64_t>(x));
    m_hours = static_cast<int16_t>(static_cast<int64_t>(x * 24) % 24);
    m_minutes = static_cast<int16_t>(static_cast<int64_t>(x * 1440) % 60);
    m_seconds = static_cast<int16_t>(static_cast<int64_t>(x * 86400) % 60);
    return *this;
}

int64_t CSystemTimeSpan::TotalHours() const noexcept
{
    return static_cast<int64_t>(m_days) * 24 + m_hours;
}

int64_t CSystemTimeSpan::TotalMinutes() const noexcept
{
    // In 64 bits: a 32-bit total overflows beyond 1491308 days, well inside
    // the range the span arithmetic allows.
    return static_cast<int64_t>(m_days) * 1440 + static_cast<int64_t>(m_hours) * 60 + m_minutes;
}

int64_t CSystemTimeSpan::TotalSeconds() const noexcept
{
    return TotalMinutes() * 60 + m_seconds;
}

int64_t CSystemTimeSpan::TotalMilliseconds() const noexcept
{
    return TotalSeconds() * 1000 + m_milliseconds;
}

bool CSystemTimeSpan::IsNormalised() const noexcept
{
    return m_hours >= -23 && m_hours <= 23 && m_minutes >= -59 && m_minutes <= 59 && m_seconds >= -59
        && m_seconds <= 59 && m_milliseconds >= -999 && m_milliseconds <= 999;
}

bool CSystemTimeSpan::operator==(const CSystemTimeSpan& o) const noexcept
{
    return m_days == o.m_days && m_hours == o.m_hours && m_minutes == o.m_minutes && m_seconds == o.m_seconds
        && m_milliseconds == o.m_milliseconds;
}

bool CSystemTimeSpan::operator<(const CSystemTimeSpan& o) const noexcept
{
    if (m_days != o.m_days)
        return m_days < o.m_days;
    if (m_hours != o.m_hours)
        return m_hours < o.m_hours;
    if (m_minutes != o.m_minutes)
        return m_minutes < o.m_minutes;
    if (m_seconds != o.m_seconds)
        return m_seconds < o.m_seconds;
    return m_milliseconds < o.m_milliseconds;
}

double CSystemTimeSpan::DayCount() const noexcept
{
    return m_days + m_hours / 24.0 + m_minutes / 1440.0 + m_seconds / 86400.0;
}

CSystemTimeSpan& CSystemTimeSpan::AddDayCount(double d)
{
    return SetFromDays(DayCount() + d);
}

CSystemTimeSpan& CSystemTimeSpan::AddDays(int32_t n)
{
    return AddDayCount(n);
}

CSystemTimeSpan& CSystemTimeSpan::AddHours(int32_t n)
{
    return AddDayCount(n / 24.0);
}

CSystemTimeSpan& CSystemTimeSpan::AddMinutes(int32_t n)
{
    return AddDayCount(n / 1440.0);
}

CSystemTimeSpan& CSystemTimeSpan::AddSeconds(int32_t n)
{
    return AddDayCount(n / 86400.0);
}

CSystemTimeSpan& CSystemTimeSpan::AddMilliseconds(int32_t n)
{
    // In 32 bits: a 16-bit sum overflows for counts near the 16-bit limit.
    const int64_t s = static_cast<int64_t>(m_milliseconds) + n;
    CSystemTimeSpan result = *this;
    result.m_milliseconds = static_cast<int16_t>(s % 1000);
    result.AddSeconds(static_cast<int32_t>(s / 1000));
    return *this = result;
}

CSystemTimeSpan& CSystemTimeSpan::operator+=(const CSystemTimeSpan& o)
{
    // Worked on a copy, so a step beyond the range leaves this span as it was.
    CSystemTimeSpan result = *this;
    result.AddMilliseconds(o.m_milliseconds);
    result.AddSeconds(o.m_seconds);
    result.AddMinutes(o.m_minutes);
    result.AddHours(o.m_hours);
    result.AddDays(o.m_days);
    return *this = result;
}

CSystemTimeSpan& CSystemTimeSpan::operator-=(const CSystemTimeSpan& o)
{
    CSystemTimeSpan result = *this;
    result.AddMilliseconds(-static_cast<int32_t>(o.m_milliseconds));
    result.AddSeconds(-static_cast<int32_t>(o.m_seconds));
    result.AddMinutes(-static_cast<int32_t>(o.m_minutes));
    result.AddHours(-static_cast<int32_t>(o.m_hours));
    result.AddDayCount(-static_cast<double>(o.m_days));
    return *this = result;
}

CSystemTimeSpan CSystemTimeSpan::operator+(const CSystemTimeSpan& o) const
{
    CSystemTimeSpan result = *this;
    return result += o;
}

CSystemTimeSpan CSystemTimeSpan::operator-(const CSystemTimeSpan& o) const
{
    CSystemTimeSpan result = *this;
    return result -= o;
}

void CSystemTimeSpan::ToText(std::wstring& out) const
{
    out.clear();
    if (m_hours != 0)
    {
        out += std::to_wstring(m_hours) + L" hour";
        if (m_hours != 1)
            out += L's';
    }
    if (m_minutes != 0)
    {
        if (!out.empty())
            out += L", ";
        out += std::to_wstring(m_minutes) + L" min";
        if (m_minutes != 1)
            out += L's';
    }
    if (m_seconds != 0 && m_hours == 0)
    {
        if (!out.empty())
            out += L", ";
        out += std::to_wstring(m_seconds) + (m_seconds == 1 ? L" second" : L" seconds");
    }
}

std::wstring CSystemTimeSpan::ToText() const
{
    std::wstring text;
    ToText(text);
    return text;
}
