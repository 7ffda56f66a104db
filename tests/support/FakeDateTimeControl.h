#pragma once
// A date-time picker over plain fields for code that works through
// platform::IDateTimeControl: the format, the range (an absent end is open)
// and the moment, which is brought within the range as the control does.

#include <optional>
#include <string>

#include "platform/windowing/DateTimeControl.h"

namespace testsupport
{
class FakeDateTimeControl : public platform::IDateTimeControl
{
public:
    void SetFormat(const std::wstring& value) override { format = value; }
    bool SetRange(const std::optional<SYSTEMTIME>& low, const std::optional<SYSTEMTIME>& high) override
    {
        if ((low && !platform::IsValidSystemTime(*low)) || (high && !platform::IsValidSystemTime(*high)))
            return false;
        minimum = low;
        maximum = high;
        return true;
    }
    bool SetTime(const SYSTEMTIME& value) override
    {
        if (!platform::IsValidSystemTime(value))
            return false;
        FILETIME at{}, edge{};
        platform::SystemTimeToFileTime(value, at);
        time = value;
        if (minimum && platform::SystemTimeToFileTime(*minimum, edge) &&
            platform::FileTimeToValue(at) < platform::FileTimeToValue(edge))
            time = *minimum;
        if (maximum && platform::SystemTimeToFileTime(*maximum, edge) &&
            platform::FileTimeToValue(at) > platform::FileTimeToValue(edge))
            time = *maximum;
        return true;
    }
    bool GetTime(SYSTEMTIME& out) const override
    {
        if (!time)
            return false;
        out = *time;
        return true;
    }

    std::wstring format;
    std::optional<SYSTEMTIME> minimum;
    std::optional<SYSTEMTIME> maximum;
    std::optional<SYSTEMTIME> time;
};
}
