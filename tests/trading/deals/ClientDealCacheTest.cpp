// A deal window's cache: pushed deals by kind and category, its filter, the
// order and limit it keeps, what its subscribers are told; and the pulsing
// form that hands a window the changes in batches on a loop timer.

#include "tests/trading/deals/DealsTesting.h"

#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"
#include "trading/deals/ClientDealCache.h"
#include "trading/deals/PulsingClientDealCache.h"

#include <climits>

namespace
{
using namespace dealstest;

std::string IdText(const CDealPtr& deal)
{
    return std::to_string(deal->GetDealKey().GetDealId().Get());
}

class Recorder : public CClientDealCache::CChangeSubscriber
{
public:
    void DealAdded(const CDealPtr& deal) override { told.push_back("added " + IdText(deal)); }
    void DealRemoved(const CDealPtr& deal) override { told.push_back("removed " + IdText(deal)); }
    void DealsRemoved(const CClientDealCache::CDealList& deals) override
    {
        std::string text = "removed";
        for (const CDealPtr& deal : deals)
            text += " " + IdText(deal);
        told.push_back(text + " together");
    }
    void Reset() override { told.push_back("reset"); }
    std::vector<std::string> told;
};

std::vector<uint32_t> Held(const CClientDealCache& cache)
{
    class Collect : public CClientDealCache::CForEachDeal
    {
    public:
        void Visit(const CDealPtr& deal) override { ids.push_back(deal->GetDealKey().GetDealId().Get()); }
        std::vector<uint32_t> ids;
    } collect;
    cache.ForEachDeal(collect);
    return collect.ids;
}

CDealsQueryRecord Filter(int32_t category, uint32_t limit = 100)
{
    CDealsQueryRecord filter;
    filter.SetStateSelector(category);
    filter.SetDealLimit(limit);
    filter.SetFromTime(At(0, 0));
    filter.SetToTime(At(23, 59));
    return filter;
}

constexpr uint32_t kDeleted = 0x2000;
}

// Each case starts from a cache of the category to which deal 1 (a current
// deal; deleted for category 1, awaiting confirmation for 2) was applied,
// and applies one deal.
TEST(ClientDealCache, AppliesAPushedDealByItsKindAndTheCategory)
{
    struct Case
    {
        int32_t category;
        CDealSpec deal;
        bool result;
        std::vector<std::string> told;
        std::vector<uint32_t> held;
    };
    const Case cases[] = {
        {0, {.id = 2}, true, {"added 2"}, {1, 2}},
        {0, {.id = 2, .firstFlags = kDeleted}, false, {}, {1}},
        {0, {.id = 1, .kind = DealChangeUpdate, .firstFlags = kDeleted}, true, {"removed 1"}, {}},
        {0, {.id = 2, .kind = DealChangeUpdate, .firstFlags = kDeleted}, false, {}, {1}},
        {0, {.id = 1, .kind = DealChangeDelete}, true, {"removed 1"}, {}},
        {0, {.id = 2, .kind = DealChangeDelete}, false, {}, {1}},
        {1, {.id = 2, .kind = DealChangeDelete, .firstFlags = kDeleted}, true, {"added 2"}, {1, 2}},
        // A delete of a deal held already replaces it: one entry stays.
        {1, {.id = 1, .time = At(11, 0), .kind = DealChangeDelete, .firstFlags = kDeleted}, true,
         {"removed 1", "added 1"}, {1}},
        {1, {.id = 2, .kind = DealChangeDelete}, false, {}, {1}},
        {2, {.id = 1, .kind = DealChangeDelete}, true, {"removed 1"}, {}},
        {3, {.id = 1, .kind = DealChangeDelete, .firstFlags = kDeleted}, true, {"removed 1", "added 1"}, {1}},
        // Outside the categories nothing passes: a cache of one stays empty.
        {7, {.id = 1, .kind = DealChangeDelete}, false, {}, {}},
        {7, {.id = 1, .kind = DealChangeUpdate}, false, {}, {}},
        {0, {.id = 1, .kind = DealChangeNone}, false, {}, {1}},
        {0, {.id = 1, .kind = 4}, false, {}, {1}},
    };
    for (const Case& c : cases)
    {
        CClientDealCache cache(Filter(c.category));
        cache.Apply(*Deal({.id = 1, .firstFlags = c.category == 1 ? kDeleted : 0u,
                           .confirmState = c.category == 2 ? 0x10u : 0u}));
        Recorder recorder;
        cache.Subscribe(&recorder);
        EXPECT_EQ(cache.Apply(*Deal(c.deal)), c.result) << c.category << " " << c.deal.id << " " << c.deal.kind;
        EXPECT_EQ(recorder.told, c.told) << c.category << " " << c.deal.id << " " << c.deal.kind;
        EXPECT_EQ(Held(cache), c.held) << c.category << " " << c.deal.id << " " << c.deal.kind;
    }
}

