// The order book grid over a session of two instruments in group 4 "Metals"
// (price format 3 with the attributes "Ref", "Lots" and the seller's
// "Desk"): its columns and captions, rebuild against re-filter, the
// selection held by price across redraws, the command tests and the
// persisted widths.

#include "session/SessionTradingDB.h"

using Zentry::ServerConnection::ISessionTradingDB;

#include "tests/grid/interests/GroupObjectTesting.h"
#include "tests/grid/GridTesting.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/PumpedWindowLoop.h"

#include "grid/interests/FilterMan.h"
#include "grid/interests/ZqFilter.h"
#include "grid/views/InterestFieldNames.h"
#include "grid/workbook/GridSheet.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefString.h"
#include "platform/gridmodel/GXGridParam.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/SettingsValues.h"
#include "settings/ToolsOptionsManager.h"
#include "trading/orderbook/OrderBookDoc.h"
#include "trading/orderbook/OrderBookView.h"
#include "session/OrdoSession.h"

using Zentry::ServerConnection::COrdoSession;


namespace
{
using namespace grouptest;
using gridmodel::CGXRange;
using Column = COrderBookView::CColumn;

void SetShowPriceFormats(bool on)
{
    CPersistableDetails details(L"General");
    SettingsValues::WriteBool(details, L"ShowPriceFormats", on);
    CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().Load(details);
}

class OrderBookViewTest : public GroupObjectFixture
{
protected:
    OrderBookViewTest()
    {
        m_view.Initialise(&m_context, m_document, nullptr, nullptr, COrderBookView::kBidSide == 1 ? 59 : 0);
        m_view.resize(900, 300);
    }
    ~OrderBookViewTest() override { SetShowPriceFormats(false); }

    const InstrumentGroups::CInstrumentGroup* Group()
    {
        return Database().GetInstCollection().GetInstrumentGroups().FindGroup(GroupGuid());
    }
    void Show(const CInstLocator& instrument = CInstLocator(), int32_t states = 59)
    {
        m_view.ShowOrderBook(kConnector, Group(), instrument, 0, 0, states);
    }
    std::vector<std::wstring> Header()
    {
        std::vector<std::wstring> captions;
        for (gridmodel::ROWCOL col = 1; col <= m_view.GetColCount(); ++col)
            captions.push_back(m_view.GetValueRowCol(0, col));
        return captions;
    }
    // The order ids the tracker holds.
    std::vector<int32_t> Tracked() const
    {
        std::vector<int32_t> orders;
        for (const auto& [order, columns] : m_view.GetTracker()->GetSelected())
            orders.push_back(order);
        return orders;
    }
    bool Selected(gridmodel::ROWCOL row, gridmodel::ROWCOL col) const
    {
        for (const CGXRange& range : m_view.GetParam()->GetRangeList())
            if (range.IsValid() && row >= range.FirstRow() && row <= range.LastRow() && col >= range.FirstCol() &&
                col <= range.LastCol())
                return true;
        return false;
    }
    gridmodel::ROWCOL RowOf(int32_t order) const { return m_view.GetTracker()->FindPriceRow(order); }

    testsupport::CGuiApplication m_application;
    testsupport::FakeMonotonicClock m_clock;
    testsupport::PumpedWindowLoop m_loop{m_clock};
    gridtest::GridWorkbookServices m_services;
    COrderBookDoc m_document;
    COrderBookView m_view{nullptr, &m_loop};
};
}

TEST(OrderBookColumnsTest, SidesMirrorAroundThePricesWithAttributesWhenShown)
{
    CDataTypeDefContainer format;
    const auto add = [&format](const wchar_t* label, int32_t sides) {
        auto definition = std::make_unique<CDataTypeDefString>();
        definition->Label = label;
        definition->SetCounterparty(sides);
        format.AddDefinition(std::move(definition));
    };
    add(L"Common", CounterpartyCommon);
    add(L"Buyer", CounterpartyBuyer);
    add(L"Seller", CounterpartySeller);
    add(L"Both", CounterpartyBoth);
    const std::vector<Column> trader = COrderBookView::BuildColumns(false, &format, true);
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {28, 3}, {14, 1}, {16, 1}, {4003, 1}, {4001, 1}, {4000, 1}, {21, 1}, {6, 1}, {3, 1},
        {3, 2},  {6, 2},  {21, 2}, {4000, 2}, {4002, 2}, {4003, 2}, {16, 2}, {14, 2}};
    ASSERT_EQ(trader.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(std::make_pair(trader[i].field, trader[i].side), expected[i]) << i;
    // A broker sees the trader's company code; without the setting or a
    // format there are no attribute columns.
    const std::vector<Column> broker = COrderBookView::BuildColumns(true, &format, false);
    ASSERT_EQ(broker.size(), 11u);
    EXPECT_EQ(broker[2].field, 13);
    EXPECT_EQ(broker[9].field, 13);
    EXPECT_EQ(COrderBookView::BuildColumns(false, nullptr, true).size(), 11u);
}

