// Scrolling objects: wheel and keys, the scroll-bar strip in the grid, the
// host window's geometry and notifications, the registry's routing and the
// type-ahead text.

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include "grid/interests/BaseScrollInterest.h"
#include "grid/interests/BidAskFieldsList.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/ScrollInterestRegistry.h"
#include "grid/interests/TypeAheadText.h"
#include "grid/views/PlaceHolderGridControl.h"
#include "grid/views/ScrollBarAttribute.h"
#include "grid/views/ScrollBarGridControl.h"
#include "grid/views/ScrollMessageRouting.h"
#include "grid/views/TradingGridWindow.h"
#include "platform/gui/GXGridView.h"
#include "platform/gui/WindowMessages.h"
#include "platform/windowing/Keyboard.h"
#include "tests/support/FakeSystemClock.h"
#include "tests/support/gui/GuiTest.h"

namespace scroll_interest_test
{
using gridmodel::CGXRange;
using gridmodel::CGXStyle;
using gridmodel::ROWCOL;

// A scrolling object of `fields` fields and `lines` visible items that
// records the positions it is asked to show.
class ScrollingItems : public CBaseScrollInterest
{
public:
    ScrollingItems(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top, ROWCOL left, uint32_t fields,
                   uint32_t lines, bool fieldsAlongRows = false)
        : CBaseScrollInterest(kInstrumentGroupInterestId, context, grid, top, left, fieldsAlongRows), m_lines(lines)
    {
        for (uint32_t f = 0; f < fields; ++f)
            m_fields.AddField(static_cast<int32_t>(2000 + f), 1);
    }
    ScrollingItems(const ScrollingItems&) = default;

    std::unique_ptr<CGridDispObj> Clone() const override { return std::make_unique<ScrollingItems>(*this); }
    CInterestFieldListSpecificsInterface& GetFieldList() override { return m_fields; }
    const CInterestFieldListSpecificsInterface& GetFieldSpecifics() const override { return m_fields; }
    uint32_t GetItemCount() const override { return m_lines; }
    void WriteValues(const CInterestRefresh*) override {}
    void ScrollTo(int32_t position) override { scrolls.push_back(position); }

    std::vector<int32_t> scrolls;

private:
    CBidAskFieldsList m_fields;
    uint32_t m_lines;
};

// An object whose answer to "holds the current cell" the test sets.
class RoutedItems : public ScrollingItems
{
public:
    using ScrollingItems::ScrollingItems;
    bool HasCurrentCell() const override { return holdsCell; }
    bool OnMouseWheel(uint32_t wParam, int32_t) override
    {
        ++wheels;
        lastWheel = wParam;
        return answer;
    }
    bool OnKeyDown(void*, uint32_t message, uint32_t key, uint32_t, uint32_t) override
    {
        shiftDown = platform::GetKeyState(platform::VK_SHIFT) < 0;
        messages.push_back(message);
        keys.push_back(key);
        return answer;
    }

