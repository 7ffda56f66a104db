// A trading session over the trading layer's own parts (no fakes), against
// the scripted trading server serving a scenario: the load resets both deal
// caches without asking for deals, pushed deals reach the deleted and the
// live cache, the session finds deals of either side, the day's deals load
// on demand, and an instrument's deals are fetched once and kept up to the
// per-instrument limit; a deal summary the server pushes shows in the deal
// summary cells.

#include "tests/trading/deals/DealSessionServer.h"

#include "actions/DealSummaryAction.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestSummaryDisplay.h"
#include "tests/grid/interests/InterestTesting.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "trading/deals/DealSummaryValues.h"
#include "trading/deals/SessionManualDealAnswers.h"

#include "packages/InstrumentPropertiesCommand.h"
#include "packages/InstrumentPropertiesDeltaCommand.h"
#include "prices/registry/ZQRecordReg.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "tests/records/ClientRecordTypes.h"
#include "tests/support/InstrumentGroupBlob.h"
#include "trading/deals/InstrumentDealCache.h"
#include "trading/deals/SessionDealCache.h"
#include "trading/deals/ZentryManualDealAccessibility.h"

namespace
{
using namespace dealstest;
using Zentry::ServerConnection::COrdoSession;

class TradingSession : public DealSessionServer
{
protected:
    void StartSession()
    {
        StartScenarioSession("user Ann secret 34\n"
                             "user bob secret\n"
                             "instrument 5 BUND \"Bund Future\"\n"
                             "price 5 bid 101.25 10\n"
                             "deal 5 buy 101.25 3 09:30:00\n"
                             "deal 5 sell 101.5 4 09:45:00\n");
    }

    CSessionDealCache& DealCache(int32_t side) { return dynamic_cast<CSessionDealCache&>(session->GetDealCache(side)); }

    // How often the session loaded the instrument properties.
    long PropertiesLoads() const
    {
        const std::vector<std::wstring> commands = Commands();
        return std::count(commands.begin(), commands.end(), L"GET ALL INSTRUMENT PROPERTIES");
    }
    // A whole set of the server's properties: the instrument's prices shown
    // with that many decimals.
    static CorePackageTypes::CPackagePtr Properties(uint32_t instrument, uint8_t decimals)
    {
        auto command = CorePackageTypes::AdoptPackage(
            new InstrumentProperties::CCommand(CClientInstrumentPropertiesDB::kUpdateAll));
        auto record = std::make_unique<InstrumentProperties::CRecord>();
        record->Locator = CInstLocator(instrument, 0, 0, 0, 0);
        record->SectionMask = InstrumentProperties::Prices;
        record->PriceDisplayFormat = {decimals, decimals};
        command->Records.push_back(std::move(record));
        return command;
    }
    int BundDecimals() const
    {
        return session->GetTradingDB().GetInstrumentProperties().GetOwnTree().GetPriceDisplayFormat(
            CInstLocator(5, 0, 0, 0, 0)).maxDecimals;
    }
};

class InstrumentObserver : public Zentry::ServerConnection::IInstrumentDealObserver
{
public:
    void DealAdded(const CDealPtr& deal) override { told.push_back("added " + Id(deal)); }
    void DealRemoved(const CDealPtr& deal) override { told.push_back("removed " + Id(deal)); }
    static std::string Id(const CDealPtr& deal) { return std::to_string(deal->GetDealKey().GetDealId().Get()); }
    std::vector<std::string> told;
};
}

