// The spreadsheet commands of every grid view: zoom and its one shared last
// request, freezing, merging, inserting and deleting, cell sizes through the
// numeric entry dialog, grid dimensions, font emphasis, print settings and
// the marking of the document.

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include "grid/views/BaseGridView.h"
#include "grid/views/GridFormatOptions.h"
#include "grid/views/GridFunctor.h"
#include "grid/views/GridPrintDefaults.h"
#include "grid/views/GridPropertiesAndStylesSetup.h"
#include "platform/gridmodel/GXProperties.h"
#include "platform/gui/Document.h"
#include "platform/gui/GXPrintPropertiesDialog.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/dialogs/NumericEditDlg.h"
#include "ui/edits/DoubleEditWnd.h"

namespace base_grid_view_test
{
using gridmodel::CGXRange;
using gridmodel::ROWCOL;

// A view whose objects cover a given block (what a workbook view answers).
class COccupiedGridView : public CBaseGridView
{
public:
    bool IsRangeOccupied(const CGXRange& range) override { return occupied.valid && range.Intersects(occupied); }
    CGXRange occupied;
};

class CRecordingPrintDefaults : public IGridPrintDefaults
{
public:
    bool Write(const gridmodel::CGXProperties& properties) override
    {
        written.push_back(properties);
        return true;
    }
    void Read(gridmodel::CGXProperties& properties) override
    {
        if (!written.empty())
            properties = written.back();
    }
    std::vector<gridmodel::CGXProperties> written;
};

struct BaseGridViewTest : ::testing::Test
{
    testsupport::CGuiApplication app;
    testsupport::AnsweringPrompter prompter;
    gui::CDocument document;
    COccupiedGridView view;

    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        CBaseGridView::SetLastRequestedZoom(100);
        CGridPropertiesAndStylesSetup& setup = view.GetSetup();
        setup.CreateParam(view);
        setup.InitFormulaSupport(view, 0);
        setup.RegisterControls(view);
        setup.SetupStandardStyle(view);
        setup.InitGridShape(view);
        setup.InitFormulaEngine(view);
        view.SetDocument(&document);
        view.OnInitialUpdate();
        document.SetModifiedFlag(false);
    }

    gui::CCmdUI Update(uint32_t id)
    {
        gui::CCmdUI ui(id);
        view.OnCmdMsg(id, &ui);
        return ui;
    }
    void Run(uint32_t id) { view.OnCmdMsg(id, nullptr); }
    // Runs a command that opens a modal dialog; the steps act on the dialog
    // once it shows.
    template <typename Steps> void RunModal(uint32_t id, Steps steps)
    {
        QTimer::singleShot(0, [steps] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            steps(*modal);
        });
        Run(id);
    }
    void Select(const CGXRange& range)
    {
        view.ClearSelection();
        view.SelectRange(range);
    }
};

TEST_F(BaseGridViewTest, ZoomStepsAndTheirLimits)
{
    const std::vector<int> in = {110, 121, 133, 146, 160, 176, 193, 212, 233, 256, 281, 309};
    for (int expected : in)
    {
        EXPECT_TRUE(Update(CBaseGridView::ID_ZOOM_IN).m_enabled);
        Run(CBaseGridView::ID_ZOOM_IN);
        EXPECT_EQ(view.GetZoom(), expected);
    }
    EXPECT_FALSE(Update(CBaseGridView::ID_ZOOM_IN).m_enabled);
    Run(CBaseGridView::ID_ZOOM_100);
    EXPECT_EQ(view.GetZoom(), 100);
    const std::vector<int> out = {90, 81, 73, 66, 60, 54, 49, 44, 40};
    for (int expected : out)
    {
        EXPECT_TRUE(Update(CBaseGridView::ID_ZOOM_OUT).m_enabled);
        Run(CBaseGridView::ID_ZOOM_OUT);
        EXPECT_EQ(view.GetZoom(), expected);
    }
    EXPECT_FALSE(Update(CBaseGridView::ID_ZOOM_OUT).m_enabled);
}

TEST_F(BaseGridViewTest, KitZoomAppliesOnlyBelowTheLastRequestOrAtMostHundred)
{
    CBaseGridView other;
    // The first view zooms to 150 by command (forced).
    view.SetZoom(150, true, gridmodel::kUpdateNow);
    EXPECT_EQ(view.GetZoom(), 150);
    // The kit zooms the other view: 120 is below 150.
    static_cast<gridmodel::CGXGridCore&>(other).SetZoom(120);
    EXPECT_EQ(other.GetZoom(), 120);
    // 130 is neither below 120 nor at most 100: dropped, yet remembered.
    static_cast<gridmodel::CGXGridCore&>(other).SetZoom(130);
    EXPECT_EQ(other.GetZoom(), 120);
    EXPECT_EQ(CBaseGridView::GetLastRequestedZoom(), 130);
    static_cast<gridmodel::CGXGridCore&>(other).SetZoom(90);
    EXPECT_EQ(other.GetZoom(), 90);
}

