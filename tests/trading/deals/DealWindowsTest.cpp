// The deal windows over a live session of the scripted trading server: the
// filter pane, the filtered list base (columns, class defaults, restored
// choosers, tab index, settings changes), the deal window base (legacy
// side keys, time ranges, the query's bounds and parties, pulsed rows),
// the deal list window (tabs, queries, day timer, favourites), the
// instrument deal windows (queued changes, titles, channel), the broker's
// confirmation dialog and the deal notification window; each window and
// the dialog grabbed to a picture.

#include "tests/trading/deals/DealSessionServer.h"

#include <cmath>
#include <limits>

#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QApplication>
#include <QClipboard>
#include <QTabBar>
#include <QTest>

#include "foundation/BitBucket.h"
#include "grid/views/DynamicInstLinkRegistry.h"
#include "platform/gui/Resources.h"
#include "settings/ColumnLayoutCodec.h"
#include "packages/CompanyRecord.h"
#include "packages/GetDealsForInstPackage.h"
#include "packages/MarketEventPackages.h"
#include "packages/TradingStaticDataLists.h"
#include "prices/OrdoSessionFactory.h"
#include "prices/registry/ZentryServerActionProcessor.h"
#include "records/ManifestManagerImpl.h"
#include "records/RecordTypes.h"
#include "platform/threads/NestedLoop.h"
#include "session/RetiredSessions.h"
#include "session/OrdoCollection.h"
#include "settings/DealConfirmSettings.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/WorkspaceManager.h"
#include "settings/FavouriteWindow.h"
#include "settings/FavouritesList.h"
#include "platform/windowing/Menu.h"
#include "app/shell/ZentryModule.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "staticdata/tradingdb/TimeQuery.h"
#include "tests/staticdata/StaticDataScenario.h"
#include "tests/support/FakeRegistry.h"
#include "tests/support/RecordingStaticDataQuerier.h"
#include "tests/support/ScriptedModalEdit.h"
#include "staticdata/instruments/InstCollectionListPackage.h"
#include "staticdata/tradingdb/StaticDataPackageKinds.h"
#include "tests/records/DealRecordTypes.h"
#include "tests/session/SessionServerFixture.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSubscriptions.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/tradingserver/scenario/ScenarioAnswers.h"
#include "trading/TradingModule.h"
#include "trading/confirmation/DealFilter.h"
#include "trading/deals/BrokerVoiceDealConfirmDlg.h"
#include "trading/deals/DealListDlg.h"
#include "trading/deals/DealListItem.h"
#include "trading/deals/DealNotifyDlg.h"
#include "trading/deals/InstDealsDlg.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

namespace
{
using namespace dealstest;
using Zentry::ServerConnection::COrdoSession;
using E = CDealsQueryRecord::EPartyId;

std::wstring Title(const QWidget& window) { return window.windowTitle().toStdWString(); }

// A general setting as the options file would give it.
void SetGeneral(const wchar_t* key, const wchar_t* text)
{
    CPersistableDetails details(L"General");
    details.SetString(key, text);
    CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().Load(details);
}

// The server's clock set to the time given (UTC).
void SetServerClock(CClientTradingDB& database, const CSystemTime& serverTime)
{
    testsupport::CRecordingStaticDataQuerier querier;
    querier.Answer(staticdatatest::ReceivedTimeRecord(serverTime));
    ASSERT_TRUE(database.SetServerTimeDifference(CTimeQuery(querier)));
}

// The core module as far as the favourites' opener asks for it: the
// test's client core.
class DealsTestModule : public CZentryModule
{
public:
    DealsTestModule(const std::wstring& folder, CClientCore& core)
        : CZentryModule(L"Software\\Tests\\Zentry8", folder, L""), m_core(core)
    {
    }
    CZentryDocManager* GetDocManager() override { return nullptr; }
    const CZentryDocManager* GetDocManager() const override { return nullptr; }
    QWidget* GetMainWindow() const override { return nullptr; }
    CClientCore* GetClientCore() override { return &m_core; }

private:
    CClientCore& m_core;
};

class DealWindows : public DealSessionServer
{
protected:
    testsupport::TempDir m_workspaceFolder;
    DealWindows()
    {
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        CFilteredDealsDlg_Base::SetPulseLoop(&m_loop);
        // Window placements go to a folder of the test's own.
        CWorkspaceManager::Instance(m_workspaceFolder.Path().wstring());
    }
    ~DealWindows() override
    {
        CWorkspaceManager::ReleaseInstance();
        CFilteredDealsDlg_Base::SetPulseLoop(nullptr);
        CFilteredDealsDlg_Base::SetBrokerDialogRunner(nullptr);
        platform::SetResourcePackage(nullptr);
    }

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartSession()); }

    void StartSession()
    {
        ASSERT_NO_FATAL_FAILURE(StartScenarioSession("user Ann secret 34\n"
                                                     "user bob secret\n"
                                                     "instrument 5 BUND \"Bund Future\"\n"
                                                     "instrument 6 BOBL \"Bobl Future\"\n"
                                                     "deal 5 buy 101.25 3 09:30:00\n"
                                                     "deal 5 sell 101.5 4 09:45:00\n",
                                                     [this] { ScriptInstrumentDeals(); }));
        core->GetSessionCollection().AddSession(*session);
    }

    // The instrument windows ask for the deals of each instrument they show.
    void ScriptInstrumentDeals()
    {
        auto results = CorePackageTypes::AdoptPackage(new CGetDealsResultsPackage());
        results->GetDeals() = {Deal({.id = 301, .time = At(10, 0)}), Deal({.id = 302, .time = At(10, 2)})};
        server.ScriptPackageAlways(CGetDealsForInstPackage::Key(), connectiontest::Answer({results}));
    }

    Zentry::ServerConnection::COrdoCollection& Sessions() { return core->GetSessionCollection(); }
    int32_t ServerId() const { return session->GetConnectorId().Get(); }

    // Chooses the first company of the session's own records; its id.
    int32_t ChooseCompany(CDealListDlg& window)
    {
        gui::CComboBox& companies = window.GetCompanyCombo().GetComboBox();
        for (int index = 0; index < companies.GetCount(); ++index)
        {
            companies.SetCurSel(index);
            if (window.GetCompanyCombo().GetSelectedCompany(session.get()))
            {
                window.RefreshTraderCombo(false);
                return window.GetCompanyCombo().GetSelectedId();
            }
        }
        ADD_FAILURE() << "no company to choose";
        return 0;
    }

    // A made deal list window, owned by the test.
    std::unique_ptr<CDealListDlg> OpenList(uint32_t flags = 0)
    {
        auto window = std::make_unique<CDealListDlg>(nullptr, Sessions(), nullptr, flags, 0, ServerId());
        EXPECT_TRUE(window->CreateWindow());
        return window;
    }
    // A shown deal list window whose cache takes every deal pulsed into it.
    std::unique_ptr<CDealListDlg> OpenListOfEveryDeal()
    {
        auto window = OpenList();
        window->show();
        CDealsQueryRecord query;
        query.SetStateSelector(CClientDealCache::AllDeals);
        query.SetDealLimit(100);
        query.SetToTime(CDealsQueryRecord::kLatestTime);
        query.SetFromTime(CDealsQueryRecord::kEarliestTime);
        window->GetDealCache().SetFilter(query);
        return window;
    }

    // The deals queries the server received.
    size_t DealsQueries() const
    {
        size_t count = 0;
        for (const auto& received : server.GetReceived())
            if (dynamic_cast<const CGetDealsPackage*>(received.package.get()))
                ++count;
        return count;
    }

    void Pulse()
    {
        m_clock.Advance(1000);
        m_loop.Pump();
    }

    testsupport::CGuiApplication m_app;
    testsupport::CScopedToolsOptions m_options;
    testsupport::AnsweringPrompter m_prompter;
    testsupport::FakeMonotonicClock m_clock;
    testsupport::PumpedWindowLoop m_loop{m_clock};
};

