// The newest deals of each instrument: the limit trims the oldest (the
// lowest deal locator among equal times), a deal held already is replaced,
// and the session's side keeps live deals and removes the others.

#include "tests/trading/deals/DealsTesting.h"

#include "trading/deals/InstrumentDealCache.h"

namespace
{
using namespace dealstest;

class Observer : public Zentry::ServerConnection::IInstrumentDealObserver
{
public:
    void DealAdded(const CDealPtr& deal) override { told.push_back("added " + Text(deal)); }
    void DealRemoved(const CDealPtr& deal) override { told.push_back("removed " + Text(deal)); }
    static std::string Text(const CDealPtr& deal)
    {
        const CSystemTime& time = deal->GetDealTime();
        return std::to_string(deal->GetDealKey().GetDealId().Get()) + "@" + std::to_string(time.wHour) + ":" +
               std::to_string(time.wMinute);
    }
    std::vector<std::string> told;
};

std::vector<uint32_t> Newest(const CInstrumentDealCache& cache, uint32_t instrument, uint32_t count = 0)
{
    CInstrumentDealCache::CDealList deals;
    cache.GetDeals(CInstLocator(instrument, 0, 0, 0, 0), deals, count);
    return Ids(deals);
}
}

TEST(InstrumentDealCache, KeepsTheNewestDealsOfEachInstrumentUpToItsLimit)
{
    CInstrumentDealCache cache(2);
    Observer observer;
    cache.RegisterObserver(CInstLocator(5, 0, 0, 0, 0), observer);
    cache.AddDeal(Deal({.id = 1, .time = At(10, 0)}));
    cache.AddDeal(Deal({.id = 2, .time = At(10, 2)}));
    cache.AddDeal(Deal({.id = 3, .time = At(10, 1)}));
    EXPECT_EQ(observer.told, (std::vector<std::string>{"added 1@10:0", "added 2@10:2", "added 3@10:1", "removed 1@10:0"}));
    EXPECT_EQ(Newest(cache, 5), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(Newest(cache, 5, 1), std::vector<uint32_t>{2});

    // A deal held already: the old record goes, the new one comes.
    observer.told.clear();
    cache.AddDeal(Deal({.id = 3, .time = At(10, 5)}));
    EXPECT_EQ(observer.told, (std::vector<std::string>{"removed 3@10:1", "added 3@10:5"}));
    EXPECT_EQ(Newest(cache, 5), (std::vector<uint32_t>{3, 2}));

    // Equal times: the lowest locator goes first; other instruments keep
    // their own deals.
    cache.AddDeal(Deal({.id = 9, .time = At(11, 0), .instrument = 6}));
    cache.AddDeal(Deal({.id = 8, .time = At(11, 0), .instrument = 6}));
    cache.AddDeal(Deal({.id = 7, .time = At(11, 0), .instrument = 6, .engine = 2}));
    EXPECT_EQ(Newest(cache, 6), (std::vector<uint32_t>{7, 9}));
    CInstrumentDealCache::CDealList all;
    cache.GetAllDeals(all, 1);
    EXPECT_EQ(Ids(all), (std::vector<uint32_t>{3, 7}));
    EXPECT_TRUE(Newest(cache, 4).empty());
}

TEST(InstrumentDealCache, TheSessionsDealsAreKeptWhenLiveAndRemovedOtherwise)
{
    CInstrumentDealCache cache(100);
    Observer observer;
    cache.Subscribe(&observer);
    const auto deal = Deal({.id = 1});
    cache.AddDeal(*deal, true);
    // The cache holds its own copy.
    EXPECT_NE(cache.FindDeal(deal->GetInstLocator(), deal->GetDealKey()).get(), deal.get());
    cache.AddDeal(*deal, false);
    EXPECT_EQ(cache.FindDeal(deal->GetInstLocator(), deal->GetDealKey()), nullptr);
    EXPECT_EQ(cache.RemoveDeal(*deal), nullptr);
    cache.Unsubscribe(&observer);
    cache.AddDeal(*deal, true);
    EXPECT_EQ(observer.told, (std::vector<std::string>{"added 1@10:0", "removed 1@10:0"}));

    // A rebuild drops the held deals without a word and adds the new ones.
    cache.Subscribe(&observer);
    observer.told.clear();
    cache.Rebuild({Deal({.id = 2}), Deal({.id = 3, .time = At(9, 0)})});
    EXPECT_EQ(observer.told, (std::vector<std::string>{"added 2@10:0", "added 3@9:0"}));
    EXPECT_EQ(Newest(cache, 5), (std::vector<uint32_t>{2, 3}));
}
