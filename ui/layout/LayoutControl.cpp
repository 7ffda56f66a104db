#include "ui/layout/LayoutControl.h"

#include <algorithm>

namespace Layout
{
namespace
{
uint32_t Extent(int value)
{
    return value < 0 ? 0 : static_cast<uint32_t>(value);
}
}

CControl::CControl(platform::IWindow* window)
    : CControl(window, CConstraint(CConstraint::kMeasured, CConstraint::kMeasured, 0.0f),
               CConstraint(CConstraint::kMeasured, CConstraint::kMeasured, 0.0f))
{
}

CControl::CControl(platform::IWindow* window, const CConstraint& horizontal, const CConstraint& vertical)
    : m_window(window), m_horizontal(horizontal), m_vertical(vertical)
{
}

void CControl::Measure(const CLayoutContext& context)
{
    platform::Rect rect;
    if (!m_window || !m_window->GetWindowRect(rect))
        return;
    m_resolvedHorizontal = m_horizontal.Resolve(Extent(rect.Width()), context, true);
    m_resolvedVertical = m_vertical.Resolve(Extent(rect.Height()), context, false);
}

CConstraint CControl::GetHorizontal(const CLayoutContext&) const
{
    return m_resolvedHorizontal;
}

CConstraint CControl::GetVertical(const CLayoutContext&) const
{
    return m_resolvedVertical;
}

void CControl::Place(const CLayoutContext& context, int x, int y, uint32_t width, uint32_t height)
{
    width = GetHorizontal(context).Clamp(width);
    height = GetVertical(context).Clamp(height);
    MoveItemWindow(m_window, context, x, y, static_cast<int>(width), static_cast<int>(height));
}

void CControl::Redraw(unsigned flags)
{
    if (m_window)
        m_window->RedrawWindow(flags);
}

bool CControl::ForEachWindow(CWindowVisitor& visitor)
{
    return visitor.Visit(m_window);
}

void CDropDown::Measure(const CLayoutContext& context)
{
    platform::Rect dropped;
    if (m_window && m_window->GetDroppedControlRect(dropped))
        m_droppedHeight = Extent(dropped.Height());
    CControl::Measure(context);
}

void CDropDown::Place(const CLayoutContext& context, int x, int y, uint32_t width, uint32_t height)
{
    // The window's height includes the list; before the list was measured the
    // closed height is all there is.
    width = GetHorizontal(context).Clamp(width);
    height = m_droppedHeight != 0 ? m_droppedHeight : GetVertical(context).Clamp(height);
    MoveItemWindow(m_window, context, x, y, static_cast<int>(width), static_cast<int>(height));
}

void CTextBox::Measure(const CLayoutContext& context)
{
    CControl::Measure(context);
    if (IsSpecial())
        MeasureText();
}

bool CTextBox::IsSpecial() const
{
    return IsRanged(m_resolvedHorizontal) || IsRanged(m_resolvedVertical);
}

void CTextBox::ClearText()
{
    m_words.clear();
    m_lineHeight = m_textWidth = m_spaceWidth = m_newlineCount = 0;
}

void CTextBox::MeasureText()
{
    ClearText();
    if (!m_window)
        return;
    const std::wstring text = m_window->GetWindowText();
    platform::Size whole, space;
    if (text.empty() || !m_window->GetTextExtent(text, whole) || !m_window->GetTextExtent(L" ", space))
        return;
    m_textWidth = Extent(whole.cx);
    m_lineHeight = Extent(whole.cy);
    m_spaceWidth = Extent(space.cx);
    // Words run up to a space (which belongs to the word), a line feed (a
    // word of its own, of width 0) or the end.
    for (size_t start = 0; start < text.size();)
    {
        if (text[start] == L'\n')
        {
            m_words.push_back({0, false});
            ++m_newlineCount;
            ++start;
            continue;
        }
        size_t end = start;
        while (end < text.size() && text[end] != L' ' && text[end] != L'\n')
            ++end;
        bool endsWithSpace = false;
        if (end < text.size() && text[end] == L' ')
        {
            ++end;
            endsWithSpace = end - start > 1; // a lone space is no word ending in one
        }
        platform::Size extent;
        const uint32_t width = m_window->GetTextExtent(text.substr(start, end - start), extent) ? Extent(extent.cx) : 0;
        m_words.push_back({width, endsWithSpace});
        start = end;
    }
}

uint32_t CTextBox::GetMinimumWidth(const CLayoutContext& context, uint32_t height) const
{
    if (!IsRanged(m_resolvedHorizontal) || m_lineHeight == 0)
        return CControl::GetMinimumWidth(context, height);
    // As many lines as the height holds, at least one per line feed and at
    // most one per word.
    const uint64_t fewest = (static_cast<uint64_t>(m_newlineCount) + 1) * m_lineHeight;
    const uint64_t most = static_cast<uint64_t>(m_words.size()) * m_lineHeight;
    uint64_t available = height;
    if (available < fewest)
        available = fewest;
    else if (available > most)
        available = most;
    const uint64_t lines = std::max<uint64_t>(available / m_lineHeight, 1);
    return static_cast<uint32_t>(m_textWidth / lines);
}

uint32_t CTextBox::GetMinimumHeight(const CLayoutContext& context, uint32_t width) const
{
    if (!IsRanged(m_resolvedVertical))
        return CControl::GetMinimumHeight(context, width);
    if (m_words.empty())
        return 0;
    width = m_resolvedHorizontal.Clamp(width);
    uint64_t height = m_lineHeight;
    uint64_t lineWidth = 0;
    for (const Word& word : m_words)
    {
        if (word.width == 0)
        {
            height += m_lineHeight;
            lineWidth = 0;
            continue;
        }
        lineWidth += word.width;
        if (lineWidth <= width)
            continue;
        height += m_lineHeight;
        if (word.endsWithSpace && lineWidth <= static_cast<uint64_t>(width) + m_spaceWidth)
            lineWidth = 0; // the word still fits without its space
        else if (lineWidth == word.width)
            lineWidth = 0; // the word alone overflows a line
        else
            lineWidth = word.width; // the word moves to the new line
    }
    if (lineWidth == 0)
        height -= m_lineHeight;
    return static_cast<uint32_t>(std::min<uint64_t>(height, CConstraint::kUnlimited));
}

CConstantPixelSizeCtrl::CConstantPixelSizeCtrl(platform::IWindow* window, uint32_t width, uint32_t height)
    : CControl(window), m_fixedHorizontal(width, width, 0.0f), m_fixedVertical(height, height, 0.0f)
{
}

CConstraint CConstantPixelSizeCtrl::GetHorizontal(const CLayoutContext&) const
{
    return m_fixedHorizontal;
}

CConstraint CConstantPixelSizeCtrl::GetVertical(const CLayoutContext&) const
{
    return m_fixedVertical;
}
}
