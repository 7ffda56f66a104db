// The voice deal confirmation manager: which sides a deal asks the user
// for, the settings that show requests and notices, twenty requests at a
// time, the answers sent to the scripted trading server, and the time-outs
// on the fake clock.

#include "tests/trading/confirmation/ConfirmationTesting.h"

#include "actions/VoiceDealConfirmAction.h"
#include "packages/InstPermissionRecord.h"
#include "session/ZentryInternalNotification.h"
#include "settings/DealConfirmSettings.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "tests/staticdata/InstrumentPropertiesTestSupport.h"
#include "trading/confirmation/VoiceDealConfirmMngr.h"

namespace
{
using namespace confirmtest;

constexpr int32_t kInitiatorTrader = 11;
constexpr int32_t kAggressorTrader = 12;

class VoiceConfirm : public ConfirmationServer
{
protected:
    VoiceConfirm()
    {
        propertiestest::InitialiseRecords();
        propertiestest::FillCollection(database.GetInstCollection());
        // Instrument 1's deals are confirmed within 60 seconds.
        propertiestest::CRecordList records;
        auto record = std::make_unique<propertiestest::CRecord>();
        record->Locator = CInstLocator(1, 0, 0, 0, 0);
        record->SectionMask = InstrumentProperties::DealConfirmationTimeoutSection;
        record->DealConfirmationTimeoutEnabled = true;
        record->DealConfirmationTimeout = 60;
        records.push_back(std::move(record));
        EXPECT_TRUE(database.GetInstrumentProperties().ReplaceOwnRecords(records, GUID{}));
        // Both parties may trade instrument 1.
        CPermissionsMgr& permissions = database.GetPermissions();
        permissions.SetIdentity(kInitiatorTrader, 1, 2);
        CInstPermissionRecord allowed(CInstLocator(1, 0, 0, 0, 0), 0, 0, 0);
        allowed.SetPermissionMask(0x2);
        permissions.AddPendingRecord(allowed);
        EXPECT_TRUE(permissions.BuildInstrumentTree());
        for (const int32_t id : {21, 22})
            permissions.AddMask(CPermissionsMgr::KindBrokerCompany, id, 0x2);
        for (const int32_t id : {1, 2})
            permissions.AddMask(CPermissionsMgr::KindCompany, id, 0x2);
        for (const int32_t id : {kInitiatorTrader, kAggressorTrader})
            permissions.AddMask(CPermissionsMgr::KindUser, id, 0x2);

        EXPECT_TRUE(delayed.Start());
        EXPECT_TRUE(clock.AwaitSleeper(1));
        settings.SetVoiceDealConfirmRequest(true);
        manager.Initialise(windows, nullptr, settings, delayed);
        manager.Subscribe(*sessions);
    }
    ~VoiceConfirm() override { delayed.Stop(); }

    sessiontest::FakeSession& Session(int32_t userId, int32_t key = kConnected)
    {
        sessiontest::FakeSession& session = AddSession(key, userId);
        session.factory.database->tradingDB = &database;
        session.trader = true;
        // Half a minute after the deals' last update.
        session.serverTime = dealstest::At(10, 0, 30);
        return session;
    }

    // A deal on instrument 1 between traders 11 and 12, last updated at
    // 10:00:00.
    static std::shared_ptr<CDealRecord> VoiceDeal(uint32_t id, uint32_t state, int32_t kind = DealChangeInsert)
    {
        auto deal = dealstest::Deal({.id = id, .kind = kind, .confirmState = state, .instrument = 1});
        deal->GetInitiator() = CDealParty{21, 1, kInitiatorTrader, kInitiatorTrader};
        deal->GetAggressor() = CDealParty{22, 2, kAggressorTrader, kAggressorTrader};
        return deal;
    }

    void Push(sessiontest::FakeSession& session, const std::shared_ptr<CDealRecord>& deal, uint32_t flags = 0)
    {
        auto action = std::make_shared<CDealConfirmAction>(*deal);
        action->SetDealFlags(flags);
        manager.OnDeal(session, action);
    }

