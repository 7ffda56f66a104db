#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actions/DealConfirmAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "records/DealRecord.h"
#include "records/PriceValueChange.h"
#include "records/ZQRecord.h"
#include "session/ClientCore.h"
#include "session/OrdoCollection.h"
#include "settings/ActionSoundsPlayer.h"
#include "settings/SoundSettings.h"
#include "tests/records/DealRecordTypes.h"
#include "tests/records/PriceRecordTypes.h"
#include "tests/session/SessionFakes.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/FakeRegistry.h"
#include "tests/support/gui/FakeSoundOutput.h"
#include "ui/Registry.h"
#include "ui/SoundMgr.h"

namespace eventsoundstest
{
using namespace Zentry::Sounds;
using sessiontest::FakeChatCollection;
using sessiontest::FakeColourDurations;
using sessiontest::FakeConnectionMgr;
using sessiontest::FakeProcessor;
using sessiontest::FakeSession;
using sessiontest::FakeUserInterface;
using sessiontest::Journal;

void WriteText(const std::wstring& path, const std::wstring& name, const std::wstring& text)
{
    CRegistry key(L"", path, platform::kKeyAllAccess, platform::kHkeyCurrentUser);
    ASSERT_TRUE(key.OpenOrCreate(false));
    ASSERT_TRUE(key.SetString(name, text));
}

class SubscriberLog : public ISoundConfigurationSubscriber
{
public:
    void OnSoundSet(int32_t index) override { heard.push_back("set " + std::to_string(index)); }
    void OnSoundCleared(int32_t index) override { heard.push_back("cleared " + std::to_string(index)); }
    std::vector<std::string> heard;
};

class RecordingPlayer : public ISoundPlayer
{
public:
    explicit RecordingPlayer(std::vector<int32_t>& played) : m_played(played) {}
    void Play(int32_t index) override { m_played.push_back(index); }

private:
    std::vector<int32_t>& m_played;
};

struct SoundsFixture : ::testing::Test
{
    void SetUp() override { WriteText(L"AppEvents\\EventLabels", L"Other", L"x"); }