TEST_F(OrderBookViewTest, ATraderSeesBrokerCodesAndAttributesFollowTheSetting)
{
    Show();
    ASSERT_NE(m_view.GetBook(), nullptr);
    EXPECT_EQ(m_view.GetRowCount(), 1001u);
    const std::vector<std::wstring> plain = Header();
    ASSERT_EQ(plain.size(), 11u);
    EXPECT_EQ(plain[0], CInterestFieldNames::GetFieldName(kInstrumentGroupInterestId, 28, GetInterestFieldNames()));
    EXPECT_EQ(plain[2], L"Broker Company Code");
    EXPECT_EQ(plain[9], L"Broker Company Code");
    EXPECT_EQ(plain[5], L"Bid");
    EXPECT_EQ(plain[6], L"Ask");
    EXPECT_EQ(Cell(0, 1), L"") << "the fixture's own grid is untouched";
    const COrderBookInterest* first = m_view.GetBook();
    // The setting turned on rebuilds the book with the format's columns.
    SetShowPriceFormats(true);
    Show();
    EXPECT_NE(m_view.GetBook(), first);
    const std::vector<std::wstring> attributes = Header();
    ASSERT_GT(attributes.size(), plain.size());
    EXPECT_EQ(attributes[3], L"Lots");
    EXPECT_EQ(attributes[4], L"Ref");
    EXPECT_EQ(attributes[attributes.size() - 3], L"Desk");
}

TEST_F(OrderBookViewTest, ShowingTheSameBookAgainOnlyRefiltersAndKeepsWidths)
{
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kBidSide, 250, 1);
    AddPrice(CInstLocator(11, 0, 0, 0, 0), kBidSide, 99, 3);
    Show();
    COrderBookInterest* book = m_view.GetBook();
    ASSERT_NE(book, nullptr);
    m_view.SetColWidth(2, 2, 77);
    m_view.SetColWidth(4, 4, 0);
    // Only withheld prices: the same object, re-filtered.
    Show(CInstLocator(), 8);
    EXPECT_EQ(m_view.GetBook(), book);
    EXPECT_EQ(m_view.GetColWidth(2), 77);
    EXPECT_EQ(m_view.GetColWidth(4), 0);
    EXPECT_EQ(RowOf(1), 0u) << "a firm price is not withheld";
    Show();
    EXPECT_EQ(m_view.GetBook(), book);
    EXPECT_NE(RowOf(1), 0u);
    EXPECT_NE(RowOf(3), 0u);
    // Hidden columns come back when asked; the others keep their widths.
    m_view.ShowAllColumns();
    EXPECT_GT(m_view.GetColWidth(4), 1);
    EXPECT_EQ(m_view.GetColWidth(2), 77);
    // One instrument of the group: the other's prices go.
    Show(CInstLocator(11, 0, 0, 0, 0), 59);
    EXPECT_EQ(RowOf(1), 0u);
    EXPECT_NE(RowOf(3), 0u);
    // The widths go out with the view's details and come back.
    CPersistableDetails saved(L"COrderBookView");
    m_view.Save(saved);
    ASSERT_NE(saved.FindChild(L"COrderBooKColumnWidths"), nullptr);
    COrderBookDoc document;
    COrderBookView restored(nullptr, &m_loop);
    restored.Initialise(&m_context, document, nullptr, nullptr, 59);
    restored.Load(saved);
    restored.ShowOrderBook(kConnector, Group(), CInstLocator(), 0, 0, 59);
    EXPECT_EQ(restored.GetColWidth(2), 77);
    EXPECT_FALSE(m_document.IsModified());
    m_document.SetModifiedFlag(true);
    EXPECT_FALSE(m_document.IsModified());
}

