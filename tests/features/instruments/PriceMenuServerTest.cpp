// The price-cell menu handler against the scripted trading server: a market
// event command fires a copy of the event for the one instrument through
// the session's market events cache (the server's refusal shown with its
// text), the group control object's firm and withhold buttons move the
// group's prices in one bulk update, and joining the opposite side of a price
// opens the price entry on the other side at the same price and sends that.

#include "features/instruments/PriceMenuHandler.h"

#include "actions/MultiActionResults.h"
#include "actions/PriceMatcher.h"
#include "actions/PriceMatcherAction.h"
#include "grid/interests/GroupCtrlInterest.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/ServerDetailsInterestFieldList.h"
#include "packages/MarketEventActionFactory.h"
#include "packages/MarketEventActions.h"
#include "packages/MarketEventPackages.h"
#include "prices/marketevents/OrdoMarketEventsCache.h"
#include "records/BlobField.h"
#include "tests/features/instruments/PriceMenuTesting.h"
#include "tests/grid/interests/GroupCtrlGrid.h"
#include "tests/packages/MarketEventTesting.h"
#include "tests/session/SessionServerFixture.h"
#include "tests/staticdata/ScenarioServer.h"
#include "tests/staticdata/StaticDataScenario.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/InstrumentGroupBlob.h"
#include "tests/support/RecordingStaticDataQuerier.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/priceentry/PriceEntryServerFixture.h"
#include "ui/edits/NumEditWnd.h"

