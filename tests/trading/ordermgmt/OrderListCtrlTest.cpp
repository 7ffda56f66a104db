// The order list over a session with the real trading database of the small
// static-data scenario (instrument 10 "A10", alias bundle 5), companies and
// users the test adds, and the list as an offscreen widget.

#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingSessionFixture.h"

#include "foundation/BitBucket.h"
#include "foundation/ValueText.h"
#include "packages/AliasBundle.h"
#include "packages/CompanyRecord.h"
#include "packages/OrderTrackingRecord.h"
#include "packages/UserRecord.h"
#include "platform/windowing/Menu.h"
#include "settings/GeneralSettings.h"
#include "trading/ordermgmt/OrderListCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using OrderList = COrderListCtrl;
using OrderRow = OrderTrackingTypes::COrderTrackingRecord;

// Answers the next chosen command and keeps the menu it was shown.
class OrderListMenus : public platform::IMenuPlatform
{
public:
    OrderListMenus() : m_previous(platform::SetMenuPlatform(this)) {}
    ~OrderListMenus() override { platform::SetMenuPlatform(m_previous); }
    std::unique_ptr<platform::Menu> LoadMenu(unsigned) const override { return nullptr; }
    int TrackPopupMenu(const platform::Menu&, unsigned flags, int, int, platform::IWindow*,
                       const platform::Rect*) override
    {
        EXPECT_EQ(flags & platform::TPM_RETURNCMD, platform::TPM_RETURNCMD);
        return choice;
    }
    int choice = 0;

private:
    platform::IMenuPlatform* m_previous;
};

std::vector<uint8_t> OrderListBytes(kx::CBitBucket& bucket)
{
    std::vector<uint8_t> bytes(bucket.GetSize());
    bucket.SetReadPosition(0);
    bucket.Read(bytes.data(), bytes.size());
    bucket.SetReadPosition(0);
    return bytes;
}

kx::CBitBucket OrderListBucket(const std::vector<uint8_t>& bytes)
{
    kx::CBitBucket bucket;
    bucket.Write(bytes.data(), bytes.size());
    bucket.SetReadPosition(0);
    return bucket;
}

class OrderListCtrlTest : public tradingtest::TradingSessionFixture
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        for (const auto& [id, code, name] : {std::tuple{3, L"TC", L"Trader Co"}, std::tuple{8, L"BC", L"Broker Co"},
                                             std::tuple{-11, L"AN", L"Anyone"}})
        {
            CCompanyRecord record(id, code, name, L"", 0x1);
            record.SetChangeKind(1);
            ASSERT_TRUE(Database().ApplyCompanyRecord(record));
        }
        for (const auto& [id, name] : {std::pair{44, L"Owner"}, std::pair{-11, L"Everyone"}})
        {
            CUserRecord user;
            user.SetUserId(id);
            user.SetCompanyId(3);
            user.SetUserType(2);
            user.SetUserName(name);
            user.SetChangeKind(1);
            ASSERT_TRUE(Database().ApplyUserRecord(user));
        }
    }

    // An order of instrument 10: order 41, price id `price`, bid 99.5.
    static OrderRow Row(int32_t price, std::function<void(CZQRecord&)> change = {}, int32_t code = 1)
    {
        auto record = pricestest::Price({.side = kBidSide, .price = 0, .order = price, .company = 3,
                                         .instrument = tradingtest::kInstrument});
        record->SetBidAskPrice(kBidSide, CZQRecord::CPrice(995, 10));
        record->SetPersistentOrderId(41);
        record->SetBrokerCompanyId(8);
        record->SetPriceOwnerId(44);
        record->SetActionUserId(7);
        if (change)
            change(*record);
        return OrderRow(OrderTrackingTypes::COrderStateRecord(*record, code), CSystemTime(2024, 3, 0, 4, 9, 0, 0, 0));
    }
    std::wstring Cell(const OrderRow& row, int32_t column)
    {
        std::wstring text = L"untouched";
        m_list.GetCellText(Session(), row, column, text);
        return text;
    }

    testsupport::CGuiApplication m_application;
    CGeneralSettings m_general;
    OrderList m_list{m_general};
};
}

