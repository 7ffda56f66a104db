// The market depth window over a live session of the scripted trading
// server: its two views, caption, header and cell menus, copying, column
// widths, persistence and link channel; the window without any session; and
// the check-list chooser its column manager runs.

#include "trading/orderbook/MarketDepth.h"
#include "trading/orderbook/MarketDepthView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "grid/views/DynamicInstLinkRegistry.h"
#include "session/PriceInterestSelectNotification.h"
#include "platform/gui/QtText.h"
#include "platform/gui/QtWindow.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/PersistableValue.h"
#include "settings/WorkspaceManager.h"
#include "ui/controls/MenuMgr.h"
#include "tests/app/DialogScript.h"
#include "tests/grid/GridTesting.h"
#include "tests/grid/interests/PriceObjectSession.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/FakeWorkspaceServices.h"
#include "tests/support/SessionCollectionWiring.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
using gridmodel::CGXRange;
using gridmodel::ROWCOL;
using priceobjecttest::kPricedInstrument;

// Loads menus from the resource package, notes every popup shown (an item
// as its text, " *" when checked, " -" when greyed) and chooses the queued
// command, which goes to the owner as the real popups send it.
class RecordingDepthMenus : public platform::IMenuPlatform
{
public:
    RecordingDepthMenus() : m_previous(platform::SetMenuPlatform(this)) {}
    ~RecordingDepthMenus() override { platform::SetMenuPlatform(m_previous); }
    std::unique_ptr<platform::Menu> LoadMenu(unsigned id) const override { return m_real.LoadMenu(id); }
    int TrackPopupMenu(const platform::Menu& popup, unsigned flags, int, int, platform::IWindow* owner,
                       const platform::Rect*) override
    {
        std::vector<std::wstring> items;
        std::vector<uint32_t> ids;
        for (int i = 0; i < popup.GetItemCount(); ++i)
        {
            const platform::MenuItem& item = popup.GetItem(i);
            if (item.IsSeparator())
                continue;
            items.push_back(item.text + (item.checked ? L" *" : L"") + (item.grayed ? L" -" : L""));
            ids.push_back(item.id);
        }
        shown.push_back(items);
        shownIds.push_back(ids);
        const int chosen = choice;
        choice = 0;
        if (flags & platform::TPM_RETURNCMD)
            return chosen;
        if (chosen)
            if (auto* target = dynamic_cast<gui::CCmdTarget*>(gui::WidgetOf(owner)))
                target->OnCmdMsg(static_cast<uint32_t>(chosen), nullptr);
        return 1;
    }
    int choice = 0;
    std::vector<std::vector<std::wstring>> shown;
    std::vector<std::vector<uint32_t>> shownIds;

private:
    gui::CQtMenuPlatform m_real;
    platform::IMenuPlatform* m_previous;
};

void RightClickAt(QWidget& widget, const QPoint& point)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, widget.mapToGlobal(point));
    QApplication::sendEvent(&widget, &event);
}

std::wstring Caption(const QWidget& window) { return window.windowTitle().toStdWString(); }

// A copy of a window's record without the values named.
CPersistableDetails WithoutValues(const CPersistableDetails& saved, std::initializer_list<const wchar_t*> dropped)
{
    CPersistableDetails record(saved.GetName());
    for (const wchar_t* key : {L"WndPlace", L"Identifier", L"PriceInterestArchive", L"Version", L"ViewMode",
                               L"ChannelId", L"Zoom", L"InstLocator"})
    {
        if (std::find_if(dropped.begin(), dropped.end(), [&](const wchar_t* d) { return std::wstring(d) == key; }) !=
            dropped.end())
            continue;
        if (const CPersistableValue* value = saved.FindValue(key))
            record.SetBinary(key, value->GetBytes().data(), value->GetBytes().size());
    }
    for (const wchar_t* child : {L"MarketDepthColumnManager", L"AggregationPolicy"})
        if (const CPersistableDetails* found = saved.FindChild(child))
            record.AddChild(std::make_unique<CPersistableDetails>(*found));
    return record;
}

// The window's parts shared by the tests with and without a session.
struct DepthWindowParts
{
    DepthWindowParts() { EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE)); }
    ~DepthWindowParts() { platform::SetResourcePackage(nullptr); }

    testsupport::CGuiApplication application;
    testsupport::AnsweringPrompter prompter;
    gridtest::GridWorkbookServices workbooks;
    RecordingDepthMenus menus;
};

