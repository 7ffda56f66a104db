// The combination deal chooser at its largest common size: 40 asks of 100
// lots each (minimum and step 1, prices rising by a tick), so the search
// keeps the best combination for each of the 4000 achievable quantities.
//
// - Combination: one Choose over the 40 asks, then one CollectDeals of the
//   largest quantity (ms per search); the search runs in whole lots.
// - CombinationOverPaths: the same with a path predicate of the caller's own
//   (accepting every path), which keeps the search over the map of shared
//   paths: the search as it runs for such a caller.
// - Baseline: a std::map of as many keys (4000 rationals, each the key of a
//   shared node holding a value), built in the same run: the least a search
//   that keeps one shared path per achievable quantity must build.
#include "prices/implied/PriceAdapt.h"
#include "records/RecordExtensionMembers.h"
#include "records/ZQRecordOperations.h"
#include "trading/dealentry/OTCBestDealChooser.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace
{
constexpr int kAsks = 40;
constexpr int64_t kLots = 100;

using CQuantity = CZQRecord::CQuantity;
using CPrice = CZQRecord::CPrice;

class CUnitAdaptor : public CDealChooserPriceAdaptor
{
public:
    CQuantity GetQuantityStep(const CZQRecord&) const override { return CQuantity(1); }
    CQuantity GetMinimumDealQuantity(const CZQRecord&) const override { return CQuantity(1); }
    CQuantity GetMaximumDealQuantity(const CZQRecord& price) const override { return price.GetQuantity(); }
    CQuantity GetMinimumQuantity(const CZQRecord&) const override { return CQuantity(1); }
    CQuantity GetHiddenQuantity(const CZQRecord& price) const override { return price.GetHiddenQuantity(); }
};

const std::vector<std::unique_ptr<CZQRecord>>& Asks()
{
    static const std::vector<std::unique_ptr<CZQRecord>> asks = [] {
        RegisterRecordExtensionMembers();
        InitialiseZQRecordOperations();
        std::vector<std::unique_ptr<CZQRecord>> made;
        for (int i = 0; i < kAsks; ++i)
        {
            auto record = std::make_unique<CZQRecord>(CInstLocator(1, 0, 0, 0, 0), kAskSide);
            record->SetBidAskPrice(kAskSide, CPrice(10000 + i, 100));
            record->SetQuantity(CQuantity(kLots));
            record->SetState(ZQS_FIRM);
            made.push_back(std::move(record));
        }
        return made;
    }();
    return asks;
}

class CAcceptingPredicate : public COTCBestDealChooser::CPathPredicate
{
};

void Search(benchmark::State& state, bool overPaths)
{
    CBestDealChooser::CCandidates prices;
    for (const auto& ask : Asks())
        prices.push_back(ask.get());
    for (auto _ : state)
    {
        COTCBestDealChooser chooser(std::make_unique<CUnitAdaptor>(), false,
                                    overPaths ? std::make_unique<CAcceptingPredicate>() : nullptr, 600000);
        chooser.Choose(prices.begin(), prices.end());
        CBestDealChooser::CDeals deals;
        CPrice average;
        benchmark::DoNotOptimize(chooser.CollectDeals(CQuantity(kAsks * kLots), deals, average));
        if (chooser.SearchedInLots() == overPaths)
        {
            state.SkipWithError("the search did not run as asked");
            return;
        }
    }
    state.SetLabel("40 asks x 100 lots");
}

void Combination(benchmark::State& state) { Search(state, false); }
void CombinationOverPaths(benchmark::State& state) { Search(state, true); }

struct CNode
{
    CQuantity quantity;
    CPrice value;
    std::shared_ptr<const CNode> previous;
};

void Baseline(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::map<CQuantity, std::shared_ptr<const CNode>> keys;
        std::shared_ptr<const CNode> previous;
        for (int64_t q = 1; q <= kAsks * kLots; ++q)
        {
            auto node = std::make_shared<const CNode>(CNode{CQuantity(q), CPrice(q * 100), previous});
            keys.emplace(node->quantity, node);
            previous = node;
        }
        benchmark::DoNotOptimize(keys.size());
    }
    state.SetLabel("std::map of 4000 keys");
}
}

BENCHMARK(Combination)->Unit(benchmark::kMillisecond);
BENCHMARK(CombinationOverPaths)->Unit(benchmark::kMillisecond);
BENCHMARK(Baseline)->Unit(benchmark::kMillisecond);