// The session's user is a broker.
class BrokerDealWindows : public DealWindows
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartScenarioSession("user Ann secret 34\n"
                                                     "broker Ann\n"
                                                     "instrument 5 BUND \"Bund Future\"\n"
                                                     "deal 5 buy 101.25 3 09:30:00\n"));
        core->GetSessionCollection().AddSession(*session);
    }

    // A deal list of all of today's Bund deals, the first chosen. The chosen
    // row.
    std::shared_ptr<DealList::CDealListItem> ChooseADealForItsBuyer(CDealListDlg& window)
    {
        SetGeneral(L"ShowDeletedDeals", L"false");
        window.SetCheckedStore({{ServerId(), {CInstLocator(5, 0, 0, 0, 0)}}});
        window.GetRangeCombo().SetCurSel(4);
        window.OnApply();
        EXPECT_TRUE(DispatchUntil([&] { return window.GetDealList().GetItemListCount() > 0; }));
        window.GetDealList().SetItemState(0, gui::LVIS_SELECTED | gui::LVIS_FOCUSED,
                                          gui::LVIS_SELECTED | gui::LVIS_FOCUSED);
        auto row = std::dynamic_pointer_cast<DealList::CDealListItem>(window.GetDealList().GetItem(0));
        return row;
    }
};

// The session's user is a broker whose company permissions lack 0x10: he
// may see the deals of no company, nor act for one.
class NoCompanyBrokerDealWindows : public BrokerDealWindows
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartScenarioSession("user Ann secret 34\n"
                                                     "broker Ann nocompany\n"
                                                     "instrument 5 BUND \"Bund Future\"\n"
                                                     "deal 5 buy 101.25 3 09:30:00\n"));
        core->GetSessionCollection().AddSession(*session);
    }
};

// The companies the pane's chooser lists.
bool Lists(CDealListDlg& window, int32_t company)
{
    const gui::CComboBox& companies = window.GetCompanyCombo().GetComboBox();
    for (int index = 0; index < companies.GetCount(); ++index)
        if (companies.GetItemData(index) == company)
            return true;
    return false;
}

// The filter pane.

TEST_F(DealWindows, ThePaneHidesTheTreeKeepsApplyOffWhileDisabledAndShowsDatesInItsFormat)
{
    auto window = OpenList(CFilteredItemsDlg_Base::kHideFilterTree);
    window->ShowFilterPane(true);
    QWidget* tree = window->GetFilterPane().GetDlgItem(CFilteredItemsDlg_Base::kTreeId);
    EXPECT_TRUE(!tree || !tree->isVisibleTo(window.get()));

    QWidget* apply = window->GetFilterPane().GetDlgItem(CFilteredItemsDlg_Base::kApplyId);
    ASSERT_NE(apply, nullptr);
    window->GetFilterPane().SetPaneDisabled(true);
    window->GetFilterPane().EnableApply(true);
    EXPECT_FALSE(apply->isEnabled());
    window->GetFilterPane().SetPaneDisabled(false);
    window->GetFilterPane().EnableApply(true);
    EXPECT_TRUE(apply->isEnabled());

    const CSystemTime moment(2008, 3, 0, 5, 14, 7, 9, 0);
    window->SetPickerTime(CFilteredItemsDlg_Base::kFromDateId, &moment);
    EXPECT_EQ(window->GetFromDatePicker().text().toStdString(), "05-Mar-2008 14:07:09");
}

// The filtered list base.

TEST_F(DealWindows, ColumnsComeFromTheClassDefaultsDropUnknownNamesAndAddNewOnesHidden)
{
    {
        auto first = OpenList();
        CKXListCtrl::ColumnLayout layout;
        ASSERT_TRUE(first->GetDealList().GetColumnLayout(layout));
        // Defaults: the not-shown columns are hidden.
        auto width = [&layout](const std::wstring& name) {
            for (const auto& [column, w] : layout)
                if (column == name)
                    return w;
            return -1;
        };
        EXPECT_GT(width(L"Deal ID"), 0);
        EXPECT_EQ(width(L"Settlement Price"), 0);
        first->DestroyWindow();
    }
    // The class defaults kept the closed window's columns.
    CPersistableDetails* defaults =
        CWorkspaceManager::Instance().FindWindowDetails(L"DealListDlg$Default", std::wstring(), nullptr);
    ASSERT_NE(defaults, nullptr);
    EXPECT_NE(defaults->FindValue(L"ListCols"), nullptr);

    // A saved layout naming an unknown column and lacking "Value".
    auto window = OpenList();
    std::vector<uint8_t> bytes;
    CColumnLayoutCodec().Write({{L"Deal ID", 60}, {L"No Such Column", 50}, {L"Price", 70}}, bytes);
    CPersistableDetails details(L"DealListDlg");
    details.SetBytes(L"ListCols", bytes);
    window->ApplyColumns(details);
    CKXListCtrl::ColumnLayout layout;
    ASSERT_TRUE(window->GetDealList().GetColumnLayout(layout));
    ASSERT_GE(layout.size(), 2u);
    EXPECT_EQ(layout[0].first, L"Deal ID");
    EXPECT_EQ(layout[1].first, L"Price");
    bool unknown = false, value = false;
    for (const auto& [name, width] : layout)
    {
        unknown = unknown || name == L"No Such Column";
        if (name == L"Value")
            value = width == 0;
    }
    EXPECT_FALSE(unknown);
    EXPECT_TRUE(value);
}

TEST_F(DealWindows, EnterPressesNothingAndAWronglySizedTabIndexSelectsTheFirstTab)
{
    auto window = OpenList();
    window->show();
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());

    QTabBar* tabs = window->GetTabBar();
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);
    CPersistableDetails details(L"DealListDlg");
    const uint16_t two = 1;
    details.SetBinary(L"SelectedTabIndex", &two, sizeof two);
    window->Load(details);
    EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST_F(DealWindows, SingleFrameModeDropsAlwaysOnTopAndASettingsChangeRefillsOnce)
{
    SetGeneral(L"SingleFrameMode", L"true");
    auto window = OpenList();
    bool found = false;
    for (QAction* popup : window->GetWindowMenuBar()->actions())
        if (popup->menu())
            for (QAction* item : popup->menu()->actions())
                found = found || gui::CommandOf(item) == CFilteredItemsDlg_Base::kToggleAlwaysOnTop;
    EXPECT_FALSE(found);
    CPersistableDetails details(L"DealListDlg");
    details.SetBool(L"AlwaysOnTop", true);
    window->Load(details);
    EXPECT_FALSE(window->IsAlwaysOnTop());

    window->SetCheckedStore({{ServerId(), {CInstLocator(5, 0, 0, 0, 0)}}});
    window->OnApply();
    const size_t before = DealsQueries();
    CToolsOptionsManager::Instance(nullptr, nullptr).NotifyListeners(0);
    // The refill reads the cache again; the query is unchanged.
    EXPECT_EQ(DealsQueries(), before);
}

