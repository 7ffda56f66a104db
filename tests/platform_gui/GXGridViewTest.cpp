// The grid window over the grid model: frozen panes, covered blocks, hidden
// rows, zoom, the key hook, editing by typing, cell controls by id, the
// redraw lock and the clipboard forms.

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <utility>

#include "platform/gridmodel/GXGridParam.h"
#include "platform/gridmodel/GXProperties.h"
#include "platform/gui/GXGridView.h"
#include "platform/gui/GXUserAttributes.h"
#include "platform/gui/ToolTipCtrl.h"
#include "tests/support/gui/GuiTest.h"

namespace gx_grid_view_test
{
using gridmodel::CGXRange;
using gridmodel::CGXStyle;

// A view whose key hook swallows F2 and the letter q, and that counts its
// drawing passes through the hook.
class CHookedGrid : public gui::CGXGridView
{
public:
    bool OnGridKeyDown(QKeyEvent& event) override
    {
        seen.push_back(event.key());
        if (event.key() == Qt::Key_Q || event.key() == Qt::Key_F2)
            return true;
        return gui::CGXGridView::OnGridKeyDown(event);
    }
    void OnGridDrawn() override { ++drawn; }
    bool OnGridContextMenu(QContextMenuEvent&, gridmodel::ROWCOL row, gridmodel::ROWCOL col) override
    {
        menus.emplace_back(row, col);
        return true;
    }
    std::vector<int> seen;
    int drawn = 0;
    std::vector<std::pair<gridmodel::ROWCOL, gridmodel::ROWCOL>> menus;
};

// A control of the program's: upper-case letters only.
class CUpperControl : public gui::CGXControl
{
public:
    CUpperControl() : gui::CGXControl(40001) {}
    bool ValidateChar(wchar_t ch) override { return ch >= L'A' && ch <= L'Z'; }
};

struct GXGridViewTest : ::testing::Test
{
    testsupport::CGuiApplication app;
    CHookedGrid grid;

    void SetUp() override
    {
        grid.SetRowCount(200, gridmodel::kUpdateNone);
        grid.SetColCount(50, gridmodel::kUpdateNone);
        grid.SyncLayout();
        grid.resize(640, 400);
        grid.show();
        QApplication::setActiveWindow(&grid);
        grid.setFocus();
        testsupport::ProcessEvents();
    }
    QModelIndex Index(int row, int col) { return grid.model()->index(row - 1, col - 1); }
    std::wstring Value(gridmodel::ROWCOL row, gridmodel::ROWCOL col) { return grid.GetValueRowCol(row, col); }
};

TEST_F(GXGridViewTest, FrozenRowsAndColumnsStayWhileTheGridScrolls)
{
    ASSERT_TRUE(grid.SetFrozenRows(2));
    ASSERT_TRUE(grid.SetFrozenCols(1));
    grid.SetValueRange(CGXRange(1, 1), L"corner");
    ASSERT_NE(grid.GetFrozenRowsView(), nullptr);
    ASSERT_NE(grid.GetFrozenColsView(), nullptr);
    ASSERT_NE(grid.GetFrozenCornerView(), nullptr);
    QTableView& rows = *grid.GetFrozenRowsView();
    EXPECT_FALSE(rows.isRowHidden(1));
    EXPECT_TRUE(rows.isRowHidden(2));
    const QRect before = grid.GetFrozenCornerView()->visualRect(Index(1, 1));

    grid.scrollTo(Index(180, 40));
    testsupport::ProcessEvents();
    EXPECT_GT(grid.verticalScrollBar()->value(), 100);
    EXPECT_GT(grid.horizontalScrollBar()->value(), 20);
    // The corner and the frozen rows do not scroll down, the frozen rows and
    // columns follow the other axis.
    EXPECT_EQ(grid.GetFrozenCornerView()->visualRect(Index(1, 1)), before);
    EXPECT_EQ(rows.verticalScrollBar()->value(), 0);
    EXPECT_EQ(rows.horizontalScrollBar()->value(), grid.horizontalScrollBar()->value());
    EXPECT_EQ(grid.GetFrozenColsView()->verticalScrollBar()->value(), grid.verticalScrollBar()->value());
    // A click on the frozen corner hits its cell.
    gridmodel::ROWCOL row = 0;
    gridmodel::ROWCOL col = 0;
    const QPoint corner =
        grid.viewport()->mapFromGlobal(grid.GetFrozenCornerView()->viewport()->mapToGlobal(before.center()));
    EXPECT_EQ(grid.HitTest(corner, row, col), gui::GX_CELLHIT);
    EXPECT_EQ(row, 1u);
    EXPECT_EQ(col, 1u);

    // Editing a scrolled cell leaves the frozen panes where they are.
    grid.SetCurrentCell(180, 40);
    QTest::keyClick(&grid, Qt::Key_Z);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    testsupport::ProcessEvents();
    EXPECT_EQ(Value(180, 40), L"z");
    EXPECT_EQ(grid.GetFrozenCornerView()->visualRect(Index(1, 1)), before);

    ASSERT_TRUE(grid.SetFrozenRows(0));
    EXPECT_EQ(grid.GetFrozenRowsView(), nullptr);
    EXPECT_EQ(grid.GetFrozenCornerView(), nullptr);
}

TEST_F(GXGridViewTest, CoveredBlocksHiddenRowsAndZoom)
{
    ASSERT_TRUE(grid.SetCoveredCellsRowCol(5, 2, 6, 4));
    EXPECT_EQ(grid.rowSpan(4, 1), 2);
    EXPECT_EQ(grid.columnSpan(4, 1), 3);
    const QRect block = grid.CalcRectFromRowCol(5, 2);
    // The rectangle leaves out the grid line at its right and bottom.
    EXPECT_EQ(block.width(), 3 * gridmodel::CGXGridParam::kDefaultColWidth - 1);
    EXPECT_EQ(block.height(), 2 * gridmodel::CGXGridParam::kDefaultRowHeight - 1);
    // A point inside the block hits its top-left cell, and a click selects it
    // as one.
    gridmodel::ROWCOL row = 0;
    gridmodel::ROWCOL col = 0;
    EXPECT_EQ(grid.HitTest(block.bottomRight() - QPoint(2, 2), row, col), gui::GX_CELLHIT);
    EXPECT_EQ(row, 5u);
    EXPECT_EQ(col, 2u);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, block.bottomRight() - QPoint(2, 2));
    EXPECT_EQ(grid.currentIndex(), Index(5, 2));
    EXPECT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(row, 5u);
    EXPECT_EQ(col, 2u);

