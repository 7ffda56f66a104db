// The order book window over a session connected to the scripted trading
// server (instrument 10 in group 4, user 7 of company 6), with a pane of
// the test's choices: the tick buttons and their menus, "Other...", the
// title and tips, the saved tick counts, and move market, which sends one
// "Zentry: Order Book" package that the server records.

#include "tests/grid/GridTesting.h"
#include "tests/prices/SessionSerializers.h"
#include "tests/session/SessionServerFixture.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/FakeWorkspaceServices.h"
#include "tests/support/InstrumentGroupBlob.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingSessionFixture.h"

#include "actions/PriceUpdAction.h"
#include "grid/interests/InterestContext.h"
#include "packages/UserRecord.h"
#include "platform/gridmodel/GXRange.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceManager.h"
#include "staticdata/instruments/InstrumentGroup.h"
#include "trading/orderbook/OrderBookFrame.h"
#include "trading/orderbook/OrderBookView.h"

#include <boost/rational.hpp>

#include <QApplication>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace
{
const CorePackageTypes::PackageKey kOrderBookPackage(3, 40);
constexpr int32_t kBookGroupId = 4;
constexpr uint32_t kBookGroupWord = 0x5A5A;

CorePackageTypes::CPackagePtr OrderBookResults(size_t count)
{
    auto results = CorePackageTypes::AdoptPackage(new CMultiActionResults());
    for (size_t i = 0; i < count; ++i)
        results->GetRecords().emplace_back();
    return results;
}

// The pane as the test sets it.
class FakePane : public IOrderBookPane
{
public:
    QWidget* GetWidget() override { return &widget; }
    void SetOwner(IOwner* owner) override { this->owner = owner; }
    void SetPriceStates(const std::vector<int32_t>& offered) override { states = offered; }
    void SetFilters(int32_t, int32_t, int32_t) override {}
    void GetFilters(int32_t& companyId, int32_t& userId) const override
    {
        companyId = 0;
        userId = 0;
    }
    int32_t GetPriceState() const override { return 0; }
    void TypeIntoSearch(wchar_t character) override { typed += character; }
    int32_t GetSelectedAccount() const override { return account; }
    const InstrumentGroups::CInstrumentGroup* GetSelectedGroup() const override { return group; }
    CInstLocator GetSelectedInstrumentLocator() const override { return CInstLocator(); }
    bool SelectAccount(int32_t accountId) override
    {
        account = accountId;
        return true;
    }
    bool SelectGroup(int32_t accountId, const GUID& guid) override
    {
        // Only the group the session has.
        if (!known || guid != known->GetGuid())
            return false;
        group = known;
        return SelectAccount(accountId);
    }
    bool SelectInstrument(int32_t accountId, const CInstLocator&) override { return SelectAccount(accountId); }
    bool SelectFirstGroup(int32_t accountId) override
    {
        if (!known)
            return false;
        group = known;
        return SelectAccount(accountId);
    }
    void AddSession(Zentry::ServerConnection::COrdoSession&) override {}
    void RemoveAccount(int32_t) override {}
    void RebuildTree() override {}
    std::wstring GetPersistName() const override { return L"Pane"; }
    void Load(const CPersistableDetails&) override {}
    void Save(CPersistableDetails&) override {}

    QWidget widget;
    IOwner* owner = nullptr;
    std::vector<int32_t> states;
    std::wstring typed;
    int32_t account = 0;
    const InstrumentGroups::CInstrumentGroup* group = nullptr;
    const InstrumentGroups::CInstrumentGroup* known = nullptr;
};

class OrderBookFrameTest : public sessiontest::SessionServer
{
protected:
    OrderBookFrameTest() : SessionServer(pricestest::SessionServerOptions())
    {
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        serializers = pricestest::SessionSerializers;
        recordstest::EnsurePriceRecordTypes();
        m_paneBefore = SetOrderBookPaneMaker([this](CInterestContext*, QWidget*) {
            auto pane = std::make_unique<FakePane>();
            pane->known = m_firstGroup;
            m_pane = pane.get();
            return pane;
        });
    }
    ~OrderBookFrameTest() override
    {
        m_frame.reset();
        SetOrderBookPaneMaker(std::move(m_paneBefore));
    }

    // Connects as a trader (type 2, or 6 read-only), puts instruments 10 in
    // group 4 and opens the window on it; what is given runs just before.
    void Open(uint8_t userType = 2, const std::function<void()>& beforeOpening = {})
    {
        m_parts.adjust = [userType](staticdatatest::CStaticDataScenario& scenario) {
            scenario.Answer(L"GET MY USERREC", [userType] {
                auto user = staticdatatest::CStaticDataScenario::User(7, 6);
                dynamic_cast<CUserRecord&>(*user).SetUserType(userType);
                return std::vector<CorePackageTypes::CPackagePtr>{user};
            });
            scenario.Answer(L"GET INSTRUMENTS", [] {
                auto list = CorePackageTypes::AdoptPackage(new CInstCollectionListPackage());
                auto instruments = std::make_unique<CInstCollection>(staticdatatest::ScenarioInstruments());
                instruments->FindInstrument(10)->SetEngineId(CEngineId(1));
                list->GetRecords().push_back(std::move(instruments));
                return std::vector<CorePackageTypes::CPackagePtr>{list};
            });
        };
        try
        {
            Connect(120, &m_parts);
        }
        catch (const std::exception& e)
        {
            FAIL() << sessiontest::Narrow(GetExceptionMessage(e));
        }
        m_parts.ReplaceProperties([](InstrumentProperties::CRecord&) {}, 91);
        CClientTradingDB& database = m_parts.real->GetTradingDB();
        if (CInstTypeBase* a10 = database.GetInstCollection().FindInstrument(10))
            a10->SetFlags(a10->GetFlags() | CInstTypeBase::FlagLiveInstrument);
        CBlobField groups(4096, nullptr, 3);
        groups.WriteInt32(1);
        testsupport::WriteInstrumentGroup(groups, kBookGroupId, kBookGroupWord, {10}, L"Metals", 3);
        groups.SeekToBegin();
        ASSERT_TRUE(database.GetInstCollection().GetInstrumentGroups().Read(groups));
        database.GetPermissions().AddPendingRecord(
            CInstPermissionRecord(CInstLocator(CInstLocator::kWildcard, 0, 0, 0, 0), 0, 0, 0x1));
        ASSERT_TRUE(database.GetPermissions().BuildInstrumentTree());
        Zentry::ServerConnection::COrdoCollection& sessions = core->GetSessionCollection();
        if (!sessions.FindSession(session->GetConnectorId()))
            sessions.AddSession(*session);
        m_context = std::make_unique<CInterestContext>(nullptr, &sessions, nullptr, nullptr, nullptr, &delayed,
                                                       nullptr);
        if (beforeOpening)
            beforeOpening();
        MakeFrame();
    }
    void MakeFrame()
    {
        m_frame = std::make_unique<COrderBookFrame>(nullptr, nullptr, m_context.get(), nullptr, &m_loop);
        m_frame->SetGridFocusOverride(true);
    }
    // The pane chooses the session's account and the group.
    void ChooseGroup()
    {
        m_pane->account = session->GetConnectorId().Get();
        GUID guid{};
        guid.Data1 = kBookGroupWord;
        m_pane->group = m_parts.real->GetTradingDB().GetInstCollection().GetInstrumentGroups().FindGroup(guid);
        ASSERT_NE(m_pane->group, nullptr);
        m_pane->known = m_pane->group;
        m_pane->owner->OnPaneChanged();
    }
    const CZQRecord& Rest(int32_t side, int64_t price, int32_t order, int32_t company, uint32_t permitted = 0xFFFFFFFF)
    {
        return m_parts.Rest({.side = side, .price = price, .order = order, .state = ZQS_FIRM, .company = company},
                            permitted);
    }
    // Selects the bid or ask price cell of the orders' rows.
    void SelectOrders(std::initializer_list<std::pair<int32_t, gridmodel::ROWCOL>> orders)
    {
        COrderBookView& view = m_frame->GetView();
        view.GetBook()->RedrawAll();
        view.ClearSelection();
        for (const auto& [order, col] : orders)
        {
            const gridmodel::ROWCOL row = view.GetTracker()->FindPriceRow(order);
            ASSERT_NE(row, 0u) << order;
            view.SelectRange(gridmodel::CGXRange(row, col), true);
        }
        const auto& last = *(orders.end() - 1);
        view.SetCurrentCell(view.GetTracker()->FindPriceRow(last.first), last.second);
    }
    std::wstring Text(uint32_t command) const
    {
        return m_frame->GetButton(command)->text().toStdWString();
    }
    // The update actions of the last package: order id and new price.
    std::vector<std::pair<int32_t, double>> LastMoves() const
    {
        std::vector<std::pair<int32_t, double>> moves;
        const auto sent = SentPackages();
        if (sent.empty())
            return moves;
        EXPECT_EQ(sent.back()->GetLabel(), L"Zentry: Order Book");
        for (const auto& action : sent.back()->GetActions())
            if (const auto* update = dynamic_cast<const CPriceUpdAction*>(action.get()))
                moves.emplace_back(update->GetOldPriceLocator().GetOrderId().Get(),
                                   boost::rational_cast<double>(update->GetNewRecord()->GetPriceValue().GetValue()));
        return moves;
    }

    static constexpr gridmodel::ROWCOL kBidCol = 6;
    static constexpr gridmodel::ROWCOL kAskCol = 7;

    testsupport::CGuiApplication m_application;
    testsupport::CScopedToolsOptions m_options;
    testsupport::FakeMonotonicClock m_clock;
    testsupport::PumpedWindowLoop m_loop{m_clock};
    tradingtest::CImpliedPricesSessionFactory m_parts{parts};
    testsupport::AnsweringPrompter m_prompter;
    gridtest::GridWorkbookServices m_services;
    std::unique_ptr<CInterestContext> m_context;
    OrderBookPaneMaker m_paneBefore;
    // The first group the panes made list, when set.
    const InstrumentGroups::CInstrumentGroup* m_firstGroup = nullptr;
    FakePane* m_pane = nullptr;
    std::unique_ptr<COrderBookFrame> m_frame;
};
}

