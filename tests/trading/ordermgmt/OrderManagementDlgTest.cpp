// The order management windows over a live session of the scripted trading
// server, whose pushed price inserts are the user's own orders: the plain
// window's rows, status boxes, batches, persistence and delete command; the
// single-instance window's hiding and menu; the linked window's channel,
// title, menu and instrument; each window grabbed to a picture. The order
// tracking window asking the same server through the session's connector:
// the rows it lists, and a refused or unanswered query.

#include "tests/trading/deals/DealsTesting.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "actions/MultiActionResults.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "grid/views/DynamicInstLinkRegistry.h"
#include "session/OrdoSession.h"
#include "session/PriceInterestSelectNotification.h"
#include "packages/MarketEventPackages.h"
#include "packages/TradingStaticDataLists.h"
#include "platform/gui/Resources.h"
#include "platform/windowing/Menu.h"
#include "prices/OrdoSessionFactory.h"
#include "prices/registry/ZentryServerActionProcessor.h"
#include "records/RecordTypes.h"
#include "records/ZQRecord.h"
#include "session/OrdoCollection.h"
#include "settings/GeneralSettings.h"
#include "settings/KBShortcutMapper.h"
#include "settings/PersistableDetails.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceManager.h"
#include "staticdata/instruments/InstCollectionListPackage.h"
#include "staticdata/tradingdb/StaticDataPackageKinds.h"
#include "tests/grid/PriceWindowFixture.h"
#include "tests/session/SessionServerFixture.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSubscriptions.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/tradingserver/scenario/ScenarioAnswers.h"
#include "packages/ModulePackageKinds.h"
#include "packages/CompanyRecord.h"
#include "packages/OrderTrackingRecord.h"
#include "packages/TSCommand.h"
#include "platform/text/OleDateTime.h"
#include "staticdata/tradingdb/ConnectorStaticDataQuerier.h"
#include "trading/TradingModule.h"
#include "trading/ordermgmt/OrderManagementDlg.h"
#include "trading/ordermgmt/OrderTrackingDlg.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
using Zentry::ServerConnection::COrdoSession;
using Cmd = COrderManagementCore::ECommand;
constexpr int32_t kOrderWindowCompany = testsupport::kScenarioOwnCompany;
const CInstLocator kOrderBund(5, 0, 0, 0, 0);
const CInstLocator kOrderBobl(6, 0, 0, 0, 0);

std::wstring OrderWindowTitle(const QWidget& window) { return window.windowTitle().toStdWString(); }

void SetOrderWindowGeneral(const wchar_t* key, const wchar_t* text)
{
    CPersistableDetails details(L"General");
    details.SetString(key, text);
    CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().Load(details);
}

class OrderWindows : public sessiontest::SessionServer
{
protected:
    testsupport::TempDir m_workspaceFolder;
    OrderWindows()
        : SessionServer(dealstest::DealServerOptions(),
                        [](testsupport::ScriptedTradingServer& scripted) {
                            testsupport::RegisterScenarioServerKinds(scripted);
                        })
    {
        recordstest::EnsureDealRecordTypes();
        recordstest::EnsurePriceRecordTypes();
        recordstest::EnsureInstrumentPropertyTypes();
        RegisterStaticDataPackageKinds(packages);
        RegisterInstCollectionPackageKinds(packages);
        RegisterTradingStaticDataPackages(packages);
        RegisterMarketEventPackages(packages);
        // The order tracking and history lists, as the program's module has
        // them.
        CorePackageTypes::RegisterModulePackageKinds(packages);
        serializers = [] {
            static CDefaultClientNegotiationObserver observer;
            return observer.Negotiate(CapabilityManifest::CManifest());
        };
        actionProcessor = &m_processor;
        SetClientInstLocSubscriptions(&m_subscriptions);
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        CWorkspaceManager::Instance(m_workspaceFolder.Path().wstring());
        m_shortcuts.ResetToDefaults();
        COrderManagementDlg::SetTimerServices(&m_loop, &m_clock);
        COrderManagementDlg::SetEntryTools(&m_tools);
        COrderManagementDlg::SetShortcutMapper(&m_shortcuts);
        SetOrderWindowGeneral(L"DialogRedrawDelay", L"300");
    }
    ~OrderWindows() override
    {
        COrderManagementDlg::SetTimerServices(nullptr, nullptr);
        COrderManagementDlg::SetEntryTools(nullptr);
        COrderManagementDlg::SetShortcutMapper(nullptr);
        CWorkspaceManager::ReleaseInstance();
        SetClientInstLocSubscriptions(nullptr);
        platform::SetResourcePackage(nullptr);
    }

