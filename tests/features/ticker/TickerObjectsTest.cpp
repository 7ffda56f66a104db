// The ticker grid objects (deal ticker 107, ticker 109, market event ticker
// 112) and the ticker window over a session's ticker history: their field
// catalogues, the lines they show in top and bottom order within their item
// range, their workbook records read back through the factory, and the
// window's newest-first list with its instruments' filter.

#include "features/ticker/DealTickerInterest.h"
#include "features/ticker/MarketEventInterest.h"
#include "features/ticker/TickerDlg.h"
#include "features/ticker/TickerModule.h"
#include "features/ticker/TickerServices.h"
#include "app/shell/ZentryDoc.h"
#include "grid/views/ZentryGridView.h"
#include "grid/workbook/GridSheet.h"
#include "grid/workbook/ZentryWorkbookFrame.h"
#include "platform/files/ResourcePackage.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceManager.h"
#include "tests/grid/GridTesting.h"
#include "tests/grid/workbook/WorkbookFrameFakes.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/TempDir.h"
#include "records/DealRecord.h"
#include "tests/records/DealRecordTypes.h"
#include "tests/session/SessionPartsFakes.h"
#include "trading/confirmation/DealInvestigateDlg.h"

#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"

namespace grouptest
{
using Zentry::ServerConnection::COrdoSession;
using Zentry::ServerConnection::ISessionTradingDB;
}
#include "tests/grid/interests/ArchiveBytes.h"
#include "tests/grid/interests/FilterTesting.h"
#include "tests/grid/interests/GroupObjectTesting.h"
#include "tests/support/gui/GuiTest.h"

#include "grid/objects/GridObjectFactory.h"
#include "packages/FireMarketEventPackage.h"
#include "session/ComsProgressPackage.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"

#include <QApplication>
#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace tickertest
{
using OrderTrackingTypes::COrderStateRecord;
using CTagged = CFixedRangeSerializationContext<1, 1, 0>;
const CInstLocator kA10(10, 0, 0, 0, 0);
const CInstLocator kOther(17, 0, 0, 0, 0);

CServerDetailsInterestFieldList Fields(std::initializer_list<int32_t> ids)
{
    CServerDetailsInterestFieldList fields;
    for (int32_t id : ids)
        fields.AddField(id, 0);
    return fields;
}

class TickerObjectsTest : public grouptest::GroupObjectFixture
{
protected:
    TickerObjectsTest() { RegisterTickerEditKinds(); }
    ~TickerObjectsTest() override
    {
        m_window.reset();
        m_objects.clear();
        ReleaseTickerCache();
        UnregisterTickerEditKinds();
    }

    CTickerCache& Cache() { return GetTickerCache(&m_context); }

    // An order state of the fixture's account at a second past 10:00.
    void AddOrder(int32_t order, int32_t code, uint16_t second, const CInstLocator& instrument = kA10)
    {
        pricestest::CPriceSpec spec;
        spec.order = order;
        spec.second = second;
        spec.price = 100 + order;
        spec.instrument = instrument;
        Cache().AddOrderState(CSessionLocator(kConnector), COrderStateRecord(*pricestest::Price(spec), code));
    }

    void FireEvent(int32_t id, const std::wstring& name)
    {
        const auto event = std::make_shared<CMarketEvent>();
        event->SetId(id);
        event->SetName(name);
        auto fired = CorePackageTypes::AdoptPackage(new CFireMarketEventPackage(event));
        fired->SetOwnerWord(kConnector);
        m_sessions.HandleServerPackage(*fired);
    }

    CTickerInterest& MakeTicker(int32_t lastRow, bool bottom, std::initializer_list<int32_t> fields,
                                const std::vector<CInstLocator>& instruments = {})
    {
        m_objects.push_back(std::make_unique<CTickerInterest>(&m_context, nullptr, 1, 1, 0, lastRow, kConnector,
                                                              Fields(fields), instruments, bottom,
                                                              MakeDefaultTickerMessage(), true, false));
        return static_cast<CTickerInterest&>(*m_objects.back());
    }

    std::vector<std::wstring> Column(const CTickerInterestBase& object, uint32_t position)
    {
        std::vector<std::wstring> texts;
        for (uint32_t item = 0; item < object.GetItemCount(); ++item)
            texts.push_back(object.GetShownText(item, position));
        return texts;
    }

    std::vector<uint8_t> Store(CGridDispObj& object)
    {
        platform::MemoryStream stream;
        platform::Archive archive(stream, platform::Archive::Mode::store);
        EXPECT_TRUE(object.Serialize(m_relocator, nullptr, archive, CTagged()));
        return stream.Bytes();
    }

    std::vector<std::unique_ptr<CGridDispObj>> m_objects;
    std::unique_ptr<CTickerDlg> m_window;
    filtertest::MappingRelocator m_relocator;
};
}
using namespace tickertest;

