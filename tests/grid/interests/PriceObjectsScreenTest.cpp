// A live sheet with a prices object and an aggregated prices object over
// the prices the scripted trading server pushed, drawn by the grid view and
// kept as a picture.

#include <gtest/gtest.h>

#include "grid/interests/AggregatedInterest.h"
#include "grid/interests/PricesInterest.h"
#include "grid/views/GXInterestEditControl.h"
#include "grid/views/GXPriceStaticControl.h"
#include "platform/gui/GXGridView.h"
#include "tests/grid/interests/PriceObjectSession.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
class CPriceObjectsView : public gui::CGXGridView
{
public:
    CPriceObjectsView()
    {
        RegisterControl(std::make_unique<CGXPriceStaticControl>());
        RegisterControl(std::make_unique<CGXInterestEditControl>());
        SetRowCount(12, gridmodel::kUpdateNone);
        SetColCount(6, gridmodel::kUpdateNone);
        SetDefaultRowHeight(20, gridmodel::kUpdateNone);
        SetDefaultColWidth(70, gridmodel::kUpdateNone);
        resize(520, 280);
        SyncLayout();
    }
};

class PriceObjectsScreen : public priceobjecttest::PriceObjectSession
{
protected:
    testsupport::CGuiApplication m_application;
    CPriceObjectsView m_view;
};

}

TEST_F(PriceObjectsScreen, ALiveSheetShowsBothObjects)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    using priceobjecttest::kPricedInstrument;
    // Depths 0 to 2: bid quantity, bid, ask, ask quantity.
    CPricesInterest prices(context.get(), &m_view, 1, 1, 0, 2, priceobjecttest::BidAskFields({{7, 1}, {6, 1}, {6, 2}, {7, 2}}),
                           kAccount, kPricedInstrument, false);
    // Three levels: bid quantity, bid, cumulative bid quantity, ask, ask
    // quantity.
    CAggregatedInterest levels(context.get(), &m_view, 6, 1, 0, 2,
                               priceobjecttest::BidAskFields({{3, 1}, {2, 1}, {9, 1}, {2, 2}, {3, 2}}), kAccount, kPricedInstrument,
                               false);
    prices.OnPlaced();
    levels.OnPlaced();
    Push(Batch(Insert(Price(kBidSide, 1, 100, 10, 1)), Insert(Price(kBidSide, 2, 100, 5, 1)),
               Insert(Price(kBidSide, 3, 99, 4, 1)), Insert(Price(kAskSide, 11, 101, 6, 1)),
               Insert(Price(kAskSide, 12, 102, 8, 1))),
         prices);
    levels.RedrawAll();

    gridmodel::CGXStyle style;
    m_view.GetStyleRowCol(1, 2, style);
    EXPECT_EQ(style.GetValue(), L"100");
    m_view.GetStyleRowCol(6, 2, style);
    EXPECT_EQ(style.GetValue(), L"100");
    m_view.GetStyleRowCol(6, 1, style);
    EXPECT_EQ(style.GetValue(), L"15") << "the two bids at 100 make one level";
    m_view.show();
    testsupport::ProcessEvents();
    testsupport::GrabToPng(m_view, "prices_objects_live");
}
