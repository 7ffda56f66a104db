// The post-deal information manager: which party's user is asked, deals in
// another price format answered at once, twenty windows at a time, the
// terms sent to the scripted trading server, and sessions that go and
// start again.

#include "tests/trading/confirmation/ConfirmationTesting.h"

#include "actions/PostDealInfoAction.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "tests/staticdata/InstrumentPropertiesTestSupport.h"
#include "trading/confirmation/PostDealInfoMgr.h"

namespace
{
using namespace confirmtest;

constexpr int32_t kUser = 11;
// The primary price format of instrument 1.
constexpr int32_t kFormat = 40;

class PostDealInfo : public ConfirmationServer
{
protected:
    PostDealInfo()
    {
        propertiestest::InitialiseRecords();
        propertiestest::FillCollection(database.GetInstCollection());
        propertiestest::CRecordList records;
        auto record = std::make_unique<propertiestest::CRecord>();
        record->Locator = CInstLocator(1, 0, 0, 0, 0);
        record->SectionMask = InstrumentProperties::InstrumentDefinition;
        record->PriceFormats = propertiestest::FormatsImage(1, kFormat);
        records.push_back(std::move(record));
        EXPECT_TRUE(database.GetInstrumentProperties().ReplaceOwnRecords(records, GUID{}));
        manager.Initialise(windows, [this](const CDealRecord&, int32_t side, CSessionLocator server) {
            return side == savedSide && server == CSessionLocator(kConnected);
        });
        manager.Subscribe(*sessions);
    }

    sessiontest::FakeSession& Session(int32_t key = kConnected)
    {
        sessiontest::FakeSession& session = AddSession(key, kUser);
        session.factory.database->tradingDB = &database;
        return session;
    }

    // A deal on instrument 1 in the instrument's price format; the user is
    // the initiator, the aggressor or neither.
    static std::shared_ptr<CDealRecord> InfoDeal(uint32_t id, uint32_t state, bool initiator, bool aggressor,
                                                 int32_t kind = DealChangeInsert, int32_t format = kFormat)
    {
        auto deal = dealstest::Deal({.id = id, .kind = kind, .confirmState = state, .instrument = 1});
        deal->GetInitiator().UserId = initiator ? kUser : 1;
        deal->GetAggressor().UserId = aggressor ? kUser : 2;
        deal->GetAttributeValues().GetEntry(1).formatId = format;
        return deal;
    }

    void Push(sessiontest::FakeSession& session, const std::shared_ptr<CDealRecord>& deal)
    {
        manager.OnDeal(session, std::make_shared<const CDealConfirmAction>(*deal));
    }

    std::vector<uint32_t> RequestIds() const
    {
        std::vector<uint32_t> ids;
        for (const auto& request : manager.GetRequests())
            ids.push_back(request.deal->GetDealKey().GetDealId().Get());
        return ids;
    }

    CClientTradingDB database;
    int32_t savedSide = 0;
    CPostDealInfoMgr manager;
};
}

TEST_F(PostDealInfo, TheInitiatorAnswersItsBitAndTheAggressorAnyDealThatAsks)
{
    sessiontest::FakeSession& session = Session();
    struct Case
    {
        uint32_t state;
        bool initiator;
        bool aggressor;
        bool asked;
    };
    const Case cases[] = {
        {0x1000, true, false, true},
        {0x1000, false, true, true},
        {0x400, false, true, true},
        {0x400, true, false, false},
        {0x1400, false, true, true},
        {0x1400, true, true, true},
        {0x1400, false, false, false},
        {0x10, true, true, false},
    };
    uint32_t id = 1;
    for (const Case& c : cases)
    {
        Push(session, InfoDeal(id, c.state, c.initiator, c.aggressor));
        EXPECT_EQ(manager.GetRequests().size() == 1, c.asked) << std::hex << c.state << c.initiator << c.aggressor;
        manager.CloseAll();
        ++id;
    }
    EXPECT_TRUE(Received<CoreActionTypes::CMultiActionRecord>().empty());
}