TEST_F(DealWindows, TheChoosersComeBackByIdAndOlderDetailsByExactText)
{
    auto window = OpenList();
    gui::CComboBox& companies = window->GetCompanyCombo().GetComboBox();
    const int32_t company = ChooseCompany(*window);
    const std::wstring chosen = window->GetCompanyCombo().GetText();
    CPersistableDetails saved(L"DealListDlg");
    window->SaveFilterSelection(saved);

    companies.SetCurSel(0);
    window->SetKeptDetails(saved);
    window->RestoreFilterSelection();
    EXPECT_EQ(window->GetCompanyCombo().GetSelectedId(), company);

    // Older details: only the text, matched whole.
    CPersistableDetails older(L"DealListDlg");
    older.SetString(L"CompanyId", chosen);
    companies.SetCurSel(0);
    window->SetKeptDetails(older);
    window->RestoreFilterSelection();
    EXPECT_EQ(window->GetCompanyCombo().GetSelectedId(), company);
}

// The deal window base.

TEST_F(DealWindows, TheLegacyTradedAsKeyAndAStoredCustomIndexAloneGiveTheirDefaults)
{
    auto window = OpenList();
    auto& pane = window->GetFilterPane();
    struct Case
    {
        int32_t tradedAs;
        int side;
        int role;
    };
    for (const Case& c : {Case{0x5, CFilteredDealsDlg_Base::kBuyId, CFilteredDealsDlg_Base::kInitiatorId},
                          Case{0xF, CFilteredDealsDlg_Base::kEitherSideId, CFilteredDealsDlg_Base::kEitherRoleId},
                          Case{0xA, CFilteredDealsDlg_Base::kSellId, CFilteredDealsDlg_Base::kAggressorId}})
    {
        CPersistableDetails details(L"DealListDlg");
        details.SetInt32(L"TradedAs", c.tradedAs);
        window->SetKeptDetails(details);
        window->RestoreFilterSelection();
        EXPECT_EQ(gui::IsDlgButtonChecked(&pane, c.side), 1) << c.tradedAs;
        EXPECT_EQ(gui::IsDlgButtonChecked(&pane, c.role), 1) << c.tradedAs;
    }
    CPersistableDetails custom(L"DealListDlg");
    custom.SetInt32(L"DateRange", 5);
    window->SetKeptDetails(custom);
    window->RestoreFilterSelection();
    EXPECT_EQ(window->GetRangeCombo().GetLBText(window->GetRangeCombo().GetCurSel()), L"Today");
}

TEST_F(DealWindows, EditingADateChoosesCustomRangeAndAllCompaniesTurnTheSidesOff)
{
    auto window = OpenList();
    auto& pane = window->GetFilterPane();
    pane.SendCommand(CFilteredItemsDlg_Base::kFromDateId, gui::DTN_DATETIMECHANGE);
    EXPECT_EQ(window->GetRangeCombo().GetLBText(window->GetRangeCombo().GetCurSel()), L"Custom Range");
    EXPECT_TRUE(pane.GetDlgItem(CFilteredItemsDlg_Base::kApplyId)->isEnabled());

    window->GetCompanyCombo().GetComboBox().SetCurSel(0);
    ASSERT_EQ(window->GetCompanyCombo().GetSelectedId(), 0);
    window->EnableSideFilters(true);
    for (int id = CFilteredDealsDlg_Base::kBuyId; id <= CFilteredDealsDlg_Base::kEitherRoleId; ++id)
        EXPECT_FALSE(pane.GetDlgItem(id)->isEnabled()) << id;
    CDealsQueryRecord query;
    window->BuildDealsQuery(query, session.get(), 0);
    for (int party = 0; party < E::PartyIdCount; ++party)
        EXPECT_EQ(query.GetPartyId(static_cast<E>(party)), 0);
}

