#pragma once
// Small bitmaps of the resource package whose black pixels are drawn in a
// chosen colour: the buy and sell markers of the price and deal lists, and
// the image list of those lists (index 0 no marker, then a buy and a sell
// marker per colour: 1 and 2 black, 3 and 4 red in the standard list).

#include <cstdint>

#include "platform/gui/ImageList.h"

class CColourMappedBitmap : public gui::CBitmap
{
public:
    // Loads the bitmap from the resource package and maps black to the
    // colour; a missing bitmap leaves the object without a picture.
    CColourMappedBitmap(uint32_t resourceId, gui::COLORREF colour);
};

class CBuyBitmap : public CColourMappedBitmap
{
public:
    static constexpr uint32_t kResourceId = 10140;
    explicit CBuyBitmap(gui::COLORREF colour) : CColourMappedBitmap(kResourceId, colour) {}
};

class CSellBitmap : public CColourMappedBitmap
{
public:
    static constexpr uint32_t kResourceId = 10141;
    explicit CSellBitmap(gui::COLORREF colour) : CColourMappedBitmap(kResourceId, colour) {}
};

// The icon of the lists' first image.
inline constexpr uint32_t kBuySellBlankIconId = 10142;

// Makes the 16x16 list with the blank icon and a buy and a sell marker for
// each colour in order (white shows the list through); false when the list
// cannot be made.
bool CreateColouredBuySellImageList(gui::CImageList& list, const gui::COLORREF* colours, int count);
// The standard list: black, then red.
bool CreateBuySellImageList(gui::CImageList& list);
