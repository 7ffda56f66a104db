#include "tests/session/ClientCoreFixture.h"

#include "actions/CalDelAction.h"
#include "actions/CalInsAction.h"
#include "actions/MultiActionRecord.h"
#include "actions/UnknownAction.h"
#include "packages/ServerInterestFields.h"
#include "tests/records/DealRecordTypes.h"
#include "tests/records/PriceRecordTypes.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace
{
using namespace sessiontest;
using CoreActionTypes::CBaseAction;
using CoreActionTypes::CMultiActionRecord;
using CQuantity = CZQRecord::CQuantity;

std::unique_ptr<CZQRecord> RecordAction(uint32_t engine, int32_t order, int64_t quantity, uint32_t instrument = 1)
{
    recordstest::EnsurePriceRecordTypes();
    auto record = std::make_unique<CZQRecord>();
    record->SetPriceLocator(CPriceLocator(CEngineId(engine), COrderId(order)));
    record->SetQuantity(CQuantity(quantity));
    record->SetInstLocator(CInstLocator(instrument, 0, 0, 0, 0));
    record->SetPriceOwnerId(21);
    record->SetActionUserId(44);
    record->SetState(ZQS_FIRM);
    return record;
}

std::unique_ptr<CBaseAction> Insert(uint32_t engine, int32_t order, int64_t quantity, uint32_t instrument = 1)
{
    return std::make_unique<CPriceInsAction>(RecordAction(engine, order, quantity, instrument), 1);
}

// An update of the price at (engine, oldOrder) with quantity oldQuantity to
// the new order and quantity, of the given kind (3 computes the dealt
// quantity).
std::unique_ptr<CBaseAction> Update(uint32_t engine, int32_t oldOrder, int64_t oldQuantity, int32_t newOrder,
                                    int64_t newQuantity, int32_t kind)
{
    return std::make_unique<CPriceUpdAction>(std::shared_ptr<CZQRecord>(RecordAction(engine, oldOrder, oldQuantity)),
                                             RecordAction(engine, newOrder, newQuantity), kind);
}

std::unique_ptr<CBaseAction> Delete(uint32_t engine, int32_t order, int32_t reason = 57007)
{
    return std::make_unique<CPriceDelAction>(CPriceLocator(CEngineId(engine), COrderId(order)),
                                             CActionTarget(1, 2, 33, 4, 0), CSystemTime::Now(), reason);
}

class ServerActions : public ClientCoreFixture
{
protected:
    ServerActions()
    {
        m_connections->known = {7};
        ForgetStoredPackages();
        m_core.GetSessionCollection().AddSession(m_session);
        m_core.GetSessionCollection().Subscribe(&m_subscriber);
        m_core.GetSessionCollection().Unsubscribe(&m_status); // its account refreshes would only clutter
        EXPECT_TRUE(m_delayed.Start());
        EXPECT_TRUE(m_clock.AwaitSleeper(1));
    }
    ~ServerActions() override { m_core.GetSessionCollection().Unsubscribe(&m_subscriber); }

    // Stores a pushed multi-action package of session 7 holding the actions
    // (held by the store alone, as a connection's are) and pumps the loop;
    // the events heard, without the end-of-batch lines.
    Journal Push(std::vector<std::unique_ptr<CBaseAction>> actions)
    {
        auto package = CorePackageTypes::AdoptPackage(new CMultiActionRecord());
        package->SetOwnerWord(7);
        for (auto& action : actions)
            package->AddAction(std::move(action));
        m_core.GetPackageStore().Store(std::move(package));
        return Heard(Pump());
    }
    Journal Push(std::unique_ptr<CBaseAction> action)
    {
        std::vector<std::unique_ptr<CBaseAction>> actions;
        actions.push_back(std::move(action));
        return Push(std::move(actions));
    }
    static Journal Heard(const Journal& journal)
    {
        Journal heard;
        for (const std::string& line : journal)
            if (line != "deferred work 7" && line != "subscriber: events processed" && line != "session 7 prices loaded")
                heard.push_back(line);
        return heard;
    }
    // Lets the timed callbacks due after ms run, and what they bring back.
    Journal After(uint32_t ms)
    {
        const std::size_t posted = m_loop.PostedCount();
        m_clock.Advance(ms);
        EXPECT_TRUE(m_loop.AwaitPosted(posted + 1));
        return Heard(Pump());
    }
    std::string Registry() const
    {
        std::string text;
        for (const auto& [key, record] : m_session.registry.records)
            text += (text.empty() ? "" : ", ") + RecordingSubscriber::Describe(*record);
        return text;
    }

    FakeSession m_session{7, m_core.GetSessionCollection(), m_delayed, m_journal};
    RecordingSubscriber m_subscriber{m_journal, "subscriber"};
};
}