    // The market the server serves.
    virtual std::string ScenarioText() const
    {
        return "user Ann secret\n"
               "instrument 5 BUND \"Bund Future\"\n"
               "instrument 6 BOBL \"Bobl Future\"\n";
    }

    void SetUp() override
    {
        testsupport::ServerScenario scenario;
        std::string error;
        ASSERT_TRUE(testsupport::ParseScenario(ScenarioText(), scenario, error)) << error;
        testsupport::ServeScenario(server, scenario, dealstest::At(0, 0));
        Connect(120, &m_factory);
        sessiontest::RecordingProgress progress;
        try
        {
            session->Start(progress);
        }
        catch (const std::exception& e)
        {
            FAIL() << sessiontest::Narrow(GetExceptionMessage(e));
        }
        session->AfterStart();
        core->GetSessionCollection().AddSession(*session);
        ASSERT_TRUE(DispatchUntil([this] { return !session->ArePricesLoaded(); }));
    }

    Zentry::ServerConnection::COrdoCollection& Sessions() { return core->GetSessionCollection(); }
    int32_t ServerId() const { return session->GetConnectorId().Get(); }

    std::unique_ptr<CZQRecord> Order(int32_t order, const CInstLocator& instrument, int32_t company, int64_t quantity)
    {
        auto record = std::make_unique<CZQRecord>();
        record->SetPriceLocator(CPriceLocator(CEngineId(1), COrderId(order)));
        record->SetInstLocator(instrument);
        record->SetSide(1);
        record->SetBidAskPrice(1, CZQRecord::CPrice(10125, 100));
        record->SetQuantity(CZQRecord::CQuantity(quantity));
        record->SetState(ZQS_FIRM);
        record->SetCompanyId(company);
        // The user's own orders (Ann is the only user).
        record->SetPriceOwnerId(testsupport::kScenarioFirstUserId);
        record->SetDateTime(CSystemTime::Now());
        return record;
    }
    // The server pushes orders as one multi-action package of inserts.
    void Push(const std::vector<std::tuple<int32_t, CInstLocator, int32_t>>& orders, int64_t quantity = 5)
    {
        auto package = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord());
        for (const auto& [order, instrument, company] : orders)
            package->AddAction(std::make_unique<CPriceInsAction>(Order(order, instrument, company, quantity), 1));
        server.Push(package);
        const CPriceLocator last(CEngineId(1), COrderId(std::get<0>(orders.back())));
        ASSERT_TRUE(DispatchUntil([&] { return session->GetRecordReg().Find(last) != nullptr; }));
    }
    // One batch period of the windows' redraw timer.
    void Batch()
    {
        m_clock.Advance(300);
        m_loop.Pump();
    }
    std::vector<int32_t> Rows(COrderManagementDlg& window)
    {
        std::vector<int32_t> rows;
        for (const auto& item : window.GetPriceList().GetItems())
            rows.push_back(static_cast<const CPriceItem&>(*item).GetRecord().GetPriceLocator().GetOrderId().Get());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    template <typename Window> Window* Open(Window* window)
    {
        EXPECT_TRUE(window->CreateWindow());
        return window;
    }
    static std::vector<uint32_t> MenuIds(const platform::Menu& menu)
    {
        std::vector<uint32_t> ids;
        for (int position = 0; position < menu.GetItemCount(); ++position)
            ids.push_back(menu.GetItem(position).id);
        return ids;
    }
    void Click(COrderManagementDlg& window, int id)
    {
        auto* box = qobject_cast<QAbstractButton*>(window.GetFilterPane().GetDlgItem(id));
        ASSERT_NE(box, nullptr);
        box->click();
    }

    testsupport::CGuiApplication m_app;
    testsupport::CScopedToolsOptions m_options;
    testsupport::AnsweringPrompter m_prompter;
    testsupport::FakeMonotonicClock m_clock;
    testsupport::PumpedWindowLoop m_loop{m_clock};
    sessiontest::Journal m_journal;
    pricewindowtest::FakeEntryTools m_tools{m_journal};
    CKBShortcutMapper m_shortcuts{nullptr};
    CTestSubscriptions m_subscriptions{1, {kOrderBund, kOrderBobl}};
    Zentry::ServerConnection::CZentryServerActionProcessor m_processor;
    CTradingSessionParts m_parts;
    Zentry::ServerConnection::COrdoSessionFactory m_factory{m_parts};
};
}