    bool holdsCell = false;
    bool answer = true;
    int wheels = 0;
    uint32_t lastWheel = 0;
    std::vector<uint32_t> keys;
    std::vector<uint32_t> messages;
    bool shiftDown = false;
};

class ScrollGrid : public gui::CGXGridView
{
public:
    ScrollGrid()
    {
        RegisterControl(std::make_unique<CScrollBarGridControl>());
        RegisterControl(std::make_unique<CPlaceHolderGridControl>());
        SetRowCount(60, gridmodel::kUpdateNone);
        SetColCount(12, gridmodel::kUpdateNone);
        SetDefaultRowHeight(20, gridmodel::kUpdateNone);
        SetDefaultColWidth(60, gridmodel::kUpdateNone);
        resize(800, 500);
        SyncLayout();
    }
};

// A workbook's grid: every style it stores marks the workbook modified.
class WorkbookScrollGrid : public ScrollGrid, public ITradingGridWindow
{
public:
    bool StoreStyleRowCol(ROWCOL row, ROWCOL col, const gridmodel::CGXStyle* style, gridmodel::GXModifyType mt,
                          int nType) override
    {
        documentModified = true;
        return ScrollGrid::StoreStyleRowCol(row, col, style, mt, nType);
    }
    CGridSheet* GetSheet() const override { return nullptr; }
    ROWCOL GetLastVisibleRow() const override { return GetRowCount(); }
    ROWCOL GetLastVisibleCol() const override { return GetColCount(); }
    bool IsDocumentModified() const override { return documentModified; }
    void SetDocumentModified(bool modified) override { documentModified = modified; }
    void PostRecalcSheet(bool) override {}
    bool documentModified = false;
};

uint32_t Wheel(int16_t delta) { return static_cast<uint32_t>(static_cast<uint16_t>(delta)) << 16; }

struct ScrollInterestTest : ::testing::Test
{
    testsupport::CGuiApplication app;
    CInterestContext context{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    ScrollGrid grid;

    void TearDown() override { platform::SetModifierKeyState(false, false, false); }

    // A vertical object of 4 fields and 5 lines at (2, 2) with its window,
    // over `count` positions beyond the first.
    std::unique_ptr<ScrollingItems> Vertical(uint32_t count, int32_t position = 0)
    {
        auto items = std::make_unique<ScrollingItems>(&context, &grid, 2, 2, 4, 5);
        EXPECT_TRUE(items->CreateScrollBarWindow());
        items->GetScrollHost().SetRange(count, 5);
        items->GetScrollHost().SetPos(position);
        return items;
    }
};

TEST_F(ScrollInterestTest, WheelMovesAtMostOneItemPerMessage)
{
    struct Case
    {
        const char* name;
        int16_t delta;
        int32_t start;
        std::vector<int32_t> scrolls;
    };
    // 10 positions beyond the first: maximum 14, span 4, last position 10.
    const Case cases[] = {
        {"a delta under one notch moves nothing", 60, 3, {}},
        {"four notches down move one item", -240, 3, {4}},
        {"one notch up", 120, 3, {2}},
        {"up at the top", 120, 0, {}},
        {"down at the last full page", -120, 10, {}},
    };
    for (const Case& c : cases)
    {
        auto items = Vertical(10, c.start);
        EXPECT_TRUE(items->OnMouseWheel(Wheel(c.delta), 0)) << c.name;
        EXPECT_EQ(items->scrolls, c.scrolls) << c.name;
        EXPECT_EQ(items->GetScrollHost().GetPos(), c.scrolls.empty() ? c.start : c.scrolls.back()) << c.name;
    }
    ScrollingItems across(&context, &grid, 2, 2, 4, 5, true);
    ASSERT_TRUE(across.CreateScrollBarWindow());
    across.GetScrollHost().SetRange(10, 5);
    EXPECT_FALSE(across.OnMouseWheel(Wheel(-120), 0));
    EXPECT_TRUE(across.scrolls.empty());
}

TEST_F(ScrollInterestTest, KeysScrollVerticalObjectsOnly)
{
    struct Case
    {
        const char* name;
        uint32_t key;
        uint32_t count;
        int32_t start;
        ROWCOL currentRow;
        bool handled;
        int32_t position;
    };
    // The object covers rows 2 to 6; page 5, span 4.
    const Case cases[] = {
        {"page up", platform::VK_PRIOR, 20, 7, 4, true, 2},
        {"page up stops at 0", platform::VK_PRIOR, 20, 3, 4, true, 0},
        {"page down", platform::VK_NEXT, 20, 3, 4, true, 8},
        {"page down stops at the last page", platform::VK_NEXT, 20, 18, 4, true, 20},
        {"end", platform::VK_END, 20, 3, 4, true, 20},
        {"end on a list shorter than the span stays at 0", platform::VK_END, 0, 0, 4, true, 0},
        {"page down on a short list stays at 0", platform::VK_NEXT, 0, 0, 4, true, 0},
        {"home", platform::VK_HOME, 20, 9, 4, true, 0},
        {"up on the top row", platform::VK_UP, 20, 5, 2, true, 4},
        {"up on the top row at 0", platform::VK_UP, 20, 0, 2, false, 0},
        {"up below the top row", platform::VK_UP, 20, 5, 3, false, 5},
        {"down on the bottom row", platform::VK_DOWN, 20, 5, 6, true, 6},
        {"down at the end", platform::VK_DOWN, 20, 20, 6, false, 20},
        {"down above the bottom row", platform::VK_DOWN, 20, 5, 5, false, 5},
        {"another key", platform::VK_LEFT, 20, 5, 6, false, 5},
    };
    for (const Case& c : cases)
    {
        auto items = Vertical(c.count, c.start);
        grid.SetCurrentCell(c.currentRow, 3);
        EXPECT_EQ(items->OnKeyDown(nullptr, gui::WM_KEYDOWN, c.key, 1, 0), c.handled) << c.name;
        EXPECT_EQ(items->GetScrollHost().GetPos(), c.position) << c.name;
        if (c.handled)
            EXPECT_EQ(items->scrolls, std::vector<int32_t>{c.position}) << c.name;
        else
            EXPECT_TRUE(items->scrolls.empty()) << c.name;
    }

    auto items = Vertical(20, 5);
    EXPECT_FALSE(items->OnKeyDown(nullptr, gui::WM_KEYUP, platform::VK_NEXT, 1, 0));
    platform::SetModifierKeyState(false, true, false);
    EXPECT_FALSE(items->OnKeyDown(nullptr, gui::WM_KEYDOWN, platform::VK_NEXT, 1, 0));
    platform::SetModifierKeyState(false, false, false);
    ScrollingItems across(&context, &grid, 2, 2, 4, 5, true);
    ASSERT_TRUE(across.CreateScrollBarWindow());
    across.GetScrollHost().SetRange(20, 5);
    for (uint32_t key : {platform::VK_PRIOR, platform::VK_NEXT, platform::VK_HOME, platform::VK_END})
        EXPECT_FALSE(across.OnKeyDown(nullptr, gui::WM_KEYDOWN, key, 1, 0)) << key;
    EXPECT_TRUE(items->scrolls.empty());
    EXPECT_TRUE(across.scrolls.empty());
}

TEST_F(ScrollInterestTest, BarNotificationsNeverPassTheLastFullPage)
{
    struct Case
    {
        const char* name;
        int code;
        int32_t thumb;
        int32_t start;
        std::vector<int32_t> scrolls;
    };
    // 10 positions beyond the first (maximum 14, last position 10).
    const Case cases[] = {
        {"line down", SB_LINEDOWN, 0, 3, {4}},
        {"line down at the end", SB_LINEDOWN, 0, 10, {}},
        {"line up", SB_LINEUP, 0, 3, {2}},
        {"line up at 0", SB_LINEUP, 0, 0, {}},
        {"page down", SB_PAGEDOWN, 0, 3, {8}},
        {"page down near the end", SB_PAGEDOWN, 0, 8, {10}},
        {"page up", SB_PAGEUP, 0, 3, {0}},
        {"thumb", SB_THUMBTRACK, 7, 3, {7}},
        {"thumb beyond the end", SB_THUMBPOSITION, 40, 3, {10}},
        {"top", SB_TOP, 0, 3, {0}},
        {"bottom", SB_BOTTOM, 0, 3, {10}},
        {"end of scroll", SB_ENDSCROLL, 0, 3, {}},
    };
    for (const Case& c : cases)
    {
        auto items = Vertical(10, c.start);
        items->GetScrollHost().OnScroll(c.code, c.thumb);
        EXPECT_EQ(items->scrolls, c.scrolls) << c.name;
        EXPECT_EQ(items->GetScrollHost().GetPos(), c.scrolls.empty() ? c.start : c.scrolls.back()) << c.name;
    }
    // The bar's own buttons reach the same notifications.
    auto items = Vertical(10, 3);
    items->GetScrollHost().GetBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    items->GetScrollHost().GetBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(items->scrolls, (std::vector<int32_t>{4, 10}));

    // Along the rows the items run across the columns: 10 items of which 2
    // show, over 6 fields; the last full page starts at item 8.
    ScrollingItems across(&context, &grid, 2, 2, 6, 2, true);
    ASSERT_TRUE(across.CreateScrollBarWindow());
    across.GetScrollHost().SetRange(8, 2);
    across.GetScrollHost().OnScroll(SB_BOTTOM, 0);
    across.GetScrollHost().OnScroll(SB_LINEUP, 0);
    across.GetScrollHost().OnScroll(SB_THUMBPOSITION, 40);
    EXPECT_EQ(across.scrolls, (std::vector<int32_t>{8, 7, 8}));
    EXPECT_EQ(across.GetScrollHost().GetPos(), 8);
}

TEST_F(ScrollInterestTest, RangeSetsTheBarAndAnEmptyRangeDisablesIt)
{
    auto items = Vertical(0);
    CScrollBarCtrlWnd& host = items->GetScrollHost();
    QScrollBar* bar = host.GetBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isEnabled());
    CScrollInfo info;
    ASSERT_TRUE(host.GetScrollInfo(info));
    EXPECT_EQ(info.max, 0);
    EXPECT_EQ(info.page, 1u);