TEST_F(DealWindows, TheQueryRunsFromWholeSecondsToMillisecond997AndMapsTheParty)
{
    auto window = OpenList();
    const int32_t company = ChooseCompany(*window);
    window->EnableSideFilters(true);
    auto& pane = window->GetFilterPane();
    struct Case
    {
        int sideButton;
        int roleButton;
        E trader;
        E company;
        int32_t dealSide;
        int32_t partySide;
        bool tradedAs;
    };
    const Case cases[] = {
        {CFilteredDealsDlg_Base::kBuyId, CFilteredDealsDlg_Base::kInitiatorId, E::InitiatorTraderId,
         E::InitiatorCompanyId, 1, 0, false},
        {CFilteredDealsDlg_Base::kSellId, CFilteredDealsDlg_Base::kInitiatorId, E::InitiatorTraderId,
         E::InitiatorCompanyId, 2, 0, false},
        {CFilteredDealsDlg_Base::kBuyId, CFilteredDealsDlg_Base::kAggressorId, E::AggressorTraderId,
         E::AggressorCompanyId, 2, 0, false},
        {CFilteredDealsDlg_Base::kSellId, CFilteredDealsDlg_Base::kAggressorId, E::AggressorTraderId,
         E::AggressorCompanyId, 1, 0, false},
        {CFilteredDealsDlg_Base::kSellId, CFilteredDealsDlg_Base::kEitherRoleId, E::PartyIdCount, E::PartyIdCount, 0,
         2, true},
        {CFilteredDealsDlg_Base::kEitherSideId, CFilteredDealsDlg_Base::kEitherRoleId, E::PartyIdCount,
         E::PartyIdCount, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        for (int id = CFilteredDealsDlg_Base::kBuyId; id <= CFilteredDealsDlg_Base::kEitherRoleId; ++id)
            gui::CheckDlgButton(&pane, id, id == c.sideButton || id == c.roleButton ? 1 : 0);
        CDealsQueryRecord query;
        window->BuildDealsQuery(query, session.get(), 0);
        EXPECT_EQ(query.GetFromTime().wMilliseconds, 0);
        EXPECT_EQ(query.GetToTime().wMilliseconds, 997);
        EXPECT_EQ(query.GetDealSide(), c.dealSide);
        EXPECT_EQ(query.GetPartySide(), c.partySide);
        if (c.tradedAs)
            EXPECT_EQ(query.GetSideCompanyId(), company);
        else
            EXPECT_EQ(query.GetPartyId(c.company), company);
    }
}

TEST_F(DealWindows, APulsedDealAlreadyListedIsResortedAndANewManualDealIsNotScrolledTo)
{
    auto window = OpenListOfEveryDeal();
    std::vector<std::shared_ptr<CDealRecord>> deals;
    for (uint32_t id = 1; id <= 40; ++id)
        deals.push_back(Deal({.id = id, .time = At(9, static_cast<uint16_t>(id))}));
    for (const auto& deal : deals)
        window->GetDealCache().Apply(*deal);
    Pulse();
    EXPECT_EQ(window->GetDealList().GetItemListCount(), 40);
    // The same deal again: one row still.
    window->GetDealCache().Apply(*Deal({.id = 7, .time = At(11, 0), .kind = DealChangeUpdate}));
    Pulse();
    EXPECT_EQ(window->GetDealList().GetItemListCount(), 40);

    window->GetDealList().scrollToTop();
    const int top = window->GetDealList().verticalScrollBar()->value();
    window->GetDealCache().Apply(*Deal({.id = 99, .time = At(8, 0), .firstFlags = 0x80000}));
    Pulse();
    EXPECT_EQ(window->GetDealList().GetItemListCount(), 41);
    EXPECT_EQ(window->GetDealList().verticalScrollBar()->value(), top);
}

// A deal that arrives after the list was sized widens its columns to show
// the deal's texts whole; a hidden column stays hidden.
TEST_F(DealWindows, ADealArrivingLaterWidensTheColumnsToShowItsTexts)
{
    auto window = OpenListOfEveryDeal();
    auto& list = window->GetDealList();
    const int instrument = list.FindColumn(L"Instrument");
    ASSERT_GE(instrument, 0);
    int hidden = -1;
    for (int column = 0; column < list.GetHeaderItemCount() && hidden < 0; ++column)
        if (list.GetColumnWidth(column) == 0)
            hidden = column;
    const int before = list.GetColumnWidth(instrument);

    const std::wstring name = L"Bund Future December Twenty Twenty-Six";
    auto deal = Deal({.id = 1});
    deal->SetInstrument(CInstLocator(5, 0, 0, 0, 0), name);
    window->GetDealCache().Apply(*deal);
    Pulse();
    ASSERT_EQ(list.GetItemListCount(), 1);
    EXPECT_GT(list.GetColumnWidth(instrument), before);
    EXPECT_GE(list.GetColumnWidth(instrument), list.fontMetrics().horizontalAdvance(QString::fromStdWString(name)));
    if (hidden >= 0)
        EXPECT_EQ(list.GetColumnWidth(hidden), 0);
    testsupport::GrabToPng(*window, "deal_list_widened");
}

// A list drawn from deals its cache already holds (the window opened or its
// filter applied) sizes its columns to the deals' texts, not to the
// headings alone.
TEST_F(DealWindows, AListDrawnFromItsCacheShowsTheDealsTextsWhole)
{
    auto window = OpenListOfEveryDeal();
    auto& list = window->GetDealList();
    const int instrument = list.FindColumn(L"Instrument");
    ASSERT_GE(instrument, 0);
    const std::wstring name = L"Bund Future December Twenty Twenty-Six";
    auto deal = Deal({.id = 1});
    deal->SetInstrument(CInstLocator(5, 0, 0, 0, 0), name);
    window->GetDealCache().Apply(*deal);

    window->RedrawDealListFromCache(session.get());
    ASSERT_EQ(list.GetItemListCount(), 1);
    EXPECT_GE(list.GetColumnWidth(instrument), list.fontMetrics().horizontalAdvance(QString::fromStdWString(name)));
    testsupport::GrabToPng(*window, "deal_list_from_cache");
}

// Traders and read-only traders confirm through the voice confirmation
// flow, every other user through the broker's dialog; a party's pending
// confirmation is offered to its own trader and to any broker or
// administrator.
TEST_F(DealWindows, ConfirmingFollowsTheUserType)
{
    struct Case
    {
        uint8_t type;
        CFilteredDealsDlg_Base::EConfirmRoute route;
        bool offeredOtherSide;
    };
    const Case cases[] = {
        {1, CFilteredDealsDlg_Base::ConfirmAsBroker, true}, {2, CFilteredDealsDlg_Base::ConfirmAsTrader, false},
        {3, CFilteredDealsDlg_Base::ConfirmAsBroker, false}, {5, CFilteredDealsDlg_Base::ConfirmAsBroker, true},
        {6, CFilteredDealsDlg_Base::ConfirmAsTrader, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.type));
        EXPECT_EQ(CFilteredDealsDlg_Base::GetConfirmRoute(c.type), c.route);
        EXPECT_TRUE(CDealListDlg::IsConfirmOffered(c.type, 11, 11));
        EXPECT_EQ(CDealListDlg::IsConfirmOffered(c.type, 11, 12), c.offeredOtherSide);
    }
}

// The deal list window.

TEST_F(DealWindows, TheListHasTwoTabsAndQueriesOnlyWhenTheFilterChanged)
{
    SetGeneral(L"ShowDeletedDeals", L"false");
    auto window = OpenList();
    ASSERT_EQ(window->GetTabBar()->count(), 2);
    EXPECT_EQ(window->GetTabBar()->tabData(1).toInt(), CClientDealCache::UnconfirmedDeals);

    // Nothing checked: no query.
    const size_t start = DealsQueries();
    window->OnApply();
    EXPECT_EQ(DealsQueries(), start);

    // "All Deals" takes in the scenario's deals.
    window->SetCheckedStore({{ServerId(), {CInstLocator(5, 0, 0, 0, 0)}}});
    window->GetRangeCombo().SetCurSel(4);
    window->OnApply();
    ASSERT_GT(window->GetDealCache().GetCount(), 0u);
    const size_t once = DealsQueries();
    EXPECT_EQ(once, start + 1);
    window->OnApply();
    EXPECT_EQ(DealsQueries(), once);
    EXPECT_EQ(window->GetDealList().GetItemListCount(), static_cast<int>(window->GetDealCache().GetCount()));

    // The day timer waits for the server's next midnight and a second.
    EXPECT_NE(window->GetDayTimer(), 0);
    const double expected = static_cast<double>(MillisecondsToNextServerMidnight(*session) + 1000);
    EXPECT_NEAR(static_cast<double>(window->GetDayTimerInterval()), expected, 5000.0);
    testsupport::GrabToPng(*window, "deal_list_window");
}

// The day timer runs on the deal windows' loop: once the server's day has
// ended it fires, the list asks for the new day's deals and the timer waits
// for the next midnight.
TEST_F(DealWindows, TheDayTimerAsksForTheNewDaysDealsOnceTheServersDayEnded)
{
    const CSystemTime lastSeconds = CSystemTime::LocalToUtc(CSystemTime(2024, 3, 0, 5, 23, 59, 50, 0));
    ASSERT_NO_FATAL_FAILURE(SetServerClock(session->GetTradingDB(), lastSeconds));
    auto window = OpenList();
    window->SetCheckedStore({{ServerId(), {CInstLocator(5, 0, 0, 0, 0)}}});
    window->OnApply();
    auto lastQueryDay = [this] {
        uint16_t day = 0;
        for (const auto& received : server.GetReceived())
            if (const auto* query = dynamic_cast<const CGetDealsPackage*>(received.package.get()))
                day = CSystemTime::UtcToLocal(query->GetQuery().GetFromTime()).wDay;
        return day;
    };
    const size_t queries = DealsQueries();
    ASSERT_GT(queries, 0u);
    EXPECT_EQ(lastQueryDay(), 5);
    // Ten seconds to midnight, and one more.
    const uint64_t interval = window->GetDayTimerInterval();
    EXPECT_GE(interval, 1000u);
    EXPECT_LE(interval, 11000u);

    // Nothing before the interval has passed on the loop's clock.
    m_clock.Advance(interval - 1);
    m_loop.Pump();
    EXPECT_EQ(DealsQueries(), queries);

    // The server's clock is past midnight when the timer fires.
    ASSERT_NO_FATAL_FAILURE(
        SetServerClock(session->GetTradingDB(), CSystemTime::LocalToUtc(CSystemTime(2024, 3, 0, 6, 0, 0, 1, 0))));
    m_clock.Advance(1);
    m_loop.Pump();
    EXPECT_EQ(DealsQueries(), queries + 1);
    EXPECT_EQ(lastQueryDay(), 6);
    EXPECT_NE(window->GetDayTimer(), 0u);
    EXPECT_GT(window->GetDayTimerInterval(), 23ull * 3600 * 1000);
    window->DestroyWindow();
}