TEST(ClientDealCache, KeepsDealTimeOrderWithinItsLimitAndTellsWhatLeft)
{
    CClientDealCache cache(Filter(0, 3));
    Recorder recorder;
    cache.Subscribe(&recorder);
    cache.Subscribe(&recorder);
    // Equal times go after every deal of their time.
    for (const CDealSpec& deal : {CDealSpec{.id = 1, .time = At(10, 0)}, CDealSpec{.id = 2, .time = At(10, 0)},
                                  CDealSpec{.id = 3, .time = At(9, 0)}})
        cache.Apply(*Deal(deal));
    EXPECT_EQ(Held(cache), (std::vector<uint32_t>{3, 1, 2}));
    recorder.told.clear();
    cache.Apply(*Deal({.id = 4, .time = At(11, 0)}));
    EXPECT_EQ(recorder.told, (std::vector<std::string>{"added 4", "removed 3"}));
    EXPECT_EQ(cache.FindDeal(CDealLocator(1, CDealId(3))), nullptr);
    ASSERT_NE(cache.FindDeal(CDealLocator(1, CDealId(4))), nullptr);

    // A limit of 0 empties the cache at every insert.
    CClientDealCache none(Filter(0, 0));
    Recorder emptied;
    none.Subscribe(&emptied);
    EXPECT_TRUE(none.Apply(*Deal({.id = 1})));
    EXPECT_EQ(emptied.told, (std::vector<std::string>{"added 1", "reset"}));
    EXPECT_EQ(none.GetCount(), 0u);

    // Clearing tells one reset, and nothing when there is nothing to clear.
    recorder.told.clear();
    cache.Clear();
    cache.Clear();
    EXPECT_EQ(recorder.told, std::vector<std::string>{"reset"});
    cache.Unsubscribe(&recorder);
    cache.Apply(*Deal({.id = 5}));
    EXPECT_EQ(recorder.told, std::vector<std::string>{"reset"});
}

TEST(ClientDealCache, TheFilterTestsEachOfItsFields)
{
    using Party = CDealsQueryRecord::EPartyId;
    struct Case
    {
        const char* name;
        std::function<void(CDealsQueryRecord&)> filter;
        std::function<void(CDealRecord&)> deal;
        bool passes;
    };
    const auto party = [](CDealParty& p, int32_t trader, int32_t company, int32_t broker, int32_t user) {
        p.TraderId = trader;
        p.CompanyId = company;
        p.BrokerId = broker;
        p.UserId = user;
    };
    const auto parties = [party](CDealRecord& deal) {
        party(deal.GetInitiator(), 11, 12, 13, 14);
        party(deal.GetAggressor(), 21, 22, 23, 24);
    };
    const Case cases[] = {
        {"open deal", [](auto&) {}, [](auto&) {}, true},
        {"awaiting confirmation", [](auto&) {}, [](CDealRecord& d) { d.SetConfirmState(0x10); }, false},
        {"unconfirmed category", [](auto& f) { f.SetStateSelector(2); },
         [](CDealRecord& d) { d.SetConfirmState(0x100); }, true},
        {"every deal", [](auto& f) { f.SetStateSelector(3); }, [](CDealRecord& d) { d.SetFlagWords(0x2000, 0); }, true},
        {"before the range", [](auto& f) { f.SetFromTime(At(10, 0, 0, 1)); }, [](auto&) {}, false},
        {"at the range's end", [](auto& f) { f.SetToTime(At(10, 0)); }, [](auto&) {}, true},
        {"last update in range", [](auto& f) {
             f.SetUseLastUpdateTime(true);
             f.SetFromTime(At(11, 0));
         },
         [](CDealRecord& d) { d.SetLastUpdateTime(At(11, 30)); }, true},
        {"below the lowest id", [](auto& f) { f.SetLowestDealId(5); }, [](auto&) {}, false},
        {"at the lowest id", [](auto& f) { f.SetLowestDealId(1); }, [](auto&) {}, true},
        {"initiator company", [](auto& f) { f.SetPartyId(Party::InitiatorCompanyId, 12); }, parties, true},
        {"another initiator user", [](auto& f) { f.SetPartyId(Party::InitiatorUserId, 24); }, parties, false},
        {"aggressor broker", [](auto& f) { f.SetPartyId(Party::AggressorBrokerId, 23); }, parties, true},
        {"other side", [](auto& f) { f.SetDealSide(2); }, [](auto&) {}, false},
        // Side 1: the initiator bought.
        {"traded as the buyer", [](auto& f) {
             f.SetSideCompanyId(12);
             f.SetPartySide(1);
         },
         parties, true},
        {"traded as the seller", [](auto& f) {
             f.SetSideCompanyId(12);
             f.SetPartySide(2);
         },
         parties, false},
        {"traded as either by the user id", [](auto& f) { f.SetSideTraderId(24); }, parties, true},
        {"traded as no party", [](auto& f) {
             f.SetSideBrokerId(13);
             f.SetPartySide(3);
         },
         parties, false},
        {"traded as ignored with a side", [](auto& f) {
             f.SetSideBrokerId(99);
             f.SetDealSide(1);
         },
         parties, true},
        {"another instrument", [](auto& f) { f.AddInstrument(CInstLocator(6, 0, 0, 0, 0)); }, [](auto&) {}, false},
        {"any instrument", [](auto& f) {
             f.AddInstrument(CInstLocator(6, 0, 0, 0, 0));
             f.AddInstrument(CInstLocator(INT_MAX, 0, 0, 0, 0));
         },
         [](auto&) {}, true},
    };
    for (const Case& c : cases)
    {
        CDealsQueryRecord filter = Filter(0);
        c.filter(filter);
        const auto deal = Deal({.id = 3});
        c.deal(*deal);
        EXPECT_EQ(CClientDealCache::PassesFilter(filter, *deal), c.passes) << c.name;
    }
}

