#pragma once
// An instrument's tick rules: bands of (threshold, step) in ascending
// threshold order and one default step above the last threshold (or for
// every price when there are no bands). This is the value with its equality
// and blob form; the property record holds two of them.

#include "foundation/DiscriminatedRational.h"

#include <cstdint>
#include <utility>
#include <vector>

class CBlobField;

class CPriceStepping
{
public:
    using CPrice = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CPriceTag>;
    using CBand = std::pair<CPrice, CPrice>; // threshold, step

    // No bands; the default step is the double made exact with 7 decimals.
    explicit CPriceStepping(double defaultStep = 0.01);

    const std::vector<CBand>& GetBands() const noexcept { return m_bands; }
    void SetBands(std::vector<CBand> bands) { m_bands = std::move(bands); }
    const CPrice& GetDefaultStep() const noexcept { return m_defaultStep; }
    void SetDefaultStep(const CPrice& step) { m_defaultStep = step; }

    bool operator==(const CPriceStepping& other) const;
    bool operator!=(const CPriceStepping& other) const { return !(*this == other); }

    // No section or version: the band count (32-bit), per band the threshold
    // and the step (16 bytes each), then the default step.
    bool Write(CBlobField& blob) const;
    // Empties the bands first; a band count the remaining bytes cannot hold
    // fails before anything is read. Bands read so far stay on failure.
    bool Read(CBlobField& blob);
    int GetSerialisedSize() const noexcept { return 20 + 32 * static_cast<int>(m_bands.size()); }

private:
    std::vector<CBand> m_bands;
    CPrice m_defaultStep;
};
