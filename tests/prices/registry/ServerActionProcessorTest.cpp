// The server-action processor between the session collection and the
// session's caches: what the registry holds by the time subscribers hear of
// a pushed price, the tradable bit, local change times, the implied-price
// hooks, the wanted test and the purge of delete-pending prices.

#include "tests/prices/PriceSessionFixture.h"

#include "actions/PriceMatcher.h"
#include "packages/VeskNotification.h"
#include "prices/implied/OrdoSessionImpliedPrices.h"
#include "prices/registry/ClientInstLocSubscriptions.h"
#include "platform/text/Guid.h"
#include "staticdata/instruments/ICOLDeltaListPackage.h"

namespace
{
using namespace pricestest;
using Zentry::ServerConnection::CZentryServerActionProcessor;

const CSystemTime kChanged(2024, 3, 0, 5, 10, 30, 0, 0);

std::unique_ptr<CZQRecord> Changed(CPriceSpec spec)
{
    auto record = Price(spec);
    record->SetReceiptTime(kChanged);
    return record;
}

bool HasLocalChangeTime(const CZQRecord& record)
{
    return !(record.GetReceiptTime() == CSystemTime(SYSTEMTIME{}));
}

// Records the registry's record count when a price event is heard.
class RegistryProbe : public Zentry::ServerConnection::COrdoSubscriber
{
public:
    explicit RegistryProbe(const CZQRecordReg& registry) : m_registry(registry) {}
    bool OnPriceInsert(COrdoSession&, const std::shared_ptr<const CPriceInsAction>& insert) override
    {
        seen.push_back(m_registry.Find(insert->GetRecord()->GetPriceLocator()) != nullptr);
        return false;
    }
    bool OnPriceDelete(COrdoSession&, const std::shared_ptr<const CPriceDelAction>& remove, const CZQRecord&) override
    {
        seen.push_back(m_registry.Find(remove->GetPriceLocator()) != nullptr);
        return false;
    }
    std::vector<bool> seen;

private:
    const CZQRecordReg& m_registry;
};

class ServerActionProcessor : public PriceSessionFixture
{
};
}

TEST_F(ServerActionProcessor, SubscribersHearOfAPriceOnlyOnceTheRegistryChanged)
{
    Loaded();
    RegistryProbe probe(Registry());
    m_sessions.Subscribe(&probe);
    TakeParts();

    EXPECT_EQ(Push(InsertOf(Price({.order = 1}))), Journal{"heard: insert 1/1 q10"});
    EXPECT_EQ(TakeParts(), Journal{"implied inserted"});
    // A second insert of a held locator changes nothing and is not published.
    EXPECT_EQ(Push(InsertOf(Price({.order = 1, .quantity = 99}))), Journal{});
    EXPECT_EQ(Registry().Find(Locator(1))->GetQuantity(), CZQRecord::CQuantity(10));

    EXPECT_EQ(Push(UpdateOf(Price({.order = 1}), Price({.order = 1, .quantity = 7}))),
              Journal{"heard: update 1/1 q7 kind 2"});
    EXPECT_EQ(TakeParts(), Journal{"implied updated"});
    EXPECT_EQ(Registry().Find(Locator(1))->GetQuantity(), CZQRecord::CQuantity(7));
    // An update without the previous version: the implied prices still hear
    // of the new one as an update (the external controller included), not
    // as a delete.
    EXPECT_TRUE(m_processor.ApplyPriceUpdate(
        m_session, CPriceUpdAction(Locator(1), Price({.order = 1, .quantity = 6}), 2), Zentry::FlashingOn));
    EXPECT_EQ(TakeParts(), Journal{"implied updated without previous"});

    EXPECT_EQ(Push(DeleteOf(1, 57007)), (Journal{"heard: deleting 1/1 q6 by 44", "heard: delete 1/1 q6 reason 57007"}));
    EXPECT_EQ(TakeParts(), Journal{"implied notice"});
    EXPECT_EQ(Registry().GetRecordCount(), 0u);
    EXPECT_EQ(probe.seen, (std::vector<bool>{true, false}));
    m_sessions.Unsubscribe(&probe);
}