class MarketDepthSession : public priceobjecttest::PriceObjectSession
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartSession());
        links = std::make_unique<CDynamicInstLinkRegistry>(&core->GetSessionCollection(), m_passLoop, m_passClock);
        context->DynamicInstLinks = links.get();
    }
    void TearDown() override
    {
        delete window;
        window = nullptr;
    }

    CMarketDepth* Open(std::unique_ptr<CMarketDepthSource> source,
                       nsDynamicInstLink::CChannelId channel = nsDynamicInstLink::kNoChannel)
    {
        window = CreateMarketDepth(nullptr, nullptr, nullptr, links.get(), core->GetSessionCollection(), channel,
                                   std::move(source));
        return window;
    }
    std::unique_ptr<CMarketDepthSource> InstrumentSource()
    {
        return std::make_unique<CMarketDepthSource>(kPricedInstrument, kAccount, context.get());
    }
    // Pushes a small book and waits until the window's object drew it.
    void PushBook()
    {
        auto* object = dynamic_cast<CBaseInterest*>(window->GetGridObject());
        ASSERT_NE(object, nullptr);
        Push(Batch(Insert(Price(kBidSide, 1, 100, 10, 1)), Insert(Price(kBidSide, 2, 100, 5, 1)),
                   Insert(Price(kBidSide, 3, 99, 4, 1)), Insert(Price(kAskSide, 11, 101, 6, 1)),
                   Insert(Price(kAskSide, 12, 102, 8, 1))),
             *object);
        testsupport::ProcessEvents();
    }
    std::wstring Shown(ROWCOL row, ROWCOL col) { return window->GetView()->GetCellText(row, col); }
    // The first shown column whose cell in the row shows the text; 0 for
    // none (no text: the first shown column).
    ROWCOL ShownColumnOf(ROWCOL row, const std::wstring& text = std::wstring())
    {
        CMarketDepthView& view = *window->GetView();
        for (ROWCOL col = 1; col <= view.GetColCount(); ++col)
            if (!view.IsColHidden(col) && (text.empty() || Shown(row, col) == text))
                return col;
        return 0;
    }
    // The shown columns' header texts, left to right.
    std::vector<std::wstring> Headers()
    {
        std::vector<std::wstring> texts;
        CMarketDepthView& view = *window->GetView();
        for (ROWCOL col = 1; col <= view.GetColCount(); ++col)
            if (!view.IsColHidden(col))
                texts.push_back(view.GetCellText(0, col));
        return texts;
    }

    DepthWindowParts parts;
    std::unique_ptr<CDynamicInstLinkRegistry> links;
    CMarketDepth* window = nullptr;
};
}

TEST_F(MarketDepthSession, ThePricesViewShowsEveryPriceAndTogglingKeepsTheColumns)
{
    ASSERT_NE(Open(InstrumentSource()), nullptr);
    EXPECT_EQ(window->GetCurrentViewMode(), CMarketDepth::kPricesView);
    EXPECT_EQ(window->GetPersistName(), L"MarketDepth");
    EXPECT_NE(dynamic_cast<CPricesInterest*>(window->GetGridObject()), nullptr);
    const std::wstring caption = Caption(*window);
    EXPECT_EQ(caption.rfind(L"Market Depth - A10", 0), 0u) << caption;
    EXPECT_EQ(caption.find(L"(Aggregated)"), std::wstring::npos);
    // No logo from the server: no banner, the grid fills the window.
    EXPECT_EQ(window->GetBanner(), nullptr);
    EXPECT_EQ(window->GetView()->geometry().top(), 0);
    EXPECT_EQ(window->GetView()->height(), window->centralWidget()->height());
    EXPECT_EQ(window->GetView()->GetRowCount(), 250u);

    ASSERT_NO_FATAL_FAILURE(PushBook());
    // Row numbers, bid firm, cumulative, quantity, ..., price.
    const std::vector<std::wstring> headers = Headers();
    ASSERT_GE(headers.size(), 6u);
    // The best bid and ask with the instrument's decimals.
    EXPECT_NE(ShownColumnOf(1, L"100.000"), 0u);
    EXPECT_NE(ShownColumnOf(1, L"101.000"), 0u);
    window->resize(640, 260);
    testsupport::ProcessEvents();
    testsupport::GrabToPng(*window, "market_depth_prices");

    // Widths and shown flags live in the column manager: a column hidden
    // and one widened in the prices view are so again after two toggles.
    CMarketDepthView& view = *window->GetView();
    const ROWCOL widened = ShownColumnOf(1, L"100.000");
    view.BeginColumnTracking();
    view.SetColWidth(widened, widened, 140);
    view.EndColumnTracking();
    const auto detailsBefore = window->GetColumnManager().GetColumnDetailsAt(widened);
    const CGridDispObj* first = window->GetGridObject();
    window->ToggleViewMode();
    EXPECT_EQ(window->GetCurrentViewMode(), CMarketDepth::kAggregatedView);
    EXPECT_NE(dynamic_cast<CAggregatedInterest*>(window->GetGridObject()), nullptr);
    EXPECT_EQ(Caption(*window).substr(Caption(*window).size() - 13), L" (Aggregated)");
    window->ToggleViewMode();
    EXPECT_EQ(window->GetCurrentViewMode(), CMarketDepth::kPricesView);
    EXPECT_NE(window->GetGridObject(), nullptr);
    EXPECT_NE(window->GetGridObject(), first);
    EXPECT_EQ(window->GetColumnManager().GetColumnDetailsAt(widened), detailsBefore);
    EXPECT_EQ(view.GetColWidth(widened), 140);
    EXPECT_EQ(Headers(), headers);
}

