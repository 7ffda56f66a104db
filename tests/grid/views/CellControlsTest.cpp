// Price cells: the colours a price colour attribute gives a style, the cells
// drawn with them (pixels), copying a price cell as a plain value, and the
// trading-object cell that refuses copy and cut.

#include <QApplication>
#include <QClipboard>
#include <QImage>

#include <gtest/gtest.h>

#include "grid/views/ColouredControl.h"
#include "grid/views/DesignModeGridWindow.h"
#include "grid/views/GXInterestEditControl.h"
#include "grid/views/GXPriceColourAttribute.h"
#include "grid/views/GXPriceStaticControl.h"
#include "platform/gui/GXGridView.h"
#include "platform/gui/QtText.h"
#include "tests/support/gui/GuiTest.h"
#include <QtCore/QMimeData>

namespace cell_controls_test
{
using gridmodel::CGXBrush;
using gridmodel::CGXStyle;

CGXStyle Coloured(const CGXPriceColourAttribute& colours, const CGXStyle& start = CGXStyle())
{
    CGXStyle style = start;
    style.SetUserAttribute(CGXPriceColourAttribute::kUserAttributeId, colours);
    return CColouredControl::ComposeColouredStyle(style);
}

TEST(PriceColoursTest, ApplyGivesInteriorTextColourHatchAndRepaintFlag)
{
    const COLORREF green = RGB(0, 128, 0);
    const COLORREF red = RGB(255, 0, 0);
    CGXStyle greenCell;
    greenCell.SetInterior(green);
    struct Case
    {
        const char* name;
        CGXPriceColourAttribute colours;
        CGXStyle start;
        CGXBrush interior;
        bool erase;
        COLORREF text;
    };
    const Case cases[] = {
        {"background", {0, green, false, true, false}, {}, CGXBrush::Solid(green), true, 0},
        {"same background: no repaint", {red, green, true, true, false}, greenCell, CGXBrush::Solid(green), false,
         red},
        {"hashed on no interior", {0, 0, false, false, true}, {},
         CGXBrush(CGXBrush::hatched, CGXPriceColourAttribute::kHatchBackwardDiagonal, 0x000000, 0xFFFFFF), true, 0},
        {"hashed over background", {0, green, false, true, true}, greenCell,
         CGXBrush(CGXBrush::hatched, CGXPriceColourAttribute::kHatchBackwardDiagonal, green ^ 0xFFFFFF, green), true,
         0},
    };
    for (const Case& c : cases)
    {
        const CGXStyle style = Coloured(c.colours, c.start);
        EXPECT_TRUE(style.GetIncludeInterior()) << c.name;
        EXPECT_EQ(style.GetInterior(), c.interior) << c.name;
        EXPECT_EQ(CColouredControl::GetEraseBackground(style), c.erase) << c.name;
        EXPECT_EQ(style.GetIncludeTextColour(), c.colours.UsesTextColour()) << c.name;
        if (c.colours.UsesTextColour())
            EXPECT_EQ(style.GetTextColour(), c.text) << c.name;
    }
    // No attribute: the style stays as it is.
    EXPECT_FALSE(CColouredControl::ComposeColouredStyle(CGXStyle()).GetIncludeInterior());
    EXPECT_FALSE(CColouredControl::GetEraseBackground(CGXStyle()));
}

TEST(PriceColoursTest, EqualityIgnoresTheRepaintFlagAndDescriptionText)
{
    CGXPriceColourAttribute colours(RGB(1, 2, 3), RGB(4, 5, 6), true, true, false);
    CGXStyle cell;
    cell.SetInterior(RGB(4, 5, 6));
    const CGXStyle applied = Coloured(colours, cell);
    const auto* after = CColouredControl::GetPriceColourAttribute(applied);
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(after->GetEraseBackground());
    EXPECT_TRUE(colours.GetEraseBackground());
    EXPECT_TRUE(after->IsEqual(colours));
    EXPECT_EQ(colours.GetValue(), L"Background Colour: 4, 5, 6; Text Colour: 1, 2, 3");
    EXPECT_FALSE(CGXPriceColourAttribute(RGB(1, 2, 3), RGB(4, 5, 6), true, true, true).IsEqual(colours));
}

// Put gives a style the attribute a new one of the same colours and flags
// would be, beside the style's other attributes, for every combination in
// turn and again once it was made before.
TEST(PriceColoursTest, PutSetsTheAttributeOfItsColoursAndFlags)
{
    struct Case
    {
        COLORREF text;
        COLORREF background;
        bool useText;
        bool useBackground;
        bool hashedOut;
    };
    const Case cases[] = {{1, 2, true, true, false},  {1, 2, true, true, true},   {1, 2, false, true, false},
                          {1, 2, true, false, false}, {0, 0, false, false, false}, {3, 2, true, true, false},
                          {1, 3, true, true, false}};
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
        {
            const CGXPriceColourAttribute colours(c.text, c.background, c.useText, c.useBackground, c.hashedOut);
            CGXStyle put;
            put.SetUserAttribute(7, L"other");
            CGXPriceColourAttribute::Put(put, c.text, c.background, c.useText, c.useBackground, c.hashedOut);
            CGXStyle set;
            set.SetUserAttribute(7, L"other");
            set.SetUserAttribute(CGXPriceColourAttribute::kUserAttributeId, colours);
            EXPECT_EQ(put, set) << colours.GetValue();
            const auto* attribute = CColouredControl::GetPriceColourAttribute(put);
            ASSERT_NE(attribute, nullptr);
            EXPECT_EQ(attribute->GetValue(), colours.GetValue());
            EXPECT_EQ(attribute->GetEraseBackground(), c.useBackground);
        }
}

// A workbook grid window in either mode.
class CModeGrid : public gui::CGXGridView, public IDesignModeGridWindow
{
public:
    bool design = false;
    bool IsDesignMode() const override { return design; }
};

struct CellControlGridTest : ::testing::Test
{
    testsupport::CGuiApplication app;
    CModeGrid grid;

