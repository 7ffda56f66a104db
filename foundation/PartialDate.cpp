#include "foundation/PartialDate.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <cwchar>
#include <cwctype>

namespace
{
using MonthTable = std::array<std::wstring, 12>;

const MonthTable kEnglishMonths = {L"jan", L"feb", L"mar", L"apr", L"may", L"jun",
                                   L"jul", L"aug", L"sep", L"oct", L"nov", L"dec"};

MonthTable BuildStartupMonths()
{
    MonthTable table;
    for (int month = 0; month < 12; ++month)
    {
        std::tm time{};
        time.tm_year = 100;
        time.tm_mon = month;
        time.tm_mday = 1;
        wchar_t name[64] = {};
        const size_t length = std::wcsftime(name, std::size(name), L"%b", &time);
        table[static_cast<size_t>(month)] = platform::ToLower(std::wstring(name, std::min<size_t>(length, 4)));
    }
    return table;
}

// Built at start-up (or on first use), read without locking afterwards.
MonthTable& StartupMonths()
{
    static MonthTable table = BuildStartupMonths();
    return table;
}

// A day or year piece: digits only, the whole text. (The desktop read the
// leading number and ignored the rest, so "15April" in a March list was the
// 15th of March.)
int NumberValue(const std::wstring& text)
{
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](wchar_t c) {
            return c >= L'0' && c <= L'9';
        }))
        return -1;
    return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
}

bool MonthFromName(const wchar_t* name, std::uint16_t& month)
{
    int number = 0;
    if (!MonthNumberFromName(name, number))
        return false;
    month = static_cast<std::uint16_t>(number);
    return true;
}

// True when a scan consumed the whole text (trailing characters are refused).
bool IsWhole(const std::wstring& text, int end)
{
    return end >= 0 && static_cast<size_t>(end) == text.size();
}

// A text short enough for the forms with a month name.
bool IsShortPiece(const std::wstring& text)
{
    return text.size() < 10;
}
}

bool CPartialDate::ParseDay(const std::wstring& text)
{
    const int day = NumberValue(text);
    if (!IsValidDayNumber(day))
        return false;
    m_date.wDay = static_cast<std::uint16_t>(day);
    m_flags |= DayGiven;
    return true;
}

bool CPartialDate::ParseYear(const std::wstring& text, std::uint32_t yearFlags)
{
    const int year = NumberValue(text);
    if (!IsYearAccepted(year, yearFlags))
        return false;
    if (year >= 100)
    {
        m_date.wYear = static_cast<std::uint16_t>(year);
        m_flags |= FourDigitYear;
    }
    else
    {
        m_date.wYear = static_cast<std::uint16_t>(2000 + year);
        m_flags |= year >= 10 ? TwoDigitYear : OneDigitYear;
    }
    return true;
}

bool CPartialDate::ParseDayMonthYear(const std::wstring& text)
{
    if (!IsShortPiece(text))
        return false;
    int day = 0;
    int year = 0;
    wchar_t name[4] = {};
    std::uint16_t month = 0;
    int end = -1;
    if (std::swscanf(text.c_str(), L"%d%3ls%d%n", &day, name, &year, &end) != 3 || !IsWhole(text, end) ||
        !IsValidDayNumber(day) ||
        year < 1901 || year > 2099 || !MonthFromName(name, month))
        return false;
    m_date.wYear = static_cast<std::uint16_t>(year);
    m_date.wMonth = month;
    m_date.wDay = static_cast<std::uint16_t>(day);
    m_flags = FullDate;
    return true;
}

bool CPartialDate::ParseMonthYear(const std::wstring& text, std::uint32_t yearFlags)
{
    if (!IsShortPiece(text))
        return false;
    int year = 0;
    wchar_t name[4] = {};
    std::uint16_t month = 0;
    int end = -1;
    if (std::swscanf(text.c_str(), L"%3ls%d%n", name, &year, &end) != 2 || !IsWhole(text, end) ||
        !IsYearAccepted(year, yearFlags) ||
        !MonthFromName(name, month))
        return false;
    m_date.wYear = static_cast<std::uint16_t>(year);
    m_date.wMonth = month;
    m_flags = MonthGiven | FourDigitYear;
    return true;
}

