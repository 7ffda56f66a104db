#include "pricefmt/PriceDisplayTreasury.h"

#include <boost/regex.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

#include "foundation/PrecisionDouble.h"
#include "pricefmt/PriceDisplayDecimal.h"

namespace
{
using CPrice = CPriceDisplay::CPrice;

// Groups: 1 sign, 2 whole part, 3 32nds, 4 mark. Compiled once for the
// process, matched greedily against whole texts.
const boost::wregex& TreasuryPattern()
{
    static const boost::wregex pattern(L"([-]?)(\\d*)-?(\\d?\\d)?([26\\+])?");
    return pattern;
}

bool MatchTreasury(const std::wstring& text, boost::wsmatch& match)
{
    return boost::regex_match(text, match, TreasuryPattern());
}

// The digits of a group as a number; false when they do not fit in 64 bits.
// An empty group is 0.
bool ReadDigits(const boost::wssub_match& group, std::int64_t& value)
{
    value = 0;
    const std::wstring digits = group.str();
    if (digits.empty())
        return true;
    const std::string narrow(digits.begin(), digits.end());
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    return error == std::errc() && end == narrow.data() + narrow.size();
}

struct TreasuryText
{
    // False for a text with neither digits nor a mark ("", "-"), which names
    // no price; a mark alone ("+", "-2") is a fraction of a 32nd.
    bool hasValue = false;
    bool negative = false;
    std::int64_t whole = 0;
    std::int64_t thirtySeconds = 0;
    int mark = 0; // in 128ths: 0 to 3
};

// Reads the parts of a matched text; false when the whole part does not fit
// in 64 bits.
bool ReadParts(const boost::wsmatch& match, TreasuryText& parts)
{
    parts.hasValue = match[2].length() > 0 || match[3].length() > 0 || match[4].length() > 0;
    parts.negative = match[1].length() > 0;
    if (!ReadDigits(match[2], parts.whole) || !ReadDigits(match[3], parts.thirtySeconds))
        return false;
    const std::wstring mark = match[4].str();
    parts.mark = mark.empty() ? 0 : mark == L"+" ? 2 : (mark[0] - L'0') / 2;
    return true;
}

// (whole × 128 + 32nds × 4 + mark) / 128 with the sign; false when it does
// not fit in 64 bits.
bool ToPrice(const TreasuryText& parts, CPrice& price)
{
    __int128 value = static_cast<__int128>(parts.whole) * 128 + parts.thirtySeconds * 4 + parts.mark;
    if (parts.negative)
        value = -value;
    Quintrel_Numeric::RationalArithmetic::Parts result;
    if (!Quintrel_Numeric::RationalArithmetic::TryNormalise(value, 128, result))
        return false;
    price = CPrice(result.numerator, result.denominator);
    return true;
}

bool InOneHundredTwentyEighths(const CPrice& price)
{
    return price.denominator() <= 128 && 128 % price.denominator() == 0;
}

// A double as a standard wide stream writes it with precision 7.
std::wstring StreamText(double x)
{
    std::wostringstream stream;
    stream.imbue(std::locale::classic());
    stream.precision(7);
    stream << x;
    return stream.str();
}
}

std::wstring CPriceDisplayTreasury::Format(const CPrice& price) const
{
    if (!InOneHundredTwentyEighths(price))
        return StreamText(price.ToDouble());
    const std::int64_t denominator = price.denominator();
    // The magnitude fits: numerators lie within ±(2^63 − 1).
    const std::int64_t magnitude = price.numerator() < 0 ? -price.numerator() : price.numerator();
    const std::int64_t whole = magnitude / denominator;
    const std::int64_t in128ths = magnitude % denominator * (128 / denominator);
    static constexpr const wchar_t* kMarks[] = {L"", L"2", L"+", L"6"};
    std::wstring text;
    if (price.numerator() < 0 && std::fabs(price.ToDouble()) >= Quintrel_Numeric::kDoubleTolerance)
        text += L'-';
    text += std::to_wstring(whole);
    text += L'-';
    const std::int64_t thirtySeconds = in128ths / 4;
    if (thirtySeconds < 10)
        text += L'0';
    text += std::to_wstring(thirtySeconds);
    text += kMarks[in128ths % 4];
    return text;
}

bool CPriceDisplayTreasury::Parse(const std::wstring& text, CPrice& price) const
{
    boost::wsmatch match;
    TreasuryText parts;
    CPrice value;
    if (!MatchTreasury(text, match) || !ReadParts(match, parts) || !parts.hasValue || !ToPrice(parts, value))
        return false;
    price = value;
    return true;
}

bool CPriceDisplayTreasury::IsValidText(const std::wstring& text) const
{
    boost::wsmatch match;
    TreasuryText parts;
    CPrice value;
    return MatchTreasury(text, match) && ReadParts(match, parts) && parts.thirtySeconds <= 31 &&
           (!parts.hasValue || ToPrice(parts, value));
}

void CPriceDisplayTreasury::SplitText(const CPrice& price, unsigned trailingDigits, std::wstring& leading,
                                      std::wstring& trailing) const
{
    if (!InOneHundredTwentyEighths(price))
    {
        CPriceDisplayDecimal(std::make_pair(std::uint8_t{7}, std::uint8_t{7}), true)
            .SplitText(price, trailingDigits, leading, trailing);
        return;
    }
    const std::wstring text = Format(price);
    boost::wsmatch match;
    MatchTreasury(text, match);
    leading = match[1].str() + match[2].str() + L"-";
    trailing = match[3].str() + match[4].str();
}

wchar_t CPriceDisplayTreasury::GetSeparator() const
{
    return L'-';
}

std::wstring CPriceDisplayTreasury::FormatDouble(double x, int decimals) const
{
    return Format(Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CPriceTag>(
        x, static_cast<std::uint8_t>(std::clamp(decimals, 0, 18))));
}

bool CPriceDisplayTreasury::IsTreasuryDouble(double x, int decimals)
{
    try
    {
        return IsTreasuryPrice(Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CPriceTag>(
            x, static_cast<std::uint8_t>(std::clamp(decimals, 0, 18))));
    }
    catch (const Quintrel_Numeric::XRationalOverflow&)
    {
        return false;
    }
}

bool CPriceDisplayTreasury::IsTreasuryPrice(const CPrice& price)
{
    return InOneHundredTwentyEighths(price);
}

const CPriceDisplayTreasury& CPriceDisplayTreasury::Instance()
{
    static const CPriceDisplayTreasury display;
    return display;
}
