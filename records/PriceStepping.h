#pragma once
// An instrument's tick rules: bands of (threshold, step) in ascending
// threshold order and one default step above the last threshold (or for
// every price when there are no bands). Band i covers the prices above the
// previous threshold (0 for the first band) up to and including its own.
// The rules work on the magnitude of a price, so a bid in stored form (or any
// negative price) is stepped by its absolute value and keeps its sign.
//
// Rules whose steps are not all above zero accept no price and move none:
// CheckPrice fails with a message, rounding and moving leave the price as it
// is. Such rules only come from broken instrument properties.

#include "foundation/DiscriminatedRational.h"
#include "records/DataField.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CBlobField;
namespace platform
{
class Archive;
}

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

    // Whether the price lies on the rules' grid. On failure, when message is
    // given, it is replaced by the text that tells the user the rule.
    bool CheckPrice(const CPrice& price, std::wstring* message) const;
    // To the nearest step of the price's band; half a step rounds up. The
    // result takes a negative sign when the price was zero or negative.
    void RoundToStep(CPrice& price) const;
    // By whole ticks, crossing bands: the price is first rounded to its band
    // (a rounding in the direction of the move uses up one tick).
    void MoveUp(CPrice& price, int ticks) const;
    // Below zero the ticks continue with the bands mirrored.
    void MoveDown(CPrice& price, int ticks) const;
    // Up or down as the user sees it (reversed for a negative price), then
    // rounded, then kept within minimum and maximum (tolerance 1e-7).
    void MovePrice(CPrice& price, bool up, int ticks, double minimum, double maximum) const;
    // True when the default step and every band's step are above zero.
    bool HasValidSteps() const noexcept;

    // No section or version: the band count (32-bit), per band the threshold
    // and the step (16 bytes each), then the default step.
    bool Write(CBlobField& blob) const;
    // Empties the bands first; a band count the remaining bytes cannot hold
    // fails before anything is read, and so does a band whose threshold is
    // not above the one before (bands out of order, or two for a threshold).
    // Bands read so far stay on failure.
    bool Read(CBlobField& blob);
    int GetSerialisedSize() const noexcept { return 20 + 32 * static_cast<int>(m_bands.size()); }

    // The framework archive: the default step, the band count (32-bit), then
    // each band's threshold and step, every rational as its 64-bit numerator
    // and denominator. Archive errors are the archive's own exceptions; a zero
    // denominator, and a band out of ascending threshold order, is a generic
    // archive error.
    void Serialize(platform::Archive& archive);

    // From a row of data fields at the running index: the default step as two
    // 64-bit fields (numerator, denominator), the band count as a 32-bit
    // field, then each band's threshold and step as two 64-bit fields each.
    // False at the first missing or mistyped field, at a negative count, at a
    // zero denominator or at a band out of ascending threshold order; the
    // bands read so far stay.
    bool ReadFromRow(const CDataFieldVector& row, size_t& index);

private:
    // The band of the magnitude x and its lower bound; none (the default step,
    // with the last threshold or 0 as lower bound) above the last threshold,
    // for no bands and for x = 0.
    struct CBandPosition
    {
        const CBand* band;
        size_t index;
        CPrice lower;
    };
    CBandPosition FindBand(const CPrice& x) const;
    // x raised by the ticks, walking the bands from the given one on, the
    // ticks left above the last threshold at the default step.
    CPrice Climb(CPrice x, size_t band, int ticks) const;
    // The price's magnitude rounded to its step; a rounding in the move's
    // direction uses up one tick.
    CPrice StartMove(const CPrice& price, int& ticks, bool up) const;

    std::vector<CBand> m_bands;
    CPrice m_defaultStep;
};