    // Moves the fake clock; when that makes a callback due, waits for the
    // timed-callback worker to move it, then runs what is ready.
    void Advance(uint64_t ms, bool due)
    {
        const uint64_t waits = clock.WaitsBegun();
        clock.Advance(ms);
        if (due)
            ASSERT_TRUE(clock.AwaitSleeper(waits + 1));
        delayed.ExecuteReady();
    }

    // The flag words of the answers the server received.
    std::vector<int32_t> Answers() const
    {
        std::vector<int32_t> words;
        for (const auto& package : Received<CoreActionTypes::CMultiActionRecord>())
            for (const auto& action : package->GetActions())
                if (const auto* answer = dynamic_cast<const CVoiceDealConfirmAction*>(action.get()))
                    words.push_back(answer->GetInitiatorAggressor());
        return words;
    }

    void AnswerOk(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            server.ScriptPackage(kMultiActionKey, connectiontest::Answer({Results({L"ok"})}));
    }

    CClientTradingDB database;
    CDealConfirmSettings settings;
    CVoiceDealConfirmMngr manager;
};
}

TEST_F(VoiceConfirm, RequestsFollowTheSidesAndTheSettings)
{
    sessiontest::FakeSession& session = Session(kInitiatorTrader);
    // Traded on both sides: one request, two windows.
    auto both = VoiceDeal(1, 0x110);
    both->GetAggressor().TraderId = kInitiatorTrader;
    Push(session, both);
    EXPECT_EQ(windows.journal, (Journal{"request 1 initiator", "request 1 aggressor"}));
    EXPECT_EQ(manager.GetRequests().size(), 1u);
    // Requests off: nothing unless a deal list forces it.
    settings.SetVoiceDealConfirmRequest(false);
    Push(session, VoiceDeal(2, 0x10));
    EXPECT_EQ(manager.GetRequests().size(), 1u);
    manager.ConsiderDeal(session, *VoiceDeal(2, 0x10), false, true);
    EXPECT_EQ(windows.journal.back(), "request 2 initiator");
    // Not a trader: nothing; not a party: the request goes.
    session.trader = false;
    Push(session, VoiceDeal(3, 0x10));
    EXPECT_EQ(manager.GetRequests().size(), 2u);
    auto stranger = VoiceDeal(2, 0x10);
    stranger->GetInitiator().TraderId = 99;
    Push(session, stranger);
    EXPECT_EQ(windows.Starting("close"), (Journal{"close 2 initiator"}));
    // A deletion closes the shown request's windows.
    Push(session, VoiceDeal(1, 0x110, DealChangeDelete));
    EXPECT_EQ(windows.Starting("close 1"), (Journal{"close 1 initiator", "close 1 aggressor"}));
    EXPECT_TRUE(manager.GetRequests().empty());
}

TEST_F(VoiceConfirm, ChangesRefreshTheWindowsAndConfirmedDealsAreNoticed)
{
    sessiontest::FakeSession& session = Session(kInitiatorTrader);
    Push(session, VoiceDeal(1, 0x110));
    Push(session, VoiceDeal(1, 0x110, DealChangeUpdate));
    Push(session, VoiceDeal(1, 0x130, DealChangeUpdate));
    EXPECT_EQ(windows.journal, (Journal{"request 1 initiator", "refresh 1 initiator"}));
    // Confirmed: the request goes; a notice when notices are on and the
    // action allows them.
    Push(session, VoiceDeal(1, 0x1, DealChangeUpdate));
    EXPECT_EQ(windows.Starting("close"), (Journal{"close 1 initiator"}));
    EXPECT_EQ(windows.journal.back(), "reactivate");
    settings.SetVoiceDealConfirmNotify(true);
    Push(session, VoiceDeal(1, 0x1, DealChangeUpdate), 0x10);
    EXPECT_TRUE(manager.GetNotifications().empty());
    Push(session, VoiceDeal(1, 0x1, DealChangeUpdate));
    EXPECT_EQ(windows.journal.back(), "notify 1");
    EXPECT_EQ(manager.GetNotifications().size(), 1u);
}