    ASSERT_TRUE(grid.HideRows(3, 3));
    EXPECT_EQ(grid.GetRowHeight(3), 0);
    EXPECT_TRUE(grid.isRowHidden(2));
    EXPECT_EQ(grid.rowViewportPosition(3), grid.rowViewportPosition(1) + grid.rowHeight(1));

    grid.SetZoom(150);
    EXPECT_EQ(grid.columnWidth(0), gridmodel::CGXGridParam::kDefaultColWidth * 3 / 2);
    EXPECT_EQ(grid.rowHeight(0), gridmodel::CGXGridParam::kDefaultRowHeight * 3 / 2);
    EXPECT_EQ(grid.model()->data(Index(1, 1), Qt::FontRole).value<QFont>().pointSizeF(), 15.0);
    EXPECT_EQ(grid.CalcRectFromRowCol(5, 2).width(), 3 * gridmodel::CGXGridParam::kDefaultColWidth * 3 / 2 - 1);
    EXPECT_TRUE(grid.isRowHidden(2));
}

TEST_F(GXGridViewTest, AClickMakesTheFormerCurrentCellCurrentAgainAfterItWasCleared)
{
    const QPoint inside = grid.CalcRectFromRowCol(3, 2).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, inside);
    gridmodel::ROWCOL row = 0;
    gridmodel::ROWCOL col = 0;
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    ASSERT_TRUE(grid.SetCurrentCell(gridmodel::kInvalidRowCol, gridmodel::kInvalidRowCol));
    EXPECT_FALSE(grid.GetCurrentCell(row, col));
    // The same cell clicked again is current again (the commands of a cell's
    // context menu are those of the current cell).
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, inside);
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(row, 3u);
    EXPECT_EQ(col, 2u);
}

TEST_F(GXGridViewTest, TheKeyHookSeesKeysFirstAndTypingEditsTheCell)
{
    grid.SetCurrentCell(1, 1);
    QTest::keyClick(&grid, Qt::Key_Q);
    EXPECT_EQ(grid.seen, std::vector<int>{Qt::Key_Q});
    EXPECT_FALSE(grid.IsCurrentCellEditing());

    // A typed character begins an edit with it; Tab stores it and moves on.
    QTest::keyClick(&grid, Qt::Key_A);
    ASSERT_TRUE(grid.IsCurrentCellEditing());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_B);
    EXPECT_EQ(editor->text(), QStringLiteral("ab"));
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(Value(1, 1), L"ab");
    EXPECT_EQ(grid.currentIndex(), Index(1, 2));
    EXPECT_TRUE(grid.CanUndo());

    // Escape drops the edit.
    QTest::keyClick(&grid, Qt::Key_Z);
    ASSERT_TRUE(grid.IsCurrentCellEditing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(Value(1, 2), L"");
    EXPECT_FALSE(grid.IsCurrentCellEditing());
}

