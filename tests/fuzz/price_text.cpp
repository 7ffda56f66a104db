// Reads price text of any content: the bytes, taken as UTF-8, go through the
// treasury and the decimal displays. Reading must answer a flag, never throw
// or crash; a treasury price that reads back must be valid text, and its own
// text must read back to the same price.
#include "Check.h"
#include "pricefmt/PriceDisplayDecimal.h"
#include "pricefmt/PriceDisplayTreasury.h"
#include "foundation/StringConversions.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{
using fuzzsupport::Check;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256)
        return 0;
    const std::wstring text = FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));

    const CPriceDisplayTreasury treasury;
    CPriceDisplay::CPrice price;
    if (treasury.Parse(text, price))
    {
        const std::wstring written = treasury.Format(price);
        CPriceDisplay::CPrice again;
        Check(treasury.IsValidText(written));
        Check(treasury.Parse(written, again) && again == price);
        std::wstring leading, trailing;
        treasury.SplitText(price, 3, leading, trailing);
        Check(leading + trailing == written);
    }

    for (const std::uint8_t decimals : {0, 2, 7})
    {
        const CPriceDisplayDecimal decimal({0, decimals}, true);
        const bool decimalValid = decimal.IsValidText(text);
        Check(decimal.Parse(text, price) == decimalValid);
        if (decimalValid)
        {
            std::wstring leading, trailing;
            decimal.SplitText(price, 4, leading, trailing);
            decimal.Format(price);
        }
    }
    return 0;
}
