// The deal caches at volume: a stream of 100000 pushed deals (88 % new
// deals, 10 % updates of a recent deal, 2 % deletions; deal times rising a
// second a deal, 5 % of them up to a minute late), each applied as the
// session applies a pushed deal, timed one by one (p50 and p99 per deal):
//
// - SessionDealCache: the session's current-deals history (its 10000 cap).
// - InstrumentDealCache: the per-instrument deals over 500 instruments with
//   a limit of 200 each (live deals added, deleted ones removed).
// - ClientDealCache: a window's cache whose filter passes half the deals
//   (one of the two sides), limit 10000.
// - Baseline: the same stream into a std::multimap by deal time with a
//   std::unordered_map locator index, capped at 10000 from the oldest, each
//   deal copied as the caches copy it: the least a time-ordered, indexed,
//   bounded cache can do.
#include "records/DealRecord.h"
#include "records/DealRecordFrontEndMetadata.h"
#include "records/DealRecordMemberTypes.h"
#include "trading/deals/ClientDealCache.h"
#include "trading/deals/DealTimeline.h"
#include "trading/deals/InstrumentDealCache.h"
#include "trading/deals/SessionDealCache.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr size_t kStream = 100000;
constexpr uint32_t kInstruments = 500;
constexpr size_t kCap = 10000;

void InitialiseDeals()
{
    static const bool done = [] {
        if (!DealRecordMemberTypes::GetDealRecordFactory().IsFinalised())
        {
            RegisterDealRecordFrontEndMetadata();
            InitialiseDealRecordType();
        }
        return true;
    }();
    (void)done;
}

// The stream, made once: every record as the server pushes it.
const std::vector<std::unique_ptr<CDealRecord>>& Stream()
{
    static const std::vector<std::unique_ptr<CDealRecord>> stream = [] {
        InitialiseDeals();
        std::mt19937 random(7);
        std::vector<std::unique_ptr<CDealRecord>> made;
        made.reserve(kStream);
        std::vector<const CDealRecord*> recent;
        const CSystemTime start(2024, 3, 0, 5, 0, 0, 0, 0);
        uint32_t nextId = 1;
        for (size_t i = 0; i < kStream; ++i)
        {
            const uint32_t kind = random() % 100;
            std::unique_ptr<CDealRecord> deal;
            if (kind < 12 && !recent.empty())
            {
                deal = recent[random() % recent.size()]->Clone();
                deal->SetChangeKind(kind < 2 ? DealChangeDelete : DealChangeUpdate);
                deal->SetLastUpdateTime(start + CSystemTimeSpan(static_cast<double>(i) / 86400.0));
            }
            else
            {
                deal = std::make_unique<CDealRecord>();
                deal->SetDealKey(1, CDealId(nextId++));
                deal->SetInstLocator(CInstLocator(1 + random() % kInstruments, 0, 0, 0, 0));
                deal->SetSide(1 + static_cast<int32_t>(random() % 2));
                // A second a deal; one in twenty up to a minute late.
                double seconds = static_cast<double>(i);
                if (random() % 20 == 0)
                    seconds -= 1 + random() % 60;
                const CSystemTime time = start + CSystemTimeSpan(std::max(seconds, 0.0) / 86400.0);
                deal->SetDealTime(time);
                deal->SetLastUpdateTime(time);
                deal->SetChangeKind(DealChangeInsert);
            }
            made.push_back(std::move(deal));
            if (made.back()->GetChangeKind() == DealChangeInsert)
            {
                recent.push_back(made.back().get());
                if (recent.size() > 1000)
                    recent.erase(recent.begin());
            }
        }
        return made;
    }();
    return stream;
}

double Percentile(std::vector<double>& samples, double fraction)
{
    if (samples.empty())
        return 0;
    const auto at = samples.begin() + static_cast<std::ptrdiff_t>(fraction * static_cast<double>(samples.size() - 1));
    std::nth_element(samples.begin(), at, samples.end());
    return *at;
}