TEST_F(GXGridViewTest, CellsUseTheControlTheirStyleNames)
{
    grid.RegisterControl(std::make_unique<CUpperControl>());
    CGXStyle upper;
    upper.SetControl(40001);
    grid.SetStyleRange(CGXRange(2, 1), &upper);
    CGXStyle fixed;
    fixed.SetControl(gui::GX_IDS_CTRL_STATIC).SetValue(L"label");
    grid.SetStyleRange(CGXRange(3, 1), &fixed);
    EXPECT_EQ(grid.GetControl(1, 1)->GetId(), gui::GX_IDS_CTRL_EDIT);
    EXPECT_EQ(grid.GetControl(2, 1)->GetId(), 40001u);
    // An id nobody registered falls back to the edit.
    CGXStyle unknown;
    unknown.SetControl(1234);
    grid.SetStyleRange(CGXRange(4, 1), &unknown);
    EXPECT_EQ(grid.GetControl(4, 1)->GetId(), gui::GX_IDS_CTRL_EDIT);

    // The program's character filter drops what it refuses.
    grid.SetCurrentCell(2, 1);
    QTest::keyClicks(&grid, QStringLiteral("A"));
    ASSERT_TRUE(grid.IsCurrentCellEditing());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("b1C"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    testsupport::ProcessEvents();
    EXPECT_EQ(Value(2, 1), L"AC");

    // The static text does not edit.
    grid.SetCurrentCell(3, 1);
    QTest::keyClicks(&grid, QStringLiteral("x"));
    EXPECT_FALSE(grid.IsCurrentCellEditing());
    EXPECT_EQ(Value(3, 1), L"label");
}

TEST_F(GXGridViewTest, CopyOffersTheTextAndTheBlockAndPasteReadsThemBack)
{
    grid.SetValueRange(CGXRange(1, 1), L"a");
    grid.SetValueRange(CGXRange(1, 2), L"b");
    grid.SelectRange(CGXRange(1, 1, 1, 2));
    std::unique_ptr<QMimeData> data = grid.MakeCopyData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("a\tb\r\n"));
    ASSERT_TRUE(data->hasFormat(gui::CGXGridView::BlockFormat()));

    grid.SetCurrentCell(10, 3);
    ASSERT_TRUE(grid.PasteFrom(*data));
    EXPECT_EQ(Value(10, 3), L"a");
    EXPECT_EQ(Value(10, 4), L"b");

    // Malformed block bytes change nothing.
    QMimeData broken;
    broken.setData(gui::CGXGridView::BlockFormat(), QByteArray("\x05\x00\x00\x00\xff", 5));
    broken.setText(QStringLiteral("x"));
    grid.SetCurrentCell(20, 1);
    EXPECT_FALSE(grid.PasteFrom(broken));
    EXPECT_EQ(Value(20, 1), L"");

    // Text alone pastes as text.
    QMimeData text;
    text.setText(QStringLiteral("1\t2\r\n3\t4\r\n"));
    ASSERT_TRUE(grid.PasteFrom(text));
    EXPECT_EQ(Value(21, 2), L"4");

    // Through the system clipboard with the keys.
    grid.SelectRange(CGXRange(1, 1, 1, 2));
    grid.SetCurrentCell(1, 1);
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a\tb\r\n"));
}

TEST_F(GXGridViewTest, TheRedrawLockHoldsRepaintsUntilItEnds)
{
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(grid.model(), &QAbstractItemModel::modelReset);
    grid.GetParam()->SetLockUpdate(true);
    for (gridmodel::ROWCOL r = 1; r <= 10; ++r)
        grid.SetValueRange(CGXRange(r, 1), L"v");
    grid.SetColWidth(2, 2, 100);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(reset.count(), 0);
    grid.GetParam()->SetLockUpdate(false);
    grid.Invalidate(true);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(grid.columnWidth(1), 100);

    const int before = grid.drawn;
    grid.viewport()->update();
    testsupport::ProcessEvents();
    EXPECT_GT(grid.drawn, before);
    EXPECT_EQ(grid.GetDrawCount(), grid.drawn);
}

TEST_F(GXGridViewTest, Screenshot)
{
    for (gridmodel::ROWCOL r = 1; r <= 12; ++r)
        for (gridmodel::ROWCOL c = 1; c <= 8; ++c)
            grid.SetValueRange(CGXRange(r, c), std::to_wstring(r * 100 + c));
    CGXStyle bold;
    bold.SetFont(gridmodel::CGXFont().SetBold(true)).SetInterior(RGB(255, 255, 192));
    bold.SetHorizontalAlignment(gridmodel::GXHorizontalAlignment::centre);
    grid.SetStyleRange(CGXRange(5, 3), &bold);
    grid.SetValueRange(CGXRange(5, 3), L"covered block");
    grid.SetCoveredCellsRowCol(5, 3, 7, 5);
    grid.SetFrozenRows(2);
    grid.SetFrozenCols(1);
    // Scrolled down by two rows: rows 3 and 4 lie under the frozen ones.
    grid.verticalScrollBar()->setValue(2);
    testsupport::ProcessEvents();
    testsupport::GrabToPng(grid, "grid_view_frozen_covered");
}

// A view that counts how many header cells were read.
class CHeaderCountingGrid : public gui::CGXGridView
{
public:
    std::wstring GetCellText(gridmodel::ROWCOL row, gridmodel::ROWCOL col) override
    {
        if (row == 0 || col == 0)
            ++headerReads;
        return gui::CGXGridView::GetCellText(row, col);
    }
    int headerReads = 0;
};

