#include "pricefmt/ValueText.h"

#include "foundation/Locale.h"
#include "foundation/LocaleNumberBase.h"
#include "platform/locale/UserLocale.h"
#include "platform/time/WinTime.h"

#include <cstdio>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

namespace PrcFmt
{
std::wstring FormatDisplayNumber(double value, int minDecimals, int maxDecimals)
{
    std::wstring text;
    GetUserNumberLocale().Format(value, minDecimals, maxDecimals, text, true);
    return text;
}

std::wstring FormatInvariantNumber(double value, int minDecimals, int maxDecimals)
{
    const CLocale<std::numpunct<wchar_t>> classic(std::locale::classic());
    std::wstring text;
    classic.Format(value, minDecimals, maxDecimals, text, true);
    return text;
}

std::wstring FormatCompactDate(const SYSTEMTIME& date)
{
    wchar_t buffer[32];
    std::swprintf(buffer, 32, L"%.4u%.2u%.2u", unsigned(date.wYear), unsigned(date.wMonth), unsigned(date.wDay));
    return buffer;
}

std::wstring FormatDashedDate(const SYSTEMTIME& date)
{
    wchar_t buffer[32];
    std::swprintf(buffer, 32, L"%d-%.2d-%.2d", int(date.wYear), int(date.wMonth), int(date.wDay));
    return buffer;
}

namespace
{
bool IsFormattableDate(const SYSTEMTIME& date)
{
    SYSTEMTIME day = date;
    day.wHour = day.wMinute = day.wSecond = day.wMilliseconds = 0;
    return platform::IsValidSystemTime(day) && date.wHour < 24 && date.wMinute < 60 && date.wSecond < 60;
}

std::tm ToTm(const SYSTEMTIME& date)
{
    std::tm tm{};
    tm.tm_year = int(date.wYear) - 1900;
    tm.tm_mon = int(date.wMonth) - 1;
    tm.tm_mday = date.wDay;
    tm.tm_hour = date.wHour;
    tm.tm_min = date.wMinute;
    tm.tm_sec = date.wSecond;
    const int64_t days = platform::DaysFromCivil(date.wYear, date.wMonth, date.wDay);
    tm.tm_wday = platform::DayOfWeekFromDays(days);
    tm.tm_yday = static_cast<int>(days - platform::DaysFromCivil(date.wYear, 1, 1));
    return tm;
}

std::wstring PutTime(const SYSTEMTIME& date, const std::wstring& pattern)
{
    const std::tm tm = ToTm(date);
    std::wostringstream out;
    out.imbue(platform::GetUserDefaultLocale());
    out << std::put_time(&tm, pattern.c_str());
    return out.str();
}
}

std::wstring FormatDatePattern(const SYSTEMTIME& date, const std::wstring& pattern)
{
    if (pattern.empty())
        return {};
    const bool valid = IsFormattableDate(date);
    const std::wstring quarter = std::to_wstring(valid ? (date.wMonth + 2) / 3 : 0);
    std::wstring expanded;
    expanded.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i)
    {
        if (pattern[i] == L'%' && i + 1 < pattern.size())
        {
            if (pattern[i + 1] == L'Q')
                expanded += quarter;
            else
                expanded.append(pattern, i, 2);
            ++i;
            continue;
        }
        expanded += pattern[i];
    }
    if (!valid)
        return {};
    return PutTime(date, expanded);
}

std::wstring FormatUserShortDate(const SYSTEMTIME& date)
{
    if (!IsFormattableDate(date))
        return {};
    return PutTime(date, L"%x");
}
}
