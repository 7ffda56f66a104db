#pragma once
// The texts the market events list shows for an event, one a column: what
// its actions do and its message, its status, and its scheduled and display
// times. (The text of its targets needs the instrument collection and sits
// beside it.)

#include "platform/time/SystemClock.h"
#include "platform/time/WinTime.h"

#include <cstdint>
#include <string>

class CMarketEvent;

// Appends the pieces of the event's actions to actionText, joined by ", ",
// and puts the message of its last send-message action into messageText.
// The caller passes two empty texts.
void DescribeActions(const CMarketEvent& event, std::wstring& actionText, std::wstring& messageText);

// "Disabled", "Expired", "Template"; "Enabled" for 0 and any other value.
std::wstring GetStatusName(int32_t status);

// A UTC time as a local "dd-MMM-yyyy hh:mm:ss", or only the time of day when
// it falls on today's local date; " - " for no time. A time that does not
// convert raises CSystemTime::XBadConversion.
std::wstring FormatEventTime(const FILETIME& time, const platform::ISystemClock& clock = platform::GetSystemClock());
std::wstring FormatScheduledTime(const CMarketEvent& event,
                                 const platform::ISystemClock& clock = platform::GetSystemClock());
// The display time, or the scheduled time when there is none.
std::wstring FormatDisplayTime(const CMarketEvent& event,
                               const platform::ISystemClock& clock = platform::GetSystemClock());
