#include "pricefmt/GridCellText.h"

#include <locale.h>
#include <stdlib.h>

#include "foundation/LocaleNumberBase.h"
#include "foundation/StringConversions.h"
#include "pricefmt/PriceDisplayTreasury.h"

namespace
{
// The value read as the C library reads a number in its own "C" locale: the
// longest leading number, 0 when there is none.
double ReadCNumber(const std::wstring& valueText)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    std::string narrow = ToNarrowString(valueText);
    if (narrow.size() > 63)
        narrow.resize(63);
    return strtod_l(narrow.c_str(), nullptr, cLocale);
}

std::wstring FormatTreasuryCell(const std::wstring& valueText, int firstNumber)
{
    if (firstNumber != 1)
        return valueText;
    const double value = ReadCNumber(valueText);
    try
    {
        return CPriceDisplayTreasury::Instance().FormatDouble(value, 7);
    }
    catch (const Quintrel_Numeric::XRationalOverflow&)
    {
        return valueText;
    }
}

// The grid kit writes a number with a point before its decimals; grouped by
// the regional symbols the point becomes the regional decimal symbol, or
// where that is a comma and the group symbol a point, 1234.5 would show as
// 1.234.50.
void GroupKitNumber(std::wstring& text)
{
    const CLocaleNumberBase& numbers = GetUserNumberLocale();
    const size_t point = FindNumberEnd(text);
    if (point < text.size() && text[point] == L'.' &&
        text.find_first_not_of(L"0123456789", point + 1) == std::wstring::npos)
        text[point] = numbers.GetDecimalSeparator();
    numbers.ApplyGrouping(text);
}

std::wstring FormatTextNumberCell(const std::wstring& valueText, const CGridNumberSettings& settings)
{
    const CLocaleNumberBase& numbers = GetUserNumberLocale();
    std::wstring text = valueText;
    if (settings.DisplayNumbersWithGroupSeparators)
        numbers.ApplyGrouping(text);
    if (!settings.RightJustifyNumbers || text.size() <= 1)
        return text;
    const wchar_t decimal = numbers.GetDecimalSeparator();
    const wchar_t group = numbers.GetThousandsSeparator();
    size_t end = text.size();
    while (end > 0)
    {
        const wchar_t c = text[end - 1];
        if ((c >= L'0' && c <= L'9') || c == decimal || c == group)
            break;
        --end;
    }
    if (end == 0)
        return text;
    const std::wstring units(text.rbegin(), text.rbegin() + static_cast<std::ptrdiff_t>(text.size() - end));
    return units + text.substr(0, end);
}
}

std::wstring FormatGridCellText(const std::wstring& valueText, int firstNumber, unsigned formatCode,
                                const CGridNumberSettings& settings,
                                const std::function<std::wstring()>& gridFormatting)
{
    switch (formatCode)
    {
    case kGridFormatTreasury:
        return FormatTreasuryCell(valueText, firstNumber);
    case kGridFormatText:
        return FormatTextNumberCell(valueText, settings);
    default:
        break;
    }
    std::wstring text = gridFormatting ? gridFormatting() : valueText;
    if (settings.DisplayNumbersWithGroupSeparators && (formatCode == kGridFormatNumber || formatCode == kGridFormatFixed))
        GroupKitNumber(text);
    return text;
}
