// A client session end to end against the scripted trading server: it
// connects, logs in, loads its static data into the real trading database,
// subscribes, applies pushed price inserts, updates, deletes and deals to
// its registry and caches before a subscriber hears of them, and
// disconnects cleanly. A second test loads 10000 instruments and 200000
// prices and reports how long that took.

#include "tests/prices/PriceTesting.h"

#include "actions/DealConfirmAction.h"
#include "actions/PriceActionSerializers.h"
#include "prices/OrdoSessionFactory.h"
#include "prices/registry/PriceCache.h"
#include "prices/registry/TopOfBookRegistry.h"
#include "prices/registry/ZQRecordReg.h"
#include "prices/registry/ZentryServerActionProcessor.h"
#include "records/DealRecord.h"
#include "records/RecordSerializers.h"
#include "records/SerializerRegistry.h"
#include "staticdata/instruments/InstCollectionListPackage.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/tradingdb/StaticDataPackageKinds.h"
#include "tests/records/DealRecordTypes.h"
#include "tests/prices/FakeUpperParts.h"
#include "tests/prices/SessionSerializers.h"
#include "tests/session/SessionServerFixture.h"
#include "tests/staticdata/ScenarioServer.h"

#include <chrono>
#include <iostream>

namespace sessionendtoend
{
using namespace sessiontest;
using CoreActionTypes::CBaseAction;
using CoreActionTypes::CMultiActionRecord;
using Zentry::ServerConnection::COrdoSession;
using pricestest::SessionServerOptions;
using pricestest::SessionSerializers;

constexpr int32_t kUser = 7;
constexpr int32_t kOwnCompany = 6;
constexpr uint32_t kFirstInstrument = 1000;
// Engine 2 auto-matches: the client marks its prices tradable itself.
constexpr uint32_t kMatchingEngine = 2;

// The scenario's instruments and as many atomic instruments more.
CInstCollection Instruments(uint32_t count)
{
    CInstCollection collection = staticdatatest::ScenarioInstruments();
    for (uint32_t id = kFirstInstrument; id < kFirstInstrument + count; ++id)
    {
        const std::wstring name = L"I" + std::to_wstring(id);
        testsupport::AddTo(collection, std::make_unique<CInstTypeAtomic>(id, name, name));
    }
    return collection;
}

std::unique_ptr<CZQRecord> Order(uint32_t instrument, int32_t order, int32_t side, int64_t price, int64_t quantity = 10,
                                 int32_t company = kOwnCompany)
{
    auto record = pricestest::Price({.side = side,
                                     .price = price,
                                     .order = order,
                                     .quantity = quantity,
                                     .company = company,
                                     .instrument = CInstLocator(instrument, 0, 0, 0, 0),
                                     .engine = kMatchingEngine});
    record->SetPriceOwnerId(company == kOwnCompany ? kUser : 8);
    record->SetActionUserId(company == kOwnCompany ? kUser : 8);
    return record;
}

CorePackageTypes::CPackagePtr Package(std::vector<std::unique_ptr<CBaseAction>> actions)
{
    auto package = CorePackageTypes::AdoptPackage(new CMultiActionRecord());
    for (auto& action : actions)
        package->AddAction(std::move(action));
    return package;
}

CorePackageTypes::CPackagePtr Package(std::unique_ptr<CBaseAction> action)
{
    std::vector<std::unique_ptr<CBaseAction>> actions;
    actions.push_back(std::move(action));
    return Package(std::move(actions));
}

// Hears the server events and notes what the caches held at that moment.
class CacheProbe : public Zentry::ServerConnection::COrdoSubscriber
{
public:
    CacheProbe(const Journal& parts, CTopOfBookRegistry& topOfBook) : m_parts(parts), m_topOfBook(topOfBook) {}

    bool OnPriceInsert(COrdoSession& session, const std::shared_ptr<const CPriceInsAction>& insert) override
    {
        Note(session, "insert", insert->GetRecord()->GetPriceLocator(), insert->GetRecord()->GetInstLocator());
        return false;
    }
    bool OnPriceUpdate(COrdoSession& session, const std::shared_ptr<CPriceUpdAction>& update) override
    {
        Note(session, "update", update->GetNewRecord()->GetPriceLocator(), update->GetNewRecord()->GetInstLocator());
        return false;
    }
    bool OnPriceDelete(COrdoSession& session, const std::shared_ptr<const CPriceDelAction>& remove,
                       const CZQRecord& record) override
    {
        Note(session, "delete", remove->GetPriceLocator(), record.GetInstLocator());
        return false;
    }
    bool OnDeal(COrdoSession&, const std::shared_ptr<const CDealConfirmAction>&) override
    {
        const bool cached = std::find(m_parts.begin(), m_parts.end(), "live deals deal") != m_parts.end();
        heard.push_back(std::string("deal") + (cached ? " cached" : ""));
        return false;
    }

