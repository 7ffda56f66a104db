#pragma once
// In place of the date-time picker control's messages: its display format,
// its range and the moment it shows. Moments are the control's own wall-clock
// fields (SYSTEMTIME, no zone); whoever fills the control converts. The GUI
// layer implements it over its date-time edit; tests over plain fields.

#include <optional>
#include <string>

#include "platform/time/WinTime.h"

namespace platform
{
class IDateTimeControl
{
public:
    virtual ~IDateTimeControl() = default;

    // A picture of the platform's letters: d dd ddd dddd (day), M MM MMM MMMM
    // (month), yy yyyy (year), h hh (12-hour), H HH (24-hour), m mm, s ss, t
    // tt (AM/PM); other text is shown as it stands, and text in single quotes
    // too.
    virtual void SetFormat(const std::wstring& format) = 0;
    // An absent limit leaves that side open. False, changing nothing, when a
    // limit given is no valid time.
    virtual bool SetRange(const std::optional<SYSTEMTIME>& minimum, const std::optional<SYSTEMTIME>& maximum) = 0;
    // False, changing nothing, for a time that is not valid. A time outside
    // the range is brought to its nearer end.
    virtual bool SetTime(const SYSTEMTIME& time) = 0;
    // False when the control shows no time.
    virtual bool GetTime(SYSTEMTIME& time) const = 0;
};
}