TEST_F(PostDealInfo, RequestsOpenTwentyWindowsAndGoWithTheirDeals)
{
    sessiontest::FakeSession& session = Session();
    for (uint32_t id = 1; id <= 21; ++id)
        Push(session, InfoDeal(id, 0x1000, true, false));
    EXPECT_EQ(windows.infos.size(), 20u);
    // A repeated update opens nothing more; a cancelled window's request
    // stays in its place.
    Push(session, InfoDeal(3, 0x1000, true, false, DealChangeUpdate));
    manager.ForgetWindow(*windows.infos[2]);
    EXPECT_EQ(manager.GetRequests().size(), 21u);
    EXPECT_EQ(windows.infos.size(), 20u);
    // A deal that no longer needs information, or is deleted, takes its
    // request and window away and the next request is shown.
    Push(session, InfoDeal(1, 0x1, true, false, DealChangeUpdate));
    EXPECT_EQ(windows.journal.back(), "info 21 mode 0");
    Push(session, InfoDeal(2, 0x1000, true, false, DealChangeDelete));
    Push(session, InfoDeal(3, 0x1000, true, false, DealChangeDelete));
    EXPECT_EQ(windows.Starting("destroy"), (Journal{"destroy info 1", "destroy info 2"}));
    EXPECT_EQ(manager.GetRequests().size(), 18u);
}

TEST_F(PostDealInfo, TheTermsGoToTheServerAndAnAnsweredRequestGoes)
{
    sessiontest::FakeSession& session = Session();
    // Defaults are saved for the seller's side only: a bought deal has none,
    // the right "Disable User Defaults" gives 2, a sold deal 1.
    savedSide = 2;
    Push(session, InfoDeal(1, 0x1400, true, true));
    EXPECT_EQ(windows.journal, (Journal{"info 1 mode 0"}));
    session.factory.database->rights = {{CPostDealInfoMgr::kDisableUserDefaultsRight, 2}};
    Push(session, InfoDeal(2, 0x400, false, true));
    auto sold = InfoDeal(3, 0x400, false, true);
    sold->SetSide(2);
    session.factory.database->rights.clear();
    Push(session, sold);
    EXPECT_EQ(windows.Starting("info"), (Journal{"info 1 mode 0", "info 2 mode 2", "info 3 mode 1"}));

    server.ScriptPackage(kMultiActionKey, connectiontest::Answer({Results({L"!Refused", L"ok"})}));
    server.ScriptPackage(kMultiActionKey, connectiontest::Answer({Results({L"ok", L"ok"})}));
    CAdditionalDealInfoList first{{0, 1, CDataField()}};
    const CAdditionalDealInfoList second;
    std::wstring error;
    EXPECT_FALSE(manager.SendInfo(*InfoDeal(1, 0x1400, true, true), CSessionLocator(kConnected), &first, &second,
                                  error));
    EXPECT_EQ(manager.GetRequests().size(), 3u);
    EXPECT_TRUE(manager.SendInfo(*InfoDeal(1, 0x1400, true, true), CSessionLocator(kConnected), &first, &second,
                                 error));
    EXPECT_EQ(RequestIds(), (std::vector<uint32_t>{2, 3}));
    const auto sent = Received<CoreActionTypes::CMultiActionRecord>();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]->GetLabel(), L"Post Deal Information");
    ASSERT_EQ(sent[1]->GetActions().size(), 2u);
    const auto* aggressorTerms = dynamic_cast<const CPostDealInfoAction*>(sent[1]->GetActions()[0].get());
    const auto* initiatorTerms = dynamic_cast<const CPostDealInfoAction*>(sent[1]->GetActions()[1].get());
    ASSERT_TRUE(aggressorTerms && initiatorTerms);
    EXPECT_EQ(aggressorTerms->GetValue(), 1u);
    EXPECT_EQ(aggressorTerms->GetAdditionalInformation().size(), 1u);
    EXPECT_EQ(initiatorTerms->GetValue(), 3u);
    EXPECT_EQ(initiatorTerms->GetDeal(), CDealLocator(1, CDealId(1)));
    EXPECT_EQ(initiatorTerms->GetInstrument(), CInstLocator(1, 0, 0, 0, 0));

    EXPECT_FALSE(manager.SendInfo(*InfoDeal(2, 0x400, false, true), CSessionLocator(9), &first, nullptr, error));
    EXPECT_EQ(error, L"Invalid session.");
}