TEST_F(ServerActions, APartlyDealtOrderShowsItsDealtPartUntilTheDealtDurationEnds)
{
    m_durations.deletedMs = 3000;
    m_durations.dealtMs = 2000;
    EXPECT_EQ(Push(Insert(5, 1, 100)), Journal{"subscriber: insert 5/1 q100"});

    // The remainder moves to order 2; the 30 dealt stay visible as order 1,
    // deleted on behalf of the order's own parties.
    EXPECT_EQ(Push(Update(5, 1, 100, 2, 70, 3)),
              (Journal{"subscriber: update 5/2 q70 kind 3", "subscriber: insert 5/1 q30",
                       "subscriber: deleting 5/1 q30 by 44", "subscriber: update 5/1 q30 pending dealt kind 57006"}));
    EXPECT_TRUE(m_subscriber.inserts.back()->IsSynthesised());
    EXPECT_EQ(Registry(), "5/1 q30 pending dealt, 5/2 q70");

    EXPECT_EQ(After(2000), Journal{"subscriber: delete 5/1 q30 pending dealt reason 57006"});
    EXPECT_EQ(Registry(), "5/2 q70");
}

TEST_F(ServerActions, APartlyDealtOrderThatKeepsItsLocatorIsAPlainUpdate)
{
    m_durations.deletedMs = 3000;
    m_durations.dealtMs = 2000;
    Push(Insert(5, 1, 100));
    EXPECT_EQ(Push(Update(5, 1, 100, 1, 70, 3)), Journal{"subscriber: update 5/1 q70 kind 3"});
    EXPECT_EQ(m_delayed.GetPendingCount(), 0u);
    EXPECT_EQ(Registry(), "5/1 q70");
}

TEST_F(ServerActions, ADealtRecordFromTheServerIsShownWithoutItsDealtMark)
{
    Push(Insert(5, 1, 100));
    auto update = Update(5, 1, 100, 1, 0, 4);
    auto& newRecord = *static_cast<CPriceUpdAction&>(*update).GetNewRecord();
    newRecord.SetState(newRecord.GetState() | ZQS_ORDER_DEALT);
    EXPECT_EQ(Push(std::move(update)), Journal{"subscriber: update 5/1 q0 kind 2"});
    // Without a previous record it is dropped.
    auto orphan = Update(5, 9, 100, 9, 0, 4);
    auto& orphanRecord = *static_cast<CPriceUpdAction&>(*orphan).GetNewRecord();
    orphanRecord.SetState(orphanRecord.GetState() | ZQS_ORDER_DEALT);
    EXPECT_EQ(Push(std::move(orphan)), Journal{});
}

TEST_F(ServerActions, DeletedPricesAreHeldBackForTheDeletedPriceDuration)
{
    m_durations.deletedMs = 3000;
    Push(Insert(5, 1, 100));
    Push(Insert(5, 2, 50));
    EXPECT_EQ(Push(Delete(5, 1)),
              (Journal{"subscriber: deleting 5/1 q100 by 33", "subscriber: update 5/1 q100 pending kind 57007"}));
    // A second delete of the held-back price removes it at once.
    EXPECT_EQ(Push(Delete(5, 1)), Journal{"subscriber: delete 5/1 q100 pending reason 57007"});
    // The scheduled delete then finds nothing.
    EXPECT_EQ(After(3000), Journal{});

    m_durations.deletedMs = 0;
    EXPECT_EQ(Push(Delete(5, 2)), (Journal{"subscriber: deleting 5/2 q50 by 33", "subscriber: delete 5/2 q50 reason 57007"}));
    EXPECT_EQ(Push(Delete(5, 3)), Journal{}); // a price the registry does not hold
}