TEST_F(GXGridViewTest, HeadersReadOnlyTheCellsTheyShow)
{
    // A workbook builds a grid for each sheet, most of them behind other
    // tabs: the headers hold one size each, so laying a grid out reads no
    // header cell, and showing it reads the ones that show, however many
    // rows and columns the sheet has.
    const auto headerReads = [](gridmodel::ROWCOL rows, gridmodel::ROWCOL cols, bool shown) {
        CHeaderCountingGrid counting;
        counting.SetRowCount(rows, gridmodel::kUpdateNone);
        counting.SetColCount(cols, gridmodel::kUpdateNone);
        counting.SyncLayout();
        counting.resize(640, 400);
        if (shown)
            counting.show();
        testsupport::ProcessEvents();
        const int reads = counting.headerReads;
        if (shown)
        {
            // The cells start where the headers of fixed size end.
            EXPECT_EQ(counting.horizontalHeader()->height(), counting.GetRowHeight(0));
            EXPECT_EQ(counting.verticalHeader()->width(), counting.GetColWidth(0));
            EXPECT_EQ(counting.viewport()->geometry().topLeft(),
                      QPoint(counting.GetColWidth(0), counting.GetRowHeight(0)) +
                          counting.contentsRect().topLeft());
        }
        return reads;
    };
    EXPECT_EQ(headerReads(2000, 200, false), 0);
    const int few = headerReads(10, 5, true);
    const int many = headerReads(2000, 200, true);
    EXPECT_GT(few, 0);
    EXPECT_LT(many, 3 * few) << few << " header cells read for 10 x 5, " << many << " for 2000 x 200";
}

void MovePointerOver(QWidget& widget, const QPoint& point)
{
    QMouseEvent move(QEvent::MouseMove, point, widget.mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

// Cell tips show the whole text of a cell too narrow for it once the pointer
// has rested for the delay; a cell whose text fits has none, and a click
// takes the tip away.
TEST_F(GXGridViewTest, CellTipsShowTheWholeTextOfANarrowCellAfterTheDelay)
{
    const std::wstring longText = L"a text far too long for its narrow column";
    grid.SetValueRange(CGXRange(2, 2), longText);
    grid.SetValueRange(CGXRange(3, 2), L"short");
    EXPECT_EQ(grid.GetCellTipText(2, 2), longText);
    EXPECT_EQ(grid.GetCellTipText(3, 2), L"");
    EXPECT_EQ(grid.GetCellTipText(4, 2), L"");
    grid.EnableCellTips(true, 80);
    gui::CToolTipCtrl* tips = grid.GetCellTips();
    ASSERT_NE(tips, nullptr);
    QWidget& viewport = *grid.viewport();
    const QPoint longCell = grid.CalcRectFromRowCol(2, 2).center();
    const QPoint shortCell = grid.CalcRectFromRowCol(3, 2).center();

    MovePointerOver(viewport, longCell);
    EXPECT_FALSE(tips->IsTipShown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tips->IsTipShown(); }, 3000));
    EXPECT_TRUE(tips->GetTipWindow()->text().contains(QStringLiteral("far too long for its narrow column")));
    testsupport::GrabToPng(*tips->GetTipWindow(), "grid_cell_tip");

    MovePointerOver(viewport, shortCell);
    EXPECT_FALSE(tips->IsTipShown());
    QTest::qWait(200);
    EXPECT_FALSE(tips->IsTipShown());

    MovePointerOver(viewport, longCell);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tips->IsTipShown(); }, 3000));
    QTest::mousePress(&viewport, Qt::LeftButton, Qt::NoModifier, longCell);
    EXPECT_FALSE(tips->IsTipShown());
    QTest::mouseRelease(&viewport, Qt::LeftButton, Qt::NoModifier, longCell);

    // The frozen rows show tips too.
    grid.SetValueRange(CGXRange(1, 3), longText);
    ASSERT_TRUE(grid.SetFrozenRows(1));
    QWidget& frozen = *grid.GetFrozenRowsView()->viewport();
    const QPoint frozenCell = frozen.mapFromGlobal(viewport.mapToGlobal(grid.CalcRectFromRowCol(1, 3).center()));
    ASSERT_TRUE(frozen.rect().contains(frozenCell));
    MovePointerOver(frozen, frozenCell);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tips->IsTipShown(); }, 3000));
    EXPECT_EQ(tips->GetTipText(), longText);

    grid.EnableCellTips(false);
    EXPECT_EQ(grid.GetCellTips(), nullptr);
}

// A tip's title goes in bold above its (escaped) text; the pop-down delay
// hides it, and a deactivated tip does not show.
TEST(ToolTipCtrlTest, TitleTextPopDownAndDeactivation)
{
    testsupport::CGuiApplication app;
    QWidget tool;
    tool.resize(200, 100);
    tool.show();
    gui::CToolTipCtrl tip(tool);
    tip.SetTitle(L"Bid");
    tip.UpdateTipText(L"a < b\nfrom the desk");
    tip.SetDelayTime(gui::CToolTipCtrl::TTDT_INITIAL, 0);
    tip.SetDelayTime(gui::CToolTipCtrl::TTDT_RESHOW, 0);
    tip.SetDelayTime(gui::CToolTipCtrl::TTDT_AUTOPOP, 100);
    // The tool's mouse events reach the tip through RelayEvent.
    auto RelayMove = [&](const QPoint& point) {
        const QMouseEvent move(QEvent::MouseMove, point, tool.mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                               Qt::NoModifier);
        tip.RelayEvent(move);
    };

    RelayMove(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tip.IsTipShown(); }, 3000));
    EXPECT_EQ(tip.GetTipWindow()->text(), QStringLiteral("<b>Bid</b><br>a &lt; b<br>from the desk"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tip.IsTipShown(); }, 3000));

    tip.Activate(false);
    RelayMove(QPoint(20, 10));
    QTest::qWait(50);
    EXPECT_FALSE(tip.IsTipShown());
    tip.Activate(true);
    RelayMove(QPoint(30, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tip.IsTipShown(); }, 3000));
    tip.UpdateTipText(L"");
    EXPECT_FALSE(tip.IsTipShown());
}