TEST_F(OrderBookFrameTest, AFirstWindowShowsOneTickAndOpensOnTheFirstAccountsFirstGroup)
{
    // Without a session: nothing to show.
    {
        CInterestContext none(nullptr, nullptr, nullptr, nullptr, nullptr, &delayed, nullptr);
        COrderBookFrame empty(nullptr, nullptr, &none, nullptr, &m_loop);
        EXPECT_EQ(empty.windowTitle().toStdWString(), L"Order Book - Disconnected");
        EXPECT_EQ(m_pane->account, 0);
    }
    // The pane lists a group under the session's account: the book of it.
    GUID guid{};
    guid.Data1 = kBookGroupWord;
    ASSERT_NO_FATAL_FAILURE(Open(2, [&] {
        m_firstGroup = m_parts.real->GetTradingDB().GetInstCollection().GetInstrumentGroups().FindGroup(guid);
    }));
    ASSERT_NE(m_firstGroup, nullptr);
    for (const uint32_t command : {32943u, 32944u, 32945u, 32946u})
        EXPECT_EQ(Text(command), L"x  1") << command;
    EXPECT_EQ(m_pane->account, session->GetConnectorId().Get());
    EXPECT_EQ(m_pane->group, m_firstGroup);
    EXPECT_NE(m_frame->GetView().GetBook(), nullptr);
    EXPECT_NE(m_frame->windowTitle().toStdWString().find(L" - Order Book for "), std::wstring::npos);
    EXPECT_EQ(m_pane->states, (std::vector<int32_t>{1, 8, 2, 16, 32}));
    EXPECT_FALSE(m_frame->IsCommandEnabled(COrderBookFrame::kIncrement));
    ASSERT_NO_FATAL_FAILURE(ChooseGroup());
    EXPECT_NE(m_frame->windowTitle().toStdWString().find(L" - Order Book for "), std::wstring::npos);
    EXPECT_EQ(m_frame->GetToolTipText(COrderBookFrame::kIncrement), L"Increment selected orders by 1 tick");
    EXPECT_EQ(m_frame->GetToolTipText(COrderBookFrame::kFirm), L"Firm selected orders");
    // Letters typed in the grid go to the pane's search.
    m_frame->OnViewKey(Qt::Key_B);
    EXPECT_EQ(m_pane->typed, L"b");
    // Every button shows its picture beside its text; the window's keys
    // come from its accelerator table.
    for (const uint32_t command : {32943u, 32944u, 32945u, 32946u, 32993u, 32992u, 32994u, 32995u, 33098u})
        EXPECT_FALSE(m_frame->GetButton(command)->icon().isNull()) << command;
    EXPECT_TRUE(m_frame->HasAccelTable());
    EXPECT_FALSE(m_frame->windowIcon().isNull());
    m_frame->show();
    QApplication::processEvents();
    EXPECT_FALSE(testsupport::GrabToPng(*m_frame, "order_book_frame").empty());
}

