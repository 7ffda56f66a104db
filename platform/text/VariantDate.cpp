#include "platform/text/OleDateTime.h"
#include "platform/locale/UserLocale.h"
#include "platform/text/Variant.h"

#include <cwctype>
#include <langinfo.h>
#include <locale.h>
#include <optional>
#include <vector>

namespace platform
{
namespace
{
enum class DateOrder
{
    dayMonthYear,
    monthDayYear,
    yearMonthDay,
};

// The order of the numeric date fields: day/month/year for 2057 (and every
// fixed locale), the C library's date format for the user's locale.
DateOrder GetDateOrder(LCID locale)
{
    if (locale != LOCALE_USER_DEFAULT)
        return DateOrder::dayMonthYear;
    std::string name = GetUserDefaultLocale().name();
    if (name.empty() || name == "*")
        name = "C";
    locale_t c = newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(0));
    if (!c)
        c = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    DateOrder order = DateOrder::monthDayYear;
    if (c)
    {
        const std::string format = nl_langinfo_l(D_FMT, c);
        const size_t day = format.find("%d") != std::string::npos ? format.find("%d") : format.find("%e");
        const size_t month = format.find("%m");
        const size_t year = format.find_first_of("yY") ;
        if (day != std::string::npos && month != std::string::npos && year != std::string::npos)
            order = year < month ? DateOrder::yearMonthDay
                                 : day < month ? DateOrder::dayMonthYear : DateOrder::monthDayYear;
        freelocale(c);
    }
    return order;
}

struct DateToken
{
    enum Kind
    {
        number,
        word,
        punctuation,
    } kind;
    std::wstring text; // lower case for words
    int value = 0;     // numbers
};

std::optional<std::vector<DateToken>> Tokenise(std::wstring_view text)
{
    std::vector<DateToken> tokens;
    for (size_t i = 0; i < text.size();)
    {
        const wchar_t c = text[i];
        if (c == L' ' || c == L'\t' || c == L',')
        {
            ++i;
            continue;
        }
        DateToken token{DateToken::punctuation, std::wstring(1, c)};
        if (c >= L'0' && c <= L'9')
        {
            token.kind = DateToken::number;
            token.text.clear();
            for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
            {
                if (token.text.size() >= 9)
                    return std::nullopt;
                token.text.push_back(text[i]);
                token.value = token.value * 10 + (text[i] - L'0');
            }
        }
        else if (std::iswalpha(c))
        {
            token.kind = DateToken::word;
            token.text.clear();
            for (; i < text.size() && std::iswalpha(text[i]); ++i)
                token.text.push_back(static_cast<wchar_t>(std::towlower(text[i])));
        }
        else if (c == L'/' || c == L'-' || c == L'.' || c == L':')
            ++i;
        else
            return std::nullopt;
        tokens.push_back(std::move(token));
    }
    return tokens;
}

int MonthFromName(const std::wstring& word)
{
    static const wchar_t* const names[] = {L"january", L"february", L"march",     L"april",   L"may",      L"june",
                                           L"july",    L"august",   L"september", L"october", L"november", L"december"};
    for (int m = 0; m < 12; ++m)
    {
        const std::wstring name = names[m];
        if (word == name || (word.size() == 3 && name.compare(0, 3, word) == 0) || (m == 8 && word == L"sept"))
            return m + 1;
    }
    return 0;
}

bool IsNumber(const std::vector<DateToken>& t, size_t i) { return i < t.size() && t[i].kind == DateToken::number; }
bool IsMark(const std::vector<DateToken>& t, size_t i, wchar_t mark)
{
    return i < t.size() && t[i].kind == DateToken::punctuation && t[i].text[0] == mark;
}

// hours:minutes[:seconds] [AM|PM] starting at index i; the tokens are removed.
bool TakeTime(std::vector<DateToken>& t, SYSTEMTIME& st, bool& found)
{
    found = false;
    for (size_t i = 0; i + 2 < t.size(); ++i)
    {
        if (!IsNumber(t, i) || !IsMark(t, i + 1, L':') || !IsNumber(t, i + 2))
            continue;
        size_t end = i + 3;
        int hour = t[i].value, minute = t[i + 2].value, second = 0;
        if (IsMark(t, end, L':') && IsNumber(t, end + 1))
        {
            second = t[end + 1].value;
            end += 2;
        }
        if (end < t.size() && t[end].kind == DateToken::word && (t[end].text == L"am" || t[end].text == L"pm"))
        {
            if (hour < 1 || hour > 12)
                return false;
            hour = hour % 12 + (t[end].text == L"pm" ? 12 : 0);
            ++end;
        }
        if (hour > 23 || minute > 59 || second > 59 || end != t.size())
            return false;
        st.wHour = static_cast<uint16_t>(hour);
        st.wMinute = static_cast<uint16_t>(minute);
        st.wSecond = static_cast<uint16_t>(second);
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(i), t.end());
        found = true;
        return true;
    }
    return true;
}

