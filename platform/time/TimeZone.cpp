#include "platform/time/TimeZone.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>

namespace platform
{
namespace
{
constexpr int64_t kMsPerMinute = 60000;
constexpr int64_t kMsPerDay = 86400000;

bool HasDaylightTime(const TIME_ZONE_INFORMATION& zone) noexcept
{
    return zone.StandardDate.wMonth != 0 && zone.DaylightDate.wMonth != 0;
}

bool IsValidRuleDate(const SYSTEMTIME& d) noexcept
{
    return d.wYear == 0 && d.wMonth >= 1 && d.wMonth <= 12 && d.wDayOfWeek <= 6 && d.wDay >= 1 && d.wDay <= 5
        && d.wHour <= 23 && d.wMinute <= 59 && d.wSecond <= 59 && d.wMilliseconds <= 999;
}

// The wall-clock reading (milliseconds since 1970 as if it were UTC) at which
// a yearly rule date falls in the given year.
int64_t RuleWallClock(const SYSTEMTIME& rule, int64_t year) noexcept
{
    const int64_t first = DaysFromCivil(year, rule.wMonth, 1);
    int day = 1 + (rule.wDayOfWeek - DayOfWeekFromDays(first) + 7) % 7 + (rule.wDay - 1) * 7;
    const int last = DaysInMonth(rule.wMonth, year);
    while (day > last)
        day -= 7;
    const int64_t msOfDay
        = ((static_cast<int64_t>(rule.wHour) * 60 + rule.wMinute) * 60 + rule.wSecond) * 1000 + rule.wMilliseconds;
    return (first + day - 1) * kMsPerDay + msOfDay;
}

int64_t StandardOffsetMs(const TIME_ZONE_INFORMATION& zone) noexcept
{
    return (static_cast<int64_t>(zone.Bias) + zone.StandardBias) * kMsPerMinute;
}

int64_t DaylightOffsetMs(const TIME_ZONE_INFORMATION& zone) noexcept
{
    return (static_cast<int64_t>(zone.Bias) + zone.DaylightBias) * kMsPerMinute;
}

int64_t YearOf(int64_t ms) noexcept
{
    const int64_t days = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
    int64_t year;
    int month, day;
    CivilFromDays(days, year, month, day);
    return year;
}

// Whether daylight time applies at t: the last change at or before t, among
// the changes of the year around it, began daylight time. On the UTC scale
// the changes are the rule readings plus the offset in force before them; on
// the local scale they are the readings themselves.
bool DaylightAt(const TIME_ZONE_INFORMATION& zone, int64_t t, bool utcScale) noexcept
{
    const int64_t year = YearOf(t);
    int64_t lastChange = INT64_MIN;
    bool daylight = false;
    for (int64_t y = year - 1; y <= year + 1; ++y)
    {
        const int64_t start = RuleWallClock(zone.DaylightDate, y) + (utcScale ? StandardOffsetMs(zone) : 0);
        const int64_t end = RuleWallClock(zone.StandardDate, y) + (utcScale ? DaylightOffsetMs(zone) : 0);
        if (start <= t && start >= lastChange)
        {
            lastChange = start;
            daylight = true;
        }
        if (end <= t && end >= lastChange)
        {
            lastChange = end;
            daylight = false;
        }
    }
    return daylight;
}

bool ResolveZone(const TIME_ZONE_INFORMATION*& zone, TIME_ZONE_INFORMATION& current)
{
    if (zone)
        return IsValidTimeZone(*zone);
    if (GetTimeZoneInformation(current) == TIME_ZONE_ID_INVALID)
        return false;
    zone = &current;
    return true;
}

// UTC to local time (fromUtc) or back: the offset of the period in force at
// the source time, on the source's own scale.
bool Convert(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME& source, SYSTEMTIME& target, bool fromUtc) noexcept
{
    TIME_ZONE_INFORMATION current;
    try
    {
        if (!IsValidSystemTime(source) || !ResolveZone(zone, current))
            return false;
    }
    catch (...)
    {
        return false;
    }
    const int64_t t = SystemTimeToUnixMilliseconds(source);
    const bool daylight = HasDaylightTime(*zone) && DaylightAt(*zone, t, fromUtc);
    const int64_t offset = daylight ? DaylightOffsetMs(*zone) : StandardOffsetMs(*zone);
    return UnixMillisecondsToSystemTime(fromUtc ? t - offset : t + offset, target);
}

// POSIX TZ rules.
class RuleParser
{
public:
    explicit RuleParser(std::string_view text) : m_text(text) {}

