#include "foundation/ValueText.h"

#include "foundation/Locale.h"
#include "platform/locale/UserLocale.h"
#include "platform/text/OleDateTime.h"
#include "platform/time/TimeZone.h"
#include "platform/text/Variant.h"
#include "platform/time/WinTime.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <cwchar>
#include <cwctype>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>

namespace
{
constexpr wchar_t kHexDigits[] = L"0123456789ABCDEF";

bool LocalTime(int64_t time, std::tm& fields)
{
    const std::time_t t = static_cast<std::time_t>(time);
    return ::localtime_r(&t, &fields) != nullptr;
}

void CopyDateAndTime(const std::tm& fields, SYSTEMTIME& st)
{
    st.wYear = static_cast<uint16_t>(fields.tm_year + 1900);
    st.wMonth = static_cast<uint16_t>(fields.tm_mon + 1);
    st.wDay = static_cast<uint16_t>(fields.tm_mday);
    st.wHour = static_cast<uint16_t>(fields.tm_hour);
    st.wMinute = static_cast<uint16_t>(fields.tm_min);
    st.wSecond = static_cast<uint16_t>(fields.tm_sec);
}
}

wchar_t HexDigitOfHighNibble(uint8_t byte) noexcept { return kHexDigits[byte >> 4]; }

wchar_t HexDigitOfLowNibble(uint8_t byte) noexcept { return kHexDigits[byte & 0x0F]; }

bool HexDigitValue(wchar_t digit, uint8_t& value) noexcept
{
    if (digit >= L'0' && digit <= L'9')
        value = static_cast<uint8_t>(digit - L'0');
    else if (digit >= L'A' && digit <= L'F')
        value = static_cast<uint8_t>(digit - L'A' + 10);
    else if (digit >= L'a' && digit <= L'f')
        value = static_cast<uint8_t>(digit - L'a' + 10);
    else
        return false;
    return true;
}

bool HexPairToByte(wchar_t high, wchar_t low, uint8_t& byte) noexcept
{
    uint8_t h = 0;
    uint8_t l = 0;
    if (!HexDigitValue(high, h) || !HexDigitValue(low, l))
        return false;
    byte = static_cast<uint8_t>(h << 4 | l);
    return true;
}

size_t HexTextByteCount(size_t length) noexcept { return length > 2 && length % 2 == 0 ? (length - 2) / 2 : 0; }

int HexTextByteCount(int length) noexcept { return length > 2 && length % 2 == 0 ? (length - 2) / 2 : 0; }

bool HexTextToBytes(const std::wstring& text, uint8_t* buffer)
{
    if (text.size() <= 2)
        return true;
    if (text.size() % 2)
        return false;
    for (size_t i = 2, n = 0; i < text.size(); i += 2, ++n)
        if (!HexPairToByte(text[i], text[i + 1], buffer[n]))
            return false;
    return true;
}

bool HexTextToBytes(const std::wstring& text, std::unique_ptr<uint8_t[]>& bytes, uint32_t& count)
{
    if (text.size() <= 3 || text.size() % 2)
    {
        if (!HexTextToBytes(text, static_cast<uint8_t*>(nullptr)))
            return false;
        bytes.reset();
        count = 0;
        return true;
    }
    const size_t n = HexTextByteCount(text.size());
    if (n > UINT32_MAX)
        return false;
    std::unique_ptr<uint8_t[]> decoded(new uint8_t[n]);
    if (!HexTextToBytes(text, decoded.get()))
        return false;
    bytes = std::move(decoded);
    count = static_cast<uint32_t>(n);
    return true;
}

bool HexTextToBytes(const std::wstring& text, std::vector<uint8_t>& bytes)
{
    bytes.resize(HexTextByteCount(text.size()));
    return HexTextToBytes(text, bytes.data());
}

bool BytesToHexText(const uint8_t* bytes, int count, std::wstring& text)
{
    std::wstring out = L"0x";
    if (count > 0 && bytes)
    {
        out.reserve(2 + 2 * static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            out += HexDigitOfHighNibble(bytes[i]);
            out += HexDigitOfLowNibble(bytes[i]);
        }
    }
    text = std::move(out);
    return true;
}

