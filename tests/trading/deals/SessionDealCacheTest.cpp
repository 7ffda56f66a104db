// The session's deal history caches and the deal requests behind them,
// against the scripted trading server: "GET DEALS" of every kind with its
// time arguments as the server receives them, the answers read (deal
// confirmations only), failed answers changing nothing, the history's time
// ranges, pushed deals by kind and mode, the confirmation lists, the trim
// at 10000, and the filtered deals query filling a window's cache.

#include "tests/trading/deals/DealsTesting.h"

#include "actions/PriceInsAction.h"
#include "records/ZQRecord.h"
#include "trading/deals/ClientDealCache.h"
#include "trading/deals/DealsQueries.h"
#include "trading/deals/SessionDealCache.h"

namespace
{
using namespace dealstest;
using Requests = std::vector<std::tuple<int32_t, std::wstring, std::wstring>>;

std::vector<uint32_t> RangeIds(const CSessionDealCache::CRange& range)
{
    std::vector<uint32_t> ids;
    for (auto position = range.first; position != range.second; ++position)
        ids.push_back(position->second->GetDealKey().GetDealId().Get());
    return ids;
}

std::vector<uint32_t> HistoryIds(const CSessionDealCache& cache)
{
    return RangeIds({cache.GetHistory().begin(), cache.GetHistory().end()});
}

std::vector<uint32_t> ConfirmationIds(CSessionDealCache& cache)
{
    return RangeIds(cache.GetConfirmationList());
}

class TrimRecorder : public CSessionDealCache::CTrimSubscriber
{
public:
    void DealsTrimmed(const CSessionDealCache::CDealList& removed, CSessionLocator connector) override
    {
        calls.emplace_back(Ids(removed), connector.Get());
    }
    std::vector<std::pair<std::vector<uint32_t>, int32_t>> calls;
};

class SessionDealCacheServer : public DealsServer
{
protected:
    CSessionDealCache live{CSessionDealCache::CurrentDeals};
    CSessionDealCache deleted{CSessionDealCache::DeletedDeals};
};
}