#include <QAbstractButton>
#include <QCursor>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pricemenuservertest
{
using namespace sessiontest;
using Zentry::ServerConnection::COrdoSession;
using Zentry::ServerConnection::ISessionMarketEventsCache;

constexpr uint32_t kInstrument = 10;
constexpr int32_t kGroupId = 31;
constexpr uint32_t kGroupGuidWord = 0x3100;
const CorePackageTypes::PackageKey kMultiAction(3, 40);

// The session's parts are the fakes but for the market events cache.
class EventsSessionFactory : public FakeSessionFactory
{
public:
    using FakeSessionFactory::FakeSessionFactory;
    std::unique_ptr<ISessionMarketEventsCache> MakeMarketEventsCache(COrdoSession* session) override
    {
        if (!session)
            return std::make_unique<COrdoMarketEventsCache>();
        return std::make_unique<COrdoMarketEventsCache>(*session);
    }
};

// The bytes of an event's section.
std::vector<uint8_t> EventBytes(const CMarketEvent& event)
{
    CBlobField blob(event.GetSerializedSize(CBlobField()) + 64, nullptr, 3);
    EXPECT_TRUE(event.Write(blob));
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
    EXPECT_TRUE(blob.GetBuffer(bytes, size));
    return std::vector<uint8_t>(bytes, bytes + blob.GetPosition());
}

// A matcher action as "engine upd/state states instrument side".
std::string Describe(const CoreActionTypes::CBaseAction& action)
{
    const auto* matcher = dynamic_cast<const CPriceMatcherAction*>(&action);
    if (!matcher)
        return "not a matcher";
    const CPriceMatcher& m = matcher->GetMatcher();
    std::string text = "e" + std::to_string(matcher->GetEngineId().Get()) + " upd/" +
                       std::to_string(matcher->GetNewPriceState()) + " c" + std::to_string(m.GetCompanyId()) +
                       " s" + std::to_string(m.GetPriceStates()) + " i" + std::to_string(m.GetInstrumentId());
    if (m.GetFlags() & CPriceMatcher::BIDASK)
        text += " side" + std::to_string(m.GetBidAsk());
    return text;
}

class PriceMenuServer : public SessionServer
{
protected:
    PriceMenuServer()
        : SessionServer(staticdatatest::ScenarioServerOptions(), staticdatatest::RegisterScenarioServerKinds)
    {
        RegisterMarketEventActions();
        RegisterMarketEventPackages(packages);
        // The instruments and groups of the scenario's database.
        pricemenutest::LoadScenarioDatabase(m_static);
        CBlobField groups(4096, nullptr, 3);
        groups.WriteInt32(1);
        testsupport::WriteInstrumentGroup(groups, kGroupId, kGroupGuidWord, {4, 5, 10});
        groups.SeekToBegin();
        EXPECT_TRUE(m_static.GetTradingDB().GetInstCollection().GetInstrumentGroups().Read(groups));
        m_factory.setUpDatabase = [this](FakeTradingDB& database) {
            database.tradingDB = &m_static.GetTradingDB();
            database.serverTime = CSystemTime::Now();
            database.rights = {{34, 1}};
            // Instruments 4 and 10 on engine 11; 5 on none.
            database.engines.emplace(4, CEngineInstanceRecord(2, CEngineId(11), L"E"));
            database.engines.emplace(kInstrument, CEngineInstanceRecord(2, CEngineId(11), L"E"));
        };
        m_makerBefore = SetPriceMenuHandlerMaker(&m_maker);
    }
    ~PriceMenuServer() override
    {
        SetPriceMenuHandlerMaker(m_makerBefore);
        session.reset();
    }

    // The session starts; the server keeps the events.
    void StartSession(std::vector<CMarketEventPtr> events)
    {
        auto package = CorePackageTypes::AdoptPackage(new CMarketEventsPackage());
        for (const CMarketEventPtr& event : events)
            package->AddEvent(event);
        server.ScriptPackage(CGetMarketEventsPackage::Key(), Answer({package}));
        server.ScriptAlways(L"GET ALL PRICES", Answer({Prices()}));
        Connect(120, &m_factory);
        RecordingProgress progress;
        session->Start(progress);
        m_context.emplace(nullptr, &core->GetSessionCollection(), nullptr, nullptr, nullptr, nullptr, nullptr);
    }

    bool RunMarketEventCommand(int32_t eventId)
    {
        CPriceMenuHandler handler(&*m_context, kAccount, false, false);
        CCellMessage message;
        message.commandId = CPriceMenuHandler::kFirstMarketEvent + 3;
        message.commandData = static_cast<uintptr_t>(eventId);
        CGroupCtrlInterest object(&*m_context);
        return handler.ExecuteCommand(message, 1, 0, CInstLocator(kInstrument, 0, 0, 0, 0), 1, nullptr, object,
                                      nullptr, false);
    }

    std::vector<boost::intrusive_ptr<const CInsertMarketEventsPackage>> Inserts() const
    {
        std::vector<boost::intrusive_ptr<const CInsertMarketEventsPackage>> found;
        for (const auto& received : server.GetReceived())
            if (const auto* typed = dynamic_cast<const CInsertMarketEventsPackage*>(received.package.get()))
                found.emplace_back(typed);
        return found;
    }

    testsupport::CGuiApplication m_application;
    testsupport::AnsweringPrompter m_prompter;
    COrdoSessionTradingDB m_static;
    EventsSessionFactory m_factory{parts};
    CPriceMenuHandlerMaker m_maker{nullptr};
    IPriceMenuHandlerMaker* m_makerBefore = nullptr;
    std::optional<CInterestContext> m_context;
};

TEST_F(PriceMenuServer, AMarketEventCommandFiresACopyForTheInstrumentOnlyWhenConfirmed)
{
    // An internal template with a schedule, a display time and a duration.
    marketeventtest::RegisterKinds();
    marketeventtest::EventBytes template_;
    template_.id = 12;
    template_.name = L"Halt here";
    template_.status = MarketEventTemplate;
    template_.internal = true;
    template_.duration = 30;
    // Times go out with their day of the week: 8 January 2024 is a Monday.
    template_.scheduled.wDayOfWeek = template_.display.wDayOfWeek = 1;
    template_.actions = {{CSetInstrumentStatusAction::TypeDescriptor(), marketeventtest::StatusSection(0x1, L"Halted")}};
    auto halt = std::make_shared<CMarketEvent>();
    ASSERT_TRUE(marketeventtest::ReadRecord(template_.Build(), *halt));
    ASSERT_TRUE(halt->IsInternal());
    ASSERT_NO_FATAL_FAILURE(StartSession({halt}));
    ASSERT_NE(nullptr, session->GetMarketEventsCache().GetMarketEvent(12));

    // No: nothing goes to the server.
    m_prompter.answers = {platform::IDNO};
    EXPECT_TRUE(RunMarketEventCommand(12));
    ASSERT_EQ(1u, m_prompter.asked.size());
    EXPECT_EQ(L"Run command 'Halt here' now?", m_prompter.asked[0].text);
    EXPECT_EQ(L"Run command", m_prompter.asked[0].caption);
    EXPECT_EQ(platform::MB_YESNO | platform::MB_ICONQUESTION, m_prompter.asked[0].flags);
    EXPECT_TRUE(Inserts().empty());

    // Yes: the copy goes out as the template but for its id (0), its one
    // target and its status (0); internal flag, schedule, display time,
    // duration and actions are the template's. The server's refusal is
    // shown with its text.
    server.ScriptPackage(CInsertMarketEventsPackage::Key(), [] {
        auto results = CorePackageTypes::AdoptPackage(new CMarketEventResultsPackage());
        results->GetResults().Add(1, 215);
        return Answer({results});
    }());
    m_prompter.asked.clear();
    m_prompter.answers = {platform::IDYES};
    EXPECT_TRUE(RunMarketEventCommand(12));
    const auto inserts = Inserts();
    ASSERT_EQ(1u, inserts.size());
    EXPECT_EQ((CorePackageTypes::PackageKey(3, 89)), inserts[0]->GetKey());
    ASSERT_EQ(1u, inserts[0]->GetEvents().size());
    marketeventtest::EventBytes expected = template_;
    expected.id = 0;
    expected.status = 0;
    expected.targets = marketeventtest::TargetsSection({CInstLocator(kInstrument, 0, 0, 0, 0)});
    EXPECT_EQ(expected.Build(), EventBytes(*inserts[0]->GetEvents()[0]));
    ASSERT_EQ(2u, m_prompter.asked.size());
    EXPECT_EQ(L"The market event time has already passed", m_prompter.asked[1].text);
    EXPECT_EQ(L"Error", m_prompter.asked[1].caption);
    // The cached template is untouched.
    EXPECT_EQ(12, session->GetMarketEventsCache().GetMarketEvent(12)->GetId());
    EXPECT_EQ(MarketEventTemplate, session->GetMarketEventsCache().GetMarketEvent(12)->GetStatus());
    EXPECT_TRUE(session->GetMarketEventsCache().GetMarketEvent(12)->GetTargets().HasNoTargets());
}

// The session may load itself again (a reconnect that the server starts
// afresh) while "Run command" is asked: the copy is fired through the cache
// the session has when the user answers.
TEST_F(PriceMenuServer, AMarketEventCommandFiresThroughTheCacheOfTheSessionAsItIsAfterTheQuestion)
{
    marketeventtest::RegisterKinds();
    marketeventtest::EventBytes template_;
    template_.id = 12;
    template_.name = L"Halt here";
    template_.status = MarketEventTemplate;
    template_.actions = {{CSetInstrumentStatusAction::TypeDescriptor(), marketeventtest::StatusSection(0x1, L"Halted")}};
    auto halt = std::make_shared<CMarketEvent>();
    ASSERT_TRUE(marketeventtest::ReadRecord(template_.Build(), *halt));
    ASSERT_NO_FATAL_FAILURE(StartSession({halt}));
    const ISessionMarketEventsCache* before = &session->GetMarketEventsCache();

    m_prompter.answers = {platform::IDYES};
    m_prompter.whileAsked = [&] {
        auto events = CorePackageTypes::AdoptPackage(new CMarketEventsPackage());
        events->AddEvent(halt);
        server.ScriptPackage(CGetMarketEventsPackage::Key(), Answer({events}));
        server.Script(L"RESUME SUBSCRIPTION", Answer({}, HandshakeAnswer{2}));
        session->ClearStartupPending();
        EXPECT_TRUE(session->Resume());
    };
    server.ScriptPackage(CInsertMarketEventsPackage::Key(), [] {
        auto results = CorePackageTypes::AdoptPackage(new CMarketEventResultsPackage());
        results->GetResults().Add(1, nsMarketEvents::ResultSuccess);
        return Answer({results});
    }());
    EXPECT_TRUE(RunMarketEventCommand(12));
    EXPECT_NE(before, &session->GetMarketEventsCache());
    ASSERT_EQ(1u, m_prompter.asked.size());
    ASSERT_EQ(1u, Inserts().size());
    ASSERT_EQ(1u, Inserts()[0]->GetEvents().size());
    EXPECT_EQ(L"Halt here", Inserts()[0]->GetEvents()[0]->GetName());
}

TEST_F(PriceMenuServer, TheGroupButtonsFirmOrWithholdTheGroupsPricesInOneUpdate)
{
    ASSERT_NO_FATAL_FAILURE(StartSession({}));
    // The buttons over a grid view: firm withheld prices, or withhold live
    // ones, of the group's instruments that have an engine.
    groupctrltest::GroupCtrlGrid view;
    view.show();
    GUID guid{};
    guid.Data1 = kGroupGuidWord;
    CServerDetailsInterestFieldList fields;
    fields.AddField(CGroupCtrlInterest::FieldFirmWithholdBid, 0);
    fields.AddField(CGroupCtrlInterest::FieldFirmWithholdBoth, 0);
    CGroupCtrlInterest object(&*m_context, &view, 2, 3, kGroupId, guid, fields, kAccount);
    for (const gridmodel::ROWCOL col : {3u, 4u})
        view.StoreStyleRowCol(2, col,
                              &gridmodel::CGXStyle().SetHorizontalAlignment(gridmodel::GXHorizontalAlignment::centre),
                              gridmodel::modifyOverride);
    const auto click = [&](gridmodel::ROWCOL col, int x) {
        const QRect cell = view.CalcRectFromRowCol(2, col);
        QCursor::setPos(view.viewport()->mapToGlobal(cell.topLeft() + QPoint(x, 5)));
        CCellMessage message;
        message.commandId = CGroupCtrlInterest::kCellClick;
        return object.HandleCellMessage(message, 0, col - 3, &view);
    };
    const auto lastPackage = [&] {
        std::vector<std::string> described;
        boost::intrusive_ptr<CoreActionTypes::CMultiActionRecord> last;
        for (const auto& sent : SentPackages())
            last = sent;
        if (last)
            for (const auto& action : last->GetActions())
                described.push_back(Describe(*action));
        return described;
    };
    const auto results = [] {
        auto made = CorePackageTypes::AdoptPackage(new CMultiActionResults());
        made->GetRecords().resize(2);
        return made;
    };

    // Cells 100 by 20, centred: firm 30..49, withhold 50..69. The bid
    // button firms the bid side's withheld prices.
    server.ScriptPackage(kMultiAction, Answer({results()}));
    EXPECT_TRUE(click(3, 35));
    EXPECT_EQ((std::vector<std::string>{"e11 upd/1 c70 s8 i4 side1", "e11 upd/1 c70 s8 i10 side1"}), lastPackage());
    // Both sides' withhold button withholds the firm, stop and take-profit
    // prices.
    server.ScriptPackage(kMultiAction, Answer({results()}));
    EXPECT_TRUE(click(4, 55));
    EXPECT_EQ((std::vector<std::string>{"e11 upd/8 c70 s49 i4", "e11 upd/8 c70 s49 i10"}), lastPackage());
    EXPECT_TRUE(m_prompter.asked.empty());

    // A refusal is shown with the session's text.
    server.ScriptPackage(kMultiAction, Answer({results()}, HandshakeAnswer{11, false, 0, 0, L"Not now."}));
    EXPECT_TRUE(click(4, 55));
    ASSERT_EQ(1u, m_prompter.asked.size());
    EXPECT_NE(std::wstring::npos, m_prompter.asked[0].text.find(L"Not now."));
}
}

