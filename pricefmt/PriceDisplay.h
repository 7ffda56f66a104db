#pragma once
// How prices look as text. Every window that shows a price or reads one the
// user typed goes through a price display: decimal notation in the user's
// regional format (pricefmt/PriceDisplayDecimal.h) or treasury notation of
// whole parts and 32nds (pricefmt/PriceDisplayTreasury.h).

#include <string>

#include "foundation/DiscriminatedRational.h"

class CPriceDisplay
{
public:
    using CPrice = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CPriceTag>;

    virtual ~CPriceDisplay() = default;

    // The price's text.
    virtual std::wstring Format(const CPrice& price) const = 0;
    // Reads a price. False, leaving price unchanged, when the text is not a
    // price of this notation; the empty text is no price.
    virtual bool Parse(const std::wstring& text, CPrice& price) const = 0;
    // Whether the text is acceptable as the content of a price field.
    virtual bool IsValidText(const std::wstring& text) const = 0;
    // The price's text cut in two for drawing its last digits apart:
    // trailingDigits is how many digits go into trailing.
    virtual void SplitText(const CPrice& price, unsigned trailingDigits, std::wstring& leading,
                           std::wstring& trailing) const = 0;
    // The character between the whole part and the rest.
    virtual wchar_t GetSeparator() const = 0;
};
