#pragma once
// A rational that may be absent: the value, then an empty flag (non-zero
// when no value is held). Blob form: the rational (numerator, then
// denominator) and the flag byte; an absent value is written as 0/1.

#include <cstdint>

#include "foundation/DiscriminatedRational.h"

class CBlobField;

class OptionalRational
{
public:
    using Rational = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CPriceTag>;

    static constexpr uint32_t kSerialisedSize = 17;

    OptionalRational() = default;
    OptionalRational(const Rational& value) noexcept : m_value(value), m_empty(0) {}

    // Copies the value out; true when one is held.
    bool Get(Rational& value) const noexcept
    {
        if (m_empty)
            return false;
        value = m_value;
        return true;
    }
    bool IsEmpty() const noexcept { return m_empty != 0; }
    void Reset() noexcept { *this = OptionalRational(); }

    bool Write(CBlobField& blob) const;
    // False, with the value unchanged, when the bytes do not hold one.
    bool Read(CBlobField& blob);

    bool operator==(const OptionalRational& other) const noexcept
    {
        return m_empty == other.m_empty && (m_empty || m_value == other.m_value);
    }

private:
    Rational m_value;
    uint8_t m_empty = 1;
};