TEST_F(ServerActions, AHoldBackTheManagerRefusesDeletesThePriceAtOnce)
{
    m_durations.deletedMs = 3000;
    Push(Insert(5, 1, 100));
    m_delayed.Stop();
    EXPECT_EQ(Push(Delete(5, 1)),
              (Journal{"subscriber: deleting 5/1 q100 by 33", "subscriber: update 5/1 q100 pending kind 57007",
                       "subscriber: delete 5/1 q100 pending reason 57007"}));
    EXPECT_EQ(Registry(), "");
}

TEST_F(ServerActions, UpdatesOfUnknownPricesAreInsertsUnlessImplied)
{
    EXPECT_EQ(Push(Update(5, 1, 100, 2, 70, 2)), Journal{"subscriber: insert 5/2 q70"});
    auto implied = Update(5, 3, 100, 4, 70, 2);
    auto& record = *static_cast<CPriceUpdAction&>(*implied).GetNewRecord();
    record.SetState(record.GetState() | ZQS_IMPLIED);
    EXPECT_EQ(Push(std::move(implied)), Journal{});
}

// A package only the store holds is the window thread's alone: the
// subscribers hear its own actions. One held elsewhere as well keeps its
// actions, and they hear copies.
TEST_F(ServerActions, OnlyAPackageNobodyElseHoldsHandsOverItsActions)
{
    for (const bool held : {false, true})
    {
        SCOPED_TRACE(held ? "held elsewhere" : "the store's alone");
        m_subscriber.inserts.clear();
        auto package = CorePackageTypes::AdoptPackage(new CMultiActionRecord());
        package->SetOwnerWord(7);
        package->AddAction(Insert(5, held ? 2 : 1, 100));
        const CBaseAction* own = package->GetActions()[0].get();
        m_core.GetPackageStore().Store(package);
        if (!held)
            package.reset();
        EXPECT_EQ(Heard(Pump()), Journal{held ? "subscriber: insert 5/2 q100" : "subscriber: insert 5/1 q100"});
        ASSERT_EQ(m_subscriber.inserts.size(), 1u);
        EXPECT_EQ(m_subscriber.inserts[0].get() == own, !held);
        if (held)
        {
            ASSERT_EQ(package->GetActions().size(), 1u);
            EXPECT_EQ(package->GetActions()[0].get(), own);
        }
    }
    EXPECT_EQ(Registry(), "5/1 q100, 5/2 q100");
}

TEST_F(ServerActions, PriceActionsWaitForReloadedPricesAndWantedInstruments)
{
    m_session.pricesReloaded = false;
    EXPECT_EQ(Push(Insert(5, 1, 100)), Journal{});
    m_session.pricesReloaded = true;
    m_processor.unwantedInstruments = {9};
    EXPECT_EQ(Push(Insert(5, 2, 100, 9)), Journal{});
    auto implied = Insert(5, 3, 100);
    auto& record = *static_cast<CPriceInsAction&>(*implied).GetRecord();
    record.SetState(record.GetState() | ZQS_IMPLIED);
    m_processor.impliedAllowed = false;
    EXPECT_EQ(Push(std::move(implied)), Journal{});
    EXPECT_EQ(Registry(), "");
    // Ignored actions still count as handled: the batch ends with its step.
    m_session.pricesReloaded = false;
    m_journal.clear();
    Push(Insert(5, 4, 1));
    EXPECT_EQ(Pump(), Journal{});
}

namespace
{
// A batch of count actions: unknown ones, and one insert that shows the
// flashing policy.
std::vector<std::unique_ptr<CBaseAction>> Batch(std::size_t count)
{
    std::vector<std::unique_ptr<CBaseAction>> actions;
    actions.push_back(Insert(5, 1, 1));
    while (actions.size() < count)
        actions.push_back(std::make_unique<CoreActionTypes::CUnknownAction>(0x7F));
    return actions;
}
}

