// The hidden-order checks against instrument 10's properties, and the
// coloured combo box's colours by text.

#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingDatabaseFixture.h"

#include "trading/StepMultiple.h"
#include "trading/priceentry/ColouredComboBox.h"
#include "trading/priceentry/HiddenOrderChecks.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace tradingtest;
using CPrice = CZQRecord::CPrice;
using CQuantity = CZQRecord::CQuantity;

namespace
{
struct HiddenChecksFixture : testing::Test
{
    void Load(const CPrice& tick, const CQuantity& increment)
    {
        LoadTradingDatabase(database, [&](InstrumentProperties::CRecord& record) {
            record.PriceTick = tick;
            record.QuantityIncrement = increment;
            record.QuantityDisplayFormat = {0, 2};
            record.FirstPriceBounds[0] = CPrice(10);
            record.FirstPriceBounds[1] = CPrice(20);
        });
    }
    CClientTradingDB database;
};
}

TEST_F(HiddenChecksFixture, MultiplesOfTickAndIncrement)
{
    struct Case
    {
        CPrice tick;
        CPrice delta;
        bool passes;
    };
    // A tick that is not above zero is no valid step: only a zero delta
    // passes it, and nothing divides by it.
    const Case deltas[] = {
        {CPrice(1, 4), CPrice(3, 4), true}, {CPrice(1, 4), CPrice(6, 10), false}, {CPrice(1, 4), CPrice(0), true},
        {CPrice(1, 4), CPrice(-1, 2), true}, {CPrice(0), CPrice(0), true},      {CPrice(0), CPrice(1, 4), false},
    };
    for (const Case& c : deltas)
    {
        Load(c.tick, CQuantity(1));
        std::wstring message = L"untouched";
        EXPECT_EQ(CheckHiddenPriceDeltaMultiple(database, kInstrument, 0, c.delta, message), c.passes)
            << c.tick.ToDouble() << " " << c.delta.ToDouble();
        if (c.passes)
            EXPECT_EQ(message, L"untouched");
    }
    Load(CPrice(1, 4), CQuantity(1));
    std::wstring message;
    EXPECT_FALSE(CheckHiddenPriceDeltaMultiple(database, kInstrument, 0, CPrice(6, 10), message));
    EXPECT_EQ(message, L"The Hidden Qty Delta must be a multiple of 0.25");

    struct QuantityCase
    {
        CQuantity increment;
        CQuantity hidden;
        bool passes;
    };
    const QuantityCase quantities[] = {
        {CQuantity(5), CQuantity(15), true}, {CQuantity(5), CQuantity(12), false},
        {CQuantity(5), CQuantity(0), false}, {CQuantity(0), CQuantity(0), false},
        {CQuantity(0), CQuantity(10), false},
    };
    for (const QuantityCase& c : quantities)
    {
        Load(CPrice(1, 4), c.increment);
        std::wstring text;
        EXPECT_EQ(CheckHiddenQuantityMultiple(database, kInstrument, 0, c.hidden, text), c.passes)
            << c.increment.ToDouble() << " " << c.hidden.ToDouble();
        EXPECT_EQ(text.empty(), c.passes);
    }
    Load(CPrice(1, 4), CQuantity(5, 2));
    EXPECT_FALSE(CheckHiddenQuantityMultiple(database, kInstrument, 0, CQuantity(0), message));
    EXPECT_EQ(message, L"The Hidden Quantity must be a multiple of 2.5");
    // The shared test with a negative step: never a valid step either.
    EXPECT_FALSE(IsStepMultiple(CQuantity(4), CQuantity(-2)));
}

TEST_F(HiddenChecksFixture, WorseningStaysInRange)
{
    Load(CPrice(1, 4), CQuantity(1));
    struct Case
    {
        int64_t hidden;
        int64_t price;
        int64_t delta;
        bool secondSide;
        bool passes;
    };
    const Case cases[] = {
        {5, 11, 2, false, false}, {5, 11, 2, true, true}, {5, 25, 100, false, true}, {5, 19, 2, true, false},
        {5, 12, 2, false, true},  {0, 15, 0, false, false},
    };
    for (const Case& c : cases)
    {
        std::wstring message;
        EXPECT_EQ(CheckHiddenPriceWorsening(database, kInstrument, 0, CQuantity(c.hidden), CPrice(c.price),
                                            CPrice(c.delta), c.secondSide, message),
                  c.passes)
            << c.price << " " << c.delta << " " << c.secondSide;
        if (c.hidden == 0)
            EXPECT_TRUE(message.empty());
    }
    std::wstring message;
    CheckHiddenPriceWorsening(database, kInstrument, 0, CQuantity(5), CPrice(11), CPrice(2), false, message);
    EXPECT_EQ(message, L"The Price after worsening by the specified Hidden Qty Delta must be between 10.00 and 20.00");
}

TEST(ColouredComboBoxTest, ColoursBelongToTexts)
{
    testsupport::CGuiApplication application;
    CColouredComboBox combo;
    const gui::COLORREF red = gui::RGB(200, 0, 0);
    EXPECT_EQ(combo.AddItem(L"Firm", red), 0);
    EXPECT_EQ(combo.AddItem(L"Firm", gui::RGB(0, 0, 200)), 1);
    combo.AddItem(L"Indicative", gui::RGB(0, 128, 0));
    EXPECT_EQ(combo.GetTextColour(L"Firm"), red);
    combo.DeleteString(0);
    EXPECT_EQ(combo.GetTextColour(L"Firm"), gui::RGB(0, 0, 0));
    EXPECT_EQ(combo.GetTextColour(L"Indicative"), gui::RGB(0, 128, 0));

    // Drawn: the text's colour on white, a black frame for the selection.
    QImage image(120, 20, QImage::Format_RGB32);
    image.fill(Qt::gray);
    {
        QPainter painter(&image);
        gui::DRAWITEMSTRUCT draw;
        draw.itemID = 1;
        draw.itemState = gui::ODS_SELECTED;
        draw.rcItem = gui::RECT{0, 0, 120, 20};
        draw.painter = &painter;
        combo.DrawItem(draw);
    }
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(0, 0), QColor(Qt::gray).rgb());
    EXPECT_EQ(image.pixel(60, 2), qRgb(255, 255, 255));
    bool green = false;
    for (int x = 2; x < 118 && !green; ++x)
        for (int y = 2; y < 18 && !green; ++y)
        {
            const QColor pixel(image.pixel(x, y));
            green = pixel.green() > pixel.red() + 40 && pixel.green() > pixel.blue() + 40;
        }
    EXPECT_TRUE(green);

    combo.SetCurSel(1);
    combo.show();
    combo.showPopup();
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(*combo.view(), "ColouredComboBox").empty());
}