bool StringToDouble(const std::wstring& text, double& value)
{
    if (text.empty())
        return false;
    // The platform's conversion allows blanks around the number.
    const size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return false;
    const size_t last = text.find_last_not_of(L" \t");
    const CLocale<std::numpunct<wchar_t>> user(platform::GetUserDefaultLocale());
    return user.ParseDouble(text.substr(first, last - first + 1), value);
}

bool StringToInt(const std::wstring& text, int32_t& value)
{
    if (text.empty())
        return false;
    // A 32-bit conversion saturates at the extremes, which therefore cannot
    // be told from an overflow and are refused.
    errno = 0;
    const long long wide = std::wcstoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || wide >= INT32_MAX || wide <= INT32_MIN)
        return false;
    value = static_cast<int32_t>(wide);
    return true;
}

bool StringToUShort(const std::wstring& text, uint16_t& value)
{
    int32_t n = 0;
    if (!StringToInt(text, n) || n < 0 || n > 65535)
        return false;
    value = static_cast<uint16_t>(n);
    return true;
}

bool FormatDoubleWithUserLocale(double value, int minDecimals, int maxDecimals, std::wstring& text)
{
    const CLocale<std::numpunct<wchar_t>> user(platform::GetUserDefaultLocale());
    std::wstring out;
    const bool ok = user.Format(value, minDecimals, maxDecimals, out, false);
    if (ok)
        text = std::move(out);
    return ok;
}

bool CTimeToSystemTime(int64_t time, SYSTEMTIME& st)
{
    std::tm fields{};
    if (LocalTime(time, fields))
        CopyDateAndTime(fields, st);
    else
    {
        st.wYear = st.wMonth = st.wDay = 0;
        st.wHour = st.wMinute = st.wSecond = 65535;
    }
    st.wDayOfWeek = 1;
    st.wMilliseconds = 750;
    return true;
}

void CTimeToSystemTimeFields(int64_t time, SYSTEMTIME& st)
{
    std::tm fields{};
    LocalTime(time, fields);
    CopyDateAndTime(fields, st);
    st.wDayOfWeek = static_cast<uint16_t>(fields.tm_wday);
    st.wMilliseconds = 0;
}

bool LocalSystemTimeToCTime(const SYSTEMTIME& st, int64_t& time)
{
    std::tm fields{};
    fields.tm_year = st.wYear - 1900;
    fields.tm_mon = st.wMonth - 1;
    fields.tm_mday = st.wDay;
    fields.tm_hour = st.wHour;
    fields.tm_min = st.wMinute;
    fields.tm_sec = st.wSecond;
    fields.tm_isdst = -1;
    if (st.wYear < 1970 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 || st.wDay > 31 || st.wHour > 23 ||
        st.wMinute > 59 || st.wSecond > 59)
        return false;
    const std::time_t t = std::mktime(&fields);
    if (t == static_cast<std::time_t>(-1))
        return false;
    time = static_cast<int64_t>(t);
    return true;
}

void FormatQuotedSpacedDateTime(const SYSTEMTIME& st, std::wstring& text)
{
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"\"%04d %02d %02d %02d %02d %02d %03d\"", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond, st.wMilliseconds);
    text = buffer;
}

bool ParseSpacedDateTime(const std::wstring& text, SYSTEMTIME& st)
{
    if (text.size() != 23 || text.find_first_not_of(L"1234567890 ") != std::wstring::npos)
        return false;
    for (size_t blank : {4, 7, 10, 16, 19})
        if (text[blank] != L' ')
            return false;
    uint16_t fields[7];
    const size_t starts[7] = {0, 5, 8, 11, 14, 17, 20};
    // Each piece is read from its start like any number text: leading blanks
    // are skipped and the reading stops at the blank after the digits.
    for (size_t i = 0; i < 7; ++i)
        if (!StringToUShort(text.substr(starts[i]), fields[i]))
            return false;
    st.wYear = fields[0];
    st.wMonth = fields[1];
    st.wDay = fields[2];
    st.wHour = fields[3];
    st.wMinute = fields[4];
    st.wSecond = fields[5];
    st.wMilliseconds = fields[6];
    return true;
}