TEST_F(OrderBookFrameTest, MoveMarketSendsOnlyTheOwnAmendablePricesInOnePackage)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Rest(kBidSide, 9900, 1, 6);
    Rest(kBidSide, 9800, 2, 5, 0); // another company's, which the user may not change
    Rest(kAskSide, 10100, 3, 6);
    ASSERT_NO_FATAL_FAILURE(ChooseGroup());
    // Another company's price alone cannot be moved.
    ASSERT_NO_FATAL_FAILURE(SelectOrders({{2, kBidCol}}));
    EXPECT_TRUE(m_frame->GetView().HasSelectedPrices());
    EXPECT_FALSE(m_frame->IsCommandEnabled(COrderBookFrame::kIncrement));
    EXPECT_FALSE(m_frame->IsCommandEnabled(1105));
    m_frame->RunCommand(COrderBookFrame::kIncrement);
    EXPECT_TRUE(SentPackages().empty());

    ASSERT_NO_FATAL_FAILURE(SelectOrders({{1, kBidCol}, {2, kBidCol}, {3, kAskCol}}));
    EXPECT_TRUE(m_frame->IsCommandEnabled(COrderBookFrame::kIncrement));
    server.ScriptPackage(kOrderBookPackage, sessiontest::Answer({OrderBookResults(2)}));
    m_frame->RunCommand(COrderBookFrame::kIncrement);
    auto moves = LastMoves();
    ASSERT_EQ(SentPackages().size(), 1u);
    std::sort(moves.begin(), moves.end());
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].first, 1);
    EXPECT_EQ(moves[1].first, 3);
    EXPECT_GT(moves[0].second, 9900);
    EXPECT_GT(moves[1].second, 10100);

    // x25 under widen: the count, the label, and the prices move apart.
    ASSERT_NO_FATAL_FAILURE(SelectOrders({{1, kBidCol}, {3, kAskCol}}));
    server.ScriptPackage(kOrderBookPackage, sessiontest::Answer({OrderBookResults(2)}));
    m_frame->RunCommand(1305);
    EXPECT_EQ(m_frame->GetTicks()[3], 25);
    EXPECT_EQ(Text(COrderBookFrame::kWiden), L"x 25");
    EXPECT_EQ(m_frame->GetToolTipText(COrderBookFrame::kWiden), L"Widen selected orders by 25 ticks");
    moves = LastMoves();
    ASSERT_EQ(SentPackages().size(), 2u);
    std::sort(moves.begin(), moves.end());
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_LT(moves[0].second, 9900);
    EXPECT_GT(moves[1].second, 10100);
}

