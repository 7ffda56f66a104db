// A group object placed on a real grid view: its scroll bar over the strip
// column with the range of the lines beyond the page, the totals line after
// the instrument lines, a changed price drawn in the colours written into
// its cell, and the columns widened to its texts.

#include "tests/grid/interests/GroupObjectTesting.h"

#include "actions/PriceInsAction.h"
#include "grid/interests/InterestRefresh.h"
#include "grid/interests/ScrollInterestRegistry.h"
#include "grid/views/ExcelStyleGridSetup.h"
#include "grid/views/GXPriceColourAttribute.h"
#include "grid/views/PlaceHolderGridControl.h"
#include "grid/views/ScrollBarGridControl.h"
#include "platform/gui/GXGridView.h"

#include <QImage>
#include <QScrollBar>
#include <QWidget>
#include "platform/gridmodel/GXRange.h"
#include "platform/gridmodel/GXStyle.h"
#include "session/OrdoSession.h"

#include <chrono>
#include <thread>

using Zentry::ServerConnection::COrdoSession;
using gridmodel::CGXStyle;
using gridmodel::CGXRange;

namespace
{
using namespace grouptest;

// A totals line writing "Total" into its first field.
class TotalsCaption : public IGroupTotalsRow
{
public:
    void OnRedrawHint(const CInterestRefresh*) override {}
    void AddInstrument(COrdoSession&, const CInstLocator&) override {}
    void RemoveInstrument(COrdoSession&, const CInstLocator&) override {}
    void Paint(CBaseInterest& owner, uint32_t item) override
    {
        CGXStyle style;
        style.SetValue(std::wstring(L"Total"));
        owner.ApplyFieldStyle(item, 0, style, gridmodel::modifyOverride);
    }
};

class GroupObjectScreenTest : public GroupObjectFixture
{
protected:
    GroupObjectScreenTest()
    {
        SetGroupTotalsRowMaker(
            [](CZQRecordReg&, CClientTradingDB&, const ZqFilter*, int32_t) { return std::make_unique<TotalsCaption>(); });
        m_view = new gui::CGXGridView(&m_window);
        CExcelStyleGridSetup().RegisterControls(*m_view);
        m_view->SetRowCount(20, gridmodel::kUpdateNone);
        m_view->SetColCount(8, gridmodel::kUpdateNone);
        m_view->SetDefaultRowHeight(20, gridmodel::kUpdateNone);
        m_view->SetDefaultColWidth(70, gridmodel::kUpdateNone);
        m_window.resize(560, 200);
        m_view->resize(560, 200);
        m_view->SyncLayout();
        m_window.show();
    }
    ~GroupObjectScreenTest() override
    {
        m_objects.clear();
        SetGroupTotalsRowMaker(nullptr);
    }

    // Places and draws the object; the strip cells the grid drew put the bar
    // on them.
    CInstrumentGroupInterest& Show(std::unique_ptr<CInstrumentGroupInterest> owned)
    {
        CInstrumentGroupInterest& object = *owned;
        m_objects.push_back(std::move(owned));
        object.OnPlaced();
        object.Update();
        m_view->SyncLayout();
        testsupport::ProcessEvents();
        (void)m_view->viewport()->grab();
        GetScrollInterestRegistry().ShowPending();
        return object;
    }

    // Takes the object off the sheet and empties the cells for the next.
    void TakeOff(CInstrumentGroupInterest& object)
    {
        object.OnRemoved();
        m_objects.clear();
        gridmodel::CGXRangeList all;
        all.push_back(CGXRange(1, 1, 20, 8));
        m_view->ClearCells(all, false);
    }

    QWidget m_window;
    gui::CGXGridView* m_view = nullptr;
};
}

