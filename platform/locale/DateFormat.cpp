#include "platform/locale/DateFormat.h"

namespace platform
{
namespace
{
constexpr const wchar_t* kMonthNames[12] = {L"January", L"February", L"March",     L"April",   L"May",      L"June",
                                            L"July",    L"August",   L"September", L"October", L"November", L"December"};
constexpr const wchar_t* kDayNames[7] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                         L"Thursday", L"Friday", L"Saturday"};

std::wstring Padded(unsigned value, size_t width)
{
    std::wstring digits = std::to_wstring(value);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), L'0');
    return digits;
}
}

std::optional<std::wstring> FormatDateInvariant(const SYSTEMTIME& date, std::wstring_view picture)
{
    if (!IsValidSystemTime(date))
        return std::nullopt;
    const int dayOfWeek = DayOfWeekFromDays(DaysFromCivil(date.wYear, date.wMonth, date.wDay));
    std::wstring out;
    size_t i = 0;
    while (i < picture.size())
    {
        const wchar_t c = picture[i];
        size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c)
            ++run;
        switch (c)
        {
        case L'd':
            if (run <= 2)
                out += Padded(date.wDay, run);
            else
                out += run == 3 ? std::wstring(kDayNames[dayOfWeek], 3) : kDayNames[dayOfWeek];
            break;
        case L'M':
            if (run <= 2)
                out += Padded(date.wMonth, run);
            else
                out += run == 3 ? std::wstring(kMonthNames[date.wMonth - 1], 3) : kMonthNames[date.wMonth - 1];
            break;
        case L'y':
            if (run <= 2)
                out += Padded(date.wYear % 100, run);
            else
                out += Padded(date.wYear, 4);
            break;
        case L'g':
            out += L"A.D.";
            break;
        case L'\'':
        {
            // A quoted run: '' inside it, or on its own, is one quote.
            size_t j = i + 1;
            if (j < picture.size() && picture[j] == L'\'')
            {
                out += L'\'';
                i = j + 1;
                continue;
            }
            while (j < picture.size())
            {
                if (picture[j] == L'\'')
                {
                    if (j + 1 < picture.size() && picture[j + 1] == L'\'')
                    {
                        out += L'\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                out += picture[j++];
            }
            i = j + 1;
            continue;
        }
        default:
            out.append(run, c);
            break;
        }
        i += run;
    }
    return out;
}
}
