// The spreadsheet-like setup of grid windows (parameter object, controls,
// standard style, the shape of a new grid, formula data) and the grid
// dimensions dialog with its bounds.

#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include "grid/views/ExcelStyleGridSetup.h"
#include "grid/views/GridFormatOptions.h"
#include "platform/gridmodel/GXFormulaSheet.h"
#include "platform/gui/GXGridView.h"
#include "platform/gui/QtText.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/gui/GuiTest.h"

namespace grid_setup_test
{
using gridmodel::CGXProperties;

struct GridSetupTest : ::testing::Test
{
    testsupport::CGuiApplication app;
    CExcelStyleGridSetup setup;

    // The steps in the order a trading grid view runs them.
    void RunAll(gui::CGXGridView& grid, int formulaMode)
    {
        setup.CreateParam(grid);
        setup.InitFormulaSupport(grid, formulaMode);
        setup.RegisterControls(grid);
        setup.SetupStandardStyle(grid);
        setup.InitGridShape(grid);
        setup.InitFormulaEngine(grid);
    }
};

TEST_F(GridSetupTest, NewGridGetsTheSpreadsheetShapeAtAnyZoom)
{
    gui::CGXGridView grid;
    setup.CreateParam(grid);
    setup.SetupStandardStyle(grid);
    grid.SetZoom(150);
    setup.InitGridShape(grid);

    EXPECT_EQ(grid.GetZoom(), 150);
    EXPECT_EQ(grid.GetRowCount(), 200u);
    EXPECT_EQ(grid.GetColCount(), 50u);
    EXPECT_EQ(grid.GetDefaultColWidth(), 65);
    EXPECT_EQ(grid.GetColWidth(0), 27);
    const int32_t rowHeight = CExcelStyleGridSetup::StandardRowHeight(grid);
    EXPECT_GT(rowHeight, 10);
    EXPECT_EQ(grid.GetDefaultRowHeight(), rowHeight);
    EXPECT_EQ(grid.GetRowHeight(0), rowHeight);
}

TEST_F(GridSetupTest, RestoredGridKeepsItsShape)
{
    gui::CGXGridView grid;
    setup.CreateParam(grid);
    grid.SetRowCount(5);
    grid.SetColCount(3);
    grid.SetDefaultColWidth(90);
    setup.InitGridShape(grid);
    EXPECT_EQ(grid.GetRowCount(), 5u);
    EXPECT_EQ(grid.GetColCount(), 3u);
    EXPECT_EQ(grid.GetDefaultColWidth(), 90);
}

TEST_F(GridSetupTest, ParameterObjectStylesAndControls)
{
    gui::CGXGridView grid;
    RunAll(grid, 0);
    const gridmodel::CGXGridParam& param = *grid.GetParam();
    EXPECT_FALSE(param.IsFormulaSheet());
    EXPECT_EQ(param.GetViewMode(), 1);
    EXPECT_EQ(param.GetTrackRowHeightMask(), 0xBAu);
    EXPECT_EQ(param.GetProperties().GetColour(CGXProperties::colourGridLines), RGB(0xC0, 0xC0, 0xC0));
    EXPECT_TRUE(param.GetProperties().GetSwitch(CGXProperties::display3dHeaders));

    const gridmodel::CGXStyle standard = grid.LookupStyleRowCol(3, 3);
    ASSERT_NE(standard.GetUserAttribute(CExcelStyleGridSetup::kEllipsisAttribute), nullptr);
    EXPECT_EQ(standard.GetUserAttribute(CExcelStyleGridSetup::kEllipsisAttribute)->GetValue(), L"2");
    EXPECT_DOUBLE_EQ(standard.GetFont().GetSize(), 10.0);
    EXPECT_FALSE(standard.GetWrapText());

    const gridmodel::CGXStyle colHeader = grid.LookupStyleRowCol(0, 2);
    EXPECT_EQ(colHeader.GetHorizontalAlignment(), gridmodel::GXHorizontalAlignment::centre);
    EXPECT_EQ(colHeader.GetBorders(gridmodel::borderTop).GetColour(), RGB(255, 255, 255));

    // The picture control, and stand-ins that show but never edit for the
    // controls other parts register when present.
    EXPECT_NE(grid.GetRegisteredControl(31091), nullptr);
    for (uint32_t id : {121u, 126u, 3006u, 3009u})
    {
        gui::CGXControl* control = grid.GetRegisteredControl(id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_FALSE(control->CanEdit(gridmodel::CGXStyle())) << id;
    }
}

TEST_F(GridSetupTest, FormulaModeOneMakesSelfComputingFormulaData)
{
    gui::CGXGridView grid;
    RunAll(grid, 1);
    auto* formulas = dynamic_cast<gridmodel::CGXFormulaSheet*>(&grid.GetData());
    ASSERT_NE(formulas, nullptr);
    EXPECT_EQ(formulas->GetRecalcMode(), gridmodel::CGXFormulaSheet::recalcWhenRead);
    grid.SetValueRange(gridmodel::CGXRange(1, 1), L"4");
    grid.SetValueRange(gridmodel::CGXRange(1, 2), L"=A1*2");
    EXPECT_EQ(grid.GetValueRowCol(1, 2), L"8");
    grid.SetValueRange(gridmodel::CGXRange(1, 1), L"5");
    EXPECT_EQ(grid.GetValueRowCol(1, 2), L"10");
}

struct GridFormatOptionsTest : GridSetupTest
{
    testsupport::AnsweringPrompter prompter;
    void SetUp() override { ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE)); }
};

