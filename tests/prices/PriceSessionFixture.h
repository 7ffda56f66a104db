#pragma once
// A trading-server session whose price registry, server-action processor,
// order-state cache and collection are the real ones, over the session
// layer's fakes for everything else (connection manager, trading database,
// implied prices, user interface). Pushed packages are handed to the
// collection directly: the test is the window thread.

#include "PriceTesting.h"

#include "actions/MultiActionRecord.h"
#include "tests/support/TestSubscriptions.h"
#include "prices/registry/PriceCache.h"
#include "prices/registry/ZQRecordReg.h"
#include "prices/registry/ZentryServerActionProcessor.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "tests/support/RecordingStaticDataQuerier.h"
#include "tests/support/SessionCollectionWiring.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pricestest
{
using namespace sessiontest;

// The fake trading database with a real instrument collection: atomic
// instruments 17 and 18.
class CTradingDBWithInstruments : public FakeTradingDB
{
public:
    explicit CTradingDBWithInstruments(Journal& journal) : FakeTradingDB(journal), instruments(L"ORDO")
    {
        instruments.ResetIdCounters();
        for (uint32_t id : {17u, 18u})
        {
            const std::wstring name = L"A" + std::to_wstring(id);
            std::unique_ptr<CInstTypeBase> instrument = std::make_unique<CInstTypeAtomic>(id, name, name);
            instruments.AddInstrument(instrument);
        }
    }
    const CInstCollection& GetInstCollection() const override { return instruments; }
    // The static-data route applies its packages to a real database.
    CClientTradingDB& GetTradingDB() override { return real; }
    CInstCollection instruments;
    CClientTradingDB real;
};

// The session layer's fake factory, with the real registry and price cache.
class CPriceSessionFactory : public FakeSessionFactory
{
public:
    using FakeSessionFactory::FakeSessionFactory;

    std::unique_ptr<ISessionTradingDB> MakeTradingDB() override
    {
        auto made = std::make_unique<CTradingDBWithInstruments>(databaseJournal);
        database = made.get();
        return made;
    }

    std::unique_ptr<IZQRecordReg> MakeRecordReg(ISessionTradingDB&) override
    {
        auto made = std::make_unique<CZQRecordReg>(algorithms, false);
        realRegistry = made.get();
        return made;
    }
    std::unique_ptr<ISessionPriceCache> MakePriceCache(COrdoSession& session) override
    {
        auto made = std::make_unique<CPriceCache>(session, &querier);
        cache = made.get();
        return made;
    }

    CFixedAlgorithms algorithms;
    testsupport::CRecordingStaticDataQuerier querier;
    Journal databaseJournal;
    CZQRecordReg* realRegistry = nullptr;
    CPriceCache* cache = nullptr;
};

class PriceSessionFixture
    : public testing::Test,
      protected testsupport::SessionCollectionWiring<Zentry::ServerConnection::CZentryServerActionProcessor>
{
protected:
    static constexpr int32_t kConnector = 7;

    PriceSessionFixture()
    {
        m_connections.known = {kConnector};
        m_sessions.Subscribe(&m_heard);
        // The instruments of the tests are subscribed: their prices are
        // wanted whoever owns them.
        SetClientInstLocSubscriptions(&m_subscriptions);
    }
    ~PriceSessionFixture() override
    {
        SetClientInstLocSubscriptions(nullptr);
        m_sessions.Unsubscribe(&m_heard);
    }

    // The session's prices are (re)loaded: the next batch is its loading
    // batch.
    void StartLoading()
    {
        m_sessions.HandleClientPackage(
            CZentryInternalNotification(kConnector, CZentryInternalNotification::PricesReloading));
    }
    // The session is past its loading batch.
    void Loaded()
    {
        StartLoading();
        Push(std::vector<std::unique_ptr<CoreActionTypes::CBaseAction>>());
    }

    // One pushed multi-action package; what subscribers heard of it.
    Journal Push(std::vector<std::unique_ptr<CoreActionTypes::CBaseAction>> actions)
    {
        auto package = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord());
        package->SetOwnerWord(kConnector);
        for (auto& action : actions)
            package->AddAction(std::move(action));
        m_journal.clear();
        m_sessions.HandleServerPackage(*package);
        return m_journal;
    }
    Journal Push(std::unique_ptr<CoreActionTypes::CBaseAction> action)
    {
        std::vector<std::unique_ptr<CoreActionTypes::CBaseAction>> actions;
        actions.push_back(std::move(action));
        return Push(std::move(actions));
    }
    // What the session's parts noted (implied-price hooks, summaries).
    Journal TakeParts()
    {
        Journal parts;
        parts.swap(m_parts);
        return parts;
    }

    CZQRecordReg& Registry() { return *m_factory.realRegistry; }
    FakeTradingDB& Database() { return *m_factory.database; }

    Journal m_parts;
    CTestSubscriptions m_subscriptions{kConnector, {kInstrument, CInstLocator(18, 0, 0, 0, 0)}};
    RecordingSubscriber m_heard{m_journal, "heard"};
    FakeAccount m_account{kConnector, m_parts};
    FakeSessionSettings m_settings;
    CPriceSessionFactory m_factory{m_parts};
    COrdoSession m_session{m_account, m_sessions, m_delayed,
                           COrdoSession::CServices{m_factory, m_settings, m_userInterface}};
};

inline std::unique_ptr<CoreActionTypes::CBaseAction> InsertOf(std::unique_ptr<CZQRecord> record, int32_t state = 1)
{
    return std::make_unique<CPriceInsAction>(std::move(record), state);
}

inline std::unique_ptr<CoreActionTypes::CBaseAction> UpdateOf(std::unique_ptr<CZQRecord> previous,
                                                              std::unique_ptr<CZQRecord> record, int32_t state = 2)
{
    return std::make_unique<CPriceUpdAction>(std::shared_ptr<CZQRecord>(std::move(previous)), std::move(record),
                                             state);
}

inline std::unique_ptr<CoreActionTypes::CBaseAction> DeleteOf(int32_t order, int32_t reason, uint32_t engine = 1)
{
    return std::make_unique<CPriceDelAction>(Locator(order, engine), CActionTarget(5, 21, 44, 0, 0),
                                             CSystemTime(2024, 3, 0, 5, 11, 0, 0, 0), reason);
}
}
