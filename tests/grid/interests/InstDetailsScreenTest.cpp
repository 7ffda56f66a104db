// A live sheet with an instrument details object whose fields run down the
// rows, over the trader's prices the scripted trading server pushed, drawn
// by the grid view and kept as a picture.

#include <gtest/gtest.h>

#include "grid/interests/InstDetailsInterest.h"
#include "grid/views/GXInterestEditControl.h"
#include "grid/views/GXPriceEditControl.h"
#include "grid/views/GXPriceStaticControl.h"
#include "platform/gui/GXGridView.h"
#include "tests/grid/interests/PriceObjectSession.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
class CInstDetailsView : public gui::CGXGridView
{
public:
    CInstDetailsView()
    {
        RegisterControl(std::make_unique<CGXPriceStaticControl>());
        RegisterControl(std::make_unique<CGXInterestEditControl>());
        RegisterControl(std::make_unique<CGXPriceEditControl>(CGXPriceEditControl::kNumberId, 0, true, true));
        RegisterControl(std::make_unique<CGXPriceEditControl>(CGXPriceEditControl::kCurrencyId, 1, false, false));
        SetRowCount(11, gridmodel::kUpdateNone);
        SetColCount(2, gridmodel::kUpdateNone);
        SetDefaultRowHeight(20, gridmodel::kUpdateNone);
        SetDefaultColWidth(190, gridmodel::kUpdateNone);
        resize(420, 260);
        SyncLayout();
    }
};

class InstDetailsScreen : public priceobjecttest::PriceObjectSession
{
protected:
    testsupport::CGuiApplication m_application;
    CInstDetailsView m_view;
};
}

TEST_F(InstDetailsScreen, ALiveSheetShowsTheInstrumentAndTheTradersBestPrices)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    const std::vector<std::pair<int32_t, const wchar_t*>> rows = {
        {1, L"Instrument Code"},   {2, L"Instrument Name"},       {3, L"Instrument Full Name"},
        {12, L"Status"},           {18, L"Firm/Withhold Bid"},    {19, L"Firm/Withhold Ask"},
        {2020, L"My Best Bid"},    {2021, L"My Best Bid Qty"},    {2024, L"My Best Ask"},
        {2025, L"My Best Ask Qty"},
    };
    CServerDetailsInterestFieldList fields;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        fields.AddField(rows[i].first, 0);
        m_view.GetData().StoreStyleRowCol(static_cast<gridmodel::ROWCOL>(i + 1), 1,
                                          &gridmodel::CGXStyle().SetValue(rows[i].second),
                                          gridmodel::modifyOverride, 0);
    }
    CInstDetailsInterest details(context.get(), &m_view, 1, 2, fields, true, makers.subscribers.registry,
                                 priceobjecttest::FakeSpecifier(kAccount, priceobjecttest::kPricedInstrument), false,
                                 false, 0, true);
    details.OnPlaced();
    auto bid = Price(kBidSide, 1, 101, 10, 6);
    bid->SetPriceOwnerId(7);
    auto ask = Price(kAskSide, 2, 103, 4, 6, ZQS_WITHHELD);
    ask->SetPriceOwnerId(7);
    Push(Batch(Insert(std::move(bid)), Insert(std::move(ask))), details);

    gridmodel::CGXStyle style;
    m_view.GetStyleRowCol(1, 2, style);
    EXPECT_EQ(style.GetValue(), L"A10");
    m_view.GetStyleRowCol(7, 2, style);
    EXPECT_EQ(style.GetValue(), L"101");
    m_view.show();
    testsupport::ProcessEvents();
    testsupport::GrabToPng(m_view, "inst_details_live");
}
