#include "settings/AppearanceSettings.h"

#include <cmath>

#include "settings/PersistableDetails.h"
#include "settings/PriceColourKey.h"
#include "settings/SettingsValues.h"
#include "ui/controls/FontUtilities.h"

using namespace SettingsValues;

namespace
{
int32_t HeightOfPoints(double points)
{
    return -static_cast<int32_t>(std::lround(points * platform::GetScreenLogPixelsY() / 72.0));
}

}

CAppearanceSettings::CAppearanceSettings()
{
    platform::LOGFONTW font;
    font.lfHeight = HeightOfPoints(10);
    font.lfWeight = platform::FW_NORMAL;
    font.lfCharSet = platform::DEFAULT_CHARSET;
    platform::SetFaceName(font, L"Arial");
    SetFont(font);
}

void CAppearanceSettings::GetLogFont(platform::LOGFONTW& font) const
{
    m_font.GetLogFont(font);
}

void CAppearanceSettings::SetFont(const platform::LOGFONTW& font)
{
    CreateFontFromLogFont(font, m_font);
}

void CAppearanceSettings::Load(const CPersistableDetails& details)
{
    double size = 0;
    if (ReadDouble(details, L"FontSize", size) && size > 0 && size < 10000)
    {
        platform::LOGFONTW current;
        GetLogFont(current);
        platform::LOGFONTW font;
        font.lfCharSet = platform::DEFAULT_CHARSET;
        std::wstring face;
        platform::SetFaceName(font, details.GetString(L"FontName", face) ? face.c_str() : current.lfFaceName);
        font.lfHeight = HeightOfPoints(size);
        bool flag = false;
        font.lfWeight = ReadBool(details, L"FontBold", flag) && flag ? platform::FW_BOLD : platform::FW_NORMAL;
        flag = false;
        font.lfItalic = ReadBool(details, L"FontItalic", flag) && flag ? 1 : 0;
        SetFont(font);
    }
    ReadColour(details, L"BuyBackColour", m_buyBackColour);
    ReadColour(details, L"SellBackColour", m_sellBackColour);
}

void CAppearanceSettings::Save(CPersistableDetails& details)
{
    platform::LOGFONTW font;
    GetLogFont(font);
    details.SetString(L"FontName", font.lfFaceName);
    const long points = std::lround(-static_cast<double>(font.lfHeight) * 72.0 / platform::GetScreenLogPixelsY());
    WriteInt(details, L"FontSize", points);
    WriteBool(details, L"FontBold", font.lfWeight > 500);
    WriteBool(details, L"FontItalic", font.lfItalic != 0);
    WriteColour(details, L"BuyBackColour", m_buyBackColour);
    WriteColour(details, L"SellBackColour", m_sellBackColour);
}

bool CAppearanceSettings::GetBuyBackColour(COLORREF& colour) const
{
    if (!m_buyBackColour)
        return false;
    colour = *m_buyBackColour;
    return true;
}

bool CAppearanceSettings::GetSellBackColour(COLORREF& colour) const
{
    if (!m_sellBackColour)
        return false;
    colour = *m_sellBackColour;
    return true;
}

void CAppearanceSettings::SetBuyBackColour(bool set, COLORREF colour)
{
    if (set)
        m_buyBackColour = colour;
    else
        m_buyBackColour.reset();
}

void CAppearanceSettings::SetSellBackColour(bool set, COLORREF colour)
{
    if (set)
        m_sellBackColour = colour;
    else
        m_sellBackColour.reset();
}