TEST_F(TradingSession, TheSessionsDealCachesLoadOnDemandAndFollowPushedDeals)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    EXPECT_EQ(dynamic_cast<const CZQRecordReg&>(session->GetRecordReg()).GetRecordCount(), 1u);
    // The load reset both caches and asked for no deals.
    const std::vector<std::wstring> asked = Commands();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), L"GET DEALS"), 0);
    EXPECT_EQ(DealCache(0).GetMode(), CSessionDealCache::CurrentDeals);
    EXPECT_EQ(DealCache(1).GetMode(), CSessionDealCache::DeletedDeals);
    EXPECT_TRUE(DealCache(0).GetHistory().empty());

    // The day's deals, then a pushed deal and its deletion.
    const auto day = DealCache(0).GetDeals(At(0, 0), At(23, 59, 59, 999));
    EXPECT_EQ(std::distance(day.first, day.second), 2);
    const CDealLocator pushed(1, CDealId(40));
    server.Push(DealsAnswer({Deal({.id = 40, .time = At(10, 0)})}));
    ASSERT_TRUE(DispatchUntil([&] { return session->FindDeal(pushed, 0) != nullptr; }));
    EXPECT_EQ(session->FindDeal(pushed, 1), nullptr);
    EXPECT_EQ(DealCache(0).GetHistory().size(), 3u);
    server.Push(DealsAnswer({Deal({.id = 40, .time = At(10, 0), .kind = DealChangeDelete, .firstFlags = 0x2000})}));
    ASSERT_TRUE(DispatchUntil([&] { return session->FindDeal(pushed, 1) != nullptr; }));
    EXPECT_EQ(session->FindDeal(pushed, 0), nullptr);
    EXPECT_NE(session->FindDeal(CDealLocator(1, CDealId(1)), 0), nullptr);
}

TEST_F(TradingSession, AnInstrumentsDealsAreFetchedOnceAndKeptUpToTheLimit)
{
    settings.perInstrumentDeals = 2;
    ASSERT_NO_FATAL_FAILURE(StartSession());
    auto results = CorePackageTypes::AdoptPackage(new CGetDealsResultsPackage());
    results->GetDeals() = {Deal({.id = 1, .time = At(10, 0)}), Deal({.id = 2, .time = At(10, 2)}),
                           Deal({.id = 3, .time = At(10, 1)})};
    server.ScriptPackage(CGetDealsForInstPackage::Key(), connectiontest::Answer({results}));
    InstrumentObserver observer;
    const CInstLocator instrument(5, 0, 0, 0, 0);
    // The cache's subscribers are told from the first request on.
    auto& cache = dynamic_cast<CInstrumentDealCache&>(*session->GetInstrumentDealCache());
    cache.Subscribe(&observer);
    session->RequestInstrumentDeals(instrument, observer);
    session->RequestInstrumentDeals(instrument, observer);
    EXPECT_EQ(observer.told, (std::vector<std::string>{"added 1", "added 2", "added 3", "removed 1"}));
    CInstrumentDealCache::CDealList deals;
    cache.GetDeals(instrument, deals, 0);
    EXPECT_EQ(Ids(deals), (std::vector<uint32_t>{2, 3}));
    size_t asked = 0;
    for (const auto& received : server.GetReceived())
        if (const auto* query = dynamic_cast<const CGetDealsForInstPackage*>(received.package.get()))
        {
            ++asked;
            EXPECT_EQ(query->GetDealCount(), 2u);
        }
    EXPECT_EQ(asked, 1u);
    // A closing window is heard no more.
    session->GetInstrumentDealCache()->UnregisterObserver(observer);
    session->ApplyDeal(CDealConfirmAction(*Deal({.id = 4, .time = At(11, 0)})));
    EXPECT_EQ(observer.told.size(), 4u);
}