TEST_F(VoiceConfirm, TwentyRequestsAtATimeAndAnAnswerShowsTheNext)
{
    sessiontest::FakeSession& session = Session(kInitiatorTrader);
    for (uint32_t id = 1; id <= 21; ++id)
        Push(session, VoiceDeal(id, 0x10));
    EXPECT_EQ(windows.requests.size(), 20u);
    // An update of the waiting request keeps its place.
    Push(session, VoiceDeal(21, 0x30, DealChangeUpdate));
    EXPECT_EQ(manager.GetRequests().back().deal->GetConfirmState(), 0x30u);
    AnswerOk();
    std::wstring error;
    EXPECT_TRUE(manager.ConfirmFromRequest(*VoiceDeal(1, 0x10), CSessionLocator(kConnected), true, {}, {}, true,
                                           false, error));
    EXPECT_EQ(windows.journal.back(), "request 21 initiator");
    EXPECT_EQ(Answers(), (std::vector<int32_t>{0x1}));
    EXPECT_EQ(manager.GetRequests().size(), 20u);
    // A window closed without an answer: the next update opens it again.
    manager.ForgetWindow(*windows.requests[1]);
    Push(session, VoiceDeal(2, 0x10, DealChangeUpdate));
    EXPECT_EQ(windows.journal.back(), "request 2 initiator");
}

TEST_F(VoiceConfirm, AnswersAreCheckedBeforeTheyAreSent)
{
    sessiontest::FakeSession& session = Session(kInitiatorTrader);
    std::wstring error;
    EXPECT_FALSE(manager.AcknowledgeTimeout(*VoiceDeal(1, 0x12), CSessionLocator(9), true, false, error));
    EXPECT_EQ(error, L"Invalid Session.");
    // The answer the server holds already is not sent.
    error.clear();
    EXPECT_FALSE(manager.AcknowledgeTimeout(*VoiceDeal(1, 0x15), CSessionLocator(kConnected), true, false, error));
    EXPECT_EQ(error, L"");
    // The user answers only the side it trades on.
    EXPECT_FALSE(manager.AcknowledgeTimeout(*VoiceDeal(1, 0x12), CSessionLocator(kConnected), false, true, error));
    // A party without the permission.
    auto unpermitted = VoiceDeal(1, 0x10);
    unpermitted->GetInitiator().CompanyId = 5;
    EXPECT_FALSE(manager.ConfirmFromRequest(*unpermitted, CSessionLocator(kConnected), true, {}, {}, true, false,
                                            error));
    EXPECT_EQ(error, L"Insufficient Company Permissions");
    EXPECT_FALSE(manager.SendWithFlags(*unpermitted, CSessionLocator(kConnected), 0x3, true, {}, {}, error));

    EXPECT_TRUE(Answers().empty());
    // A broker's answer goes as asked.
    AnswerOk(2);
    EXPECT_TRUE(manager.SendWithFlags(*VoiceDeal(1, 0x110), CSessionLocator(kConnected), 0x2, false, {}, {}, error));
    EXPECT_TRUE(manager.AcknowledgeTimeout(*VoiceDeal(1, 0x12), CSessionLocator(kConnected), true, false, error));
    EXPECT_EQ(Answers(), (std::vector<int32_t>{0x2, 0x15}));
    (void)session;
}

