// The price record at book scale: building 1 million records, comparing each
// with its copy (content under a mask, full, identity) and writing them into
// one blob measured and allocated once, then reading them back.
//
// Besides the rates, every benchmark reports what a record costs: its size
// (sizeof), the heap bytes and blocks a record of the mix holds on average and
// a record without optional fields holds (counted by the allocation hooks
// below) and its blob bytes.
//
// The mix: every record has side, price, quantity, company, owner and user;
// one in 8 carries a hidden quantity, one in 16 is a stop order, one in 32
// has a free text and one in 64 attribute values.
#include "records/AttribValsCollection.h"
#include "records/BlobField.h"
#include "records/RecordExtensionMembers.h"
#include "records/ZQRecord.h"
#include "records/ZQRecordLegacySerializer.h"
#include "records/ZQRecordOperations.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <string>
#include <vector>

namespace
{
// The heap the program takes and gives back while counting is on: bytes (as
// the allocator hands them out, so its rounding is included, its per-block
// header not) and blocks. Off while timing, so that the rates do not pay for it.
std::atomic<bool> g_counting{false};
std::atomic<int64_t> g_heapBytes{0};
std::atomic<int64_t> g_heapBlocks{0};
std::atomic<int64_t> g_allocations{0};

void Release(void* p) noexcept
{
    if (!p)
        return;
    if (g_counting.load(std::memory_order_relaxed))
    {
        g_heapBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
        g_heapBlocks.fetch_sub(1, std::memory_order_relaxed);
    }
    std::free(p);
}
}

