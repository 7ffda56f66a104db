#include "platform/locale/TimeFormat.h"

#include "platform/locale/UserLocale.h"

#include <clocale>
#include <ctime>
#include <langinfo.h>
#include <locale.h>

#include <cwchar>
#include <map>
#include <memory>
#include <mutex>

namespace platform
{
namespace
{
// The LC_TIME part of a locale name: the name itself, or the LC_TIME entry
// of a composite name ("LC_CTYPE=...;LC_TIME=...;...").
std::string TimeCategoryName(const std::string& name)
{
    const std::string key = "LC_TIME=";
    const size_t at = name.find(key);
    if (at == std::string::npos)
        return name;
    const size_t start = at + key.size();
    const size_t end = name.find(';', start);
    return name.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

class CTimeLocale
{
public:
    // The time category and, for the conversion to wide text, the
    // character set of the same name when it has one.
    explicit CTimeLocale(const std::string& name)
    {
        const char* named = name.empty() || name == "*" ? "C" : name.c_str();
        m_locale = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, named, nullptr);
        if (!m_locale)
            m_locale = newlocale(LC_TIME_MASK, named, nullptr);
        if (!m_locale)
            m_locale = newlocale(LC_TIME_MASK, "C", nullptr);
    }
    ~CTimeLocale()
    {
        if (m_locale)
            freelocale(m_locale);
    }
    CTimeLocale(const CTimeLocale&) = delete;
    CTimeLocale& operator=(const CTimeLocale&) = delete;
    locale_t Get() const noexcept { return m_locale; }

private:
    locale_t m_locale = nullptr;
};

// The time locale of a category name, made once for each name the user's
// locale has had (opening a locale reads its files, and grid cells format
// times and dates on every paint).
const CTimeLocale& TimeLocaleOf(const std::string& categoryName)
{
    static std::mutex guard;
    static std::map<std::string, std::unique_ptr<CTimeLocale>> made;
    const std::lock_guard<std::mutex> lock(guard);
    std::unique_ptr<CTimeLocale>& locale = made[categoryName];
    if (!locale)
        locale = std::make_unique<CTimeLocale>(categoryName);
    return *locale;
}

// A conversion's length at the position: "%" plus its flags, width and
// modifiers, then the conversion letter.
size_t ConversionLength(const std::string& picture, size_t at)
{
    size_t end = at + 1;
    while (end < picture.size() && std::string_view("_-0^#EO123456789").find(picture[end]) != std::string::npos)
        ++end;
    return end < picture.size() ? end - at + 1 : picture.size() - at;
}
}

std::string TimePictureOf(const std::string& localeName, bool withSeconds)
{
    const CTimeLocale& locale = TimeLocaleOf(TimeCategoryName(localeName));
    std::string picture = locale.Get() ? nl_langinfo_l(T_FMT, locale.Get()) : "";
    if (picture.empty())
        picture = "%H:%M:%S";
    // Shorthands that hold the seconds are written out so that they can be
    // taken out.
    for (size_t at = picture.find('%'); at != std::string::npos; at = picture.find('%', at))
    {
        const size_t length = ConversionLength(picture, at);
        const char conversion = picture[at + length - 1];
        if (conversion == 'T')
            picture.replace(at, length, "%H:%M:%S");
        else if (conversion == 'r')
        {
            std::string ampm = locale.Get() ? nl_langinfo_l(T_FMT_AMPM, locale.Get()) : "";
            picture.replace(at, length, ampm.empty() || ampm.find("%r") != std::string::npos ? "%I:%M:%S %p" : ampm);
        }
        else
            at += length;
    }
    if (withSeconds)
        return picture;
    // The seconds go with the literal text between them and the conversion
    // before them ("%H:%M:%S" gives "%H:%M", "%I.%M.%S %p" gives "%I.%M %p").
    size_t previousEnd = 0;
    for (size_t at = picture.find('%'); at != std::string::npos;)
    {
        const size_t length = ConversionLength(picture, at);
        if (picture[at + length - 1] == 'S')
        {
            picture.erase(previousEnd, at + length - previousEnd);
            at = picture.find('%', previousEnd);
            continue;
        }
        previousEnd = at + length;
        at = picture.find('%', previousEnd);
    }
    return picture;
}

namespace
{
// The text of the picture for the time in the LC_TIME category of the
// locale name; empty when it cannot be formatted or is longer than maxChars.
std::optional<std::wstring> FormatPicture(const std::string& localeName, const std::string& picture,
                                          const SYSTEMTIME& time, size_t maxChars)
{
    const CTimeLocale& locale = TimeLocaleOf(TimeCategoryName(localeName));
    if (!locale.Get())
        return std::nullopt;
    std::tm parts{};
    parts.tm_hour = time.wHour;
    parts.tm_min = time.wMinute;
    parts.tm_sec = time.wSecond;
    parts.tm_year = time.wYear - 1900;
    parts.tm_mon = time.wMonth - 1;
    parts.tm_mday = time.wDay;
    parts.tm_wday = time.wDayOfWeek % 7;
    char bytes[256];
    const size_t written = strftime_l(bytes, sizeof bytes, picture.c_str(), &parts, locale.Get());
    if (written == 0)
        return std::nullopt;
    // The locale's bytes are multibyte text of its character set.
    std::mbstate_t state{};
    const char* source = bytes;
    wchar_t wide[256];
    const locale_t previous = uselocale(locale.Get());
    const size_t converted = std::mbsrtowcs(wide, &source, 255, &state);
    uselocale(previous);
    std::wstring text;
    if (converted == static_cast<size_t>(-1))
        text.assign(bytes, bytes + written);
    else
        text.assign(wide, converted);
    if (text.size() > maxChars)
        return std::nullopt;
    return text;
}
}

std::optional<std::wstring> FormatUserTimeOfDay(const SYSTEMTIME& time, bool withSeconds, size_t maxChars)
{
    if (time.wHour > 23 || time.wMinute > 59 || time.wSecond > 59 || time.wMilliseconds > 999)
        return std::nullopt;
    // The date parts do not show; they only have to be valid.
    SYSTEMTIME day = time;
    day.wYear = 2000;
    day.wMonth = 1;
    day.wDay = 1;
    const std::string name = GetUserDefaultLocale().name();
    return FormatPicture(name, TimePictureOf(name, withSeconds), day, maxChars);
}

std::optional<std::wstring> FormatUserDate(const SYSTEMTIME& date)
{
    if (date.wYear < 1601 || date.wYear > 9999 || date.wMonth < 1 || date.wMonth > 12 || date.wDay < 1 ||
        date.wDay > 31)
        return std::nullopt;
    const std::string name = GetUserDefaultLocale().name();
    const CTimeLocale& locale = TimeLocaleOf(TimeCategoryName(name));
    const char* picture = locale.Get() ? nl_langinfo_l(D_FMT, locale.Get()) : "";
    return FormatPicture(name, picture && *picture ? picture : "%m/%d/%y", date, 64);
}
}