    host.SetRange(7, 5);
    ASSERT_TRUE(host.GetScrollInfo(info));
    EXPECT_EQ(info.max, 11);
    EXPECT_EQ(info.page, 5u);
    EXPECT_TRUE(bar->isEnabled());
    host.SetPos(30);
    EXPECT_EQ(host.GetPos(), 7);

    host.SetRange(0, 5);
    EXPECT_FALSE(bar->isEnabled());
    ASSERT_TRUE(host.GetScrollInfo(info));
    EXPECT_EQ(info.max, 0);
    EXPECT_EQ(host.GetPos(), 0);

    // Without a window (a grid not set up for scrolling) every bar
    // operation does nothing.
    gui::CGXGridView plain;
    ScrollingItems loose(&context, &plain, 2, 2, 4, 5);
    EXPECT_FALSE(loose.CreateScrollBarWindow());
    loose.GetScrollHost().SetRange(10, 5);
    loose.GetScrollHost().SetPosAndNotify(4);
    EXPECT_EQ(loose.GetScrollHost().GetPos(), 0);
    EXPECT_FALSE(loose.GetScrollHost().GetScrollInfo(info));
    EXPECT_TRUE(loose.OnMouseWheel(Wheel(-120), 0));
    EXPECT_TRUE(loose.scrolls.empty());
}

// The strip is the object's look, not a change of the workbook: installing
// it (also in trading mode, once the object's bar can be made) leaves the
// workbook unmodified.
TEST_F(ScrollInterestTest, TheStripLeavesTheWorkbookUnmodified)
{
    WorkbookScrollGrid workbook;
    ScrollingItems items(&context, &workbook, 2, 2, 3, 4);
    ASSERT_TRUE(items.CreateScrollBarWindow());
    items.InstallScrollBarCells();
    ASSERT_NE(workbook.GetData().FindStyleRowCol(2, 4), nullptr);
    EXPECT_EQ(workbook.GetData().FindStyleRowCol(2, 4)->GetControl(), CScrollBarGridControl::kId);
    EXPECT_FALSE(workbook.documentModified);
    EXPECT_TRUE(workbook.GetParam()->IsLockReadOnly());
}

TEST_F(ScrollInterestTest, StripCellsAreMarkedAndPutBack)
{
    struct Case
    {
        const char* name;
        bool alongRows;
        uint32_t fields;
        uint32_t lines;
        std::vector<std::pair<ROWCOL, ROWCOL>> strip;
    };
    // At (2, 2): a vertical object's strip is its right-most column, a
    // horizontal one's its bottom row.
    const Case cases[] = {
        {"vertical", false, 3, 4, {{2, 4}, {3, 4}, {4, 4}, {5, 4}}},
        {"horizontal", true, 2, 3, {{3, 2}, {3, 3}, {3, 4}}},
        {"one cell", false, 1, 1, {{2, 2}}},
    };
    const COLORREF blue = RGB(0, 0, 200);
    for (const Case& c : cases)
    {
        // The first strip cell has a style of its own, the others none.
        CGXStyle own;
        own.SetValue(L"own").SetInterior(blue).SetControl(CBaseInterest::kPriceStaticControl);
        grid.StoreStyleRowCol(c.strip[0].first, c.strip[0].second, &own, gridmodel::modifyOverride);

        ScrollingItems items(&context, &grid, 2, 2, c.fields, c.lines, c.alongRows);
        ASSERT_TRUE(items.CreateScrollBarWindow()) << c.name;
        items.InstallScrollBarCells();
        EXPECT_EQ(items.GetStripCells(), c.strip) << c.name;
        EXPECT_TRUE(items.GetScrollHost().IsShown()) << c.name;
        EXPECT_TRUE(grid.GetParam()->IsLockReadOnly()) << c.name;

        const gridmodel::GXBorderType previous = c.alongRows ? gridmodel::borderLeft : gridmodel::borderTop;
        const gridmodel::GXBorderType next = c.alongRows ? gridmodel::borderRight : gridmodel::borderBottom;
        for (size_t i = 0; i < c.strip.size(); ++i)
        {
            const CGXStyle* style = grid.GetData().FindStyleRowCol(c.strip[i].first, c.strip[i].second);
            ASSERT_NE(style, nullptr) << c.name << i;
            EXPECT_EQ(style->GetControl(), i == 0 ? CScrollBarGridControl::kId : CPlaceHolderGridControl::kId)
                << c.name << i;
            EXPECT_TRUE(style->GetReadOnly()) << c.name << i;
            EXPECT_EQ(style->GetIncludeBorders(previous), i > 0) << c.name << i;
            EXPECT_EQ(style->GetIncludeBorders(next), i + 1 < c.strip.size()) << c.name << i;
            if (style->GetIncludeBorders(next))
                EXPECT_EQ(style->GetBorders(next).GetStyle(), gridmodel::CGXPen::nullLine) << c.name << i;
            EXPECT_EQ(style->GetIncludeInterior(), i == 0) << c.name << i;
            EXPECT_EQ(CScrollBarAttribute::FindHost(*style), &items.GetScrollHost()) << c.name << i;
        }

        items.RemoveScrollBarCells();
        EXPECT_FALSE(items.GetScrollHost().IsShown()) << c.name;
        const CGXStyle* first = grid.GetData().FindStyleRowCol(c.strip[0].first, c.strip[0].second);
        ASSERT_NE(first, nullptr) << c.name;
        EXPECT_EQ(first->GetControl(), gui::GX_IDS_CTRL_EDIT) << c.name;
        EXPECT_EQ(first->GetValue(), L"own") << c.name;
        EXPECT_EQ(first->GetUserAttribute(CScrollBarAttribute::kUserAttributeId), nullptr) << c.name;
        for (size_t i = 1; i < c.strip.size(); ++i)
            EXPECT_EQ(grid.GetData().FindStyleRowCol(c.strip[i].first, c.strip[i].second), nullptr) << c.name << i;
        grid.StoreStyleRowCol(c.strip[0].first, c.strip[0].second, nullptr, gridmodel::modifyRemove);
    }
}

TEST_F(ScrollInterestTest, StripCellsOutliveNoHost)
{
    CGXStyle marked;
    uint32_t handle = 0;
    {
        ScrollingItems items(&context, &grid, 2, 2, 3, 4);
        ASSERT_TRUE(items.CreateScrollBarWindow());
        items.InstallScrollBarCells();
        GetScrollInterestRegistry().Add(&items);
        GetScrollInterestRegistry().AddPending(&items);
        grid.GetStyleRowCol(2, 4, marked);
        handle = items.GetScrollHost().GetHandle();
        EXPECT_EQ(CScrollBarAttribute(handle).GetValue(), std::to_wstring(handle));
        ASSERT_NE(CScrollBarAttribute::FindHost(marked), nullptr);
    }
    // The destroyed object left both lists, and its cells find no host.
    EXPECT_EQ(GetScrollInterestRegistry().GetActiveCount(), 0u);
    EXPECT_EQ(CScrollBarAttribute::FindHost(marked), nullptr);
    EXPECT_EQ(GetScrollInterestRegistry().FindHost(handle), nullptr);
    GetScrollInterestRegistry().ShowPending();

    // A copy gets a host of its own, without a window.
    ScrollingItems source(&context, &grid, 2, 2, 3, 4);
    ASSERT_TRUE(source.CreateScrollBarWindow());
    ScrollingItems copy(source);
    EXPECT_FALSE(copy.GetScrollHost().HasWindow());
    EXPECT_NE(copy.GetScrollHost().GetHandle(), source.GetScrollHost().GetHandle());
    EXPECT_EQ(copy.GetScrollHost().GetInterest(), &copy);
}

TEST_F(ScrollInterestTest, DrawnStripCellsRefreshTheirObjectOnceDrawn)
{
    grid.show();
    ScrollingItems items(&context, &grid, 2, 2, 3, 4);
    // Placing: window, strip, registry.
    ASSERT_TRUE(items.CreateScrollBarWindow());
    items.InstallScrollBarCells();
    GetScrollInterestRegistry().Add(&items);
    testsupport::ProcessEvents();
    (void)grid.viewport()->grab();
    EXPECT_TRUE(GetScrollInterestRegistry().IsPending(&items));
    GetScrollInterestRegistry().ShowPending();
    EXPECT_FALSE(GetScrollInterestRegistry().IsPending(&items));
    EXPECT_EQ(items.GetScrollHost().GetWindow()->geometry(), items.GetScrollHost().GetHostTargetRect());
    items.GetScrollHost().SetRange(6, 4);
    items.GetScrollHost().SetPos(2);
    testsupport::GrabToPng(grid, "scroll_strip");
    GetScrollInterestRegistry().Remove(&items);
}

TEST_F(ScrollInterestTest, BarKeepsTheStripLengthUnlessAnchoredInFrozenRows)
{
    grid.show();
    testsupport::ProcessEvents();
    // 6 lines of 20 pixels at row 8; the grid scrolled so that rows 8 and 9
    // are out of view.
    ScrollingItems items(&context, &grid, 8, 2, 3, 6);
    items.RefreshScrollBar();
    CScrollBarCtrlWnd& host = items.GetScrollHost();
    EXPECT_EQ(host.GetStripLength(), 120);
    EXPECT_FALSE(host.IsAnchored());
    grid.verticalScrollBar()->setValue(9);
    testsupport::ProcessEvents();
    host.Reposition();
    const QRect target = host.GetHostTargetRect();
    ASSERT_FALSE(target.isEmpty());
    EXPECT_EQ(host.GetWindow()->geometry(), target);
    const QRect bar = host.GetBarRect(target.width(), target.height());
    EXPECT_EQ(bar.height(), 120);
    EXPECT_EQ(bar.y() + bar.height(), host.GetStripRect(false).bottom() + 1 - target.y());
    EXPECT_LT(bar.y(), 0);
    EXPECT_EQ(bar.width(), std::min(target.width(), CScrollBarCtrlWnd::kBarThickness));

    // Anchored in the frozen rows: the bar starts at the host's top.
    grid.verticalScrollBar()->setValue(0);
    grid.SetFrozenRows(10, 0, gridmodel::kUpdateNone);
    EXPECT_TRUE(host.IsAnchored());
    EXPECT_EQ(host.GetBarRect(20, 100).y(), 0);
    grid.SetFrozenRows(0, 0, gridmodel::kUpdateNone);
}

TEST_F(ScrollInterestTest, KeysAndClicksInTheHostReturnToTheGrid)
{
    struct Case
    {
        const char* name;
        uint32_t key;
        ROWCOL row;
        ROWCOL col;
    };
    // Object at (2, 2), 3 fields and 4 lines: anchor (2, 4).
    const Case cases[] = {
        {"left", platform::VK_LEFT, 2, 3},
        {"right", platform::VK_RIGHT, 2, 5},
        {"up", platform::VK_UP, 1, 4},
        {"down goes below the object", platform::VK_DOWN, 6, 4},
        {"another key keeps the anchor", platform::VK_HOME, 2, 4},
    };
    ScrollingItems items(&context, &grid, 2, 2, 3, 4);
    ASSERT_TRUE(items.CreateScrollBarWindow());
    for (const Case& c : cases)
    {
        items.GetScrollHost().OnKeyDown(c.key);
        ROWCOL row = 0;
        ROWCOL col = 0;
        ASSERT_TRUE(grid.GetCurrentCell(row, col)) << c.name;
        EXPECT_EQ(row, c.row) << c.name;
        EXPECT_EQ(col, c.col) << c.name;
    }
    // Down clamps to the grid's last row.
    ScrollingItems low(&context, &grid, 57, 2, 3, 4);
    ASSERT_TRUE(low.CreateScrollBarWindow());
    low.GetScrollHost().OnKeyDown(platform::VK_DOWN);
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(row, 60u);

    items.GetScrollHost().OnLButtonDown();
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(row, 2u);
    EXPECT_EQ(col, 4u);
}

TEST_F(ScrollInterestTest, RegistryRoutesToTheFirstObjectHoldingTheCurrentCell)
{
    CScrollInterestRegistry registry;
    RoutedItems first(&context, &grid, 2, 2, 3, 4);
    RoutedItems second(&context, &grid, 10, 2, 3, 4);
    registry.Add(nullptr);
    registry.Add(&first);
    registry.Add(&second);
    registry.Add(&first);
    EXPECT_EQ(registry.GetActiveCount(), 2u);

    EXPECT_FALSE(registry.RouteMouseWheel(Wheel(-120), 0));
    second.holdsCell = true;
    second.answer = false;
    first.holdsCell = false;
    // The holder's answer is final, even false.
    EXPECT_FALSE(registry.RouteKey(nullptr, gui::WM_KEYDOWN, platform::VK_NEXT, 1, 0));
    EXPECT_EQ(second.keys, std::vector<uint32_t>{platform::VK_NEXT});
    first.holdsCell = true;
    EXPECT_TRUE(registry.RouteMouseWheel(Wheel(-120), 0));
    EXPECT_EQ(first.wheels, 1);
    EXPECT_EQ(second.wheels, 0);

    registry.Remove(&first);
    registry.Remove(&first);
    EXPECT_FALSE(registry.IsActive(&first));
    EXPECT_TRUE(registry.IsActive(&second));
}

TEST_F(ScrollInterestTest, GridWheelAndKeyEventsReachTheRegistryAsMessages)
{
    RoutedItems items(&context, &grid, 2, 2, 3, 4);
    items.holdsCell = true;
    GetScrollInterestRegistry().Add(&items);
    const QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                            Qt::NoScrollPhase, false);
    EXPECT_TRUE(RouteWheelToScrollObjects(wheel));
    EXPECT_EQ(static_cast<int16_t>(items.lastWheel >> 16), -240);
    const QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::ShiftModifier);
    const QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::NoModifier);
    EXPECT_TRUE(RouteKeyToScrollObjects(&grid, press));
    EXPECT_TRUE(items.shiftDown);
    EXPECT_TRUE(RouteKeyToScrollObjects(&grid, release));
    EXPECT_EQ(items.keys, (std::vector<uint32_t>{platform::VK_NEXT, platform::VK_END}));
    EXPECT_EQ(items.messages, (std::vector<uint32_t>{gui::WM_KEYDOWN, gui::WM_KEYUP}));
    GetScrollInterestRegistry().Remove(&items);
    EXPECT_FALSE(RouteWheelToScrollObjects(wheel));
}