TEST_F(MarketDepthSession, OpenedFromAnAggregatedObjectItStartsAggregatedWithThatObjectsColumns)
{
    // Bid quantity, bid price, ask price: the object the menu was opened on.
    CAggregatedInterest cell(context.get(), &grid, 1, 1, 0, 2,
                             priceobjecttest::BidAskFields({{3, 1}, {2, 1}, {2, 2}}), kAccount, kPricedInstrument,
                             false);
    ASSERT_NE(Open(std::make_unique<CMarketDepthSource>(cell)), nullptr);
    EXPECT_EQ(window->GetCurrentViewMode(), CMarketDepth::kAggregatedView);
    EXPECT_NE(dynamic_cast<CAggregatedInterest*>(window->GetGridObject()), nullptr);
    const std::wstring caption = Caption(*window);
    ASSERT_GE(caption.size(), 13u);
    EXPECT_EQ(caption.substr(caption.size() - 13), L" (Aggregated)") << caption;
    std::vector<std::pair<int32_t, int32_t>> shown;
    for (const CMarketDepthColumnKey& key : window->GetColumnManager().GetAggregatedColumns())
        if (window->GetColumnManager().GetColumnDetails(key).IsShown() && key.interest)
            shown.emplace_back(key.field, key.side.value_or(0));
    // Both sides of each field the object shows.
    EXPECT_EQ(shown, (std::vector<std::pair<int32_t, int32_t>>{{3, 1}, {2, 1}, {2, 2}, {3, 2}}));

    ASSERT_NO_FATAL_FAILURE(PushBook());
    window->resize(420, 240);
    testsupport::ProcessEvents();
    testsupport::GrabToPng(*window, "market_depth_aggregated");
}

TEST_F(MarketDepthSession, TheHeaderMenuHasThreeCommandsAndTheCellMenuOpensNoOtherWindow)
{
    ASSERT_NE(Open(InstrumentSource()), nullptr);
    ASSERT_NO_FATAL_FAILURE(PushBook());
    CMarketDepthView& view = *window->GetView();
    view.resize(600, 300);
    view.SyncLayout();

    // A right-click on a column header.
    const ROWCOL first = ShownColumnOf(1);
    const QPoint header(view.columnViewportPosition(static_cast<int>(first) - 1) + 5,
                        view.horizontalHeader()->height() / 2);
    QWidget& headers = *view.horizontalHeader()->viewport();
    RightClickAt(headers, header);
    ASSERT_EQ(parts.menus.shown.size(), 1u);
    EXPECT_EQ(parts.menus.shown[0],
              (std::vector<std::wstring>{L"&Aggregate View", L"Select &Columns...", L"Auto&size Columns"}));
    // The aggregate view command toggles, and is then checked.
    parts.menus.choice = CMarketDepthView::kAggregateViewCommand;
    RightClickAt(headers, header);
    EXPECT_EQ(window->GetCurrentViewMode(), CMarketDepth::kAggregatedView);
    RightClickAt(headers, header);
    EXPECT_EQ(parts.menus.shown.back().front(), L"&Aggregate View *");
    window->SetViewMode(CMarketDepth::kPricesView);

    // A right-click on a price cell: the cell menu without the commands
    // that open market depth, linked or favourite windows.
    const QRect cell = view.CalcRectFromRowCol(1, 2);
    RightClickAt(*view.viewport(), cell.center());
    ASSERT_EQ(parts.menus.shownIds.size(), 4u);
    const std::vector<uint32_t>& ids = parts.menus.shownIds.back();
    EXPECT_FALSE(ids.empty());
    for (const uint32_t id : {32910u, 318u, 317u, 325u, 33113u, 33112u})
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0) << id;
    for (const uint32_t id : ids)
        EXPECT_FALSE(id >= 33117 && id <= 33168) << id;
    EXPECT_TRUE(parts.prompter.asked.empty());
}