TEST_F(TickerObjectsTest, EachKindOffersItsCatalogueAndDescribesItself)
{
    using namespace TickerFields;
    struct Case
    {
        int32_t type;
        std::vector<int32_t> ids;
        const wchar_t* description;
    };
    const Case cases[] = {
        {107, {Message, Time, Instrument, Price, Quantity, Side, Kind}, L"Deal Ticker Interest"},
        {109, {Message, Time, Instrument, Price, Quantity, Side, State, EventName, EventActions, EventText, Kind},
         L"Ticker Interest"},
        // The deprecated market event ticker offers no fields to new objects.
        {112, {}, L"Deprecated Market Event Ticker Interest"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        CInterestEditData record(c.type, nullptr);
        std::vector<int32_t> ids;
        record.GetCatalogue().GetIds(ids);
        EXPECT_EQ(ids, c.ids);
        CInterestFieldList primary;
        CInterestFieldList secondary;
        EXPECT_TRUE(record.FillCatalogues(kConnector, kA10, primary, secondary));
        EXPECT_EQ(primary.GetCount(), c.ids.size());
        EXPECT_EQ(record.Describe().rfind(c.description, 0), 0u) << record.Describe();
    }
    // Four fields and ten items.
    CInterestEditData dealTicker(107, false, 0, 9, kConnector, kA10, {kA10}, Fields({0, 1, 2, 3}),
                                 MakeDefaultTickerMessage(), false, false, false);
    EXPECT_EQ(dealTicker.Describe(), L"Deal Ticker Interest, Number of Fields: 4, Depth: 10");
}

TEST_F(TickerObjectsTest, TheTickerShowsItsInstrumentsOrderStatesNewestFirstWithinItsItemRange)
{
    using namespace TickerFields;
    AddOrder(1, OrderTrackingTypes::OrderInserted, 1);
    AddOrder(2, OrderTrackingTypes::OrderInserted, 2, kOther);
    AddOrder(1, OrderTrackingTypes::OrderDealt, 3);
    AddOrder(3, OrderTrackingTypes::OrderCancelled, 4);
    FireEvent(5, L"Open");

    CTickerInterest& top = MakeTicker(2, false, {State, Instrument, Price}, {kA10});
    EXPECT_EQ(top.GetItemCount(), 3u);
    EXPECT_EQ(Column(top, 0), (std::vector<std::wstring>{L"Cancelled", L"Dealt", L"Inserted"}));
    EXPECT_EQ(Column(top, 1), (std::vector<std::wstring>{L"A10", L"A10", L"A10"}));
    EXPECT_EQ(Column(top, 2), (std::vector<std::wstring>{L"103", L"101", L"101"}));

    // Bottom order: the newest on the last row; rows beyond the lines stay
    // empty above them.
    CTickerInterest& bottom = MakeTicker(5, true, {State});
    EXPECT_EQ(Column(bottom, 0),
              (std::vector<std::wstring>{L"", L"", L"Inserted", L"Inserted", L"Dealt", L"Cancelled"}));

    // The message field renders the line through the template.
    CTickerInterest& message = MakeTicker(0, false, {Message});
    EXPECT_NE(message.GetShownText(0, 0).find(L"Sell A10 10 at 103: Cancelled"), std::wstring::npos)
        << message.GetShownText(0, 0);

    // The market event ticker shows the fired event.
    m_objects.push_back(std::make_unique<CMarketEventInterest>(&m_context, nullptr, 1, 1, 0, 1, kConnector,
                                                               Fields({EventName, Kind}), CInterestEditData::InstrumentList{},
                                                               false, MakeDefaultTickerMessage(), true));
    auto& events = static_cast<CMarketEventInterest&>(*m_objects.back());
    EXPECT_EQ(Column(events, 0), (std::vector<std::wstring>{L"Open", L""}));
    EXPECT_EQ(events.GetShownText(0, 1), L"Market Event");
}

TEST_F(TickerObjectsTest, RecordsReadBackThroughTheFactoryAndRefuseWhatIsOutOfBounds)
{
    CGridObjectFactory factory;
    RegisterTickerMakers(factory);
    CSingleMessage message(TickerFields::Kind);
    message.GetGroup(L"Order").GetLines().emplace_back(L"an order");

    std::vector<std::unique_ptr<CTickerInterestBase>> made;
    made.push_back(std::make_unique<CDealTickerInterest>(&m_context, nullptr, 2, 3, 0, 4, kConnector, Fields({1, 2}),
                                                         CInterestEditData::InstrumentList{kA10}, true, message));
    made.push_back(std::make_unique<CTickerInterest>(&m_context, nullptr, 2, 3, 0, 7, kConnector, Fields({6}),
                                                     CInterestEditData::InstrumentList{kA10, kOther}, false, message,
                                                     false, true));
    made.push_back(std::make_unique<CMarketEventInterest>(&m_context, nullptr, 2, 3, 0, 1, kConnector, Fields({7}),
                                                          CInterestEditData::InstrumentList{}, true, message, true));
    for (auto& object : made)
    {
        SCOPED_TRACE(object->GetTypeId());
        CInterestContext::SetProcessWide(&m_context);
        std::unique_ptr<CGridDispObj> read = factory.CreateGridObject(object->GetTypeId(), nullptr);
        CInterestContext::SetProcessWide(nullptr);
        ASSERT_NE(read, nullptr);
        const std::vector<uint8_t> bytes = Store(*object);
        // The object's own tag comes first, then the base interest's.
        gridtest::ArchiveBytes start;
        start.Tag(object->GetTypeId() == 107   ? "CDealTickerInterest"
                  : object->GetTypeId() == 109 ? "CTickerInterest"
                                               : "CMarketEventInterest",
                  1)
            .Tag("CBaseInterest", 102);
        ASSERT_GE(bytes.size(), start.bytes.size());
        EXPECT_TRUE(std::equal(start.bytes.begin(), start.bytes.end(), bytes.begin()));

        platform::MemoryStream stream(bytes);
        platform::Archive archive(stream, platform::Archive::Mode::load);
        ASSERT_TRUE(read->Serialize(m_relocator, nullptr, archive, CTagged(1)));
        EXPECT_EQ(stream.Remaining(), 0u);
        auto& back = dynamic_cast<CTickerInterestBase&>(*read);
        EXPECT_EQ(back.GetTypeId(), object->GetTypeId());
        EXPECT_EQ(back.GetLastRow(), object->GetLastRow());
        EXPECT_EQ(back.GetOrientation(), object->GetOrientation());
        EXPECT_EQ(back.GetInstrumentList(), object->GetInstrumentList());
        EXPECT_EQ(back.GetAccountKey(), kConnector);
        EXPECT_EQ(back.GetTickerOption(), object->GetTickerOption());
        EXPECT_EQ(back.IsDynamic(), object->IsDynamic());
        EXPECT_TRUE(back.GetMessage().HasGroup(L"Order"));
        EXPECT_EQ(Store(back), bytes);
    }

    // An item range beyond what an object shows, and more instruments than
    // the record holds bytes for, are refused.
    for (const auto& [lastRow, count] : {std::pair{int32_t{20000}, uint32_t{0}}, std::pair{int32_t{3}, uint32_t{0x7FFFFFF}}})
    {
        gridtest::ArchiveBytes bytes;
        bytes.Tag("CTickerInterest", 1).Tag("CBaseInterest", 102).Tag("CGridDispObj", 2).U32(1).U32(1);
        bytes.U32(109).Byte(0).Tag("CServerDetailsInterestFieldList", 1).U32(0);
        bytes.I32(0).I32(lastRow).Byte(0).Byte(0).Byte(0).U32(count);
        auto object = std::make_unique<CTickerInterest>(&m_context);
        platform::MemoryStream stream(bytes.bytes);
        platform::Archive archive(stream, platform::Archive::Mode::load);
        EXPECT_THROW(object->Serialize(m_relocator, nullptr, archive, CTagged(1)), platform::ArchiveError);
    }
}

TEST_F(TickerObjectsTest, TheWindowListsTheSessionsHistoryNewestFirstAndTakesNewItemsOnTop)
{
    AddOrder(1, OrderTrackingTypes::OrderInserted, 1);
    AddOrder(2, OrderTrackingTypes::OrderInserted, 2, kOther);
    AddOrder(1, OrderTrackingTypes::OrderPartiallyDealt, 3);
    m_window = std::make_unique<CTickerDlg>(&m_context, m_session.get(), std::vector<CInstLocator>{kA10}, nullptr,
                                            nullptr);
    std::vector<std::wstring> lines = m_window->GetLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(L"A10 10 at 101: Partially Dealt"), std::wstring::npos) << lines[0];
    EXPECT_NE(lines[1].find(L"A10 10 at 101: Inserted"), std::wstring::npos) << lines[1];

    FireEvent(6, L"Close the market");
    AddOrder(4, OrderTrackingTypes::OrderCancelled, 9);
    AddOrder(5, OrderTrackingTypes::OrderCancelled, 9, kOther);
    lines = m_window->GetLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find(L"Cancelled"), std::wstring::npos) << lines[0];
    EXPECT_NE(lines[1].find(L"Close the market"), std::wstring::npos) << lines[1];

    m_window->show();
    testsupport::GrabToPng(*m_window, "ticker_window");

    // Without a session it shows nothing and says so.
    CTickerDlg empty(&m_context, nullptr, {}, nullptr, nullptr);
    EXPECT_TRUE(empty.GetLines().empty());
}

