#pragma once
// Prices in treasury notation: [-]W-TT[f], the whole part W, the 32nds TT as
// two digits (00 to 31) and a mark f for the remaining 128ths of the whole:
// none for 0, "2" for 1/128, "+" for 2/128 and "6" for 3/128, so 99-16+ is 99
// and 16.5/32. Prices whose denominator does not divide 128 are written as
// plain decimal numbers.

#include <string>

#include "pricefmt/PriceDisplay.h"

class CPriceDisplayTreasury : public CPriceDisplay
{
public:
    std::wstring Format(const CPrice& price) const override;
    // Reads text of the whole pattern "([-]?)(\d*)-?(\d?\d)?([26\+])?" with at
    // least one digit: whole part, 32nds and mark. False for any other text
    // and for a value beyond the 64-bit range.
    bool Parse(const std::wstring& text, CPrice& price) const override;
    // The whole text matches the pattern, the 32nds are at most 31 and the
    // whole part fits in 64 bits. Texts that are still being typed (empty,
    // "99", "99-", "-16") are valid.
    bool IsValidText(const std::wstring& text) const override;
    // A price in 128ths: the sign, whole part and dash, then the 32nds and the
    // mark (trailingDigits is not used). Any other price: as a decimal display
    // with seven decimals and grouping splits it.
    void SplitText(const CPrice& price, unsigned trailingDigits, std::wstring& leading,
                   std::wstring& trailing) const override;
    // Always '-'.
    wchar_t GetSeparator() const override;

    // The price made from x with that many decimals, formatted.
    std::wstring FormatDouble(double x, int decimals) const;
    // Whether the price made from x with that many decimals is in 128ths.
    static bool IsTreasuryDouble(double x, int decimals);
    // Whether the price's denominator divides 128.
    static bool IsTreasuryPrice(const CPrice& price);

    // The process-wide display, created on first use.
    static const CPriceDisplayTreasury& Instance();
};
