// The order history: what the Differences column says of a state against
// the one before, the reasons no window opens, and the window over a
// history with deals (its columns, its buttons, its picture).

#include "tests/settings/ScopedToolsOptions.h"
#include "tests/records/DealRecordTypes.h"
#include "tests/support/RecordingStaticDataQuerier.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingSessionFixture.h"

#include "foundation/Exception.h"
#include "packages/ServerInfoRecord.h"
#include "platform/text/Text.h"
#include "records/DealRecord.h"
#include "trading/ordermgmt/OrderHistoryDlg.h"

#include <QApplication>

#include <gtest/gtest.h>
#include "platform/windowing/Menu.h"

namespace
{
using OrderTrackingTypes::COrderHistoryPackage;
using OrderTrackingTypes::COrderHistoryRecord;
using pricestest::CPriceSpec;

COrderHistoryRecord Row(int32_t code, const std::function<void(CZQRecord&)>& change = {})
{
    auto record = pricestest::Price(CPriceSpec{.side = kBidSide, .price = 100, .order = 41, .quantity = 10,
                                               .instrument = CInstLocator(10, 0, 0, 0, 0)});
    record->SetBrokerCompanyId(1);
    record->SetPriceOwnerId(7);
    record->SetActionUserId(7);
    if (change)
        change(*record);
    return COrderHistoryRecord(OrderTrackingTypes::COrderStateRecord(*record, code));
}

COrderHistoryDlg* OpenHistoryWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<COrderHistoryDlg*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

class OrderHistoryDlgTest : public tradingtest::TradingSessionFixture
{
protected:
    // The tools options of the test, in a folder of its own.
    testsupport::CScopedToolsOptions m_toolsOptions;
    OrderHistoryDlgTest()
        : TradingSessionFixture([](staticdatatest::CStaticDataScenario& scenario) { scenario.serverFlags = 0; })
    {
    }
    void SetUp() override
    {
        recordstest::EnsureDealRecordTypes();
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    }
    void TearDown() override
    {
        while (COrderHistoryDlg* window = OpenHistoryWindow())
            window->DestroyWindow();
        testsupport::ProcessEvents();
    }
    void Show()
    {
        try
        {
            ShowOrderHistory(nullptr, nullptr, nullptr, Session(), 41, &m_querier);
        }
        catch (const std::exception& e)
        {
            ADD_FAILURE() << platform::ToUtf8(GetExceptionMessage(e));
        }
    }

    testsupport::CRecordingStaticDataQuerier m_querier;
};
}

TEST_F(OrderHistoryDlgTest, DifferencesNameUpToThreeChanges)
{
    const auto updated = [](std::function<void(CZQRecord&)> change) { return Row(2, std::move(change)); };
    const COrderHistoryRecord first = Row(1);
    const auto hidden = [](CZQRecord& r) { r.SetHiddenQuantity(CZQRecord::CQuantity(5), CZQRecord::CQuantity(5), CZQRecord::CPrice(0)); };
    struct CCase
    {
        const char* name;
        COrderHistoryRecord row;
        const COrderHistoryRecord* previous;
        std::wstring expected;
    };
    const CCase cases[] = {
        {"the first row", first, nullptr, L"Inserted"},
        {"nothing changed", updated({}), &first, L"Updated"},
        // A bid of 100 is stored as -100: raising it shows as an increase.
        {"price up, quantity down",
         updated([](CZQRecord& r) {
             r.SetBidAskPrice(kBidSide, CZQRecord::CPrice(101));
             r.SetQuantity(CZQRecord::CQuantity(9));
         }),
         &first, L"Increased Price, Decreased Quantity"},
        {"all or none made", updated([](CZQRecord& r) { r.SetControlFlag(ZQQ_ALLORNONE, true); }), &first,
         L"Made All or None"},
        {"withheld", updated([](CZQRecord& r) { r.SetState(ZQS_WITHHELD); }), &first, L"Made Withheld"},
        {"four changes",
         updated([](CZQRecord& r) {
             r.SetBidAskPrice(kBidSide, CZQRecord::CPrice(99));
             r.SetQuantity(CZQRecord::CQuantity(11));
             r.SetControlFlag(ZQQ_ALLORNONE, true);
             r.SetAccountId(3);
         }),
         &first, L"Updated"},
        {"the other side", Row(2, [](CZQRecord& r) { r.SetSide(kAskSide); }), &first, L"Updated"},
        {"hidden quantity switched on", updated(hidden), &first, L"Updated Hidden Quantity Details"},
        {"a state other than Updated", Row(57006, [](CZQRecord& r) { r.SetQuantity(CZQRecord::CQuantity(1)); }),
         &first, L"Dealt"},
    };
    for (const CCase& test : cases)
        EXPECT_EQ(COrderHistoryDlg::DescribeChange(test.row, test.previous, nullptr), test.expected) << test.name;

    // The previous row's owner id 0 is no valid user: the hidden change does
    // not count.
    const COrderHistoryRecord ownerless = Row(1, [](CZQRecord& r) { r.SetPriceOwnerId(0); });
    EXPECT_EQ(COrderHistoryDlg::DescribeChange(updated(hidden), &ownerless, nullptr), L"Updated");

    // The bundle's names replace the built-in words.
    CAliasBundle names(5, L"n", L"");
    names.SetAlias(13, L"Rate");
    const COrderHistoryRecord cheaper = updated([](CZQRecord& r) { r.SetBidAskPrice(kBidSide, CZQRecord::CPrice(98)); });
    EXPECT_EQ(COrderHistoryDlg::DescribeChange(cheaper, &first, &names), L"Decreased Rate");
}