    void SetUp() override
    {
        grid.RegisterControl(std::make_unique<CGXPriceStaticControl>());
        grid.RegisterControl(std::make_unique<CGXInterestEditControl>());
        grid.SetRowCount(4);
        grid.SetColCount(4);
        grid.SetDefaultColWidth(80);
        grid.SetDefaultRowHeight(24);
        grid.resize(400, 200);
    }

    void SetCell(gridmodel::ROWCOL row, gridmodel::ROWCOL col, uint32_t control, const std::wstring& value,
                 const CGXPriceColourAttribute* colours = nullptr)
    {
        CGXStyle style;
        style.SetControl(control).SetValue(value).SetReadOnly(true);
        if (colours)
            style.SetUserAttribute(CGXPriceColourAttribute::kUserAttributeId, *colours);
        grid.SetStyleRange(gridmodel::CGXRange(row, col), &style);
    }

    QImage CellImage(gridmodel::ROWCOL row, gridmodel::ROWCOL col)
    {
        grid.show();
        grid.SyncLayout();
        testsupport::ProcessEvents();
        const QImage all = grid.viewport()->grab().toImage();
        return all.copy(grid.CalcRectFromRowCol(row, col).adjusted(1, 1, -1, -1));
    }
};

TEST_F(CellControlGridTest, PriceCellsAreDrawnInTheirColours)
{
    const CGXPriceColourAttribute green(RGB(255, 255, 255), RGB(0, 128, 0), true, true, false);
    const CGXPriceColourAttribute hashed(0, 0, false, false, true);
    SetCell(1, 1, CGXPriceStaticControl::kId, L"", &green);
    SetCell(1, 2, CGXPriceStaticControl::kId, L"", &hashed);
    testsupport::GrabToPng(grid, "price_cells");

    const QImage greenCell = CellImage(1, 1);
    EXPECT_EQ(greenCell.pixelColor(greenCell.width() / 2, greenCell.height() / 2), QColor(0, 128, 0));
    // The hatch: white ground with black lines.
    const QImage hashedCell = CellImage(1, 2);
    int black = 0;
    int white = 0;
    for (int y = 0; y < hashedCell.height(); ++y)
        for (int x = 0; x < hashedCell.width(); ++x)
        {
            const QColor pixel = hashedCell.pixelColor(x, y);
            black += pixel == QColor(0, 0, 0);
            white += pixel == QColor(255, 255, 255);
        }
    EXPECT_GT(black, hashedCell.width());
    EXPECT_GT(white, black);
}

TEST_F(CellControlGridTest, PriceCellCopiesItsValueOnlyInTradingMode)
{
    const CGXPriceColourAttribute green(0, RGB(0, 128, 0), false, true, false);
    SetCell(2, 2, CGXPriceStaticControl::kId, L"101.25", &green);
    grid.SetCurrentCell(2, 2);
    const size_t undoEntries = grid.GetParam()->GetUndoList().size();

    // In design mode the cell refuses, and leaves the copy to the grid.
    grid.design = true;
    QApplication::clipboard()->setText(QStringLiteral("before"));
    EXPECT_FALSE(grid.GetControl(2, 2)->Copy(grid));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));

    grid.design = false;
    EXPECT_TRUE(grid.GetControl(2, 2)->Copy(grid));
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("101.25")));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(gui::CGXGridView::BlockFormat()));

    // The cell keeps its own control and lock; nothing to undo.
    CGXStyle stored;
    grid.GetStyleRowCol(2, 2, stored);
    EXPECT_EQ(stored.GetControl(), CGXPriceStaticControl::kId);
    EXPECT_TRUE(stored.GetReadOnly());
    EXPECT_EQ(grid.GetParam()->GetUndoList().size(), undoEntries);
}

// A trading-object cell does nothing itself on Copy and Cut and answers
// false, so the grid copies the cell.
TEST_F(CellControlGridTest, TradingObjectCellLeavesCopyAndCutToTheGrid)
{
    SetCell(3, 1, CGXInterestEditControl::kId, L"Bid");
    grid.SetCurrentCell(3, 1);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    gui::CGXControl* control = grid.GetControl(3, 1);
    EXPECT_FALSE(control->Copy(grid));
    EXPECT_FALSE(control->Cut(grid));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_EQ(grid.GetValueRowCol(3, 1), L"Bid");
    EXPECT_FALSE(control->CanEdit(grid.LookupStyleRowCol(3, 1)));
    EXPECT_TRUE(grid.Copy());
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("Bid")));
}
}