// A ticker window left open across a disconnect lets go of its session when
// the session goes: the next order state of that account finds no session to
// read, the window shows none and its filter tree is empty.
TEST_F(TickerObjectsTest, AWindowLeftOpenAcrossADisconnectLetsGoOfItsSession)
{
    AddOrder(1, OrderTrackingTypes::OrderInserted, 1);
    m_window = std::make_unique<CTickerDlg>(&m_context, m_session.get(), std::vector<CInstLocator>{}, nullptr,
                                            nullptr);
    ASSERT_EQ(m_window->GetLines().size(), 1u);
    ASSERT_NE(m_window->GetFilterPane().GetTree().GetCount(), 0u);

    m_session.reset();
    AddOrder(2, OrderTrackingTypes::OrderInserted, 2);
    m_window->Reload();
    EXPECT_TRUE(m_window->GetLines().empty());
    EXPECT_EQ(m_window->GetFilterPane().GetTree().GetCount(), 0u);
}

// When the account connects again, the window that let go takes up the
// account's new session: its title names it again and the events the new
// session fires show.
TEST_F(TickerObjectsTest, AWindowThatLetGoTakesUpTheAccountsNewSessionWhenItConnectsAgain)
{
    m_window = std::make_unique<CTickerDlg>(&m_context, m_session.get(), std::vector<CInstLocator>{}, nullptr,
                                            nullptr);
    const QString title = m_window->windowTitle();
    // The collection tells of the removal itself.
    m_sessions.RemoveSession(*m_session);
    m_session.reset();
    FireEvent(1, L"Missed");
    EXPECT_TRUE(m_window->GetLines().empty());
    EXPECT_EQ(m_window->GetFilterPane().GetTree().GetCount(), 0u);

    using Zentry::ServerConnection::COrdoSession;
    m_session = std::make_unique<COrdoSession>(
        m_account, m_sessions, m_delayed, COrdoSession::CServices{m_groupFactory, m_settings, m_userInterface});
    m_sessions.AddSession(*m_session);
    m_sessions.PublishConnectionProgress(CComsProgressPackage(kConnector, CComsProgressPackage::SessionStarted));
    EXPECT_EQ(m_window->windowTitle(), title);
    FireEvent(2, L"Fired again");
    ASSERT_EQ(m_window->GetLines().size(), 1u);
    EXPECT_NE(m_window->GetLines()[0].find(L"Fired again"), std::wstring::npos) << m_window->GetLines()[0];
}