TEST_F(OrderBookViewTest, SelectedPricesAreFollowedAcrossRowsAndDeletedOnesDropOut)
{
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kBidSide, 250, 1);
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kBidSide, 240, 2);
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kAskSide, 260, 4);
    AddPrice(CInstLocator(11, 0, 0, 0, 0), kBidSide, 99, 3);
    Show();
    ASSERT_TRUE(m_view.GetTracker()->IsSelectionSupported());
    const gridmodel::ROWCOL bidCol = 6;
    const gridmodel::ROWCOL askCol = 7;
    ASSERT_NE(RowOf(2), 0u);
    m_view.ClearSelection();
    m_view.SelectRange(CGXRange(RowOf(1), bidCol), true);
    m_view.SelectRange(CGXRange(RowOf(2), bidCol), true);
    m_view.SelectRange(CGXRange(RowOf(3), bidCol), true);
    m_view.SetCurrentCell(RowOf(3), bidCol);
    EXPECT_EQ(Tracked(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(m_view.HasSelectedPrices());
    EXPECT_TRUE(m_view.CanWithholdSelected());
    EXPECT_FALSE(m_view.CanFirmSelected()) << "all three are firm";
    EXPECT_TRUE(m_view.CanDeleteSelected());
    EXPECT_TRUE(m_view.CanMoveSelected());
    // A better bid pushes the three down a row; they stay selected there.
    const gridmodel::ROWCOL before = RowOf(2);
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kBidSide, 255, 5);
    m_view.GetBook()->RedrawAll();
    EXPECT_EQ(RowOf(2), before + 1);
    EXPECT_EQ(Tracked(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(Selected(RowOf(2), bidCol));
    EXPECT_FALSE(Selected(RowOf(5), bidCol));
    EXPECT_FALSE(Selected(RowOf(4), askCol));
    gridmodel::ROWCOL row = 0;
    gridmodel::ROWCOL col = 0;
    m_view.GetCurrentCell(row, col);
    EXPECT_EQ(row, RowOf(3));
    // The functor reaches every selected price once.
    std::vector<int32_t> applied;
    m_view.ApplyToSelectedPrices(
        [&applied](const CZQRecord& record) { applied.push_back(record.GetPriceLocator().GetOrderId().Get()); });
    std::sort(applied.begin(), applied.end());
    EXPECT_EQ(applied, (std::vector<int32_t>{1, 2, 3}));
    // A deleted price drops out of the selection.
    ASSERT_TRUE(Registry().Remove(pricestest::Locator(2)));
    m_view.GetBook()->RedrawAll();
    EXPECT_EQ(Tracked(), (std::vector<int32_t>{1, 3}));
}

// The book's cell menu offers Copy and Select All.
TEST_F(OrderBookViewTest, TheCellMenuOffersCopyAndSelectAll)
{
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kBidSide, 250, 1);
    Show();
    CStandardWindowsMenuManager manager;
    m_view.UpdateMenuItemStates(manager, nullptr);
    const std::unique_ptr<platform::Menu> menu = grouptest::LoadProgramCellMenu(manager);
    ASSERT_NE(menu, nullptr);
    std::vector<uint32_t> shown;
    for (int position = 0; position < menu->GetItemCount(); ++position)
        if (const platform::MenuItem& item = menu->GetItem(position); !item.IsSeparator() && !item.grayed)
            shown.push_back(item.id);
    EXPECT_EQ(shown, (std::vector<uint32_t>{CBasicTradingGrid::ID_EDIT_COPY, COrderBookView::kSelectAllCommand}));
}

TEST_F(OrderBookViewTest, AnOlderServerKeepsNoSelectionAcrossRedrawsAndGreysTheBulkCommands)
{
    // Rebuilt over a server of version 8.1.
    m_sessions.RemoveSession(*m_session);
    m_session.reset();
    m_groupFactory.adjustScenario = [](staticdatatest::CStaticDataScenario& scenario) {
        pricewindowtest::AddAttributeFormats(scenario);
        scenario.serverInfoVersion = 0x08010000;
    };
    m_session = std::make_unique<COrdoSession>(
        m_account, m_sessions, m_delayed, COrdoSession::CServices{m_groupFactory, m_settings, m_userInterface});
    m_sessions.AddSession(*m_session);
    auto second = std::make_unique<CInstTypeAtomic>(11, L"B11", L"Bravo");
    second->SetFlags(CInstTypeBase::FlagLiveInstrument);
    testsupport::AddTo(Database().GetInstCollection(), std::move(second));
    if (CInstTypeBase* a10 = Database().GetInstCollection().FindInstrument(10))
        a10->SetFlags(a10->GetFlags() | CInstTypeBase::FlagLiveInstrument);
    SetGroup({10, 11});
    Database().GetPermissions().AddPendingRecord(
        CInstPermissionRecord(CInstLocator(CInstLocator::kWildcard, 0, 0, 0, 0), 0, 0, 0x1));
    ASSERT_TRUE(Database().GetPermissions().BuildInstrumentTree());
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kBidSide, 250, 1);
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kBidSide, 240, 2, ZQS_WITHHELD);
    Show();
    ASSERT_FALSE(m_view.GetTracker()->IsSelectionSupported());
    m_view.ClearSelection();
    m_view.SelectRange(CGXRange(RowOf(1), 6), true);
    m_view.SetCurrentCell(RowOf(1), 6);
    EXPECT_TRUE(m_view.HasSelectedPrices());
    EXPECT_FALSE(m_view.CanFirmSelected());
    EXPECT_FALSE(m_view.CanWithholdSelected());
    EXPECT_FALSE(m_view.CanDeleteSelected());
    // Moving still acts on what is selected now.
    EXPECT_TRUE(m_view.CanMoveSelected());
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kBidSide, 255, 5);
    const gridmodel::ROWCOL first = RowOf(1);
    m_view.GetBook()->RedrawAll();
    ASSERT_EQ(RowOf(1), first + 1);
    EXPECT_FALSE(Selected(RowOf(1), 6)) << "the selection is not put back";
    EXPECT_TRUE(Selected(first, 6));
}

