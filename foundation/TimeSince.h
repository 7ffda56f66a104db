#pragma once
// How long ago something happened, in the words a tip shows: the span in
// hours, minutes and seconds while it is under a day, else the time itself.

#include <string>

#include "platform/time/WinTime.h"

// Under 24 hours apart (either way round): "2 hours, 5 mins", "1 min, 1
// second", "3 seconds"; seconds only when there are no hours; the empty
// text for no span. Otherwise time as a date and time in the user's locale
// (time taken as local time).
void FormatTimeSince(const SYSTEMTIME& time, const SYSTEMTIME& reference, std::wstring& text);
