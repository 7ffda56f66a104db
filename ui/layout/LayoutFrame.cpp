#include "ui/layout/LayoutFrame.h"

#include <algorithm>

namespace Layout
{
namespace
{
uint32_t Less(uint32_t value, uint32_t amount)
{
    return value > amount ? value - amount : 0;
}

uint32_t Pixels(int value)
{
    return value < 0 ? 0 : static_cast<uint32_t>(value);
}
}

CPadding::CPadding(const CConstraint& horizontal, const CConstraint& vertical)
    : m_horizontal(horizontal), m_vertical(vertical)
{
}

void CPadding::Measure(const CLayoutContext& context)
{
    m_resolvedHorizontal = m_horizontal.Resolve(0, context, true);
    m_resolvedVertical = m_vertical.Resolve(0, context, false);
}

CConstraint CPadding::GetHorizontal(const CLayoutContext&) const
{
    return m_resolvedHorizontal;
}

CConstraint CPadding::GetVertical(const CLayoutContext&) const
{
    return m_resolvedVertical;
}

CFrame::CFrame(int border, const CObjectPtr& child) : m_child(child), m_border(border)
{
}

uint32_t CFrame::GetBorderPixels(const CLayoutContext& context) const
{
    const int units = m_border == 0 || m_border == -2 ? context.spacing : m_border;
    return Pixels(platform::MulDiv(units, context.verticalBase, 8));
}

void CFrame::Measure(const CLayoutContext& context)
{
    m_child->Measure(context);
}

CConstraint CFrame::GetHorizontal(const CLayoutContext& context) const
{
    CConstraint constraint = m_child->GetHorizontal(context);
    constraint.Enlarge(2 * GetBorderPixels(context));
    return constraint;
}

CConstraint CFrame::GetVertical(const CLayoutContext& context) const
{
    CConstraint constraint = m_child->GetVertical(context);
    constraint.Enlarge(2 * GetBorderPixels(context));
    return constraint;
}

uint32_t CFrame::GetMinimumWidth(const CLayoutContext& context, uint32_t height) const
{
    const uint32_t borders = 2 * GetBorderPixels(context);
    return borders + m_child->GetMinimumWidth(context, Less(height, borders));
}

uint32_t CFrame::GetMinimumHeight(const CLayoutContext& context, uint32_t width) const
{
    const uint32_t borders = 2 * GetBorderPixels(context);
    return borders + m_child->GetMinimumHeight(context, Less(width, borders));
}

bool CFrame::IsSpecial() const
{
    return m_child->IsSpecial();
}

void CFrame::Place(const CLayoutContext& context, int x, int y, uint32_t width, uint32_t height)
{
    const uint32_t border = GetBorderPixels(context);
    m_child->Place(context, x + static_cast<int>(border), y + static_cast<int>(border), Less(width, 2 * border),
                   Less(height, 2 * border));
}

void CFrame::Redraw(unsigned flags)
{
    m_child->Redraw(flags);
}

bool CFrame::ForEachWindow(CWindowVisitor& visitor)
{
    return m_child->ForEachWindow(visitor);
}

CGroupBox::CGroupBox(platform::IWindow* box, const CObjectPtr& caption, const CObjectPtr& content)
    : m_box(box), m_caption(caption), m_content(content)
{
    if (m_box)
        m_box->PlaceBehindSiblings();
}

void CGroupBox::Measure(const CLayoutContext& context)
{
    platform::Rect units{0, 0, 4, 8};
    const platform::IWindow* parent = m_box ? m_box->GetParent() : nullptr;
    if (!parent || !parent->MapDialogRect(units))
        units = {};
    const int horizontal = units.Width();
    const int vertical = units.Height();
    m_sideBorder = Pixels(platform::MulDiv(7, horizontal, 4));
    m_topBand = Pixels(platform::MulDiv(11, vertical, 8));
    m_bottomBorder = Pixels(platform::MulDiv(7, vertical, 8));
    m_captionGap = Pixels(platform::MulDiv(2, vertical, 8));
    m_content->Measure(context);
    m_horizontalExtra = 2 * m_sideBorder;
    if (!m_caption)
    {
        m_verticalExtra = m_topBand + m_bottomBorder;
        return;
    }
    m_caption->Measure(context);
    m_verticalExtra = std::max(m_topBand, m_captionGap + m_caption->GetVertical(context).minimum) + m_bottomBorder;
}

CConstraint CGroupBox::GetHorizontal(const CLayoutContext& context) const
{
    CConstraint constraint = m_content->GetHorizontal(context);
    constraint.Enlarge(m_horizontalExtra);
    return constraint;
}

CConstraint CGroupBox::GetVertical(const CLayoutContext& context) const
{
    CConstraint constraint = m_content->GetVertical(context);
    constraint.Enlarge(m_verticalExtra);
    return constraint;
}

uint32_t CGroupBox::GetMinimumWidth(const CLayoutContext& context, uint32_t height) const
{
    return m_horizontalExtra + m_content->GetMinimumWidth(context, Less(height, m_verticalExtra));
}

uint32_t CGroupBox::GetMinimumHeight(const CLayoutContext& context, uint32_t width) const
{
    return m_verticalExtra + m_content->GetMinimumHeight(context, Less(width, m_horizontalExtra));
}

bool CGroupBox::IsSpecial() const
{
    return m_content->IsSpecial();
}

void CGroupBox::Place(const CLayoutContext& context, int x, int y, uint32_t width, uint32_t height)
{
    const int contentX = x + static_cast<int>(m_sideBorder);
    const uint32_t contentWidth = Less(width, 2 * m_sideBorder);
    int boxTop = y;
    uint32_t boxHeight = height;
    uint32_t contentOffset = m_topBand;
    if (m_caption)
    {
        const uint32_t band = Less(m_topBand, m_captionGap);
        const uint32_t captionWidth = m_caption->GetHorizontal(context).Clamp(contentWidth);
        const uint32_t captionHeight = m_caption->GetVertical(context).Clamp(band);
        int captionY;
        if (captionHeight > band)
        {
            // A caption taller than the band moves the box's frame down by
            // half the excess, so the frame line still runs through it.
            const uint32_t half = (captionHeight - band) / 2;
            boxTop += static_cast<int>(half);
            boxHeight = Less(boxHeight, half);
            captionY = y;
            contentOffset = Less(captionHeight + m_captionGap, half);
        }
        else
        {
            captionY = y + static_cast<int>((m_topBand - captionHeight) / 2);
        }
        m_caption->Place(context, contentX, captionY, captionWidth, captionHeight);
    }
    MoveItemWindow(m_box, context, x, boxTop, static_cast<int>(width), static_cast<int>(boxHeight));
    m_content->Place(context, contentX, boxTop + static_cast<int>(contentOffset), contentWidth,
                     Less(boxHeight, m_bottomBorder + contentOffset));
}

void CGroupBox::Redraw(unsigned flags)
{
    if (m_box)
        m_box->RedrawWindow(flags);
    if (m_caption)
        m_caption->Redraw(flags);
    m_content->Redraw(flags);
}

bool CGroupBox::ForEachWindow(CWindowVisitor& visitor)
{
    if (m_caption && !m_caption->ForEachWindow(visitor))
        return false;
    if (!visitor.Visit(m_box))
        return false;
    return m_content->ForEachWindow(visitor);
}
}