TEST_F(OrderWindows, ThePlainWindowListsTheTradersOwnOrdersOfTheCheckedInstrumentsInBatches)
{
    std::unique_ptr<COrderManagementDlg> window(Open(new COrderManagementDlg(nullptr, Sessions(), nullptr)));
    EXPECT_EQ(OrderWindowTitle(*window), L"Order Management");
    // A trader sees his own company, chosen for him.
    EXPECT_EQ(window->GetFilterCompanyId(), kOrderWindowCompany);
    EXPECT_FALSE(window->GetFilterPane().GetDlgItem(CFilteredItemsDlg_Base::kCompanyId)->isEnabled());
    EXPECT_EQ(window->GetStatusFlags(), 3u);

    window->SetCheckedStore({{ServerId(), {kOrderBund}}});
    window->ApplyFilter(true);
    // Another company's order, and an order of an instrument not checked,
    // are not the window's.
    Push({{101, kOrderBund, kOrderWindowCompany}, {102, kOrderBund, kOrderWindowCompany}, {103, kOrderBund, 2}, {104, kOrderBobl, kOrderWindowCompany}});
    EXPECT_TRUE(Rows(*window).empty());
    Batch();
    EXPECT_EQ(Rows(*window), (std::vector<int32_t>{101, 102}));

    // The live box cleared: the live orders leave; the flags are kept.
    Click(*window, COrderManagementDlg::kLiveOrdersId);
    EXPECT_EQ(window->GetStatusFlags(), 2u);
    EXPECT_TRUE(Rows(*window).empty());
    CPersistableDetails saved(L"OrderManagementDlg");
    window->Save(saved);
    int32_t flags = -1;
    EXPECT_TRUE(saved.GetInt32(COrderManagementDlg::kStatusFlagsKey, flags));
    EXPECT_EQ(flags, 2);
    Click(*window, COrderManagementDlg::kLiveOrdersId);
    EXPECT_EQ(Rows(*window), (std::vector<int32_t>{101, 102}));
    window->show();
    testsupport::GrabToPng(*window, "order_management_window");

    // A new window from the saved details: the flags and checked
    // instruments come back.
    std::unique_ptr<COrderManagementDlg> again(Open(new COrderManagementDlg(nullptr, Sessions(), nullptr)));
    again->Load(saved);
    again->RestorePosition();
    EXPECT_EQ(again->GetStatusFlags(), 2u);
    EXPECT_TRUE(Rows(*again).empty());
    auto* live = qobject_cast<QAbstractButton*>(again->GetFilterPane().GetDlgItem(COrderManagementDlg::kLiveOrdersId));
    ASSERT_NE(live, nullptr);
    EXPECT_FALSE(live->isChecked());
    Click(*again, COrderManagementDlg::kLiveOrdersId);
    EXPECT_EQ(Rows(*again), (std::vector<int32_t>{101, 102}));
    again->DestroyWindow();
    window->DestroyWindow();
}

// The company applied in the filter, removed by the server and added again
// (a record of the same id): the list stays empty until the filter is applied
// again; a change of the record in place keeps the list.
TEST_F(OrderWindows, ACompanyRemovedAndAddedAgainEmptiesTheListUntilTheFilterIsApplied)
{
    std::unique_ptr<COrderManagementDlg> window(Open(new COrderManagementDlg(nullptr, Sessions(), nullptr)));
    window->SetCheckedStore({{ServerId(), {kOrderBund}}});
    window->ApplyFilter(true);
    Push({{101, kOrderBund, kOrderWindowCompany}});
    Batch();
    ASSERT_EQ(Rows(*window), (std::vector<int32_t>{101}));
    CClientTradingDB& database = session->GetTradingDB();
    const CCompanyRecord* current = database.GetCompanies().Find(kOrderWindowCompany);
    ASSERT_NE(current, nullptr);
    CCompanyRecord update(*current);
    update.SetChangeKind(3);
    ASSERT_TRUE(database.ApplyCompanyRecord(update));
    window->ApplyFilter(false);
    EXPECT_EQ(Rows(*window), (std::vector<int32_t>{101}));
    update.SetChangeKind(2);
    ASSERT_TRUE(database.ApplyCompanyRecord(update));
    update.SetChangeKind(1);
    ASSERT_TRUE(database.ApplyCompanyRecord(update));
    window->ApplyFilter(false);
    EXPECT_TRUE(Rows(*window).empty());
    window->ApplyFilter(true);
    EXPECT_EQ(Rows(*window), (std::vector<int32_t>{101}));
    window->DestroyWindow();
}