TEST_F(VoiceConfirm, TimeoutsAreAnsweredOnTheClock)
{
    struct Case
    {
        int32_t user;
        bool notify;
        uint64_t delay;
        int32_t word;
    };
    // The aggressor's client answers a second after the initiator's; with
    // notices on the user still acknowledges in the window.
    const Case cases[] = {
        {kInitiatorTrader, true, 30000, 0x11},
        {kAggressorTrader, true, 31000, 0x12},
        {kInitiatorTrader, false, 30000, 0x15},
        {kAggressorTrader, false, 31000, 0x1A},
    };
    sessiontest::FakeSession& session = Session(kInitiatorTrader);
    for (const Case& c : cases)
    {
        session.factory.database->userId = c.user;
        settings.SetVoiceDealConfirmNotify(c.notify);
        auto deal = VoiceDeal(1, 0x110);
        session.factory.liveDeals->deals = {deal};
        const size_t before = Answers().size();
        AnswerOk();
        // The worker takes in the new time-out before the clock moves.
        const uint64_t waits = clock.WaitsBegun();
        Push(session, deal);
        ASSERT_TRUE(clock.AwaitSleeper(waits + 1));
        EXPECT_EQ(manager.GetScheduledCount(), 1u);
        Advance(c.delay - 1, false);
        EXPECT_EQ(Answers().size(), before) << c.word;
        Advance(1, true);
        ASSERT_EQ(Answers().size(), before + 1) << c.word;
        EXPECT_EQ(Answers().back(), c.word);
        EXPECT_EQ(manager.GetScheduledCount(), 0u);
        manager.CloseAll();
    }
}

TEST_F(VoiceConfirm, ChangedDealsAndRescansMoveTheirTimeouts)
{
    sessiontest::FakeSession& session = Session(kInitiatorTrader);
    auto deal = VoiceDeal(1, 0x110);
    session.factory.liveDeals->deals = {deal};
    Push(session, deal);
    EXPECT_EQ(manager.GetScheduledCount(), 1u);
    // Confirmed, rejected or past its deadline: nothing is scheduled.
    Push(session, VoiceDeal(1, 0x101, DealChangeUpdate));
    EXPECT_EQ(manager.GetScheduledCount(), 0u);
    Push(session, VoiceDeal(1, 0x130, DealChangeUpdate));
    EXPECT_EQ(manager.GetScheduledCount(), 0u);
    session.serverTime = dealstest::At(10, 2, 0);
    Push(session, deal);
    EXPECT_EQ(manager.GetScheduledCount(), 0u);
    // A rescan expires a deal whose deadline passed at once, and a deletion
    // cancels a scheduled time-out.
    AnswerOk();
    manager.OnInternalNotification(session, CZentryInternalNotification(kConnected, 2));
    EXPECT_EQ(Answers(), (std::vector<int32_t>{0x15}));
    session.serverTime = dealstest::At(10, 0, 30);
    manager.RescanAllDeadlines();
    EXPECT_EQ(manager.GetScheduledCount(), 1u);
    Push(session, VoiceDeal(1, 0x110, DealChangeDelete));
    EXPECT_EQ(manager.GetScheduledCount(), 0u);
    Advance(60000, false);
    EXPECT_EQ(Answers().size(), 1u);
}

TEST_F(VoiceConfirm, ATimedOutDealAsksForAnAcknowledgementAndALostSessionEndsItsRequests)
{
    sessiontest::FakeSession& session = Session(kInitiatorTrader);
    sessiontest::FakeSession& other = Session(kInitiatorTrader, 8);
    settings.SetVoiceDealConfirmNotify(true);
    // Timed out and not yet acknowledged by the initiator (0x40).
    Push(session, VoiceDeal(1, 0x112));
    Push(session, VoiceDeal(2, 0x152));
    Push(other, VoiceDeal(3, 0x10));
    EXPECT_EQ(windows.Starting("request"), (Journal{"request 1 initiator", "request 3 initiator"}));
    Progress(kConnected, CComsProgressPackage::ConnectionLost);
    EXPECT_EQ(windows.Starting("close"), (Journal{"close 1 initiator"}));
    ASSERT_EQ(manager.GetRequests().size(), 1u);
    // The started session's deals are considered again.
    session.factory.liveDeals->deals = {VoiceDeal(1, 0x112)};
    Progress(kConnected, CComsProgressPackage::SessionStarted);
    EXPECT_EQ(windows.journal.back(), "request 1 initiator");
    manager.FocusRequestWindow(session, *VoiceDeal(1, 0x112), 0);
    EXPECT_EQ(windows.journal.back(), "focus 1 initiator");
}