// The header's menu through the program's own popups: closing it without a
// choice (Escape) is no failure, so no message box is shown.
TEST_F(MarketDepthSession, ClosingTheHeaderMenuWithoutAChoiceShowsNoFailure)
{
    ASSERT_NE(Open(InstrumentSource()), nullptr);
    CMarketDepthView& view = *window->GetView();
    view.resize(600, 300);
    view.SyncLayout();
    const QPoint header(view.columnViewportPosition(static_cast<int>(ShownColumnOf(1)) - 1) + 5,
                        view.horizontalHeader()->height() / 2);

    gui::CQtMenuPlatform popups;
    platform::IMenuPlatform* recording = platform::SetMenuPlatform(&popups);
    bool dismissed = false;
    QTimer escape;
    escape.setInterval(10);
    QObject::connect(&escape, &QTimer::timeout, [&dismissed] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        {
            QTest::keyClick(menu, Qt::Key_Escape);
            dismissed = true;
        }
    });
    escape.start();
    RightClickAt(*view.horizontalHeader()->viewport(), header);
    escape.stop();
    platform::SetMenuPlatform(recording);

    EXPECT_TRUE(dismissed);
    EXPECT_TRUE(parts.prompter.asked.empty()) << QString::fromStdWString(parts.prompter.asked.front().text).toStdString();
    EXPECT_EQ(window->GetCurrentViewMode(), CMarketDepth::kPricesView);
}

// Columns of the default width widen to show the prices and headings
// whole; a column the user made wider keeps its width, a hidden one stays
// hidden, and nothing of it is recorded as the user's choice.
TEST_F(MarketDepthSession, ColumnsWidenToShowThePricesAndHeadingsWhole)
{
    ASSERT_NE(Open(InstrumentSource()), nullptr);
    CMarketDepthView& view = *window->GetView();
    const std::vector<int32_t> laidOut = window->GetColumnManager().ComputeColumnWidths();
    ASSERT_NO_FATAL_FAILURE(PushBook());
    testsupport::ProcessEvents();
    const ROWCOL bid = ShownColumnOf(1, L"100.000");
    const ROWCOL ask = ShownColumnOf(1, L"101.000");
    ASSERT_NE(bid, 0u);
    ASSERT_NE(ask, 0u);
    for (ROWCOL col = 1; col <= view.GetColCount(); ++col)
    {
        if (view.IsColHidden(col))
            continue;
        for (ROWCOL row = 0; row <= 2; ++row)
            EXPECT_GE(view.GetColWidth(col), view.CalcCellSize(row, col).first) << row << "," << col;
    }
    EXPECT_GT(view.GetColWidth(bid), laidOut[bid]);
    EXPECT_EQ(window->GetColumnManager().ComputeColumnWidths(), laidOut);
    testsupport::GrabToPng(*window, "market_depth_widened");

    view.SetColWidth(ask, ask, 300);
    ASSERT_NO_FATAL_FAILURE(PushBook());
    testsupport::ProcessEvents();
    EXPECT_EQ(view.GetColWidth(ask), 300);
}

TEST_F(MarketDepthSession, HeaderDoubleClicksFitAColumnToItsCellsOnly)
{
    ASSERT_NE(Open(InstrumentSource()), nullptr);
    ASSERT_NO_FATAL_FAILURE(PushBook());
    CMarketDepthView& view = *window->GetView();
    const ROWCOL priceCol = ShownColumnOf(1, L"100.000");
    ASSERT_NE(priceCol, 0u);
    view.SetColWidth(priceCol, priceCol, 300);
    // Column 0 and a data cell are not resized.
    EXPECT_NE(view.OnLButtonDblClkRowCol(0, 0), 1);
    EXPECT_EQ(view.GetColWidth(priceCol), 300);
    view.OnLButtonDblClkRowCol(1, priceCol);
    EXPECT_EQ(view.GetColWidth(priceCol), 300);
    EXPECT_EQ(view.OnLButtonDblClkRowCol(0, priceCol), 1);
    const int32_t fitted = view.GetColWidth(priceCol);
    EXPECT_LT(fitted, 300);
    EXPECT_GT(fitted, 0);
    // The user's width reached the column manager.
    EXPECT_TRUE(window->GetColumnManager().GetColumnDetailsAt(priceCol).IsShown());
    EXPECT_EQ(window->GetColumnManager().ComputeColumnWidths()[priceCol], fitted);
}

