#pragma once
// A double that may be unset, with a small integer tag beside it (a dialog
// keeps the number of decimal places of an entered quantity there). A value
// within the system's tolerance of zero is held as 0, so that what was typed
// as zero compares as zero.

#include <cstdint>

#include "foundation/PrecisionDouble.h"

class CTolerantDouble
{
public:
    CTolerantDouble() = default;
    CTolerantDouble(double value, int32_t tag) noexcept { Set(value, tag); }

    // Replaces value and tag; the value becomes valid.
    void Set(double value, int32_t tag) noexcept
    {
        Quintrel_Numeric::SnapToZero(value);
        m_value = value;
        m_tag = tag;
        m_valid = true;
    }
    void Invalidate() noexcept { m_valid = false; }

    bool IsValid() const noexcept { return m_valid; }
    double GetValue() const noexcept { return m_value; }
    int32_t GetTag() const noexcept { return m_tag; }

    // The value with its sign reversed; the validity and tag stay.
    CTolerantDouble Negative() const noexcept
    {
        CTolerantDouble negated = *this;
        negated.m_value = m_value == 0 ? 0 : -m_value;
        return negated;
    }

private:
    double m_value = 0;
    int32_t m_tag = 0;
    bool m_valid = false;
};