// A broker confirming a deal on a party's behalf: the deal confirmed
// elsewhere while the dialog was open is not sent again; the user is told.
TEST_F(BrokerDealWindows, ABrokersConfirmationOfADealGoneMeanwhileIsReported)
{
    ASSERT_EQ(session->GetTradingDB().GetOwnUserRecord().GetUserType(), 1);
    auto window = OpenList();
    const auto row = ChooseADealForItsBuyer(*window);
    ASSERT_NE(row, nullptr);
    const CDealRecord& listed = row->GetDeal();

    const CDealLocator locator = listed.GetDealKey();
    const uint32_t id = locator.GetDealId().Get();
    const CSystemTime time = listed.GetDealTime();
    const int32_t engine = locator.GetEngineId();
    int dialogs = 0;
    CFilteredDealsDlg_Base::SetBrokerDialogRunner(
        [&](const CDealRecord&, const CClientTradingDB&, bool, CAttribValueChangeList&, CDealAccountOverrides&,
            bool& confirmed, QWidget*) {
            ++dialogs;
            // Meanwhile the deal was confirmed elsewhere and left the list.
            server.Push(DealsAnswer({Deal({.id = id, .time = time, .kind = DealChangeDelete, .firstFlags = 0x2000,
                                           .engine = engine})}));
            EXPECT_TRUE(DispatchUntil([&] { return window->GetDealCache().FindDeal(locator) == nullptr; }));
            confirmed = true;
            return gui::IDOK;
        });
    const size_t received = server.GetReceived().size();
    window->ConfirmSelectedDeal(CFilteredDealsDlg_Base::kConfirmForBuyer);
    EXPECT_EQ(dialogs, 1);
    ASSERT_FALSE(m_prompter.asked.empty());
    EXPECT_EQ(m_prompter.asked.back().text, CFilteredDealsDlg_Base::kAlreadyConfirmed);
    // Nothing went to the server.
    EXPECT_FALSE(DispatchUntil([&] { return server.GetReceived().size() > received; }, std::chrono::milliseconds(300)));
    window->DestroyWindow();
}

// The broker's confirmation dialog is up when the account goes (a
// disconnect handled in the dialog's loop); the broker says OK. The
// confirmation, built over the session that went, is sent nowhere, and the
// user is told the account went (the deal left the window with its
// session: before, the window said it had been confirmed elsewhere).
TEST_F(BrokerDealWindows, ABrokersConfirmationGoesNowhereWhenTheAccountWentMeanwhile)
{
    auto window = OpenList();
    ASSERT_NE(ChooseADealForItsBuyer(*window), nullptr);
    size_t received = 0;
    int dialogs = 0;
    CFilteredDealsDlg_Base::SetBrokerDialogRunner(
        [&](const CDealRecord&, const CClientTradingDB&, bool, CAttribValueChangeList&, CDealAccountOverrides&,
            bool& confirmed, QWidget*) {
            ++dialogs;
            const platform::CNestedLoop dialogLoop;
            core->GetRetiredSessions().Retire(std::move(session));
            received = server.GetReceived().size();
            confirmed = true;
            return gui::IDOK;
        });
    window->ConfirmSelectedDeal(CFilteredDealsDlg_Base::kConfirmForBuyer);
    EXPECT_EQ(dialogs, 1);
    ASSERT_FALSE(m_prompter.asked.empty());
    EXPECT_EQ(m_prompter.asked.back().text, COrdoSession::kDisconnectedText);
    EXPECT_FALSE(DispatchUntil([&] { return server.GetReceived().size() > received; }, std::chrono::milliseconds(300)));
    window->DestroyWindow();
    EXPECT_TRUE(core->GetRetiredSessions().FreeIfIdle());
}

// A deal list saved as a favourite opens from the favourites menu as a
// deal list window of its own, with the favourite's name and filter.
TEST_F(DealWindows, ADealListFavouriteOpensFromTheFavouritesMenu)
{
    testsupport::FakeRegistry registry;
    DealsTestModule module(m_workspaceFolder.Path().wstring() + L"/", *core);
    CModuleParts parts;
    CTradingModule::InstallDealListWindows(parts);
    CFavouritesList& favourites = CFavouritesList::Instance();
    CFavouritesList before(L"", L"");
    before.Assign(favourites);
    testsupport::ScriptedModalEdit names;
    names.entries = {std::wstring(L"Bund deals")};

    auto openLists = [] {
        std::vector<CDealListDlg*> lists;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* list = dynamic_cast<CDealListDlg*>(widget);
                list && !dynamic_cast<CSingleInstanceDealsDlg*>(list) && list->isVisible())
                lists.push_back(list);
        return lists;
    };
    {
        CSingleInstanceDealsDlg single(nullptr, Sessions(), nullptr);
        ASSERT_TRUE(single.CreateWindow());
        single.SetCheckedStore({{ServerId(), {CInstLocator(5, 0, 0, 0, 0)}}});
        single.GetRangeCombo().SetCurSel(4);
        gui::NotifyDialog(&single.GetRangeCombo(), gui::CBN_SELCHANGE);
        single.OnApply();
        single.SaveToFavourites();
        single.DestroyWindow();
    }
    ASSERT_TRUE(favourites.FindByName(L"Bund deals"));
    // Saving opened the favourite's own window; it is closed again.
    for (CDealListDlg* list : openLists())
        list->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(openLists().empty());

    platform::Menu menu;
    favourites.BuildFavouritesMenu(menu);
    ASSERT_EQ(menu.GetItemCount(), 1);
    EXPECT_EQ(menu.GetItem(0).text, L"Bund deals");
    favourites.OpenByCommand(menu.GetItem(0).id, 0, nullptr);
    const std::vector<CDealListDlg*> opened = openLists();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0]->IsFavourite());
    EXPECT_EQ(opened[0]->GetFavouriteName(), L"Bund deals");
    EXPECT_EQ(Title(*opened[0]).rfind(L"Bund deals", 0), 0u) << Title(*opened[0]);
    EXPECT_EQ(opened[0]->GetRangeCombo().GetCurSel(), 4);
    testsupport::GrabToPng(*opened[0], "deal_list_favourite");
    opened[0]->DestroyWindow();
    // The windows the opener made go before the session.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    CFavouriteWindow::SetOpener(CFavouriteWindow::DealList, {});
    favourites.Assign(before);
}