TEST_F(MarketDepthSession, WidthsAreRecordedWhenTheDragEndsNotWhileItLasts)
{
    ASSERT_NE(Open(InstrumentSource()), nullptr);
    CMarketDepthView& view = *window->GetView();
    const ROWCOL col = ShownColumnOf(1);
    ASSERT_NE(col, 0u);
    const auto before = window->GetColumnManager().GetColumnDetailsAt(col);
    view.BeginColumnTracking();
    view.SetColWidth(col, col, 90);
    view.SetColWidth(col, col, 120);
    EXPECT_EQ(window->GetColumnManager().GetColumnDetailsAt(col), before);
    view.EndColumnTracking();
    EXPECT_NE(window->GetColumnManager().GetColumnDetailsAt(col), before);
    EXPECT_EQ(window->GetColumnManager().ComputeColumnWidths()[col], 120);
}

TEST_F(MarketDepthSession, CopyingLeavesOutHiddenColumns)
{
    ASSERT_NE(Open(InstrumentSource()), nullptr);
    ASSERT_NO_FATAL_FAILURE(PushBook());
    CMarketDepthView& view = *window->GetView();
    // Rows 1 and 2 of the first three shown columns and the hidden ones
    // between them.
    std::vector<ROWCOL> shown;
    ROWCOL last = 0;
    for (ROWCOL col = 1; col <= view.GetColCount() && shown.size() < 3; ++col)
        if (!view.IsColHidden(col))
        {
            shown.push_back(col);
            last = col;
        }
    ASSERT_EQ(shown.size(), 3u);
    view.HideCols(shown[1], shown[1]);
    std::wstring expected;
    for (ROWCOL row = 1; row <= 2; ++row)
        expected += view.GetCellText(row, shown[0]) + L"\t" + view.GetCellText(row, shown[2]) + L"\r\n";
    view.SelectRange(CGXRange(1, shown[0], 2, last));
    EXPECT_EQ(view.CopyShownColumnsText(), expected);
    ASSERT_TRUE(view.OnCmdMsg(CBasicTradingGrid::ID_EDIT_COPY, nullptr));
    EXPECT_EQ(QApplication::clipboard()->text().toStdWString(), expected);
}

TEST_F(MarketDepthSession, SavedDetailsReopenTheWindowWithItsViewZoomChannelAndColumns)
{
    ASSERT_NE(Open(InstrumentSource(), nsDynamicInstLink::CChannelId(2)), nullptr);
    EXPECT_EQ(Caption(*window).rfind(L"[2] Market Depth - A10", 0), 0u) << Caption(*window);
    EXPECT_TRUE(window->GetView()->IsRegistered());
    window->ToggleViewMode();
    window->GetView()->SetZoom(150, true, gridmodel::kUpdateNow);
    window->GetColumnManager().SetColumnDetailsAt(1, CMarketDepthColumnManager::CColumnDetails(true, 7000));
    CPersistableDetails saved(L"MarketDepth");
    window->Save(saved);
    int32_t value = 0;
    EXPECT_TRUE(saved.GetInt32(L"Version", value));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(saved.GetInt32(L"ViewMode", value));
    EXPECT_EQ(value, CMarketDepth::kAggregatedView);
    EXPECT_GT(saved.GetValueSize(L"PriceInterestArchive"), 0);
    EXPECT_EQ(saved.GetValueSize(L"InstLocator"), 24);
    ASSERT_NE(saved.FindChild(L"MarketDepthColumnManager"), nullptr);
    ASSERT_NE(saved.FindChild(L"AggregationPolicy"), nullptr);
    delete window;
    window = nullptr;

    // A workspace reopens it without content: empty until its details load.
    window = RestoreMarketDepth(nullptr, nullptr, nullptr, L"MarketDepth", links.get(),
                                core->GetSessionCollection(), nsDynamicInstLink::kNoChannel);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetGridObject(), nullptr);
    EXPECT_EQ(Caption(*window), L"Market Depth - Instrument is not valid.");
    {
        IPersistableWindow::CContentLoadScope content;
        window->Load(saved);
    }
    ASSERT_NE(window->GetSource(), nullptr);
    EXPECT_EQ(window->GetSource()->GetLocator(), kPricedInstrument);
    // The account is the one the saved aggregated object names.
    EXPECT_EQ(window->GetSource()->GetAccountId(), kAccount);
    EXPECT_EQ(window->GetCurrentViewMode(), CMarketDepth::kAggregatedView);
    EXPECT_NE(dynamic_cast<CAggregatedInterest*>(window->GetGridObject()), nullptr);
    EXPECT_EQ(window->GetView()->GetZoom(), 150);
    EXPECT_EQ(window->GetView()->GetChannel(), nsDynamicInstLink::CChannelId(2));
    EXPECT_EQ(window->GetColumnManager().GetColumnDetailsAt(1), CMarketDepthColumnManager::CColumnDetails(true, 7000));
    EXPECT_EQ(Caption(*window).rfind(L"[2] Market Depth - A10", 0), 0u) << Caption(*window);
}

