#include "foundation/SystemTime.h"

#include "foundation/Exception.h"
#include "platform/framework/Archive.h"
#include "platform/locale/DateFormat.h"
#include "platform/locale/UserLocale.h"
#include "platform/text/OleDateTime.h"
#include "platform/time/TimeZone.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cwctype>
#include <iomanip>
#include <locale>
#include <optional>
#include <sstream>

namespace
{
constexpr uint32_t kTimeRecordMarker = 0x8000000A;
constexpr const wchar_t* kInvalidDateTime = L"Invalid DateTime";

int64_t FileTimeOf(const SYSTEMTIME& t)
{
    FILETIME ft;
    if (!platform::SystemTimeToFileTime(t, ft))
        throw CSystemTime::XBadConversion();
    return static_cast<int64_t>(platform::FileTimeToValue(ft));
}

CSystemTime FromFileTimeValue(int64_t units)
{
    if (units < 0)
        throw CSystemTime::XBadConversion();
    return CSystemTime(platform::FileTimeFromValue(static_cast<uint64_t>(units)));
}

// A number piece of a time text: leading blanks and a sign, then digits up to
// the first other character; no digits read as 0. The 32-bit limits (where a
// long number saturates) are refused.
std::optional<int64_t> ReadNumber(std::wstring_view piece)
{
    size_t i = 0;
    while (i < piece.size() && std::iswspace(piece[i]))
        ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == L'+' || piece[i] == L'-'))
        negative = piece[i++] == L'-';
    int64_t value = 0;
    for (; i < piece.size() && piece[i] >= L'0' && piece[i] <= L'9'; ++i)
        value = std::min<int64_t>(value * 10 + (piece[i] - L'0'), int64_t{INT32_MAX} + 1);
    value = negative ? std::max<int64_t>(-value, INT32_MIN) : std::min<int64_t>(value, INT32_MAX);
    if (value == INT32_MIN || value == INT32_MAX)
        return std::nullopt;
    return value;
}

struct TextLayout
{
    size_t year, month, day, hour, minute, second, millisecond; // indexes of the pieces
};

// The quoted and compact forms: fixed separators, then a calendar check
// through the OLE date (which rejects dates such as 30 February).
bool ParseFixed(std::wstring_view text, const TextLayout& layout, CSystemTime& out)
{
    const auto piece = [&](size_t at, size_t n) { return ReadNumber(text.substr(at, n)); };
    const auto year = piece(layout.year, 4), month = piece(layout.month, 2), day = piece(layout.day, 2);
    const auto hour = piece(layout.hour, 2), minute = piece(layout.minute, 2), second = piece(layout.second, 2);
    const auto ms = piece(layout.millisecond, 3);
    if (!year || !month || !day || !hour || !minute || !second || !ms || *ms < 0 || *ms > 65535 || *ms >= 1000)
        return false;
    const auto asInt = [](int64_t v) { return static_cast<int>(v); };
    const platform::OleDateTime date(asInt(*year), asInt(*month), asInt(*day), asInt(*hour), asInt(*minute),
                                     asInt(*second));
    SYSTEMTIME fields;
    if (!date.GetAsSystemTime(fields) || fields.wDay != *day || fields.wMonth != *month)
        return false;
    fields.wMilliseconds = static_cast<uint16_t>(*ms);
    out = fields;
    return true;
}