// Allocation hooks. Kept out of line so that the compiler does not pair an
// inlined free with a new expression.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    if (g_counting.load(std::memory_order_relaxed))
    {
        g_heapBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
        g_heapBlocks.fetch_add(1, std::memory_order_relaxed);
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    return p;
}
__attribute__((noinline)) void operator delete(void* p) noexcept
{
    Release(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept
{
    Release(p);
}

namespace
{
using CPrice = CZQRecord::CPrice;
using CQuantity = CZQRecord::CQuantity;

constexpr int kRecords = 1000000;

void StartUp()
{
    static const bool done = [] {
        RegisterRecordExtensionMembers();
        InitialiseZQRecordOperations();
        return true;
    }();
    (void)done;
}

CZQRecord MakeRecord(int i)
{
    const int side = (i & 1) ? kBidSide : kAskSide;
    CZQRecord record(CInstLocator(1000 + i % 200, 0x105, 7, 31, 0), side);
    record.SetPriceLocator(CPriceLocator(CEngineId(0x01020304), COrderId(i)));
    record.SetPersistentOrderId(i);
    record.SetSystemRank(int64_t{i} * 3);
    record.SetBidAskPrice(side, CPrice(100000 + i % 500, 100));
    record.SetQuantity(CQuantity((i % 50 + 1) * 1000));
    record.SetCompanyId(10 + i % 40);
    record.SetPriceOwnerId(i % 1000);
    record.SetActionUserId(i % 1000);
    record.SetState(ZQS_FIRM);
    record.SetDateTime(CSystemTime(2026, 12, 1, 14, 9, i % 60, i % 60, i % 1000));
    if (i % 8 == 0)
        record.SetHiddenQuantity(CQuantity(100000), CQuantity(5000), CPrice(1, 100));
    if (i % 16 == 1)
    {
        record.SetStopActivationPrice(side, CPrice(99000 + i % 500, 100));
        record.SetPriceState(ZQS_FIRM);
    }
    if (i % 32 == 2)
        record.SetFreeText(L"client ref " + std::to_wstring(i));
    if (i % 64 == 3)
    {
        PrcFmt::CAttribValsCollection& values = record.GetAttributeValuesForChange();
        values.GetEntry(0).formatId = 7;
        values.GetEntry(1).formatId = 42;
    }
    return record;
}

struct Book
{
    std::vector<CZQRecord> records;
    std::vector<CZQRecord> copies;
    double heapBytesPerRecord = 0;
    double heapBlocksPerRecord = 0;
    int64_t plainRecordHeapBytes = 0; // a new record without optional fields
    int64_t plainRecordHeapBlocks = 0;
    uint32_t blobSize = 0;
};

const Book& TheBook()
{
    static const Book book = [] {
        StartUp();
        Book b;
        b.records.reserve(kRecords);
        g_counting = true;
        {
            const int64_t bytes = g_heapBytes.load();
            const int64_t blocks = g_heapBlocks.load();
            const CZQRecord plain;
            b.plainRecordHeapBytes = g_heapBytes.load() - bytes;
            b.plainRecordHeapBlocks = g_heapBlocks.load() - blocks;
        }
        const int64_t bytes = g_heapBytes.load();
        const int64_t blocks = g_heapBlocks.load();
        for (int i = 0; i < kRecords; ++i)
            b.records.push_back(MakeRecord(i));
        b.heapBytesPerRecord = static_cast<double>(g_heapBytes.load() - bytes) / kRecords;
        b.heapBlocksPerRecord = static_cast<double>(g_heapBlocks.load() - blocks) / kRecords;
        g_counting = false;
        b.copies = b.records;
        CBlobField measure(nullptr, StringEncodingUtf16);
        uint64_t size = 0;
        for (const CZQRecord& record : b.records)
            size += CZQRecordLegacySerializer().GetSize(measure, record);
        b.blobSize = static_cast<uint32_t>(size);
        return b;
    }();
    return book;
}

void Report(benchmark::State& state, int64_t recordsPerIteration)
{
    const Book& book = TheBook();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * recordsPerIteration);
    state.counters["sizeof"] = static_cast<double>(sizeof(CZQRecord));
    state.counters["heapB/rec"] = book.heapBytesPerRecord;
    state.counters["heapBlocks/rec"] = book.heapBlocksPerRecord;
    state.counters["plainHeapB"] = static_cast<double>(book.plainRecordHeapBytes);
    state.counters["plainHeapBlocks"] = static_cast<double>(book.plainRecordHeapBlocks);
    state.counters["blobB/rec"] = static_cast<double>(book.blobSize) / kRecords;
}

void BM_ZQRecordBuild(benchmark::State& state)
{
    TheBook();
    // Kept across runs (see the blob of BM_ZQRecordBlobWrite); each iteration
    // destroys the previous million first.
    static std::vector<CZQRecord> records;
    records.reserve(kRecords);
    for (auto _ : state)
    {
        records.clear();
        for (int i = 0; i < kRecords; ++i)
            records.push_back(MakeRecord(i));
        benchmark::ClobberMemory();
    }
    Report(state, kRecords);
}

// Equal pairs: every comparison walks all its fields.
void BM_ZQRecordCompare(benchmark::State& state)
{
    const Book& book = TheBook();
    g_counting = true;
    const int64_t allocations = g_allocations.load();
    for (auto _ : state)
    {
        int equal = 0;
        for (int i = 0; i < kRecords; ++i)
        {
            const CZQRecord& a = book.records[i];
            const CZQRecord& b = book.copies[i];
            equal += a.EqualsExcept(b, CZQRecord::CMP_QUANTITY);
            equal += a == b;
            equal += a.IsIdenticalTo(b);
        }
        if (equal != 3 * kRecords)
            state.SkipWithError("a copy compared unequal");
        benchmark::DoNotOptimize(equal);
    }
    const bool allocated = g_allocations.load() != allocations;
    g_counting = false;
    if (allocated)
        state.SkipWithError("a comparison allocated");
    Report(state, kRecords);
}

void BM_ZQRecordBlobWrite(benchmark::State& state)
{
    const Book& book = TheBook();
    const CZQRecordLegacySerializer serializer;
    // Kept across runs: a fresh buffer of this size would time the first
    // touch of its pages rather than the writing.
    static CBlobField blob(book.blobSize, nullptr, StringEncodingUtf16);
    for (auto _ : state)
    {
        blob.SeekToBegin();
        uint64_t size = 0;
        for (const CZQRecord& record : book.records)
        {
            size += serializer.GetSize(blob, record);
            if (!serializer.Write(record, blob))
            {
                state.SkipWithError("write failed");
                break;
            }
        }
        if (blob.GetPosition() != book.blobSize || size != book.blobSize)
            state.SkipWithError("the written size differs from the measured one");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * book.blobSize);
    Report(state, kRecords);
}

void BM_ZQRecordBlobRead(benchmark::State& state)
{
    const Book& book = TheBook();
    const CZQRecordLegacySerializer serializer;
    CBlobField blob(book.blobSize, nullptr, StringEncodingUtf16);
    for (const CZQRecord& record : book.records)
        serializer.Write(record, blob);
    CZQRecord record;
    for (auto _ : state)
    {
        blob.SeekToBegin();
        for (int i = 0; i < kRecords; ++i)
            if (!serializer.Read(record, blob))
            {
                state.SkipWithError("read failed");
                break;
            }
        benchmark::DoNotOptimize(record);
    }
    if (!(record == book.records.back()))
        state.SkipWithError("the last record read back differs");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * book.blobSize);
    Report(state, kRecords);
}
}

BENCHMARK(BM_ZQRecordBuild)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1)->MinTime(3);
BENCHMARK(BM_ZQRecordCompare)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1)->MinTime(3);
BENCHMARK(BM_ZQRecordBlobWrite)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1)->MinTime(3);
BENCHMARK(BM_ZQRecordBlobRead)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1)->MinTime(3);