namespace
{
class PulseRecorder : public CPulsingClientDealCache::CPulsingChangeSubscriber
{
public:
    explicit PulseRecorder(const testsupport::FakeMonotonicClock& clock) : m_clock(clock) {}
    void DealsChanged(const CPulsingClientDealCache::CPulseQueue& events) override
    {
        std::string text = std::to_string(m_clock.NowMs()) + ":";
        for (const auto& event : events)
            text += (event.kind == CPulsingClientDealCache::DealWasAdded ? " +" : " -") + IdText(event.deal);
        told.push_back(text);
    }
    void Reset() override { told.push_back(std::to_string(m_clock.NowMs()) + ": reset"); }
    std::vector<std::string> told;

private:
    const testsupport::FakeMonotonicClock& m_clock;
};

class PulsingCache : public ::testing::Test
{
protected:
    void Run(uint64_t totalMs)
    {
        for (uint64_t passed = 0; passed < totalMs; passed += 10)
        {
            clock.Advance(10);
            loop.Pump();
        }
    }

    testsupport::FakeMonotonicClock clock;
    testsupport::PumpedWindowLoop loop{clock};
    CPulsingClientDealCache cache{Filter(0, 2), 300, loop};
    PulseRecorder window{clock};
};
}

TEST_F(PulsingCache, ABurstOfDealsReachesTheWindowInOnePulse)
{
    cache.AddPulseSubscriber(&window);
    cache.Apply(*Deal({.id = 1, .time = At(10, 0)}));
    Run(10);
    cache.Apply(*Deal({.id = 2, .time = At(10, 1)}));
    Run(400);
    // The insert that pushes the oldest out: the new deal, then the oldest.
    cache.Apply(*Deal({.id = 3, .time = At(10, 2)}));
    // A deal that changes nothing still pulses, with nothing in it.
    Run(400);
    cache.Apply(*Deal({.id = 4, .firstFlags = kDeleted}));
    Run(400);
    EXPECT_EQ(window.told, (std::vector<std::string>{"300: +1 +2", "710: +3 -1", "1110:"}));
}

TEST_F(PulsingCache, AResetIsNotDelayedAndDropsWhatWasQueued)
{
    cache.AddPulseSubscriber(&window);
    cache.Apply(*Deal({.id = 1}));
    Run(100);
    cache.Clear();
    Run(500);
    EXPECT_EQ(window.told, std::vector<std::string>{"100: reset"});
    EXPECT_FALSE(cache.IsArmed());
}

TEST_F(PulsingCache, ASecondWindowGetsOnlyWhatComesAfterIt)
{
    PulseRecorder second{clock};
    cache.AddPulseSubscriber(&window);
    cache.Apply(*Deal({.id = 1}));
    Run(50);
    cache.AddPulseSubscriber(&second);
    EXPECT_EQ(window.told, std::vector<std::string>{"50: +1"});
    EXPECT_TRUE(second.told.empty());
    Run(500);
    EXPECT_EQ(window.told.size(), 1u);
    cache.Remove(*Deal({.id = 1}));
    Run(300);
    EXPECT_EQ(second.told, std::vector<std::string>{"850: -1"});
    cache.RemovePulseSubscriber(&second);
    cache.Apply(*Deal({.id = 2}));
    Run(300);
    EXPECT_EQ(second.told.size(), 1u);
    EXPECT_EQ(window.told, (std::vector<std::string>{"50: +1", "850: -1", "1150: +2"}));
}
