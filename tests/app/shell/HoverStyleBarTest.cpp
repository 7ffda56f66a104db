// The workbook frame's formatting bar: its items and first values, what it
// shows of the attached cell, when it may be used, and the commands it sends
// up to its frame with the values it keeps for the grid view.

#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

#include "app/shell/HoverStyleBar.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/gui/DocView.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/hover/HoverButton.h"
#include "ui/hover/HoverColourTearOffButton.h"
#include "ui/hover/HoverCombo.h"
#include "ui/hover/HoverFontCombo.h"

using gridmodel::CGXFont;
using gridmodel::CGXRange;
using gridmodel::CGXStyle;

namespace
{
struct HoverStyleBarTest : ::testing::Test
{
    testsupport::CGuiApplication app;
    gui::CFrameWnd frame;
    QWidget* holder = new QWidget;
    CHoverStyleBar* bar = new CHoverStyleBar;
    gridmodel::CGXGridCore grid;
    std::vector<unsigned> sent;

    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        frame.setCentralWidget(holder);
        frame.resize(800, 60);
        ASSERT_TRUE(bar->Create(gui::RECT{0, 0, 5, 23}, holder, 1001));
        for (unsigned id : {32824u, 32827u, 32828u, 32829u, 32832u, 32833u, 32835u, 32965u, 32966u, 32967u,
                            32968u, 32969u})
            frame.OnCommand(id, [this, id] { sent.push_back(id); });
        grid.SetRowCount(10);
        grid.SetColCount(5);
    }
    bool Pressed(unsigned command) const
    {
        CHoverButton* button = bar->GetButton(command);
        EXPECT_NE(button, nullptr) << command;
        return button && button->GetPressedLook();
    }
};

TEST_F(HoverStyleBarTest, ItemsComeInBarOrderWithTheirFirstValues)
{
    // Face box, size box, separator, three font buttons, separator, three
    // alignments and cover cells, separator, border style, three colours.
    EXPECT_EQ(bar->GetItems().size(), 16u);
    EXPECT_EQ(bar->GetFaceName(), L"Arial");
    EXPECT_EQ(bar->GetFontSize(), 10);
    EXPECT_EQ(bar->GetGridColour(), gui::RGB(0, 0, 128));
    EXPECT_EQ(bar->GetBackgroundColour(), gui::RGB(255, 0, 0));
    EXPECT_EQ(bar->GetTextColour(), gui::RGB(0, 0, 128));
    ASSERT_NE(bar->GetSizeBox(), nullptr);
    EXPECT_EQ(bar->GetSizeBox()->GetItemText(0), L"8");
    EXPECT_EQ(bar->GetSizeBox()->GetItemText(15), L"72");
    EXPECT_EQ(bar->GetButton(32832)->GetToolTipText(), L"Bold");
    EXPECT_EQ(bar->GetButton(32824)->GetToolTipText(), L"Cover Cells");
    EXPECT_TRUE(bar->GetButton(32832)->GetFlags() & CHoverStyleBar::kItemStyle);
    EXPECT_FALSE(bar->GetColourButton(32966)->GetMainButton()->GetFlags() & CHoverStyleBar::kItemStyle);
    EXPECT_EQ(bar->GetColourButton(32969)->GetTitle(), L"Grid Colour");
    // Nothing attached and not enabled yet.
    EXPECT_FALSE(bar->isEnabled());
}

TEST_F(HoverStyleBarTest, UsableOnlyWhenEnabledAndACellIsAttached)
{
    ASSERT_TRUE(bar->AttachCell(&grid, 2, 2));
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_FALSE(bar->GetColourButton(32965)->isEnabled());
    bar->SetEnabled(true);
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_TRUE(bar->GetColourButton(32965)->isEnabled());
    bar->DetachCell();
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_EQ(bar->GetAttachedGrid(), nullptr);
}

TEST_F(HoverStyleBarTest, ACellOffTheGridDetachesTheBar)
{
    bar->SetEnabled(true);
    ASSERT_TRUE(bar->AttachCell(&grid, 3, 3));
    struct Case { gridmodel::ROWCOL row, col; };
    for (Case c : {Case{0, 1}, Case{1, 0}, Case{11, 1}, Case{1, 6}, Case{gridmodel::kInvalidRowCol, 1}})
    {
        ASSERT_TRUE(bar->AttachCell(&grid, 3, 3));
        EXPECT_FALSE(bar->AttachCell(&grid, c.row, c.col)) << c.row << "," << c.col;
        EXPECT_EQ(bar->GetAttachedGrid(), nullptr);
    }
    EXPECT_TRUE(bar->AttachCell(&grid, 10, 5));
}