void FormatCTimeWithLocale(int64_t time, std::wstring& text, const std::locale& locale)
{
    std::tm fields{};
    LocalTime(time, fields);
    std::wostringstream stream;
    stream.imbue(locale);
    stream << std::put_time(&fields, L"%x") << L' ' << std::put_time(&fields, L"%X");
    text = stream.str();
}

void FormatCTimeWithLocale(int64_t time, std::wstring& text)
{
    FormatCTimeWithLocale(time, text, platform::GetUserDefaultLocale());
}

std::wostream& WriteFileTime(std::wostream& stream, const FILETIME& time)
{
    SYSTEMTIME st;
    platform::FileTimeToSystemTime(time, st);
    const wchar_t fill = stream.fill(L'0');
    stream << std::setw(4) << st.wYear << L'/' << std::setw(2) << st.wMonth << L'/' << std::setw(2) << st.wDay << L' '
           << std::setw(2) << st.wHour << L':' << std::setw(2) << st.wMinute << L':' << std::setw(2) << st.wSecond
           << L'.' << std::setw(3) << st.wMilliseconds;
    stream.fill(fill);
    return stream;
}

bool ParseDateTimeText(const std::wstring& text, uint32_t /*flags*/, uint32_t locale, SYSTEMTIME& st)
{
    double date = 0;
    if (!platform::VarDateFromStr(text, locale, date))
        return false;
    SYSTEMTIME parsed;
    if (platform::OleDateTime(date).GetAsSystemTime(parsed))
    {
        st = parsed;
        st.wMilliseconds = 0;
    }
    else
    {
        st.wYear = st.wMonth = st.wDay = st.wHour = st.wMinute = st.wSecond = 65535;
        st.wDayOfWeek = 65534;
        st.wMilliseconds = 0;
    }
    return true;
}

bool UtcToCTimeWithDaylightCorrection(const SYSTEMTIME& utc, int64_t& time)
{
    TIME_ZONE_INFORMATION zone;
    if (platform::GetTimeZoneInformation(zone) == platform::TIME_ZONE_ID_INVALID)
        return false;
    FILETIME ft;
    if (!platform::SystemTimeToFileTime(utc, ft))
        return false;
    const int64_t units = static_cast<int64_t>(platform::FileTimeToValue(ft) - platform::kUnixEpochFileTime);
    int64_t seconds = units / platform::kFileTimeUnitsPerSecond;
    if (units < 0 && units % platform::kFileTimeUnitsPerSecond)
        --seconds;
    std::tm then{};
    std::tm now{};
    const std::time_t t = static_cast<std::time_t>(seconds);
    const std::time_t current = std::time(nullptr);
    if (!::localtime_r(&t, &then) || !::localtime_r(&current, &now))
        return false;
    const int64_t bias = static_cast<int64_t>(zone.DaylightBias) * 60;
    if (now.tm_isdst > 0 && then.tm_isdst <= 0)
        seconds += bias;
    else if (now.tm_isdst <= 0 && then.tm_isdst > 0)
        seconds -= bias;
    time = seconds;
    return true;
}

bool UtcSystemTimeToLocalCTime(const SYSTEMTIME& utc, int64_t& time, const TIME_ZONE_INFORMATION* zone)
{
    SYSTEMTIME local;
    if (platform::SystemTimeToTzSpecificLocalTime(zone, utc, local))
        return LocalSystemTimeToCTime(local, time);
    return UtcToCTimeWithDaylightCorrection(utc, time);
}

bool ToLocalOleDate(const SYSTEMTIME& utc, platform::OleDateTime& date, const TIME_ZONE_INFORMATION* zone)
{
    SYSTEMTIME local;
    if (platform::SystemTimeToTzSpecificLocalTime(zone, utc, local))
    {
        date = platform::OleDateTime(local);
        return true;
    }
    int64_t time = 0;
    if (UtcToCTimeWithDaylightCorrection(utc, time))
    {
        CTimeToSystemTimeFields(time, local);
        date = platform::OleDateTime(local);
    }
    return true;
}

bool UtcToLocalSystemTime(const SYSTEMTIME& utc, SYSTEMTIME& local)
{
    platform::OleDateTime date;
    date.SetStatus(platform::OleDateTime::Status::invalid);
    ToLocalOleDate(utc, date, nullptr);
    SYSTEMTIME converted;
    if (date.IsValid() && date.GetAsSystemTime(converted))
        local = converted;
    return true;
}