std::wstring Printf(const wchar_t* format, const SYSTEMTIME& t)
{
    wchar_t buffer[64];
    const int n = std::swprintf(buffer, 64, format, t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond,
                                t.wMilliseconds);
    return std::wstring(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

int Compare(const SYSTEMTIME& a, const SYSTEMTIME& b) noexcept
{
    const uint16_t left[] = {a.wYear, a.wMonth, a.wDay, a.wHour, a.wMinute, a.wSecond, a.wMilliseconds};
    const uint16_t right[] = {b.wYear, b.wMonth, b.wDay, b.wHour, b.wMinute, b.wSecond, b.wMilliseconds};
    for (size_t i = 0; i < 7; ++i)
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    return 0;
}

void Store64(platform::ByteStream& stream, int64_t v)
{
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
    stream.Write(bytes, 8);
}

// The framework's stored time of fields read as local time.
int64_t StoredSecondsOf(const SYSTEMTIME& t)
{
    if (t.wYear < 1900)
        return 0;
    if (t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 || t.wDay > 31 || t.wHour > 23 || t.wMinute > 59
        || t.wSecond > 59)
        throw kx::_std_exception<std::out_of_range>(L"The date-time cannot be stored as a local time.");
    std::tm fields;
    platform::SystemTimeToTm(t, fields);
    fields.tm_wday = -1;
    const time_t seconds = std::mktime(&fields);
    if (seconds == static_cast<time_t>(-1) && fields.tm_wday == -1)
        throw kx::_std_exception<std::out_of_range>(L"The date-time cannot be stored as a local time.");
    return static_cast<int64_t>(seconds);
}

// The stored form keeps whole seconds only: the day of week comes back as 1
// and the milliseconds as 750, as the framework has always read it.
void SetFromStoredSeconds(CSystemTime& time, int64_t seconds) noexcept
{
    const time_t t = static_cast<time_t>(seconds);
    std::tm local{};
    const bool converted = localtime_r(&t, &local) != nullptr;
    // A year the fields cannot hold counts as a time that does not convert.
    const int64_t year = static_cast<int64_t>(local.tm_year) + 1900;
    if (converted && year >= 0 && year <= 65535)
        time.Set(static_cast<uint16_t>(year), static_cast<uint16_t>(local.tm_mon + 1), 1,
                 static_cast<uint16_t>(local.tm_mday), static_cast<uint16_t>(local.tm_hour),
                 static_cast<uint16_t>(local.tm_min), static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec),
                 750);
    else
        time.Set(0, 0, 1, 0, 65535, 65535, 65535, 750);
}
}

CSystemTime::CSystemTime(uint16_t year, uint16_t month, uint16_t dayOfWeek, uint16_t day, uint16_t hour,
                         uint16_t minute, uint16_t second, uint16_t milliseconds) noexcept
{
    Set(year, month, dayOfWeek, day, hour, minute, second, milliseconds);
}

CSystemTime::CSystemTime(const FILETIME& ft)
{
    if (!platform::FileTimeToSystemTime(ft, *this))
        throw XBadConversion();
}

CSystemTime::CSystemTime(const platform::OleDateTime& date)
{
    if (!date.IsValid() || !platform::VariantTimeToSystemTime(date.GetDate(), *this))
        throw XBadConversion();
}

CSystemTime& CSystemTime::operator=(const SYSTEMTIME& t) noexcept
{
    SYSTEMTIME::operator=(t);
    return *this;
}

CSystemTime CSystemTime::FromCTime(int64_t seconds)
{
    const time_t t = static_cast<time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local))
        throw XBadConversion();
    return CSystemTime(static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
                       static_cast<uint16_t>(local.tm_wday), static_cast<uint16_t>(local.tm_mday),
                       static_cast<uint16_t>(local.tm_hour), static_cast<uint16_t>(local.tm_min),
                       static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec), 0);
}

CSystemTime CSystemTime::Now() noexcept
{
    return CSystemTime(platform::GetSystemTime());
}

CSystemTime& CSystemTime::SetToNow() noexcept
{
    return *this = platform::GetSystemTime();
}

CSystemTime& CSystemTime::Clear() noexcept
{
    return *this = SYSTEMTIME();
}

CSystemTime& CSystemTime::Set(uint16_t year, uint16_t month, uint16_t dayOfWeek, uint16_t day, uint16_t hour,
                              uint16_t minute, uint16_t second, uint16_t milliseconds) noexcept
{
    wYear = year;
    wMonth = month;
    wDayOfWeek = dayOfWeek;
    wDay = day;
    wHour = hour;
    wMinute = minute;
    wSecond = second;
    wMilliseconds = milliseconds;
    return *this;
}

CSystemTime& CSystemTime::TruncateToDate() noexcept
{
    wHour = wMinute = wSecond = wMilliseconds = 0;
    return *this;
}

bool CSystemTime::operator==(const SYSTEMTIME& o) const noexcept
{
    return Compare(*this, o) == 0;
}

bool CSystemTime::operator<(const SYSTEMTIME& o) const noexcept
{
    return Compare(*this, o) < 0;
}

bool CSystemTime::operator>(const SYSTEMTIME& o) const noexcept
{
    return Compare(*this, o) > 0;
}

CSystemTime& CSystemTime::operator+=(const CSystemTimeSpan& span)
{
    int64_t delta, sum;
    if (__builtin_mul_overflow(span.TotalMilliseconds(), platform::kFileTimeUnitsPerMillisecond, &delta)
        || __builtin_add_overflow(FileTimeOf(*this), delta, &sum))
        throw XBadConversion();
    return *this = FromFileTimeValue(sum);
}

