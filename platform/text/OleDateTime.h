#pragma once
// The OLE automation date: a double counting days since 1899-12-30 00:00, the
// time of day as the fraction. Before that day the whole part is negative
// while the fraction still counts forward from midnight: -1.25 is
// 1899-12-29 06:00, and -0.25 the same as 0.25 (1899-12-30 06:00). The
// platform's range is 0100-01-01 (-657434) to 9999-12-31 (2958465 and a
// fraction).

#include "platform/time/WinTime.h"

#include <string>

namespace platform
{
// Exclusive bounds of the range: 0100-01-01 is -657434 and its afternoon
// -657434.5; 9999-12-31 ends just before 2958466.
constexpr double kOleDateLowerBound = -657435.0;
constexpr double kOleDateUpperBound = 2958466.0;

// Fields to an OLE date: year 100 to 9999, month 1 to 12, day 1 to 31 (a day
// beyond its month rolls over into the next), hour 0 to 23, minute and
// second 0 to 59, milliseconds 0 to 999. False, with the output untouched,
// otherwise.
bool SystemTimeToVariantTime(const SYSTEMTIME& st, double& date) noexcept;
// An OLE date to fields, rounded to the millisecond; the day of week is set.
bool VariantTimeToSystemTime(double date, SYSTEMTIME& st) noexcept;

// An OLE date with its status, the form dates take in the framework.
class OleDateTime
{
public:
    enum class Status
    {
        valid,
        invalid,
        null,
    };

    OleDateTime() noexcept = default;
    explicit OleDateTime(double date) noexcept;
    explicit OleDateTime(const SYSTEMTIME& st) noexcept;
    OleDateTime(int year, int month, int day, int hour, int minute, int second) noexcept;

    Status GetStatus() const noexcept { return m_status; }
    bool IsValid() const noexcept { return m_status == Status::valid; }
    double GetDate() const noexcept { return m_date; }
    void SetStatus(Status status) noexcept { m_status = status; }

    // False for an invalid or null date or one outside the range.
    bool GetAsSystemTime(SYSTEMTIME& st) const noexcept;
    // The date through the C library's wide time formatting (strftime
    // conversions, the current C locale), at most 256 characters; an invalid
    // date gives "Invalid DateTime", a null one empty text.
    std::wstring Format(const wchar_t* format) const;

private:
    double m_date = 0;
    Status m_status = Status::valid;
};
}
