// The order management rows and commands over a session with the real
// trading database of the small scenario (instrument 10, user 7 of company
// 6), the real price registry and an order-state cache of the test's own:
// the batches of changes, the refill and its midnight timer, the action
// limit, historical orders left out of commands, and what keys may run.

#include "tests/settings/ScopedToolsOptions.h"
#include "tests/grid/PriceWindowFixture.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/RecordingStaticDataQuerier.h"
#include "tests/support/WorkCost.h"
#include "tests/trading/TradingSessionFixture.h"

#include "actions/PriceInsAction.h"
#include "packages/CompanyRecord.h"
#include "packages/UserRecord.h"
#include "platform/windowing/Menu.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/KBShortcutMapper.h"
#include "settings/PriceColourSettings.h"
#include "trading/ordermgmt/OrderManagementCore.h"

#include <QItemSelection>

#include <gtest/gtest.h>

namespace
{
using pricestest::CPriceSpec;
constexpr int32_t kCompany = 6;

// Connections that log in and count the queries the session sends (and
// fail them).
class CountingConnections : public sessiontest::FakeConnectionMgr
{
public:
    int32_t Connect(CSessionLocator connector, uint32_t&, std::wstring&, CServerLoginResponsePtr*) override
    {
        loggedIn.insert(connector.Get());
        return ClientConnection::ConnectSucceeded;
    }
    bool Query(CSessionLocator, CClientConnectionFunctor&) override
    {
        ++queries;
        return false;
    }
    int queries = 0;
};

// The core over the test's cache.
class TestCore : public COrderManagementCore
{
public:
    TestCore(Zentry::ServerConnection::COrdoCollection& sessions, CPriceListCtrl& list, const CServices& services,
             CPriceCache& cache)
        : COrderManagementCore(sessions, list, services, nullptr), m_cache(cache)
    {
        Subscribe();
    }
    ~TestCore() override { Unsubscribe(); }

protected:
    CPriceCache* FindCache(Zentry::ServerConnection::COrdoSession&) const override { return &m_cache; }

private:
    CPriceCache& m_cache;
};

class OrderManagementCoreTest : public tradingtest::TradingSessionFixtureOver<CountingConnections>
{
protected:
    // The tools options of the test, in a folder of its own.
    testsupport::CScopedToolsOptions m_toolsOptions;
    explicit OrderManagementCoreTest(std::function<void(staticdatatest::CStaticDataScenario&)> adjust = {})
        : TradingSessionFixtureOver(std::move(adjust))
    {
        m_list.PreSubclassWindow();
        m_shortcuts.ResetToDefaults();
        SetRedrawDelay(300);
    }
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        std::wstring message;
        ASSERT_TRUE(Session().Connect(L"Zentry", {}, true, nullptr, message));
    }

