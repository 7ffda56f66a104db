// A live sheet with a prices object and an aggregated prices object over
// the prices the scripted trading server pushed, drawn by the grid view and
// kept as a picture.

#include <gtest/gtest.h>

#include "grid/interests/AggregatedInterest.h"
#include "grid/interests/PricesInterest.h"
#include "grid/views/GXInterestEditControl.h"
#include "grid/views/GXPriceStaticControl.h"
#include "grid/views/GridDrawingAndFormatting.h"
#include "pricefmt/GridCellText.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "tests/support/ScopedUserSymbols.h"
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

// The program's formatting hook draws the cells of every grid view: a
// treasury number (format 31) in 32nds, text numbers (format 22) with their
// units in front, and numbers of formats 23 and 2 grouped, each as the
// general settings ask when the cell is drawn.
TEST_F(PriceObjectsScreen, CellsDrawThroughTheProgramsFormattingHook)
{
    CGridDrawingAndFormatting::Install();
    struct CRestore
    {
        ~CRestore() { gridmodel::CGXDrawingAndFormatting::Install(nullptr); }
    } restore;
    const auto drawn = [this](gridmodel::ROWCOL row, gridmodel::ROWCOL col) {
        return m_view.model()->data(m_view.model()->index(static_cast<int>(row) - 1, static_cast<int>(col) - 1))
            .toString();
    };

    // The user's numbers group by three with commas.
    testsupport::ScopedUserSymbols symbols({L'.', L',', "\3"}, {L'.', L',', "\3"});
    CGeneralSettings& general = m_options.Get().GetGeneralSettings();
    const struct
    {
        const wchar_t* value;
        bool number;
        uint16_t format;
        bool grouping;
        bool unitsInFront;
        const char* shown;
    } cases[] = {
        {L"99.53125", true, kGridFormatTreasury, true, true, "99-17"},
        {L"0.5", true, kGridFormatTreasury, true, true, "0-16"},
        {L"0.5", false, kGridFormatTreasury, true, true, "0.5"}, // a text under the treasury format
        {L"12.5%", false, kGridFormatText, true, true, "%12.5"},
        {L"12.5%", false, kGridFormatText, true, false, "12.5%"},
        {L"1234.5 kg", false, kGridFormatText, true, true, "gk 1,234.5"},
        {L"1234567.25", true, kGridFormatNumber, true, true, "1,234,567.25"},
        {L"1234567.25", true, kGridFormatNumber, false, true, "1234567.25"},
        {L"-1234", true, kGridFormatFixed, true, true, "-1,234.00"},
        {L"1234567", true, 5, true, true, "1234567"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shown);
        CPersistableDetails details(L"General");
        details.SetString(L"DisplayNumbersWithGroupSeparators", c.grouping ? L"true" : L"false");
        general.Load(details);
        general.SetRightJustifyNumbers(c.unitsInFront);
        gridmodel::CGXStyle style;
        style.SetValue(std::wstring(c.value)).SetFormat(c.format).SetPlaces(c.format == kGridFormatTreasury ? 7 : 2);
        style.SetValueType(c.number ? gridmodel::GXValueType::numeric : gridmodel::GXValueType::string);
        m_view.SetStyleRange(gridmodel::CGXRange(8, 1), &style);
        EXPECT_EQ(drawn(8, 1).toStdString(), c.shown);
    }
}

// Under regional settings with a decimal comma and a point as group symbol
// (German), a grouped number of the number and fixed formats shows the
// regional decimal symbol, so its decimals stay apart from its groups.
TEST_F(PriceObjectsScreen, GroupedNumbersOfADecimalCommaUserKeepTheirDecimalsApart)
{
    CGridDrawingAndFormatting::Install();
    struct CRestore
    {
        ~CRestore() { gridmodel::CGXDrawingAndFormatting::Install(nullptr); }
    } restore;
    testsupport::ScopedUserSymbols symbols({L',', L'.', "\3"}, {L',', L'.', "\3"});
    CGeneralSettings& general = m_options.Get().GetGeneralSettings();
    CPersistableDetails details(L"General");
    details.SetString(L"DisplayNumbersWithGroupSeparators", L"true");
    general.Load(details);
    const struct
    {
        const wchar_t* value;
        uint16_t format;
        const char* shown;
    } cases[] = {
        {L"1234567.25", kGridFormatNumber, "1.234.567,25"},
        {L"-1234", kGridFormatFixed, "-1.234,00"},
        {L"99.5", kGridFormatNumber, "99,50"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shown);
        gridmodel::CGXStyle style;
        style.SetValue(std::wstring(c.value)).SetFormat(c.format).SetPlaces(2);
        style.SetValueType(gridmodel::GXValueType::numeric);
        m_view.SetStyleRange(gridmodel::CGXRange(8, 1), &style);
        EXPECT_EQ(m_view.model()->data(m_view.model()->index(7, 0)).toString().toStdString(), c.shown);
    }
}
