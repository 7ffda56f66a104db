#include "platform/text/OleDateTime.h"

#include <cmath>
#include <ctime>
#include <cwchar>

namespace platform
{
namespace
{
constexpr int64_t kMillisecondsPerDay = 86400000;
// Days from 1970-01-01 back to 1899-12-30.
constexpr int64_t kOleEpochDays = -25569;

bool InRange(double date) noexcept
{
    return date > kOleDateLowerBound && date < kOleDateUpperBound;
}
}

bool SystemTimeToVariantTime(const SYSTEMTIME& st, double& date) noexcept
{
    if (st.wYear < 100 || st.wYear > 9999 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 || st.wDay > 31
        || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 || st.wMilliseconds > 999)
        return false;
    const int64_t days = DaysFromCivil(st.wYear, st.wMonth, st.wDay) - kOleEpochDays;
    const int64_t msOfDay
        = ((static_cast<int64_t>(st.wHour) * 60 + st.wMinute) * 60 + st.wSecond) * 1000 + st.wMilliseconds;
    const double fraction = static_cast<double>(msOfDay) / kMillisecondsPerDay;
    const double result = days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
    if (!InRange(result))
        return false;
    date = result;
    return true;
}

bool VariantTimeToSystemTime(double date, SYSTEMTIME& st) noexcept
{
    if (!InRange(date)) // NaN is refused too
        return false;
    const double whole = std::trunc(date);
    auto days = static_cast<int64_t>(whole);
    int64_t msOfDay = std::llround(std::fabs(date - whole) * kMillisecondsPerDay);
    if (msOfDay >= kMillisecondsPerDay)
    {
        // Rounded up to the next midnight: the next calendar day, whatever
        // the sign of the whole part.
        msOfDay -= kMillisecondsPerDay;
        ++days;
    }
    return UnixMillisecondsToSystemTime((days + kOleEpochDays) * kMillisecondsPerDay + msOfDay, st, 100, 9999);
}

OleDateTime::OleDateTime(double date) noexcept : m_date(date), m_status(InRange(date) ? Status::valid : Status::invalid)
{
}

OleDateTime::OleDateTime(const SYSTEMTIME& st) noexcept
{
    if (!SystemTimeToVariantTime(st, m_date))
        m_status = Status::invalid;
}

OleDateTime::OleDateTime(int year, int month, int day, int hour, int minute, int second) noexcept
{
    const auto field = [](int v) { return v < 0 || v > 0xFFFF ? uint16_t{0xFFFF} : static_cast<uint16_t>(v); };
    SYSTEMTIME st;
    st.wYear = field(year);
    st.wMonth = field(month);
    st.wDay = field(day);
    st.wHour = field(hour);
    st.wMinute = field(minute);
    st.wSecond = field(second);
    if (!SystemTimeToVariantTime(st, m_date))
        m_status = Status::invalid;
}

bool OleDateTime::GetAsSystemTime(SYSTEMTIME& st) const noexcept
{
    return m_status == Status::valid && VariantTimeToSystemTime(m_date, st);
}

std::wstring OleDateTime::Format(const wchar_t* format) const
{
    if (m_status == Status::null)
        return {};
    SYSTEMTIME st;
    if (!GetAsSystemTime(st))
        return L"Invalid DateTime";
    std::tm fields;
    SystemTimeToTm(st, fields);
    wchar_t buffer[257];
    const size_t n = std::wcsftime(buffer, 257, format, &fields);
    return std::wstring(buffer, n);
}
}
