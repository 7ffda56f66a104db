// The spreadsheet-like setup of grid windows (parameter object, controls,
// standard style, the shape of a new grid, formula data) and the grid
// dimensions dialog with its bounds.

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include "grid/views/DisplayPropertiesDialogue.h"
#include "grid/views/ExcelStyleGridSetup.h"
#include "grid/views/GridCompanyInFocusComboBox.h"
#include "grid/views/WithdrawMeTimeCtrl.h"
#include "grid/views/GridFormatOptions.h"
#include "grid/views/GridStyleSheet.h"
#include "grid/views/ZentryBordersPropertyPage.h"
#include "grid/views/ZentryColourPropertyPage.h"
#include "grid/views/ZentryFontPropertyPage.h"
#include "platform/gridmodel/GXFormulaSheet.h"
#include "platform/gui/GXGridView.h"
#include "platform/gui/GXUserPropertyGrid.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ToolTipCtrl.h"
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
    // The background is the desktop's window colour, and follows it.
    EXPECT_TRUE(param.GetProperties().IsSysColour(CGXProperties::colourBackground));
    EXPECT_EQ(param.GetProperties().GetColour(CGXProperties::colourBackground),
              platform::GetSysColor(platform::COLOR_WINDOW));
    // Wheel scrolling, drops and drags of text, blocks and the program's
    // formats, cell tips after half a second, fitting with real fonts.
    EXPECT_TRUE(grid.IsMouseWheelEnabled());
    EXPECT_EQ(grid.GetOleDropTargetFlags(), 0xD8u);
    EXPECT_EQ(grid.GetOleDataSourceFlags(), 0x138u);
    ASSERT_NE(grid.GetCellTips(), nullptr);
    EXPECT_EQ(grid.GetCellTips()->GetDelayTime(gui::CToolTipCtrl::TTDT_INITIAL), 500);
    EXPECT_TRUE(grid.IsCellSizeCalculationEnabled());

    const gridmodel::CGXStyle standard = grid.LookupStyleRowCol(3, 3);
    ASSERT_NE(standard.GetUserAttribute(CExcelStyleGridSetup::kEllipsisAttribute), nullptr);
    EXPECT_EQ(standard.GetUserAttribute(CExcelStyleGridSetup::kEllipsisAttribute)->GetValue(), L"2");
    EXPECT_DOUBLE_EQ(standard.GetFont().GetSize(), 10.0);
    EXPECT_FALSE(standard.GetWrapText());

    const gridmodel::CGXStyle colHeader = grid.LookupStyleRowCol(0, 2);
    EXPECT_EQ(colHeader.GetHorizontalAlignment(), gridmodel::GXHorizontalAlignment::centre);
    EXPECT_EQ(colHeader.GetBorders(gridmodel::borderTop).GetColour(), RGB(255, 255, 255));

    // The picture control, the company combo, the countdown's time control
    // and the scroll strip controls.
    EXPECT_NE(grid.GetRegisteredControl(31091), nullptr);
    EXPECT_NE(dynamic_cast<CGridCompanyInFocusComboBox*>(grid.GetRegisteredControl(3006)), nullptr);
    EXPECT_NE(dynamic_cast<CWithdrawMeTimeCtrl*>(grid.GetRegisteredControl(3009)), nullptr);
    for (uint32_t id : {121u, 126u})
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

namespace display_properties_test
{
using gridmodel::CGXProperties;

// A parent dialog that records the commands a modeless child reports.
class CRecordingParentDialog : public gui::CDialog
{
public:
    CRecordingParentDialog() : gui::CDialog(0) {}
    std::vector<int> commands;

protected:
    bool OnCommand(int id, int code) override
    {
        commands.push_back(id);
        (void)code;
        return true;
    }
};

struct DisplayPropertiesTest : ::testing::Test
{
    testsupport::CGuiApplication app;
    gridmodel::CGXStylesMap styles;
    void SetUp() override { ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE)); }
};

TEST_F(DisplayPropertiesTest, SwitchesAndColoursReachThePropertiesAndTheSample)
{
    CGXProperties properties;
    properties.SetSwitch(CGXProperties::displayVertLines, true);
    properties.SetSwitch(CGXProperties::markColHeader, false);
    CDisplayPropertiesDialogue dialog(properties, styles, false);
    QTimer::singleShot(0, [&] {
        gui::CGXGridView* sample = dialog.GetSampleGrid();
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample->GetValueRowCol(1, 1), L"Hello,");
        EXPECT_EQ(sample->LookupStyleRowCol(2, 1).GetHorizontalAlignment(), gridmodel::GXHorizontalAlignment::right);
        EXPECT_EQ(sample->GetFrozenCols(), 1u);
        EXPECT_FALSE(dialog.GetDlgItem(CDisplayPropertiesDialogue::kUserPropertiesId)->isVisible());
        EXPECT_EQ(gui::IsDlgButtonChecked(&dialog, CDisplayPropertiesDialogue::kVerticalLinesId), 1);

        qobject_cast<QAbstractButton*>(dialog.GetDlgItem(CDisplayPropertiesDialogue::kVerticalLinesId))->click();
        qobject_cast<QAbstractButton*>(dialog.GetDlgItem(CDisplayPropertiesDialogue::kMarkColHeaderId))->click();
        EXPECT_FALSE(sample->GetParam()->GetProperties().GetSwitch(CGXProperties::displayVertLines));
        EXPECT_TRUE(sample->GetParam()->GetProperties().GetSwitch(CGXProperties::markColHeader));

        // The background colour by its name, then a new colour for it.
        auto* names = qobject_cast<QComboBox*>(dialog.GetDlgItem(CDisplayPropertiesDialogue::kColourNameId));
        names->setCurrentIndex(CGXProperties::colourBackground);
        dialog.SendCommand(CDisplayPropertiesDialogue::kColourNameId, gui::CBN_SELCHANGE);
        EXPECT_EQ(GetComboSelectedData(dialog.GetColourCombo()),
                  static_cast<intptr_t>(properties.GetColour(CGXProperties::colourBackground)));
        dialog.GetColourCombo().SelectColourAndNotify(RGB(0, 128, 0));
        EXPECT_EQ(sample->GetParam()->GetProperties().GetColour(CGXProperties::colourBackground), RGB(0, 128, 0));
        testsupport::GrabToPng(dialog, "display_properties_dialog");
        dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    });
    EXPECT_EQ(dialog.DoModal(), gui::IDOK);
    EXPECT_FALSE(properties.GetSwitch(CGXProperties::displayVertLines));
    EXPECT_TRUE(properties.GetSwitch(CGXProperties::markColHeader));
    EXPECT_EQ(properties.GetColour(CGXProperties::colourBackground), RGB(0, 128, 0));
}

