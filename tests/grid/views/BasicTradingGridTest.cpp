// The trading grid view: key rules at the grid's edges, the shortcut table,
// routing to the covering object, scrolling objects first, merged
// recalculation requests, and rows removed with their objects as one
// undoable step.

#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "app/shell/WorkbookFrame.h"
#include "grid/interests/BaseScrollInterest.h"
#include "grid/interests/BidAskFieldsList.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/ScrollInterestRegistry.h"
#include "grid/views/BasicTradingGrid.h"
#include "grid/workbook/GridSheet.h"
#include "tests/grid/GridTesting.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/gui/GuiTest.h"

namespace basic_trading_grid_test
{
using gridmodel::CGXRange;
using gridmodel::ROWCOL;
using namespace gridtest;

// An object that records the cell messages it is handed.
class CRoutedObject : public TestObject
{
public:
    CRoutedObject(ROWCOL rows, ROWCOL cols, std::vector<std::string>* log) : TestObject(rows, cols), m_log(log) {}
    std::unique_ptr<CGridDispObj> Clone() const override { return std::make_unique<CRoutedObject>(*this); }
    bool HandleCellMessage(const CCellMessage& message, ROWCOL row, ROWCOL col, gridmodel::CGXGridCore*) override
    {
        m_log->push_back(std::to_string(message.commandId) + "@" + std::to_string(row) + "," + std::to_string(col));
        return true;
    }

private:
    std::vector<std::string>* m_log;
};

class CNoFrames : public IMwiMarshaller
{
public:
    std::vector<gui::CFrameWnd*> GetApplicationFrames() const override { return {}; }
};

// A scrolling object over a block of cells that takes every key and wheel.
class CTestScrollInterest : public CBaseScrollInterest
{
public:
    CTestScrollInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, CGXRange block)
        : CBaseScrollInterest(kInstrumentGroupInterestId, context, grid, block.top, block.left, false), m_grid(grid),
          m_block(block)
    {
        m_fields.AddField(2000, 1);
    }
    CTestScrollInterest(const CTestScrollInterest&) = default;

    std::unique_ptr<CGridDispObj> Clone() const override { return std::make_unique<CTestScrollInterest>(*this); }
    CInterestFieldListSpecificsInterface& GetFieldList() override { return m_fields; }
    const CInterestFieldListSpecificsInterface& GetFieldSpecifics() const override { return m_fields; }
    uint32_t GetItemCount() const override { return 3; }
    void WriteValues(const CInterestRefresh*) override {}
    void ScrollTo(int32_t) override {}
    bool HasCurrentCell() const override
    {
        ROWCOL row = 0;
        ROWCOL col = 0;
        return m_grid->GetCurrentCell(row, col) && m_block.IsCellInRange(row, col);
    }
    bool OnKeyDown(void*, uint32_t message, uint32_t key, uint32_t, uint32_t) override
    {
        // Key-down messages (0x100) only; the releases come too.
        if (message == 0x100)
            keys.push_back(key);
        return true;
    }
    bool OnMouseWheel(uint32_t wParam, int32_t) override
    {
        wheels.push_back(static_cast<int16_t>(wParam >> 16));
        return true;
    }
    std::vector<uint32_t> keys;
    std::vector<int> wheels;

private:
    gridmodel::CGXGridCore* m_grid;
    CGXRange m_block;
    CBidAskFieldsList m_fields;
};

// Records the key combinations it is asked about and binds none.
class CRecordingShortcuts : public CKBShortcutMapper
{
public:
    CRecordingShortcuts() : CKBShortcutMapper(nullptr) {}
    bool HandleKey(const CKeyCombination& combination, IShortcutCommandTarget&, bool) override
    {
        // The Shift key's own press (VK_SHIFT) is of no interest here.
        if (combination.GetKey() != 0x10)
            asked.push_back(combination);
        return false;
    }
    std::vector<CKeyCombination> asked;
};

// Counts the recalculations the view asks of its grid engine.
class CCountingTradingGrid : public CBasicTradingGrid
{
public:
    using CBasicTradingGrid::CBasicTradingGrid;
    void Recalc(bool force) override
    {
        recalcs.push_back(force);
        CBasicTradingGrid::Recalc(force);
    }
    std::vector<bool> recalcs;
};