// A stored zoom outside the view's range (a hand-made or damaged workspace)
// is brought into it, as the grid view does with its own.
TEST_F(MarketDepthSession, AStoredZoomOutsideTheViewsRangeIsBroughtIntoIt)
{
    ASSERT_NE(Open(InstrumentSource(), nsDynamicInstLink::kNoChannel), nullptr);
    const std::pair<int32_t, int32_t> cases[] = {{0, 40}, {-50, 40}, {1000000, 300}, {INT32_MIN, 40}, {120, 120}};
    for (const auto& [stored, shown] : cases)
    {
        CPersistableDetails details(L"MarketDepth");
        details.SetInt32(L"Zoom", stored);
        window->Load(details);
        EXPECT_EQ(window->GetView()->GetZoom(), shown) << stored;
    }
}

// A window still open when the workspace is saved comes back with it; one
// the user closed keeps its place in its entry but does not come back.
TEST_F(MarketDepthSession, AClosedWindowIsNotReopenedWithTheWorkspaceWhileAnOpenOneIs)
{
    testsupport::FakeWorkspaceServices workspace;
    workspace.RecordReopenFlags();
    ASSERT_NE(Open(InstrumentSource()), nullptr);
    ASSERT_TRUE(window->isVisible());
    CPersistableDetails open(L"MarketDepth");
    window->Save(open);
    bool reopen = false;
    EXPECT_TRUE(open.GetBool(IPersistableWindow::kReopenWindowKey, reopen));
    EXPECT_TRUE(reopen);
    EXPECT_GT(open.GetValueSize(IPersistableWindow::kWndPlaceKey), 0);

    window->close();
    EXPECT_EQ(workspace.reopenFlags, std::vector<bool>{false});
    delete window;
    window = nullptr;
}

TEST_F(MarketDepthSession, ALinkedWindowFollowsOnlyTheSelectionsOfItsOwnAccount)
{
    ASSERT_NE(Open(InstrumentSource(), nsDynamicInstLink::CChannelId(2)), nullptr);
    // Another account's server numbers its instruments apart: its
    // instrument 44 is not this account's 44.
    const CInstLocator selected(44, 0, 0, 0, 0);
    links->OnInstSelection(
        CPriceInterestSelectNotification(kAccount + 1, selected, nsDynamicInstLink::CChannelId(2), L"grid"));
    EXPECT_EQ(window->GetView()->GetLocator(), kPricedInstrument);
    // A new grid object is made on the window's instrument, not the other
    // server's id.
    window->ToggleViewMode();
    auto* aggregated = dynamic_cast<CAggregatedInterest*>(window->GetGridObject());
    ASSERT_NE(aggregated, nullptr);
    EXPECT_EQ(aggregated->GetInstLocator(), kPricedInstrument);

    links->OnInstSelection(
        CPriceInterestSelectNotification(kAccount, selected, nsDynamicInstLink::CChannelId(2), L"grid"));
    EXPECT_EQ(window->GetView()->GetLocator(), selected);
}

TEST_F(MarketDepthSession, UnreadableOrOlderRecordsLoadWhatTheyCan)
{
    ASSERT_NE(Open(InstrumentSource()), nullptr);
    CPersistableDetails saved(L"MarketDepth");
    window->Save(saved);
    delete window;
    window = nullptr;

    struct LoadCase
    {
        const char* name;
        std::function<CPersistableDetails()> make;
        bool loads;
    };
    const LoadCase cases[] = {
        {"version 4 loads nothing",
         [&] {
             CPersistableDetails record = WithoutValues(saved, {});
             record.SetInt32(L"Version", 4);
             return record;
         },
         false},
        // Older records keep the instrument only in the object's archive.
        {"no locator", [&] { return WithoutValues(saved, {L"InstLocator"}); }, true},
        {"no locator, broken archive",
         [&] {
             CPersistableDetails record = WithoutValues(saved, {L"InstLocator"});
             const uint8_t broken[] = {0xFF, 0x01};
             record.SetBinary(L"PriceInterestArchive", broken, sizeof broken);
             return record;
         },
         false},
        {"no locator, no archive", [&] { return WithoutValues(saved, {L"InstLocator", L"PriceInterestArchive"}); },
         false},
    };
    for (const LoadCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CPersistableDetails record = c.make();
        window = RestoreMarketDepth(nullptr, nullptr, nullptr, L"MarketDepth", links.get(),
                                    core->GetSessionCollection(), nsDynamicInstLink::kNoChannel);
        ASSERT_NE(window, nullptr);
        {
            IPersistableWindow::CContentLoadScope content;
            window->Load(record);
        }
        EXPECT_EQ(window->GetSource() != nullptr, c.loads);
        EXPECT_EQ(window->GetGridObject() != nullptr, c.loads);
        if (c.loads)
        {
            EXPECT_EQ(window->GetSource()->GetLocator(), kPricedInstrument);
            EXPECT_EQ(window->GetSource()->GetAccountId(), kAccount);
            EXPECT_EQ(Caption(*window).rfind(L"Market Depth - A10", 0), 0u);
        }
        else
            EXPECT_EQ(Caption(*window), L"Market Depth - Instrument is not valid.");
        delete window;
        window = nullptr;
    }
    // Outside a content load a window without source stays empty.
    window = RestoreMarketDepth(nullptr, nullptr, nullptr, L"MarketDepth", links.get(),
                                core->GetSessionCollection(), nsDynamicInstLink::kNoChannel);
    ASSERT_NE(window, nullptr);
    window->Load(saved);
    EXPECT_EQ(window->GetSource(), nullptr);
}