    testsupport::FakeRegistry registry;
    testsupport::FakeSoundOutput output;
    CSoundMgr manager{L"Zentry8"};
    CSoundSettings settings{manager};
};

TEST_F(SoundsFixture, EventTableAndSettingsRoundTrip)
{
    const wchar_t* const names[] = {L"Own Deal Confirm", L"Deal Confirm", L"Update Own Deal", L"Update Deal",
                                    L"New Chat Message", L"Insert Price", L"Update Price",    L"Delete Price"};
    for (int32_t i = 0; i < SoundEventCount; ++i)
        EXPECT_EQ(GetSoundEventName(i), names[i]);
    EXPECT_EQ(GetSoundEventName(8), L"");
    EXPECT_EQ(GetSoundEventName(-1), L"");

    SubscriberLog first, second;
    settings.Subscribe(first);
    settings.Subscribe(first); // once only
    settings.Subscribe(second);
    EXPECT_FALSE(settings.IsEventRegistered(SoundInsertPrice));
    settings.SetSetting({SoundInsertPrice, L"Insert Price", L"ding.wav", L"/media/"});
    settings.SetEventSound(SoundDeletePrice, L"");
    settings.Unsubscribe(second);
    settings.SetEventSound(SoundUpdatePrice, L"/x/chord.wav");
    EXPECT_EQ(first.heard, (std::vector<std::string>{"set 5", "cleared 7", "set 6"}));
    EXPECT_EQ(second.heard, (std::vector<std::string>{"set 5", "cleared 7"}));

    const std::unique_ptr<CSoundSetting> insert = settings.GetSetting(SoundInsertPrice);
    EXPECT_EQ(insert->eventIndex, SoundInsertPrice);
    EXPECT_EQ(insert->eventName, L"Insert Price");
    EXPECT_EQ(insert->file, L"/media/ding.wav");
    EXPECT_EQ(insert->folder, L"");
    EXPECT_TRUE(settings.IsEventSet(SoundInsertPrice));
    EXPECT_TRUE(settings.IsEventRegistered(SoundInsertPrice));
    EXPECT_TRUE(settings.IsEventRegistered(SoundDeletePrice));
    EXPECT_FALSE(settings.IsEventSet(SoundDeletePrice));
    EXPECT_FALSE(settings.IsEventSet(SoundNewChatMessage));
    // Stored in the scheme under the event's name, labelled by it; a fresh
    // manager reads the same.
    CSoundMgr fresh(L"Zentry8");
    std::wstring file;
    ASSERT_TRUE(fresh.GetScheme().GetSoundFile(L"Update Price", file));
    EXPECT_EQ(file, L"/x/chord.wav");
}

TEST_F(SoundsFixture, RanksInterruptOnlyLessUrgentSounds)
{
    for (int32_t index : {SoundDealConfirm, SoundInsertPrice, SoundUpdatePrice, SoundDeletePrice})
        settings.SetEventSound(index, L"/s/" + std::to_wstring(index) + L".wav");
    struct Step
    {
        int32_t index;
        bool starts;
    };
    // Update Price plays; Insert Price interrupts it; Delete Price waits
    // (and is dropped); Deal Confirm interrupts again.
    const Step steps[] = {{SoundUpdatePrice, true}, {SoundInsertPrice, true}, {SoundDeletePrice, false},
                          {SoundDealConfirm, true}};
    for (const Step& step : steps)
    {
        const size_t before = output.started.size();
        PlaySoundEvent(manager, step.index);
        EXPECT_EQ(output.started.size() > before, step.starts) << step.index;
    }
    ASSERT_EQ(output.started.size(), 3u);
    EXPECT_EQ(output.started[2].file, L"/s/1.wav");
    EXPECT_TRUE(output.started[2].stopCurrent);
}

TEST_F(SoundsFixture, TheOldSchemeIsMigratedOnceAndOnlyForZentry)
{
    WriteText(L"AppEvents\\Schemes\\Apps\\Zentry 8", L"", L"Zentry 8");
    WriteText(L"AppEvents\\Schemes\\Apps\\Zentry 8\\Insert Price\\.current", L"", L"/old/insert.wav");
    WriteText(L"AppEvents\\Schemes\\Apps\\Zentry 8\\Own Deal Confirm\\.current", L"", L"/old/own.wav");

    CSoundMgr other(L"Zentry8");
    EXPECT_FALSE(MigrateSoundScheme(other));
    EXPECT_FALSE(other.GetScheme().IsRegistered());

    CSoundMgr zentry(L"Zentry");
    EXPECT_TRUE(MigrateSoundScheme(zentry));
    CSoundMgr again(L"Zentry");
    EXPECT_FALSE(MigrateSoundScheme(again)); // the scheme is registered now
    std::wstring file;
    EXPECT_TRUE(again.GetScheme().GetSoundFile(L"Insert Price", file));
    EXPECT_EQ(file, L"/old/insert.wav");
    EXPECT_TRUE(again.GetScheme().GetSoundFile(L"Own Deal Confirm", file));
    EXPECT_EQ(file, L"/old/own.wav");
    EXPECT_FALSE(again.GetScheme().GetSoundFile(L"Delete Price", file));
}

struct PlayerFixture : SoundsFixture
{
    PlayerFixture()
    {
        recordstest::EnsurePriceRecordTypes();
        recordstest::EnsureDealRecordTypes();
    }

    Journal journal;
    testsupport::FakeMonotonicClock clock{5000};
    CClientCore::CDelayedActionMgr delayed{clock};
    FakeProcessor processor{journal};
    FakeColourDurations durations;
    FakeUserInterface userInterface{journal};
    CClientCore core{delayed, [](IStorePackages&) { return std::make_unique<FakeConnectionMgr>(); },
                     [this](CClientPackageStorage&) { return std::make_unique<FakeChatCollection>(journal); },
                     CClientCore::CCollectionServices{processor, durations, userInterface}};
    FakeSession session{7, core.GetSessionCollection(), delayed, journal};
    std::vector<int32_t> played;
    CActionSoundsPlayer player{std::make_unique<RecordingPlayer>(played), settings, settings};