TEST_F(SessionDealCacheServer, GetDealsAsksByKindWithTheServersTimeForm)
{
    AnswerGetDeals({Deal({.id = 1, .time = At(10, 0)}), Deal({.id = 2, .time = At(10, 5, 7, 40)})});
    // A start finds the history empty and asks nothing.
    EXPECT_TRUE(live.Reset(*manager, Id()));
    EXPECT_TRUE(deleted.Reset(*manager, Id()));
    EXPECT_TRUE(GetDealsRequests().empty());

    EXPECT_EQ(RangeIds(live.GetDeals(At(9, 0), At(17, 0))), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(live.GetHorizon(), At(9, 0));
    // Earlier than the horizon: down to just before it, the loaded deals
    // before the held ones.
    AnswerGetDeals({Deal({.id = 3, .time = At(8, 30)})});
    EXPECT_EQ(RangeIds(live.GetDeals(At(8, 0), At(17, 0))), (std::vector<uint32_t>{3, 1, 2}));
    EXPECT_EQ(live.GetHorizon(), At(8, 0));
    // Within what is held: no request.
    EXPECT_EQ(RangeIds(live.GetDeals(At(10, 0), At(17, 0))), (std::vector<uint32_t>{1, 2}));
    live.Refresh();
    live.GetConfirmationList();
    live.GetConfirmationList();
    deleted.GetDeals(At(9, 0), At(17, 0));
    deleted.GetConfirmationList();

    EXPECT_EQ(GetDealsRequests(), (Requests{
                                      {0, L"'20240305 09:00:00:000'", L""},
                                      {0, L"'20240305 08:00:00:000'", L"'20240305 08:59:59:999'"},
                                      {2, L"'20240305 10:05:07:040'", L""},
                                      {3, L"", L""},
                                      {1, L"'20240305 09:00:00:000'", L""},
                                      {4, L"", L""},
                                  }));
}

TEST(DealsQueries, AnAnswerGivesItsDealConfirmationsInOrder)
{
    recordstest::EnsurePriceRecordTypes();
    CoreActionTypes::CMultiActionRecord answer;
    answer.AddAction(std::make_unique<CPriceInsAction>(std::make_unique<CZQRecord>(), 1));
    answer.GetActions().push_back(nullptr);
    answer.AddAction(std::make_unique<CDealConfirmAction>(*Deal({.id = 8})));
    answer.AddAction(std::make_unique<CDealConfirmAction>(*Deal({.id = 4})));
    EXPECT_EQ(Ids(DealsQueries::ReadGetDealsAnswer(answer)), (std::vector<uint32_t>{8, 4}));
}

// No result, a refusal, or an answer that does not read: the request
// fails and the cache stays as it was (the horizon too).
TEST_F(SessionDealCacheServer, AFailedLoadChangesNothing)
{
    const testsupport::ScriptedAnswer failures[] = {
        connectiontest::Answer({}),
        connectiontest::Answer({}, testsupport::HandshakeAnswer{2, false, 0, 0, L"No"}),
        // A multi-action body cut short.
        connectiontest::Answer({CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(
            new testsupport::CRawServerPackage(3, 40, {3, 0, 0}))}),
    };
    for (const testsupport::ScriptedAnswer& failure : failures)
    {
        // A query without its result closes the connection: each case has
        // one of its own.
        Reconnect();
        live.Reset(*manager, Id());
        AnswerGetDeals({Deal({.id = 1, .time = At(10, 0)})});
        live.GetDeals(At(9, 0), At(17, 0));
        server.Script(L"GET DEALS", failure);
        EXPECT_EQ(RangeIds(live.GetDeals(At(8, 0), At(17, 0))), (std::vector<uint32_t>{1}));
        EXPECT_EQ(live.GetHorizon(), At(9, 0));
    }
    EXPECT_EQ(GetDealsRequests().size(), 6u);
}

TEST_F(SessionDealCacheServer, ARangeEndsAtItsTimeUnlessNothingIsLater)
{
    live.Reset(*manager, Id());
    AnswerGetDeals({Deal({.id = 1, .time = At(16, 0)}), Deal({.id = 2, .time = At(17, 0)})});
    EXPECT_EQ(RangeIds(live.GetDeals(At(9, 0), At(17, 0))), (std::vector<uint32_t>{1, 2}));
    live.ApplyDeal(*Deal({.id = 3, .time = At(17, 0, 0, 1)}));
    EXPECT_EQ(RangeIds(live.GetDeals(At(9, 0), At(17, 0))), (std::vector<uint32_t>{1}));
    EXPECT_EQ(RangeIds(live.GetDeals(At(16, 30), At(16, 45))), std::vector<uint32_t>{});
}

// Pushed deals by kind against a loaded history of 09:00.
TEST_F(SessionDealCacheServer, PushedDealsFollowTheirKindAndTheHorizon)
{
    live.Reset(*manager, Id());
    AnswerGetDeals({Deal({.id = 1, .time = At(10, 0)})});
    live.GetDeals(At(9, 0), At(17, 0));
    struct Case
    {
        CDealSpec deal;
        bool result;
        std::vector<uint32_t> history;
    };
    const Case cases[] = {
        // Older than the horizon: not kept, but true.
        {{.id = 2, .time = At(8, 59, 59, 999)}, true, {1}},
        {{.id = 3, .time = At(9, 0)}, true, {3, 1}},
        // The same deal at the same time again is dropped.
        {{.id = 1, .time = At(10, 0)}, false, {3, 1}},
        // Held at another time: the older copy goes.
        {{.id = 1, .time = At(11, 0)}, true, {3, 1}},
        {{.id = 3, .time = At(12, 0), .kind = DealChangeUpdate}, true, {1, 3}},
        {{.id = 1, .kind = DealChangeDelete}, true, {3}},
        {{.id = 3, .kind = 7}, false, {3}},
        {{.id = 3, .kind = DealChangeNone}, false, {3}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(live.ApplyDeal(*Deal(c.deal)), c.result) << c.deal.id;
        EXPECT_EQ(HistoryIds(live), c.history) << c.deal.id;
    }
    // The older deal still reached the confirmation list.
    live.ApplyDeal(*Deal({.id = 4, .time = At(8, 0), .confirmState = 0x10}));
    EXPECT_NE(live.FindDeal(CDealLocator(1, CDealId(4))), nullptr);
    EXPECT_EQ(HistoryIds(live), std::vector<uint32_t>{3});
}

TEST(SessionDealCache, TheDeletedDealsTranslateTheKind)
{
    CSessionDealCache deleted(CSessionDealCache::DeletedDeals);
    // A deal just deleted enters; a deleted deal updated leaves; an insert
    // concerns it not at all.
    EXPECT_TRUE(deleted.ApplyDeal(*Deal({.id = 1, .kind = DealChangeDelete})));
    EXPECT_TRUE(deleted.ApplyDeal(*Deal({.id = 2, .kind = DealChangeDelete})));
    EXPECT_EQ(HistoryIds(deleted), (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(deleted.ApplyDeal(*Deal({.id = 1, .kind = DealChangeUpdate})));
    EXPECT_TRUE(deleted.ApplyDeal(*Deal({.id = 3, .kind = DealChangeInsert, .confirmState = 0x10})));
    EXPECT_TRUE(deleted.ApplyDeal(*Deal({.id = 4, .kind = 0})));
    EXPECT_EQ(HistoryIds(deleted), std::vector<uint32_t>{2});
    EXPECT_EQ(deleted.FindDeal(CDealLocator(1, CDealId(3))), nullptr);
}

TEST(SessionDealCache, TheConfirmationListKeepsItsModesDealsAwaitingConfirmation)
{
    struct Case
    {
        int32_t mode;
        int32_t kind;
        uint32_t confirmState;
        bool kept;
    };
    const Case cases[] = {
        {CSessionDealCache::CurrentDeals, DealChangeInsert, 0x10, true},
        {CSessionDealCache::CurrentDeals, DealChangeUpdate, 0x100, true},
        {CSessionDealCache::CurrentDeals, DealChangeDelete, 0x10, false},
        {CSessionDealCache::CurrentDeals, DealChangeInsert, 0x11, false},
        {CSessionDealCache::CurrentDeals, DealChangeInsert, 0, false},
        {CSessionDealCache::DeletedDeals, DealChangeDelete, 0x10, true},
        {CSessionDealCache::DeletedDeals, DealChangeInsert, 0x10, false},
        {CSessionDealCache::DeletedDeals, DealChangeUpdate, 0x10, false},
    };
    for (const Case& c : cases)
    {
        CSessionDealCache cache(c.mode);
        cache.ApplyDeal(*Deal({.id = 9, .kind = c.kind, .confirmState = c.confirmState}));
        EXPECT_EQ(cache.GetConfirmations().FindDeal(CDealLocator(1, CDealId(9))) != nullptr, c.kept)
            << c.mode << " " << c.kind << " " << c.confirmState;
    }
}

// The session's deal list: the history in time order, then the deals
// awaiting confirmation that the history does not hold.
TEST(SessionDealCache, TheDealListHoldsEachDealOnce)
{
    CSessionDealCache cache(CSessionDealCache::CurrentDeals);
    cache.TakeAnswer({Deal({.id = 2, .time = At(10, 0), .confirmState = 0x10}), Deal({.id = 1, .time = At(9, 0)})},
                     At(8, 0), false);
    cache.TakeConfirmations({Deal({.id = 2, .time = At(10, 0), .confirmState = 0x10}),
                             Deal({.id = 3, .time = At(7, 0), .confirmState = 0x100})});
    EXPECT_EQ(Ids(cache.GetDealList()), (std::vector<uint32_t>{1, 2, 3}));
}

TEST(SessionDealCache, TheHistoryKeepsTheNewest10000AndTellsTheTrim)
{
    CSessionDealCache live(CSessionDealCache::CurrentDeals);
    TrimRecorder recorder;
    live.SetTrimSubscriber(&recorder, true);
    for (uint32_t id = 1; id <= 10000; ++id)
        live.ApplyDeal(*Deal(
            {.id = id,
             .time = At(9, 0) + CSystemTimeSpan(0, 0, 0, static_cast<int16_t>(id / 1000), static_cast<int16_t>(id % 1000))}));
    EXPECT_TRUE(recorder.calls.empty());
    live.ApplyDeal(*Deal({.id = 10001, .time = At(12, 0)}));
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].first, std::vector<uint32_t>{1});
    EXPECT_EQ(live.GetHistory().size(), 10000u);
    live.SetTrimSubscriber(&recorder, false);
    live.Trim(9998);
    EXPECT_EQ(recorder.calls.size(), 1u);
}

TEST_F(SessionDealCacheServer, TheConfirmationListLoadsOnFirstUseAndAgainAfterAFailure)
{
    // Without a querier nothing is asked and the list stays empty.
    EXPECT_TRUE(ConfirmationIds(live).empty());
    EXPECT_TRUE(GetDealsRequests().empty());
    live.Reset(*manager, Id());
    server.Script(L"GET DEALS", connectiontest::Answer({}, testsupport::HandshakeAnswer{2, false, 0, 0, L"No"}));
    EXPECT_TRUE(ConfirmationIds(live).empty());
    AnswerGetDeals({Deal({.id = 5, .time = At(9, 0), .confirmState = 0x10}),
                    Deal({.id = 6, .time = At(8, 0), .confirmState = 0x10})});
    EXPECT_EQ(ConfirmationIds(live), (std::vector<uint32_t>{6, 5}));
    EXPECT_EQ(ConfirmationIds(live), (std::vector<uint32_t>{6, 5}));
    EXPECT_EQ(GetDealsRequests().size(), 2u);
    // A confirmed deal leaves the list.
    live.ApplyDeal(*Deal({.id = 5, .time = At(9, 0), .kind = DealChangeUpdate, .confirmState = 0x1}));
    EXPECT_EQ(ConfirmationIds(live), std::vector<uint32_t>{6});
}

// The window's cache asks with its filter and keeps only what passes it,
// the later form of a deal the answer names twice; its subscribers hear of
// the emptying only, and of a trim to the limit afterwards.
TEST_F(DealsServer, AFilledCacheKeepsOnlyTheAnswersDealsThatPassItsFilter)
{
    class Recorder : public CClientDealCache::CChangeSubscriber
    {
    public:
        void DealAdded(const CDealPtr&) override { told.push_back("added"); }
        void DealRemoved(const CDealPtr& deal) override { told.push_back("removed " + Id(deal)); }
        void DealsRemoved(const CClientDealCache::CDealList& deals) override
        {
            std::string text = "removed";
            for (const CDealPtr& deal : deals)
                text += " " + Id(deal);
            told.push_back(text);
        }
        void Reset() override { told.push_back("reset"); }
        static std::string Id(const CDealPtr& deal) { return std::to_string(deal->GetDealKey().GetDealId().Get()); }
        std::vector<std::string> told;
    } recorder;

    CDealsQueryRecord filter;
    filter.SetDealLimit(1);
    filter.SetStateSelector(CClientDealCache::CurrentDeals);
    filter.SetFromTime(At(0, 0));
    filter.SetToTime(At(23, 0));
    auto results = CorePackageTypes::AdoptPackage(new CGetDealsResultsPackage());
    results->GetDeals() = {Deal({.id = 1}), Deal({.id = 2, .firstFlags = 0x2000}), Deal({.id = 3, .time = At(9, 0)}),
                           Deal({.id = 4, .time = At(8, 0)}), Deal({.id = 4, .time = At(8, 30)})};
    server.ScriptPackage(CGetDealsPackage::Key(), connectiontest::Answer({results}));
    CClientDealCache cache(filter);
    cache.Apply(*Deal({.id = 9}));
    cache.Subscribe(&recorder);
    ASSERT_TRUE(cache.Fill(*manager, Id()));
    std::vector<uint32_t> held;
    class Collect : public CClientDealCache::CForEachDeal
    {
    public:
        explicit Collect(std::vector<uint32_t>& ids) : m_ids(ids) {}
        void Visit(const CDealPtr& deal) override { m_ids.push_back(deal->GetDealKey().GetDealId().Get()); }

    private:
        std::vector<uint32_t>& m_ids;
    } collect(held);
    cache.ForEachDeal(collect);
    EXPECT_EQ(held, (std::vector<uint32_t>{4, 3, 1}));
    EXPECT_EQ(cache.FindDeal(CDealLocator(1, CDealId(4)))->GetDealTime(), At(8, 30));
    EXPECT_EQ(recorder.told, std::vector<std::string>{"reset"});
    cache.TrimToLimit();
    EXPECT_EQ(recorder.told, (std::vector<std::string>{"reset", "removed 4 3"}));
    const CGetDealsPackage* sent = nullptr;
    for (const auto& received : server.GetReceived())
        if (const auto* query = dynamic_cast<const CGetDealsPackage*>(received.package.get()))
            sent = query;
    ASSERT_NE(sent, nullptr);
    EXPECT_TRUE(sent->GetQuery() == filter);

    // Without an answer the fill fails and the cache is empty.
    server.ScriptPackage(CGetDealsPackage::Key(), connectiontest::Answer({}));
    EXPECT_FALSE(cache.Fill(*manager, Id()));
    EXPECT_EQ(cache.GetCount(), 0u);
}