TEST_F(OrderListCtrlTest, CellTexts)
{
    const OrderRow row = Row(7, [](CZQRecord& record) {
        record.SetState(ZQS_WITHHELD);
        record.SetStopActivationPrice(kBidSide, CZQRecord::CPrice(101));
        record.SetHiddenQuantity(CZQRecord::CQuantity(30), CZQRecord::CQuantity(5), CZQRecord::CPrice(1, 4));
    }, 57007);
    std::wstring updated;
    FormatDateTimeWithLocale(row.GetRecord().GetDateTime(), updated);
    const struct
    {
        int32_t column;
        std::wstring text;
    } cases[] = {
        {OrderList::ColumnOrderId, L"41"},
        {OrderList::ColumnEngineId, L"1"},
        {OrderList::ColumnPriceId, L"7"},
        {OrderList::ColumnInstrument, L"A10"},
        {OrderList::ColumnBrokerCompany, L"Broker Co"},
        {OrderList::ColumnBrokerCompanyCode, L"BC"},
        {OrderList::ColumnTraderCompany, L"Trader Co"},
        {OrderList::ColumnTraderCompanyCode, L"TC"},
        {OrderList::ColumnPriceOwner, L"Owner"},
        {OrderList::ColumnLastModifier, L"user7"},
        {OrderList::ColumnSide, L"Bid"},
        {OrderList::ColumnPriceState, L"Withheld Stop Order"},
        {OrderList::ColumnPrice, L"99.50"},
        {OrderList::ColumnQuantity, L"10"},
        {OrderList::ColumnHiddenQuantity, L"5"},
        {OrderList::ColumnHiddenPriceDelta, L"0.25"},
        {OrderList::ColumnUpdateTime, updated},
        {OrderList::ColumnLastAction, L"Cancelled"},
        {OrderList::ColumnAttributes, L""},
        {OrderList::ColumnActivationPrice, L"101.00"},
        {OrderList::ColumnTradingAccount, L""},
        // The windows' own columns, and an id out of range.
        {OrderList::ColumnInsertTime, L"Unknown"},
        {OrderList::ColumnDifferences, L"Unknown"},
        {OrderList::kNoColumn, L"Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cell(row, c.column), c.text) << c.column;

    // Reserved ids name their holder; other ids of 0 or below are empty
    // without a lookup.
    const struct
    {
        int32_t owner;
        int32_t broker;
        std::wstring ownerText;
        std::wstring brokerText;
    } ids[] = {
        {-11, -11, L"Everyone", L"Anyone"},
        {-12, -10, L"", L""}, // reserved ids the database does not hold
        {-5, -5, L"", L""},
        {0, 0, L"", L""},
    };
    for (const auto& c : ids)
    {
        const OrderRow other = Row(7, [&](CZQRecord& record) {
            record.SetPriceOwnerId(c.owner);
            record.SetBrokerCompanyId(c.broker);
        });
        EXPECT_EQ(Cell(other, OrderList::ColumnPriceOwner), c.ownerText) << c.owner;
        EXPECT_EQ(Cell(other, OrderList::ColumnBrokerCompany), c.brokerText) << c.broker;
    }
    EXPECT_TRUE(OrderList::IsValidUserId(-12));
    EXPECT_FALSE(OrderList::IsValidUserId(-13));
    EXPECT_FALSE(OrderList::IsValidCompanyId(-12));
}

TEST_F(OrderListCtrlTest, RowOrderByColumn)
{
    // Price ids name the rows.
    std::vector<OrderRow> rows;
    rows.push_back(Row(1, [](CZQRecord& r) { r.SetBidAskPrice(kAskSide, CZQRecord::CPrice(101)); }));
    rows.push_back(Row(2, [](CZQRecord& r) { r.SetBidAskPrice(kBidSide, CZQRecord::CPrice(99)); }));
    rows.push_back(Row(3, [](CZQRecord& r) {
        r.SetBidAskPrice(kAskSide, CZQRecord::CPrice(100));
        r.SetState(ZQS_INDICATIVE | ZQS_DELETE_PENDING);
    }));
    rows.push_back(Row(4, [](CZQRecord& r) {
        r.SetBidAskPrice(kBidSide, CZQRecord::CPrice(98));
        r.SetPriceOwnerId(-11);
    }));
    rows[0].SetStateCode(57007);
    rows[3].SetStateCode(57006);
    const struct
    {
        int32_t column;
        bool ascending;
        std::vector<int32_t> order;
    } cases[] = {
        {OrderList::ColumnSide, true, {2, 4, 1, 3}},
        {OrderList::ColumnSide, false, {1, 3, 2, 4}},
        // Stored prices: bids highest first, then asks lowest first.
        {OrderList::ColumnPrice, true, {2, 4, 3, 1}},
        {OrderList::ColumnPrice, false, {1, 3, 4, 2}},
        // Pending deletion does not count: indicative (2) after firm (1).
        {OrderList::ColumnPriceState, true, {1, 2, 4, 3}},
        {OrderList::ColumnLastAction, true, {2, 3, 4, 1}},
        // "Everyone" before "Owner"; equal keys keep their order.
        {OrderList::ColumnPriceOwner, true, {4, 1, 2, 3}},
        {OrderList::ColumnOrderId, false, {1, 2, 3, 4}},
    };
    for (const auto& c : cases)
    {
        std::vector<const OrderRow*> sorted;
        for (const OrderRow& row : rows)
            sorted.push_back(&row);
        std::stable_sort(sorted.begin(), sorted.end(), OrderList::CRowLess(Session(), c.column, c.ascending));
        std::vector<int32_t> order;
        for (const OrderRow* row : sorted)
            order.push_back(row->GetRecord().GetPriceLocator().GetOrderId().Get());
        EXPECT_EQ(order, c.order) << c.column << (c.ascending ? " ascending" : " descending");
    }
}

TEST_F(OrderListCtrlTest, StoredLayout)
{
    const struct
    {
        std::vector<uint8_t> bytes;
        std::vector<int32_t> columns;
        std::vector<int> widths;
    } cases[] = {
        // N = 3, the second pair names column 40: two columns.
        {{3, 0, 0, 0, 0, 0, 0, 0, 55, 0, 0, 0, 40, 0, 0, 0, 9, 0, 0, 0, 12, 0, 0, 0, 77, 0, 0, 0},
         {0, 12},
         {55, 77}},
        // Width 0 is the column's default; a column stored twice shows once.
        {{2, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 20, 0, 0, 0}, {3}, {150}},
        // N beyond what follows: the complete pairs, then nothing more.
        {{0xFF, 0xFF, 0xFF, 0x7F, 19, 0, 0, 0, 70, 0, 0, 0, 1, 0}, {19}, {70}},
        {{0, 0, 0, 0}, {}, {}},
    };
    for (const auto& c : cases)
    {
        m_list.RemoveAllColumns();
        m_list.AddColumn(OrderList::ColumnPrice, 0);
        kx::CBitBucket bucket = OrderListBucket(c.bytes);
        m_list.LoadColumns(bucket);
        EXPECT_EQ(m_list.GetShownColumns(), c.columns);
        ASSERT_EQ(m_list.GetHeaderItemCount(), static_cast<int>(c.columns.size()));
        for (size_t i = 0; i < c.widths.size(); ++i)
            EXPECT_EQ(m_list.GetColumnWidth(static_cast<int>(i)), c.widths[i]) << i;
    }

    // A count that cannot be read changes nothing.
    kx::CBitBucket shortBucket = OrderListBucket({3, 0});
    m_list.LoadColumns(shortBucket);
    EXPECT_TRUE(m_list.GetShownColumns().empty());

    // Saved in on-screen order with the current widths.
    m_list.AddColumn(OrderList::ColumnOrderId, 0);
    m_list.AddColumn(OrderList::ColumnInstrument, 90);
    m_list.SetColumnOrderArray({1, 0});
    kx::CBitBucket saved;
    m_list.SaveColumns(saved);
    EXPECT_EQ(OrderListBytes(saved),
              (std::vector<uint8_t>{2, 0, 0, 0, 3, 0, 0, 0, 90, 0, 0, 0, 0, 0, 0, 0, 50, 0, 0, 0}));
    m_list.LoadColumns(saved);
    EXPECT_EQ(m_list.GetShownColumns(), (std::vector<int32_t>{3, 0}));
}

TEST_F(OrderListCtrlTest, ColumnMenuTogglesColumnsButKeepsTheLastOne)
{
    OrderListMenus menus;
    m_list.AddColumn(OrderList::ColumnOrderId, 0);
    platform::Menu menu;
    m_list.BuildColumnMenu(menu);
    ASSERT_EQ(menu.GetItemCount(), 27);
    EXPECT_EQ(menu.GetItem(0).text, L"Order ID");
    EXPECT_TRUE(menu.GetItem(0).checked);
    EXPECT_TRUE(menu.GetItem(0).grayed);
    EXPECT_FALSE(menu.GetItem(3).checked);
    EXPECT_TRUE(menu.GetItem(24).IsSeparator());
    EXPECT_EQ(menu.GetItem(25).id, 25u);
    EXPECT_EQ(menu.GetItem(25).text, L"Auto-Size Columns");
    EXPECT_EQ(menu.GetItem(26).text, L"Restore Defaults");

    const struct
    {
        int choice;
        int32_t answer;
        std::vector<int32_t> shown;
    } steps[] = {
        {4, 3, {0, 3}},    // "Instrument" added at the end
        {1, 0, {3}},       // "Order ID" removed
        {4, 3, {3}},       // the only column stays
        {0, 24, {3}},      // nothing chosen
        {26, 26, {3}},     // left to the caller
    };
    for (const auto& step : steps)
    {
        menus.choice = step.choice;
        EXPECT_EQ(m_list.TrackColumnMenu(nullptr, menu, 10, 10), step.answer) << step.choice;
        EXPECT_EQ(m_list.GetShownColumns(), step.shown) << step.choice;
    }
    EXPECT_EQ(m_list.GetColumnWidth(0), 150);

    platform::Menu single;
    m_list.BuildColumnMenu(single);
    EXPECT_TRUE(single.GetItem(3).grayed);
    m_list.AddColumn(OrderList::ColumnPrice, 0);
    platform::Menu two;
    m_list.BuildColumnMenu(two);
    EXPECT_FALSE(two.GetItem(3).grayed);
}

TEST_F(OrderListCtrlTest, NamesComeFromTheAliasBundle)
{
    m_list.AddColumn(OrderList::ColumnPriceOwner, 0);
    m_list.AddColumn(OrderList::ColumnOrderId, 0);
    EXPECT_EQ(m_list.GetColumnName(OrderList::ColumnPriceOwner), L"Price Owner");
    CAliasBundle bundle(5, L"Five", L"");
    bundle.SetAlias(17, L"Dealer");
    m_list.SetColumnNames(&bundle);
    // Names reach the headings only when asked.
    gui::LVCOLUMN heading;
    heading.mask = gui::LVCF_TEXT;
    ASSERT_TRUE(m_list.GetColumn(0, heading));
    EXPECT_EQ(heading.text, L"Price Owner");
    m_list.UpdateHeaderTexts();
    ASSERT_TRUE(m_list.GetColumn(0, heading));
    EXPECT_EQ(heading.text, L"Dealer");
    ASSERT_TRUE(m_list.GetColumn(1, heading));
    EXPECT_EQ(heading.text, L"Order ID");
    // Without an alias the field's own default text, not the built-in name.
    EXPECT_EQ(m_list.GetColumnName(OrderList::ColumnSide), bundle.GetAlias(12));
    EXPECT_EQ(m_list.GetColumnName(OrderList::ColumnInsertTime), L"Insert Time");
    m_list.SetColumnNames(nullptr);
    EXPECT_EQ(m_list.GetColumnName(OrderList::ColumnPriceOwner), L"Price Owner");
}