TEST_F(ServerActionProcessor, TheTradableBitFollowsThePermissionOnlyOnMatchingEngines)
{
    struct Case
    {
        int32_t engineType;
        bool permitted;
        uint32_t serverWord;
        uint32_t expected;
    } cases[] = {
        {3, true, 0x0, 0x8},  {3, false, 0xF, 0x7}, {6, true, 0x2, 0xA},
        {6, false, 0x8, 0x0}, {0, true, 0x0, 0x0},  {0, false, 0x8, 0x8},
    };
    Loaded();
    int32_t order = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.engineType * 10 + c.permitted);
        const uint32_t engine = 100 + static_cast<uint32_t>(++order);
        Database().engines[1000 + order] = CEngineInstanceRecord(c.engineType, CEngineId(engine), L"engine");
        Database().permissions.clear();
        if (c.permitted)
            Database().permissions.insert({kInstrument.GetInstrumentId(), 0x4});
        auto record = Price({.order = order, .engine = engine});
        record->SetPermittedActions(c.serverWord);
        Push(InsertOf(std::move(record)));
        EXPECT_EQ(Registry().Find(Locator(order, engine))->GetPermittedActions(), c.expected);
    }
}

TEST_F(ServerActionProcessor, LocalChangeTimesAreKeptOnlyForPricesThatMovedOutsideLoading)
{
    StartLoading();
    Push(InsertOf(Changed({.order = 1})));
    EXPECT_FALSE(HasLocalChangeTime(*Registry().Find(Locator(1))));

    // Past the loading batch a new price keeps its change time.
    Push(InsertOf(Changed({.order = 2})));
    EXPECT_TRUE(HasLocalChangeTime(*Registry().Find(Locator(2))));

    // An update under the same locator never counts as moved.
    Push(UpdateOf(Price({.order = 2}), Changed({.order = 2, .quantity = 5})));
    EXPECT_FALSE(HasLocalChangeTime(*Registry().Find(Locator(2))));
    // ... unless the new version is delete-pending.
    Push(UpdateOf(Price({.order = 2}), Changed({.order = 2, .state = ZQS_FIRM | ZQS_DELETE_PENDING})));
    EXPECT_TRUE(HasLocalChangeTime(*Registry().Find(Locator(2))));

    // A move to another order is a change; one where only the price value
    // changed is the same order.
    Push(UpdateOf(Price({.order = 1}), Changed({.order = 3, .quantity = 4})));
    EXPECT_TRUE(HasLocalChangeTime(*Registry().Find(Locator(3))));
    auto repriced = Changed({.price = 101, .order = 4, .quantity = 4});
    repriced->SetPersistentOrderId(3);
    Push(UpdateOf(Price({.order = 3, .quantity = 4}), std::move(repriced)));
    EXPECT_FALSE(HasLocalChangeTime(*Registry().Find(Locator(4))));

    // On a gateway server the same update time and quantity are the same
    // order too.
    Database().serverFlags = 0x4;
    Push(UpdateOf(Price({.price = 101, .order = 4, .quantity = 4}),
                  Changed({.price = 105, .order = 5, .quantity = 4, .company = 9})));
    EXPECT_FALSE(HasLocalChangeTime(*Registry().Find(Locator(5))));
}

