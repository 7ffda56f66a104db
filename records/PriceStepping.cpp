#include "records/PriceStepping.h"

#include "foundation/LocaleNumberBase.h"
#include "foundation/PrecisionDouble.h"
#include "platform/framework/Archive.h"
#include "records/BlobField.h"
#include "records/RationalBlob.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace
{
using CPrice = CPriceStepping::CPrice;
using Quintrel_Numeric::kDoubleTolerance;
using Quintrel_Numeric::RoundToNearestMultiple;

CPrice Magnitude(const CPrice& x)
{
    return x.numerator() < 0 ? -x : x;
}

bool IsNearZero(const CPrice& x) noexcept
{
    return std::fabs(x.ToDouble()) < kDoubleTolerance;
}

// count × step as doubles, made exact with 7 decimals.
CPrice Ticks(const CPrice& step, double count)
{
    return Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CPriceTag>(step.ToDouble() * count, 7);
}

// The whole number of steps nearest to distance / step; a half rounds down.
// A distance below zero holds no step: a walk that rounded past a band's end
// (by less than half a step) takes none of that band's ticks, and the count
// is never a negative number of steps (nor one no tick count can hold).
double StepsIn(const CPrice& distance, const CPrice& step)
{
    return std::max(RoundToNearestMultiple((distance / step).ToDouble(), 1), 0.0);
}

// Whether the band may follow the bands before it: thresholds ascend, one
// band to a threshold.
bool FollowsInOrder(const std::vector<CPriceStepping::CBand>& bands, const CPriceStepping::CBand& band)
{
    return bands.empty() || bands.back().first < band.first;
}

// A step as a wide stream writes a double by default: six significant digits.
std::wstring StreamText(const CPrice& value)
{
    std::wostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value.ToDouble();
    return stream.str();
}

// A bound or step in the user's number format, up to 7 decimals.
std::wstring NumberText(const CPrice& value)
{
    return FormatDoubleText(value.ToDouble(), 7);
}

const wchar_t kHeading[] = L"Invalid Price Stepping\n";
}

CPriceStepping::CPriceStepping(double defaultStep)
    : m_defaultStep(Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CPriceTag>(defaultStep, 7))
{
}

bool CPriceStepping::operator==(const CPriceStepping& other) const
{
    return m_defaultStep == other.m_defaultStep && m_bands == other.m_bands;
}

bool CPriceStepping::Write(CBlobField& blob) const
{
    if (!blob.WriteInt32(static_cast<int32_t>(m_bands.size())))
        return false;
    for (const auto& [threshold, step] : m_bands)
        if (!Quintrel_Numeric::WriteRational(blob, threshold) || !Quintrel_Numeric::WriteRational(blob, step))
            return false;
    return Quintrel_Numeric::WriteRational(blob, m_defaultStep);
}

bool CPriceStepping::Read(CBlobField& blob)
{
    m_bands.clear();
    int32_t count = 0;
    if (!blob.ReadInt32(count))
        return false;
    // Every band takes 32 bytes and the default step 16 more.
    if (count < 0 || static_cast<uint64_t>(count) * 32 + 16 > blob.GetRemaining())
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        CBand band;
        if (!Quintrel_Numeric::ReadRational(blob, band.first) || !Quintrel_Numeric::ReadRational(blob, band.second) ||
            !FollowsInOrder(m_bands, band))
            return false;
        m_bands.push_back(band);
    }
    return Quintrel_Numeric::ReadRational(blob, m_defaultStep);
}

bool CPriceStepping::HasValidSteps() const noexcept
{
    if (m_defaultStep.numerator() <= 0)
        return false;
    for (const auto& band : m_bands)
        if (band.second.numerator() <= 0)
            return false;
    return true;
}

CPriceStepping::CBandPosition CPriceStepping::FindBand(const CPrice& x) const
{
    CPrice lower;
    for (size_t i = 0; i < m_bands.size(); ++i)
    {
        const CPrice& threshold = m_bands[i].first;
        if (lower < x && !(threshold < x))
            return CBandPosition{&m_bands[i], i, lower};
        lower = threshold;
    }
    return CBandPosition{nullptr, m_bands.size(), lower};
}