// Runs the stream through the cache's apply, timing each deal.
template <typename Make, typename Apply> void RunStream(benchmark::State& state, Make make, Apply apply)
{
    const auto& stream = Stream();
    std::vector<double> samples;
    // By change kind: delete, update, insert.
    std::vector<double> byKind[4];
    samples.reserve(stream.size());
    for (auto _ : state)
    {
        samples.clear();
        for (auto& kind : byKind)
            kind.clear();
        auto cache = make();
        double elapsed = 0;
        for (const auto& deal : stream)
        {
            const auto begin = Clock::now();
            benchmark::DoNotOptimize(apply(*cache, *deal));
            const double ns = std::chrono::duration<double, std::nano>(Clock::now() - begin).count();
            samples.push_back(ns);
            byKind[deal->GetChangeKind() & 3].push_back(ns);
            elapsed += ns;
        }
        state.SetIterationTime(elapsed * 1e-9);
    }
    state.counters["insert_p99_ns"] = Percentile(byKind[DealChangeInsert], 0.99);
    state.counters["update_p99_ns"] = Percentile(byKind[DealChangeUpdate], 0.99);
    state.counters["delete_p99_ns"] = Percentile(byKind[DealChangeDelete], 0.99);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    double sum = 0;
    for (const double sample : samples)
        sum += sample;
    state.counters["deal_mean_ns"] = sum / static_cast<double>(samples.size());
    state.counters["deal_p50_ns"] = Percentile(samples, 0.5);
    state.counters["deal_p99_ns"] = Percentile(samples, 0.99);
}

void SessionDealCache(benchmark::State& state)
{
    RunStream(
        state, [] { return std::make_unique<CSessionDealCache>(CSessionDealCache::CurrentDeals); },
        [](CSessionDealCache& cache, const CDealRecord& deal) { return cache.ApplyDeal(deal); });
}

void InstrumentDealCache(benchmark::State& state)
{
    RunStream(
        state, [] { return std::make_unique<CInstrumentDealCache>(200); },
        [](CInstrumentDealCache& cache, const CDealRecord& deal) {
            cache.AddDeal(deal, deal.GetChangeKind() != DealChangeDelete);
            return true;
        });
}

void ClientDealCache(benchmark::State& state)
{
    CDealsQueryRecord filter;
    filter.SetStateSelector(CClientDealCache::AllDeals);
    filter.SetDealLimit(kCap);
    filter.SetDealSide(1);
    filter.SetToTime(CDealsQueryRecord::kLatestTime);
    RunStream(
        state, [&filter] { return std::make_unique<CClientDealCache>(filter); },
        [](CClientDealCache& cache, const CDealRecord& deal) { return cache.Apply(deal); });
}

// The least a time-ordered, indexed, bounded cache does.
class CBaselineCache
{
public:
    bool Apply(const CDealRecord& deal)
    {
        const auto held = m_index.find(deal.GetDealKey());
        const bool found = held != m_index.end();
        if (found)
        {
            m_byTime.erase(held->second);
            m_index.erase(held);
        }
        if (deal.GetChangeKind() == DealChangeDelete)
            return found;
        auto copy = std::make_shared<const CDealRecord>(deal);
        m_index.emplace(deal.GetDealKey(), m_byTime.emplace(deal.GetDealTime(), std::move(copy)));
        if (m_byTime.size() > kCap)
        {
            m_index.erase(m_byTime.begin()->second->GetDealKey());
            m_byTime.erase(m_byTime.begin());
        }
        return true;
    }

private:
    using CByTime = std::multimap<CSystemTime, std::shared_ptr<const CDealRecord>, CDealTimeline::CTimeLess>;
    CByTime m_byTime;
    std::unordered_map<CDealLocator, CByTime::iterator, CDealLocatorHash> m_index;
};

void Baseline(benchmark::State& state)
{
    RunStream(
        state, [] { return std::make_unique<CBaselineCache>(); },
        [](CBaselineCache& cache, const CDealRecord& deal) { return cache.Apply(deal); });
}
}

BENCHMARK(SessionDealCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(InstrumentDealCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ClientDealCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Baseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
