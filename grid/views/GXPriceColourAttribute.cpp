#include "grid/views/GXPriceColourAttribute.h"

#include <string>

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
      m_useTextColour(useTextColour), m_hashedOut(hashedOut)
{
    BuildDescription();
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
