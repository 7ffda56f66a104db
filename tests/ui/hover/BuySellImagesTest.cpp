#include "ui/hover/ColourMappedBitmap.h"

#include <gtest/gtest.h>

#include "platform/files/ResourcePackage.h"

#include "tests/support/gui/GuiTest.h"
#include "ui/lists/SortedListCtrl.h"

namespace
{
class BuySellImagesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE)); }
    void TearDown() override { platform::SetResourcePackage(nullptr); }

    // The pixel of the marker's shaft (black in the resource) and of its
    // corner (white).
    static constexpr int kShaftX = 7, kShaftY = 10, kCornerX = 0, kCornerY = 0;
    testsupport::CGuiApplication gui;
};

TEST_F(BuySellImagesTest, BlackPixelsTakeTheColour)
{
    const CBuyBitmap buy(gui::RGB(0, 128, 255));
    ASSERT_FALSE(buy.IsNull());
    EXPECT_EQ(buy.GetSize(), (gui::SIZE{16, 16}));
    EXPECT_EQ(buy.GetImage().pixelColor(kShaftX, kShaftY), QColor(0, 128, 255));
    EXPECT_EQ(buy.GetImage().pixelColor(kCornerX, kCornerY), QColor(255, 255, 255));
    // The sell marker points the other way.
    const CSellBitmap sell(gui::RGB(0, 128, 255));
    EXPECT_EQ(sell.GetImage().pixelColor(kShaftX, 15 - kShaftY), QColor(0, 128, 255));
    EXPECT_EQ(sell.GetImage().pixelColor(kShaftX, 15), QColor(255, 255, 255));
    // A missing bitmap: no picture, and nothing for an image list to take.
    const CColourMappedBitmap missing(4242, 0);
    EXPECT_TRUE(missing.IsNull());
    gui::CImageList list;
    ASSERT_TRUE(list.Create(16, 16, gui::ILC_COLOR4 | gui::ILC_MASK, 0, 16));
    EXPECT_EQ(list.Add(missing, gui::RGB(255, 255, 255)), -1);
    EXPECT_EQ(list.GetImageCount(), 0);
}

TEST_F(BuySellImagesTest, TheStandardListHoldsTheBlankIconThenBlackAndRedMarkers)
{
    gui::CImageList list;
    ASSERT_TRUE(CreateBuySellImageList(list));
    ASSERT_EQ(list.GetImageCount(), 5);
    const QImage black = list.GetImage(1).toImage();
    const QImage red = list.GetImage(4).toImage();
    EXPECT_EQ(black.pixelColor(kShaftX, kShaftY), QColor(0, 0, 0));
    EXPECT_EQ(red.pixelColor(kShaftX, 15 - kShaftY), QColor(255, 0, 0));
    // White shows the list through.
    EXPECT_EQ(black.pixelColor(kCornerX, kCornerY).alpha(), 0);
    EXPECT_EQ(list.GetImage(0).toImage().pixelColor(8, 8).alpha(), 0);
    // A list that exists already cannot be made again.
    EXPECT_FALSE(CreateBuySellImageList(list));
    gui::CImageList three;
    const gui::COLORREF colours[] = {gui::RGB(0, 128, 0), gui::RGB(0, 0, 255), gui::RGB(128, 0, 128)};
    ASSERT_TRUE(CreateColouredBuySellImageList(three, colours, 3));
    EXPECT_EQ(three.GetImageCount(), 7);
    EXPECT_EQ(three.GetImage(5).toImage().pixelColor(kShaftX, kShaftY), QColor(128, 0, 128));

    // The markers in a price list.
    CSortedListCtrl prices(L"Instrument", L"", 0);
    prices.PreSubclassWindow();
    prices.SetImageList(&list, gui::LVSIL_SMALL);
    const CFieldName side(L"Side");
    const wchar_t* names[] = {L"Bund Dec", L"Bobl Dec", L"Schatz Dec", L"Buxl Dec"};
    for (int i = 0; i < 4; ++i)
    {
        auto item = std::make_shared<CSortedListCtrl::CItem>(prices);
        item->SetDefaultText(names[i]);
        item->SetDefaultImage(0);
        item->SetCell(side, i % 2 ? L"Sell" : L"Buy", 1 + i % 2 + (i >= 2 ? 2 : 0));
        prices.AddItem(item, false);
    }
    prices.resize(240, 110);
    prices.show();
    EXPECT_FALSE(testsupport::GrabToPng(prices, "ui_buy_sell_markers").empty());
}
}