TEST_F(OrderWindows, DeleteOnTheSelectedOrdersSendsOneCommandAndTheListFollowsTheServer)
{
    SetOrderWindowGeneral(L"DialogRedrawDelay", L"0");
    std::unique_ptr<COrderManagementDlg> window(Open(new COrderManagementDlg(nullptr, Sessions(), nullptr)));
    window->SetCheckedStore({{ServerId(), {kOrderBund}}});
    window->ApplyFilter(true);
    Push({{201, kOrderBund, kOrderWindowCompany}, {202, kOrderBund, kOrderWindowCompany}});
    // Without a redraw delay the rows come at once.
    EXPECT_EQ(Rows(*window), (std::vector<int32_t>{201, 202}));

    // The context menu of two selected live orders.
    window->GetCore().RunCommand(Cmd::CommandSelectAll);
    std::unique_ptr<platform::Menu> menu = window->BuildContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuIds(*menu), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 0, 7, 0, 8}));

    // The Delete key runs the delete command: one package of two deletes.
    auto results = CorePackageTypes::AdoptPackage(new CMultiActionResults());
    results->GetRecords().emplace_back();
    results->GetRecords().emplace_back();
    server.ScriptPackage(CoreActionTypes::CMultiActionRecord::Key(), connectiontest::Answer({results}));
    const size_t before = server.GetReceived().size();
    window->GetPriceList().setFocus();
    QTest::keyClick(&window->GetPriceList(), Qt::Key_Delete);
    ASSERT_TRUE(DispatchUntil([&] { return server.GetReceived().size() > before; }));
    size_t deletes = 0;
    for (size_t index = before; index < server.GetReceived().size(); ++index)
        if (auto* multi = dynamic_cast<const CoreActionTypes::CMultiActionRecord*>(
                server.GetReceived()[index].package.get()))
            for (const auto& action : multi->GetActions())
                if (dynamic_cast<const CPriceDelAction*>(action.get()))
                    ++deletes;
    EXPECT_EQ(deletes, 2u);

    // The server cancels one order: its row becomes the finished order (the
    // window shows historical orders, whose history it fetched), and goes
    // when only live orders are shown.
    auto removal = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord());
    removal->AddAction(std::make_unique<CPriceDelAction>(CPriceLocator(CEngineId(1), COrderId(201)), CActionTarget(),
                                                         CSystemTime::Now(), 57007));
    server.Push(removal);
    ASSERT_TRUE(DispatchUntil(
        [&] { return session->GetRecordReg().Find(CPriceLocator(CEngineId(1), COrderId(201))) == nullptr; }));
    EXPECT_EQ(Rows(*window), (std::vector<int32_t>{201, 202}));
    Click(*window, COrderManagementDlg::kHistoricalOrdersId);
    EXPECT_EQ(Rows(*window), (std::vector<int32_t>{202}));
    window->DestroyWindow();
}

