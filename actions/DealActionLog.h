#pragma once
// Small texts of the deal action log.

#include "foundation/DiscriminatedRational.h"

#include <sstream>
#include <string>

// A rational as a double (numerator over denominator) printed the way a
// default-formatted wide stream prints it: up to 6 significant digits.
template <typename Tag> std::wstring FormatLogDouble(const Quintrel_Numeric::CDiscriminatedRational<Tag>& value)
{
    std::wostringstream text;
    text << static_cast<double>(value.numerator()) / static_cast<double>(value.denominator());
    return text.str();
}