TEST_F(ServerActionProcessor, ALargeBatchKeepsNoLocalChangeTimeAndDeletesAtOnce)
{
    Loaded();
    m_durations.deletedMs = 3000;
    std::vector<std::unique_ptr<CoreActionTypes::CBaseAction>> actions;
    for (int32_t order = 1; order <= 5000; ++order)
        actions.push_back(InsertOf(Changed({.order = order})));
    Push(std::move(actions));
    EXPECT_EQ(Registry().GetRecordCount(), 5000u);
    EXPECT_FALSE(HasLocalChangeTime(*Registry().Find(Locator(4711))));

    actions.clear();
    for (int32_t order = 1; order <= 5000; ++order)
        actions.push_back(DeleteOf(order, 57007));
    Push(std::move(actions));
    EXPECT_EQ(Registry().GetRecordCount(), 0u);
    EXPECT_EQ(m_delayed.GetPendingCount(), 0u);
}

TEST_F(ServerActionProcessor, APriceIsWantedForItsOwnerOrUserOrItsSubscribedInstrument)
{
    CTestSubscriptions subscriptions(kConnector, {CInstLocator(17, 0, 0, 0, 0)});

    struct Case
    {
        int32_t owner;
        int32_t actionUser;
        uint32_t instrument;
        bool wanted;
    } cases[] = {
        {21, 0, 99, true},  {-11, 0, 99, true}, {-10, 0, 99, true}, {-12, -3, 99, true},
        {0, 44, 99, true},  {0, -11, 99, true}, {0, 0, 17, true},   {-3, -3, 99, false},
        {0, 0, 99, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.owner);
        auto record = Price({.instrument = CInstLocator(c.instrument, 0, 0, 0, 0)});
        record->SetPriceOwnerId(c.owner);
        record->SetActionUserId(c.actionUser);
        EXPECT_EQ(CZentryServerActionProcessor::IsPriceWanted(*record, &subscriptions), c.wanted);
        // Without a subscription set only the owner or the user make it
        // wanted.
        EXPECT_EQ(CZentryServerActionProcessor::IsPriceWanted(*record, nullptr), c.wanted && c.instrument != 17);
    }
}

TEST_F(ServerActionProcessor, MarkedPricesArePurged)
{
    CZQRecordReg& registry = Registry();
    for (int32_t order = 1; order <= 4; ++order)
    {
        auto record = Price({.order = order, .state = order % 2 ? ZQS_FIRM | ZQS_DELETE_PENDING : ZQS_FIRM});
        registry.Insert(record);
    }
    CZentryServerActionProcessor::PurgeMarkedPrices(registry);
    EXPECT_EQ(registry.GetRecordCount(), 2u);
    EXPECT_EQ(registry.Find(Locator(1)), nullptr);
    EXPECT_NE(registry.Find(Locator(2)), nullptr);
}

TEST_F(ServerActionProcessor, ARecalculationRequestAndTheEndOfABatchReachTheImpliedPrices)
{
    TakeParts();
    CVeskNotification request;
    request.SetOwnerWord(kConnector);
    EXPECT_TRUE(m_processor.ApplyStaticData(m_session, request));
    EXPECT_EQ(TakeParts(), Journal{"implied mark"});
    EXPECT_TRUE(m_processor.RunDeferredImpliedWork(m_session));
}

