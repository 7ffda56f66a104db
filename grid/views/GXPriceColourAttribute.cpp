#include "grid/views/GXPriceColourAttribute.h"

#include <string>
#include <vector>

#include "platform/gridmodel/GXStyle.h"
#include "settings/PriceColourKey.h"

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

void CGXPriceColourAttribute::Put(gridmodel::CGXStyle& style, uint32_t textColour, uint32_t backgroundColour,
                                  bool useTextColour, bool useBackgroundColour, bool hashedOut)
{
    // A style holding only the attribute, for each combination met (the
    // colour settings give few); the styles take it by sharing its list.
    struct CLook
    {
        uint32_t text;
        uint32_t background;
        uint8_t flags;
        gridmodel::CGXStyle style;
    };
    constexpr size_t kLooksKept = 64;
    thread_local std::vector<CLook> looks;
    const auto flags =
        static_cast<uint8_t>((useTextColour ? 1 : 0) | (useBackgroundColour ? 2 : 0) | (hashedOut ? 4 : 0));
    for (const CLook& look : looks)
        if (look.text == textColour && look.background == backgroundColour && look.flags == flags)
        {
            style.ChangeStyle(look.style, gridmodel::modifyOverride);
            return;
        }
    if (looks.size() >= kLooksKept)
        looks.clear();
    CLook look{textColour, backgroundColour, flags, {}};
    look.style.SetUserAttributePtr(kUserAttributeId, std::make_unique<CGXPriceColourAttribute>(
                                                         textColour, backgroundColour, useTextColour,
                                                         useBackgroundColour, hashedOut));
    looks.push_back(std::move(look));
    style.ChangeStyle(looks.back().style, gridmodel::modifyOverride);
}

void CGXPriceColourAttribute::PutChosen(gridmodel::CGXStyle& style, uint32_t textColour, uint32_t backgroundColour,
                                        bool hashedOut)
{
    Put(style, textColour, backgroundColour, textColour != kInvalidColour, backgroundColour != kInvalidColour,
        hashedOut);
}

void CGXPriceColourAttribute::Register()
{
    RegisterClass(kClassName, [] { return std::make_unique<CGXPriceColourAttribute>(); });
}

std::wstring CGXPriceColourAttribute::GetValue() const
{
    std::wstring description;
    const auto append = [&description](const std::wstring& part) {
        if (!description.empty())
            description += L"; ";
        description += part;
    };
    if (m_useBackgroundColour)
        append(L"Background Colour: " + ColourText(m_backgroundColour));
    if (m_useTextColour)
        append(L"Text Colour: " + ColourText(m_textColour));
    if (m_hashedOut)
        append(L"Hashed out");
    if (description.empty())
        description = L"No colours";
    return description;
}
