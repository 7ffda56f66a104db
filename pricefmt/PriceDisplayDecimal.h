#pragma once
// Prices in decimal notation with the user's regional monetary symbols: at
// least MinDecimals and at most MaxDecimals decimals, the integer digits
// grouped when UseGrouping is set and the process-wide switch for group
// separators is on.

#include <cstdint>
#include <utility>

#include "pricefmt/PriceDisplay.h"

class CPriceDisplayDecimal : public CPriceDisplay
{
public:
    // decimals: (MinDecimals, MaxDecimals).
    CPriceDisplayDecimal(std::pair<std::uint8_t, std::uint8_t> decimals, bool useGrouping);

    std::wstring Format(const CPrice& price) const override;
    // Reads at most MaxDecimals decimals, rounding half away from zero on the
    // first digit beyond them.
    bool Parse(const std::wstring& text, CPrice& price) const override;
    bool IsValidText(const std::wstring& text) const override;
    // The text as Format writes it without grouping, padded with zeros to
    // MaxDecimals decimals; the separator does not count as a digit and
    // stays with the leading part.
    void SplitText(const CPrice& price, unsigned trailingDigits, std::wstring& leading,
                   std::wstring& trailing) const override;
    // The user's monetary decimal separator.
    wchar_t GetSeparator() const override;

private:
    std::uint8_t MinDecimals;
    std::uint8_t MaxDecimals;
    bool UseGrouping;
};
