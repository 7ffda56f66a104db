#pragma once
// The image list of the price and deal lists, as CreateBuySellImageList
// fills it: the blank icon, then a buy and a sell marker in black and in red.

#include "platform/gui/ImageList.h"

class CBuySellImageList : public gui::CImageList
{
public:
    enum EImage : int32_t
    {
        Blank = 0,
        BuyBlack = 1,
        SellBlack = 2,
        BuyRed = 3,
        SellRed = 4,
    };
    // The red form of a black marker.
    static constexpr int32_t kRedOffset = 2;
};
