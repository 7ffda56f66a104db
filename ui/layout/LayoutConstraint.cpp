#include "ui/layout/LayoutConstraint.h"

#include "ui/layout/LayoutContext.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Layout
{
namespace
{
constexpr float kProportionTolerance = 0.0001f;

uint32_t SaturatingAdd(uint32_t a, uint32_t b)
{
    const uint64_t sum = static_cast<uint64_t>(a) + b;
    return sum > CConstraint::kUnlimited ? CConstraint::kUnlimited : static_cast<uint32_t>(sum);
}
}

CConstraint::CConstraint(float proportion) : minimum(0), maximum(kUnlimited), proportion(proportion)
{
    Validate();
}

CConstraint::CConstraint(uint32_t minimum, uint32_t maximum, float proportion)
    : minimum(minimum), maximum(maximum), proportion(proportion)
{
    Validate();
}

void CConstraint::Validate()
{
    if (std::isnan(proportion) || proportion < 0.0f)
        throw XBadProportion();
    if (minimum != kMeasured && maximum < minimum)
        std::swap(minimum, maximum);
    if (minimum == maximum)
        proportion = 0.0f;
}

CConstraint CConstraint::Resolve(uint32_t measured, const CLayoutContext& context, bool horizontal) const
{
    const auto toPixels = [&](uint32_t units) {
        const int pixels =
            horizontal ? context.DluToPixelsX(static_cast<int>(units)) : context.DluToPixelsY(static_cast<int>(units));
        return static_cast<uint32_t>(pixels);
    };
    CConstraint resolved = *this;
    const bool measuredMaximum = maximum == kMeasured;
    if (measuredMaximum)
        resolved.maximum = measured;
    else if (maximum != kUnlimited)
        resolved.maximum = toPixels(maximum);
    if (minimum == kMeasured)
    {
        resolved.minimum = measured;
        if (resolved.maximum < measured)
            resolved.maximum = measured;
    }
    else
    {
        if (minimum != kUnlimited)
            resolved.minimum = toPixels(minimum);
        if (measuredMaximum && resolved.minimum > measured)
            resolved.minimum = measured;
    }
    if (resolved.minimum == resolved.maximum)
        resolved.proportion = 0.0f;
    return resolved;
}

void CConstraint::Enlarge(uint32_t amount)
{
    if (minimum != kMeasured)
        minimum = SaturatingAdd(minimum, amount);
    if (maximum != kMeasured)
        maximum = SaturatingAdd(maximum, amount);
}

void CConstraint::CombineInParallel(const CConstraint& other)
{
    minimum = std::max(minimum, other.minimum);
    maximum = std::max(maximum, other.maximum);
    proportion = std::max(proportion, other.proportion);
}

uint32_t CConstraint::Clamp(uint32_t size) const
{
    if (size < minimum)
        size = minimum;
    if (size > maximum)
        size = maximum;
    return size;
}

bool IsProportional(const CConstraint& constraint)
{
    return constraint.proportion < -kProportionTolerance || constraint.proportion > kProportionTolerance;
}

bool IsRanged(const CConstraint& constraint)
{
    return !IsProportional(constraint) && constraint.minimum != constraint.maximum;
}
}