TEST_F(ServerActions, ABatchOf5000ActionsShowsTheWaitDialogAndDropsTheInputGivenMeanwhile)
{
    EXPECT_EQ(Push(Batch(4999)), (Journal{"subscriber: insert 5/1 q1"}));
    EXPECT_EQ(m_processor.policies.back(), Zentry::FlashingOn);
    EXPECT_EQ(m_userInterface.peeks, 4999);

    m_session.registry.records.clear();
    EXPECT_EQ(Push(Batch(5000)),
              (Journal{"wait cursor", "title Zentry8 - Processing Server Actions",
                       "wait dialog Processing server actions. Please wait... / Processing, please wait / 128 / 10115",
                       "subscriber: insert 5/1 q1", "update wait dialog", "repaint", "discard keyboard",
                       "discard mouse", "title Zentry8", "destroy wait dialog", "end wait cursor"}));
    EXPECT_EQ(m_processor.policies.back(), Zentry::FlashingOff);
}

// In a bulk batch nothing is held back: a partly dealt order whose remainder
// moves is applied as a plain update, without a dealt part.
TEST_F(ServerActions, ABulkBatchAppliesADealtUpdateAsAPlainUpdate)
{
    m_durations.deletedMs = 3000;
    m_durations.dealtMs = 2000;
    m_userInterface.keyboardFocus = false;
    std::vector<std::unique_ptr<CBaseAction>> actions;
    actions.push_back(Insert(5, 1, 100));
    actions.push_back(Update(5, 1, 100, 2, 70, 3));
    while (actions.size() < 5000)
        actions.push_back(std::make_unique<CoreActionTypes::CUnknownAction>(0x7F));
    EXPECT_EQ(Push(std::move(actions)),
              (Journal{"wait cursor", "title Zentry8 - Processing Server Actions", "subscriber: insert 5/1 q100",
                       "subscriber: update 5/2 q70 kind 3", "repaint", "discard keyboard", "discard mouse",
                       "title Zentry8", "end wait cursor"}));
    EXPECT_EQ(m_delayed.GetPendingCount(), 0u);
    EXPECT_EQ(Registry(), "5/2 q70");
}

TEST_F(ServerActions, ALargerBatchRepaintsEvery5000ActionsAndNeedsNoFocusForTheTitle)
{
    m_userInterface.keyboardFocus = false;
    EXPECT_EQ(Push(Batch(12000)),
              (Journal{"wait cursor", "title Zentry8 - Processing Server Actions", "subscriber: insert 5/1 q1",
                       "repaint", "repaint", "discard keyboard", "discard mouse", "title Zentry8",
                       "end wait cursor"}));
}

TEST_F(ServerActions, ABulkBatchThatFailsStillRestoresTheWindow)
{
    class Failing : public RecordingSubscriber
    {
    public:
        using RecordingSubscriber::RecordingSubscriber;
        bool OnPriceInsert(Zentry::ServerConnection::COrdoSession&,
                           const std::shared_ptr<const CPriceInsAction>&) override
        {
            throw std::runtime_error("subscriber failed");
        }
    } failing(m_journal, "failing");
    m_core.GetSessionCollection().Subscribe(&failing);
    auto package = CorePackageTypes::AdoptPackage(new CMultiActionRecord());
    package->SetOwnerWord(7);
    for (auto& action : Batch(5000))
        package->AddAction(std::move(action));
    m_session.pricesLoaded = true;
    m_journal.clear();
    EXPECT_THROW(m_core.DispatchPackage(*package), std::runtime_error);
    // The end of the batch runs too: the input is dropped and the prices
    // count as loaded no more.
    EXPECT_EQ(m_journal, (Journal{"wait cursor", "title Zentry8 - Processing Server Actions",
                                  "wait dialog Processing server actions. Please wait... / Processing, please wait / "
                                  "128 / 10115",
                                  "subscriber: insert 5/1 q1", "discard keyboard", "discard mouse",
                                  "session 7 prices loaded", "title Zentry8", "destroy wait dialog",
                                  "end wait cursor"}));

    // A small batch that fails ends the same way, without the bulk steps.
    m_session.pricesLoaded = true;
    auto small = CorePackageTypes::AdoptPackage(new CMultiActionRecord());
    small->SetOwnerWord(7);
    small->AddAction(Insert(6, 1, 1));
    EXPECT_THROW(m_core.DispatchPackage(*small), std::runtime_error);
    EXPECT_FALSE(m_session.pricesLoaded);
    m_core.GetSessionCollection().Unsubscribe(&failing);
}