TEST_F(OrderWindows, TheSingleInstanceWindowHidesWhenClosedAndOffersToSaveAFavourite)
{
    std::unique_ptr<CSingleInstanceOrderManDlg> window(Open(new CSingleInstanceOrderManDlg(nullptr, Sessions(), nullptr)));
    EXPECT_EQ(window->GetPersistName(), L"SingleInstanceOrderManDlg");
    QMenuBar* bar = window->GetWindowMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(bar->actions().isEmpty());
    QMenu* first = bar->actions().front()->menu();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(gui::CommandOf(first->actions().front()),
              static_cast<uint32_t>(CSingleInstanceOrderManDlg::kSaveToFavourites));
    EXPECT_EQ(first->actions().front()->text().toStdWString(), L"Save to Favourites...");

    window->Activate();
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(&window->GetPriceList(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->IsWindowCreated());
    // Its session lost, the title says so and the rows go.
    window->Activate();
    window->OnSessionDisconnected();
    EXPECT_EQ(OrderWindowTitle(*window), L"Order Management");
    testsupport::GrabToPng(*window, "single_instance_order_management_window");
    window->DestroyWindow();
}

TEST_F(OrderWindows, TheLinkedWindowFollowsItsChannelsInstrumentOnly)
{
    SetOrderWindowGeneral(L"DialogRedrawDelay", L"0");
    Push({{301, kOrderBund, kOrderWindowCompany}, {302, kOrderBobl, kOrderWindowCompany}, {303, kOrderBobl, kOrderWindowCompany}});
    CDynamicInstLinkRegistry links(&Sessions(), m_loop, m_clock);
    const nsDynamicInstLink::CChannelId channel(3);
    auto* window = Open(new COrderManagementLinked(nullptr, Sessions(), kOrderBund, &links, nullptr, channel));
    EXPECT_TRUE(window->IsRegistered());
    EXPECT_EQ(OrderWindowTitle(*window), L"[3] Order Management : Bund Future");
    EXPECT_EQ(Rows(*window), (std::vector<int32_t>{301}));
    EXPECT_FALSE(window->IsFilterTreeShown());

    // The same instrument again, or one differing in the sequence copy only,
    // leaves the rows alone; another instrument refills.
    window->GetPriceList().DeleteAllItems();
    window->OnLinkedInstrumentSelected(kOrderBund);
    EXPECT_TRUE(Rows(*window).empty());
    window->OnLinkedInstrumentSelected(kOrderBobl);
    EXPECT_EQ(Rows(*window), (std::vector<int32_t>{302, 303}));
    EXPECT_EQ(OrderWindowTitle(*window), L"[3] Order Management : Bobl Future");
    // Another account's selection names its own server's instrument: the
    // window stays on its own.
    ASSERT_NE(window->GetSession(), nullptr);
    const int32_t account = window->GetSession()->GetConnectorId().Get();
    links.OnInstSelection(CPriceInterestSelectNotification(account + 1, kOrderBund, channel, L"grid"));
    EXPECT_EQ(Rows(*window), (std::vector<int32_t>{302, 303}));
    links.OnInstSelection(CPriceInterestSelectNotification(account, kOrderBund, channel, L"grid"));
    EXPECT_EQ(Rows(*window), (std::vector<int32_t>{301}));
    links.OnInstSelection(CPriceInterestSelectNotification(account, kOrderBobl, channel, L"grid"));

    // No "Add Order for Other Instrument" even with a selection.
    window->GetCore().RunCommand(Cmd::CommandSelectAll);
    std::unique_ptr<platform::Menu> menu = window->BuildContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuIds(*menu), (std::vector<uint32_t>{1, 2, 3, 5, 6, 0, 7, 0, 8}));

    // The instrument is saved; the linked details name it.
    CPersistableDetails saved(L"OrderMgmtLinked");
    window->Save(saved);
    CInstLocator stored;
    EXPECT_TRUE(saved.GetInstLocator(COrderManagementLinked::kLocatorKey, stored));
    EXPECT_EQ(stored, kOrderBobl);
    window->show();
    testsupport::GrabToPng(*window, "linked_order_management_window");

    // Off the channel: out of the registry, no prefix.
    window->SetChannel(nsDynamicInstLink::kNoChannel);
    EXPECT_FALSE(window->IsRegistered());
    EXPECT_EQ(OrderWindowTitle(*window), L"Order Management : Bobl Future");
    // An instrument the session does not know.
    window->OnLinkedInstrumentSelected(CInstLocator(99, 0, 0, 0, 0));
    EXPECT_EQ(OrderWindowTitle(*window), L"Order Management : Instrument is not valid");
    EXPECT_TRUE(Rows(*window).empty());
    window->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(OrderWindows, OnlyTheLinkedWindowAnswersItsHandleSoOnlyItsDetailsNameItsOwner)
{
    std::unique_ptr<COrderManagementDlg> owner(Open(new COrderManagementDlg(nullptr, Sessions(), nullptr)));
    EXPECT_FALSE(owner->windowIcon().isNull());
    EXPECT_EQ(owner->GetWindowHandle(), nullptr);
    // A plain window under another names no owner; the linked one names it.
    std::unique_ptr<COrderManagementDlg> plain(Open(new COrderManagementDlg(nullptr, Sessions(), owner.get())));
    CDynamicInstLinkRegistry links(&Sessions(), m_loop, m_clock);
    auto* linked =
        Open(new COrderManagementLinked(nullptr, Sessions(), kOrderBund, &links, owner.get(), nsDynamicInstLink::kNoChannel));
    ASSERT_NE(linked->GetWindowHandle(), nullptr);
    EXPECT_EQ(linked->GetWindowHandle(), linked->GetPersistedWindow());
    CPersistableDetails plainDetails(COrderManagementDlg::kPersistName);
    plain->Save(plainDetails);
    EXPECT_EQ(plainDetails.FindValue(IPersistableWindow::kOwnerKey), nullptr);
    CPersistableDetails linkedDetails(COrderManagementLinked::kPersistName);
    linked->Save(linkedDetails);
    GUID named{};
    ASSERT_TRUE(linkedDetails.GetGuid(IPersistableWindow::kOwnerKey, named));
    EXPECT_EQ(named, owner->GetIdentifier());
    linked->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    plain->DestroyWindow();
    owner->DestroyWindow();
}

// The day's orders the server keeps (a cancelled and a dealt order of the
// checked instrument, a cancelled one of another, and a still live state):
// the window lists the finished ones of the checked instrument beside the
// live orders the server pushes, without a message; the period form of the
// same query answers every state stamped within the period.
class OrderWindowsWithHistory : public OrderWindows
{
protected:
    std::string ScenarioText() const override
    {
        return OrderWindows::ScenarioText() + "order 5 bid 101.20 5 09:00:00 57007\n"
                                              "order 5 ask 101.40 3 09:30:00 57006\n"
                                              "order 6 bid 99.00 2 10:00:00 57007\n"
                                              "order 5 bid 101.10 4 10:30:00 2\n";
    }
};

TEST_F(OrderWindowsWithHistory, TheWindowListsTheDaysFinishedOrdersOfTheServerBesideTheLiveOnes)
{
    std::unique_ptr<COrderManagementDlg> window(Open(new COrderManagementDlg(nullptr, Sessions(), nullptr)));
    window->SetCheckedStore({{ServerId(), {kOrderBund}}});
    window->ApplyFilter(true);
    EXPECT_TRUE(m_prompter.asked.empty()) << sessiontest::Narrow(m_prompter.asked.front().text);
    EXPECT_EQ(Rows(*window), (std::vector<int32_t>{1000, 1001}));
    Push({{101, kOrderBund, kOrderWindowCompany}});
    Batch();
    EXPECT_EQ(Rows(*window), (std::vector<int32_t>{101, 1000, 1001}));
    // The live box cleared: the finished orders stay.
    Click(*window, COrderManagementDlg::kLiveOrdersId);
    EXPECT_EQ(Rows(*window), (std::vector<int32_t>{1000, 1001}));
    EXPECT_TRUE(m_prompter.asked.empty());
    window->DestroyWindow();

    // The period form, as the order tracking window asks: the states of
    // the server's day, from the start of the day to its end and from 09:15.
    // The server takes "GET ORDERS" only in its two forms: any other slot
    // filled, or a period that is no date, is refused.
    const CSystemTime day = dealstest::At(0, 0);
    const CSystemTime end = day + CSystemTimeSpan(1, 0, 0, 0, 0);
    const auto periodCommand = [](int32_t company, const CSystemTime& from, const CSystemTime& to) {
        CorePackageTypes::CTSCommand command(L"GET ORDERS");
        command.IntegerArgs[0] = company;
        EXPECT_TRUE(platform::SystemTimeToVariantTime(from, command.DoubleArgs[0]));
        EXPECT_TRUE(platform::SystemTimeToVariantTime(to, command.DoubleArgs[1]));
        return command;
    };
    const auto ask = [this](CorePackageTypes::CTSCommand command, std::wstring& text) {
        CConnectorStaticDataQuerier querier(session->GetConnectionMgr(), session->GetConnectorId());
        CorePackageTypes::CPackagePtr result;
        std::optional<std::vector<int32_t>> orders;
        if (!querier.QuerySingle(command, OrderTrackingTypes::COrderTrackingPackage::Key(), 120000, result, text))
            return orders;
        orders.emplace();
        if (const auto* states = dynamic_cast<const OrderTrackingTypes::COrderTrackingPackage*>(result.get()))
            for (const auto& state : states->GetRecords())
                orders->push_back(state.GetRecord().GetPriceLocator().GetOrderId().Get());
        return orders;
    };
    const auto statesOf = [&](int32_t company, const CSystemTime& from, const CSystemTime& to) {
        std::wstring text;
        const auto orders = ask(periodCommand(company, from, to), text);
        EXPECT_TRUE(orders) << sessiontest::Narrow(text);
        return orders.value_or(std::vector<int32_t>{});
    };
    EXPECT_EQ(statesOf(kOrderWindowCompany, day, end), (std::vector<int32_t>{1000, 1001, 1002, 1003}));
    EXPECT_EQ(statesOf(-1, dealstest::At(9, 15), end), (std::vector<int32_t>{1001, 1002, 1003}));
    EXPECT_TRUE(statesOf(2, day, end).empty());

    const struct
    {
        const char* form;
        std::function<void(CorePackageTypes::CTSCommand&)> change;
    } malformed[] = {
        {"a second integer", [](auto& command) { command.IntegerArgs[1] = 7; }},
        {"a text", [](auto& command) { command.StringArgs[3] = L"ALL"; }},
        {"a third double", [](auto& command) { command.DoubleArgs[2] = 1.0; }},
        {"a period that is no date", [](auto& command) { command.DoubleArgs[1] = std::nan(""); }},
        {"the history form with a double", [](auto& command) { command.StringArgs[0] = L"HISTORICAL QUERY"; }},
    };
    for (const auto& [form, change] : malformed)
    {
        CorePackageTypes::CTSCommand command = periodCommand(kOrderWindowCompany, day, end);
        change(command);
        std::wstring text;
        EXPECT_FALSE(ask(command, text)) << form;
        EXPECT_EQ(text, L"Invalid request.") << form;
    }
}

namespace
{
// The order tracking window as the program makes it, asking through the
// session's own connector, over the server's day of order states; its
// filters dialog chooses the days around the server's day. The connections
// wait on a clock of the test's, so that a query the server leaves
// unanswered times out when the test says.
class TrackingWindow : public OrderWindowsWithHistory
{
protected:
    TrackingWindow() { connectionClock = &m_connectionClock; }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OrderWindowsWithHistory::SetUp());
        m_window = std::make_unique<COrderTrackingDlg>(nullptr, nullptr, Sessions(), platform::GetSystemClock());
        ASSERT_TRUE(m_window->CreateWindow());
        m_window->SetFiltersRunner([this](QWidget*, int32_t, COrderTrackingFilter& filter) {
            filter.periodKind = COrderTrackingFilter::kDateRange;
            EXPECT_TRUE(platform::SystemTimeToVariantTime(m_from, filter.from));
            EXPECT_TRUE(platform::SystemTimeToVariantTime(m_to, filter.to));
            return true;
        });
    }
    void TearDown() override
    {
        if (m_window)
            m_window->DestroyWindow();
        m_window.reset();
        // The connections go before the clock they wait on.
        session.reset();
        core.reset();
    }
    // The Filters button, whose dialog chooses the days from m_from to m_to.
    void ClickFilters()
    {
        auto* button = qobject_cast<QAbstractButton*>(m_window->GetDlgItem(COrderTrackingDlg::kFiltersId));
        ASSERT_NE(button, nullptr);
        button->click();
    }
    // The texts of the rows in the columns Order ID, Last Action,
    // Instrument, Bid/Ask, Price, Quantity and Insert Time.
    std::vector<std::vector<std::wstring>> RowTexts()
    {
        std::vector<std::vector<std::wstring>> rows;
        COrderListCtrl& list = m_window->GetList();
        for (int row = 0; row < list.GetItemCount(); ++row)
        {
            std::vector<std::wstring> texts;
            for (int column : {0, 1, 2, 3, 5, 6, 7})
                texts.push_back(list.GetItemText(row, column));
            rows.push_back(texts);
        }
        return rows;
    }
    size_t OrderQueries() const
    {
        size_t count = 0;
        for (const auto& [command, first] : server.GetCommands())
            count += command == L"GET ORDERS";
        return count;
    }

    testsupport::FakeMonotonicClock m_connectionClock;
    CSystemTime m_from = dealstest::At(0, 0) - CSystemTimeSpan(1, 0, 0, 0, 0);
    CSystemTime m_to = dealstest::At(0, 0) + CSystemTimeSpan(2, 0, 0, 0, 0);
    std::unique_ptr<COrderTrackingDlg> m_window;
};