// The scripted market answers the per-instrument deals query itself, as a
// server does: the instrument's newest deals, at most the session's limit.
TEST_F(TradingSession, TheScriptedMarketAnswersAnInstrumentsDealsNewestFirstUpToTheLimit)
{
    settings.perInstrumentDeals = 2;
    ASSERT_NO_FATAL_FAILURE(StartScenarioSession("user Ann secret 34\n"
                                                 "instrument 5 BUND \"Bund Future\"\n"
                                                 "instrument 6 BOBL \"Bobl Future\"\n"
                                                 "deal 5 buy 101.25 3 09:30:00\n"
                                                 "deal 6 sell 99.5 1 10:30:00\n"
                                                 "deal 5 sell 101.5 4 10:15:00\n"
                                                 "deal 5 buy 101.5 2 09:45:00\n"));
    InstrumentObserver observer;
    const CInstLocator instrument(5, 0, 0, 0, 0);
    // Told of every deal the answer brings, of any instrument, in its order.
    auto& cache = dynamic_cast<CInstrumentDealCache&>(*session->GetInstrumentDealCache());
    cache.Subscribe(&observer);
    session->RequestInstrumentDeals(instrument, observer);
    CInstrumentDealCache::CDealList deals;
    cache.GetDeals(instrument, deals, 0);
    ASSERT_EQ(deals.size(), 2u);
    EXPECT_EQ(deals.front()->GetDealTime(), At(10, 15));
    EXPECT_EQ(deals.back()->GetDealTime(), At(9, 45));
    EXPECT_EQ(observer.told, (std::vector<std::string>{"added " + InstrumentObserver::Id(deals.front()),
                                                       "added " + InstrumentObserver::Id(deals.back())}));
    session->GetInstrumentDealCache()->UnregisterObserver(observer);
}

// A window whose instrument's deals the server would not send hears the
// deals pushed since all the same, and the next window that asks for that
// instrument asks the server again.
TEST_F(TradingSession, AWindowWhoseInstrumentsDealsWereRefusedHearsPushedDealsAndTheNextAsksAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    server.ScriptPackage(CGetDealsForInstPackage::Key(),
                         connectiontest::Answer({}, testsupport::HandshakeAnswer{2, false, 0, 0, L"Not now"}));
    InstrumentObserver observer;
    const CInstLocator instrument(5, 0, 0, 0, 0);
    session->RequestInstrumentDeals(instrument, observer);
    session->ApplyDeal(CDealConfirmAction(*Deal({.id = 4, .time = At(11, 0)})));
    EXPECT_EQ(observer.told, (std::vector<std::string>{"added 4"}));

    auto results = CorePackageTypes::AdoptPackage(new CGetDealsResultsPackage());
    results->GetDeals() = {Deal({.id = 1, .time = At(10, 0)})};
    server.ScriptPackage(CGetDealsForInstPackage::Key(), connectiontest::Answer({results}));
    InstrumentObserver next;
    session->RequestInstrumentDeals(instrument, next);
    size_t asked = 0;
    for (const auto& received : server.GetReceived())
        if (dynamic_cast<const CGetDealsForInstPackage*>(received.package.get()))
            ++asked;
    EXPECT_EQ(asked, 2u);
    CInstrumentDealCache::CDealList deals;
    dynamic_cast<CInstrumentDealCache&>(*session->GetInstrumentDealCache()).GetDeals(instrument, deals, 0);
    EXPECT_EQ(Ids(deals), (std::vector<uint32_t>{4, 1}));
    session->GetInstrumentDealCache()->UnregisterObserver(observer);
    session->GetInstrumentDealCache()->UnregisterObserver(next);
}

// Deals awaiting confirmation stay out of an instrument's deals, loaded or
// pushed; a pushed deal that comes to await confirmation leaves them, and
// its confirmation brings it back.
TEST_F(TradingSession, AnInstrumentsDealsLeaveOutDealsAwaitingConfirmation)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    constexpr uint32_t kPending = InitiatorActionPending;
    constexpr uint32_t kConfirmed = ConfirmedByBoth;
    auto results = CorePackageTypes::AdoptPackage(new CGetDealsResultsPackage());
    results->GetDeals() = {Deal({.id = 1, .time = At(10, 0)}),
                           Deal({.id = 2, .time = At(10, 1), .confirmState = kPending}),
                           Deal({.id = 3, .time = At(10, 2), .confirmState = kConfirmed})};
    server.ScriptPackage(CGetDealsForInstPackage::Key(), connectiontest::Answer({results}));
    InstrumentObserver observer;
    const CInstLocator instrument(5, 0, 0, 0, 0);
    session->RequestInstrumentDeals(instrument, observer);
    auto& cache = dynamic_cast<CInstrumentDealCache&>(*session->GetInstrumentDealCache());
    const auto cached = [&] {
        CInstrumentDealCache::CDealList deals;
        cache.GetDeals(instrument, deals, 0);
        return Ids(deals);
    };
    EXPECT_EQ(cached(), (std::vector<uint32_t>{3, 1}));

    const struct
    {
        const char* name;
        uint32_t id;
        uint32_t confirmState;
        std::vector<uint32_t> cached;
    } pushed[] = {
        {"a voice deal awaiting confirmation", 4, kPending, {3, 1}},
        {"a cached deal now awaiting its aggressor", 1, AggressorActionPending, {3}},
        {"that deal confirmed", 1, kConfirmed, {3, 1}},
        {"the voice deal confirmed", 4, kConfirmed, {4, 3, 1}},
    };
    for (const auto& p : pushed)
    {
        SCOPED_TRACE(p.name);
        session->ApplyDeal(CDealConfirmAction(
            *Deal({.id = p.id, .time = At(10, p.id == 4 ? 5 : 0), .confirmState = p.confirmState})));
        EXPECT_EQ(cached(), p.cached);
    }
}

