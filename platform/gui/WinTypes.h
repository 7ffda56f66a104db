#pragma once
// The small value types the window code of the program is written in: pixel
// rectangles and points, colours as 0x00BBGGRR, and rounding multiplication.

#include <cstdint>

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

struct POINT
{
    int x = 0, y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE
{
    int cx = 0, cy = 0;
    friend bool operator==(const SIZE&, const SIZE&) = default;
};

struct RECT
{
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    friend bool operator==(const RECT&, const RECT&) = default;
};

// a * b / c rounded to the nearest whole number (halves away from zero);
// -1 when c is 0.
int MulDiv(int a, int b, int c);
}
