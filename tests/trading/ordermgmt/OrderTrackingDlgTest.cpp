// The order tracking window over a connected session and a recording
// querier: the "GET ORDERS" request, the refresh rate limit, the type-ahead
// search, sorting, the account that goes away, and its picture.

#include "tests/settings/ScopedToolsOptions.h"
#include "tests/support/FakeSystemClock.h"
#include "tests/support/RecordingStaticDataQuerier.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingSessionFixture.h"

#include "foundation/SystemTime.h"
#include "foundation/SystemTimeSpan.h"
#include "platform/text/OleDateTime.h"
#include "session/ComsProgressPackage.h"
#include "trading/ordermgmt/OrderTrackingDlg.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using OrderTrackingTypes::COrderTrackingPackage;
using OrderTrackingTypes::COrderTrackingRecord;

// Connections that log in.
class LoggingInConnections : public sessiontest::FakeConnectionMgr
{
public:
    int32_t Connect(CSessionLocator connector, uint32_t&, std::wstring&, CServerLoginResponsePtr*) override
    {
        loggedIn.insert(connector.Get());
        return ClientConnection::ConnectSucceeded;
    }
};

SYSTEMTIME TrackingAt(uint16_t second, uint16_t millisecond)
{
    return CSystemTime(2024, 3, 0, 5, 10, 0, second, millisecond);
}

CorePackageTypes::CPackagePtr Orders(std::initializer_list<int32_t> ids)
{
    auto package = CorePackageTypes::AdoptPackage(new COrderTrackingPackage());
    for (int32_t id : ids)
    {
        auto record = pricestest::Price(
            pricestest::CPriceSpec{.order = id, .company = 6, .instrument = CInstLocator(10, 0, 0, 0, 0)});
        package->GetRecords().emplace_back(OrderTrackingTypes::COrderStateRecord(*record, 1), CSystemTime(TrackingAt(1, 0)));
    }
    return package;
}

std::vector<int32_t> Shown(const COrderTrackingDlg& window)
{
    std::vector<int32_t> ids;
    for (const COrderTrackingRecord* row : window.GetShownRows())
        ids.push_back(row->GetRecord().GetPriceLocator().GetOrderId().Get());
    return ids;
}

class OrderTrackingDlgTest : public tradingtest::TradingSessionFixtureOver<LoggingInConnections>
{
protected:
    // The tools options of the test, in a folder of its own.
    testsupport::CScopedToolsOptions m_toolsOptions;
    OrderTrackingDlgTest()
        : TradingSessionFixtureOver([](staticdatatest::CStaticDataScenario& scenario) { scenario.serverFlags = 0; })
    {
    }
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        std::wstring message;
        ASSERT_TRUE(Session().Connect(L"Zentry", {}, true, nullptr, message));
        m_window = std::make_unique<COrderTrackingDlg>(nullptr, nullptr, this->m_sessions, m_clock, &m_querier);
        ASSERT_TRUE(m_window->CreateWindow());
    }
    void TearDown() override
    {
        m_window->DestroyWindow();
        m_window.reset();
        testsupport::ProcessEvents();
    }
    int Selected() const { return m_window->GetList().GetNextItem(-1, gui::LVNI_SELECTED); }

    testsupport::FakeSystemClock m_clock{TrackingAt(0, 0)};
    testsupport::CRecordingStaticDataQuerier m_querier;
    std::unique_ptr<COrderTrackingDlg> m_window;
};
}

TEST_F(OrderTrackingDlgTest, TheAccountIsListedAndAskedForItsOrders)
{
    ASSERT_EQ(m_window->GetAccounts().GetCount(), 1);
    EXPECT_EQ(m_window->GetAccounts().GetLBText(0), L"Ann");
    EXPECT_TRUE(m_querier.queries.empty());

    m_querier.Answer(Orders({3, 1, 2}));
    m_window->OnAccountChanged();
    ASSERT_EQ(m_querier.queries.size(), 1u);
    const auto& query = m_querier.queries[0];
    EXPECT_EQ(query.command, L"GET ORDERS");
    EXPECT_EQ(query.firstInteger, m_window->GetFilter().company);
    EXPECT_EQ(query.resultKind, COrderTrackingPackage::Key());
    EXPECT_EQ(query.timeoutMs, 120000u);
    // The period's local dates in UTC, moved by the server's time
    // difference, sent as the bit patterns of the doubles.
    const CSystemTimeSpan& difference = Database().GetServerTimeDifference();
    const double shift = difference.GetDays() + difference.GetHours() / 24.0 + difference.GetMinutes() / 1440.0 +
                         difference.GetSeconds() / 86400.0;
    for (const auto& [sent, local] : {std::pair{query.doubles[0], m_window->GetFilter().from},
                                      std::pair{query.doubles[1], m_window->GetFilter().to}})
    {
        SYSTEMTIME time{};
        ASSERT_TRUE(platform::OleDateTime(local).GetAsSystemTime(time));
        const double expected = platform::OleDateTime(CSystemTime::LocalToUtc(time)).GetDate() + shift;
        EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0);
    }
    EXPECT_EQ(query.doubles[2], 0.0);

    // Sorted by order id, the first row selected; a second click reverses.
    EXPECT_EQ(Shown(*m_window), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(m_window->GetList().GetItemText(0, 0), L"1");
    EXPECT_EQ(Selected(), 0);
    m_window->OnColumnClick(0);
    EXPECT_EQ(Shown(*m_window), (std::vector<int32_t>{3, 2, 1}));
    EXPECT_FALSE(m_window->IsSortAscending());

    // A refusal keeps the records and says why.
    m_querier.Handshake(5, L"Not now");
    m_window->OnAccountChanged();
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, L"Not now");
    EXPECT_EQ(m_window->GetRecords().size(), 3u);
    m_querier.Fail(L"Client timeout during query.");
    m_window->OnAccountChanged();
    EXPECT_EQ(m_prompter.asked.back().text, L"Unable to query orders from server.");
    EXPECT_EQ(m_prompter.asked.back().caption, L"Error");

    m_window->Show();
    EXPECT_FALSE(testsupport::GrabToPng(*m_window, "OrderTrackingDlg").empty());
}