TEST_F(MarketDepthSession, TheShortcutTogglesTheAggregatedDepthAndHeaderTipsNameColumns)
{
    ASSERT_NE(Open(InstrumentSource()), nullptr);
    CMarketDepthView& view = *window->GetView();
    EXPECT_TRUE(view.OnShortcutCommand(CMarketDepthView::kToggleAggregatedShortcut));
    EXPECT_EQ(window->GetCurrentViewMode(), CMarketDepth::kAggregatedView);
    CGridDispObj* object = reinterpret_cast<CGridDispObj*>(1);
    EXPECT_EQ(view.GetTooltipText(0, 1, object), window->GetColumnManager().GetLongTitleAt(1));
    EXPECT_EQ(object, nullptr);
    EXPECT_FALSE(view.GetTooltipText(0, 1, object).empty());
}

namespace
{
struct MarketDepthWithoutSession : testing::Test, testsupport::SessionCollectionWiring<>
{
    DepthWindowParts parts;
    testsupport::CScopedToolsOptions options;
    priceobjecttest::ScopedPriceObjectMakers makers;
    CInterestContext context{nullptr, &m_sessions, nullptr, nullptr, nullptr, nullptr, nullptr};
};
}

TEST_F(MarketDepthWithoutSession, TheInstrumentIsNotValidAndOnlyTheCommandToggles)
{
    CMarketDepth* window =
        CreateMarketDepth(nullptr, nullptr, nullptr, nullptr, m_sessions, nsDynamicInstLink::kNoChannel,
                          std::make_unique<CMarketDepthSource>(kPricedInstrument, 7, &context));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Caption(*window), L"Market Depth - Instrument is not valid.");
    EXPECT_EQ(window->GetBanner(), nullptr);
    CMarketDepthView& view = *window->GetView();
    EXPECT_EQ(view.GetAggregateViewState(), MenuItemGrayed);
    EXPECT_TRUE(view.OnShortcutCommand(CMarketDepthView::kToggleAggregatedShortcut));
    EXPECT_EQ(window->GetCurrentViewMode(), CMarketDepth::kPricesView);
    view.OnCmdMsg(CMarketDepthView::kAggregateViewCommand, nullptr);
    EXPECT_EQ(window->GetCurrentViewMode(), CMarketDepth::kAggregatedView);
    EXPECT_EQ(view.GetAggregateViewState(), MenuItemGrayedChecked);
    EXPECT_EQ(Caption(*window), L"Market Depth - Instrument is not valid.");
    // The frame's own command toggles too.
    window->OnCmdMsg(CMarketDepth::kToggleViewCommand, nullptr);
    EXPECT_EQ(window->GetCurrentViewMode(), CMarketDepth::kPricesView);
    delete window;
}

namespace
{
// Notes, when it applies, its own tick and the order of the applies.
class LoggedItem : public CCheckListItem
{
public:
    LoggedItem(std::wstring text, bool checked, std::vector<std::wstring>& log)
        : CCheckListItem(checked), m_text(std::move(text)), m_log(log)
    {
    }
    std::wstring GetText() const override { return m_text; }
    void Apply() override { m_log.push_back(m_text + (IsChecked() ? L"=1" : L"=0")); }

private:
    std::wstring m_text;
    std::vector<std::wstring>& m_log;
};

struct ChecklistDlgTest : testing::Test
{
    DepthWindowParts parts;
    std::vector<std::wstring> log;
};
}

