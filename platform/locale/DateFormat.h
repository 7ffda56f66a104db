#pragma once
// Date pictures in the invariant locale, as the platform's date formatting
// reads them: d, dd (day), ddd, dddd (day name), M, MM (month), MMM, MMMM
// (month name), y, yy (two-digit year), yyyy (full year; three or five y as
// well), g, gg (era "A.D."); text between single quotes is copied ('' gives a
// quote) and every other character stands for itself. Names are English.

#include "platform/time/WinTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform
{
// Empty when the date is not a valid SYSTEMTIME (the day of week is not read:
// it comes from the date).
std::optional<std::wstring> FormatDateInvariant(const SYSTEMTIME& date, std::wstring_view picture);
}