TEST_F(TickerObjectsTest, ADoubleClickOnADealOpensItsInvestigationWindow)
{
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    auto* deals = dynamic_cast<sessiontest::FakeDealCache*>(&m_session->GetDealCache(0));
    ASSERT_NE(deals, nullptr);
    recordstest::EnsureDealRecordTypes();
    auto deal = std::make_shared<CDealRecord>();
    deal->SetDealKey(1, CDealId(77));
    deal->SetInstrument(kA10, L"A10");
    deal->SetDealTime(Database().GetServerTime());
    deal->SetLastUpdateTime(Database().GetServerTime());
    deal->SetSide(1);
    deals->deals.push_back(deal);

    m_objects.push_back(std::make_unique<CDealTickerInterest>(&m_context, nullptr, 1, 1, 0, 2, kConnector,
                                                              Fields({TickerFields::Instrument}),
                                                              CInterestEditData::InstrumentList{}, false,
                                                              MakeDefaultTickerMessage()));
    auto& ticker = static_cast<CDealTickerInterest&>(*m_objects.back());
    ASSERT_EQ(ticker.GetItemDeal(0), deal);
    EXPECT_EQ(ticker.GetItemDeal(1), nullptr);

    auto investigations = [] {
        std::vector<CDealInvestigateDlg*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = dynamic_cast<CDealInvestigateDlg*>(widget); window && window->isVisible())
                found.push_back(window);
        return found;
    };
    // The activation of the double click (and the Enter key) only, in
    // trading mode, on an item that shows a deal.
    CCellMessage activate;
    activate.commandId = CDealTickerInterest::kActivateCommand;
    CCellMessage design = activate;
    design.design = true;
    CCellMessage investigate = activate;
    investigate.commandId = 32889;
    EXPECT_FALSE(ticker.HandleCellMessage(activate, 1, 0, nullptr));
    EXPECT_FALSE(ticker.HandleCellMessage(design, 0, 0, nullptr));
    EXPECT_FALSE(ticker.HandleCellMessage(investigate, 0, 0, nullptr));
    EXPECT_TRUE(investigations().empty());

    EXPECT_TRUE(ticker.HandleCellMessage(activate, 0, 0, nullptr));
    const std::vector<CDealInvestigateDlg*> opened = investigations();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_GT(opened[0]->GetList().GetItemCount(), 0);
    testsupport::GrabToPng(*opened[0], "ticker_deal_investigation");
    opened[0]->DestroyWindow();
    platform::SetResourcePackage(nullptr);
}