// Drag and drop: the flags decide what a drag carries and what a drop takes;
// the grid's own drag moves or copies the cells, other data is pasted at the
// cell, and refused data or a drop beside the cells changes nothing.
TEST_F(GXGridViewTest, DragsCarryWhatTheFlagsSayAndDropsMoveCopyOrPaste)
{
    grid.SetValueRange(CGXRange(2, 2), L"a");
    grid.SetValueRange(CGXRange(2, 3), L"b");
    grid.SelectRange(CGXRange(2, 2, 2, 3));
    EXPECT_EQ(grid.MakeDragData(), nullptr);

    struct
    {
        unsigned flags;
        bool text, block;
    } carried[] = {
        {gui::GX_DNDTEXT, true, false},
        {gui::GX_DNDSTYLES, false, true},
        {0x138, true, true},
    };
    for (const auto& c : carried)
    {
        grid.EnableOleDataSource(c.flags);
        const std::unique_ptr<QMimeData> data = grid.MakeDragData();
        ASSERT_NE(data, nullptr) << c.flags;
        EXPECT_EQ(data->hasText(), c.text) << c.flags;
        EXPECT_EQ(data->hasFormat(gui::CGXGridView::BlockFormat()), c.block) << c.flags;
    }
    EXPECT_TRUE(grid.dragEnabled());

    grid.EnableOleDropTarget(0xD8);
    std::unique_ptr<QMimeData> own = grid.MakeDragData();
    // A drop on the drag's own cell or off the grid does nothing.
    EXPECT_FALSE(grid.DropData(*own, 2, 2, Qt::MoveAction));
    EXPECT_FALSE(grid.DropData(*own, 0, 4, Qt::MoveAction));
    EXPECT_FALSE(grid.DropData(*own, 201, 4, Qt::MoveAction));
    ASSERT_TRUE(grid.DropData(*own, 10, 5, Qt::CopyAction));
    EXPECT_EQ(Value(10, 5), L"a");
    EXPECT_EQ(Value(2, 2), L"a");
    ASSERT_TRUE(grid.DropData(*own, 20, 1, Qt::MoveAction));
    EXPECT_EQ(Value(20, 2), L"b");
    EXPECT_EQ(Value(2, 2), L"");
    EXPECT_EQ(Value(2, 3), L"");

    // Data from elsewhere: the text pasted at the cell, through the drop event.
    QMimeData foreign;
    foreign.setText(QStringLiteral("x\ty\r\n"));
    const QPoint target = grid.CalcRectFromRowCol(5, 2).center();
    QDragEnterEvent enter(target, Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(target), Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(Value(5, 2), L"x");
    EXPECT_EQ(Value(5, 3), L"y");
    // Dropped on a frozen row, the data lands on that row's cell.
    ASSERT_TRUE(grid.SetFrozenRows(1));
    QWidget& frozen = *grid.GetFrozenRowsView()->viewport();
    const QPoint frozenCell = grid.GetFrozenRowsView()->visualRect(Index(1, 4)).center();
    QDragEnterEvent frozenEnter(frozenCell, Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frozen, &frozenEnter);
    EXPECT_TRUE(frozenEnter.isAccepted());
    QDropEvent frozenDrop(QPointF(frozenCell), Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frozen, &frozenDrop);
    EXPECT_TRUE(frozenDrop.isAccepted());
    EXPECT_EQ(Value(1, 4), L"x");

    // A malformed block, foreign data without the foreign flag, or a form
    // the target does not take change nothing.
    QMimeData broken;
    broken.setData(gui::CGXGridView::BlockFormat(), QByteArray("\x05\x00\x00\x00zz", 6));
    EXPECT_FALSE(grid.DropData(broken, 7, 7, Qt::CopyAction));
    grid.EnableOleDropTarget(gui::GX_DNDTEXT | gui::GX_DNDSTYLES);
    EXPECT_FALSE(grid.DropData(foreign, 8, 8, Qt::CopyAction));
    grid.EnableOleDropTarget(gui::GX_DNDSTYLES | gui::GX_DNDFOREIGN);
    EXPECT_FALSE(grid.CanDrop(foreign));
    EXPECT_EQ(Value(7, 7), L"");
    EXPECT_EQ(Value(8, 8), L"");
    // The grid's own drag names its range; a forged one is checked.
    QMimeData forged;
    forged.setData(gui::CGXGridView::BlockFormat(), own->data(gui::CGXGridView::BlockFormat()));
    forged.setData(QStringLiteral("application/x-zentry-grid-drag-source"),
                   own->data(QStringLiteral("application/x-zentry-grid-drag-source")).replace(",2,", ",9999999,"));
    EXPECT_FALSE(grid.DropData(forged, 30, 1, Qt::MoveAction));
    EXPECT_EQ(Value(30, 1), L"");
}
}