    std::vector<std::string> heard;

private:
    // "<event> <order>": the registry's quantity, the live own orders and
    // the best ask's order, as they were when the event was heard.
    void Note(COrdoSession& session, const char* event, const CPriceLocator& price, const CInstLocator& instrument)
    {
        const auto& registry = dynamic_cast<const CZQRecordReg&>(session.GetRecordReg());
        std::string text = std::string(event) + " " + std::to_string(price.GetOrderId().Get());
        if (const CZQRecord* record = registry.Find(price))
            text += " q" + std::to_string(record->GetQuantity().numerator()) +
                    ((record->GetPermittedActions() & 0x8) ? " tradable" : "");
        else
            text += " gone";
        class Count : public CPriceCache::CForEachPrice
        {
        public:
            void Visit(const CPriceCache::COrderStatePtr&) override { ++count; }
            int count = 0;
        } live;
        dynamic_cast<CPriceCache&>(*session.GetPriceCache()).ForEachLiveOrder(live, kOwnCompany, 0);
        text += " live " + std::to_string(live.count);
        if (const auto* book = m_topOfBook.GetTopOfBook(session, instrument, 2))
        {
            const CZQRecord* best = book->GetBestRecord();
            text += " best " + (best ? std::to_string(best->GetPriceLocator().GetOrderId().Get()) : std::string("none"));
        }
        heard.push_back(text);
    }

    const Journal& m_parts;
    CTopOfBookRegistry& m_topOfBook;
};

class SessionEndToEnd : public SessionServer
{
protected:
    SessionEndToEnd() : SessionServer(SessionServerOptions(), staticdatatest::RegisterScenarioServerKinds)
    {
        RegisterStaticDataPackageKinds(packages);
        RegisterInstCollectionPackageKinds(packages);
        RegisterTradingStaticDataPackages(packages);
        RegisterMarketEventPackages(packages);
        serializers = SessionSerializers;
        actionProcessor = &m_processor;
    }
    ~SessionEndToEnd() override
    {
        if (core && m_probe)
            core->GetSessionCollection().Unsubscribe(&*m_probe);
        m_probe.reset();
        m_topOfBook.reset();
        session.reset();
    }

    // Connects, logs in, loads the static data with these instruments and
    // the prices of "GET ALL PRICES", and drains what that queued.
    void StartSession(uint32_t instruments, CorePackageTypes::CPackagePtr prices = nullptr)
    {
        scenario.Answer(L"GET INSTRUMENTS", [instruments] {
            auto list = CorePackageTypes::AdoptPackage(new CInstCollectionListPackage());
            list->GetRecords().push_back(std::make_unique<CInstCollection>(Instruments(instruments)));
            return std::vector<CorePackageTypes::CPackagePtr>{list};
        });
        staticdatatest::ScriptScenario(server, scenario);
        server.ScriptAlways(L"GET ALL PRICES", Answer({prices ? prices : Prices()}));
        Connect(120, &m_factory);
        m_topOfBook.emplace(core->GetSessionCollection());
        RecordingProgress progress;
        session->Start(progress);
        session->AfterStart();
        // Heard after the caches the session made.
        m_probe.emplace(parts, *m_topOfBook);
        core->GetSessionCollection().Subscribe(&*m_probe);
        ASSERT_TRUE(DispatchUntil([this] { return !session->ArePricesLoaded(); }));
    }

    CZQRecordReg& Registry() { return dynamic_cast<CZQRecordReg&>(session->GetRecordReg()); }

