#pragma once
// Values stored as text: hexadecimal byte texts, integers and doubles, and the
// fixed date-time texts of CSV files. Each function says which locale it
// uses: the user's regional settings, or none (fixed forms). Conversions
// answer false and leave their output unchanged when the text is refused.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <locale>
#include <memory>
#include <string>
#include <vector>

struct SYSTEMTIME;
struct FILETIME;
struct TIME_ZONE_INFORMATION;
namespace platform
{
class OleDateTime;
}

// Hexadecimal byte text: "0x" and two digits per byte, most significant nibble
// first; written in upper case, read in either case.
wchar_t HexDigitOfHighNibble(uint8_t byte) noexcept;
wchar_t HexDigitOfLowNibble(uint8_t byte) noexcept;
bool HexDigitValue(wchar_t digit, uint8_t& value) noexcept;
bool HexPairToByte(wchar_t high, wchar_t low, uint8_t& byte) noexcept;
// (length - 2) / 2 for an even length above 2, else 0.
size_t HexTextByteCount(size_t length) noexcept;
int HexTextByteCount(int length) noexcept;
// Decodes the pairs after the first two characters (whatever they are) into
// a buffer of HexTextByteCount bytes. A text of 2 characters or fewer
// succeeds without writing; an odd length or a pair that is not two digits
// fails.
bool HexTextToBytes(const std::wstring& text, uint8_t* buffer);
// The same into a new array handed over with its count (null and 0 for a
// text of no bytes); on failure the outputs are unchanged.
bool HexTextToBytes(const std::wstring& text, std::unique_ptr<uint8_t[]>& bytes, uint32_t& count);
bool HexTextToBytes(const std::wstring& text, std::vector<uint8_t>& bytes);
// "0x" and two upper-case digits per byte; a count of 0 or less gives "0x".
bool BytesToHexText(const uint8_t* bytes, int count, std::wstring& text);

// A double in the user's regional number format; false for an empty text.
bool StringToDouble(const std::wstring& text, double& value);
// Decimal text: leading blanks and a sign accepted, reading stops at the
// first other character, no digits give 0. The 32-bit extremes (which are
// also what an overflow gives) are refused.
bool StringToInt(const std::wstring& text, int32_t& value);
// As StringToInt, and refused outside 0 to 65535.
bool StringToUShort(const std::wstring& text, uint16_t& value);
// The double through the user's number formatter, with minimum and maximum
// decimals; returns the formatter's result.
bool FormatDoubleWithUserLocale(double value, int minDecimals, int maxDecimals, std::wstring& text);

// Local-time fields of a count of seconds since 1970. CTimeToSystemTime fills
// year to second (day of week 1, milliseconds 750; on failure year, month and
// day 0 and hour, minute and second 65535) and always succeeds;
// CTimeToSystemTimeFields fills every field with milliseconds 0.
bool CTimeToSystemTime(int64_t time, SYSTEMTIME& st);
void CTimeToSystemTimeFields(int64_t time, SYSTEMTIME& st);
// The seconds since 1970 of local-time fields; false when they do not convert.
bool LocalSystemTimeToCTime(const SYSTEMTIME& st, int64_t& time);

// The quoted spaced form of CSV files: a double quote, "YYYY MM DD hh mm ss
// mmm", a double quote.
void FormatQuotedSpacedDateTime(const SYSTEMTIME& st, std::wstring& text);
// Reads the 23-character spaced form (without quotes); the day of week is
// left as it was; no calendar check.
bool ParseSpacedDateTime(const std::wstring& text, SYSTEMTIME& st);
// The locale's date, a blank and its time, of the local time.
void FormatCTimeWithLocale(int64_t time, std::wstring& text, const std::locale& locale);
void FormatCTimeWithLocale(int64_t time, std::wstring& text);
// YYYY/MM/DD HH:MM:SS.mmm of the UTC fields; the stream's fill is restored.
std::wostream& WriteFileTime(std::wostream& stream, const FILETIME& time);

// Date-times through the platform's OLE dates and time zones.

// The OLE date parser under the locale (the flags are the parser's own and
// are not needed by ours). False when the text is no date; an invalid date
// gives 65535 in every field and 65534 in the day of week; milliseconds 0.
bool ParseDateTimeText(const std::wstring& text, uint32_t flags, uint32_t locale, SYSTEMTIME& st);
// The seconds since 1970 of the local time of a UTC time in the zone (null:
// the current zone); falls back to UtcToCTimeWithDaylightCorrection when the
// zone conversion fails. False, output unchanged, when both fail.
bool UtcSystemTimeToLocalCTime(const SYSTEMTIME& utc, int64_t& time, const TIME_ZONE_INFORMATION* zone = nullptr);
// The OLE date of the local time of a UTC time (status invalid when the local
// fields have none); always true, the output unchanged when no conversion
// works.
bool ToLocalOleDate(const SYSTEMTIME& utc, platform::OleDateTime& date, const TIME_ZONE_INFORMATION* zone = nullptr);
// The local time in the current zone; written only when it converts.
bool UtcToLocalSystemTime(const SYSTEMTIME& utc, SYSTEMTIME& local);
// Every "%Q" of the picture becomes the quarter of the date (1 to 4; 0 for an
// invalid date), then the date is formatted with the picture.
void FormatOleDateWithQuarter(std::wstring& text, const platform::OleDateTime& date, const std::wstring& picture);
// FormatCTimeWithLocale in the user's locale of a UTC time's local time.
void FormatCTimeWithLocale(const SYSTEMTIME& utc, std::wstring& text, const TIME_ZONE_INFORMATION* zone);
void FormatDateTimeWithLocale(const SYSTEMTIME& utc, std::wstring& text);
// While one lives on a thread (a redraw pass writes many cells), the texts
// FormatCTimeWithLocale makes there for the current zone are kept and given
// again for the same UTC time. The current zone and the user's locale are
// read once, when the outermost scope opens; the texts kept are dropped when
// either has changed since they were made.
class CDateTimeTextScope
{
public:
    CDateTimeTextScope();
    ~CDateTimeTextScope();
    CDateTimeTextScope(const CDateTimeTextScope&) = delete;
    CDateTimeTextScope& operator=(const CDateTimeTextScope&) = delete;
};
// The seconds since 1970 of a UTC time, corrected by the zone's daylight bias
// when the time and now differ in daylight saving; false when the zone or
// the time cannot be read.
bool UtcToCTimeWithDaylightCorrection(const SYSTEMTIME& utc, int64_t& time);

// Every carriage return and line feed becomes a blank.
void ReplaceLineBreaksWithSpaces(std::wstring& text);
// False when the texts are equal; otherwise assigns and answers true.
bool AssignIfDifferent(std::wstring& target, const std::wstring& source);