bool CPriceStepping::CheckPrice(const CPrice& price, std::wstring* message) const
{
    if (!HasValidSteps())
    {
        if (message)
            *message = std::wstring(kHeading) + L"The stepping increments must be greater than zero.";
        return false;
    }
    if (m_bands.empty())
    {
        if (price.IsMultipleOf(m_defaultStep))
            return true;
        if (message)
            *message = L"Invalid Price Stepping \nPrice must be divisible by " + StreamText(m_defaultStep) + L".";
        return false;
    }
    const CPrice x = Magnitude(price);
    const CBandPosition position = FindBand(x);
    if (position.band)
    {
        const auto& [threshold, step] = *position.band;
        if ((x - position.lower).IsMultipleOf(step))
            return true;
        if (message)
            *message = kHeading + (L"Prices in range " + NumberText(position.lower)) + L" to " + NumberText(threshold) +
                       L" must fall on a stepping increment of " + StreamText(step) + L".";
        return false;
    }
    if ((x - position.lower).IsMultipleOf(m_defaultStep))
        return true;
    if (message)
        *message = kHeading + (L"Prices above " + NumberText(position.lower)) +
                   L" must fall on a stepping increment of " + NumberText(m_defaultStep) + L".";
    return false;
}

void CPriceStepping::RoundToStep(CPrice& price) const
{
    if (!HasValidSteps())
        return;
    const bool reverse = price.ToDouble() < kDoubleTolerance;
    CPrice x = Magnitude(price);
    const CBandPosition position = FindBand(x);
    const CPrice& step = position.band ? position.band->second : m_defaultStep;
    const CPrice remainder = (x - position.lower).Remainder(step);
    if (!remainder)
        return;
    if (remainder < step / CPrice(2))
        x -= remainder;
    else
        x += step - remainder;
    price = reverse ? -x : x;
}

CPrice CPriceStepping::Climb(CPrice x, size_t band, int ticks) const
{
    for (size_t i = band; i < m_bands.size() && ticks > 0; ++i)
    {
        const auto& [threshold, step] = m_bands[i];
        const double steps = StepsIn(threshold - x, step);
        if (steps < ticks)
        {
            x += Ticks(step, steps);
            ticks -= static_cast<int>(steps);
        }
        else
        {
            x += Ticks(step, ticks);
            ticks = 0;
        }
    }
    if (ticks > 0)
        x += Ticks(m_defaultStep, ticks);
    return x;
}

CPrice CPriceStepping::StartMove(const CPrice& price, int& ticks, bool up) const
{
    CPrice x = Magnitude(price);
    if (ticks > 0)
    {
        CPrice rounded = x;
        RoundToStep(rounded);
        if (up ? x < rounded : rounded < x)
            --ticks;
        x = rounded;
    }
    return x;
}

void CPriceStepping::MoveUp(CPrice& price, int ticks) const
{
    if (!HasValidSteps())
        return;
    const bool negative = price.numerator() < 0;
    CPrice x = StartMove(price, ticks, true);
    // From zero the ticks start in the first band, the mirror of the way
    // MoveDown carries a price below zero.
    x = Climb(x, x.numerator() == 0 ? 0 : FindBand(x).index, ticks);
    price = negative ? -x : x;
}

void CPriceStepping::MoveDown(CPrice& price, int ticks) const
{
    if (!HasValidSteps())
        return;
    const bool negative = price.numerator() < 0;
    CPrice x = StartMove(price, ticks, false);
    if (ticks > 0)
    {
        const CBandPosition position = FindBand(x);
        size_t band = position.index;
        // Zero matches no band but is not above the last threshold: its ticks
        // go on below zero.
        if (!position.band && x.numerator() != 0)
        {
            // Above the last threshold: the default step down to it.
            const double steps = StepsIn(x - position.lower, m_defaultStep);
            if (steps >= ticks || m_bands.empty())
            {
                x -= Ticks(m_defaultStep, ticks);
                ticks = 0;
            }
            else
            {
                x = position.lower;
                ticks -= static_cast<int>(steps);
                band = m_bands.size() - 1;
            }
        }
        // Down through the bands, each to its lower bound.
        while (ticks > 0 && !IsNearZero(x))
        {
            const CPrice& step = m_bands[band].second;
            const CPrice lower = band > 0 ? m_bands[band - 1].first : CPrice();
            const double steps = StepsIn(x - lower, step);
            if (steps < ticks)
            {
                x -= Ticks(step, steps);
                ticks -= static_cast<int>(steps);
            }
            else
            {
                x -= Ticks(step, ticks);
                ticks = 0;
            }
            if (band == 0)
                break;
            --band;
        }
        // Below zero the ticks mirror those above it, band by band from the
        // first band.
        if (ticks > 0)
            x -= Climb(CPrice(), 0, ticks);
    }
    price = negative ? -x : x;
}