TEST_F(PostDealInfo, AnotherPriceFormatIsAnsweredAtOnceWithoutTerms)
{
    sessiontest::FakeSession& session = Session();
    server.ScriptPackage(kMultiActionKey, connectiontest::Answer({Results({L"ok"})}));
    Push(session, InfoDeal(1, 0x1000, true, false, DealChangeInsert, kFormat + 1));
    EXPECT_TRUE(windows.infos.empty());
    EXPECT_TRUE(manager.GetRequests().empty());
    const auto sent = Received<CoreActionTypes::CMultiActionRecord>();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0]->GetActions().size(), 1u);
    const auto& action = dynamic_cast<const CPostDealInfoAction&>(*sent[0]->GetActions()[0]);
    EXPECT_EQ(action.GetValue(), 1u);
    EXPECT_TRUE(action.GetAdditionalInformation().empty());
}

TEST_F(PostDealInfo, LostSessionsEndTheirRequestsAndARestartAddsNoDuplicates)
{
    sessiontest::FakeSession& session = Session();
    sessiontest::FakeSession& other = Session(8);
    Push(session, InfoDeal(1, 0x1000, true, false));
    Push(other, InfoDeal(2, 0x1000, true, false));
    Progress(8, CComsProgressPackage::ConnectorStopped);
    EXPECT_EQ(RequestIds(), (std::vector<uint32_t>{1}));
    EXPECT_EQ(windows.Starting("destroy"), (Journal{"destroy info 2"}));
    // The session starts again: its deals that need information are asked
    // once each.
    session.factory.liveDeals->deals = {InfoDeal(1, 0x1000, true, false), InfoDeal(4, 0x1000, true, false),
                                        InfoDeal(5, 0x1, true, false)};
    Progress(kConnected, CComsProgressPackage::SessionStarted);
    EXPECT_EQ(RequestIds(), (std::vector<uint32_t>{1, 4}));
    Progress(kConnected, CComsProgressPackage::ConnectionLost);
    EXPECT_TRUE(manager.GetRequests().empty());
}

// The removal of a session (its account disconnected) closes its windows at
// once: they read its trading database, which goes soon after.
TEST_F(PostDealInfo, TheRemovalOfASessionClosesItsWindowsAtOnce)
{
    sessiontest::FakeSession& session = Session();
    Push(session, InfoDeal(1, 0x1000, true, false));
    Progress(kConnected, CComsProgressPackage::SessionRemoved);
    EXPECT_EQ(windows.Starting("destroy"), (Journal{"destroy info 1"}));
    EXPECT_TRUE(manager.GetRequests().empty());
}

// A pushed deal finds its request by its session and id, however many
// wait: with four times the requests waiting, four times the updates of
// their deals and the deletions of other deals cost about four times as
// much.
TEST_F(PostDealInfo, PushedDealsFindTheirRequestsAtOnce)
{
    sessiontest::FakeSession& session = Session();
    auto action = [](uint32_t id, int32_t kind) {
        return std::make_shared<const CDealConfirmAction>(*InfoDeal(id, 0x1000, true, false, kind));
    };
    const double ratio = testsupport::CostRatio(RequestLookups(manager, session, 2000, action),
                                                RequestLookups(manager, session, 8000, action));
    EXPECT_LT(ratio, 8.0) << "four times the deals cost " << ratio << " times as much";
}