TEST_F(ServerActions, DealsSummariesAndOtherActionsReachTheSessionFirst)
{
    recordstest::EnsureDealRecordTypes();
    std::vector<std::unique_ptr<CBaseAction>> actions;
    actions.push_back(std::make_unique<CDealConfirmAction>());
    actions.push_back(std::make_unique<CDealSummaryAction>());
    actions.push_back(std::make_unique<CDealPriceAction>());
    actions.push_back(std::make_unique<CDealVolumeAction>());
    actions.push_back(std::make_unique<CInstAttributesDataAction>());
    EXPECT_EQ(Push(std::move(actions)),
              (Journal{"session 7 deal applied", "subscriber: deal", "session 7 summary recorded",
                       "subscriber: deal summary", "subscriber: deal price", "subscriber: deal volume",
                       "session 7 attributes applied", "subscriber: instrument attributes"}));

    m_session.dealsTaken = false;
    m_session.summary = std::make_unique<FakeInstrumentSummary>(m_journal);
    m_session.pricesLoaded = true;
    actions.clear();
    actions.push_back(std::make_unique<CDealConfirmAction>());
    actions.push_back(std::make_unique<CDealSummaryAction>());
    EXPECT_EQ(Push(std::move(actions)),
              (Journal{"session 7 deal applied", "copy summary", "session 7 summary recorded",
                       "refresh summary from previous, loading", "subscriber: deal summary"}));
}

TEST_F(ServerActions, TheSessionsPricesLoadedFlagEndsWithEveryBatch)
{
    m_session.pricesLoaded = true;
    m_journal.clear();
    auto package = CorePackageTypes::AdoptPackage(new CMultiActionRecord());
    package->SetOwnerWord(7);
    m_core.GetPackageStore().Store(package);
    EXPECT_EQ(Pump(), Journal{"session 7 prices loaded"}); // an empty batch handles nothing
    EXPECT_FALSE(m_session.pricesLoaded);
}

TEST_F(ServerActions, ServerPackagesAreRoutedByTheirId)
{
    struct Case
    {
        uint8_t typeId;
        bool handled;
        Journal heard;
    };
    const Case cases[] = {
        {4, false, {"static data 4 for 7", "session 7 notification 3", "subscriber: notification 7 3"}},
        {9, false, {"static data 9 for 7", "session 7 notification 4", "subscriber: notification 7 4"}},
        {53, true, {"static data 53 for 7"}},
        {82, true, {"static data 82 for 7"}},
        {69, true, {"static data 69 for 7"}},
        {39, true, {}},
        {94, true, {}},
        {99, true, {}},
        {66, true, {"workbook update 7"}},
        {67, true, {"subscriber: disconnect command", "session 7 disconnect account"}},
        {88, false, {}}, // market events come with their own packages
        {200, false, {}},
    };
    for (const Case& c : cases)
    {
        m_journal.clear();
        const auto package = CorePackageTypes::AdoptPackage(new CServerPushStandIn(3, c.typeId, 7));
        EXPECT_EQ(m_core.GetSessionCollection().HandleServerPackage(*package), c.handled) << int(c.typeId);
        EXPECT_EQ(m_journal, c.heard) << int(c.typeId);
    }
    // Server interest fields and post-trade negotiations reach subscribers.
    m_subscriber.answer = true;
    m_journal.clear();
    const auto fields = CorePackageTypes::AdoptPackage(new CServerInterestFields());
    fields->SetOwnerWord(7);
    EXPECT_TRUE(m_core.GetSessionCollection().HandleServerPackage(*fields));
    recordstest::EnsureDealRecordTypes();
    const auto negotiation = CorePackageTypes::AdoptPackage(new CPostTradeNegotiationPackage());
    negotiation->SetOwnerWord(7);
    EXPECT_TRUE(m_core.GetSessionCollection().HandleServerPackage(*negotiation));
    EXPECT_EQ(m_journal, (Journal{"static data 54 for 7", "subscriber: server interest fields",
                                  "subscriber: post-trade negotiation"}));

    // Unchanged static data is not handled and tells no one.
    m_processor.staticDataChanges = false;
    m_journal.clear();
    const auto company = CorePackageTypes::AdoptPackage(new CServerPushStandIn(3, 4, 7));
    EXPECT_FALSE(m_core.GetSessionCollection().HandleServerPackage(*company));
    EXPECT_FALSE(m_core.GetSessionCollection().HandleServerPackage(*fields));
    const auto gateway = CorePackageTypes::AdoptPackage(new CServerPushStandIn(3, 69, 7));
    EXPECT_TRUE(m_core.GetSessionCollection().HandleServerPackage(*gateway)); // handled whatever it changed
    EXPECT_EQ(m_journal, (Journal{"static data 4 for 7", "static data 54 for 7", "static data 69 for 7"}));
    // Nor without a session.
    const auto elsewhere = CorePackageTypes::AdoptPackage(new CServerPushStandIn(3, 4, 8));
    EXPECT_TRUE(m_core.GetSessionCollection().HandleServerPackage(*elsewhere));
}