CSystemTime& CSystemTime::operator-=(const CSystemTimeSpan& span)
{
    int64_t delta, difference;
    if (__builtin_mul_overflow(span.TotalMilliseconds(), platform::kFileTimeUnitsPerMillisecond, &delta)
        || __builtin_sub_overflow(FileTimeOf(*this), delta, &difference))
        throw XBadConversion();
    return *this = FromFileTimeValue(difference);
}

CSystemTime CSystemTime::operator+(const CSystemTimeSpan& span) const
{
    CSystemTime result = *this;
    return result += span;
}

CSystemTime CSystemTime::operator-(const CSystemTimeSpan& span) const
{
    CSystemTime result = *this;
    return result -= span;
}

CSystemTimeSpan CSystemTime::Difference(const SYSTEMTIME& other) const noexcept
{
    const auto self = static_cast<int64_t>(SystemTimeToUInt64(*this));
    const auto that = static_cast<int64_t>(SystemTimeToUInt64(other));
    return CSystemTimeSpan(self - that);
}

uint64_t CSystemTime::MillisecondsUntil(const SYSTEMTIME& other) const noexcept
{
    FILETIME self, that;
    if (!platform::SystemTimeToFileTime(*this, self) || !platform::SystemTimeToFileTime(other, that))
        return 0;
    const uint64_t from = platform::FileTimeToValue(self), to = platform::FileTimeToValue(that);
    return to > from ? (to - from) / platform::kFileTimeUnitsPerMillisecond : 0;
}

CSystemTime CSystemTime::LocalToUtc(const SYSTEMTIME& local, const TIME_ZONE_INFORMATION& zone)
{
    CSystemTime result;
    if (!platform::TzSpecificLocalTimeToSystemTime(&zone, local, result))
        throw XBadConversion();
    return result;
}

CSystemTime CSystemTime::UtcToLocal(const SYSTEMTIME& utc, const TIME_ZONE_INFORMATION& zone)
{
    CSystemTime result;
    if (!platform::SystemTimeToTzSpecificLocalTime(&zone, utc, result))
        throw XBadConversion();
    return result;
}

CSystemTime CSystemTime::LocalToUtc(const SYSTEMTIME& local)
{
    TIME_ZONE_INFORMATION zone;
    if (platform::GetTimeZoneInformation(zone) != platform::TIME_ZONE_ID_INVALID)
        return LocalToUtc(local, zone);
    return CSystemTime(local) + GetUtcBias();
}

CSystemTime CSystemTime::UtcToLocal(const SYSTEMTIME& utc)
{
    TIME_ZONE_INFORMATION zone;
    if (platform::GetTimeZoneInformation(zone) != platform::TIME_ZONE_ID_INVALID)
        return UtcToLocal(utc, zone);
    return CSystemTime(utc) - GetUtcBias();
}

CSystemTimeSpan CSystemTime::GetUtcBias()
{
    const CSystemTime utc = platform::GetSystemTime();
    const CSystemTime local = platform::GetLocalTime();
    return utc.Difference(local);
}

bool CSystemTime::IsSymmetricLocalTime(const TIME_ZONE_INFORMATION& zone, const SYSTEMTIME& local)
{
    return UtcToLocal(LocalToUtc(local, zone), zone) == local;
}

CSystemTime CSystemTime::FindSymmetricLocalTime(const TIME_ZONE_INFORMATION& zone, const SYSTEMTIME& start,
                                                const CSystemTimeSpan& step, unsigned count)
{
    CSystemTime t = start;
    for (unsigned i = 0;; ++i)
    {
        if (IsSymmetricLocalTime(zone, t))
            return t;
        if (i == count)
            break;
        t += step;
    }
    throw kx::_std_exception<std::logic_error>(L"Search for suitable symetric local time failed.");
}

CSystemTime CSystemTime::FindSymmetricLocalTime(const SYSTEMTIME& start, const CSystemTimeSpan& step, unsigned count)
{
    TIME_ZONE_INFORMATION zone;
    if (platform::GetTimeZoneInformation(zone) == platform::TIME_ZONE_ID_INVALID)
        return start;
    return FindSymmetricLocalTime(zone, start, step, count);
}

bool CSystemTime::FormatSpaced(std::wstring& out) const
{
    out = Printf(L"%04d %02d %02d %02d %02d %02d %03d", *this);
    return true;
}