struct BasicTradingGridTest : ::testing::Test
{
    testsupport::CGuiApplication app;
    testsupport::FakeMonotonicClock clock;
    testsupport::PumpedWindowLoop loop{clock};
    GridWorkbookServices services;
    TestObjectFactory factory;
    TestLinkFactory links;
    CZentryDoc document{services};
    CGridSheet sheet{1};
    CNoFrames marshaller;
    std::vector<std::string> log;
    CCountingTradingGrid view{nullptr, &loop};

    void SetUp() override
    {
        view.OnCreate(0);
        view.SetDocument(&document);
        view.SetKeyHandler(&marshaller, nullptr);
        view.AttachSheet(&sheet);
        view.OnInitialUpdate();
        loop.Pump();
        view.recalcs.clear();
    }
    CRoutedObject& Place(ROWCOL top, ROWCOL left, ROWCOL rows, ROWCOL cols)
    {
        auto object = std::make_unique<CRoutedObject>(rows, cols, &log);
        object->SetGrid(&view);
        object->SetTopLeft(top, left);
        CRoutedObject& held = *object;
        sheet.AddDispObj(std::move(object));
        return held;
    }
    std::pair<ROWCOL, ROWCOL> Current() const
    {
        ROWCOL row = 0;
        ROWCOL col = 0;
        view.GetCurrentCell(row, col);
        return {row, col};
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&view, static_cast<Qt::Key>(key), modifiers);
    }
};

TEST_F(BasicTradingGridTest, InitialUpdateShowsTheSheetWithTheFirstCellCurrent)
{
    EXPECT_EQ(view.GetParam(), &sheet.GetParam());
    EXPECT_EQ(view.GetRowCount(), 200u);
    EXPECT_EQ(Current(), std::make_pair(ROWCOL(1), ROWCOL(1)));
    EXPECT_FALSE(sheet.GetParam().IsEnableUndo());
    EXPECT_FALSE(sheet.GetParam().IsEnableMoveRows());
    EXPECT_FALSE(view.IsDesignMode());
    document.SetViewModeFlag(true);
    EXPECT_TRUE(view.IsDesignMode());
}

TEST_F(BasicTradingGridTest, ArrowsEndAndHomeAtTheEdges)
{
    const ROWCOL rows = view.GetRowCount();
    const ROWCOL cols = view.GetColCount();
    struct Case
    {
        ROWCOL row;
        ROWCOL col;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::pair<ROWCOL, ROWCOL> expected;
    };
    const Case cases[] = {
        {5, 3, Qt::Key_End, Qt::NoModifier, {5, cols}},
        {5, 3, Qt::Key_Home, Qt::NoModifier, {5, 1}},
        {rows, 3, Qt::Key_Down, Qt::NoModifier, {rows, 3}},
        {4, cols, Qt::Key_Right, Qt::NoModifier, {4, cols}},
        {4, 4, Qt::Key_Down, Qt::NoModifier, {5, 4}},
        {1, 4, Qt::Key_Up, Qt::NoModifier, {1, 4}},
        {4, 1, Qt::Key_Left, Qt::NoModifier, {4, 1}},
    };
    for (const Case& c : cases)
    {
        view.ClearSelection();
        view.SetCurrentCell(c.row, c.col);
        Key(c.key, c.modifiers);
        EXPECT_EQ(Current(), c.expected) << c.row << "," << c.col << " key " << c.key;
    }
    // With Shift, End and Home go past the rules to the shortcut mapper;
    // without it the rules take them.
    CRecordingShortcuts shortcuts;
    view.SetKeyHandler(&marshaller, &shortcuts);
    view.SetCurrentCell(5, 3);
    Key(Qt::Key_End, Qt::ShiftModifier);
    Key(Qt::Key_Home, Qt::ShiftModifier);
    Key(Qt::Key_End);
    ASSERT_EQ(shortcuts.asked.size(), 2u);
    EXPECT_EQ(shortcuts.asked[0].GetKey(), 0x23u); // VK_END
    EXPECT_EQ(shortcuts.asked[1].GetKey(), 0x24u); // VK_HOME
    view.SetKeyHandler(&marshaller, nullptr);
}