using TrackingRows = std::vector<std::vector<std::wstring>>;
}

TEST_F(TrackingWindow, TheWindowListsTheOrderStatesTheServerAnswersForThePeriod)
{
    ASSERT_EQ(m_window->GetAccounts().GetCount(), 1);
    EXPECT_EQ(OrderQueries(), 0u);
    // Refresh asks for this week's states of the trader's own company: the
    // server's day is long past.
    m_window->Refresh();
    ASSERT_EQ(OrderQueries(), 1u);
    EXPECT_EQ(server.GetCommands().back().second, kOrderWindowCompany);
    EXPECT_EQ(m_window->GetList().GetItemCount(), 0);

    ASSERT_NO_FATAL_FAILURE(ClickFilters());
    EXPECT_TRUE(m_prompter.asked.empty()) << sessiontest::Narrow(m_prompter.asked.front().text);
    ASSERT_EQ(OrderQueries(), 2u);
    EXPECT_EQ(server.GetCommands().back().second, kOrderWindowCompany);
    // Every state of the company's orders within the days, by order id.
    EXPECT_EQ(RowTexts(), (TrackingRows{
                              {L"1000", L"Cancelled", L"Bund Future", L"Bid", L"101.20", L"5", L"03/05/24 09:00:00"},
                              {L"1001", L"Dealt", L"Bund Future", L"Ask", L"101.40", L"3", L"03/05/24 09:30:00"},
                              {L"1002", L"Cancelled", L"Bobl Future", L"Bid", L"99.00", L"2", L"03/05/24 10:00:00"},
                              {L"1003", L"Updated", L"Bund Future", L"Bid", L"101.10", L"4", L"03/05/24 10:30:00"},
                          }));
    EXPECT_EQ(m_window->GetList().GetNextItem(-1, gui::LVNI_SELECTED), 0);

    // The days after the server's day hold no states.
    m_from = dealstest::At(0, 0) + CSystemTimeSpan(1, 0, 0, 0, 0);
    ASSERT_NO_FATAL_FAILURE(ClickFilters());
    EXPECT_TRUE(m_prompter.asked.empty());
    EXPECT_EQ(OrderQueries(), 3u);
    EXPECT_EQ(m_window->GetList().GetItemCount(), 0);
    EXPECT_TRUE(m_window->GetRecords().empty());
}