std::wstring CSystemTime::FormatSpaced() const
{
    return Printf(L"%04d %02d %02d %02d %02d %02d %03d", *this);
}

bool CSystemTime::FormatQuoted(std::wstring& out) const
{
    out = FormatQuoted();
    return true;
}

std::wstring CSystemTime::FormatQuoted() const
{
    return Printf(L"'%04d%02d%02d %02d:%02d:%02d:%03d'", *this);
}

bool CSystemTime::FormatCompact(std::wstring& out) const
{
    out = FormatCompact();
    return true;
}

std::wstring CSystemTime::FormatCompact() const
{
    return Printf(L"%04d%02d%02d %02d:%02d:%02d.%03d", *this);
}

std::wstring CSystemTime::FormatDate(std::wstring_view picture) const
{
    auto text = platform::FormatDateInvariant(*this, picture);
    if (!text)
        throw kx::_std_exception<std::runtime_error>(kInvalidDateTime);
    return std::move(*text);
}

std::wstring CSystemTime::FormatDate() const
{
    try
    {
        return FormatDate(L"dd-MMM-yyyy");
    }
    catch (const std::runtime_error&)
    {
        return kInvalidDateTime;
    }
}

std::wstring CSystemTime::FormatDateTime() const
{
    const auto date = platform::FormatDateInvariant(*this, L"dd-MMM-yyyy");
    if (!date)
        return kInvalidDateTime;
    wchar_t buffer[32];
    const int n = std::swprintf(buffer, 32, L" %02d:%02d:%02d", wHour, wMinute, wSecond);
    return *date + std::wstring(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

void CSystemTime::FormatOleDate(std::wstring& out) const
{
    out = platform::OleDateTime(*this).Format(L"%d-%b-%Y");
}

bool CSystemTime::ParseQuoted(std::wstring_view text)
{
    if (text.size() != 23 || text[0] != L'\'' || text[9] != L' ' || text[12] != L':' || text[15] != L':'
        || text[18] != L':')
        return false;
    return ParseFixed(text, TextLayout{1, 5, 7, 10, 13, 16, 19}, *this);
}

bool CSystemTime::ParseCompact(std::wstring_view text)
{
    if (text.size() != 21 || text[8] != L' ' || text[11] != L':' || text[14] != L':' || text[17] != L'.')
        return false;
    return ParseFixed(text, TextLayout{0, 4, 6, 9, 12, 15, 18}, *this);
}

bool CSystemTime::ParseSpaced(std::wstring_view text)
{
    if (text.size() != 23 || text.find_first_not_of(L"1234567890 ") != std::wstring_view::npos)
        return false;
    for (size_t blank : {4, 7, 10, 16, 19})
        if (text[blank] != L' ')
            return false;
    uint16_t fields[7];
    const size_t starts[7] = {0, 5, 8, 11, 14, 17, 20};
    for (size_t i = 0; i < 7; ++i)
    {
        // Leading blanks are passed over; the piece ends at the next blank.
        size_t from = text.find_first_not_of(L' ', starts[i]);
        if (from == std::wstring_view::npos)
            from = text.size();
        const size_t end = std::min(text.find(L' ', from), text.size());
        const auto value = ReadNumber(text.substr(from, end - from));
        if (!value || *value < 0 || *value > 65535)
            return false;
        fields[i] = static_cast<uint16_t>(*value);
    }
    Set(fields[0], fields[1], wDayOfWeek, fields[2], fields[3], fields[4], fields[5], fields[6]);
    return true;
}

bool CSystemTime::Parse(std::wstring_view text)
{
    return ParseSpaced(text) || ParseCompact(text);
}

void CSystemTime::Write(platform::ByteStream& file) const
{
    Store64(file, StoredSecondsOf(*this));
}

bool CSystemTime::Read(platform::ByteStream& file)
{
    uint8_t bytes[8];
    size_t total = 0;
    while (total < 8)
    {
        const size_t n = file.Read(bytes + total, 8 - total);
        if (!n)
            return false;
        total += n;
    }
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | bytes[i];
    SetFromStoredSeconds(*this, static_cast<int64_t>(v));
    return true;
}

platform::Archive& operator<<(platform::Archive& archive, const CSystemTime& time)
{
    const int64_t seconds = StoredSecondsOf(time);
    return archive << kTimeRecordMarker << seconds;
}

platform::Archive& operator>>(platform::Archive& archive, CSystemTime& time)
{
    uint32_t first;
    archive >> first;
    int64_t seconds;
    if (first == kTimeRecordMarker)
        archive >> seconds;
    else
        seconds = static_cast<int32_t>(first); // older archives: a 32-bit count
    SetFromStoredSeconds(time, seconds);
    return archive;
}

bool IsLeapYear(unsigned year) noexcept
{
    return platform::IsGregorianLeapYear(year);
}

int GetDaysInMonth(int month, int year) noexcept
{
    return platform::DaysInMonth(month, year);
}

int GetDaysInPreviousMonth(int month, int year) noexcept
{
    if (month < 1 || month > 12)
        return 0;
    return month == 1 ? 31 : platform::DaysInMonth(month - 1, year);
}

int GetDayOfWeek(int year, int month, int day) noexcept
{
    static constexpr int t[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 1 || month > 12)
        return 0;
    const int y = month < 3 ? year - 1 : year;
    return ((y + y / 4 - y / 100 + y / 400 + t[month - 1] + day) % 7 + 7) % 7;
}

void DescribeTimeDistance(const SYSTEMTIME& time, const SYSTEMTIME& reference, std::wstring& out)
{
    const CSystemTime a(time), b(reference);
    const CSystemTimeSpan span = a > b ? a.Difference(b) : b.Difference(a);
    if (span.TotalHours() < 24)
    {
        span.ToText(out);
        return;
    }
    // Further apart: the time as a local date and time in the user's locale.
    const time_t seconds = static_cast<time_t>(StoredSecondsOf(time));
    std::tm local{};
    out.clear();
    if (!localtime_r(&seconds, &local))
        return;
    std::wostringstream stream;
    stream.imbue(platform::GetUserDefaultLocale());
    stream << std::put_time(&local, L"%x %X");
    out = stream.str();
}

SYSTEMTIME SnapMillisecondsDown(const SYSTEMTIME& source) noexcept
{
    static constexpr uint16_t kDown[10] = {0, 1, 2, 0, 1, 2, 3, 0, 1, 2};
    SYSTEMTIME result = source;
    result.wMilliseconds = static_cast<uint16_t>(result.wMilliseconds - kDown[result.wMilliseconds % 10]);
    return result;
}

uint64_t FileTimeToUInt64(const FILETIME& ft) noexcept
{
    return platform::FileTimeToValue(ft);
}

uint64_t SystemTimeToUInt64(const SYSTEMTIME& st) noexcept
{
    FILETIME ft;
    return platform::SystemTimeToFileTime(st, ft) ? platform::FileTimeToValue(ft) : 0;
}

int64_t MillisecondsToFileTimeUnits(int64_t milliseconds) noexcept
{
    return milliseconds * platform::kFileTimeUnitsPerMillisecond;
}

bool FileTimeLess(const FILETIME& a, const FILETIME& b) noexcept
{
    return platform::FileTimeToValue(a) < platform::FileTimeToValue(b);
}

bool FileTimeGreater(const FILETIME& a, const FILETIME& b) noexcept
{
    return platform::FileTimeToValue(a) > platform::FileTimeToValue(b);
}

bool FileTimeGreaterOrEqual(const FILETIME& a, const FILETIME& b) noexcept
{
    return platform::FileTimeToValue(a) >= platform::FileTimeToValue(b);
}

bool FileTimeLessOrEqual(const FILETIME& a, const FILETIME& b) noexcept
{
    return platform::FileTimeToValue(a) <= platform::FileTimeToValue(b);
}

uint64_t FileTimeAdd(const FILETIME& a, const FILETIME& b) noexcept
{
    return platform::FileTimeToValue(a) + platform::FileTimeToValue(b);
}

uint64_t FileTimeSubtract(const FILETIME& a, const FILETIME& b) noexcept
{
    return platform::FileTimeToValue(a) - platform::FileTimeToValue(b);
}

uint32_t GetElapsedSeconds(const SYSTEMTIME& later, const SYSTEMTIME& earlier) noexcept
{
    const int64_t milliseconds = CSystemTime(later).Difference(earlier).TotalMilliseconds();
    if (milliseconds <= 0)
        return 0;
    const int64_t seconds = (milliseconds + 500) / 1000;
    return seconds > int64_t{UINT32_MAX} ? UINT32_MAX : static_cast<uint32_t>(seconds);
}