TEST_F(OrderTrackingDlgTest, RefreshesComeAtMostEveryFiveSeconds)
{
    m_querier.Answer(Orders({1}));
    m_window->Refresh();
    EXPECT_EQ(m_querier.queries.size(), 1u);
    EXPECT_TRUE(m_prompter.asked.empty());

    // 3.2 s later: 3 whole seconds have passed.
    m_clock.Set(TrackingAt(3, 200));
    m_window->Refresh();
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, L"Order history refresh rate exceeded.  Try again in 2 seconds.");
    EXPECT_EQ(m_prompter.asked[0].caption, L"Order History Refresh Rate Exceeded.");
    EXPECT_EQ(m_querier.queries.size(), 1u);

    // A clock set back before the last refresh allows the next one.
    m_clock.Set(CSystemTime(2024, 3, 0, 5, 9, 0, 0, 0));
    m_querier.Answer(Orders({1}));
    m_window->Refresh();
    EXPECT_EQ(m_querier.queries.size(), 2u);
    EXPECT_EQ(m_prompter.asked.size(), 1u);
}

TEST_F(OrderTrackingDlgTest, TypeAheadSearchesTheSortColumn)
{
    m_querier.Answer(Orders({30, 5, 13, 11, 12}));
    m_window->OnAccountChanged();
    ASSERT_EQ(Shown(*m_window), (std::vector<int32_t>{5, 11, 12, 13, 30}));

    // 1 finds 5, the first order id of 1 or more; 12 then finds 12.
    m_window->TypeAhead(L'1');
    EXPECT_EQ(Selected(), 0);
    m_clock.Set(TrackingAt(0, 500));
    m_window->TypeAhead(L'2');
    EXPECT_EQ(Selected(), 2);
    // After a pause the typing starts again: 3 finds 5.
    m_clock.Set(TrackingAt(1, 300));
    m_window->TypeAhead(L'3');
    EXPECT_EQ(Selected(), 0);
    // 31 and more: no row qualifies.
    m_clock.Set(TrackingAt(1, 600));
    m_window->TypeAhead(L'1');
    EXPECT_EQ(Selected(), -1);

    // Sorted descending, typing selects nothing new.
    m_window->OnColumnClick(0);
    m_window->GetList().SetItemState(4, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
    m_clock.Set(TrackingAt(4, 0));
    m_window->TypeAhead(L'1');
    EXPECT_EQ(Selected(), 4);
}

TEST_F(OrderTrackingDlgTest, AnAccountThatGoesLeavesAnEmptyList)
{
    m_querier.Answer(Orders({1, 2}));
    m_window->OnAccountChanged();
    EXPECT_EQ(m_window->GetList().GetItemCount(), 2);
    EXPECT_EQ(m_window->GetAccountName(), L"Ann");

    this->m_connections.loggedIn.clear();
    EXPECT_TRUE(m_window->OnConnectionProgress(CComsProgressPackage(kConnector, 6)));
    EXPECT_EQ(m_window->GetAccounts().GetCount(), 0);
    EXPECT_EQ(m_window->GetSelectedSession(), nullptr);
    EXPECT_EQ(m_window->GetList().GetItemCount(), 0);
    EXPECT_TRUE(m_window->GetRecords().empty());
    EXPECT_FALSE(m_window->GetDlgItem(COrderTrackingDlg::kFiltersId)->isEnabled());
    EXPECT_EQ(m_querier.queries.size(), 1u);

    // Back again: the account named last is chosen and asked at once.
    std::wstring message;
    ASSERT_TRUE(Session().Connect(L"Zentry", {}, true, nullptr, message));
    m_querier.Answer(Orders({4}));
    m_window->OnConnectionProgress(CComsProgressPackage(kConnector, 11));
    EXPECT_EQ(m_window->GetAccounts().GetCurSel(), 0);
    EXPECT_EQ(Shown(*m_window), (std::vector<int32_t>{4}));
}

// The query fails and, while its "Error" box is open, the account connects
// again and the window's reload lists the orders: once the box closes the
// failed reload leaves that list as it is, each order listed once.
TEST_F(OrderTrackingDlgTest, AReloadDuringTheErrorBoxLeavesEveryOrderListedOnce)
{
    m_querier.Answer(Orders({1, 2}));
    m_window->OnAccountChanged();
    ASSERT_EQ(Shown(*m_window), (std::vector<int32_t>{1, 2}));

    m_querier.Fail(L"Client timeout during query.");
    m_querier.Answer(Orders({3, 4, 5}));
    m_prompter.whileAsked = [this] {
        this->m_connections.loggedIn.clear();
        m_window->OnConnectionProgress(CComsProgressPackage(kConnector, 6));
        std::wstring message;
        ASSERT_TRUE(Session().Connect(L"Zentry", {}, true, nullptr, message));
        m_window->OnConnectionProgress(CComsProgressPackage(kConnector, 11));
    };
    m_window->OnAccountChanged();
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].caption, L"Error");
    EXPECT_EQ(m_querier.queries.size(), 3u);
    EXPECT_EQ(Shown(*m_window), (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(m_window->GetList().GetItemCount(), 3);
    EXPECT_EQ(Selected(), 0);
}