    TestCore& Core()
    {
        if (!m_core)
        {
            m_core = std::make_unique<TestCore>(this->m_sessions, m_list,
                                                COrderManagementCore::CServices{{m_colours, m_general, m_tools}, m_loop,
                                                                                m_clock, &m_shortcuts},
                                                m_cache);
            m_core->companyId = kCompany;
            // Instrument 10 is checked in the filter tree.
            m_core->checkedInstruments[kConnector] = {tradingtest::kInstrument};
        }
        return *m_core;
    }
    // A live order of company 6 in the registry and the cache.
    void Live(int32_t order, int64_t quantity = 10)
    {
        auto record = pricestest::Price(CPriceSpec{.order = order, .quantity = quantity, .company = kCompany,
                                                   .instrument = tradingtest::kInstrument});
        record->SetPriceOwnerId(7);
        std::unique_ptr<CZQRecord> copy = record->Clone();
        ASSERT_NE(Prices().Insert(copy), nullptr);
        m_cache.OnPriceInsert(Session(), std::make_shared<const CPriceInsAction>(std::move(record), 1));
    }
    CPriceCache::COrderStatePtr State(int32_t order, int32_t code, int32_t company = kCompany, int64_t quantity = 10)
    {
        auto record = pricestest::Price(CPriceSpec{.order = order, .quantity = quantity, .company = company,
                                                   .instrument = tradingtest::kInstrument});
        return std::make_shared<CPriceCache::COrderState>(*record, code);
    }
    std::vector<std::pair<int32_t, double>> Rows() const
    {
        std::vector<std::pair<int32_t, double>> rows;
        for (const auto& item : m_list.GetItems())
        {
            const auto& record = static_cast<const CPriceItem&>(*item).GetRecord();
            rows.emplace_back(record.GetPriceLocator().GetOrderId().Get(),
                              static_cast<double>(record.GetQuantity().numerator()) /
                                  static_cast<double>(record.GetQuantity().denominator()));
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The order ids in the list's order.
    std::vector<int32_t> Order() const
    {
        std::vector<int32_t> ids;
        for (const auto& item : m_list.GetItems())
            ids.push_back(static_cast<const CPriceItem&>(*item).GetRecord().GetPriceLocator().GetOrderId().Get());
        return ids;
    }
    std::vector<int32_t> SelectedIds()
    {
        std::vector<int32_t> ids;
        for (const auto& item : Core().CollectSelection(COrderManagementCore::SelectedAll))
            ids.push_back(item->GetRecord().GetPriceLocator().GetOrderId().Get());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Selects the rows of the list in one step.
    void SelectRows(const std::vector<int>& rows)
    {
        QItemSelection selection;
        for (int row : rows)
            selection.select(m_list.model()->index(row, 0), m_list.model()->index(row, 0));
        m_list.selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void SelectAll()
    {
        for (int row = 0; row < m_list.GetItemCount(); ++row)
            m_list.SetItemState(row, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
    }
    void SetRedrawDelay(uint32_t milliseconds)
    {
        CPersistableDetails details(L"General");
        details.SetString(L"DialogRedrawDelay", std::to_wstring(milliseconds));
        m_general.Load(details);
    }
    void Wait(uint64_t ms)
    {
        m_clock.Advance(ms);
        m_loop.Pump();
    }

    testsupport::CGuiApplication m_application;
    testsupport::CRecordingStaticDataQuerier m_querier;
    CPriceCache m_cache{Session(), &m_querier};
    CGeneralSettings m_general;
    CPriceColourSettings m_colours;
    sessiontest::Journal m_journal;
    pricewindowtest::FakeEntryTools m_tools{m_journal};
    CKBShortcutMapper m_shortcuts{nullptr};
    testsupport::FakeMonotonicClock m_clock;
    testsupport::PumpedWindowLoop m_loop{m_clock};
    CPriceListCtrl m_list{FieldNames::PriceOwner, FieldNames::PriceOwnerAction, 0x11};
    std::unique_ptr<TestCore> m_core;
};
}

TEST_F(OrderManagementCoreTest, ChangesComeInBatchesOnePerOrder)
{
    Core().StartRedrawTimer();
    ASSERT_TRUE(Core().HasRedrawTimer());
    Core().PriceUpdated(State(1, 2, kCompany, 10));
    Core().PriceUpdated(State(1, 2, kCompany, 12));
    // Another company's order is not the window's even when it matches.
    Core().PriceUpdated(State(2, 1, 99));
    EXPECT_EQ(Core().GetPendingCount(), 1u);
    EXPECT_TRUE(Rows().empty());
    Wait(300);
    EXPECT_EQ(Rows(), (std::vector<std::pair<int32_t, double>>{{1, 12.0}}));

    // Historical orders hidden: the order that ends leaves at the next batch.
    Core().statusFlags = COrderManagementCore::ShowLive;
    Core().PriceUpdated(State(1, 57006));
    EXPECT_EQ(Rows().size(), 1u);
    Wait(300);
    EXPECT_TRUE(Rows().empty());
}

// One batch refreshes, adds and removes rows; the rows stay in the order
// of the sort column and the selected orders stay selected.
TEST_F(OrderManagementCoreTest, ABatchKeepsTheSortOrderAndTheSelection)
{
    m_list.SortList(L"Quantity", true);
    Core().StartRedrawTimer();
    for (int32_t order = 1; order <= 6; ++order)
        Core().PriceUpdated(State(order, 1, kCompany, 10 * order));
    Wait(300);
    ASSERT_EQ(Order(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    SelectRows({1, 4});
    ASSERT_EQ(SelectedIds(), (std::vector<int32_t>{2, 5}));

    Core().statusFlags = COrderManagementCore::ShowLive;
    Core().PriceUpdated(State(2, 1, kCompany, 65));
    Core().PriceUpdated(State(3, 57006));
    Core().PriceUpdated(State(4, 1, kCompany, 5));
    Core().PriceUpdated(State(7, 1, kCompany, 35));
    Core().PriceRemoved(State(6, 1));
    Wait(300);
    EXPECT_EQ(Order(), (std::vector<int32_t>{4, 1, 7, 5, 2}));
    EXPECT_EQ(Rows(), (std::vector<std::pair<int32_t, double>>{{1, 10}, {2, 65}, {4, 5}, {5, 50}, {7, 35}}));
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{2, 5}));
}

// A batch finds each changed order's row by its id: a withdraw-all, one
// change per order, takes about four times as long over four times the
// rows, also when each order's row is the last one looked at.
TEST_F(OrderManagementCoreTest, ABatchCostsInProportionToItsRowsAndChanges)
{
    m_list.SortList(L"Quantity", true);
    Core().statusFlags = COrderManagementCore::ShowLive;
    Core().StartRedrawTimer();
    int32_t first = 1;
    // The orders of one trader for each size; the lowest order id has the
    // largest quantity: the last row.
    auto run = [&](int32_t trader, int32_t count) {
        for (int32_t order = first; order < first + count; ++order)
        {
            auto record = pricestest::Price(CPriceSpec{.order = order, .quantity = first + count - order,
                                                       .company = kCompany, .instrument = tradingtest::kInstrument});
            record->SetPriceOwnerId(trader);
            m_cache.OnPriceInsert(Session(), std::make_shared<const CPriceInsAction>(std::move(record), 1));
        }
        const int32_t from = first;
        first += count;
        return [this, trader, from, count] {
            Core().traderId = trader;
            Core().Refill();
            for (int32_t order = from; order < from + count; ++order)
                Core().PriceRemoved(State(order, 1));
        };
    };
    // Only the batch is timed: the list is filled and the batch queued
    // afresh before each run, the two sizes taking turns.
    const std::function<void()> queued[] = {run(7, 1000), run(8, 4000)};
    double least[] = {1e9, 1e9};
    for (int round = 0; round < 3; ++round)
        for (size_t size = 0; size < 2; ++size)
        {
            queued[size]();
            const double start = testsupport::ThreadProcessorSeconds();
            Core().ApplyPendingChanges();
            least[size] = std::min(least[size], testsupport::ThreadProcessorSeconds() - start);
            EXPECT_EQ(m_list.GetItemCount(), 0);
        }
    const double ratio = least[1] / std::max(least[0], 1e-6);
    EXPECT_LT(ratio, 8.0) << "four times the orders cost " << ratio << " times as much";
}

TEST_F(OrderManagementCoreTest, WithoutARedrawDelayChangesShowAtOnce)
{
    SetRedrawDelay(0);
    Core().StartRedrawTimer();
    EXPECT_FALSE(Core().HasRedrawTimer());
    Core().PriceUpdated(State(5, 1));
    EXPECT_EQ(Rows().size(), 1u);
    Core().PriceRemoved(State(5, 1));
    EXPECT_TRUE(Rows().empty());
    // A command starts no fast refresh.
    Core().RunCommand(COrderManagementCore::CommandFirm);
    EXPECT_FALSE(Core().IsFastRefresh());
}

TEST_F(OrderManagementCoreTest, ARefillShowsTheOrdersTheStatusBitsAsk)
{
    for (int32_t order : {11, 12, 13})
        Live(order);
    Core().statusFlags = COrderManagementCore::ShowLive;
    Core().Refill();
    EXPECT_EQ(Rows().size(), 3u);
    Core().statusFlags = 0;
    Core().Refill();
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(m_querier.queries.empty());

    // The refill after midnight: one second into the next day.
    struct CCase
    {
        uint16_t hour, minute, second, millisecond;
        uint32_t expected;
    };
    for (const CCase& test : {CCase{23, 59, 59, 0, 1000}, CCase{0, 0, 0, 0, 86400000}, CCase{12, 0, 0, 500, 43199500}})
        EXPECT_EQ(COrderManagementCore::NextMidnightDelay(
                      CSystemTime(2024, 3, 0, 5, test.hour, test.minute, test.second, test.millisecond)),
                  test.expected);
}

// A company chosen before the session reloaded its static data is a record
// that went with the earlier load: the list stays empty until the company is
// chosen again.
TEST_F(OrderManagementCoreTest, ACompanyOfAnEarlierLoadEmptiesTheList)
{
    Live(11);
    const CCompanyRecord* current = Session().GetTradingDB().GetCompanies().Find(kCompany);
    ASSERT_NE(current, nullptr);
    Core().rememberedCompany = Session().GetTradingDB().HoldCompanyRecord(kCompany);
    Core().rememberedCompanyId = kCompany;
    Core().Refill();
    EXPECT_EQ(Rows().size(), 1u);
    // The load that replaced them: the database's records afresh.
    CClientTradingDB& database = Session().GetTradingDB();
    CCompanyRecord again(*current);
    database.Clear();
    again.SetChangeKind(1);
    ASSERT_TRUE(database.ApplyCompanyRecord(again));
    ASSERT_NE(database.GetCompanies().Find(kCompany), nullptr);
    EXPECT_EQ(Core().rememberedCompany->Get(), nullptr);
    Core().Refill();
    EXPECT_TRUE(Rows().empty());
}

// The server removes the remembered company and adds it again (a record of
// the same id, wherever it lies): that is no longer the record chosen, and
// the list stays empty until the company is chosen again. A change of the
// record in place keeps it.
TEST_F(OrderManagementCoreTest, ACompanyRemovedAndAddedAgainEmptiesTheList)
{
    Live(11);
    CClientTradingDB& database = Session().GetTradingDB();
    const CCompanyRecord* current = database.GetCompanies().Find(kCompany);
    ASSERT_NE(current, nullptr);
    Core().rememberedCompany = database.HoldCompanyRecord(kCompany);
    Core().rememberedCompanyId = kCompany;
    CCompanyRecord update(*current);
    update.SetChangeKind(3);
    ASSERT_TRUE(database.ApplyCompanyRecord(update));
    Core().Refill();
    EXPECT_EQ(Rows().size(), 1u);
    update.SetChangeKind(2);
    ASSERT_TRUE(database.ApplyCompanyRecord(update));
    update.SetChangeKind(1);
    ASSERT_TRUE(database.ApplyCompanyRecord(update));
    Core().Refill();
    EXPECT_TRUE(Rows().empty());
    Core().rememberedCompany = database.HoldCompanyRecord(kCompany);
    Core().Refill();
    EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(OrderManagementCoreTest, FirmCarriesAtMost2000Orders)
{
    for (int32_t order = 1; order <= 2001; ++order)
        Live(order);
    Core().statusFlags = COrderManagementCore::ShowLive;
    Core().Refill();
    ASSERT_EQ(m_list.GetItemCount(), 2001);
    SelectAll();
    Core().RunCommand(COrderManagementCore::CommandFirm);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].caption, L"Maximum price action limit exceeded");
    EXPECT_EQ(m_prompter.asked[0].text, L"Maximum price action limit exceeded\nA maximum of 2000 actions are allowed "
                                        L"in any single command.\n");
    EXPECT_EQ(this->m_connections.queries, 0);

    m_list.SetItemState(0, 0, gui::LVIS_SELECTED);
    Core().RunCommand(COrderManagementCore::CommandWithhold);
    EXPECT_EQ(this->m_connections.queries, 1);
}

TEST_F(OrderManagementCoreTest, HistoricalOrdersAreLeftOutOfCommands)
{
    Core().PriceUpdated(State(8, 57006));
    ASSERT_EQ(m_list.GetItemCount(), 1);
    SelectAll();
    EXPECT_TRUE(Core().CollectSelection(COrderManagementCore::SelectedLive).empty());
    EXPECT_EQ(Core().CollectSelection(COrderManagementCore::SelectedNotLive).size(), 1u);
    const std::unique_ptr<platform::Menu> menu = Core().BuildContextMenu();
    ASSERT_NE(menu, nullptr);
    for (int position = 0; position < menu->GetItemCount(); ++position)
    {
        const platform::MenuItem& item = menu->GetItem(position);
        if (item.id == COrderManagementCore::CommandUpdate || item.id == COrderManagementCore::CommandDelete ||
            item.id == COrderManagementCore::CommandFirm)
            EXPECT_TRUE(item.grayed) << item.id;
    }
    Core().RunCommand(COrderManagementCore::CommandDelete);
    // An empty command still goes out as nothing: no package is sent.
    EXPECT_EQ(this->m_connections.queries, 0);
    // The delete key on it is taken but runs nothing.
    EXPECT_TRUE(Core().HandleKey(0x2E, 0));
    EXPECT_EQ(this->m_connections.queries, 0);
}

// The logged-on user 7 is a read-only trader.
class ReadOnlyTraderTest : public OrderManagementCoreTest
{
protected:
    ReadOnlyTraderTest()
        : OrderManagementCoreTest([](staticdatatest::CStaticDataScenario& scenario) {
              scenario.Answer(L"GET MY USERREC", [] {
                  auto user = staticdatatest::CStaticDataScenario::User(7, kCompany);
                  dynamic_cast<CUserRecord&>(*user).SetUserType(6);
                  return std::vector<CorePackageTypes::CPackagePtr>{user};
              });
          })
    {
    }
};

TEST_F(ReadOnlyTraderTest, MayNotRunCommandsByKey)
{
    Live(21);
    Core().Refill();
    SelectAll();
    const std::unique_ptr<platform::Menu> menu = Core().BuildContextMenu();
    for (int position = 0; position < menu->GetItemCount(); ++position)
        if (menu->GetItem(position).id >= COrderManagementCore::CommandFirm &&
            menu->GetItem(position).id <= COrderManagementCore::CommandDelete)
            EXPECT_TRUE(menu->GetItem(position).grayed) << menu->GetItem(position).id;
    // Ctrl+F is bound to firm: taken, nothing sent.
    EXPECT_EQ(Core().FindKeyCommand('F', COrderManagementCore::kCtrl), COrderManagementCore::CommandFirm);
    EXPECT_TRUE(Core().HandleKey('F', COrderManagementCore::kCtrl));
    EXPECT_TRUE(Core().HandleKey(0x2E, 0));
    EXPECT_EQ(this->m_connections.queries, 0);
    EXPECT_TRUE(m_journal.empty());
    // Unbound keys are not the window's.
    EXPECT_FALSE(Core().HandleKey('Q', COrderManagementCore::kCtrl | COrderManagementCore::kAlt));
}
