#include "features/wizard/PersistantBrush.h"

#include "settings/PersistableDetails.h"
#include "settings/PriceColourKey.h"

namespace nsWorkbookWiz
{
CPersistantBrush::CPersistantBrush(const CPersistableDetails& details)
{
    LoadFromDetails(details, {});
}

void CPersistantBrush::Load(const CPersistableDetails& details)
{
    std::wstring text;
    if (details.GetString(L"Style", text) && text == L"BS_HATCHED")
    {
        m_style = kHatched;
        if (details.GetString(L"Hatch", text) && text == L"HS_DIAGCROSS")
            m_hatch = kDiagonalCross;
    }
    if (details.GetString(L"BackColour", text))
        m_backColour = ParseColourText(text);
    if (details.GetString(L"Colour", text))
        m_colour = ParseColourText(text);
}
}