TEST_F(DealWindows, SavingTheSingleWindowAsFavouriteRefusesUnappliedAndInvalidFilters)
{
    CSingleInstanceDealsDlg window(nullptr, Sessions(), nullptr);
    ASSERT_TRUE(window.CreateWindow());
    window.GetFilterPane().EnableApply(true);
    window.SaveToFavourites();
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked.back().text, CSingleInstanceDealsDlg::kApplyFirst);
    EXPECT_EQ(m_prompter.asked.back().caption, L"Error");

    window.GetFilterPane().EnableApply(false);
    const CSystemTime later(2024, 3, 0, 6, 10, 0, 0, 0);
    const CSystemTime earlier(2024, 3, 0, 5, 10, 0, 0, 0);
    window.SetPickerTime(CFilteredItemsDlg_Base::kFromDateId, &later);
    window.SetPickerTime(CFilteredItemsDlg_Base::kToDateId, &earlier);
    window.SaveToFavourites();
    ASSERT_EQ(m_prompter.asked.size(), 2u);
    EXPECT_EQ(m_prompter.asked.back().text, CSingleInstanceDealsDlg::kInvalidFavourite);
    window.DestroyWindow();
}

// A stored split proportion that is no number (a hand-made or damaged
// workspace) counts as one that cannot be read: the panes keep a proportion
// within their limits, and the window saves that one.
TEST_F(DealWindows, AStoredSplitThatIsNoNumberIsHeldWithinThePanesLimits)
{
    auto window = OpenList();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CPersistableDetails details(CDealListDlg::kPersistName);
    details.SetBinary(L"SplitPos", &nan, sizeof nan);
    window->Load(details);
    EXPECT_FALSE(std::isnan(window->GetSplitRatio()));
    CPersistableDetails saved(CDealListDlg::kPersistName);
    window->Save(saved);
    double stored = nan;
    int32_t size = sizeof stored;
    ASSERT_TRUE(saved.GetBinary(L"SplitPos", &stored, size));
    EXPECT_FALSE(std::isnan(stored));
}

TEST_F(DealWindows, AnInvalidRangeEmptiesTheListAndShowsItsMessageInRed)
{
    auto window = OpenList();
    const CSystemTime later(2024, 3, 0, 6, 10, 0, 0, 0);
    const CSystemTime earlier(2024, 3, 0, 5, 10, 0, 0, 0);
    window->SetPickerTime(CFilteredItemsDlg_Base::kFromDateId, &later);
    window->SetPickerTime(CFilteredItemsDlg_Base::kToDateId, &earlier);
    window->OnApply();
    auto& pane = window->GetFilterPane();
    EXPECT_EQ(gui::GetWindowTextOf(pane.GetDlgItem(CFilteredDealsDlg_Base::kMessageId)), CDealListDlg::kInvalidRange);
    for (int id : {CFilteredDealsDlg_Base::kMessageId, CFilteredDealsDlg_Base::kFromLabelId,
                   CFilteredDealsDlg_Base::kToLabelId})
        EXPECT_EQ(pane.GetDlgItem(id)->palette().color(QPalette::WindowText), QColor(255, 0, 0)) << id;
    EXPECT_EQ(window->GetDealCache().GetCount(), 0u);
}

// The instrument deal windows.

TEST_F(DealWindows, TheLinkedWindowQueuesItsInstrumentsChangesAndRefillsBeyondAHundred)
{
    SetGeneral(L"DialogRedrawDelay", L"300");
    auto* window = new CInstDealsLinkedDlg(nullptr, nullptr, Sessions(), *session, CInstLocator(5, 0, 0, 0, 0),
                                           nullptr, nsDynamicInstLink::kNoChannel);
    ASSERT_TRUE(window->Create(nullptr));
    EXPECT_EQ(Title(*window), L"Recent Deals : Bund Future");
    window->DealAdded(Deal({.id = 500, .instrument = 6}));
    EXPECT_EQ(window->GetPendingCount(), 0u);
    const int fetched = window->GetDealList().GetItemListCount();
    for (uint32_t id = 1; id <= 100; ++id)
        window->DealAdded(Deal({.id = 1000 + id, .instrument = 5}));
    EXPECT_EQ(window->GetPendingCount(), 100u);
    window->FlushPendingDeals();
    EXPECT_EQ(window->GetPendingCount(), 0u);
    EXPECT_EQ(window->GetDealList().GetItemListCount(), fetched + 100);
    for (uint32_t id = 1; id <= 101; ++id)
        window->DealAdded(Deal({.id = 2000 + id, .instrument = 5}));
    window->FlushPendingDeals();
    // The full refill reads the session's cache instead.
    EXPECT_EQ(window->GetPendingCount(), 0u);
    EXPECT_EQ(window->GetDealList().GetItemListCount(), fetched);
    window->DestroyWindow();
    delete window;
}

TEST_F(DealWindows, WithoutARedrawDelayTheLinkedWindowAppliesDealsAtOnce)
{
    SetGeneral(L"DialogRedrawDelay", L"0");
    auto* window = new CInstDealsLinkedDlg(nullptr, nullptr, Sessions(), *session, CInstLocator(5, 0, 0, 0, 0),
                                           nullptr, nsDynamicInstLink::kNoChannel);
    ASSERT_TRUE(window->Create(nullptr));
    EXPECT_EQ(window->GetFlushTimer(), 0);
    const int before = window->GetDealList().GetItemListCount();
    window->DealAdded(Deal({.id = 777, .instrument = 5}));
    EXPECT_EQ(window->GetPendingCount(), 0u);
    EXPECT_EQ(window->GetDealList().GetItemListCount(), before + 1);
    window->DestroyWindow();
    delete window;
}

TEST_F(DealWindows, TheInstrumentWindowsTitlesAndTheSameInstrumentPublishedTwice)
{
    auto* plain = new CInstDealsDlg(nullptr, Sessions(), *session, CInstLocator(5, 0, 0, 0, 0), nullptr);
    ASSERT_TRUE(plain->Create(nullptr));
    EXPECT_EQ(Title(*plain), L"Deals : Bund Future - Time Range: Today");
    testsupport::GrabToPng(*plain, "instrument_deals_window");
    plain->DestroyWindow();
    delete plain;

    CDynamicInstLinkRegistry links(&Sessions(), m_loop, m_clock);
    auto* linked = new CInstDealsLinkedDlg(nullptr, &links, Sessions(), *session, CInstLocator(5, 0, 0, 0, 0),
                                           nullptr, nsDynamicInstLink::CChannelId(3));
    ASSERT_TRUE(linked->Create(nullptr));
    EXPECT_EQ(Title(*linked), L"[3] Recent Deals : Bund Future");
    EXPECT_TRUE(linked->IsRegistered());
    // The same instrument with another copy of the sequence id: nothing.
    CInstLocator same(5, 0, 0, 0, 0);
    linked->DealAdded(Deal({.id = 901, .instrument = 5}));
    const size_t pending = linked->GetPendingCount();
    linked->OnLinkedInstrumentSelected(same);
    EXPECT_EQ(linked->GetPendingCount(), pending);
    // Another instrument: the window follows it.
    linked->OnLinkedInstrumentSelected(CInstLocator(6, 0, 0, 0, 0));
    EXPECT_EQ(Title(*linked), L"[3] Recent Deals : Bobl Future");
    testsupport::GrabToPng(*linked, "linked_instrument_deals_window");
    linked->DestroyWindow();
    delete linked;
}