bool CPartialDate::ParseDayMonth(const std::wstring& text)
{
    if (!IsShortPiece(text))
        return false;
    int day = 0;
    wchar_t name[16] = {};
    std::uint16_t month = 0;
    if (std::swscanf(text.c_str(), L"%d%15ls", &day, name) != 2 || !IsValidDayNumber(day) ||
        !MonthFromName(name, month))
        return false;
    m_date.wMonth = month;
    m_date.wDay = static_cast<std::uint16_t>(day);
    m_flags = DayGiven | MonthGiven;
    return true;
}

void CPartialDate::Format(std::wstring& text) const
{
    text.clear();
    if (m_flags & DayGiven)
        text += std::to_wstring(m_date.wDay);
    std::wstring name;
    if ((m_flags & MonthGiven) && MonthNameFromNumber(m_date.wMonth, name))
    {
        if (!name.empty())
            name[0] = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(name[0])));
        text += name;
    }
    wchar_t year[8] = {};
    if (m_flags & FourDigitYear)
        std::swprintf(year, std::size(year), L"%d", m_date.wYear);
    else if (m_flags & TwoDigitYear)
        std::swprintf(year, std::size(year), L"%.2d", m_date.wYear % 100);
    else if (m_flags & OneDigitYear)
        std::swprintf(year, std::size(year), L"%d", m_date.wYear % 1000);
    text += year;
}

bool IsYearAccepted(int year, std::uint32_t yearFlags) noexcept
{
    return ((yearFlags & CPartialDate::FourDigitYear) && year >= 1901 && year <= 2099) ||
           ((yearFlags & CPartialDate::TwoDigitYear) && year >= 1 && year <= 99) ||
           ((yearFlags & CPartialDate::OneDigitYear) && year >= 1 && year <= 9);
}

bool IsValidDayNumber(int number) noexcept
{
    return number >= 1 && number <= 31;
}

bool IsValidCalendarDate(const SYSTEMTIME& date) noexcept
{
    return date.wYear >= 100 && date.wYear <= 9999 && date.wDay >= 1 &&
           date.wDay <= platform::DaysInMonth(date.wMonth, date.wYear);
}

bool ParseCompactDate(const std::wstring& text, SYSTEMTIME& date)
{
    const size_t length = text.size();
    const int year = NumberValue(text.substr(length > 4 ? length - 4 : 0));
    if (year < 1901 || year > 2099)
        return false;
    std::uint16_t month = 1;
    int day = 1;
    if (length > 4)
    {
        const size_t start = length > 7 ? length - 7 : 0;
        if (!MonthFromName(text.substr(start, length - 4 - start).c_str(), month))
            return false;
    }
    if (length > 7)
    {
        day = NumberValue(text.substr(0, length - 7));
        if (!IsValidDayNumber(day))
            return false;
    }
    SYSTEMTIME result;
    result.wYear = static_cast<std::uint16_t>(year);
    result.wMonth = month;
    result.wDay = static_cast<std::uint16_t>(day);
    if (!IsValidCalendarDate(result))
        return false;
    date = result;
    return true;
}

void InitMonthNameTables()
{
    StartupMonths() = BuildStartupMonths();
}

bool MonthNameFromNumber(int month, std::wstring& name)
{
    if (month < 1 || month > 12)
        return false;
    name = StartupMonths()[static_cast<size_t>(month - 1)];
    return true;
}

bool MonthNumberFromName(const std::wstring& text, int& number)
{
    const std::wstring lower = platform::ToLower(text);
    for (const MonthTable* table : {static_cast<const MonthTable*>(&StartupMonths()), &kEnglishMonths})
    {
        const auto found = std::find(table->begin(), table->end(), lower);
        if (found != table->end())
        {
            number = static_cast<int>(found - table->begin()) + 1;
            return true;
        }
    }
    return false;
}

void RemoveWhiteSpace(std::wstring& text)
{
    std::erase_if(text, [](wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; });
}

void RemoveDotsAndHyphens(std::wstring& text)
{
    std::erase_if(text, [](wchar_t c) { return c == L'.' || c == L'-'; });
}
