#pragma once
// In place of the system colour table: the colours of window parts that the
// user's desktop theme sets (button faces, shadows, highlights, text). The GUI
// layer installs a source over its palette; without one the colours of the
// classic light theme answer.

#include <cstdint>

// A colour: red in the low byte, then green, then blue; the top byte 0.
using COLORREF = uint32_t;

constexpr COLORREF RGB(uint8_t red, uint8_t green, uint8_t blue)
{
    return static_cast<COLORREF>(red) | static_cast<COLORREF>(green) << 8 | static_cast<COLORREF>(blue) << 16;
}
constexpr uint8_t GetRValue(COLORREF colour)
{
    return static_cast<uint8_t>(colour);
}
constexpr uint8_t GetGValue(COLORREF colour)
{
    return static_cast<uint8_t>(colour >> 8);
}
constexpr uint8_t GetBValue(COLORREF colour)
{
    return static_cast<uint8_t>(colour >> 16);
}

namespace platform
{
// The window parts, by the system's numbering.
enum ESysColour : int
{
    COLOR_WINDOW = 5,
    COLOR_WINDOWTEXT = 8,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
};

class ISysColourSource
{
public:
    virtual ~ISysColourSource() = default;
    virtual COLORREF GetSysColor(int index) const = 0;
};

// The colour of a window part from the installed source; black for a part
// the source does not know.
COLORREF GetSysColor(int index);
// Installs a source (not owned; null puts the classic colours back); returns
// the one installed before (null for the classic colours).
const ISysColourSource* SetSysColourSource(const ISysColourSource* source) noexcept;
}