TEST_F(OrderBookViewTest, ScreenShowsTheBookWithBoldCaptions)
{
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kBidSide, 250, 1);
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kAskSide, 260, 2);
    AddPrice(CInstLocator(11, 0, 0, 0, 0), kBidSide, 99, 3);
    Show();
    m_view.show();
    QApplication::processEvents();
    EXPECT_FALSE(testsupport::GrabToPng(m_view, "order_book_view").empty());
}

// Prices that come after the book was sized widen their columns, so an ask
// stays whole on its own side of the bid and ask border; a column the user
// made wider keeps its width.
TEST_F(OrderBookViewTest, PricesArrivingLaterWidenTheirColumns)
{
    Show();
    ASSERT_NE(m_view.GetBook(), nullptr);
    m_view.show();
    QApplication::processEvents();
    const gridmodel::ROWCOL bidCol = 6;
    const gridmodel::ROWCOL askCol = 7;
    const gridmodel::ROWCOL instrumentCol = 1;
    m_view.SetColWidth(instrumentCol, instrumentCol, 300);
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kBidSide, 987654321, 1);
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kAskSide, 987654329, 2);
    m_view.GetBook()->RedrawAll();
    QApplication::processEvents();
    for (const gridmodel::ROWCOL col : {bidCol, askCol})
    {
        const gridmodel::ROWCOL row = RowOf(col == bidCol ? 1 : 2);
        ASSERT_NE(row, 0u);
        ASSERT_FALSE(m_view.GetValueRowCol(row, col).empty());
        EXPECT_GE(m_view.GetColWidth(col), m_view.CalcCellSize(row, col).first)
            << "column " << col << " cuts " << QString::fromStdWString(m_view.GetValueRowCol(row, col)).toStdString();
        EXPECT_GE(m_view.GetColWidth(col), m_view.CalcCellSize(0, col).first) << "heading of column " << col;
    }
    EXPECT_EQ(m_view.GetColWidth(instrumentCol), 300);
    EXPECT_FALSE(testsupport::GrabToPng(m_view, "order_book_late_prices").empty());
}
