#pragma once
// Groups that line up their children along one axis: CHorizontal from left
// to right, CVertical from top to bottom. Extra space along the axis is shared
// among the proportional children by their proportions; across the axis every
// child gets the group's space, limited by its own constraint and aligned.

#include "ui/layout/LayoutObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Layout
{
class CGroup : public CObjectBag
{
public:
    // Spacing modes: no gaps; gaps between neighbours; gaps between them and
    // at both ends.
    enum : int
    {
        NoGaps = 0,
        GapsBetween = 1,
        GapsAround = 2,
    };
    // Alignments across the axis (any other value aligns at the end).
    enum : int
    {
        AlignStart = 0,
        AlignCentre = 1,
        AlignEnd = 2,
    };

    void Measure(const CLayoutContext& context) override;
    CConstraint GetHorizontal(const CLayoutContext& context) const override;
    CConstraint GetVertical(const CLayoutContext& context) const override;
    uint32_t GetMinimumWidth(const CLayoutContext& context, uint32_t height) const override;
    uint32_t GetMinimumHeight(const CLayoutContext& context, uint32_t width) const override;
    bool IsSpecial() const override { return m_special; }
    void Place(const CLayoutContext& context, int x, int y, uint32_t width, uint32_t height) override;
    void Redraw(unsigned flags) override;
    bool ForEachWindow(CWindowVisitor& visitor) override;

    const std::vector<CObjectPtr>& GetChildren() const { return m_children; }
    // The least space in which every proportional child reaches its minimum.
    uint32_t GetProportionalMinimum() const { return m_proportionalMinimum; }

protected:
    // spacing in dialog units, 0 for the context's.
    CGroup(bool horizontal, int alignment, int spacingMode, int spacing);

    void Append(const CObjectPtr& child) { m_children.push_back(child); }

private:
    // The child's constraints and minima along and across this group's axis.
    CConstraint Along(const CObject& child, const CLayoutContext& context) const;
    CConstraint Across(const CObject& child, const CLayoutContext& context) const;
    uint32_t AlongMinimum(const CObject& child, const CLayoutContext& context, uint32_t across) const;
    uint32_t AcrossMinimum(const CObject& child, const CLayoutContext& context, uint32_t along) const;
    // The group's own least sizes along for an across size, and across for an
    // along size.
    uint32_t GroupAlongMinimum(const CLayoutContext& context, uint32_t across) const;
    uint32_t GroupAcrossMinimum(const CLayoutContext& context, uint32_t along) const;
    uint32_t Gap(const CLayoutContext& context) const;

    const bool m_horizontal;
    std::vector<CObjectPtr> m_children;
    CConstraint m_along;
    CConstraint m_across;
    bool m_special = false;
    uint32_t m_proportionalMinimum = 0;
    uint32_t m_spacingTotal = 0;
    int m_spacing;
    int m_spacingMode;
    int m_alignment;
};

class CHorizontal : public CGroup, public std::enable_shared_from_this<CHorizontal>
{
public:
    CHorizontal(int alignment, int spacingMode, int spacing) : CGroup(true, alignment, spacingMode, spacing) {}
    std::shared_ptr<CObjectBag> Add(const CObjectPtr& child) override;
};

class CVertical : public CGroup, public std::enable_shared_from_this<CVertical>
{
public:
    CVertical(int alignment, int spacingMode, int spacing) : CGroup(false, alignment, spacingMode, spacing) {}
    std::shared_ptr<CObjectBag> Add(const CObjectPtr& child) override;
};
}
