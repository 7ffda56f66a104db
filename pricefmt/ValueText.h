#pragma once
// The number and date texts of attribute values. Display texts use the
// user's regional symbols; invariant texts (stored values, the definition
// XML) use the classic locale. Both group the integer digits only while the
// process-wide switch for group separators is on.

#include <string>

struct SYSTEMTIME;

namespace PrcFmt
{
// The user's regional number text with minDecimals to maxDecimals decimals.
std::wstring FormatDisplayNumber(double value, int minDecimals, int maxDecimals);
// The same rendering with the classic locale's symbols.
std::wstring FormatInvariantNumber(double value, int minDecimals, int maxDecimals);

// "%.4u%.2u%.2u": year, month, day.
std::wstring FormatCompactDate(const SYSTEMTIME& date);
// "%d-%.2d-%.2d": year, month, day.
std::wstring FormatDashedDate(const SYSTEMTIME& date);
// The date through a strftime-style pattern in the user's locale; "%Q" is
// the quarter (1 to 4, 0 for an invalid date). An empty pattern, or a date
// that cannot be formatted, gives the empty text.
std::wstring FormatDatePattern(const SYSTEMTIME& date, const std::wstring& pattern);
// The user's regional short date (date part only); empty for an invalid date.
std::wstring FormatUserShortDate(const SYSTEMTIME& date);
}