    bool Parse(TIME_ZONE_INFORMATION& zone)
    {
        TIME_ZONE_INFORMATION z;
        std::string standardName, daylightName;
        int64_t standardOffset = 0;
        if (!Name(standardName) || !Offset(standardOffset))
            return false;
        SetName(z.StandardName, standardName);
        if (!ToMinutes(standardOffset, z.Bias))
            return false;
        if (AtEnd())
        {
            zone = z;
            return true;
        }
        if (!Name(daylightName))
            return false;
        int64_t daylightOffset = standardOffset - 3600;
        if (!AtEnd() && Peek() != ',' && !Offset(daylightOffset))
            return false;
        int32_t daylightMinutes = 0;
        if (!ToMinutes(daylightOffset - standardOffset, daylightMinutes))
            return false;
        z.DaylightBias = daylightMinutes;
        SetName(z.DaylightName, daylightName);
        if (!Accept(',') || !Rule(z.DaylightDate) || !Accept(',') || !Rule(z.StandardDate) || !AtEnd())
            return false;
        zone = z;
        return true;
    }

private:
    bool AtEnd() const { return m_pos >= m_text.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }
    bool Accept(char c)
    {
        if (Peek() != c || AtEnd())
            return false;
        ++m_pos;
        return true;
    }
    static bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    bool Name(std::string& name)
    {
        if (Accept('<'))
        {
            const size_t close = m_text.find('>', m_pos);
            if (close == std::string_view::npos || close - m_pos < 3)
                return false;
            name.assign(m_text.substr(m_pos, close - m_pos));
            m_pos = close + 1;
            return true;
        }
        const size_t begin = m_pos;
        while (IsAlpha(Peek()))
            ++m_pos;
        name.assign(m_text.substr(begin, m_pos - begin));
        return name.size() >= 3;
    }

    bool Number(int max, int& value)
    {
        if (!IsDigit(Peek()))
            return false;
        value = 0;
        while (IsDigit(Peek()))
        {
            value = value * 10 + (m_text[m_pos++] - '0');
            if (value > max)
                return false;
        }
        return true;
    }

    // [+-]hh[:mm[:ss]] in seconds.
    bool Clock(int maxHours, int64_t& seconds)
    {
        int sign = 1;
        if (Accept('-'))
            sign = -1;
        else
            Accept('+');
        int hours = 0, minutes = 0, secs = 0;
        if (!Number(maxHours, hours))
            return false;
        if (Accept(':') && (!Number(59, minutes) || (Accept(':') && !Number(59, secs))))
            return false;
        seconds = sign * ((hours * 60 + minutes) * 60 + secs);
        return true;
    }

    bool Offset(int64_t& seconds) { return Clock(167, seconds); }

    // Only the month-week-day form maps onto the platform's yearly dates.
    bool Rule(SYSTEMTIME& date)
    {
        int month = 0, week = 0, day = 0;
        if (!Accept('M') || !Number(12, month) || month < 1 || !Accept('.') || !Number(5, week) || week < 1
            || !Accept('.') || !Number(6, day))
            return false;
        int64_t at = 2 * 3600;
        if (Accept('/') && !Clock(167, at))
            return false;
        if (at < 0 || at >= 24 * 3600)
            return false;
        date = SYSTEMTIME();
        date.wMonth = static_cast<uint16_t>(month);
        date.wDay = static_cast<uint16_t>(week);
        date.wDayOfWeek = static_cast<uint16_t>(day);
        date.wHour = static_cast<uint16_t>(at / 3600);
        date.wMinute = static_cast<uint16_t>(at / 60 % 60);
        date.wSecond = static_cast<uint16_t>(at % 60);
        return true;
    }

    static bool ToMinutes(int64_t seconds, int32_t& minutes)
    {
        if (seconds % 60 != 0)
            return false;
        minutes = static_cast<int32_t>(seconds / 60);
        return true;
    }

    static void SetName(char16_t (&target)[32], const std::string& name)
    {
        const size_t n = std::min<size_t>(name.size(), 31);
        for (size_t i = 0; i < n; ++i)
            target[i] = static_cast<char16_t>(static_cast<unsigned char>(name[i]));
        target[n] = 0;
    }

