// The implied-price engine on a session whose sequential instrument has 60
// monthly periods, every period quoted three deep on both sides, with period
// spreads calculated both ways (every pair of periods is related).
//
// - OneTick: one better bid of one period (then its withdrawal, the next
//   tick), then the end of the batch: the engine's rounds, the flush, and
//   the session draining what the engine published. Counters: packages the
//   engine published per tick.
// - EveryPeriodTick: one batch with a better bid on every one of the 60
//   periods, then the end of the batch.
// - RecalculateAll: every relation rebuilt from scratch and drained.
// - Baseline: the same implied spreads from arrays of best prices with
//   std:: arithmetic on the same exact rationals (every pair, both sides): the
//   least the calculation itself costs.
#include "prices/implied/RelationSupport.h"
#include "tests/support/ImpliedPriceSession.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using namespace DuviZode;
using testsupport::CImpliedPriceSession;
using CPrice = CZQRecord::CPrice;

constexpr uint16_t kPeriods = 60;
constexpr int kDepth = 3;

CInstLocator Period(uint32_t item)
{
    return testsupport::QuotedPeriod(item);
}

// The session with every period quoted and the first end of batch done.
std::unique_ptr<CImpliedPriceSession> MakeSession()
{
    return testsupport::MakeQuotedSequentialSession(kPeriods, kDepth);
}

void OneTick(benchmark::State& state)
{
    auto session = MakeSession();
    int32_t order = 1000000;
    const uint32_t item = static_cast<uint32_t>(state.range(0));
    size_t packages = 0;
    bool inserted = false;
    for (auto _ : state)
    {
        const size_t before = session->packages;
        if (!inserted)
            session->Insert(Period(item), kBidSide, CPrice(10001 - 7 * item, 100), ++order);
        else
            session->Delete(CPriceLocator(CEngineId(1), COrderId(order)));
        inserted = !inserted;
        session->EndOfBatch();
        packages += session->packages - before;
    }
    state.counters["packages/tick"] = benchmark::Counter(static_cast<double>(packages) / state.iterations());
}
BENCHMARK(OneTick)->Arg(1)->Arg(30)->Unit(benchmark::kMicrosecond);

void EveryPeriodTick(benchmark::State& state)
{
    auto session = MakeSession();
    int32_t order = 1000000;
    size_t packages = 0;
    bool inserted = false;
    for (auto _ : state)
    {
        const size_t before = session->packages;
        for (uint32_t item = 1; item <= kPeriods; ++item)
            if (!inserted)
                session->Insert(Period(item), kBidSide, CPrice(10001 - 7 * item, 100), order + static_cast<int32_t>(item));
            else
                session->Delete(CPriceLocator(CEngineId(1), COrderId(order + static_cast<int32_t>(item))));
        if (inserted)
            order += kPeriods;
        inserted = !inserted;
        session->EndOfBatch();
        packages += session->packages - before;
    }
    state.counters["packages/tick"] = benchmark::Counter(static_cast<double>(packages) / state.iterations());
}
BENCHMARK(EveryPeriodTick)->Unit(benchmark::kMillisecond);

void RecalculateAll(benchmark::State& state)
{
    auto session = MakeSession();
    size_t packages = 0;
    for (auto _ : state)
    {
        const size_t before = session->packages;
        session->engine.RecalculateAll();
        session->Drain();
        packages += session->packages - before;
    }
    state.counters["packages"] = benchmark::Counter(static_cast<double>(packages) / state.iterations());
    state.counters["relations"] = static_cast<double>(session->engine.GetController()->GetRelationCount());
}
BENCHMARK(RecalculateAll)->Unit(benchmark::kMillisecond);

// Every pair's implied spread, both sides, from the best prices.
void Baseline(benchmark::State& state)
{
    std::vector<CPrice> bids, asks;
    for (uint32_t item = 1; item <= kPeriods; ++item)
    {
        bids.push_back(CPrice(10000 - 7 * item, 100));
        asks.push_back(CPrice(10010 - 7 * item, 100));
    }
    std::vector<CPrice> spreads(kPeriods * kPeriods * 2);
    for (auto _ : state)
    {
        for (size_t i = 0; i < kPeriods; ++i)
            for (size_t j = i + 1; j < kPeriods; ++j)
            {
                spreads[(i * kPeriods + j) * 2] = bids[i] - asks[j];
                spreads[(i * kPeriods + j) * 2 + 1] = asks[i] - bids[j];
            }
        benchmark::DoNotOptimize(spreads.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Baseline)->Unit(benchmark::kMicrosecond);
}