TEST_F(BaseGridViewTest, FreezeTextsAndEnabling)
{
    // Two separate blocks of whole columns cannot be frozen.
    view.ClearSelection();
    view.SelectRange(CGXRange::Cols(2, 3));
    view.SelectRange(CGXRange::Cols(5, 6));
    gui::CCmdUI ui = Update(CBaseGridView::ID_FREEZE_COLS);
    EXPECT_EQ(ui.m_text, L"&Freeze Columns");
    EXPECT_FALSE(ui.m_enabled);

    Select(CGXRange::Cols(1, 3));
    ui = Update(CBaseGridView::ID_FREEZE_COLS);
    EXPECT_EQ(ui.m_text, L"&Freeze Columns");
    EXPECT_TRUE(ui.m_enabled);
    Run(CBaseGridView::ID_FREEZE_COLS);
    EXPECT_EQ(view.GetFrozenCols(), 3u);
    EXPECT_TRUE(document.IsModified());

    // Frozen: the item unfreezes whatever is selected.
    Select(CGXRange(4, 4));
    ui = Update(CBaseGridView::ID_FREEZE_COLS);
    EXPECT_EQ(ui.m_text, L"&Unfreeze Columns");
    EXPECT_TRUE(ui.m_enabled);
    Run(CBaseGridView::ID_FREEZE_COLS);
    EXPECT_EQ(view.GetFrozenCols(), 0u);

    Select(CGXRange::Rows(1, 2));
    EXPECT_EQ(Update(CBaseGridView::ID_FREEZE_ROWS).m_text, L"&Freeze Rows");
    Run(CBaseGridView::ID_FREEZE_ROWS);
    EXPECT_EQ(view.GetFrozenRows(), 2u);
    EXPECT_EQ(Update(CBaseGridView::ID_FREEZE_ROWS).m_text, L"&Unfreeze Rows");
}

TEST_F(BaseGridViewTest, MergeCoversABlockAndAnEqualBlockStaysUnmerged)
{
    CGXRange covered;
    Select(CGXRange(2, 2, 3, 4));
    EXPECT_TRUE(Update(CBaseGridView::ID_MERGE_CELLS).m_enabled);
    Run(CBaseGridView::ID_MERGE_CELLS);
    ASSERT_TRUE(view.GetCoveredCellsRowCol(3, 4, covered));
    EXPECT_EQ(covered, CGXRange(2, 2, 3, 4));
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_TRUE(view.GetCurrentCell(row, col));
    EXPECT_EQ(std::make_pair(row, col), std::make_pair(ROWCOL(2), ROWCOL(2)));

    // The same block merged again comes apart and stays apart.
    Select(CGXRange(2, 2, 3, 4));
    Run(CBaseGridView::ID_MERGE_CELLS);
    EXPECT_FALSE(view.GetCoveredCellsRowCol(3, 4, covered));

    // A larger block swallows the blocks it touches.
    view.SetCoveredCellsRowCol(5, 5, 6, 6);
    Select(CGXRange(4, 4, 6, 7));
    Run(CBaseGridView::ID_MERGE_CELLS);
    ASSERT_TRUE(view.GetCoveredCellsRowCol(6, 6, covered));
    EXPECT_EQ(covered, CGXRange(4, 4, 6, 7));

    // Nothing selected, current cell in a merged block: unmerge.
    view.ClearSelection();
    view.SetCurrentCell(5, 5);
    Run(CBaseGridView::ID_MERGE_CELLS);
    EXPECT_FALSE(view.GetCoveredCellsRowCol(5, 5, covered));
    // Neither a selection nor a merged block: nothing to do.
    EXPECT_FALSE(Update(CBaseGridView::ID_MERGE_CELLS).m_enabled);
}

TEST_F(BaseGridViewTest, InsertRowAtTheCurrentCellOrAtTheEnd)
{
    const ROWCOL rows = view.GetRowCount();
    view.SetValueRange(CGXRange(5, 1), L"five");
    view.ClearSelection();
    view.SetCurrentCell(5, 3);
    Run(CBaseGridView::ID_INSERT_ROW);
    EXPECT_EQ(view.GetRowCount(), rows + 1);
    EXPECT_EQ(view.GetValueRowCol(6, 1), L"five");
    EXPECT_TRUE(document.IsModified());

    CBaseGridView bare;
    bare.SetRowCount(10);
    bare.SetColCount(5);
    const ROWCOL bareRows = bare.GetRowCount();
    bare.SetValueRange(CGXRange(bareRows, 1), L"last");
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_FALSE(bare.GetCurrentCell(row, col));
    bare.OnCmdMsg(CBaseGridView::ID_INSERT_ROW, nullptr);
    EXPECT_EQ(bare.GetRowCount(), bareRows + 1);
    EXPECT_EQ(bare.GetValueRowCol(bareRows, 1), L"last");
}