TEST_F(BasicTradingGridTest, ShortcutsRouteToTheCoveringObject)
{
    Place(3, 3, 2, 2);
    Place(4, 4, 1, 1);
    view.SetCurrentCell(3, 4);
    struct Case
    {
        int32_t shortcut;
        intptr_t answer;
        const char* routed;
    };
    const Case cases[] = {
        {0x10001, 1, "32879@0,1"}, {0x1001A, 1, "65562@0,1"}, {-1, 1, "4294967295@0,1"},
        {0x10006, 1, nullptr},     {0x10018, 1, nullptr},
    };
    for (const Case& c : cases)
    {
        log.clear();
        EXPECT_EQ(view.OnShortcutMessage(c.shortcut, 0), c.answer) << c.shortcut;
        if (c.routed)
            EXPECT_EQ(log, std::vector<std::string>{c.routed}) << c.shortcut;
        else
            EXPECT_TRUE(log.empty()) << c.shortcut;
    }
    // A cell covered by two objects takes no shortcut.
    view.SetCurrentCell(4, 4);
    EXPECT_EQ(view.OnShortcutMessage(0x10001, 0), 0);
    EXPECT_TRUE(log.empty());
    // Select all takes every data cell.
    view.SetCurrentCell(3, 3);
    EXPECT_EQ(view.OnShortcutMessage(0x10017, 0), 1);
    EXPECT_TRUE(view.IsAllSelected());
    // Without a marshaller nothing is routed.
    view.SetKeyHandler(nullptr, nullptr);
    EXPECT_EQ(view.OnShortcutMessage(0x10001, 0), 0);
}