TEST_F(OrderHistoryDlgTest, NoWindowOpensWithoutAHistory)
{
    m_querier.Answer(CorePackageTypes::AdoptPackage(new COrderHistoryPackage()));
    m_querier.Handshake(5, L"Order not found");
    m_querier.Fail(L"Client timeout during query.");
    for (const wchar_t* expected : {L"There is no history available for this order", L"Order not found",
                                    L"Unable to query order history from server"})
    {
        Show();
        ASSERT_FALSE(m_prompter.asked.empty());
        EXPECT_EQ(m_prompter.asked.back().text, expected);
        EXPECT_EQ(m_prompter.asked.back().caption, L"Error");
        EXPECT_EQ(OpenHistoryWindow(), nullptr);
    }
    ASSERT_EQ(m_querier.queries.size(), 3u);
    EXPECT_EQ(m_querier.queries[0].command, L"GET ORDER HISTORY");
    EXPECT_EQ(m_querier.queries[0].firstInteger, 41);
    EXPECT_EQ(m_querier.queries[0].resultKind, COrderHistoryPackage::Key());
    EXPECT_EQ(m_querier.queries[0].timeoutMs, 120000u);
}

// The scenario's server runs exchange gateways.
class GatewayHistoryTest : public tradingtest::TradingSessionFixture
{
protected:
    // The tools options of the test, in a folder of its own.
    testsupport::CScopedToolsOptions m_toolsOptions;
};

TEST_F(GatewayHistoryTest, AGatewayServerHasNoHistory)
{
    testsupport::CRecordingStaticDataQuerier querier;
    ShowOrderHistory(nullptr, nullptr, nullptr, Session(), 41, &querier);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, L"Order History is not supported by the server");
    EXPECT_TRUE(querier.queries.empty());
}

TEST_F(OrderHistoryDlgTest, AHistoryOpensAWindowWithItsStatesAndDeals)
{
    auto history = CorePackageTypes::AdoptPackage(new COrderHistoryPackage());
    history->GetRecords().push_back(Row(1));
    COrderHistoryRecord dealt = Row(3, [](CZQRecord& r) { r.SetQuantity(CZQRecord::CQuantity(4)); });
    dealt.GetDeals().emplace_back();
    history->GetRecords().push_back(dealt);
    history->GetRecords().push_back(Row(2, [](CZQRecord& r) {
        r.SetBidAskPrice(kBidSide, CZQRecord::CPrice(102));
        r.SetQuantity(CZQRecord::CQuantity(4));
    }));
    m_querier.Answer(history);
    Show();
    EXPECT_TRUE(m_prompter.asked.empty());
    COrderHistoryDlg* window = OpenHistoryWindow();
    ASSERT_NE(window, nullptr);

    COrderListCtrl& list = window->GetList();
    ASSERT_EQ(list.GetItemCount(), 3);
    ASSERT_EQ(list.GetShownColumns().size(), 7u);
    EXPECT_EQ(list.GetShownColumns()[1], COrderListCtrl::ColumnDifferences);
    EXPECT_EQ(list.GetItemText(0, 1), L"Inserted");
    EXPECT_EQ(list.GetItemText(2, 1), L"Increased Price");
    // Order id, instrument and insert time are not the rows' own.
    EXPECT_TRUE(window->GetRowTexts()[0][COrderListCtrl::ColumnOrderId].empty());

    // Row 0 is selected: no deals; the second row has one.
    QWidget* viewDeals = window->GetDlgItem(COrderHistoryDlg::kViewDealsId);
    QWidget* viewOrder = window->GetDlgItem(COrderHistoryDlg::kViewOrderId);
    EXPECT_FALSE(viewDeals->isEnabled());
    EXPECT_TRUE(viewOrder->isEnabled());
    list.SetItemState(0, 0, gui::LVIS_SELECTED);
    list.SetItemState(1, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
    EXPECT_NE(window->GetSelectedDeals(), nullptr);
    EXPECT_TRUE(viewDeals->isEnabled());
    std::unique_ptr<platform::Menu> menu = window->BuildRowMenu();
    EXPECT_FALSE(menu->GetItem(1).grayed);
    list.SetItemState(2, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
    EXPECT_EQ(window->GetSelectedDeals(), nullptr);
    EXPECT_FALSE(viewOrder->isEnabled());

    EXPECT_FALSE(testsupport::GrabToPng(*window, "OrderHistoryDlg").empty());
}