namespace pricemenuservertest
{
// The shared price entry server with instrument 10 live (its locator
// validates for trading) and the price-cell handler of the session's
// account.
class PriceEntryMenuServer : public priceentrytest::PriceEntryServer
{
protected:
    PriceEntryMenuServer()
    {
        if (CInstTypeBase* live = m_static.GetTradingDB().GetInstCollection().FindInstrument(kInstrument))
            live->SetFlags(live->GetFlags() | CInstTypeBase::FlagLiveInstrument);
    }

    void StartMenuSession()
    {
        StartSession();
        m_context.emplace(nullptr, &core->GetSessionCollection(), nullptr, nullptr, nullptr, nullptr, nullptr);
    }

    bool Run(uint32_t commandId, const CZQRecord& price)
    {
        CPriceMenuHandler handler(&*m_context, kAccount, false, false);
        CCellMessage message;
        message.commandId = commandId;
        CGroupCtrlInterest object(&*m_context);
        return handler.ExecuteCommand(message, 1, 0, price.GetInstLocator(), price.GetSide(), &price, object, nullptr,
                                      false);
    }

    std::optional<CInterestContext> m_context;
};

// Another company's firm price of instrument 10: the value as shown.
std::unique_ptr<CZQRecord> OthersPrice(int32_t side, const CZQRecord::CPrice& value)
{
    auto record = std::make_unique<CZQRecord>();
    record->SetInstLocator(CInstLocator(kInstrument, 0, 0, 0, 0));
    record->SetPriceLocator(CPriceLocator(CEngineId(11), COrderId(5)));
    record->SetCompanyId(1);
    record->SetPriceOwnerId(8);
    record->SetBidAskPrice(side, value);
    record->SetQuantity(CZQRecord::CQuantity(7));
    record->SetState(ZQS_FIRM);
    return record;
}

TEST_F(PriceEntryMenuServer, JoiningTheOppositeSideEntersTheOtherSideAtTheSamePrice)
{
    // A bid shown at 100 is offered at 100, an ask at 101.50 bid at 101.50.
    const struct
    {
        int32_t side;
        CZQRecord::CPrice value;
        int32_t joined;
        const char* shown;
    } cases[] = {
        {kBidSide, CZQRecord::CPrice(100), kAskSide, "100.00"},
        {kAskSide, CZQRecord::CPrice(203, 2), kBidSide, "101.50"},
    };
    ASSERT_NO_FATAL_FAILURE(StartMenuSession());
    size_t sentBefore = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shown);
        ScriptExecuted();
        std::string shownPrice;
        bool joinedSideChecked = false;
        m_step = [&](CPriceEntryDlg& dialog) {
            shownPrice = dialog.GetPriceEdit()->text().toStdString();
            const int radio = c.joined == kBidSide ? dialog.GetFirstRadioId() : dialog.GetSecondRadioId();
            auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(radio));
            joinedSideChecked = button && button->isChecked();
            dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
        };
        const auto price = OthersPrice(c.side, c.value);
        EXPECT_TRUE(Run(CPriceMenuHandler::kJoinOpposite, *price));
        EXPECT_EQ(c.shown, shownPrice);
        EXPECT_TRUE(joinedSideChecked);
        for (const auto& asked : m_prompter.asked)
            ADD_FAILURE() << sessiontest::Narrow(asked.text);
        const auto inserted = InsertedPrices();
        ASSERT_EQ(sentBefore + 1, inserted.size());
        const CZQRecord& sent = *inserted.back();
        EXPECT_EQ(c.joined, sent.GetSide());
        EXPECT_EQ(c.value, sent.GetPriceValue());
        // The stored form: a bid's sign reversed.
        EXPECT_EQ(c.joined == kBidSide ? -c.value : c.value, sent.GetPrice());
        EXPECT_EQ(CZQRecord::CQuantity(7), sent.GetQuantity());
        sentBefore = inserted.size();
    }
}
}