TEST_F(OrderBookFrameTest, OtherTickCountsStayWithinOneToAThousand)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Rest(kBidSide, 9900, 1, 6);
    ASSERT_NO_FATAL_FAILURE(ChooseGroup());
    ASSERT_NO_FATAL_FAILURE(SelectOrders({{1, kBidCol}}));
    struct Case
    {
        std::optional<double> entered;
        int32_t stored;
        bool sends;
    };
    const Case cases[] = {{2.9, 2, true}, {0.0, 2, false}, {1001.0, 2, false}, {-3.0, 2, false},
                          {std::nullopt, 2, false}};
    size_t sent = 0;
    for (const Case& c : cases)
    {
        m_frame->SetTickCountAsker([&c](QWidget*) { return c.entered; });
        if (c.sends)
            server.ScriptPackage(kOrderBookPackage, sessiontest::Answer({OrderBookResults(1)}));
        m_frame->RunCommand(1100 + COrderBookFrame::kOtherItem);
        EXPECT_EQ(m_frame->GetTicks()[1], c.stored) << (c.entered ? *c.entered : -1.0);
        sent += c.sends ? 1 : 0;
        EXPECT_EQ(SentPackages().size(), sent) << (c.entered ? *c.entered : -1.0);
    }
    EXPECT_EQ(Text(COrderBookFrame::kIncrement), L"x  2");
    // The bases themselves are no items.
    m_frame->RunCommand(1100);
    EXPECT_EQ(SentPackages().size(), sent);
}

