#include "features/wizard/PersistantBorder.h"

#include "settings/PersistableDetails.h"
#include "settings/PriceColourKey.h"

namespace nsWorkbookWiz
{
namespace
{
constexpr const wchar_t* kBorderSides[] = {L"gxBorderLeft", L"gxBorderRight", L"gxBorderTop", L"gxBorderBottom"};
constexpr const wchar_t* kPenStyles[] = {L"PS_SOLID", L"PS_DASH", L"PS_DOT", L"PS_DASHDOT", L"PS_DASHDOTDOT",
                                         L"PS_NONE"};
}

CPersistantBorder::CPersistantBorder(const CPersistableDetails& details, bool named) : m_named(named)
{
    LoadFromDetails(details, {});
}

void CPersistantBorder::Load(const CPersistableDetails& details)
{
    const bool hasId = details.GetString(L"Id", m_id);
    // An unnamed border needs its side; a named one is only ever used
    // through references, which take the referring border's side.
    bool valid = true;
    std::wstring position;
    bool positionRead = false;
    if (!m_named)
        valid = positionRead = details.GetString(L"Position", position);
    else if (hasId)
        positionRead = details.GetString(L"Position", position);
    if (positionRead && !position.empty())
    {
        bool known = false;
        for (int32_t side = 0; side < 4; ++side)
            if (position == kBorderSides[side])
                m_side = side, known = true;
        // An unknown side keeps the previous one; it spoils a named style only.
        if (!known && m_named)
            valid = false;
    }

    uint8_t style = kPenUnset;
    uint16_t width = 1;
    uint32_t colour = 0;
    std::wstring text;
    if (details.GetString(L"Style", text))
    {
        bool known = false;
        for (uint8_t index = 0; index < 6; ++index)
            if (text == kPenStyles[index])
                style = index, known = true;
        if (!known)
            valid = false;
    }
    if (details.GetString(L"Width", text))
    {
        width = static_cast<uint16_t>(ParseLayoutInteger(text));
        if (style == kPenUnset)
            style = 0;
    }
    if (details.GetString(L"Colour", text))
    {
        colour = ParseColourText(text);
        if (style == kPenUnset)
            style = 0;
    }
    m_valid = valid;
    if (valid)
    {
        m_penStyle = style;
        m_penWidth = width;
        m_penColour = colour;
    }
    else
    {
        m_penStyle = kPenUnset;
        m_penWidth = 1;
        m_penColour = 0;
    }
}
}