void FormatOleDateWithQuarter(std::wstring& text, const platform::OleDateTime& date, const std::wstring& picture)
{
    SYSTEMTIME st;
    const int month = date.IsValid() && date.GetAsSystemTime(st) ? st.wMonth : -1;
    const std::wstring quarter = std::to_wstring(month < 0 ? 0 : (month + 2) / 3);
    std::wstring expanded = picture;
    for (size_t at = expanded.find(L"%Q"); at != std::wstring::npos; at = expanded.find(L"%Q", at + quarter.size()))
        expanded.replace(at, 2, quarter);
    text = date.Format(expanded.c_str());
}

namespace
{
// The texts of one thread's date-time scopes, by UTC time.
struct CDateTimeTextMemo
{
    struct CKeyHash
    {
        size_t operator()(const std::pair<uint64_t, uint64_t>& key) const noexcept
        {
            return std::hash<uint64_t>()(key.first * 0x9E3779B97F4A7C15ull ^ key.second);
        }
    };
    static constexpr size_t kTextsKept = 1 << 14;

    int depth = 0;
    // False while the locale has no name to tell it from another.
    bool usable = false;
    uint64_t zoneSerial = 0;
    std::string localeName;
    std::unordered_map<std::pair<uint64_t, uint64_t>, std::wstring, CKeyHash> texts;
};

CDateTimeTextMemo& DateTimeTextMemo()
{
    thread_local CDateTimeTextMemo memo;
    return memo;
}

std::pair<uint64_t, uint64_t> DateTimeTextKey(const SYSTEMTIME& st) noexcept
{
    return {uint64_t{st.wYear} << 48 | uint64_t{st.wMonth} << 32 | uint64_t{st.wDayOfWeek} << 16 | st.wDay,
            uint64_t{st.wHour} << 48 | uint64_t{st.wMinute} << 32 | uint64_t{st.wSecond} << 16 | st.wMilliseconds};
}
}

CDateTimeTextScope::CDateTimeTextScope()
{
    CDateTimeTextMemo& memo = DateTimeTextMemo();
    if (memo.depth++ != 0)
        return;
    const uint64_t serial = platform::GetTimeZoneSourceSerial();
    std::string name = platform::GetUserDefaultLocale().name();
    memo.usable = name != "*";
    if (!memo.usable || serial != memo.zoneSerial || name != memo.localeName)
        memo.texts.clear();
    memo.zoneSerial = serial;
    memo.localeName = std::move(name);
}

CDateTimeTextScope::~CDateTimeTextScope()
{
    --DateTimeTextMemo().depth;
}

void FormatCTimeWithLocale(const SYSTEMTIME& utc, std::wstring& text, const TIME_ZONE_INFORMATION* zone)
{
    CDateTimeTextMemo& memo = DateTimeTextMemo();
    const bool kept = !zone && memo.depth > 0 && memo.usable;
    if (kept)
        if (const auto found = memo.texts.find(DateTimeTextKey(utc)); found != memo.texts.end())
        {
            text = found->second;
            return;
        }
    // UtcSystemTimeToLocalCTime, knowing whether the zone converted it: the
    // fallback reads the clock, so its texts are not kept.
    int64_t time = 0;
    SYSTEMTIME local;
    const bool converted = platform::SystemTimeToTzSpecificLocalTime(zone, utc, local);
    if (converted)
        LocalSystemTimeToCTime(local, time);
    else
        UtcToCTimeWithDaylightCorrection(utc, time);
    FormatCTimeWithLocale(time, text);
    if (kept && converted)
    {
        if (memo.texts.size() >= CDateTimeTextMemo::kTextsKept)
            memo.texts.clear();
        memo.texts.emplace(DateTimeTextKey(utc), text);
    }
}

void FormatDateTimeWithLocale(const SYSTEMTIME& utc, std::wstring& text) { FormatCTimeWithLocale(utc, text, nullptr); }

void ReplaceLineBreaksWithSpaces(std::wstring& text)
{
    for (wchar_t& ch : text)
        if (ch == L'\r' || ch == L'\n')
            ch = L' ';
}

bool AssignIfDifferent(std::wstring& target, const std::wstring& source)
{
    if (target == source)
        return false;
    target = source;
    return true;
}