TEST_F(TickerObjectsTest, TheWindowsFilterPaneTicksTheInstrumentsWhoseOrdersShow)
{
    AddOrder(1, OrderTrackingTypes::OrderInserted, 1);
    AddOrder(2, OrderTrackingTypes::OrderInserted, 2, CInstLocator(11, 0, 0, 0, 0));
    FireEvent(6, L"Close the market");
    m_window = std::make_unique<CTickerDlg>(&m_context, m_session.get(), std::vector<CInstLocator>{}, nullptr,
                                            nullptr);
    // Nothing given: the whole session is ticked.
    CInstrumentFilterTree& pane = m_window->GetFilterPane();
    CKXTreeCtrl& tree = pane.GetTree();
    ASSERT_NE(tree.GetRootItem(), nullptr);
    EXPECT_TRUE(tree.GetCheck(tree.GetRootItem()));
    EXPECT_TRUE(m_window->GetFilterStatus().isHidden());
    EXPECT_EQ(m_window->GetLines().size(), 3u);

    // Unticking the whole session leaves the market event; ticking it again
    // brings the orders back.
    tree.SetCheck(tree.GetRootItem(), false);
    std::vector<std::wstring> lines = m_window->GetLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(L"Close the market"), std::wstring::npos) << lines[0];
    tree.SetCheck(tree.GetRootItem(), true);
    EXPECT_EQ(m_window->GetLines().size(), 3u);

    // A history answered later fills the list anew, the ticks kept.
    tree.SetCheck(tree.GetRootItem(), false);
    m_window->OnTickerHistoryLoaded(CSessionLocator(kConnector));
    EXPECT_EQ(m_window->GetLines().size(), 1u);

    m_window->show();
    testsupport::GrabToPng(*m_window, "ticker_window_filter_pane");

    // An empty tree gives its place to the status text.
    m_window = std::make_unique<CTickerDlg>(&m_context, nullptr, std::vector<CInstLocator>{}, nullptr, nullptr);
    m_window->show();
    testsupport::ProcessEvents();
    EXPECT_FALSE(m_window->GetFilterPane().GetTree().isVisible());
    EXPECT_TRUE(m_window->GetFilterStatus().isVisible());
    EXPECT_EQ(m_window->GetFilterStatus().text().toStdWString(), L"No Instruments Found");
    testsupport::GrabToPng(*m_window, "ticker_window_no_instruments");
}

