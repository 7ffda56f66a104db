#include "ui/layout/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Layout
{
namespace
{
constexpr float kGroupProportionTolerance = 0.0001f;

uint32_t SaturatingAdd(uint32_t a, uint64_t b)
{
    const uint64_t sum = a + b;
    return sum > CConstraint::kUnlimited ? CConstraint::kUnlimited : static_cast<uint32_t>(sum);
}

// A float product turned into pixels: truncated toward zero, never negative.
uint32_t Truncate(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 4294967295.0f)
        return CConstraint::kUnlimited;
    return static_cast<uint32_t>(value);
}
}

CGroup::CGroup(bool horizontal, int alignment, int spacingMode, int spacing)
    : m_horizontal(horizontal), m_spacing(spacing), m_spacingMode(spacingMode), m_alignment(alignment)
{
}

CConstraint CGroup::Along(const CObject& child, const CLayoutContext& context) const
{
    return m_horizontal ? child.GetHorizontal(context) : child.GetVertical(context);
}

CConstraint CGroup::Across(const CObject& child, const CLayoutContext& context) const
{
    return m_horizontal ? child.GetVertical(context) : child.GetHorizontal(context);
}

uint32_t CGroup::AlongMinimum(const CObject& child, const CLayoutContext& context, uint32_t across) const
{
    return m_horizontal ? child.GetMinimumWidth(context, across) : child.GetMinimumHeight(context, across);
}

uint32_t CGroup::AcrossMinimum(const CObject& child, const CLayoutContext& context, uint32_t along) const
{
    return m_horizontal ? child.GetMinimumHeight(context, along) : child.GetMinimumWidth(context, along);
}

uint32_t CGroup::Gap(const CLayoutContext& context) const
{
    const int pixels = platform::MulDiv(m_spacing != 0 ? m_spacing : context.spacing, context.verticalBase, 8);
    return pixels < 0 ? 0 : static_cast<uint32_t>(pixels);
}

void CGroup::Measure(const CLayoutContext& context)
{
    const uint64_t count = m_children.size();
    uint64_t gaps = 0;
    if (m_spacingMode == GapsBetween)
        gaps = count > 0 ? count - 1 : 0;
    else if (m_spacingMode != NoGaps)
        gaps = count + 1;
    m_spacingTotal = SaturatingAdd(0, gaps * Gap(context));

    m_across = CConstraint();
    uint32_t fixedTotal = m_spacingTotal;
    uint32_t maximumTotal = m_spacingTotal;
    float proportionSum = 0.0f;
    float largestRatio = 0.0f;
    for (const CObjectPtr& child : m_children)
    {
        child->Measure(context);
        const CConstraint along = Along(*child, context);
        m_across.CombineInParallel(Across(*child, context));
        if (IsProportional(along))
        {
            proportionSum += along.proportion;
            largestRatio = std::max(largestRatio, static_cast<float>(along.minimum) / along.proportion);
        }
        else
        {
            fixedTotal = SaturatingAdd(fixedTotal, along.minimum);
        }
        maximumTotal = SaturatingAdd(maximumTotal, along.maximum);
        if (child->IsSpecial())
            m_special = true;
    }
    m_proportionalMinimum = Truncate(proportionSum * largestRatio);
    m_along = CConstraint(SaturatingAdd(m_proportionalMinimum, fixedTotal), maximumTotal, proportionSum);
}

CConstraint CGroup::GetHorizontal(const CLayoutContext&) const
{
    return m_horizontal ? m_along : m_across;
}

CConstraint CGroup::GetVertical(const CLayoutContext&) const
{
    return m_horizontal ? m_across : m_along;
}

uint32_t CGroup::GetMinimumWidth(const CLayoutContext& context, uint32_t height) const
{
    return m_horizontal ? GroupAlongMinimum(context, height) : GroupAcrossMinimum(context, height);
}

uint32_t CGroup::GetMinimumHeight(const CLayoutContext& context, uint32_t width) const
{
    return m_horizontal ? GroupAcrossMinimum(context, width) : GroupAlongMinimum(context, width);
}