TEST_F(GroupObjectScreenTest, ScrollBarTotalsLineAndAChangedPriceInItsColours)
{
    SetGroup({10, 11, 12});
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kBidSide, 250, 1);
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kAskSide, 260, 2);
    AddPrice(CInstLocator(11, 0, 0, 0, 0), kBidSide, 99, 3);
    AddPrice(CInstLocator(12, 0, 0, 0, 0), kAskSide, 71, 4);
    CBidAskFieldsList fields = NamePriceFields();
    fields.AddField(29, CBidAskFieldsList::SideEither);
    auto owned = std::make_unique<CInstrumentGroupInterest>(&m_context, m_view, 1, 1, kConnector, fields, nullptr,
                                                             GroupGuid(), kGroupId, 2, 1, 0, false, true, true, true,
                                                             3);
    CInstrumentGroupInterest& object = Show(std::move(owned));

    // Three lines, two shown: one position to scroll over.
    CScrollBarCtrlWnd& host = object.GetScrollHost();
    ASSERT_TRUE(host.HasWindow());
    EXPECT_TRUE(host.IsShown());
    EXPECT_EQ(host.GetBar()->maximum(), 1);
    EXPECT_EQ(m_view->GetValueRowCol(1, 1), L"A10");
    EXPECT_EQ(m_view->GetValueRowCol(3, 1), L"Total");

    // A new bid of the first line is drawn in the colours the settings give
    // its kind of price.
    const CZQRecord* better = AddPrice(CInstLocator(10, 0, 0, 0, 0), kBidSide, 255, 5);
    auto& settings = const_cast<CPriceColourSettings&>(object.GetPriceColourSettings());
    settings.GetActiveInfo().Ensure(CPriceColourSettings::GetRecordColourKey(*better));
    settings.GetActiveInfo().SetBaseColours(CPriceColourSettings::GetRecordColourKey(*better),
                                            CColourProperties(0x000011, 0x30A0F0));
    CInterestRefresh refresh;
    refresh.AddChange(std::make_shared<CPriceInsAction>(better->Clone(), 1));
    object.Redraw(&refresh);
    EXPECT_EQ(m_view->GetValueRowCol(1, 2), L"255");
    CGXStyle written;
    m_view->GetStyleRowCol(1, 2, written);
    const auto* colours = dynamic_cast<const CGXPriceColourAttribute*>(
        written.GetUserAttribute(CGXPriceColourAttribute::kUserAttributeId));
    ASSERT_NE(colours, nullptr);
    ASSERT_EQ(colours->GetBackgroundColour(), 0x30A0F0u);
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(m_window, "group_object").empty());
    const QImage image = m_view->viewport()->grab().toImage();
    const QRect cell = m_view->CalcRectFromRowCol(1, 2);
    const QColor pixel = image.pixelColor(cell.left() + 2, cell.top() + 2);
    const uint32_t background = colours->GetBackgroundColour();
    EXPECT_EQ(pixel, QColor(background & 0xFF, (background >> 8) & 0xFF, (background >> 16) & 0xFF));
    // The cell of an instrument without a bid keeps the base look.
    const QColor plain = image.pixelColor(m_view->CalcRectFromRowCol(2, 3).left() + 2,
                                          m_view->CalcRectFromRowCol(2, 3).top() + 2);
    EXPECT_NE(plain, pixel);
    object.OnRemoved();
}

