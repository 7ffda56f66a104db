#include "grid/views/GXPriceColourAttribute.h"

#include <string>

#include "platform/gridmodel/GXStyle.h"

namespace
{
std::wstring ColourText(uint32_t colour)
{
    return std::to_wstring(colour & 0xFF) + L", " + std::to_wstring((colour >> 8) & 0xFF) + L", " +
           std::to_wstring((colour >> 16) & 0xFF);
}
}

CGXPriceColourAttribute::CGXPriceColourAttribute(uint32_t textColour, uint32_t backgroundColour, bool useTextColour,
                                                 bool useBackgroundColour, bool hashedOut)
    : m_textColour(textColour), m_backgroundColour(backgroundColour), m_useBackgroundColour(useBackgroundColour),
      m_useTextColour(useTextColour), m_hashedOut(hashedOut), m_eraseBackground(useBackgroundColour)
{
    BuildDescription();
}

std::unique_ptr<gridmodel::CGXAbstractUserAttribute> CGXPriceColourAttribute::Clone() const
{
    auto clone = std::make_unique<CGXPriceColourAttribute>(*this);
    clone->m_eraseBackground = m_useBackgroundColour;
    return clone;
}

void CGXPriceColourAttribute::Apply(gridmodel::CGXStyle& style)
{
    m_eraseBackground = m_useBackgroundColour;
    if (m_useBackgroundColour)
    {
        if (style.GetIncludeInterior() && style.GetInterior().GetBackColour() == m_backgroundColour)
            m_eraseBackground = false;
        style.SetInterior(gridmodel::CGXBrush::Solid(m_backgroundColour));
    }
    if (m_useTextColour)
        style.SetTextColour(m_textColour);
    if (m_hashedOut)
    {
        const uint32_t base = style.GetIncludeInterior() ? style.GetInterior().GetColour() : 0xFFFFFFu;
        style.SetInterior(gridmodel::CGXBrush(gridmodel::CGXBrush::hatched, kHatchBackwardDiagonal,
                                              base ^ 0xFFFFFFu, base));
        m_eraseBackground = true;
    }
}

bool CGXPriceColourAttribute::IsEqual(const gridmodel::CGXAbstractUserAttribute& other) const
{
    const auto* colours = dynamic_cast<const CGXPriceColourAttribute*>(&other);
    return colours && colours->m_textColour == m_textColour && colours->m_backgroundColour == m_backgroundColour &&
           colours->m_useBackgroundColour == m_useBackgroundColour && colours->m_useTextColour == m_useTextColour &&
           colours->m_hashedOut == m_hashedOut;
}

void CGXPriceColourAttribute::Register()
{
    RegisterClass(kClassName, [] { return std::make_unique<CGXPriceColourAttribute>(); });
}

void CGXPriceColourAttribute::BuildDescription()
{
    m_description.clear();
    const auto append = [this](const std::wstring& part) {
        if (!m_description.empty())
            m_description += L"; ";
        m_description += part;
    };
    if (m_useBackgroundColour)
        append(L"Background Colour: " + ColourText(m_backgroundColour));
    if (m_useTextColour)
        append(L"Text Colour: " + ColourText(m_textColour));
    if (m_hashedOut)
        append(L"Hashed out");
    if (m_description.empty())
        m_description = L"No colours";
}