// With user properties the dialog lists them by name and value; an edited
// value reaches the properties on OK.
TEST_F(DisplayPropertiesTest, UserPropertiesAreListedAndEdited)
{
    CGXProperties properties;
    properties.AddUserProperty(2, L"Selection frame", L"on");
    properties.AddUserProperty(1, L"Tip lines", L"2");
    CDisplayPropertiesDialogue dialog(properties, styles, false);
    QTimer::singleShot(0, [&] {
        gui::CGXUserPropertyGrid* grid = dialog.GetUserPropertyGrid();
        ASSERT_NE(grid, nullptr);
        EXPECT_TRUE(grid->isVisible());
        ASSERT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Tip lines"));
        EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("on"));
        grid->item(1, 1)->setText(QStringLiteral("off"));
        testsupport::ProcessEvents();
        testsupport::GrabToPng(dialog, "display_properties_user_properties");
        dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    });
    EXPECT_EQ(dialog.DoModal(), gui::IDOK);
    EXPECT_EQ(properties.GetUserProperty(2)->value, L"off");
    EXPECT_EQ(properties.GetUserProperty(1)->value, L"2");
}

TEST_F(DisplayPropertiesTest, ModelessDialogReportsToItsParent)
{
    CRecordingParentDialog parent;
    ASSERT_TRUE(parent.Create());
    CGXProperties properties;
    CDisplayPropertiesDialogue dialog(properties, styles, true, &parent);
    ASSERT_TRUE(dialog.IsWindowCreated());
    dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    dialog.SendCommand(gui::IDCANCEL, gui::BN_CLICKED);
    testsupport::ProcessEvents();
    EXPECT_EQ(parent.commands, (std::vector<int>{gui::IDOK, gui::IDCANCEL}));
}
}

namespace grid_style_sheet_test
{
TEST(GridStyleSheetTest, ProgramPagesComeBeforeTheKitPagesInOrder)
{
    testsupport::CGuiApplication app;
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    gridmodel::CGXGridParam param;
    CGridStyleSheet sheet(L"Format Cells", &param);
    ASSERT_TRUE(sheet.CreateModeless());
    ASSERT_EQ(sheet.GetPageCount(), 7);
    EXPECT_NE(dynamic_cast<CZentryFontPropertyPage*>(sheet.GetPage(0)), nullptr);
    EXPECT_NE(dynamic_cast<CZentryColourPropertyPage*>(sheet.GetPage(1)), nullptr);
    EXPECT_NE(dynamic_cast<CZentryBordersPropertyPage*>(sheet.GetPage(2)), nullptr);
    EXPECT_NE(dynamic_cast<gui::CGXAlignmentPage*>(sheet.GetPage(3)), nullptr);
    EXPECT_NE(dynamic_cast<gui::CGXFormatPage*>(sheet.GetPage(4)), nullptr);
    EXPECT_NE(dynamic_cast<gui::CGXControlPage*>(sheet.GetPage(5)), nullptr);
    EXPECT_NE(dynamic_cast<gui::CGXBaseStylePage*>(sheet.GetPage(6)), nullptr);

    // With both cell modes on and a user attribute named, the floating-cells,
    // merged-cells and user-attribute pages join before based-on.
    param.SetFloatCellsMode(2);
    param.SetMergeCellsMode(2);
    param.GetStylesMap().AddUserAttribute(600, L"Note");
    CGridStyleSheet full(L"Format Cells", &param);
    ASSERT_TRUE(full.CreateModeless());
    ASSERT_EQ(full.GetPageCount(), 10);
    EXPECT_NE(dynamic_cast<gui::CGXControlPage*>(full.GetPage(5)), nullptr);
    EXPECT_NE(dynamic_cast<gui::CGXFloatCellsPage*>(full.GetPage(6)), nullptr);
    EXPECT_NE(dynamic_cast<gui::CGXMergeCellsPage*>(full.GetPage(7)), nullptr);
    EXPECT_NE(dynamic_cast<gui::CGXUserAttributePage*>(full.GetPage(8)), nullptr);
    EXPECT_NE(dynamic_cast<gui::CGXBaseStylePage*>(full.GetPage(9)), nullptr);
}
}