TEST_F(OrderBookFrameTest, TickCountsLoadOnlyAllFourAndOnlyWithinRange)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    CPersistableDetails partial(L"");
    partial.SetInt32(L"DecrementMarketTicks", 5);
    partial.SetInt32(L"IncrementMarketTicks", 10);
    m_frame->Load(partial);
    EXPECT_EQ(m_frame->GetTicks(), (std::array<int32_t, 4>{1, 1, 1, 1}));
    CPersistableDetails all(L"");
    all.SetInt32(L"DecrementMarketTicks", 5);
    all.SetInt32(L"IncrementMarketTicks", 10);
    all.SetInt32(L"NarrowMarketTicks", 0);
    all.SetInt32(L"WidenMarketTicks", 5000);
    m_frame->Load(all);
    EXPECT_EQ(m_frame->GetTicks(), (std::array<int32_t, 4>{5, 10, 1, 1}));
    EXPECT_EQ(Text(COrderBookFrame::kIncrement), L"x 10");
    // "Always on Top" (not offered with one frame) starts off and toggles
    // from the window's own menu.
    {
        CPersistableDetails general(L"General");
        general.SetString(L"SingleFrameMode", L"false");
        CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().Load(general);
    }
    const std::array<int32_t, 4> ticks = m_frame->GetTicks();
    MakeFrame();
    m_frame->Load(all);
    ASSERT_EQ(m_frame->GetTicks(), ticks);
    CTopLevelAndFlashWindowDlgBase& onTop = m_frame->GetAlwaysOnTop();
    EXPECT_FALSE(onTop.IsAlwaysOnTop());
    ASSERT_NE(onTop.GetSystemMenu(), nullptr);
    const QList<QAction*> items = onTop.GetSystemMenu()->actions();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->text().toStdWString(), L"Always on Top");
    EXPECT_TRUE(m_frame->RunCommand(COrderBookFrame::kAlwaysOnTopCommand));
    EXPECT_TRUE(onTop.IsAlwaysOnTop());
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_TRUE(m_frame->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // What is saved comes back in the window a workspace reopens: the
    // workspace is asked for the entry's details as the window is made.
    CPersistableDetails saved(L"OrderBook");
    m_frame->Save(saved);
    EXPECT_EQ(saved.GetValueSize(L"OnTop"), 1);
    EXPECT_EQ(saved.GetValueSize(L"Identifier"), 16);
    // Its entry is looked up by the window's own name among the workspace's
    // windows (the data set with the empty name): a data set named after the
    // entry holds nothing, and the entry, left unread, would come back as a
    // second window at the next save and load. A new window asks the same way.
    testsupport::FakeWorkspaceServices workspace;
    m_frame = std::make_unique<COrderBookFrame>(nullptr, nullptr, m_context.get(), nullptr, &m_loop, L"OrderBook");
    ASSERT_EQ(workspace.restored.size(), 1u);
    EXPECT_EQ(workspace.restored[0].first, m_frame.get());
    EXPECT_EQ(workspace.restored[0].second, L"");
    EXPECT_EQ(m_frame->GetPersistName(), L"OrderBook");
    {
        COrderBookFrame fresh(nullptr, nullptr, m_context.get(), nullptr, &m_loop);
        ASSERT_EQ(workspace.restored.size(), 2u);
        EXPECT_EQ(workspace.restored[1].first, &fresh);
        EXPECT_EQ(workspace.restored[1].second, L"");
    }
    m_frame->Load(saved);
    EXPECT_EQ(m_frame->GetTicks(), (std::array<int32_t, 4>{5, 10, 1, 1}));
    EXPECT_TRUE(m_frame->GetAlwaysOnTop().IsAlwaysOnTop());
    // Closing stores the placement with the workspace.
    m_frame->close();
    ASSERT_EQ(workspace.saved.size(), 1u);
    EXPECT_EQ(workspace.saved[0].first, m_frame.get());
    m_frame.reset();
}