// The manual deal offered by the session's rights, properties and states:
// the scenario's instruments are open (state 0x3: voice deals, no manual
// deals) and its user holds no deal rights.
TEST_F(TradingSession, TheManualDealIsAskedOfTheSessionsOwnData)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    EXPECT_EQ(Zentry::GetManualDealAccess(*session, CInstLocator(5, 0, 0, 0, 0)),
              CommonManualDealUtils::ManualDealNotOffered);
    // The trading objects' answers for a list of the session's instruments
    // (the spread answer reads the general settings).
    testsupport::CScopedToolsOptions options;
    const CSessionManualDealAnswers answers;
    std::vector<CInstLocator> instruments{CInstLocator(5, 0, 0, 0, 0)};
    EXPECT_EQ(answers.GetDealAction(*session, instruments), IManualDealAnswers::NotOffered);
    EXPECT_EQ(answers.GetSpreadDealAction(*session, instruments), IManualDealAnswers::NotOffered);
    answers.KeepDealable(*session, instruments);
    EXPECT_TRUE(instruments.empty());
}

// Pushed instrument properties the session cannot take (an instrument it
// does not know) leave its properties as they were and make it load them
// again from the server, once per refusal; after the load it holds the
// server's set.
TEST_F(TradingSession, RefusedPushedPropertiesAreLoadedAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    ASSERT_EQ(PropertiesLoads(), 1);
    ASSERT_NE(BundDecimals(), 4);
    // The server's set now shows the Bund with four decimals.
    server.ScriptAlways(L"GET ALL INSTRUMENT PROPERTIES", sessiontest::Answer({Properties(5, 4)}));

    for (int refusal = 1; refusal <= 2; ++refusal)
    {
        SCOPED_TRACE(refusal);
        server.Push(Properties(99, 2));
        ASSERT_TRUE(DispatchUntil([&] { return PropertiesLoads() == 1 + refusal; }));
        ASSERT_TRUE(DispatchUntil([&] { return BundDecimals() == 4; }));
    }
}

