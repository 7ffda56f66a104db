#include "ui/controls/FontUtilities.h"

#include <cwctype>
#include <limits>

#include "platform/windowing/Window.h"

using platform::CFont;
using platform::LOGFONTW;

bool CreateDefaultDialogFont(CFont& font)
{
    return CreateFontFromFields(font, -platform::MulDiv(8, platform::GetScreenLogPixelsY(), 72), 0, 0, 0,
                                platform::FW_NORMAL, 0, 0, 0, platform::ANSI_CHARSET, platform::OUT_DEFAULT_PRECIS,
                                platform::CLIP_DEFAULT_PRECIS, platform::DEFAULT_QUALITY, platform::FF_SWISS,
                                L"MS Shell Dlg");
}

bool CreateFontFromLogFont(const LOGFONTW& logFont, CFont& font)
{
    font.DeleteObject();
    return font.CreateFontIndirect(logFont);
}

bool CopyFont(const CFont& source, CFont& target)
{
    LOGFONTW logFont;
    if (!source.GetLogFont(logFont))
        return false;
    return CreateFontFromLogFont(logFont, target);
}

bool GetLogFont(const CFont& font, LOGFONTW& logFont)
{
    return font.GetLogFont(logFont);
}

bool FontToText(const CFont& font, std::wstring& text)
{
    LOGFONTW logFont;
    if (!font.GetLogFont(logFont))
        return false;
    text = LogFontToText(logFont);
    return true;
}

bool FontFromText(const std::wstring& text, CFont& font)
{
    LOGFONTW logFont;
    if (!LogFontFromText(text, logFont))
        return false;
    return CreateFontFromLogFont(logFont, font);
}

void CopyLogFont(const LOGFONTW& source, LOGFONTW& target)
{
    target = source;
    target.lfFaceName[platform::LF_FACESIZE - 1] = 0;
}

bool LogFontsEqual(const LOGFONTW& left, const LOGFONTW& right)
{
    if (left.lfHeight != right.lfHeight || left.lfWidth != right.lfWidth || left.lfEscapement != right.lfEscapement ||
        left.lfOrientation != right.lfOrientation || left.lfWeight != right.lfWeight ||
        left.lfItalic != right.lfItalic || left.lfUnderline != right.lfUnderline ||
        left.lfStrikeOut != right.lfStrikeOut || left.lfCharSet != right.lfCharSet ||
        left.lfOutPrecision != right.lfOutPrecision || left.lfClipPrecision != right.lfClipPrecision ||
        left.lfQuality != right.lfQuality || left.lfPitchAndFamily != right.lfPitchAndFamily)
        return false;
    for (int i = 0; i < platform::LF_FACESIZE; ++i)
    {
        if (left.lfFaceName[i] != right.lfFaceName[i])
            return false;
        if (!left.lfFaceName[i])
            break;
    }
    return true;
}

bool CreateFontFromFields(CFont& font, int32_t height, int32_t width, int32_t escapement, int32_t orientation,
                          int32_t weight, uint8_t italic, uint8_t underline, uint8_t strikeOut, uint8_t charSet,
                          uint8_t outPrecision, uint8_t clipPrecision, uint8_t quality, uint8_t pitchAndFamily,
                          const wchar_t* face)
{
    font.DeleteObject();
    return font.CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                           outPrecision, clipPrecision, quality, pitchAndFamily, face);
}

std::wstring LogFontToText(const LOGFONTW& logFont)
{
    std::wstring text;
    auto number = [&text](long long value) {
        text += std::to_wstring(value);
        text += L',';
    };
    number(logFont.lfHeight);
    number(logFont.lfWidth);
    number(logFont.lfEscapement);
    number(logFont.lfOrientation);
    number(logFont.lfWeight);
    number(logFont.lfItalic);
    number(logFont.lfUnderline);
    number(logFont.lfStrikeOut);
    number(logFont.lfCharSet);
    number(logFont.lfOutPrecision);
    number(logFont.lfClipPrecision);
    number(logFont.lfQuality);
    number(logFont.lfPitchAndFamily);
    for (int i = 0; i < platform::LF_FACESIZE && logFont.lfFaceName[i]; ++i)
        text += logFont.lfFaceName[i];
    return text;
}

namespace
{
// One decimal as the C scanner reads it: leading white space, an optional
// sign, at least one digit. Values beyond 32 bits saturate.
bool ReadNumber(const std::wstring& text, size_t& at, long long& value)
{
    while (at < text.size() && std::iswspace(static_cast<wint_t>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-'))
        negative = text[at++] == L'-';
    const size_t first = at;
    long long magnitude = 0;
    while (at < text.size() && text[at] >= L'0' && text[at] <= L'9')
    {
        if (magnitude <= std::numeric_limits<int32_t>::max())
            magnitude = magnitude * 10 + (text[at] - L'0');
        ++at;
    }
    if (at == first)
        return false;
    value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max())
        value = std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        value = std::numeric_limits<int32_t>::min();
    return true;
}
}

bool LogFontFromText(const std::wstring& text, LOGFONTW& logFont)
{
    logFont = LOGFONTW{};
    int32_t* const integers[] = {&logFont.lfHeight, &logFont.lfWidth, &logFont.lfEscapement, &logFont.lfOrientation,
                                 &logFont.lfWeight};
    uint8_t* const bytes[] = {&logFont.lfItalic,        &logFont.lfUnderline,    &logFont.lfStrikeOut,
                              &logFont.lfCharSet,       &logFont.lfOutPrecision, &logFont.lfClipPrecision,
                              &logFont.lfQuality,       &logFont.lfPitchAndFamily};
    size_t at = 0;
    for (int field = 0; field < 13; ++field)
    {
        long long value = 0;
        if (!ReadNumber(text, at, value))
            return false;
        if (field < 5)
            *integers[field] = static_cast<int32_t>(value);
        else
            // A 16-bit reading stored into its one-byte field.
            *bytes[field - 5] = static_cast<uint8_t>(static_cast<uint16_t>(value));
        if (at >= text.size() || text[at] != L',')
            return false;
        ++at;
    }
    platform::SetFaceName(logFont, text.c_str() + at);
    return true;
}