    std::string_view m_text;
    size_t m_pos = 0;
};

// The rule at the end of a zone file of version 2 or later: the text between
// the last two line feeds.
std::optional<std::string> ZoneFileRule(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    constexpr std::streamsize kMaxZoneFile = 1 << 20;
    std::string bytes;
    bytes.resize(static_cast<size_t>(kMaxZoneFile));
    in.read(bytes.data(), kMaxZoneFile);
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (bytes.size() < 6 || bytes.compare(0, 4, "TZif") != 0 || bytes[4] < '2' || bytes.back() != '\n')
        return std::nullopt;
    const size_t open = bytes.rfind('\n', bytes.size() - 2);
    if (open == std::string::npos)
        return std::nullopt;
    return bytes.substr(open + 1, bytes.size() - open - 2);
}

// Where the current zone comes from: a file, or a rule given in TZ itself.
struct ZoneSource
{
    std::string path;
    std::string rule;
    long long modified = 0;
    bool operator==(const ZoneSource&) const = default;
};

ZoneSource FindZoneSource()
{
    ZoneSource source;
    const char* tz = std::getenv("TZ");
    std::string name;
    if (!tz)
        source.path = "/etc/localtime";
    else
    {
        name = tz;
        if (!name.empty() && name[0] == ':')
            name.erase(0, 1);
        if (name.empty())
            source.rule = "UTC0";
        else if (name[0] == '/')
            source.path = name;
        else
        {
            const char* dir = std::getenv("TZDIR");
            const std::string candidate = std::string(dir && *dir ? dir : "/usr/share/zoneinfo") + "/" + name;
            struct stat info{};
            if (name.find("..") == std::string::npos && stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode))
                source.path = candidate;
            else
                source.rule = name;
        }
    }
    if (!source.path.empty())
    {
        struct stat info{};
        if (stat(source.path.c_str(), &info) != 0)
            source.rule = "UTC0"; // no zone configured: the C library's default too
        else
            source.modified = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    }
    return source;
}

std::optional<TIME_ZONE_INFORMATION> LoadZone(const ZoneSource& source)
{
    std::string rule = source.rule;
    if (rule.empty())
    {
        const auto fileRule = ZoneFileRule(source.path);
        if (!fileRule)
            return std::nullopt;
        rule = *fileRule;
    }
    TIME_ZONE_INFORMATION zone;
    if (!TimeZoneFromPosixRule(rule, zone))
        return std::nullopt;
    return zone;
}
}

bool IsValidTimeZone(const TIME_ZONE_INFORMATION& zone) noexcept
{
    return !HasDaylightTime(zone) || (IsValidRuleDate(zone.StandardDate) && IsValidRuleDate(zone.DaylightDate));
}

bool IsDaylightTimeAt(const TIME_ZONE_INFORMATION& zone, const SYSTEMTIME& utc) noexcept
{
    return HasDaylightTime(zone) && IsValidTimeZone(zone) && IsValidSystemTime(utc)
        && DaylightAt(zone, SystemTimeToUnixMilliseconds(utc), true);
}

bool SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME& utc,
                                     SYSTEMTIME& local) noexcept
{
    return Convert(zone, utc, local, true);
}

bool TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME& local,
                                     SYSTEMTIME& utc) noexcept
{
    return Convert(zone, local, utc, false);
}

namespace
{
// The current zone as last read, and the serial of its source; the zone is
// read again only when TZ or the zone file changes.
uint64_t ReadCurrentZone(std::optional<TIME_ZONE_INFORMATION>* loaded)
{
    static std::mutex mutex;
    static std::optional<ZoneSource> cachedSource;
    static std::optional<TIME_ZONE_INFORMATION> cachedZone;
    static uint64_t serial = 0;
    const ZoneSource source = FindZoneSource();
    std::lock_guard<std::mutex> lock(mutex);
    if (!cachedSource || !(*cachedSource == source))
    {
        cachedZone = LoadZone(source);
        cachedSource = source;
        ++serial;
    }
    if (loaded)
        *loaded = cachedZone;
    return serial;
}
}

uint64_t GetTimeZoneSourceSerial()
{
    return ReadCurrentZone(nullptr);
}

uint32_t GetTimeZoneInformation(TIME_ZONE_INFORMATION& zone)
{
    std::optional<TIME_ZONE_INFORMATION> loaded;
    ReadCurrentZone(&loaded);
    if (!loaded)
        return TIME_ZONE_ID_INVALID;
    zone = *loaded;
    if (!HasDaylightTime(zone))
        return TIME_ZONE_ID_UNKNOWN;
    return IsDaylightTimeAt(zone, GetSystemTime()) ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

bool TimeZoneFromPosixRule(std::string_view rule, TIME_ZONE_INFORMATION& zone)
{
    return RuleParser(rule).Parse(zone);
}
}