TEST_F(HoverStyleBarTest, ShowsTheFormatOfTheAttachedCell)
{
    bar->SetEnabled(true);
    CGXStyle big;
    big.SetFont(CGXFont().SetFaceName(L"Courier").SetSize(10.5).SetWeight(700).SetUnderline(true));
    big.SetHorizontalAlignment(gridmodel::GXHorizontalAlignment::right);
    ASSERT_TRUE(grid.SetStyleRange(CGXRange(2, 2), &big));
    ASSERT_TRUE(grid.SetCoveredCellsRowCol(4, 1, 5, 3));

    ASSERT_TRUE(bar->AttachCell(&grid, 2, 2));
    EXPECT_EQ(bar->GetSizeBox()->GetText(), L"11");
    EXPECT_EQ(bar->GetFaceBox()->GetText(), L"Courier");
    EXPECT_TRUE(Pressed(32832));
    EXPECT_FALSE(Pressed(32833));
    EXPECT_TRUE(Pressed(32835));
    EXPECT_TRUE(Pressed(32829));
    EXPECT_FALSE(Pressed(32827));
    EXPECT_FALSE(Pressed(32824));
    // Showing a cell's format sends nothing.
    EXPECT_TRUE(sent.empty());

    // A cell without an alignment of its own shows left; a covered one
    // presses cover cells.
    ASSERT_TRUE(bar->AttachCell(&grid, 5, 2));
    EXPECT_TRUE(Pressed(32827));
    EXPECT_FALSE(Pressed(32828));
    EXPECT_FALSE(Pressed(32829));
    EXPECT_TRUE(Pressed(32824));
    EXPECT_FALSE(Pressed(32832));
    testsupport::GrabToPng(frame, "hover_style_bar");
}

TEST_F(HoverStyleBarTest, ChosenValuesGoUpToTheFrameAsCommands)
{
    bar->SetEnabled(true);
    ASSERT_TRUE(bar->AttachCell(&grid, 1, 1));
    // The frame's handler formats the selection with the bar's colour, as
    // the grid view does.
    grid.SelectRange(CGXRange(1, 1, 2, 2));
    frame.OnCommand(32966, [this] {
        sent.push_back(32966);
        CGXStyle style;
        style.SetInterior(bar->GetBackgroundColour());
        grid.SetStyleRange(CGXRange(1, 1, 2, 2), &style);
    });
    bar->GetColourButton(32966)->OnColourChosen(gui::RGB(0, 128, 0));
    EXPECT_EQ(sent, std::vector<unsigned>{32966});
    EXPECT_EQ(bar->GetBackgroundColour(), gui::RGB(0, 128, 0));
    EXPECT_EQ(grid.LookupStyleRowCol(2, 2).GetInterior().GetColour(), gui::RGB(0, 128, 0));

    sent.clear();
    bar->GetSizeBox()->SetText(L"14");
    bar->GetFaceBox()->SetText(L"Courier");
    bar->GetColourButton(32965)->OnColourChosen(gui::RGB(1, 2, 3));
    bar->GetColourButton(32969)->OnColourChosen(gui::RGB(4, 5, 6));
    EXPECT_EQ(sent, (std::vector<unsigned>{32968, 32967, 32965, 32969}));
    EXPECT_EQ(bar->GetFontSize(), 14);
    EXPECT_EQ(bar->GetFaceName(), L"Courier");
    EXPECT_EQ(bar->GetTextColour(), gui::RGB(1, 2, 3));
    EXPECT_EQ(bar->GetGridColour(), gui::RGB(4, 5, 6));

    // A button click goes the same way.
    sent.clear();
    bar->SendCommand(32832);
    EXPECT_EQ(sent, std::vector<unsigned>{32832});
}

TEST_F(HoverStyleBarTest, WithoutAFrameAboveCommandsAreDropped)
{
    QWidget lone;
    CHoverStyleBar* orphan = new CHoverStyleBar;
    ASSERT_TRUE(orphan->Create(gui::RECT{0, 0, 5, 23}, &lone, 1));
    orphan->GetColourButton(32966)->OnColourChosen(gui::RGB(9, 9, 9));
    EXPECT_EQ(orphan->GetBackgroundColour(), gui::RGB(9, 9, 9));
    EXPECT_TRUE(sent.empty());
}
}