// Through the workspace manager itself: a new window opens with the details
// the last one left, a window made for a workspace entry with that entry's.
TEST_F(OrderBookFrameTest, ANewWindowTakesTheLastOnesDetailsAndAnEntrysWindowItsOwn)
{
    testsupport::TempDir folder;
    CWorkspaceManager::Instance(folder.Path().wstring());
    struct Release
    {
        ~Release() { CWorkspaceManager::ReleaseInstance(); }
    } release;
    ASSERT_NO_FATAL_FAILURE(Open());
    CPersistableDetails ticks(L"OrderBook");
    ticks.SetInt32(L"DecrementMarketTicks", 25);
    ticks.SetInt32(L"IncrementMarketTicks", 50);
    ticks.SetInt32(L"NarrowMarketTicks", 2);
    ticks.SetInt32(L"WidenMarketTicks", 5);
    m_frame->Load(ticks);
    CPersistableDetails left(m_frame->GetPersistName());
    m_frame->Save(left);
    m_frame.reset();
    CWorkspaceManager::Instance().StoreWindowDetails(std::wstring(), left, nullptr);
    MakeFrame();
    EXPECT_EQ(m_frame->GetTicks(), (std::array<int32_t, 4>{25, 50, 2, 5}));
    m_frame.reset();

    // With a workspace open, a window made for one of its entries takes that
    // entry's details and takes the entry out, so that the next save does not
    // list the window twice.
    ASSERT_TRUE(CWorkspaceManager::Instance().SaveWorkspace(folder.Path().wstring(), L"books"));
    CPersistableDetails entry(left, L"OrderBook$1");
    entry.SetInt32(L"IncrementMarketTicks", 75);
    CWorkspaceManager::Instance().StoreWindowDetails(std::wstring(), entry, nullptr);
    m_frame = std::make_unique<COrderBookFrame>(nullptr, nullptr, m_context.get(), nullptr, &m_loop, L"OrderBook$1");
    EXPECT_EQ(m_frame->GetTicks(), (std::array<int32_t, 4>{25, 75, 2, 5}));
    EXPECT_EQ(CWorkspaceManager::Instance().FindWindowDetails(L"OrderBook$1", std::wstring(), nullptr), nullptr);
}

// A window still open when the workspace is saved comes back with it; one
// the user closed keeps its place in its entry but does not come back.
TEST_F(OrderBookFrameTest, AClosedWindowIsNotReopenedWithTheWorkspaceWhileAnOpenOneIs)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    testsupport::FakeWorkspaceServices workspace;
    workspace.RecordReopenFlags();
    m_frame->show();
    CPersistableDetails open(L"OrderBook");
    m_frame->Save(open);
    bool reopen = false;
    EXPECT_TRUE(open.GetBool(IPersistableWindow::kReopenWindowKey, reopen));
    EXPECT_TRUE(reopen);

    m_frame->close();
    EXPECT_EQ(workspace.reopenFlags, std::vector<bool>{false});
    m_frame.reset();
}

TEST_F(OrderBookFrameTest, AReconnectRestoresTheChoicesAndALostGroupLeavesTheAccountAlone)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(ChooseGroup());
    const int32_t account = session->GetConnectorId().Get();
    CPersistableDetails saved(L"");
    m_frame->Save(saved);
    // The connection goes: the pane forgets the account; when the session
    // starts again the same choices come back.
    m_pane->account = 0;
    m_pane->group = nullptr;
    m_frame->OnConnectionProgress(CComsProgressPackage(static_cast<uint32_t>(account), 7));
    EXPECT_EQ(m_frame->windowTitle().toStdWString(), L"Order Book - Disconnected");
    m_frame->OnConnectionProgress(CComsProgressPackage(static_cast<uint32_t>(account), 11));
    EXPECT_EQ(m_pane->account, account);
    EXPECT_EQ(m_pane->group, m_pane->known);
    EXPECT_NE(m_frame->GetView().GetBook(), nullptr);
    // A saved group the session no longer has: the first account alone.
    GUID lost{};
    lost.Data1 = 0x7777;
    saved.SetGuid(L"GroupId", lost);
    MakeFrame();
    m_pane->known = nullptr;
    m_frame->Load(saved);
    EXPECT_EQ(m_pane->account, account);
    EXPECT_EQ(m_pane->group, nullptr);
}