TEST_F(BaseGridViewTest, DeletingWholeRowsIsOneTransaction)
{
    view.SetValueRange(CGXRange(3, 1), L"three");
    view.SetValueRange(CGXRange(5, 1), L"five");
    const ROWCOL rows = view.GetRowCount();
    view.GetParam()->EnableUndo(true);
    view.EmptyUndoRedoLists();
    Select(CGXRange::Rows(3, 4));
    Run(CBaseGridView::ID_DELETE);
    EXPECT_EQ(view.GetRowCount(), rows - 2);
    EXPECT_EQ(view.GetValueRowCol(3, 1), L"five");
    EXPECT_EQ(view.GetUndoName(), L"DeleteCells");
    ASSERT_TRUE(view.Undo());
    EXPECT_EQ(view.GetRowCount(), rows);
    EXPECT_EQ(view.GetValueRowCol(3, 1), L"three");
    EXPECT_EQ(view.GetValueRowCol(5, 1), L"five");
    EXPECT_FALSE(view.CanUndo());
}

TEST_F(BaseGridViewTest, ColumnWidthFromTheNumericDialogIsClamped)
{
    struct Case
    {
        const char* typed;
        int32_t width;
    };
    // The dialog's edit accepts up to 9.22e14; a size holds at most 1024.
    const Case cases[] = {{"120", 120}, {"900000000000", 1024}, {"0", 0}};
    for (const Case& c : cases)
    {
        Select(CGXRange::Cols(2, 3));
        EXPECT_TRUE(Update(CBaseGridView::ID_COL_WIDTH).m_enabled);
        document.SetModifiedFlag(false);
        RunModal(CBaseGridView::ID_COL_WIDTH, [&](QWidget& modal) {
            auto* dialog = dynamic_cast<CNumericEditDlg*>(&modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->GetWindowText(), L"Column Width");
            // Typed past the spin range, as a paste would.
            dialog->GetEditWnd()->GetEdit().SetRange(-922000000000000.0, 922000000000000.0);
            dialog->GetEditWnd()->setText(QString::fromLatin1(c.typed));
            dialog->SendCommand(gui::IDOK, gui::BN_CLICKED);
        });
        EXPECT_EQ(view.GetColWidth(2), c.width) << c.typed;
        EXPECT_EQ(view.GetColWidth(3), c.width) << c.typed;
        EXPECT_EQ(view.GetUndoName(), L"UpdateCellSizes");
        EXPECT_TRUE(document.IsModified());
    }
    Select(CGXRange(2, 2));
    EXPECT_FALSE(Update(CBaseGridView::ID_COL_WIDTH).m_enabled);
}

TEST_F(BaseGridViewTest, GridDimensionsRefusedWhenObjectsWouldBeCut)
{
    const int32_t rowHeight = view.GetDefaultRowHeight();
    view.occupied = CGXRange(150, 2, 151, 3);
    auto setDimensions = [&](const wchar_t* rows, const wchar_t* height) {
        RunModal(CBaseGridView::ID_GRID_DIMENSIONS, [=](QWidget& modal) {
            auto* dialog = dynamic_cast<CGridFormatOptions*>(&modal);
            ASSERT_NE(dialog, nullptr);
            gui::SetWindowTextOf(dialog->GetDlgItem(CGridFormatOptions::kRowsId), rows);
            gui::SetWindowTextOf(dialog->GetDlgItem(CGridFormatOptions::kRowHeightId), height);
            dialog->SendCommand(gui::IDOK, gui::BN_CLICKED);
        });
    };
    setDimensions(L"100", L"30");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"Cannot set the new grid dimensions as this would hide grid objects");
    EXPECT_EQ(view.GetRowCount(), 200u);
    EXPECT_EQ(view.GetDefaultRowHeight(), rowHeight);

    // A thousand rows and more widen the header column for four digits.
    const int32_t headerWidth = view.GetColWidth(0);
    setDimensions(L"1200", L"30");
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(view.GetRowCount(), 1200u);
    EXPECT_EQ(view.GetDefaultRowHeight(), 30);
    EXPECT_GT(view.GetColWidth(0), headerWidth);
    EXPECT_EQ(view.GetUndoName(), L"GridDimensions");
}

