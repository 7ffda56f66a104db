#pragma once
// The blob form of exact rationals: the numerator, then the denominator, each
// 8 bytes little-endian two's complement (16 bytes in all).

#include <cstdint>

#include "foundation/DiscriminatedRational.h"

class CBlobField;

namespace Quintrel_Numeric
{
constexpr std::uint32_t kBlobRationalSize = 16;

// Writes the numerator, then the denominator; when only the numerator fits it
// stays written and the result is false.
bool WriteRationalParts(CBlobField& blob, std::int64_t numerator, std::int64_t denominator);
// Reads and normalises; false, with parts unchanged, when the bytes are
// missing, the denominator is 0 or the value does not normalise within
// ±(2^63 − 1) (a stored INT64_MIN part): bad data is a failed read, never an
// exception. A numerator read before the bytes ran out stays consumed.
bool ReadRationalParts(CBlobField& blob, RationalArithmetic::Parts& parts);

template <typename Tag, typename Int> bool WriteRational(CBlobField& blob, const CDiscriminatedRational<Tag, Int>& value)
{
    return WriteRationalParts(blob, value.numerator(), value.denominator());
}

template <typename Tag, typename Int> bool ReadRational(CBlobField& blob, CDiscriminatedRational<Tag, Int>& value)
{
    RationalArithmetic::Parts parts;
    if (!ReadRationalParts(blob, parts))
        return false;
    value.assign(parts.numerator, parts.denominator);
    return true;
}
}