uint32_t CGroup::GroupAlongMinimum(const CLayoutContext& context, uint32_t across) const
{
    if (!m_special)
        return m_along.minimum;
    uint32_t total = SaturatingAdd(m_spacingTotal, m_proportionalMinimum);
    for (const CObjectPtr& child : m_children)
        if (!IsProportional(Along(*child, context)))
            total = SaturatingAdd(total, AlongMinimum(*child, context, across));
    return total;
}

uint32_t CGroup::GroupAcrossMinimum(const CLayoutContext& context, uint32_t along) const
{
    if (!m_special)
        return m_across.minimum;
    float scale = 0.0f;
    if (IsProportional(m_along))
    {
        const uint32_t space = m_along.Clamp(along);
        scale = static_cast<float>(static_cast<uint64_t>(m_proportionalMinimum) + space - m_along.minimum) /
                m_along.proportion;
    }
    uint32_t answer = 0;
    for (const CObjectPtr& child : m_children)
    {
        const CConstraint childAlong = Along(*child, context);
        const uint32_t size = IsProportional(childAlong) ? Truncate(childAlong.proportion * scale)
                                                         : AlongMinimum(*child, context, m_along.minimum);
        answer = std::max(answer, AcrossMinimum(*child, context, size));
    }
    return answer;
}

void CGroup::Place(const CLayoutContext& context, int x, int y, uint32_t width, uint32_t height)
{
    const uint32_t across = m_across.Clamp(m_horizontal ? height : width);
    uint64_t proportionalSpace = 0;
    float scale = 0.0f;
    if (IsProportional(m_along))
    {
        const uint32_t space = m_along.Clamp(m_horizontal ? width : height);
        // Less room than the children's own minima leaves nothing to share
        // (the difference is never taken as a huge unsigned amount).
        const int64_t room = static_cast<int64_t>(m_proportionalMinimum) + space - GroupAlongMinimum(context, across);
        proportionalSpace = room > 0 ? static_cast<uint64_t>(room) : 0;
        scale = static_cast<float>(proportionalSpace) / m_along.proportion;
    }
    const uint32_t gap = m_spacingMode == NoGaps ? 0 : Gap(context);
    int64_t position = m_horizontal ? x : y;
    const int acrossPosition = m_horizontal ? y : x;
    if (m_spacingMode == GapsAround)
        position += gap;

    float remainingProportion = m_along.proportion;
    int64_t remainingSpace = static_cast<int64_t>(proportionalSpace);
    for (const CObjectPtr& child : m_children)
    {
        const CConstraint childAlong = Along(*child, context);
        const CConstraint childAcross = Across(*child, context);
        uint32_t size;
        if (IsProportional(childAlong))
        {
            size = Truncate(childAlong.proportion * scale);
            remainingSpace -= size;
            remainingProportion -= childAlong.proportion;
            // The last proportional child absorbs the rounding.
            if (std::fabs(remainingProportion) <= kGroupProportionTolerance && remainingSpace > 0)
                size = SaturatingAdd(size, static_cast<uint64_t>(remainingSpace));
        }
        else
        {
            size = AlongMinimum(*child, context, across);
        }
        size = childAlong.Clamp(size);
        const uint32_t childAcrossSize = childAcross.Clamp(across);
        int64_t offset = 0;
        if (m_alignment != AlignStart)
        {
            offset = static_cast<int64_t>(across) - childAcrossSize;
            if (m_alignment == AlignCentre)
                offset /= 2;
        }
        const int along = static_cast<int>(position);
        const int acrossAt = acrossPosition + static_cast<int>(offset);
        if (m_horizontal)
            child->Place(context, along, acrossAt, size, childAcrossSize);
        else
            child->Place(context, acrossAt, along, childAcrossSize, size);
        position += static_cast<int64_t>(size) + gap;
    }
}

void CGroup::Redraw(unsigned flags)
{
    for (const CObjectPtr& child : m_children)
        child->Redraw(flags);
}

bool CGroup::ForEachWindow(CWindowVisitor& visitor)
{
    for (const CObjectPtr& child : m_children)
        if (!child->ForEachWindow(visitor))
            return false;
    return true;
}

std::shared_ptr<CObjectBag> CHorizontal::Add(const CObjectPtr& child)
{
    Append(child);
    return shared_from_this();
}

std::shared_ptr<CObjectBag> CVertical::Add(const CObjectPtr& child)
{
    Append(child);
    return shared_from_this();
}
}