TEST_F(ScrollInterestTest, CurrentCellCountsOnlyWithTheGridFocused)
{
    grid.show();
    QApplication::setActiveWindow(&grid);
    grid.activateWindow();
    grid.setFocus(Qt::OtherFocusReason);
    testsupport::ProcessEvents();
    ScrollingItems items(&context, &grid, 2, 2, 3, 4);
    grid.SetCurrentCell(3, 3);
    if (QApplication::focusWidget() != &grid)
        GTEST_SKIP() << "the platform gives no keyboard focus";
    EXPECT_TRUE(items.HasCurrentCell());
    grid.SetCurrentCell(8, 3);
    EXPECT_FALSE(items.HasCurrentCell());
    grid.SetCurrentCell(3, 3);
    grid.clearFocus();
    EXPECT_FALSE(items.HasCurrentCell());
}

TEST(TypeAheadTextTest, KeysWithinTheTimeoutBuildOneText)
{
    SYSTEMTIME start{2026, 12, 2, 15, 10, 0, 0, 0};
    testsupport::FakeSystemClock clock(start);
    CTypeAheadText text(1000, &clock);
    const auto at = [&](uint16_t ms) {
        SYSTEMTIME t = start;
        t.wSecond = static_cast<uint16_t>(ms / 1000);
        t.wMilliseconds = static_cast<uint16_t>(ms % 1000);
        clock.Set(t);
    };
    struct Step
    {
        uint16_t at;
        wchar_t key;
        const wchar_t* text;
    };
    const Step steps[] = {
        {100, L'a', L"a"},  {600, L'b', L"ab"}, {1600, L'c', L"abc"}, {1700, 8, L"ab"},
        {1800, 27, L""},    {1900, 8, L""},     {2000, L'x', L"x"},   {3001, L'y', L"y"},
    };
    for (const Step& s : steps)
    {
        at(s.at);
        EXPECT_EQ(text.AddKey(s.key), s.text) << s.at;
    }
    at(4001);
    EXPECT_TRUE(text.IsActive());
    at(4002);
    EXPECT_FALSE(text.IsActive());
    text.Clear();
    EXPECT_EQ(text.GetText(), L"");
    EXPECT_EQ(CTypeAheadText().GetTimeout(), 1000u);
}
}
