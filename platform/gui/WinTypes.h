#pragma once
// The small value types the window code of the program is written in: pixel
// rectangles, points and sizes (those of platform/windowing/Window.h), colours as
// 0x00BBGGRR, and rounding multiplication.

#include <cstdint>

#include "platform/windowing/Window.h"

namespace gui
{
using COLORREF = uint32_t;

constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return c & 0xFF; }
constexpr int GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }

using POINT = platform::Point;
using SIZE = platform::Size;
using RECT = platform::Rect;
using platform::MulDiv;

// The state image bits of a list or tree item (1 unchecked, 2 checked).
constexpr uint32_t INDEXTOSTATEIMAGEMASK(uint32_t i) { return i << 12; }

// True when the rectangle holds no pixel.
inline bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
}