    staticdatatest::CStaticDataScenario scenario;
    Zentry::ServerConnection::CZentryServerActionProcessor m_processor;
    pricestest::FakeUpperParts m_upper{parts};
    Zentry::ServerConnection::COrdoSessionFactory m_factory{m_upper};
    std::optional<CTopOfBookRegistry> m_topOfBook;
    std::optional<CacheProbe> m_probe;
};

TEST_F(SessionEndToEnd, PushedEventsReachTheCachesBeforeSubscribersAndTheSessionEndsCleanly)
{
    ASSERT_NO_FATAL_FAILURE(StartSession(3));
    EXPECT_EQ(session->GetUserId(), kUser);
    ASSERT_NE(session->GetInstCollection()->FindInstrument(kFirstInstrument + 2), nullptr);
    const std::vector<std::wstring> asked = Commands();
    const auto instruments = std::find(asked.begin(), asked.end(), L"GET INSTRUMENTS");
    const auto prices = std::find(asked.begin(), asked.end(), L"GET ALL PRICES");
    EXPECT_LT(instruments, prices);
    ASSERT_NE(prices, asked.end());
    // Logged in, the server time refresher asks for the server's clock
    // besides the load's own question.
    EXPECT_TRUE(server.WaitUntil([&] {
        const std::vector<std::wstring> now = Commands();
        return std::count(now.begin(), now.end(), L"GET GMT") == 2;
    }));

    const CInstLocator instrument(kFirstInstrument, 0, 0, 0, 0);
    CTopOfBookRegistry::CRequest watched(*m_topOfBook, kAccount, instrument);

    std::vector<std::unique_ptr<CBaseAction>> inserts;
    inserts.push_back(std::make_unique<CPriceInsAction>(Order(kFirstInstrument, 1, kAskSide, 101), 1));
    inserts.push_back(std::make_unique<CPriceInsAction>(Order(kFirstInstrument, 2, kAskSide, 100, 10, 1), 1));
    server.Push(Package(std::move(inserts)));
    ASSERT_TRUE(DispatchUntil([this] { return m_probe->heard.size() == 2; }));

    server.Push(Package(std::make_unique<CPriceUpdAction>(std::shared_ptr<CZQRecord>(Order(kFirstInstrument, 1, kAskSide, 101)),
                                                          Order(kFirstInstrument, 1, kAskSide, 99, 4), 2)));
    ASSERT_TRUE(DispatchUntil([this] { return m_probe->heard.size() == 3; }));

    server.Push(Package(std::make_unique<CPriceDelAction>(pricestest::Locator(1, kMatchingEngine),
                                                          CActionTarget(kOwnCompany, kUser, kUser, 0, 0),
                                                          CSystemTime::Now(), 57007)));
    ASSERT_TRUE(DispatchUntil([this] { return m_probe->heard.size() == 4; }));

    CDealRecord deal;
    server.Push(Package(std::make_unique<CDealConfirmAction>(deal)));
    ASSERT_TRUE(DispatchUntil([this] { return m_probe->heard.size() == 5; }));

    EXPECT_EQ(m_probe->heard, (std::vector<std::string>{
                                  "insert 1 q10 tradable live 1 best 1",
                                  "insert 2 q10 tradable live 1 best 2",
                                  "update 1 q4 tradable live 1 best 1",
                                  "delete 1 gone live 0 best 2",
                                  "deal cached",
                              }));
    EXPECT_EQ(Registry().GetRecordCount(), 1u);

    // Disconnecting tells the server and takes the session out of the
    // collection and the top-of-book registry.
    session.reset();
    EXPECT_FALSE(core->GetSessionCollection().FindSession(CSessionLocator(kAccount)));
    EXPECT_FALSE(m_topOfBook->FindCalculator(kAccount, instrument));
    const std::vector<std::wstring> commands = Commands();
    EXPECT_EQ(commands.back(), L"USER DISCONNECT");
}

TEST_F(SessionEndToEnd, LoadsTenThousandInstrumentsAndTwoHundredThousandPrices)
{
    constexpr uint32_t kInstruments = 10000;
    constexpr int32_t kPricesPerInstrument = 20;
    constexpr int32_t kPricesPerPackage = 5000;

    const auto started = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(StartSession(kInstruments));
    const auto loaded = std::chrono::steady_clock::now();

    // The server pushes the prices in packages of 5000: half bids, half
    // asks, every instrument.
    int32_t order = 0;
    std::vector<std::unique_ptr<CBaseAction>> actions;
    for (uint32_t instrument = kFirstInstrument; instrument < kFirstInstrument + kInstruments; ++instrument)
        for (int32_t level = 0; level < kPricesPerInstrument; ++level)
        {
            const int32_t side = level % 2 ? kAskSide : kBidSide;
            actions.push_back(
                std::make_unique<CPriceInsAction>(Order(instrument, ++order, side, 100 + level, 10, 1), 1));
            if (actions.size() == kPricesPerPackage)
            {
                server.Push(Package(std::move(actions)));
                actions.clear();
            }
        }
    const auto pushed = std::chrono::steady_clock::now();
    const std::size_t total = static_cast<std::size_t>(kInstruments) * kPricesPerInstrument;
    ASSERT_TRUE(DispatchUntil([&] { return Registry().GetRecordCount() == total; }, std::chrono::minutes(5)));
    const auto applied = std::chrono::steady_clock::now();

    EXPECT_EQ(Registry().GetPriceListCount(), kInstruments);
    const CInstLocator last(kFirstInstrument + kInstruments - 1, 0, 0, 0, 0);
    CInstPriceList* list = Registry().FindInstPriceList(last);
    ASSERT_NE(list, nullptr);
    CInstPriceList::CRecordPointers records;
    EXPECT_EQ(list->CollectAllRecords(records), static_cast<std::size_t>(kPricesPerInstrument));

    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    const auto ms = [](auto span) { return duration_cast<milliseconds>(span).count(); };
    std::cout << "load: static data with " << kInstruments << " instruments " << ms(loaded - started) << " ms; "
              << total << " prices pushed " << ms(pushed - loaded) << " ms, applied by " << ms(applied - loaded)
              << " ms after the static data" << std::endl;
    RecordProperty("static_data_ms", static_cast<int>(ms(loaded - started)));
    RecordProperty("prices_ms", static_cast<int>(ms(applied - loaded)));
}
}