TEST_F(BaseGridViewTest, FontEmphasisAndAlignmentFollowTheAnchorCell)
{
    Select(CGXRange(2, 2, 3, 3));
    gui::CCmdUI ui = Update(CBaseGridView::ID_BOLD);
    EXPECT_TRUE(ui.m_enabled);
    EXPECT_EQ(ui.m_check, 0);
    Run(CBaseGridView::ID_BOLD);
    EXPECT_EQ(view.LookupStyleRowCol(3, 3).GetFont().GetWeight(), 700);
    EXPECT_EQ(Update(CBaseGridView::ID_BOLD).m_check, 1);
    Run(CBaseGridView::ID_BOLD);
    EXPECT_EQ(view.LookupStyleRowCol(3, 3).GetFont().GetWeight(), 400);

    Run(CBaseGridView::ID_ALIGN_RIGHT);
    EXPECT_EQ(view.LookupStyleRowCol(2, 3).GetHorizontalAlignment(), gridmodel::GXHorizontalAlignment::right);
    EXPECT_EQ(Update(CBaseGridView::ID_ALIGN_RIGHT).m_check, 1);
    EXPECT_EQ(Update(CBaseGridView::ID_ALIGN_LEFT).m_check, 0);

    // An anchor beyond the grid: disabled, nothing applied.
    Select(CGXRange(300, 2));
    EXPECT_FALSE(Update(CBaseGridView::ID_ITALIC).m_enabled);
}

TEST_F(BaseGridViewTest, PrintSettingsReplaceThePropertiesAndMayBecomeDefaults)
{
    CRecordingPrintDefaults defaults;
    IGridPrintDefaults* previous = SetGridPrintDefaults(&defaults);
    for (bool keep : {false, true})
    {
        document.SetModifiedFlag(false);
        RunModal(CBaseGridView::ID_FILE_PAGE_SETUP, [keep](QWidget& modal) {
            auto* dialog = dynamic_cast<gui::CGXPrintPropertiesDialog*>(&modal);
            ASSERT_NE(dialog, nullptr);
            gui::CheckDlgButton(dialog, gui::CGXPrintPropertiesDialog::kGridLines, keep ? 0 : 1);
            gui::CheckDlgButton(dialog, gui::CGXPrintPropertiesDialog::kSaveAsDefault, keep ? 1 : 0);
            dialog->SendCommand(gui::IDOK, gui::BN_CLICKED);
        });
        EXPECT_EQ(view.GetParam()->GetProperties().GetPrintSwitch(gridmodel::CGXProperties::printGridLines), !keep);
        EXPECT_TRUE(document.IsModified());
    }
    ASSERT_EQ(defaults.written.size(), 1u);
    EXPECT_FALSE(defaults.written[0].GetPrintSwitch(gridmodel::CGXProperties::printGridLines));

    // A trading view keeps its document unmarked.
    view.SetKitMarksDocument(false);
    document.SetModifiedFlag(false);
    RunModal(CBaseGridView::ID_HEADER_FOOTER, [](QWidget& modal) {
        auto* dialog = dynamic_cast<gui::CDialog*>(&modal);
        ASSERT_NE(dialog, nullptr);
        dialog->SendCommand(gui::IDOK, gui::BN_CLICKED);
    });
    EXPECT_FALSE(document.IsModified());
    // A new grid starts from the defaults.
    CBaseGridView fresh;
    fresh.GetSetup().CreateParam(fresh);
    EXPECT_FALSE(fresh.GetParam()->GetProperties().GetPrintSwitch(gridmodel::CGXProperties::printGridLines));
    SetGridPrintDefaults(previous);
}

TEST_F(BaseGridViewTest, SizeChangesMarkTheDocumentAndFunctorsRunTheKit)
{
    view.SetRowHeight(4, 4, 33);
    EXPECT_TRUE(document.IsModified());

    const ROWCOL rows = view.GetRowCount();
    CRowColInserter insert(view, &CBaseGridView::KitInsertRows, 2, 3, nullptr, nullptr, nullptr, 0,
                           gridmodel::kUpdateNow, gridmodel::cmdDo);
    EXPECT_FALSE(insert.IsRemoval());
    EXPECT_TRUE(insert());
    EXPECT_EQ(view.GetRowCount(), rows + 3);
    CRowColRemover remove(view, &CBaseGridView::KitRemoveRows, 2, 4, gridmodel::kUpdateNow, gridmodel::cmdDo);
    EXPECT_TRUE(remove.IsRemoval());
    EXPECT_TRUE(remove());
    EXPECT_EQ(view.GetRowCount(), rows);
}
}
