#pragma once
// The time of day and the date in the user's locale, as the platform's time
// and date formatting give them: the time picture of the locale's LC_TIME
// category, with or without its seconds (and the separator before them), and
// its date picture.

#include "platform/time/WinTime.h"

#include <cstddef>
#include <optional>
#include <string>

namespace platform
{
// Empty when the time is not a valid time of day or the text would be longer
// than maxChars characters.
std::optional<std::wstring> FormatUserTimeOfDay(const SYSTEMTIME& time, bool withSeconds, size_t maxChars);

// The date in the user's locale (the LC_TIME category's date picture);
// empty when the date is not valid.
std::optional<std::wstring> FormatUserDate(const SYSTEMTIME& date);

// The strftime picture of the locale name's time of day ("%H:%M:%S" for the
// C locale); the seconds and what separates them from the element before
// are taken out when withSeconds is false. %T and %r are written out first.
std::string TimePictureOf(const std::string& localeName, bool withSeconds);
}
