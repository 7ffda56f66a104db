#include "pricefmt/PriceDisplayDecimal.h"

#include "foundation/LocaleNumberBase.h"

CPriceDisplayDecimal::CPriceDisplayDecimal(std::pair<std::uint8_t, std::uint8_t> decimals, bool useGrouping)
    : MinDecimals(decimals.first), MaxDecimals(decimals.second), UseGrouping(useGrouping)
{
}

std::wstring CPriceDisplayDecimal::Format(const CPrice& price) const
{
    std::wstring text;
    GetUserCurrencyLocale().Format(price.ToDouble(), MinDecimals, MaxDecimals, text, UseGrouping);
    return text;
}

bool CPriceDisplayDecimal::Parse(const std::wstring& text, CPrice& price) const
{
    // The formatter gives the digits over a power of ten that fits in 64 bits,
    // so a text it reads always has a denominator.
    CLocaleNumberBase::Rational value;
    if (!GetUserCurrencyLocale().ParseRational(text, MaxDecimals, value))
        return false;
    price = CPrice(value.numerator, value.denominator);
    return true;
}

bool CPriceDisplayDecimal::IsValidText(const std::wstring& text) const
{
    CLocaleNumberBase::Rational value;
    return GetUserCurrencyLocale().ParseRational(text, MaxDecimals, value);
}

void CPriceDisplayDecimal::SplitText(const CPrice& price, unsigned trailingDigits, std::wstring& leading,
                                     std::wstring& trailing) const
{
    const CLocaleNumberBase& formatter = GetUserCurrencyLocale();
    std::wstring text;
    int decimals = 0;
    formatter.FormatDouble(price.ToDouble(), MinDecimals, MaxDecimals, text, decimals, false);
    int separator = formatter.FindDecimalSeparator(text);
    if (separator < 0 && MaxDecimals > 0)
    {
        separator = static_cast<int>(text.size());
        text += formatter.GetDecimalSeparator();
    }
    if (separator >= 0)
    {
        const int kept = static_cast<int>(text.size()) - separator - 1;
        if (kept < MaxDecimals)
            text.append(static_cast<size_t>(MaxDecimals - kept), L'0');
    }
    const size_t size = text.size();
    size_t split = size - std::min<size_t>(trailingDigits, size);
    // The separator is not one of the trailing digits: it stays in front.
    if (separator >= 0 && static_cast<size_t>(separator) >= split && split != 0)
        --split;
    leading = text.substr(0, split);
    trailing = text.substr(split);
}

wchar_t CPriceDisplayDecimal::GetSeparator() const
{
    return GetUserCurrencyLocale().GetDecimalSeparator();
}