// A reload that fails leaves the session asking again: the next refused
// change loads the properties anew. A collection delta made against another
// version of the server's set (the session missed one) is a refused change
// too.
TEST_F(TradingSession, EveryRefusedChangeAsksForAReloadAlsoAfterOneFailed)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    ASSERT_EQ(PropertiesLoads(), 1);
    server.Script(L"GET ALL INSTRUMENT PROPERTIES",
                  sessiontest::Answer({}, testsupport::HandshakeAnswer{2, false, 0, 0, L"Rebuilding the set."}));
    server.ScriptAlways(L"GET ALL INSTRUMENT PROPERTIES", sessiontest::Answer({Properties(5, 4)}));
    // The failed load reaches the loop as the load's error.
    std::vector<std::string> errors;
    const auto dispatchUntil = [&](const std::function<bool()>& condition) {
        for (;;)
            try
            {
                return DispatchUntil(condition);
            }
            catch (const std::exception& e)
            {
                errors.push_back(sessiontest::Narrow(GetExceptionMessage(e)));
            }
    };

    server.Push(Properties(99, 2));
    ASSERT_TRUE(dispatchUntil([&] { return PropertiesLoads() == 2 && !errors.empty(); }));
    EXPECT_EQ(errors.front(), "An error occurred whilst retrieving the instrument properties.");
    EXPECT_NE(BundDecimals(), 4);

    server.Push(Properties(99, 2));
    ASSERT_TRUE(dispatchUntil([&] { return PropertiesLoads() == 3; }));
    ASSERT_TRUE(dispatchUntil([&] { return BundDecimals() == 4; }));

    // A delta from a version the session does not hold.
    auto delta = std::make_unique<InstrumentProperties::CCollectionDelta>();
    delta->BaseVersion = GUID{0x5eed, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    delta->TargetVersion = GUID{0x5eed, 1, 2, {3, 4, 5, 6, 7, 8, 9, 11}};
    server.Push(CorePackageTypes::AdoptPackage(new InstrumentProperties::CDeltaCommand(std::move(delta))));
    ASSERT_TRUE(dispatchUntil([&] { return PropertiesLoads() == 4; }));
    EXPECT_EQ(errors.size(), 1u);
}