int ExpandYear(const DateToken& year)
{
    if (year.text.size() <= 2)
        return year.value < 30 ? 2000 + year.value : 1900 + year.value;
    return year.value;
}

bool TakeDate(const std::vector<DateToken>& t, LCID locale, SYSTEMTIME& st)
{
    int day = 0, month = 0, year = 0;
    // Three numbers joined by one mark.
    if (t.size() == 5 && IsNumber(t, 0) && IsNumber(t, 2) && IsNumber(t, 4) && t[1].kind == DateToken::punctuation &&
        t[1].text[0] != L':' && IsMark(t, 3, t[1].text[0]))
    {
        const DateOrder order = t[0].text.size() >= 3 ? DateOrder::yearMonthDay : GetDateOrder(locale);
        const DateToken* fields[3] = {&t[0], &t[2], &t[4]};
        switch (order)
        {
        case DateOrder::dayMonthYear: day = fields[0]->value; month = fields[1]->value; year = ExpandYear(*fields[2]); break;
        case DateOrder::monthDayYear: month = fields[0]->value; day = fields[1]->value; year = ExpandYear(*fields[2]); break;
        case DateOrder::yearMonthDay: year = ExpandYear(*fields[0]); month = fields[1]->value; day = fields[2]->value; break;
        }
    }
    else
    {
        // A month name with a day and a year; marks may stand between them.
        std::vector<const DateToken*> parts;
        for (const DateToken& token : t)
            if (token.kind != DateToken::punctuation)
                parts.push_back(&token);
            else if (token.text[0] == L':')
                return false;
        if (parts.size() != 3)
            return false;
        if (parts[1]->kind == DateToken::word && parts[0]->kind == DateToken::number && parts[2]->kind == DateToken::number)
        {
            day = parts[0]->value;
            month = MonthFromName(parts[1]->text);
            year = ExpandYear(*parts[2]);
        }
        else if (parts[0]->kind == DateToken::word && parts[1]->kind == DateToken::number && parts[2]->kind == DateToken::number)
        {
            month = MonthFromName(parts[0]->text);
            day = parts[1]->value;
            year = ExpandYear(*parts[2]);
        }
        else
            return false;
    }
    if (month < 1 || month > 12 || year < 100 || year > 9999 || day < 1 || day > DaysInMonth(month, year))
        return false;
    st.wYear = static_cast<uint16_t>(year);
    st.wMonth = static_cast<uint16_t>(month);
    st.wDay = static_cast<uint16_t>(day);
    return true;
}

std::wstring TwoDigits(int value)
{
    return std::wstring(1, static_cast<wchar_t>(L'0' + value / 10 % 10)) + static_cast<wchar_t>(L'0' + value % 10);
}
}

bool VarDateFromStr(std::wstring_view text, LCID locale, double& date)
{
    auto tokens = Tokenise(text);
    if (!tokens || tokens->empty())
        return false;
    SYSTEMTIME st;
    st.wYear = 1899;
    st.wMonth = 12;
    st.wDay = 30;
    bool hasTime = false;
    if (!TakeTime(*tokens, st, hasTime))
        return false;
    if (!tokens->empty() && !TakeDate(*tokens, locale, st))
        return false;
    return SystemTimeToVariantTime(st, date);
}

bool VarBstrFromDate(double date, LCID locale, std::wstring& text)
{
    SYSTEMTIME st;
    if (!VariantTimeToSystemTime(date, st))
        return false;
    std::wstring out;
    if (!(st.wYear == 1899 && st.wMonth == 12 && st.wDay == 30))
    {
        const std::wstring day = TwoDigits(st.wDay), month = TwoDigits(st.wMonth), year = std::to_wstring(st.wYear);
        switch (GetDateOrder(locale))
        {
        case DateOrder::dayMonthYear: out = day + L"/" + month + L"/" + year; break;
        case DateOrder::monthDayYear: out = month + L"/" + day + L"/" + year; break;
        case DateOrder::yearMonthDay: out = year + L"/" + month + L"/" + day; break;
        }
    }
    if (st.wHour || st.wMinute || st.wSecond || out.empty())
    {
        if (!out.empty())
            out += L' ';
        out += TwoDigits(st.wHour) + L":" + TwoDigits(st.wMinute) + L":" + TwoDigits(st.wSecond);
    }
    text = std::move(out);
    return true;
}
}