TEST_F(ChecklistDlgTest, OkAppliesEveryItemInOrderWithItsNewTick)
{
    LoggedItem bid(L"Bid", true, log);
    LoggedItem ask(L"Ask", false, log);
    LoggedItem size(L"Size", true, log);
    const std::vector<CCheckListItem*> items = {&bid, &ask, &size};
    CChecklistDlg dialog(L"Select Columns", items.begin(), items.end());
    const int result = dialogscript::RunModal(dialog, [&] {
        gui::CCheckListBox& list = dialog.GetCheckList();
        EXPECT_EQ(dialog.windowTitle().toStdWString(), L"Select Columns");
        ASSERT_EQ(list.GetCount(), 3);
        EXPECT_EQ(list.GetText(0), L"Bid");
        EXPECT_EQ(list.GetText(2), L"Size");
        EXPECT_EQ(list.GetCheck(0), 1);
        EXPECT_EQ(list.GetCheck(1), 0);
        list.SetCheck(0, 0);
        list.SetCheck(1, 1);
        dialog.resize(220, 260);
        testsupport::ProcessEvents();
        testsupport::GrabToPng(dialog, "checklist_chooser");
        dialogscript::Click(dialog, gui::IDOK);
    });
    EXPECT_EQ(result, gui::IDOK);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"Bid=0", L"Ask=1", L"Size=1"}));
    EXPECT_FALSE(bid.IsChecked());
    EXPECT_TRUE(ask.IsChecked());
}

TEST_F(ChecklistDlgTest, CancelTouchesNoItemAndAnEmptyListAppliesNothing)
{
    LoggedItem bid(L"Bid", true, log);
    const std::vector<CCheckListItem*> items = {&bid};
    CCheckListChooserDlg chooser;
    {
        CChecklistDlg dialog(L"Select Columns", items.begin(), items.end());
        const int result = dialogscript::RunModal(dialog, [&] {
            dialog.GetCheckList().SetCheck(0, 0);
            dialogscript::Click(dialog, gui::IDCANCEL);
        });
        EXPECT_EQ(result, gui::IDCANCEL);
    }
    EXPECT_TRUE(bid.IsChecked());
    EXPECT_TRUE(log.empty());

    const std::vector<CCheckListItem*> none;
    CChecklistDlg empty(L"Select Columns", none.begin(), none.end());
    const int result = dialogscript::RunModal(empty, [&] {
        EXPECT_EQ(empty.GetCheckList().GetCount(), 0);
        dialogscript::Click(empty, gui::IDOK);
    });
    EXPECT_EQ(result, gui::IDOK);
    EXPECT_TRUE(log.empty());
}

// The last window closed leaves its place, zoom and column widths for the
// next, but a window opened on an aggregated object aggregates as that object
// does and shows its fields.
TEST_F(MarketDepthSession, AWindowOpenedOnAnObjectKeepsItsPolicyAndFieldsAfterAnotherClosed)
{
    // The program's workspace manager keeps the closed window's details.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CGeneralSettings settings;
    CWorkspaceManager manager(gui::FromQString(folder.path()) + L"/", settings);

    CAggregatedInterest first(context.get(), &grid, 1, 1, 0, 2,
                              priceobjecttest::BidAskFields({{3, 1}, {2, 1}, {2, 2}}), kAccount, kPricedInstrument,
                              false);
    first.SetPolicy(CAggregationPolicy(true, true, true));
    ASSERT_NE(Open(std::make_unique<CMarketDepthSource>(first)), nullptr);
    EXPECT_TRUE(window->GetSource()->GetPolicy().excludeOwnPrices);
    window->GetView()->SetZoom(150, true, gridmodel::kUpdateNow);
    QPointer<CMarketDepth> closing(window);
    window->close();
    window = nullptr;
    testsupport::ProcessEvents();
    delete closing.data();

    CAggregatedInterest second(context.get(), &grid, 1, 1, 0, 2, priceobjecttest::BidAskFields({{2, 1}, {2, 2}}),
                               kAccount, kPricedInstrument, false);
    ASSERT_NE(Open(std::make_unique<CMarketDepthSource>(second)), nullptr);
    EXPECT_EQ(window->GetView()->GetZoom(), 150);
    EXPECT_FALSE(window->GetSource()->GetPolicy().excludeOwnPrices);
    std::vector<std::pair<int32_t, int32_t>> shown;
    for (const CMarketDepthColumnKey& key : window->GetColumnManager().GetAggregatedColumns())
        if (window->GetColumnManager().GetColumnDetails(key).IsShown() && key.interest)
            shown.emplace_back(key.field, key.side.value_or(0));
    EXPECT_EQ(shown, (std::vector<std::pair<int32_t, int32_t>>{{2, 1}, {2, 2}}));
}
