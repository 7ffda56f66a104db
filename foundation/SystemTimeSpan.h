#pragma once
// A signed duration split into days, hours, minutes, seconds and milliseconds.
// Spans made by the conversions carry one sign in every part; a span is
// normalised when hours lie within +-23, minutes and seconds within +-59 and
// milliseconds within +-999. Arithmetic goes through a day count limited to
// +-3615897 days; beyond it the operation throws the runtime error
// "CSystemTimeSpan" and the span keeps its value.

#include <cstdint>
#include <string>

class CSystemTimeSpan
{
public:
    // The largest day count the arithmetic accepts.
    static constexpr double kMaxDays = 3615897.0;

    CSystemTimeSpan() = default;
    CSystemTimeSpan(int32_t days, int16_t hours, int16_t minutes, int16_t seconds, int16_t milliseconds) noexcept
        : m_days(days), m_hours(hours), m_minutes(minutes), m_seconds(seconds), m_milliseconds(milliseconds)
    {
    }
    // From a signed count of 100-ns units.
    explicit CSystemTimeSpan(int64_t fileTimeUnits) noexcept { SetFromFileTimeUnits(fileTimeUnits); }
    // From a day count; milliseconds 0.
    explicit CSystemTimeSpan(double days);

    CSystemTimeSpan& Set(int32_t days, int16_t hours, int16_t minutes, int16_t seconds, int16_t milliseconds) noexcept;
    // Splits the count; every part takes the count's sign.
    CSystemTimeSpan& SetFromFileTimeUnits(int64_t units) noexcept;
    // Sets days, hours, minutes and seconds from a day count rounded to the
    // nearest second; milliseconds stay as they are.
    CSystemTimeSpan& SetFromDays(double days);

    int32_t GetDays() const noexcept { return m_days; }
    int16_t GetHours() const noexcept { return m_hours; }
    int16_t GetMinutes() const noexcept { return m_minutes; }
    int16_t GetSeconds() const noexcept { return m_seconds; }
    int16_t GetMilliseconds() const noexcept { return m_milliseconds; }
    void SetDays(int32_t v) noexcept { m_days = v; }
    void SetHours(int16_t v) noexcept { m_hours = v; }
    void SetMinutes(int16_t v) noexcept { m_minutes = v; }
    void SetSeconds(int16_t v) noexcept { m_seconds = v; }
    void SetMilliseconds(int16_t v) noexcept { m_milliseconds = v; }

    int64_t TotalHours() const noexcept;
    int64_t TotalMinutes() const noexcept;
    int64_t TotalSeconds() const noexcept;
    int64_t TotalMilliseconds() const noexcept;
    bool IsNormalised() const noexcept;

    bool operator==(const CSystemTimeSpan& o) const noexcept;
    bool operator!=(const CSystemTimeSpan& o) const noexcept { return !(*this == o); }
    bool operator<(const CSystemTimeSpan& o) const noexcept;

    CSystemTimeSpan& AddDays(int32_t n);
    CSystemTimeSpan& AddHours(int32_t n);
    CSystemTimeSpan& AddMinutes(int32_t n);
    CSystemTimeSpan& AddSeconds(int32_t n);
    CSystemTimeSpan& AddMilliseconds(int32_t n);

    CSystemTimeSpan& operator+=(const CSystemTimeSpan& o);
    CSystemTimeSpan& operator-=(const CSystemTimeSpan& o);
    CSystemTimeSpan operator+(const CSystemTimeSpan& o) const;
    CSystemTimeSpan operator-(const CSystemTimeSpan& o) const;

    // "2 hours, 5 mins", "1 hour", "5 mins, 1 second", "42 seconds": hours,
    // minutes, and seconds only while no hours are shown; days are not shown.
    void ToText(std::wstring& out) const;
    std::wstring ToText() const;

private:
    double DayCount() const noexcept;
    CSystemTimeSpan& AddDayCount(double d);

    int32_t m_days = 0;
    int16_t m_hours = 0;
    int16_t m_minutes = 0;
    int16_t m_seconds = 0;
    int16_t m_milliseconds = 0;
};

// The span in words, as CSystemTimeSpan::ToText writes it ("1 hour, 5 mins",
// "2 mins, 1 second"); empty for a span without hours, minutes and seconds.
inline void FormatTimeSpan(const CSystemTimeSpan& span, std::wstring& out)
{
    span.ToText(out);
}