    void SetAll()
    {
        for (int32_t index = 0; index < SoundEventCount; ++index)
            settings.SetEventSound(index, L"/s/x.wav");
    }
    static std::unique_ptr<CZQRecord> Price(uint32_t engine, int32_t order, uint32_t state = ZQS_FIRM)
    {
        auto record = std::make_unique<CZQRecord>();
        record->SetPriceLocator(CPriceLocator(CEngineId(engine), COrderId(order)));
        record->SetState(state);
        record->SetSystemRank(3);
        record->SetPermittedActions(0x6);
        record->SetBidAskPrice(kAskSide, CZQRecord::CPrice(101));
        return record;
    }
};

TEST_F(PlayerFixture, TheServerSubscriptionFollowsTheChosenSounds)
{
    Zentry::ServerConnection::COrdoPublisher publisher;
    player.SetPublisher(&publisher);
    EXPECT_EQ(publisher.GetListenerCount(), 0u);
    struct Case
    {
        int32_t index;
        bool subscribes;
    };
    const Case cases[] = {{SoundNewChatMessage, false}, {SoundInsertPrice, true}, {SoundUpdatePrice, true},
                          {SoundDeletePrice, true},     {SoundUpdateDeal, true},  {SoundUpdateOwnDeal, true},
                          {SoundDealConfirm, true},     {SoundOwnDealConfirm, true}};
    for (const Case& c : cases)
    {
        settings.SetEventSound(c.index, L"/s/x.wav");
        EXPECT_EQ(publisher.GetListenerCount(), c.subscribes ? 1u : 0u) << c.index;
        settings.SetEventSound(c.index, L"");
        EXPECT_EQ(publisher.GetListenerCount(), 0u) << c.index;
    }
    // Another publisher takes the player over; the player leaves both when it
    // goes.
    settings.SetEventSound(SoundInsertPrice, L"/s/x.wav");
    Zentry::ServerConnection::COrdoPublisher next;
    player.SetPublisher(&next);
    EXPECT_EQ(publisher.GetListenerCount(), 0u);
    EXPECT_EQ(next.GetListenerCount(), 1u);
    {
        CActionSoundsPlayer second(std::make_unique<RecordingPlayer>(played), settings, settings, &next);
        EXPECT_EQ(next.GetListenerCount(), 2u);
    }
    EXPECT_EQ(next.GetListenerCount(), 1u);
    // Without a publisher, nothing is subscribed to.
    CActionSoundsPlayer idle(std::make_unique<RecordingPlayer>(played), settings, settings);
    settings.SetEventSound(SoundInsertPrice, L"");
    EXPECT_EQ(next.GetListenerCount(), 0u);
    player.SetPublisher(nullptr); // the publishers go first
}

TEST_F(PlayerFixture, PriceInsertsAndUpdates)
{
    SetAll();
    // Inserts: implied prices and inserts while the session loads play nothing.
    player.OnPriceInsert(session, std::make_shared<CPriceInsAction>(Price(1, 10), 1));
    player.OnPriceInsert(session, std::make_shared<CPriceInsAction>(Price(1, 11, ZQS_FIRM | ZQS_IMPLIED), 1));
    session.pricesLoaded = true;
    player.OnPriceInsert(session, std::make_shared<CPriceInsAction>(Price(1, 12), 1));
    session.pricesLoaded = false;
    EXPECT_EQ(played, (std::vector<int32_t>{SoundInsertPrice}));

    struct Case
    {
        const char* what;
        uint32_t newOrder;
        uint32_t state;
        int32_t code;
        uint32_t dealtMs;
        bool liveSame;
        std::vector<int32_t> played;
    };
    const Case cases[] = {
        {"delete pending", 10, ZQS_FIRM | ZQS_DELETE_PENDING, 2, 0, true, {SoundDeletePrice}},
        {"same locator", 10, ZQS_FIRM, 2, 0, false, {}},
        {"another order id", 20, ZQS_FIRM, 2, 0, false, {SoundUpdatePrice}},
        {"another order id, looks the same", 20, ZQS_FIRM, 2, 0, true, {}},
        {"partly dealt while dealt orders show", 20, ZQS_FIRM, 3, 500, false, {}},
        {"partly dealt, marked dealt", 20, ZQS_FIRM | ZQS_ORDER_DEALT, 4, 500, false, {SoundUpdatePrice}},
        {"partly dealt, no dealt colour", 20, ZQS_FIRM, 3, 0, false, {SoundUpdatePrice}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        played.clear();
        durations.dealtMs = c.dealtMs;
        session.registry.records.clear();
        std::unique_ptr<CZQRecord> next = Price(1, static_cast<int32_t>(c.newOrder), c.state);
        if (c.liveSame)
            session.registry.records[{1, 10}] = next->Clone();
        player.OnPriceUpdate(session, std::make_shared<CPriceUpdAction>(CPriceLocator(CEngineId(1), COrderId(10)),
                                                                        std::move(next), c.code));
        EXPECT_EQ(played, c.played);
    }
}

TEST_F(PlayerFixture, DealsByPartyAndKind)
{
    SetAll();
    struct Case
    {
        const char* what;
        int32_t kind;
        int32_t initiatorUser;
        int32_t aggressorUser;
        int32_t sessionUser;
        std::vector<int32_t> played;
    };
    // The session's user is 70/7.
    const Case cases[] = {
        {"update between others", DealChangeUpdate, 8, 9, 7, {SoundUpdateDeal}},
        {"update, user is the aggressor", DealChangeUpdate, 8, 7, 7, {SoundUpdateOwnDeal}},
        {"update, user is the initiator", DealChangeUpdate, 7, 9, 7, {SoundUpdateOwnDeal}},
        {"user id 0 is never a party", DealChangeUpdate, 0, 9, 0, {SoundUpdateDeal}},
        {"reserved user id -10", DealChangeUpdate, -10, 9, -10, {SoundUpdateOwnDeal}},
        {"new deal between others", DealChangeInsert, 8, 9, 7, {SoundDealConfirm}},
        {"new own deal", DealChangeInsert, 8, 7, 7, {SoundOwnDealConfirm}},
        {"deleted deal", DealChangeDelete, 8, 7, 7, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        played.clear();
        session.factory.database->userId = c.sessionUser;
        CDealRecord deal;
        deal.SetChangeKind(c.kind);
        deal.GetInitiator().CompanyId = 70;
        deal.GetInitiator().UserId = c.initiatorUser;
        deal.GetAggressor().CompanyId = 70;
        deal.GetAggressor().UserId = c.aggressorUser;
        player.OnDeal(session, std::make_shared<CDealConfirmAction>(deal));
        EXPECT_EQ(played, c.played);
    }
    // Nothing is played for an event without a sound.
    settings.SetEventSound(SoundUpdateDeal, L"");
    played.clear();
    session.factory.database->userId = 7;
    CDealRecord deal;
    deal.SetChangeKind(DealChangeUpdate);
    player.OnDeal(session, std::make_shared<CDealConfirmAction>(deal));
    EXPECT_TRUE(played.empty());
}

TEST(PriceValueChange, UpdatesThatLeaveThePriceLookingTheSame)
{
    recordstest::EnsurePriceRecordTypes();
    CZQRecord old;
    old.SetState(ZQS_FIRM);
    old.SetSystemRank(4);
    old.SetPermittedActions(0x6);
    old.SetBidAskPrice(kAskSide, CZQRecord::CPrice(5));
    struct Case
    {
        const char* what;
        std::function<void(CZQRecord&)> change;
        bool same;
    };
    const Case cases[] = {
        {"identical", [](CZQRecord&) {}, true},
        {"counterparty flag", [](CZQRecord& r) { r.SetControlFlag(ZQQ_COUNTERPARTY_OK, true); }, true},
        {"flag 0x10", [](CZQRecord& r) { r.SetControlFlag(0x10, true); }, true},
        {"all-or-none flag", [](CZQRecord& r) { r.SetControlFlag(ZQQ_ALLORNONE, true); }, false},
        {"price", [](CZQRecord& r) { r.SetBidAskPrice(kAskSide, CZQRecord::CPrice(6)); }, false},
        {"rights bit 0x10", [](CZQRecord& r) { r.SetPermittedActions(0x16); }, false},
        {"no system rank", [](CZQRecord& r) { r.SetSystemRank(0); }, false},
        {"another system rank", [](CZQRecord& r) { r.SetSystemRank(5); }, false},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CZQRecord> next = old.Clone();
        c.change(*next);
        EXPECT_EQ(IsPriceValueChange(old, *next), c.same) << c.what;
    }
}
}