// Collection deltas through the real processor: every implied relation goes
// and every calculated price is withdrawn first; the records apply in order
// up to one that fails, and what was applied is still purged, re-indexed and
// announced, so that nothing runs on against half-changed static data.
TEST_F(ServerActionProcessor, CollectionDeltasEndWithTheReindexAndTheNotificationEvenWhenOneFails)
{
    for (const bool secondFails : {false, true})
    {
        SCOPED_TRACE(secondFails ? "second record fails" : "all apply");
        CZQRecordReg& registry = Registry();
        registry.Clear();
        for (int32_t order = 1; order <= 2; ++order)
        {
            auto record = Price({.order = order, .state = order == 2 ? ZQS_FIRM | ZQS_DELETE_PENDING : ZQS_FIRM});
            registry.Insert(record);
        }
        CICOLDeltaListPackage deltas;
        deltas.SetOwnerWord(kConnector);
        // A delta to the revision held applies at once.
        const GUID held = static_cast<CTradingDBWithInstruments&>(Database()).real.GetInstCollection().GetRevisionGuid();
        auto current = std::make_unique<CICOLDeltaRecord>();
        current->GetCollectionDelta().SetNewRevision(held);
        deltas.GetRecords().push_back(std::move(current));
        // The second is based on a revision the database does not hold.
        auto stale = std::make_unique<CICOLDeltaRecord>();
        stale->GetCollectionDelta().SetNewRevision(secondFails ? platform::NewGuid() : held);
        stale->GetCollectionDelta().SetBaseRevision(platform::NewGuid());
        deltas.GetRecords().push_back(std::move(stale));
        TakeParts();
        CorePackageTypes::CPackagePtr queued;
        while (m_store.TakeNextPackage(queued))
        {
        }
        const int algorithmCalls = m_factory.algorithms.calls;

        EXPECT_EQ(m_processor.ApplyStaticData(m_session, deltas), !secondFails);
        EXPECT_EQ(TakeParts(), (Journal{"implied unregister", "implied withdraw"}));
        EXPECT_EQ(registry.GetRecordCount(), 1u) << "the marked price is purged";
        EXPECT_GT(m_factory.algorithms.calls, algorithmCalls) << "the registry is re-indexed";
        ASSERT_TRUE(m_store.TakeNextPackage(queued));
        const auto* notification = dynamic_cast<const CZentryInternalNotification*>(queued.get());
        ASSERT_NE(notification, nullptr);
        EXPECT_EQ(notification->GetNotificationType(), CZentryInternalNotification::StaticDataChanged);
    }
}


namespace
{
// The session's own implied prices over the fixture's database and registry.
class CImpliedPriceSessionFactory : public CPriceSessionFactory
{
public:
    using CPriceSessionFactory::CPriceSessionFactory;
    std::unique_ptr<Zentry::ServerConnection::ISessionImpliedPrices>
    MakeImpliedPrices(Zentry::ServerConnection::ISessionTradingDB& database,
                      Zentry::ServerConnection::IZQRecordReg& registry, COrdoSession& session) override
    {
        return std::make_unique<Zentry::ServerConnection::COrdoSessionImpliedPrices>(
            database.GetTradingDB(), dynamic_cast<CZQRecordReg&>(registry), session);
    }
};
}

// Both implied-price clients publish their prices with a local change time
// (they flash) only while the session is not loading: not from the reload's
// notice to the end of the batch that brings the prices, and again after it.
TEST(SessionImpliedPrices, PricesAreStampedOnlyWhileTheSessionIsNotLoading)
{
    struct CWired : testsupport::SessionCollectionWiring<CZentryServerActionProcessor>
    {
        CWired() { m_connections.known = {7}; }
        void Notify(uint32_t type) { m_sessions.HandleClientPackage(CZentryInternalNotification(7, type)); }
        void Push(const CorePackageTypes::CPackage& package) { m_sessions.HandleServerPackage(package); }
        Journal parts;
        sessiontest::FakeAccount account{7, parts};
        sessiontest::FakeSessionSettings settings;
        CImpliedPriceSessionFactory factory{parts};
        COrdoSession session{account, m_sessions, m_delayed,
                             COrdoSession::CServices{factory, settings, m_userInterface}};
    } wired;
    auto& implied = dynamic_cast<Zentry::ServerConnection::COrdoSessionImpliedPrices&>(wired.session.GetImpliedPrices());
    const auto stamped = [&implied] {
        const bool external = implied.GetExternalClient().ShouldStampTime();
        EXPECT_EQ(implied.GetFrontEndClient().ShouldStampTime(), external);
        return external;
    };
    EXPECT_TRUE(stamped());
    wired.Notify(CZentryInternalNotification::PricesReloading);
    EXPECT_FALSE(stamped());
    auto prices = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord());
    prices->SetOwnerWord(7);
    wired.Push(*prices);
    EXPECT_TRUE(stamped());
}