// The bar takes the line of the scroll-bar field, which a copy inserts at
// position 3; every other field keeps its values in view. Without that
// field the object has no bar and nothing covers its cells.
TEST_F(GroupObjectScreenTest, TheBarSitsOnTheScrollBarFieldAndCoversNoValue)
{
    SetGroup({10, 11, 12});
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kBidSide, 250, 1);
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kAskSide, 260, 2);
    AddPrice(CInstLocator(11, 0, 0, 0, 0), kBidSide, 99, 3);
    AddPrice(CInstLocator(11, 0, 0, 0, 0), kAskSide, 101, 4);
    // Name, bid quantity, bid, ask, ask quantity.
    CBidAskFieldsList five;
    five.AddField(1, CBidAskFieldsList::SideEither);
    five.AddField(4, CBidAskFieldsList::SideBid);
    five.AddField(3, CBidAskFieldsList::SideBid);
    five.AddField(3, CBidAskFieldsList::SideAsk);
    five.AddField(4, CBidAskFieldsList::SideAsk);

    struct Case
    {
        const char* name;
        bool copied;
        bool alongRows;
        std::vector<std::wstring> firstLine;
    };
    const std::wstring bar = L"<bar>";
    const Case cases[] = {
        {"copied", true, false, {L"A10", L"10", L"250", bar, L"260", L"10"}},
        {"copied, fields along rows", true, true, {L"A10", L"10", L"250", bar, L"260", L"10"}},
        {"without the bar's field", false, false, {L"A10", L"10", L"250", L"260", L"10"}},
    };
    for (const Case& c : cases)
    {
        auto made = std::make_unique<CInstrumentGroupInterest>(&m_context, m_view, 1, 1, kConnector, five, nullptr,
                                                                GroupGuid(), kGroupId, 2, 1, 0, false, true, false,
                                                                true, 3, c.alongRows);
        std::unique_ptr<CInstrumentGroupInterest> owned;
        if (c.copied)
            owned.reset(static_cast<CInstrumentGroupInterest*>(made->Clone().release()));
        else
            owned = std::move(made);
        CInstrumentGroupInterest& object = Show(std::move(owned));
        testsupport::ProcessEvents();

        ASSERT_EQ(object.GetFieldSpecifics().GetCount(), c.firstLine.size()) << c.name;
        std::vector<std::pair<ROWCOL, ROWCOL>> barCells;
        std::vector<QRect> valueCells;
        for (uint32_t position = 0; position < c.firstLine.size(); ++position)
            for (uint32_t item = 0; item < 2; ++item)
            {
                ROWCOL row = 0;
                ROWCOL col = 0;
                object.GetFieldCell(item, position, row, col);
                CGXStyle style;
                m_view->ComposeStyleRowCol(row, col, style);
                const bool marked = style.GetIncludeControl() &&
                                    (style.GetControl() == CScrollBarGridControl::kId ||
                                     style.GetControl() == CPlaceHolderGridControl::kId);
                if (c.firstLine[position] == bar)
                {
                    barCells.emplace_back(row, col);
                    EXPECT_TRUE(marked) << c.name << " " << position << "," << item;
                    continue;
                }
                EXPECT_FALSE(marked) << c.name << " " << position << "," << item;
                valueCells.push_back(m_view->CalcRectFromRowCol(row, col));
                if (item == 0)
                    EXPECT_EQ(m_view->GetValueRowCol(row, col), c.firstLine[position]) << c.name << " " << position;
                else
                    EXPECT_FALSE(m_view->GetValueRowCol(row, col).empty()) << c.name << " " << position;
            }
        EXPECT_EQ(object.GetStripCells(), barCells) << c.name;
        // The bar's window lies over the bar's cells and over no value.
        const QWidget* host = object.GetScrollHost().GetWindow();
        ASSERT_NE(host, nullptr) << c.name;
        if (barCells.empty())
            EXPECT_TRUE(host->geometry().isEmpty()) << c.name;
        else
        {
            QRect strip;
            for (const auto& [row, col] : barCells)
                strip = strip.united(m_view->CalcRectFromRowCol(row, col));
            EXPECT_TRUE(host->isVisible()) << c.name;
            EXPECT_FALSE(host->geometry().isEmpty()) << c.name;
            EXPECT_TRUE(strip.contains(host->geometry())) << c.name;
        }
        for (const QRect& cell : valueCells)
            EXPECT_FALSE(host->geometry().intersects(cell)) << c.name;
        if (c.copied && !c.alongRows)
            EXPECT_FALSE(testsupport::GrabToPng(m_window, "group_object_bar_field").empty());
        TakeOff(object);
    }
}

namespace
{
// The object's texts on a sheet: the columns it covers widen to the widest
// text once its rows are built, by a call posted from the draw pass.
class GroupObjectColumnsTest : public GroupObjectScreenTest
{
protected:
    GroupObjectColumnsTest()
    {
        m_view->EnableCellSizeCalculation(true);
        auto longName = std::make_unique<CInstTypeAtomic>(14, L"BUND", L"Bund Future December 2026");
        longName->SetFlags(CInstTypeBase::FlagLiveInstrument);
        testsupport::AddTo(Database().GetInstCollection(), std::move(longName));
        SetGroup({10, 14, 11});
        AddPrice(CInstLocator(10, 0, 0, 0, 0), kBidSide, 250, 1);
        AddPrice(CInstLocator(14, 0, 0, 0, 0), kBidSide, 13127, 2);
        m_view->SetColWidth(1, 8, 70, gridmodel::kUpdateNone);
        EXPECT_TRUE(m_delayed.Start());
    }
    ~GroupObjectColumnsTest() override
    {
        m_objects.clear();
        m_delayed.Stop();
    }