namespace gx_grid_view_test
{
// Pixels darker than mid-grey in a rectangle of an image (text strokes).
int DarkPixels(const QImage& image, const QRect& rect)
{
    int dark = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128)
                ++dark;
    return dark;
}

QImage GrabViewport(gui::CGXGridView& view)
{
    testsupport::ProcessEvents();
    return view.viewport()->grab().toImage();
}

// Equal texts that merge across show as one cell: one span without the grid
// line inside, hit and made current as its top-left cell, and split again
// when a text changes. A wide text floats over its empty neighbours, and
// stops at one that holds text.
TEST_F(GXGridViewTest, MergedRunsShowAsOneCellAndWideTextFloats)
{
    CGXStyle merging;
    merging.SetMergeCell(gridmodel::GX_MERGE_HORIZONTAL);
    grid.SetStyleRange(CGXRange(2, 1, 2, 10), &merging);
    for (gridmodel::ROWCOL c = 2; c <= 4; ++c)
    {
        grid.SetValueRange(CGXRange(2, c), L"same");
        grid.SetValueRange(CGXRange(3, c), L"same");
    }
    const std::wstring wide = L"a wide text that floats over three empty cells";
    grid.SetValueRange(CGXRange(5, 1), wide);
    grid.SetValueRange(CGXRange(6, 1), wide);
    grid.SetValueRange(CGXRange(6, 2), L"x");
    const QImage before = GrabViewport(grid);
    grid.SetMergeCellsMode(gridmodel::CGXGridCore::gxnMergeDelayEval, true);
    grid.SetFloatCellsMode(gridmodel::CGXGridCore::gxnFloatDelayEval, true);
    const QImage after = GrabViewport(grid);

    EXPECT_EQ(grid.columnSpan(1, 1), 3);
    EXPECT_EQ(grid.columnSpan(2, 1), 1);
    const QRect run = grid.CalcRectFromRowCol(2, 2);
    EXPECT_EQ(run.width(), 3 * gridmodel::CGXGridParam::kDefaultColWidth - 1);
    gridmodel::ROWCOL row = 0;
    gridmodel::ROWCOL col = 0;
    EXPECT_EQ(grid.HitTest(run.topRight() + QPoint(-3, 3), row, col), gui::GX_CELLHIT);
    EXPECT_EQ(std::make_pair(row, col), std::make_pair(gridmodel::ROWCOL(2), gridmodel::ROWCOL(2)));
    grid.SetCurrentCell(2, 4);
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(std::make_pair(row, col), std::make_pair(gridmodel::ROWCOL(2), gridmodel::ROWCOL(2)));

    // The grid line between the run's first two cells is gone in row 2 and
    // still there in row 3 (no merging there).
    const int lineX = grid.columnViewportPosition(1) + grid.columnWidth(1) - 1;
    const int row2Y = grid.rowViewportPosition(1) + grid.rowHeight(1) / 2;
    const int row3Y = grid.rowViewportPosition(2) + grid.rowHeight(2) / 2;
    EXPECT_EQ(after.pixel(lineX, row3Y), before.pixel(lineX, row2Y));
    EXPECT_NE(after.pixel(lineX, row2Y), after.pixel(lineX, row3Y));
    // The run's text shows once, in its first column.
    const QRect column3Row2(grid.columnViewportPosition(2), grid.rowViewportPosition(1), grid.columnWidth(2) - 1,
                            grid.rowHeight(1) - 1);
    EXPECT_EQ(DarkPixels(after, column3Row2), 0);
    EXPECT_GT(DarkPixels(before, column3Row2), 10);

    // The wide text shows in column 3 of row 5 only while it floats, never in
    // row 6 where "x" stops it.
    const QRect column3Row5 = grid.visualRect(Index(5, 3));
    EXPECT_EQ(DarkPixels(before, column3Row5), 0);
    EXPECT_GT(DarkPixels(after, column3Row5), 10);
    EXPECT_EQ(DarkPixels(after, grid.visualRect(Index(6, 3))), 0);
    testsupport::GrabToPng(grid, "grid_view_merged_floating");

    // A changed text splits the run.
    grid.SetValueRange(CGXRange(2, 3), L"other");
    EXPECT_EQ(grid.columnSpan(1, 1), 1);
    grid.SetFloatCellsMode(gridmodel::CGXGridCore::gxnFloatDisable, true);
    EXPECT_EQ(DarkPixels(GrabViewport(grid), column3Row5), 0);
}

// Records the region the viewport paints.
class CPaintedRegion : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion Take()
    {
        testsupport::ProcessEvents();
        return std::exchange(painted, QRegion());
    }
    QRegion painted;
};