void CPriceStepping::MovePrice(CPrice& price, bool up, int ticks, double minimum, double maximum) const
{
    if (price.ToDouble() < -kDoubleTolerance)
        up = !up;
    if (up)
        MoveUp(price, ticks);
    else
        MoveDown(price, ticks);
    RoundToStep(price);
    const double value = price.ToDouble();
    if (value < minimum - kDoubleTolerance)
        price = Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CPriceTag>(minimum, 7);
    else if (value > maximum + kDoubleTolerance)
        price = Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CPriceTag>(maximum, 7);
}

namespace
{
void StoreRational(platform::Archive& archive, const CPrice& value)
{
    archive << static_cast<int64_t>(value.numerator()) << static_cast<int64_t>(value.denominator());
}

void LoadRational(platform::Archive& archive, CPrice& value)
{
    int64_t numerator = 0;
    int64_t denominator = 0;
    archive >> numerator >> denominator;
    Quintrel_Numeric::RationalArithmetic::Parts parts;
    if (!Quintrel_Numeric::RationalArithmetic::TryNormalise(numerator, denominator, parts))
        throw platform::ArchiveError(platform::ArchiveError::Cause::generic);
    value.assign(parts.numerator, parts.denominator);
}

bool ReadRationalFields(const CDataFieldVector& row, size_t& index, CPrice& value)
{
    int64_t numerator = 0;
    int64_t denominator = 0;
    if (index + 1 >= row.size() || row[index].GetType() != DataFieldInt64 ||
        row[index + 1].GetType() != DataFieldInt64 || !row[index].GetInt64(numerator) ||
        !row[index + 1].GetInt64(denominator))
        return false;
    Quintrel_Numeric::RationalArithmetic::Parts parts;
    if (!Quintrel_Numeric::RationalArithmetic::TryNormalise(numerator, denominator, parts))
        return false;
    value.assign(parts.numerator, parts.denominator);
    index += 2;
    return true;
}
}

void CPriceStepping::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring())
    {
        StoreRational(archive, m_defaultStep);
        archive << static_cast<int32_t>(m_bands.size());
        for (const auto& [threshold, step] : m_bands)
        {
            StoreRational(archive, threshold);
            StoreRational(archive, step);
        }
        return;
    }
    LoadRational(archive, m_defaultStep);
    int32_t count = 0;
    archive >> count;
    if (count < 0)
        throw platform::ArchiveError(platform::ArchiveError::Cause::generic);
    m_bands.clear();
    // Every band is 32 bytes: running out of them ends the load with the
    // archive's end-of-file error, so the count never allocates ahead.
    for (int32_t i = 0; i < count; ++i)
    {
        CBand band;
        LoadRational(archive, band.first);
        LoadRational(archive, band.second);
        if (!FollowsInOrder(m_bands, band))
            throw platform::ArchiveError(platform::ArchiveError::Cause::generic);
        m_bands.push_back(band);
    }
}

bool CPriceStepping::ReadFromRow(const CDataFieldVector& row, size_t& index)
{
    if (!ReadRationalFields(row, index, m_defaultStep))
        return false;
    int32_t count = 0;
    if (index >= row.size() || row[index].GetType() != DataFieldInt32 || !row[index].GetInt32(count) || count < 0)
        return false;
    ++index;
    m_bands.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        CBand band;
        if (!ReadRationalFields(row, index, band.first) || !ReadRationalFields(row, index, band.second) ||
            !FollowsInOrder(m_bands, band))
            return false;
        m_bands.push_back(band);
    }
    return true;
}
