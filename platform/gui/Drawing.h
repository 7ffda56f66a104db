#pragma once
// Painting in the window code's terms: colours as 0x00BBGGRR, rectangles as
// left, top, right and bottom (right and bottom outside), solid fills, the
// one-pixel frames of flat and three-dimensional edges, and text placed in a
// rectangle by DrawText's flags.

#include <cstdint>
#include <string>

#include <QColor>
#include <QRect>

#include "platform/gui/WinTypes.h"

class QPainter;

namespace gui
{
// DrawText flags.
inline constexpr uint32_t DT_TOP = 0x0;
inline constexpr uint32_t DT_LEFT = 0x0;
inline constexpr uint32_t DT_CENTER = 0x1;
inline constexpr uint32_t DT_RIGHT = 0x2;
inline constexpr uint32_t DT_VCENTER = 0x4;
inline constexpr uint32_t DT_BOTTOM = 0x8;
inline constexpr uint32_t DT_WORDBREAK = 0x10;
inline constexpr uint32_t DT_SINGLELINE = 0x20;
inline constexpr uint32_t DT_EXPANDTABS = 0x40;
inline constexpr uint32_t DT_CALCRECT = 0x400;
inline constexpr uint32_t DT_NOPREFIX = 0x800;
inline constexpr uint32_t DT_PATH_ELLIPSIS = 0x4000;
inline constexpr uint32_t DT_END_ELLIPSIS = 0x8000;
inline constexpr uint32_t DT_WORD_ELLIPSIS = 0x40000;

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
inline QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
inline RECT FromQRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
// The rectangle moved in by dx on the left and right and dy at the top and
// bottom (out for negative amounts).
inline RECT DeflateRect(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy}; }
inline bool PtInRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

void FillSolidRect(QPainter& painter, const RECT& rect, COLORREF colour);
// A one-pixel frame inside the rectangle in one colour (a brush's frame).
void FrameRect(QPainter& painter, const RECT& rect, COLORREF colour);
// A one-pixel frame inside the rectangle: top and left edges in the first
// colour, bottom and right in the second (raised or sunken by the choice).
void Draw3dRect(QPainter& painter, const RECT& rect, COLORREF topLeft, COLORREF bottomRight);
// The text in the rectangle in the painter's font and pen, placed by the DT_
// flags. Without DT_NOPREFIX an ampersand hides itself ("&&" shows one).
void DrawText(QPainter& painter, const std::wstring& text, const RECT& rect, uint32_t flags);
}