// Changes of the instrument a Recent Deals window showed, still waiting for
// its timer when the channel moves it to another instrument, never reach the
// other instrument's list.
TEST_F(DealWindows, ChangesWaitingWhenTheChannelMovesTheWindowStayOutOfTheNextInstrumentsList)
{
    SetGeneral(L"DialogRedrawDelay", L"300");
    CDynamicInstLinkRegistry links(&Sessions(), m_loop, m_clock);
    auto* window = new CInstDealsLinkedDlg(nullptr, &links, Sessions(), *session, CInstLocator(5, 0, 0, 0, 0),
                                           nullptr, nsDynamicInstLink::CChannelId(3));
    ASSERT_TRUE(window->Create(nullptr));
    for (uint32_t id = 1; id <= 3; ++id)
        window->DealAdded(Deal({.id = 700 + id, .instrument = 5}));
    ASSERT_EQ(window->GetPendingCount(), 3u);

    window->OnLinkedInstrumentSelected(CInstLocator(6, 0, 0, 0, 0));
    const int listed = window->GetDealList().GetItemListCount();
    window->FlushPendingDeals();
    EXPECT_EQ(window->GetDealList().GetItemListCount(), listed);
    for (int row = 0; row < window->GetDealList().GetItemListCount(); ++row)
    {
        auto item = std::dynamic_pointer_cast<DealList::CDealListItem>(window->GetDealList().GetItem(row));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->GetDeal().GetInstLocator().GetInstrumentId(), 6u) << "row " << row;
    }
    window->DestroyWindow();
    delete window;
}

// A Recent Deals window made again from its details (a workspace or a
// favourite) asks its session for no deals before the details give it its
// instrument, then for that instrument's, and for those of every other
// instrument its channel publishes; it lists what the server sent.
TEST_F(DealWindows, ARestoredLinkedWindowLoadsTheDealsOfItsInstrumentAndOfEachItFollows)
{
    const auto asked = [this] {
        std::vector<uint32_t> instruments;
        for (const auto& received : server.GetReceived())
            if (const auto* query = dynamic_cast<const CGetDealsForInstPackage*>(received.package.get()))
                instruments.push_back(query->GetInstrument().GetInstrumentId());
        return instruments;
    };
    CPersistableDetails details(CInstDealsLinkedDlg::kPersistName);
    details.SetInstLocator(CInstDealsDlg::kLocatorKey, CInstLocator(5, 0, 0, 0, 0));
    details.SetInt32(L"ChannelId", 3);
    CWorkspaceManager::Instance().StoreWindowDetails(std::wstring(), details, nullptr);

    CDynamicInstLinkRegistry links(&Sessions(), m_loop, m_clock);
    CInstDealsLinkedDlg* window = nullptr;
    {
        // As a workspace makes it: with its content from its details.
        const IPersistableWindow::CContentLoadScope content;
        window = new CInstDealsLinkedDlg(nullptr, &links, Sessions(), nullptr, nsDynamicInstLink::kNoChannel, 0);
        EXPECT_TRUE(asked().empty());
        ASSERT_TRUE(window->Create(nullptr));
    }
    EXPECT_EQ(asked(), (std::vector<uint32_t>{5}));
    EXPECT_EQ(Title(*window), L"[3] Recent Deals : Bund Future");
    EXPECT_EQ(window->GetDealList().GetItemListCount(), 2);

    window->OnLinkedInstrumentSelected(CInstLocator(6, 0, 0, 0, 0));
    EXPECT_EQ(asked(), (std::vector<uint32_t>{5, 6}));
    EXPECT_EQ(Title(*window), L"[3] Recent Deals : Bobl Future");
    window->DestroyWindow();
    delete window;
}

// The broker's confirmation dialog.

// The role the broker acts in: the initiator's by the deal's side (a buyer
// only on side 1), the aggressor's the other one.
TEST_F(DealWindows, TheBrokerDialogsRoleFollowsTheSideAndTheParty)
{
    struct Case
    {
        int32_t side;
        bool forInitiator;
        const wchar_t* role;
    };
    const Case cases[] = {{1, true, L"Buyer"},   {1, false, L"Seller"}, {2, true, L"Seller"},
                          {2, false, L"Buyer"},  {0, true, L"Seller"},  {0, false, L"Buyer"}};
    for (const Case& c : cases)
    {
        auto deal = Deal({.id = 5, .side = c.side});
        CAttribValueChangeList changes;
        CDealAccountOverrides accounts;
        const CBrokerVoiceDealConfirmDlg dialog(*deal, session->GetTradingDB(), c.forInitiator, changes, accounts,
                                                nullptr);
        EXPECT_EQ(dialog.GetRole(), c.role) << c.side << " " << c.forInitiator;
    }
}

TEST_F(DealWindows, TheBrokerDialogNamesTheRoleGatesOkAndAsksBeforeRejecting)
{
    auto deal = Deal({.id = 5, .side = 2});
    CAttribValueChangeList changes;
    CDealAccountOverrides accounts;
    CBrokerVoiceDealConfirmDlg dialog(*deal, session->GetTradingDB(), true, changes, accounts, nullptr);
    ASSERT_TRUE(dialog.Create(nullptr));
    EXPECT_EQ(Title(dialog), L"Deal Confirmation Request - Seller Side");
    EXPECT_EQ(gui::GetWindowTextOf(dialog.GetDlgItem(CDealConfirmNotificationDlg::kReviewId)),
              L"&Confirm on behalf of Seller");
    QWidget* ok = dialog.GetDlgItem(gui::IDOK);
    EXPECT_FALSE(ok->isEnabled());
    gui::CheckDlgButton(&dialog, CDealConfirmNotificationDlg::kReviewId, 1);
    dialog.SendCommand(CDealConfirmNotificationDlg::kReviewId, gui::BN_CLICKED);
    EXPECT_TRUE(ok->isEnabled());
    gui::CheckDlgButton(&dialog, CDealConfirmNotificationDlg::kReviewId, 0);
    dialog.SendCommand(CDealConfirmNotificationDlg::kReviewId, gui::BN_CLICKED);
    EXPECT_FALSE(ok->isEnabled());
    testsupport::GrabToPng(dialog, "broker_voice_deal_confirmation");

    dialog.show();
    m_prompter.answers.push_back(platform::IDNO);
    dialog.SendCommand(CBrokerVoiceDealConfirmDlg::kRejectId, gui::BN_CLICKED);
    EXPECT_EQ(m_prompter.asked.back().text, CBrokerVoiceDealConfirmDlg::kRejectQuestion);
    EXPECT_TRUE(dialog.isVisible());
    m_prompter.answers.push_back(platform::IDYES);
    dialog.SendCommand(CBrokerVoiceDealConfirmDlg::kRejectId, gui::BN_CLICKED);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.IsConfirmed());
    dialog.DestroyWindow();
}

// The deal notification window.