    // Name, bid price and bid quantity of three instruments.
    CInstrumentGroupInterest& ShowObject(bool alongRows)
    {
        CBidAskFieldsList fields;
        fields.AddField(1, CBidAskFieldsList::SideEither);
        fields.AddField(3, CBidAskFieldsList::SideBid);
        fields.AddField(4, CBidAskFieldsList::SideBid);
        return Show(std::make_unique<CInstrumentGroupInterest>(&m_context, m_view, 1, 1, kConnector, fields, nullptr,
                                                               GroupGuid(), kGroupId, 3, 1, 0, false, true, false,
                                                               true, 3, alongRows));
    }

    // The widest price the group's formats let a cell show: two decimals
    // and the default bounds of minus and plus a billion.
    int32_t WidestPriceWidth(ROWCOL row, ROWCOL col)
    {
        CGXStyle style;
        m_view->ComposeStyleRowCol(row, col, style);
        return std::max(m_view->CalcFitWidth(L"-1000000000.00", style.GetFont()),
                        m_view->CalcFitWidth(L"-999999999.99", style.GetFont()));
    }

    bool FitDue(CInstrumentGroupInterest& object)
    {
        return m_delayed.HasPending(static_cast<void*>(static_cast<CBaseInterest*>(&object)));
    }

    // Runs the object's posted call (and whatever became ready with it).
    void RunPosted(CInstrumentGroupInterest& object)
    {
        for (int i = 0; i < 5000 && FitDue(object); ++i)
        {
            if (m_delayed.GetReadyCount() > 0)
                m_delayed.ExecuteReady();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(FitDue(object));
        testsupport::ProcessEvents();
    }

    void Redraw(CInstrumentGroupInterest& object, const CZQRecord* tick)
    {
        CInterestRefresh refresh;
        if (tick)
            refresh.AddChange(std::make_shared<CPriceInsAction>(tick->Clone(), 1));
        else
            refresh.SetFlag(CInterestRefresh::RefreshAll);
        object.Redraw(&refresh);
    }
};
}

// The long name is cut by the column's width until the posted call runs;
// then its column shows it whole, a column the user made wider stays so,
// and the short prices' column takes the width of the widest price the
// formats let it show. With the fields along the rows each instrument has
// a column of its own.
TEST_F(GroupObjectColumnsTest, TheColumnsWidenToTheLongestTextAndNoneNarrows)
{
    struct Case
    {
        const char* name;
        bool alongRows;
        ROWCOL longRow;
        ROWCOL longCol;
        ROWCOL shortCol;
    };
    const Case cases[] = {
        {"fields in columns", false, 2, 1, 2},
        {"fields along rows", true, 1, 2, 1},
    };
    for (const Case& c : cases)
    {
        m_view->SetColWidth(1, 8, 70, gridmodel::kUpdateNone);
        m_view->SetColWidth(3, 3, 300, gridmodel::kUpdateNone);
        CInstrumentGroupInterest& object = ShowObject(c.alongRows);
        ASSERT_EQ(m_view->GetValueRowCol(c.longRow, c.longCol), L"Bund Future December 2026") << c.name;
        const int32_t needed = m_view->CalcCellSize(c.longRow, c.longCol).first;
        ASSERT_GT(needed, 70) << c.name;
        EXPECT_EQ(m_view->GetColWidth(c.longCol), 70) << c.name << ": the draw pass itself sizes nothing";
        if (!c.alongRows)
            EXPECT_FALSE(testsupport::GrabToPng(m_window, "group_object_long_name_cut").empty());

        m_view->SetModifiedFlag(false);
        RunPosted(object);
        EXPECT_EQ(m_view->GetColWidth(c.longCol), needed) << c.name;
        // The short texts' column is as wide as the widest price it can show
        // (and the few pixels a later price's reckoning may add).
        const int32_t widestPrice = WidestPriceWidth(1, c.shortCol);
        EXPECT_GE(m_view->GetColWidth(c.shortCol), widestPrice) << c.name;
        EXPECT_LE(m_view->GetColWidth(c.shortCol), widestPrice + 3) << c.name;
        EXPECT_EQ(m_view->GetColWidth(3), 300) << c.name;
        EXPECT_FALSE(m_view->GetParam()->IsModified()) << c.name;
        if (!c.alongRows)
            EXPECT_FALSE(testsupport::GrabToPng(m_window, "group_object_long_name_whole").empty());
        TakeOff(object);
    }
}

// Price ticks redraw lines without fitting; every full rebuild fits again,
// and a shorter text after it leaves the column as wide as it became.
TEST_F(GroupObjectColumnsTest, OnlyAFullRebuildFitsAndAShorterTextLeavesTheWidth)
{
    CInstrumentGroupInterest& object = ShowObject(false);
    RunPosted(object);
    const int32_t fitted = m_view->GetColWidth(1);
    ASSERT_GT(fitted, 70);

    // The user narrows the column again; ticks leave it so.
    m_view->SetColWidth(1, 1, 40, gridmodel::kUpdateNone);
    for (int32_t price = 13128; price < 13138; ++price)
    {
        Redraw(object, AddPrice(CInstLocator(14, 0, 0, 0, 0), kBidSide, price, price));
        EXPECT_FALSE(FitDue(object)) << price;
    }
    EXPECT_EQ(m_view->GetValueRowCol(2, 2), L"13137");
    EXPECT_EQ(m_view->GetColWidth(1), 40);

    Redraw(object, nullptr);
    EXPECT_TRUE(FitDue(object));
    RunPosted(object);
    EXPECT_EQ(m_view->GetColWidth(1), fitted);

    // Only short names from now on.
    AddPrice(CInstLocator(11, 0, 0, 0, 0), kBidSide, 99, 50);
    SetGroup({10, 11});
    Redraw(object, nullptr);
    RunPosted(object);
    EXPECT_EQ(m_view->GetValueRowCol(2, 1), L"Bravo");
    EXPECT_EQ(m_view->GetColWidth(1), fitted);
    object.OnRemoved();
}

// A fit posted for an object taken off the sheet before it runs is dropped.
TEST_F(GroupObjectColumnsTest, AnObjectRemovedBeforeTheFitRunsLeavesTheColumns)
{
    CInstrumentGroupInterest& object = ShowObject(false);
    EXPECT_TRUE(FitDue(object));
    object.OnRemoved();
    EXPECT_FALSE(FitDue(object));
    testsupport::ProcessEvents();
    m_delayed.ExecuteReady();
    EXPECT_EQ(m_view->GetColWidth(1), 70);
}

// A text in a block of covered cells has the block's width: its column
// widens only by what the block lacks, and the cells under the block count
// nothing. A hidden column stays hidden.
TEST_F(GroupObjectColumnsTest, CoveredBlocksAndHiddenColumnsWidenOnlyWhatTheTextLacks)
{
    struct Case
    {
        const char* name;
        ROWCOL coverRight; // 0: nothing covered
        bool hideName;
    };
    const Case cases[] = {
        {"block wide enough", 3, false},
        {"block too narrow", 2, false},
        {"hidden name column", 0, true},
    };
    for (const Case& c : cases)
    {
        m_view->SetColWidth(1, 8, 70, gridmodel::kUpdateNone);
        m_view->SetColWidth(3, 3, 300, gridmodel::kUpdateNone);
        if (c.coverRight != 0)
            m_view->SetCoveredCellsRowCol(2, 1, 2, c.coverRight, gridmodel::kUpdateNone);
        if (c.hideName)
            m_view->HideCols(1, 1, true);
        CInstrumentGroupInterest& object = ShowObject(false);
        const int32_t needed = m_view->CalcCellSize(2, 1).first;
        ASSERT_GT(needed, 140) << c.name;
        ASSERT_LT(needed, 440) << c.name;
        RunPosted(object);
        switch (c.coverRight)
        {
        case 3:
            EXPECT_EQ(m_view->GetColWidth(1), 70) << c.name;
            break;
        case 2:
            EXPECT_EQ(m_view->GetColWidth(1), needed - 70) << c.name;
            break;
        default:
            EXPECT_TRUE(m_view->IsColHidden(1)) << c.name;
            break;
        }
        EXPECT_GE(m_view->GetColWidth(2), WidestPriceWidth(1, 2)) << c.name;
        EXPECT_LE(m_view->GetColWidth(2), WidestPriceWidth(1, 2) + 3) << c.name;
        EXPECT_EQ(m_view->GetColWidth(3), 300) << c.name;
        if (c.coverRight != 0)
            m_view->SetCoveredCellsRowCol(2, 1, 2, 1, gridmodel::kUpdateNone);
        if (c.hideName)
            m_view->HideCols(1, 1, false);
        TakeOff(object);
    }
}

// An object that goes with its sheet while a fit waits takes the fit with it.
TEST_F(GroupObjectColumnsTest, AnObjectDestroyedBeforeTheFitRunsTakesItAlong)
{
    CInstrumentGroupInterest& object = ShowObject(false);
    void* owner = static_cast<CBaseInterest*>(&object);
    ASSERT_TRUE(m_delayed.HasPending(owner));
    m_objects.clear();
    EXPECT_FALSE(m_delayed.HasPending(owner));
    testsupport::ProcessEvents();
    m_delayed.ExecuteReady();
    EXPECT_EQ(m_view->GetColWidth(1), 70);
}

// Columns fitted while the lines had no prices: a price, its update time
// and its owner arriving later are shown whole, and a name scrolled into
// view widens its column too; each by one posted call, not by the pass.
TEST_F(GroupObjectColumnsTest, TextsArrivingAfterTheFitAreShownWhole)
{
    m_view->SetColWidth(1, 8, 30, gridmodel::kUpdateNone);
    SetGroup({11, 12, 14});
    CBidAskFieldsList fields;
    fields.AddField(1, CBidAskFieldsList::SideEither);
    fields.AddField(3, CBidAskFieldsList::SideBid);
    fields.AddField(15, CBidAskFieldsList::SideBid);
    fields.AddField(14, CBidAskFieldsList::SideBid);
    CInstrumentGroupInterest& object =
        Show(std::make_unique<CInstrumentGroupInterest>(&m_context, m_view, 1, 1, kConnector, fields, nullptr,
                                                        GroupGuid(), kGroupId, 2, 1, CDisplayRowCache::kAllInstruments, false,
                                                        true, false, true, 3));
    RunPosted(object);
    ASSERT_EQ(m_view->GetValueRowCol(1, 2), L"");

    auto record = pricestest::Price(CPriceSpec{.side = kBidSide, .price = 987654321, .order = 60, .company = 6,
                                               .instrument = CInstLocator(11, 0, 0, 0, 0)});
    record->SetPriceOwnerId(7);
    const CZQRecord* tick = Registry().Insert(record);
    Redraw(object, tick);
    ASSERT_FALSE(m_view->GetValueRowCol(1, 2).empty());
    ASSERT_EQ(m_view->GetValueRowCol(1, 4), L"user7");
    RunPosted(object);
    for (ROWCOL col = 2; col <= 4; ++col)
        EXPECT_GE(m_view->GetColWidth(col), m_view->CalcCellSize(1, col).first)
            << "column " << col;
    EXPECT_FALSE(testsupport::GrabToPng(m_window, "group_object_late_texts").empty());

    // Later ticks whose texts are no wider measure nothing; a column the
    // user narrowed stays narrow whatever arrives.
    const int32_t timeWidth = m_view->GetColWidth(3);
    m_view->SetColWidth(4, 4, 20, gridmodel::kUpdateNone);
    for (int32_t second = 1; second < 4; ++second)
    {
        auto next = pricestest::Price(CPriceSpec{.side = kBidSide, .price = 987654321 + second, .order = 60 + second,
                                                 .company = 6, .second = static_cast<uint16_t>(second),
                                                 .instrument = CInstLocator(11, 0, 0, 0, 0)});
        next->SetPriceOwnerId(8);
        Redraw(object, Registry().Insert(next));
        if (second == 1)
            EXPECT_TRUE(FitDue(object)) << "a new owner's name is measured";
        RunPosted(object);
    }
    EXPECT_EQ(m_view->GetColWidth(3), timeWidth);
    EXPECT_EQ(m_view->GetColWidth(4), 20);
    auto same = pricestest::Price(CPriceSpec{.side = kBidSide, .price = 987654330, .order = 70, .company = 6,
                                             .second = 9, .instrument = CInstLocator(11, 0, 0, 0, 0)});
    same->SetPriceOwnerId(8);
    Redraw(object, Registry().Insert(same));
    EXPECT_FALSE(FitDue(object));

    // The third instrument's long name comes into view by scrolling.
    object.GetScrollHost().SetPosAndNotify(1);
    ASSERT_EQ(m_view->GetValueRowCol(2, 1), L"Bund Future December 2026");
    RunPosted(object);
    EXPECT_GE(m_view->GetColWidth(1), m_view->CalcCellSize(2, 1).first);
    object.OnRemoved();
}