TEST_F(GridFormatOptionsTest, AcceptsValuesWithinBoundsAndRefusesOthers)
{
    struct Case
    {
        int id;
        const wchar_t* text;
        bool accepted;
    };
    const Case cases[] = {
        {CGridFormatOptions::kRowsId, L"0", false},
        {CGridFormatOptions::kRowsId, L"2001", false},
        {CGridFormatOptions::kRowsId, L"", false},
        {CGridFormatOptions::kColsId, L"1001", false},
        {CGridFormatOptions::kRowHeightId, L"1025", false},
        {CGridFormatOptions::kColWidthId, L"1025", false},
        {CGridFormatOptions::kRowsId, L"2000", true},
        {CGridFormatOptions::kColsId, L"1000", true},
        {CGridFormatOptions::kRowHeightId, L"1024", true},
        {CGridFormatOptions::kColWidthId, L"1", true},
    };
    gui::CGXGridView grid;
    RunAll(grid, 0);
    bool shot = false;
    for (const Case& c : cases)
    {
        prompter.asked.clear();
        CGridFormatOptions dialog(grid);
        QTimer::singleShot(0, [&] {
            if (!shot)
            {
                testsupport::GrabToPng(dialog, "grid_dimensions_dialog");
                shot = true;
            }
            gui::SetWindowTextOf(dialog.GetDlgItem(c.id), c.text);
            dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
            if (dialog.isVisible())
                dialog.SendCommand(gui::IDCANCEL, gui::BN_CLICKED);
        });
        const int result = dialog.DoModal();
        double values[4] = {};
        dialog.GetValues(values[0], values[1], values[2], values[3]);
        const double before[4] = {200, 50, double(grid.GetDefaultRowHeight()), 65};
        if (c.accepted)
        {
            EXPECT_EQ(result, gui::IDOK) << c.id;
            EXPECT_TRUE(prompter.asked.empty());
            const int field = c.id == CGridFormatOptions::kRowsId  ? 0
                              : c.id == CGridFormatOptions::kColsId ? 1
                              : c.id == CGridFormatOptions::kRowHeightId ? 2
                                                                        : 3;
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(values[i], i == field ? std::stod(c.text) : before[i]) << c.id << " " << i;
        }
        else
        {
            EXPECT_EQ(result, gui::IDCANCEL) << c.id << " " << gui::ToQString(c.text).toStdString();
            ASSERT_EQ(prompter.asked.size(), 1u);
            // The grid's own values stay.
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(values[i], before[i]);
        }
    }
}
}