// Foreign properties the session cannot take (an instrument it does not
// know) make it load them again; a reload that fails the same way says so
// once and asks for no other, and a refused change of the session's own
// properties still loads those again.
TEST_F(TradingSession, AReloadThatFailsAsksForNoOther)
{
    const auto foreign = [](uint32_t instrument) {
        auto command = CorePackageTypes::AdoptPackage(new InstrumentProperties::CCommand(
            CClientInstrumentPropertiesDB::kUpdateForeignProperties));
        auto record = std::make_unique<InstrumentProperties::CRecord>();
        record->Locator = CInstLocator(instrument, 0, 0, 0, 0);
        record->SectionMask = InstrumentProperties::Prices;
        record->OwnerServerId = 9;
        command->Records.push_back(std::move(record));
        return command;
    };
    // A server with upstream gateways: its start loads foreign properties.
    ASSERT_NO_FATAL_FAILURE(StartScenarioSession("serverflags 0x4\n"
                                                 "user Ann secret 34\n"
                                                 "instrument 5 BUND \"Bund Future\"\n",
                                                 [&] {
                                                     server.ScriptAlways(L"GET FOREIGN INSTRUMENT PROPERTIES",
                                                                         sessiontest::Answer({foreign(5)}));
                                                 }));
    const auto loads = [this](const wchar_t* query) {
        const std::vector<std::wstring> commands = Commands();
        return std::count(commands.begin(), commands.end(), query);
    };
    ASSERT_EQ(loads(L"GET FOREIGN INSTRUMENT PROPERTIES"), 1);
    ASSERT_EQ(PropertiesLoads(), 1);
    // A failed load reaches the loop as its error; a session that kept
    // loading would keep failing, so a few errors end the wait.
    std::vector<std::string> errors;
    const auto dispatchUntil = [&](const std::function<bool()>& condition, std::chrono::milliseconds limit) {
        while (errors.size() < 5)
            try
            {
                return DispatchUntil(condition, limit);
            }
            catch (const std::exception& e)
            {
                errors.push_back(sessiontest::Narrow(GetExceptionMessage(e)));
            }
        return false;
    };

    // The server's foreign set now names an instrument the session lacks.
    server.ScriptAlways(L"GET FOREIGN INSTRUMENT PROPERTIES", sessiontest::Answer({foreign(99)}));
    server.Push(foreign(99));
    ASSERT_TRUE(dispatchUntil([&] { return !errors.empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(errors.front(), "Duplicate foreign instrument properties");
    EXPECT_FALSE(dispatchUntil([&] { return loads(L"GET FOREIGN INSTRUMENT PROPERTIES") > 2; },
                               std::chrono::seconds(1)));
    EXPECT_EQ(loads(L"GET FOREIGN INSTRUMENT PROPERTIES"), 2);
    EXPECT_EQ(errors.size(), 1u);

    // The own properties load again after a refused change of theirs.
    server.ScriptAlways(L"GET ALL INSTRUMENT PROPERTIES", sessiontest::Answer({Properties(5, 4)}));
    server.Push(Properties(99, 2));
    ASSERT_TRUE(dispatchUntil([&] { return BundDecimals() == 4; }, std::chrono::seconds(10)));
    EXPECT_EQ(loads(L"GET FOREIGN INSTRUMENT PROPERTIES"), 2);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(TradingSession, APushedDealSummaryShowsInTheDealSummaryCells)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    const CInstLocator instrument(5, 0, 0, 0, 0);
    EXPECT_EQ(CDealSummaryValues::FromSession(*session, instrument), nullptr) << "no summary before the server's";

    // The server's summary of the scenario's two deals: 3 paid at 101.25 at
    // 09:30 (the ask side's block), 4 given at 101.5 at 09:45 (the bid
    // side's), the reference price 100.
    using Rational = OptionalRational::Rational;
    CDealSummary summary(instrument);
    const auto statistics = [](Rational price, Rational quantity, uint16_t minute) {
        CDealSummaryRecord record;
        record.SetField(CDealSummaryRecord::LastPrice, price);
        record.SetField(CDealSummaryRecord::LastQuantity, quantity);
        record.SetField(CDealSummaryRecord::TotalQuantity, quantity);
        record.SetField(CDealSummaryRecord::TotalValue, price * quantity);
        record.SetField(CDealSummaryRecord::TradeCount, Rational(1));
        record.SetLastTradeTime(At(9, minute));
        return record;
    };
    summary.GetSide(2).current = statistics(Rational(405, 4), Rational(3), 30);
    summary.GetSide(1).current = statistics(Rational(203, 2), Rational(4), 45);
    summary.SetPrice(CDealSummary::ReferencePrice, Rational(100), At(0, 0));
    summary.SetLastTradeSide(1);
    summary.SetLastTradeTime(CSystemTime(At(9, 45)));
    auto package = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord());
    auto action = std::make_unique<CDealSummaryAction>();
    action->SetSummary(summary);
    package->AddAction(std::move(action));
    server.Push(package);
    ASSERT_TRUE(DispatchUntil([&] { return CDealSummaryValues::FromSession(*session, instrument) != nullptr; }));

    // The cells read the session's summary through the source the trading
    // layer installs: last price and quantity (the given trade), the paid
    // price, the direction, the day's quantity, the movement from the
    // reference and the day's average price.
    testsupport::CScopedToolsOptions options;
    SetDealSummarySource(&CDealSummaryValues::FromSession);
    interesttest::FakeTradingGrid grid;
    CInterestContext context{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    interesttest::FakeInterest owner(&context, &grid, 1, 1, 0, 1);
    const int32_t fields[] = {1000, 1003, 1001, 1012, 1013, 1067, 1077};
    for (const int32_t field : fields)
        owner.Fields().AddField(field, 3);
    CInterestDealSummaryDisplay display(&context, owner, false, CInterestDealSummaryDisplay::PictureIndicators);
    display.WriteFields(*session, instrument, 0, nullptr);
    SetDealSummarySource({});
    std::wstring cells;
    for (gridmodel::ROWCOL col = 1; col <= std::size(fields); ++col)
        cells += (col > 1 ? L"|" : L"") + grid.GetValueRowCol(1, col);
    EXPECT_EQ(cells, L"101.5|4|101.25|Given|7|1.5|101.39");
}

// The scenario's groups reach the client inside its instrument collection:
// a root group "All Instruments" and each group under it, written as the
// collection's group list; a later price is a price insert numbered after
// the prices a subscription starts with.
TEST(ScenarioMarket, GroupsAndLaterPricesTakeTheServersForms)
{
    // Price records are made as the records' start-up allows.
    CapabilityManifest::impl::CManifestManagerImpl manifests;
    recordstest::EnsureClientRecordTypes(manifests);
    testsupport::ServerScenario scenario;
    std::string error;
    ASSERT_TRUE(testsupport::ParseScenario("instrument 101 BUND \"Bund Future\"\n"
                                           "instrument 102 BOBL \"Bobl Future\"\n"
                                           "group 7 Futures 101 102\n"
                                           "price 101 bid 131.25 50\n"
                                           "push 101 bid 131.26 40 8\n",
                                           scenario, error))
        << error;
    const CInstCollection instruments = testsupport::ScenarioInstruments(scenario);
    CBlobField written(4096, nullptr, 3);
    ASSERT_TRUE(instruments.GetInstrumentGroups().Write(written));
    CBlobField expected(4096, nullptr, 3);
    expected.WriteInt32(2);
    testsupport::WriteInstrumentGroup(expected, 0, 1, {}, L"All Instruments", -1, -1, 0x5347);
    testsupport::WriteInstrumentGroup(expected, 7, 8, {101, 102}, L"Futures", -1, 0, 0x5347);
    const uint8_t* writtenBytes = nullptr;
    const uint8_t* expectedBytes = nullptr;
    uint32_t writtenSize = 0;
    uint32_t expectedSize = 0;
    ASSERT_TRUE(written.GetBuffer(writtenBytes, writtenSize));
    ASSERT_TRUE(expected.GetBuffer(expectedBytes, expectedSize));
    EXPECT_EQ(std::vector<uint8_t>(expectedBytes, expectedBytes + expectedSize),
              std::vector<uint8_t>(writtenBytes, writtenBytes + writtenSize));
    // The instruments trade.
    EXPECT_TRUE(instruments.FindInstrument(101)->HasFlag(CInstTypeBase::FlagLiveInstrument));

    const auto pushed = testsupport::ScenarioPushedPricePackage(scenario, 0);
    const auto* actions = dynamic_cast<const CoreActionTypes::CMultiActionRecord*>(pushed.get());
    ASSERT_NE(actions, nullptr);
    ASSERT_EQ(actions->GetActions().size(), 1u);
    const auto* insert = dynamic_cast<const CPriceInsAction*>(actions->GetActions()[0].get());
    ASSERT_TRUE(insert && insert->GetRecord());
    EXPECT_EQ(insert->GetRecord()->GetPriceLocator().GetOrderId(), COrderId(2));
    EXPECT_EQ(insert->GetRecord()->GetQuantity(), CZQRecord::CQuantity(40));
    EXPECT_EQ(testsupport::ScenarioPushedPricePackage(scenario, 1), nullptr);

    // A generated set goes out as one package, in its order, numbered from
    // the order given.
    std::vector<testsupport::ScenarioPrice> generated(3);
    for (size_t index = 0; index < generated.size(); ++index)
    {
        generated[index].instrument = index == 1 ? 102 : 101;
        generated[index].side = index == 2 ? 2 : 1;
        generated[index].numerator = 13100 + static_cast<int64_t>(index);
        generated[index].denominator = 100;
        generated[index].quantity = 5;
    }
    const auto many = testsupport::ScenarioPriceInsertsPackage(scenario, generated, 500);
    const auto* manyActions = dynamic_cast<const CoreActionTypes::CMultiActionRecord*>(many.get());
    ASSERT_NE(manyActions, nullptr);
    ASSERT_EQ(manyActions->GetActions().size(), 3u);
    for (size_t index = 0; index < generated.size(); ++index)
    {
        const auto* generatedInsert = dynamic_cast<const CPriceInsAction*>(manyActions->GetActions()[index].get());
        ASSERT_TRUE(generatedInsert && generatedInsert->GetRecord());
        const CZQRecord& record = *generatedInsert->GetRecord();
        EXPECT_EQ(record.GetPriceLocator().GetOrderId(), COrderId(500 + static_cast<int32_t>(index)));
        EXPECT_EQ(record.GetInstLocator(), CInstLocator(generated[index].instrument, 0, 0, 0, 0));
        EXPECT_EQ(record.GetSide(), generated[index].side);
        EXPECT_EQ(record.GetPriceValue(), CZQRecord::CPrice(13100 + static_cast<int64_t>(index), 100));
    }
}