TEST_F(BasicTradingGridTest, KeysAndWheelReachAScrollingObjectFirst)
{
    CInterestContext context{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    CTestScrollInterest scrolling(&context, &view, CGXRange(10, 2, 12, 4));
    GetScrollInterestRegistry().Add(&scrolling);
    view.SetCurrentCell(11, 3);
    Key(Qt::Key_Down);
    Key(Qt::Key_End);
    EXPECT_EQ(scrolling.keys, (std::vector<uint32_t>{0x28u, 0x23u})) << "the platform's codes of Down and End";
    EXPECT_EQ(Current(), std::make_pair(ROWCOL(11), ROWCOL(3)));
    QWheelEvent wheel(QPointF(5, 5), view.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_EQ(scrolling.wheels, std::vector<int>{-120});
    // Outside the object the grid moves as usual.
    view.SetCurrentCell(5, 5);
    Key(Qt::Key_Down);
    EXPECT_EQ(Current(), std::make_pair(ROWCOL(6), ROWCOL(5)));
    EXPECT_EQ(scrolling.keys.size(), 2u);
    GetScrollInterestRegistry().Remove(&scrolling);
}

TEST_F(BasicTradingGridTest, DrawingAndScrollingPutAScrollingObjectsBarOnItsStrip)
{
    CInterestContext context{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    CTestScrollInterest scrolling(&context, &view, CGXRange(3, 2, 5, 2));
    ASSERT_TRUE(scrolling.CreateScrollBarWindow());
    scrolling.InstallScrollBarCells();
    GetScrollInterestRegistry().Add(&scrolling);
    view.resize(400, 300);
    view.SyncLayout();
    const QWidget* host = scrolling.GetScrollHost().GetWindow();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->geometry().isEmpty());

    // Drawing the strip's cells puts the bar on them.
    (void)view.viewport()->grab();
    const QRect drawn = scrolling.GetScrollHost().GetHostTargetRect();
    EXPECT_FALSE(drawn.isEmpty());
    EXPECT_EQ(host->geometry(), drawn);
    EXPECT_TRUE(view.CalcRectFromRowCol(3, 2).contains(drawn.topLeft()));

    // Scrolling the grid moves it along.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + 1);
    const QRect scrolled = scrolling.GetScrollHost().GetHostTargetRect();
    EXPECT_NE(scrolled, drawn);
    EXPECT_EQ(host->geometry(), scrolled);
    scrolling.RemoveScrollBarCells();
    GetScrollInterestRegistry().Remove(&scrolling);
}

TEST_F(BasicTradingGridTest, ABurstOfRecalculationRequestsRecalculatesOnceTheFirstFull)
{
    CCountingTradingGrid fresh(nullptr, &loop);
    fresh.OnCreate(0);
    for (int i = 0; i < 5; ++i)
        fresh.PostRecalcSheet(false);
    loop.Pump();
    // The first request after construction is always full.
    EXPECT_EQ(fresh.recalcs, std::vector<bool>{true});
    fresh.recalcs.clear();
    fresh.PostRecalcSheet(false);
    fresh.PostRecalcSheet(true);
    fresh.PostRecalcSheet(false);
    loop.Pump();
    EXPECT_EQ(fresh.recalcs, std::vector<bool>{true});
    fresh.recalcs.clear();
    fresh.PostRecalcSheet(false);
    loop.Pump();
    EXPECT_EQ(fresh.recalcs, std::vector<bool>{false});
}

TEST_F(BasicTradingGridTest, RemovingRowsTakesTheirObjectsInOneUndoableStep)
{
    sheet.GetParam().EnableUndo(true);
    view.EmptyUndoRedoLists();
    Place(5, 2, 1, 2);
    Place(9, 2, 2, 2);
    view.SetValueRange(CGXRange(9, 1), L"nine");
    view.EmptyUndoRedoLists();
    const ROWCOL rows = view.GetRowCount();
    view.ClearSelection();
    view.SelectRange(CGXRange::Rows(5, 6));
    view.OnCmdMsg(CBaseGridView::ID_DELETE, nullptr);
    EXPECT_EQ(view.GetRowCount(), rows - 2);
    EXPECT_EQ(view.GetValueRowCol(7, 1), L"nine");
    ASSERT_EQ(sheet.GetMapper().GetObjects().size(), 1u);
    EXPECT_EQ(sheet.GetDispObjAt(7, 2)->GetTop(), 7u);
    EXPECT_EQ(view.GetUndoName(), L"DeleteCells");
    EXPECT_EQ(view.GetParam()->GetUndoList().size(), 1u);

    ASSERT_TRUE(view.Undo());
    EXPECT_EQ(view.GetRowCount(), rows);
    EXPECT_EQ(view.GetValueRowCol(9, 1), L"nine");
    EXPECT_NE(sheet.GetDispObjAt(5, 2), nullptr);
    EXPECT_NE(sheet.GetDispObjAt(9, 2), nullptr);
    EXPECT_EQ(sheet.GetMapper().GetObjects().size(), 2u);

    // Inserting above an object moves it down.
    view.InsertRows(2, 2);
    EXPECT_NE(sheet.GetDispObjAt(7, 2), nullptr);
    EXPECT_EQ(view.GetUndoName(), L"InsertRowsCols");
}

TEST_F(BasicTradingGridTest, CopyAndClearFollowTheModeAndTheObjects)
{
    Place(3, 3, 1, 1);
    view.ClearSelection();
    view.SetCurrentCell(3, 3);
    EXPECT_TRUE(view.CanCopy());
    EXPECT_FALSE(view.CanClear());
    view.SetCurrentCell(8, 8);
    EXPECT_FALSE(view.CanCopy());
    document.SetViewModeFlag(true);
    EXPECT_TRUE(view.CanCopy());
    EXPECT_TRUE(view.CanClear());
    view.SelectRange(CGXRange(1, 1));
    view.SelectRange(CGXRange(5, 5));
    EXPECT_FALSE(view.CanCopy());
    EXPECT_FALSE(view.CanCut());
}

TEST_F(BasicTradingGridTest, LeftClickRoutesTheClickMessage)
{
    Place(3, 3, 2, 2);
    view.OnLButtonClickedRowCol(4, 4);
    EXPECT_EQ(log, std::vector<std::string>{"33034@1,1"});
}
}
