#pragma once
// The time ranges of the deal windows, taken from a session's server clock
// in local days: today, the week to date (weeks start on Monday), the month
// to date, last month, the last month to date, and all deals (from
// 1899-12-30). Bounds are computed in local time and handed back in UTC;
// the end is the last second of the day (of the previous month for last
// month). Also the time until the server's next midnight, by which the deal
// windows move their ranges on.

#include <cstdint>

#include "foundation/SystemTime.h"

namespace Zentry::ServerConnection
{
class COrdoSession;
}

// Kinds: 1 today, 2 week to date, 3 month to date, 4 last month, 5 from the
// day after the same day of the previous month; any other all deals.
void GetDealDateRange(CSystemTime& from, CSystemTime& to, const Zentry::ServerConnection::COrdoSession& session,
                      int32_t kind);
// The same from a server time given in UTC.
void GetDealDateRangeAt(CSystemTime& from, CSystemTime& to, const CSystemTime& serverUtc, int32_t kind);
// Milliseconds from the server's current time to the start of its next day
// (local days).
uint64_t GetMillisecondsToServerMidnight(const Zentry::ServerConnection::COrdoSession& session);
uint64_t GetMillisecondsToMidnightAt(const CSystemTime& serverUtc);