// A changed cell paints its rows again across the whole width, with every
// covered block and merged run those rows cut, and the pixels a thick border
// reaches past them, nothing else; a change that splits a merged run paints
// the whole view again.
TEST_F(GXGridViewTest, AChangedCellPaintsOnlyItsRowsAndTheSpansTheyCut)
{
    ASSERT_TRUE(grid.SetCoveredCellsRowCol(5, 2, 7, 3));
    CGXStyle merging;
    merging.SetMergeCell(gridmodel::GX_MERGE_VERTICAL);
    grid.SetStyleRange(CGXRange(10, 2, 14, 2), &merging);
    for (gridmodel::ROWCOL r = 10; r <= 12; ++r)
        grid.SetValueRange(CGXRange(r, 2), L"same");
    grid.SetMergeCellsMode(gridmodel::CGXGridCore::gxnMergeDelayEval, true);
    ASSERT_EQ(grid.rowSpan(9, 1), 3);
    CPaintedRegion region;
    grid.viewport()->installEventFilter(&region);
    region.Take();
    const auto rows = [this](int first, int last) {
        const int top = grid.rowViewportPosition(first - 1);
        const int bottom = grid.rowViewportPosition(last - 1) + grid.rowHeight(last - 1);
        return QRegion(0, top, grid.viewport()->width(), bottom - top);
    };
    const struct
    {
        CGXRange changed;
        QRegion painted;
    } cases[] = {
        {CGXRange(2, 4), rows(2, 2)},
        {CGXRange(3, 1, 3, 20), rows(3, 3)},
        {CGXRange(6, 9), rows(5, 7)},    // the covered block's rows
        {CGXRange(11, 5), rows(10, 12)}, // the merged run's rows
        {CGXRange(8, 1, 9, 1), rows(8, 9)},
    };
    for (const auto& row : cases)
    {
        grid.SetValueRange(row.changed, L"new");
        // The pixels a thick border reaches past the rows are painted too.
        const QRegion painted = region.Take();
        const QRect band = row.painted.boundingRect();
        EXPECT_TRUE((row.painted - painted).isEmpty()) << row.changed.top << ',' << row.changed.left;
        EXPECT_TRUE((painted - band.adjusted(0, -2, 0, 2)).isEmpty()) << row.changed.top << ',' << row.changed.left;
    }

    // A thick top border is drawn about the cell's edge, partly in the row
    // above, which is painted again as far as it reaches.
    for (const uint16_t width : {2, 3, 4})
    {
        CGXStyle bordered;
        bordered.SetBorders(gridmodel::borderTop, gridmodel::CGXPen(gridmodel::CGXPen::solidLine, width, RGB(0, 0, 0)));
        grid.SetStyleRange(CGXRange(3, 2), &bordered);
        const QRegion painted = region.Take();
        EXPECT_TRUE((rows(3, 3).translated(0, -width / 2) - painted).isEmpty()) << width;
    }

    // The run splits: every row is painted again.
    grid.SetValueRange(CGXRange(11, 2), L"other");
    EXPECT_EQ(grid.rowSpan(9, 1), 1);
    EXPECT_EQ(region.Take(), QRegion(grid.viewport()->rect()));
    grid.viewport()->removeEventFilter(&region);
}

// Merged runs lower down the grid are found once it scrolls to them.
TEST_F(GXGridViewTest, MergedRunsFollowScrolling)
{
    CGXStyle merging;
    merging.SetMergeCell(gridmodel::GX_MERGE_VERTICAL);
    grid.SetStyleRange(CGXRange().SetCols(7, 7), &merging);
    for (gridmodel::ROWCOL r = 170; r <= 173; ++r)
        grid.SetValueRange(CGXRange(r, 7), L"down");
    grid.SetMergeCellsMode(gridmodel::CGXGridCore::gxnMergeDelayEval, true);
    grid.scrollTo(Index(171, 7));
    testsupport::ProcessEvents();
    EXPECT_EQ(grid.rowSpan(169, 6), 4);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(Index(173, 7)).bottomLeft() + QPoint(3, -3));
    gridmodel::ROWCOL row = 0;
    gridmodel::ROWCOL col = 0;
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(std::make_pair(row, col), std::make_pair(gridmodel::ROWCOL(170), gridmodel::ROWCOL(7)));
}
}

namespace gx_grid_view_test
{
// The grid draws its grid lines and the area beyond its cells in its
// properties' colours, and no grid lines once both line switches are off; switched off, the wheel leaves
// the grid where it is.
TEST_F(GXGridViewTest, PropertiesColoursAndWheelSwitch)
{
    gridmodel::CGXProperties& properties = grid.GetParam()->GetProperties();
    properties.SetColour(gridmodel::CGXProperties::colourGridLines, RGB(255, 0, 0));
    properties.SetColour(gridmodel::CGXProperties::colourBackground, RGB(255, 255, 0));
    grid.SyncLayout();
    grid.SetColCount(3);
    QImage image = GrabViewport(grid);
    const QRect cell = grid.visualRect(Index(3, 3));
    const int lineX = cell.right() + 1;
    // Cells keep the standard style's white; beyond the last column lies the
    // background.
    EXPECT_EQ(QColor(image.pixel(cell.center())), QColor(255, 255, 255));
    EXPECT_EQ(QColor(image.pixel(lineX + 20, cell.center().y())), QColor(255, 255, 0));
    EXPECT_EQ(QColor(image.pixel(lineX, cell.center().y())), QColor(255, 0, 0));
    properties.SetSwitch(gridmodel::CGXProperties::displayVertLines, false);
    properties.SetSwitch(gridmodel::CGXProperties::displayHorzLines, false);
    grid.SyncLayout();
    image = GrabViewport(grid);
    EXPECT_EQ(QColor(image.pixel(lineX, cell.center().y())), QColor(255, 255, 255));

    const auto wheel = [&] {
        QWheelEvent event(QPointF(50, 50), grid.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &event);
        return grid.verticalScrollBar()->value();
    };
    grid.EnableMouseWheel(false);
    EXPECT_EQ(wheel(), 0);
    grid.EnableMouseWheel(true);
    EXPECT_GT(wheel(), 0);
}
}