// A workbook whose sheets hold deal tickers and market event tickers (made
// by the factory and read back from their records) warns of them when its
// frame first goes to design mode.
TEST_F(TickerObjectsTest, TheObsoleteTickerWarningsFindTheTickersOfAWorkbook)
{
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    testsupport::TempDir folder;
    CToolsOptionsManager::Instance(folder.Path().wstring().c_str(), nullptr);
    CWorkspaceManager::Instance(folder.Path().wstring());
    CInterestContext::SetProcessWide(&m_context);
    {
        gridtest::GridWorkbookServices services;
        testsupport::AnsweringPrompter prompter;
        testsupport::PumpedWindowLoop loop{m_clock};
        workbookframetest::FakeFrameContext frameContext;
        CGridObjectFactory factory;
        RegisterTickerMakers(factory);

        CZentryDoc document(services);
        document.SetTitle(L"Desk.ru8");
        for (const wchar_t* name : {L"Rates", L"News", L"Plain"})
            document.AddGridSheet()->SetName(name);
        CZentryWorkbookFrame frame(nullptr, frameContext, nullptr, &loop);
        frame.setAttribute(Qt::WA_DeleteOnClose, false);
        frame.ShowDocument(document, true);

        auto place = [&](int tab, std::unique_ptr<CTickerInterestBase> made) {
            auto& view = dynamic_cast<CZentryGridView&>(*frame.GetTabView(tab));
            std::unique_ptr<CGridDispObj> read = factory.CreateGridObject(made->GetTypeId(), nullptr);
            ASSERT_NE(read, nullptr);
            const std::vector<uint8_t> bytes = Store(*made);
            platform::MemoryStream stream(bytes);
            platform::Archive archive(stream, platform::Archive::Mode::load);
            ASSERT_TRUE(read->Serialize(m_relocator, nullptr, archive, CTagged(1)));
            read->SetGrid(&view);
            read->SetTopLeft(2, 2);
            view.GetSheet()->AddDispObj(std::move(read));
        };
        const CSingleMessage message = MakeDefaultTickerMessage();
        auto dealTicker = [&] {
            return std::make_unique<CDealTickerInterest>(&m_context, nullptr, 2, 2, 0, 2, kConnector, Fields({1}),
                                                         CInterestEditData::InstrumentList{}, false, message);
        };
        place(0, dealTicker());
        place(1, dealTicker());
        place(1, std::make_unique<CMarketEventInterest>(&m_context, nullptr, 2, 2, 0, 2, kConnector, Fields({7}),
                                                        CInterestEditData::InstrumentList{}, false, message, true));
        place(2, std::make_unique<CTickerInterest>(&m_context, nullptr, 2, 2, 0, 2, kConnector, Fields({6}),
                                                   CInterestEditData::InstrumentList{}, false, message, true, false));

        document.SetViewModeFlag(true);
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[0].text,
                  std::wstring(CZentryWorkbookFrame::kDealTickerWarning) + L"   Rates\r\n   News\r\n");
        EXPECT_EQ(prompter.asked[1].text, std::wstring(CZentryWorkbookFrame::kMarketEventTickerWarning) +
                                              L"   News\r\n");
        document.SetViewModeFlag(false);
        document.SetViewModeFlag(true);
        EXPECT_EQ(prompter.asked.size(), 2u);
    }
    CInterestContext::SetProcessWide(nullptr);
    CWorkspaceManager::ReleaseInstance();
    CToolsOptionsManager::ReleaseInstance();
    platform::SetResourcePackage(nullptr);
}
