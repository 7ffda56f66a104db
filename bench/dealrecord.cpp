// The deal record's fixed blob form: 200000 deals of a day's trading written
// into one blob measured and allocated once, then read back, each read into a
// fresh record as a receiver does.
//
// The mix: every deal has its key, instrument, side and price, volume and
// unit, both parties with names, deal and update times; one in 4 carries a
// clearing house.
#include "foundation/SystemTime.h"
#include "records/BlobField.h"
#include "records/DealRecord.h"
#include "records/DealRecordFrontEndMetadata.h"
#include "records/DealRecordLegacySerializer.h"
#include "records/DealRecordMemberTypes.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using Quintrel_Numeric::CPrecisionDouble;

constexpr int kDeals = 200000;

void StartUp()
{
    static const bool done = [] {
        RegisterDealRecordFrontEndMetadata();
        InitialiseDealRecordType();
        return true;
    }();
    (void)done;
}

CDealRecord MakeDeal(int i)
{
    CDealRecord deal;
    deal.SetDealKey(0x01020304, CDealId(i));
    deal.SetInstLocator(CInstLocator(1000 + i % 200, 0x105, 7, 31, 0));
    deal.SetInstrumentName(L"Brent Jan" + std::to_wstring(25 + i % 4));
    deal.SetSideAndPrice(1 + i % 2, CPrecisionDouble(100.25 + (i % 500) * 0.01, 2));
    deal.SetQuantityAndUnit(CPrecisionDouble((i % 50 + 1) * 1000.0, 0), L"bbl");
    deal.SetInitiatorCompany(10 + i % 40, L"Company " + std::to_wstring(i % 40));
    deal.SetInitiatorTrader(i % 1000, L"Trader " + std::to_wstring(i % 1000));
    deal.SetAggressorCompany(50 + i % 40, L"Counterparty " + std::to_wstring(i % 40));
    deal.SetAggressorTrader(2000 + i % 1000, L"Dealer " + std::to_wstring(i % 1000));
    deal.SetDealTime(CSystemTime(2026, 12, 1, 14, 9, i % 60, i % 60, i % 1000));
    deal.SetLastUpdateTime(CSystemTime(2026, 12, 1, 14, 10, i % 60, i % 60, i % 1000));
    if (i % 4 == 0)
        deal.SetClearingHouse(L"House " + std::to_wstring(i % 7));
    return deal;
}

struct Deals
{
    std::vector<CDealRecord> deals;
    uint32_t blobSize = 0;
};

const Deals& TheDeals()
{
    static const Deals deals = [] {
        StartUp();
        Deals d;
        d.deals.reserve(kDeals);
        for (int i = 0; i < kDeals; ++i)
            d.deals.push_back(MakeDeal(i));
        CBlobField measure(nullptr, StringEncodingUtf16);
        uint64_t size = 0;
        for (const CDealRecord& deal : d.deals)
            size += DealRecord::CDealRecordLegacySerializer().GetSize(measure, deal);
        d.blobSize = static_cast<uint32_t>(size);
        return d;
    }();
    return deals;
}

void BM_DealRecordBlobWrite(benchmark::State& state)
{
    const Deals& d = TheDeals();
    const DealRecord::CDealRecordLegacySerializer serializer;
    static CBlobField blob(d.blobSize, nullptr, StringEncodingUtf16);
    for (auto _ : state)
    {
        blob.SeekToBegin();
        for (const CDealRecord& deal : d.deals)
            if (!serializer.Write(deal, blob))
            {
                state.SkipWithError("write failed");
                break;
            }
        if (blob.GetPosition() != d.blobSize)
            state.SkipWithError("the written size differs from the measured one");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * d.blobSize);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDeals);
    state.counters["blobB/deal"] = static_cast<double>(d.blobSize) / kDeals;
}

void BM_DealRecordBlobRead(benchmark::State& state)
{
    const Deals& d = TheDeals();
    const DealRecord::CDealRecordLegacySerializer serializer;
    CBlobField blob(d.blobSize, nullptr, StringEncodingUtf16);
    for (const CDealRecord& deal : d.deals)
        serializer.Write(deal, blob);
    for (auto _ : state)
    {
        blob.SeekToBegin();
        for (int i = 0; i < kDeals; ++i)
        {
            CDealRecord deal;
            if (!serializer.Read(deal, blob))
            {
                state.SkipWithError("read failed");
                break;
            }
            benchmark::DoNotOptimize(deal);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * d.blobSize);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDeals);
}
}

BENCHMARK(BM_DealRecordBlobWrite)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1)->MinTime(3);
BENCHMARK(BM_DealRecordBlobRead)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1)->MinTime(3);