namespace gx_grid_view_test
{
TEST_F(GXGridViewTest, AContextMenuIsForTheCellUnderThePointer)
{
    // As a right click arrives: at the viewport, in its co-ordinates, and
    // as the menu key arrives: at the view, in the view's.
    const QRect cell = grid.visualRect(Index(4, 3));
    const QPoint global = grid.viewport()->mapToGlobal(cell.center());
    QContextMenuEvent click(QContextMenuEvent::Mouse, cell.center(), global);
    QApplication::sendEvent(grid.viewport(), &click);
    QContextMenuEvent key(QContextMenuEvent::Keyboard, grid.mapFromGlobal(global), global);
    QApplication::sendEvent(&grid, &key);
    using Cell = std::pair<gridmodel::ROWCOL, gridmodel::ROWCOL>;
    EXPECT_EQ(grid.menus, (std::vector<Cell>{{4, 3}, {4, 3}}));
}
}

namespace gx_grid_view_test
{
// A cell lays out only the part of a long text it can show: what it draws of
// a text of the longest a formula gives (a line of mixed widths, a second
// line, a character of two halves at every place) is what the whole text
// draws, at either side and elided.
TEST(GXControlDrawing, ALongTextDrawsAsItsWholeWould)
{
    testsupport::EnsureGuiApplication();
    std::wstring line;
    for (size_t i = 0; line.size() < 32000; ++i)
        line += i % 7 == 0 ? L"W\U0001D11Ei" : L"ab";
    // Right-to-left letters of two halves (Adlam) between digits: the line
    // after a left-to-right letter shows its end at its start.
    std::wstring rightToLeft = L"A";
    for (size_t i = 0; rightToLeft.size() < 32000; ++i)
        rightToLeft += L"\U0001E900" + std::to_wstring(i % 10);
    const QRect cell(0, 0, 90, 80);
    struct Case
    {
        gridmodel::GXHorizontalAlignment alignment;
        bool elide;
    };
    // Lines that end in the separators Qt also breaks at; a text of length
    // variants, of which the first that fits shows.
    const std::wstring separated = L"1st\u2028" + line + L"\u2029" + line + L"\u2028last";
    const std::wstring variants = line + L"\u009cshort";
    // Characters of no width at the side the cell shows.
    const std::wstring noWidth(1000, L'\u200B');
    const std::wstring hidden = noWidth + L"123" + line + L"456" + noWidth;
    for (const std::wstring& text : {line + L"\n" + line.substr(1), rightToLeft, separated, variants, hidden})
    for (const Case c : {Case{gridmodel::GXHorizontalAlignment::left, false},
                         Case{gridmodel::GXHorizontalAlignment::right, false},
                         Case{gridmodel::GXHorizontalAlignment::left, true},
                         Case{gridmodel::GXHorizontalAlignment::right, true}})
    {
        CGXStyle style;
        style.SetHorizontalAlignment(c.alignment);
        if (c.elide)
            style.SetUserAttribute(gui::GX_IDS_UA_ELLIPSISTYPE, L"1");
        QImage drawn(cell.size(), QImage::Format_RGB32);
        drawn.fill(Qt::white);
        {
            QPainter painter(&drawn);
            gui::CGXControl(0).Draw(painter, cell, 1, 1, style, text, false);
        }
        QImage whole(cell.size(), QImage::Format_RGB32);
        whole.fill(Qt::white);
        {
            QPainter painter(&whole);
            painter.setPen(Qt::black);
            const QRect inner = cell.adjusted(2, 0, -2, 0);
            const int flags = (c.alignment == gridmodel::GXHorizontalAlignment::right ? Qt::AlignRight : Qt::AlignLeft) |
                              Qt::AlignTop;
            QString shown = QString::fromStdWString(text);
            if (c.elide)
            {
                QStringList lines = shown.split(QLatin1Char('\n'));
                for (QString& each : lines)
                    each = painter.fontMetrics().elidedText(each, Qt::ElideRight, inner.width());
                shown = lines.join(QLatin1Char('\n'));
            }
            painter.drawText(inner, flags, shown);
        }
        EXPECT_EQ(drawn, whole) << int(c.alignment) << c.elide;
    }
}
}