// A refused query and one the server leaves unanswered: the window says so
// and keeps the rows it had.
TEST_F(TrackingWindow, AFailedQuerySaysSoAndKeepsTheRows)
{
    ASSERT_NO_FATAL_FAILURE(ClickFilters());
    const TrackingRows rows = RowTexts();
    ASSERT_EQ(rows.size(), 4u);

    testsupport::HandshakeAnswer refusal{2, false, 0, 0, L"Orders are not available now."};
    server.Script(L"GET ORDERS", connectiontest::Answer({}, refusal));
    ASSERT_NO_FATAL_FAILURE(ClickFilters());
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, L"Orders are not available now.");
    EXPECT_EQ(m_prompter.asked[0].caption, L"Error");
    EXPECT_EQ(RowTexts(), rows);

    // Unanswered: the connection's wait runs out.
    server.Script(L"GET ORDERS", connectiontest::Answer({}, std::nullopt));
    std::atomic<bool> returned = false;
    std::thread waiting([this, &returned] {
        const size_t asked = 3;
        ASSERT_TRUE(server.WaitUntil([this] { return OrderQueries() == asked; }));
        while (!returned)
        {
            ASSERT_TRUE(m_connectionClock.AwaitSleeper(m_connectionClock.WaitsBegun()));
            m_connectionClock.Advance(120000);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    ClickFilters();
    returned = true;
    waiting.join();
    ASSERT_EQ(m_prompter.asked.size(), 2u);
    EXPECT_EQ(m_prompter.asked[1].text, L"Unable to query orders from server.");
    EXPECT_EQ(RowTexts(), rows);
}
