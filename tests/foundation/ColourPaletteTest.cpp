#include "foundation/ColourPalette.h"

#include <gtest/gtest.h>

TEST(ColourPalette, FortyColoursRedInTheLowByte)
{
    const COLORREF* begin = GetColourPaletteBegin();
    ASSERT_EQ(40, GetColourPaletteEnd() - begin);
    EXPECT_EQ(0x000000u, begin[0]);
    EXPECT_EQ(0x003399u, begin[1]);  // 153,51,0
    EXPECT_EQ(0x800000u, begin[5]);  // 0,0,128
    EXPECT_EQ(0x0066FFu, begin[9]);  // 255,102,0
    EXPECT_EQ(0x969696u, begin[23]); // 150,150,150
    EXPECT_EQ(0xF0CAA6u, begin[29]); // 166,202,240
    EXPECT_EQ(0xFF99CCu, begin[38]); // 204,153,255
    EXPECT_EQ(0xFFFFFFu, begin[39]);
}