// The removal of a session (its account disconnected) closes its request
// windows at once: they read its trading database, which goes soon after,
// long before the connection's own progress arrives.
TEST_F(VoiceConfirm, TheRemovalOfASessionClosesItsRequestWindowsAtOnce)
{
    sessiontest::FakeSession& session = Session(kInitiatorTrader);
    settings.SetVoiceDealConfirmNotify(true);
    Push(session, VoiceDeal(1, 0x112));
    EXPECT_EQ(windows.Starting("request"), (Journal{"request 1 initiator"}));
    Progress(kConnected, CComsProgressPackage::SessionRemoved);
    EXPECT_EQ(windows.Starting("close"), (Journal{"close 1 initiator"}));
    EXPECT_TRUE(manager.GetRequests().empty());
}

// A pushed deal finds its request by its session and id, however many
// wait: with four times the requests waiting, four times the updates of
// their deals and the deletions of other deals cost about four times as
// much.
TEST_F(VoiceConfirm, PushedDealsFindTheirRequestsAtOnce)
{
    sessiontest::FakeSession& session = Session(kInitiatorTrader);
    // Deals without a confirmation period: only the requests are timed.
    auto action = [](uint32_t id, int32_t kind) {
        auto made = VoiceDeal(id, 0x10, kind);
        made->SetInstrument(CInstLocator(2, 0, 0, 0, 0), L"I2");
        return std::make_shared<const CDealConfirmAction>(*made);
    };
    const double ratio = testsupport::CostRatio(RequestLookups(manager, session, 2000, action),
                                                RequestLookups(manager, session, 8000, action));
    EXPECT_LT(ratio, 8.0) << "four times the deals cost " << ratio << " times as much";
}

// A rescan (a started session, changed instrument properties) finds deals
// past their deadline: only what the deal does not record yet is answered.
// A confirmed or rejected deal takes no time-out answer; a timed-out one only
// the acknowledgement of a side that has not given it, and that only when
// notices are off (else its window asks the user). Rescanning again sends
// nothing more.
TEST_F(VoiceConfirm, ARescanAnswersOnlyTimeoutsTheDealDoesNotRecord)
{
    struct Case
    {
        uint32_t state;
        bool notify;
        std::vector<int32_t> words;
    };
    const Case cases[] = {
        {0x110, false, {0x15}}, {0x110, true, {0x11}}, {0x101, false, {}}, {0x130, false, {}},
        {0x310, true, {}},      {0x112, false, {0x15}}, {0x112, true, {}},  {0x152, false, {}},
    };
    sessiontest::FakeSession& session = Session(kInitiatorTrader);
    session.serverTime = dealstest::At(10, 2, 0);
    uint32_t id = 1;
    for (const Case& c : cases)
    {
        settings.SetVoiceDealConfirmNotify(c.notify);
        auto deal = VoiceDeal(id++, c.state);
        session.factory.liveDeals->deals = {deal};
        AnswerOk(2);
        const size_t before = Answers().size();
        manager.OnInternalNotification(session, CZentryInternalNotification(kConnected, 2));
        const std::vector<int32_t> answers = Answers();
        EXPECT_EQ(std::vector<int32_t>(answers.begin() + static_cast<std::ptrdiff_t>(before), answers.end()), c.words)
            << std::hex << c.state << " " << c.notify;
        // The server took the answer: the deal records it.
        if (!c.words.empty())
            deal->SetConfirmState(c.state | 0x2 | (c.notify ? 0 : 0x40));
        manager.RescanAllDeadlines();
        EXPECT_EQ(Answers().size(), before + c.words.size()) << std::hex << c.state << " " << c.notify;
        manager.CloseAll();
    }
}
