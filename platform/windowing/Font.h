#pragma once
// In place of the system's logical fonts: the font record (LOGFONTW, field for
// field), the font object that holds one created font, and the screen's
// vertical resolution that point sizes are converted with. A font here is its
// record: the GUI layer turns the record into a font of its toolkit when it
// draws. The resolution comes from an installable source; without one the
// screen has 96 pixels per inch.

#include <cstdint>
#include <optional>

namespace platform
{
inline constexpr int LF_FACESIZE = 32;

inline constexpr int32_t FW_NORMAL = 400;
inline constexpr int32_t FW_BOLD = 700;
inline constexpr uint8_t ANSI_CHARSET = 0;
inline constexpr uint8_t DEFAULT_CHARSET = 1;
inline constexpr uint8_t OUT_DEFAULT_PRECIS = 0;
inline constexpr uint8_t OUT_STROKE_PRECIS = 3;
inline constexpr uint8_t CLIP_DEFAULT_PRECIS = 0;
inline constexpr uint8_t CLIP_STROKE_PRECIS = 2;
inline constexpr uint8_t DEFAULT_QUALITY = 0;
inline constexpr uint8_t DRAFT_QUALITY = 1;
inline constexpr uint8_t DEFAULT_PITCH = 0;
inline constexpr uint8_t VARIABLE_PITCH = 2;
inline constexpr uint8_t FF_ROMAN = 0x10;
inline constexpr uint8_t FF_SWISS = 0x20;
inline constexpr uint8_t FF_MODERN = 0x30;

// The logical font record. The face name holds at most 31 characters and its
// terminator.
struct LOGFONTW
{
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    wchar_t lfFaceName[LF_FACESIZE] = {};
};

// Copies at most 31 characters of face into the record's face name and
// terminates it.
void SetFaceName(LOGFONTW& font, const wchar_t* face);

// A font object: empty, or holding one created font.
class CFont
{
public:
    CFont() = default;
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // Creates a font from the record and attaches it; false when the object
    // already holds a font. The face name is cut at 31 characters.
    bool CreateFontIndirect(const LOGFONTW& font);
    bool CreateFont(int32_t height, int32_t width, int32_t escapement, int32_t orientation, int32_t weight,
                    uint8_t italic, uint8_t underline, uint8_t strikeOut, uint8_t charSet, uint8_t outPrecision,
                    uint8_t clipPrecision, uint8_t quality, uint8_t pitchAndFamily, const wchar_t* face);
    // Deletes the attached font; false when there is none.
    bool DeleteObject();
    // The record of the attached font; false when there is none.
    bool GetLogFont(LOGFONTW& font) const;
    bool IsNull() const noexcept { return !m_font.has_value(); }

private:
    std::optional<LOGFONTW> m_font;
};

// The screen's vertical pixels per inch (LOGPIXELSY).
class IScreenResolutionSource
{
public:
    virtual ~IScreenResolutionSource() = default;
    virtual int GetLogPixelsY() const = 0;
};

int GetScreenLogPixelsY();
// Installs a source (not owned; null puts the 96-dpi screen back); returns the
// one installed before.
const IScreenResolutionSource* SetScreenResolutionSource(const IScreenResolutionSource* source) noexcept;
}