TEST_F(DealWindows, TheNotificationTestFollowsTheChangeKindAndTheEventsFlag)
{
    struct Case
    {
        int32_t kind;
        bool flag;
        bool cached;
        bool notify;
    };
    const Case cases[] = {
        {DealChangeDelete, true, true, false},   {DealChangeUpdate, false, false, false},
        {DealChangeUpdate, false, true, true},   {DealChangeUpdate, true, false, true},
        {DealChangeInsert, false, false, false}, {DealChangeInsert, true, false, true},
        {DealChangeNone, true, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDealNotifyDlg::NotifyPredicate(c.kind, c.flag, c.cached), c.notify) << c.kind << c.flag;
}

TEST_F(DealWindows, TheNotificationWindowStaysHiddenUnlessInUseAndShowsWithoutTakingTheFocus)
{
    CDealConfirmSettings& settings = CToolsOptionsManager::Instance(nullptr, nullptr).GetDealConfirmSettings();
    settings.SetDealConfirmType(2);
    CDealNotifyDlg window(nullptr, Sessions(), settings, L"Trading", session.get(), nullptr);
    ASSERT_TRUE(window.CreateNotifyWindow());
    EXPECT_EQ(Title(window), L"Trading - Deal Confirmations");
    EXPECT_EQ(window.GetPersistName(), L"DealNotify$Trading");
    auto action = std::make_shared<CDealConfirmAction>(*Deal({.id = 3}));
    action->SetDealFlags(CDealNotifyDlg::kNotifyFlag);
    window.OnDeal(*session, action);
    EXPECT_FALSE(window.isVisible());

    settings.SetDealConfirmType(1);
    settings.SetBringWindowToFront(false);
    CDealConfirmSettings::CInstrumentFilter instruments;
    instruments[ServerId()].chosen.insert(CInstLocator(5, 0, 0, 0, 0));
    settings.SetInstrumentFilter(instruments);
    CToolsOptionsManager::Instance(nullptr, nullptr).NotifyListeners(CDealNotifyDlg::kDealConfirmKind);
    QWidget other;
    other.show();
    other.activateWindow();
    window.OnDeal(*session, action);
    EXPECT_TRUE(window.isVisible());
    EXPECT_NE(QApplication::activeWindow(), &window);
    Pulse();
    EXPECT_EQ(window.GetDealList().GetItemListCount(), 1);
    testsupport::GrabToPng(window, "deal_notification_window");
    window.DestroyWindow();
}

// The notification window takes the deals of the session it was made for
// only: once that session went (its account gone while a box was up), a deal
// under the same server id, as a session the account makes again registers,
// leaves the closed window hidden.
TEST_F(DealWindows, TheNotificationWindowTakesNoDealsOnceItsSessionWent)
{
    CDealConfirmSettings& settings = CToolsOptionsManager::Instance(nullptr, nullptr).GetDealConfirmSettings();
    settings.SetDealConfirmType(1);
    settings.SetBringWindowToFront(false);
    CDealConfirmSettings::CInstrumentFilter instruments;
    instruments[ServerId()].chosen.insert(CInstLocator(5, 0, 0, 0, 0));
    settings.SetInstrumentFilter(instruments);
    CDealNotifyDlg window(nullptr, Sessions(), settings, L"Trading", session.get(), nullptr);
    ASSERT_TRUE(window.CreateNotifyWindow());
    auto first = std::make_shared<CDealConfirmAction>(*Deal({.id = 3}));
    first->SetDealFlags(CDealNotifyDlg::kNotifyFlag);
    window.OnDeal(*session, first);
    ASSERT_TRUE(window.isVisible());
    window.DestroyWindow();
    {
        const platform::CNestedLoop box;
        Zentry::ServerConnection::COrdoSession& sameId = *session;
        core->GetRetiredSessions().Retire(std::move(session));
        auto next = std::make_shared<CDealConfirmAction>(*Deal({.id = 4}));
        next->SetDealFlags(CDealNotifyDlg::kNotifyFlag);
        window.OnDeal(sameId, next);
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_TRUE(core->GetRetiredSessions().FreeIfIdle());
}

// The notification window, whose menu bar is hidden, starts off the top; the
// "Always on Top" item of its window menu (a right click beside its
// controls) puts it there.
TEST_F(DealWindows, TheNotificationWindowsAlwaysOnTopIsChosenFromItsMenu)
{
    SetGeneral(L"SingleFrameMode", L"false");
    CDealConfirmSettings& settings = CToolsOptionsManager::Instance(nullptr, nullptr).GetDealConfirmSettings();
    CDealNotifyDlg window(nullptr, Sessions(), settings, L"Trading", session.get(), nullptr);
    ASSERT_TRUE(window.CreateNotifyWindow());
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_TRUE(testsupport::ChooseFromContextMenu(window, QStringLiteral("Always on Top")));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    window.DestroyWindow();
}
}

// The pane's company chooser lists only the companies whose deals the user
// may see (company permission 0x10).
TEST_F(BrokerDealWindows, TheCompanyChooserListsTheCompaniesWithTheDealsPermission)
{
    auto window = OpenList();
    EXPECT_TRUE(Lists(*window, testsupport::kScenarioOwnCompany));
    EXPECT_TRUE(Lists(*window, testsupport::kScenarioCounterparty));
    window->DestroyWindow();
}

TEST_F(NoCompanyBrokerDealWindows, TheCompanyChooserLeavesOutCompaniesWithoutTheDealsPermission)
{
    auto window = OpenList();
    EXPECT_FALSE(Lists(*window, testsupport::kScenarioOwnCompany));
    EXPECT_FALSE(Lists(*window, testsupport::kScenarioCounterparty));
    window->DestroyWindow();
}

// A broker confirms from the list through his dialog whatever his
// permissions: the server decides whether he may act for the party.
TEST_F(NoCompanyBrokerDealWindows, ABrokerConfirmsThroughHisDialogWithoutActForPermissions)
{
    auto window = OpenList();
    ASSERT_NE(ChooseADealForItsBuyer(*window), nullptr);
    int dialogs = 0;
    CFilteredDealsDlg_Base::SetBrokerDialogRunner([&](const CDealRecord&, const CClientTradingDB&, bool,
                                                      CAttribValueChangeList&, CDealAccountOverrides&, bool&,
                                                      QWidget*) {
        ++dialogs;
        return gui::IDCANCEL;
    });
    window->ConfirmSelectedDeal(CFilteredDealsDlg_Base::kConfirmForBuyer);
    EXPECT_EQ(dialogs, 1);
    window->DestroyWindow();
}

// Copied rows name the label's glyph "Aggressor Action", just before the
// label column "Aggressor Company".
TEST_F(DealWindows, CopiedRowsNameTheAggressorsActionAndCompany)
{
    auto window = OpenListOfEveryDeal();
    window->GetDealCache().Apply(*Deal({.id = 1}));
    Pulse();
    ASSERT_EQ(window->GetDealList().GetItemListCount(), 1);
    window->GetDealList().SetItemState(0, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
    ASSERT_TRUE(window->GetDealList().CopyToClipboard(true));
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(QStringLiteral("\tAggressor Action\tAggressor Company\t"))) << copied.toStdString();
}
