#include "platform/windowing/Font.h"

#include <atomic>

namespace platform
{
void SetFaceName(LOGFONTW& font, const wchar_t* face)
{
    int i = 0;
    for (; face && face[i] && i < LF_FACESIZE - 1; ++i)
        font.lfFaceName[i] = face[i];
    for (; i < LF_FACESIZE; ++i)
        font.lfFaceName[i] = 0;
}

bool CFont::CreateFontIndirect(const LOGFONTW& font)
{
    if (m_font)
        return false;
    LOGFONTW created = font;
    // A record read from elsewhere may lack its terminator.
    created.lfFaceName[LF_FACESIZE - 1] = 0;
    m_font = created;
    return true;
}

bool CFont::CreateFont(int32_t height, int32_t width, int32_t escapement, int32_t orientation, int32_t weight,
                       uint8_t italic, uint8_t underline, uint8_t strikeOut, uint8_t charSet, uint8_t outPrecision,
                       uint8_t clipPrecision, uint8_t quality, uint8_t pitchAndFamily, const wchar_t* face)
{
    LOGFONTW font;
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfEscapement = escapement;
    font.lfOrientation = orientation;
    font.lfWeight = weight;
    font.lfItalic = italic;
    font.lfUnderline = underline;
    font.lfStrikeOut = strikeOut;
    font.lfCharSet = charSet;
    font.lfOutPrecision = outPrecision;
    font.lfClipPrecision = clipPrecision;
    font.lfQuality = quality;
    font.lfPitchAndFamily = pitchAndFamily;
    SetFaceName(font, face);
    return CreateFontIndirect(font);
}

bool CFont::DeleteObject()
{
    if (!m_font)
        return false;
    m_font.reset();
    return true;
}

bool CFont::GetLogFont(LOGFONTW& font) const
{
    if (!m_font)
        return false;
    font = *m_font;
    return true;
}

namespace
{
std::atomic<const IScreenResolutionSource*> g_resolution{nullptr};
}

int GetScreenLogPixelsY()
{
    const IScreenResolutionSource* source = g_resolution.load();
    return source ? source->GetLogPixelsY() : 96;
}

const IScreenResolutionSource* SetScreenResolutionSource(const IScreenResolutionSource* source) noexcept
{
    return g_resolution.exchange(source);
}
}