TEST_F(ServerActions, ImpliedPriceActionsGoToTheProcessor)
{
    std::vector<std::unique_ptr<CBaseAction>> actions;
    actions.push_back(std::make_unique<DuviZode::CCalInsAction>());
    actions.push_back(std::make_unique<DuviZode::CCalDelAction>());
    EXPECT_EQ(Push(std::move(actions)), (Journal{"implied action 8388619", "implied action 8388620"}));
}

// Live prices keep the implied-price work of some session busy after most
// batches; the end-of-batch step then comes back through the callback queue
// until every session is idle, so the stream cannot hold back the
// announcement that the server events are processed, and it is made once.
TEST_F(ServerActions, TheEndOfBatchRunsAgainUntilEverySessionIsIdleAndIsAnnouncedOnce)
{
    FakeSession other{8, m_core.GetSessionCollection(), m_delayed, m_journal};
    m_core.GetSessionCollection().AddSession(other);
    ForgetStoredPackages();
    const void* const collection = &m_core.GetSessionCollection();

    // Session 8's work goes on for the batch's own step and one repeat; each
    // repeat visits every session.
    m_processor.deferredWorkSteps = {{8, 2}};
    m_journal.clear();
    Store(new CServerPushStandIn(3, 69, 7));
    Journal heard;
    for (int pumps = 0; pumps < 1000 && (heard.empty() || heard.back() != "subscriber: events processed"); ++pumps)
    {
        m_loop.Pump();
        heard = m_journal;
        if (heard.empty() || heard.back() != "subscriber: events processed")
            std::this_thread::sleep_for(std::chrono::milliseconds(1)); // the callback thread hands the repeat over
    }
    EXPECT_EQ(heard, (Journal{"static data 69 for 7", "deferred work 7", "deferred work 8", "deferred work 7",
                              "deferred work 8", "deferred work 7", "deferred work 8",
                              "subscriber: events processed"}));
    // Nothing stays queued to announce it again.
    EXPECT_FALSE(m_delayed.HasPending(const_cast<void*>(collection)));
    EXPECT_EQ(Pump(), Journal{});

    // A repeat ready to run when a later step finds every session idle is
    // dropped: that step's announcement is the only one.
    m_processor.deferredWorkSteps = {{8, 1}};
    std::size_t posted = m_loop.PostedCount();
    m_journal.clear();
    m_core.GetSessionCollection().ProcessEndOfBatch();
    ASSERT_TRUE(m_loop.AwaitPosted(posted + 1)); // the repeat waits in the queue
    m_core.GetSessionCollection().ProcessEndOfBatch();
    EXPECT_EQ(m_journal, (Journal{"deferred work 7", "deferred work 8", "deferred work 7", "deferred work 8",
                                  "subscriber: events processed"}));
    EXPECT_EQ(Pump(), Journal{});
}

TEST_F(ServerActions, TheEndOfBatchIsPublishedOnlyWhenNoSessionHasDeferredWork)
{
    m_journal.clear();
    m_core.GetSessionCollection().ProcessEndOfBatch();
    EXPECT_EQ(m_journal, (Journal{"deferred work 7", "subscriber: events processed"}));
    m_processor.sessionsWithDeferredWork = {7};
    m_journal.clear();
    m_core.GetSessionCollection().ProcessEndOfBatch();
    EXPECT_EQ(m_journal, Journal{"deferred work 7"});

    m_core.GetSessionCollection().RemoveSession(m_session);
    m_journal.clear();
    m_core.GetSessionCollection().ProcessEndOfBatch();
    EXPECT_EQ(m_journal, Journal{"subscriber: events processed"}); // no session at all
}
