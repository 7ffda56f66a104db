// Writing and reading back 1 million mixed blob primitives (32- and 64-bit
// integers, strings, date-times and rationals, 200000 of each) through one
// blob measured and allocated once, beside a memcpy of the same bytes.
#include "foundation/DiscriminatedRational.h"
#include "platform/time/WinTime.h"
#include "records/BlobField.h"
#include "records/RationalBlob.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Price = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CPriceTag>;

constexpr int kValuesOfEachKind = 200000;

struct Values
{
    std::vector<std::wstring> texts;
    std::vector<SYSTEMTIME> times;
    std::vector<Price> prices;
    uint32_t size = 0;
};

const Values& Inputs()
{
    static const Values values = [] {
        Values v;
        const std::wstring words[] = {L"EUR/USD", L"Brent Jan25", L"caf\u00E9 cr\u00E8me", L"\u20AC 10 000", L"bid"};
        for (int i = 0; i < kValuesOfEachKind; ++i)
        {
            v.texts.push_back(words[i % 5] + std::to_wstring(i));
            SYSTEMTIME t;
            t.wYear = static_cast<uint16_t>(2000 + i % 30);
            t.wMonth = static_cast<uint16_t>(1 + i % 12);
            t.wDay = static_cast<uint16_t>(1 + i % 28);
            t.wHour = static_cast<uint16_t>(i % 24);
            t.wMinute = static_cast<uint16_t>(i % 60);
            t.wSecond = static_cast<uint16_t>(i % 60);
            t.wMilliseconds = static_cast<uint16_t>(i % 1000);
            v.times.push_back(t);
            v.prices.emplace_back(int64_t{i} * 7 + 1, int64_t{1} << (i % 8));
            v.size += 4 + 8 + GetBlobStringSize(v.texts.back()) + kBlobSystemTimeSize + Quintrel_Numeric::kBlobRationalSize;
        }
        return v;
    }();
    return values;
}

bool WriteAll(CBlobField& blob, const Values& v)
{
    for (int i = 0; i < kValuesOfEachKind; ++i)
        if (!blob.WriteInt32(i) || !blob.WriteInt64(int64_t{i} << 20) || !blob.WriteStdString(v.texts[i])
            || !blob.WriteSystemTime(v.times[i]) || !Quintrel_Numeric::WriteRational(blob, v.prices[i]))
            return false;
    return true;
}

bool ReadAll(CBlobField& blob)
{
    int32_t i32;
    int64_t i64;
    std::wstring text;
    SYSTEMTIME time;
    Price price;
    for (int i = 0; i < kValuesOfEachKind; ++i)
    {
        if (!blob.ReadInt32(i32) || !blob.ReadInt64(i64) || !blob.ReadStdString(text) || !blob.ReadSystemTime(time)
            || !Quintrel_Numeric::ReadRational(blob, price))
            return false;
        benchmark::DoNotOptimize(i64);
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(price);
    }
    return true;
}

void BM_BlobWrite(benchmark::State& state)
{
    const Values& v = Inputs();
    for (auto _ : state)
    {
        CBlobField blob(v.size, nullptr, StringEncodingUtf16);
        if (!WriteAll(blob, v) || blob.GetPosition() != v.size)
            state.SkipWithError("write failed");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * v.size);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kValuesOfEachKind * 5);
}

void BM_BlobRead(benchmark::State& state)
{
    const Values& v = Inputs();
    CBlobField blob(v.size, nullptr, StringEncodingUtf16);
    WriteAll(blob, v);
    for (auto _ : state)
    {
        blob.SeekToBegin();
        if (!ReadAll(blob))
            state.SkipWithError("read failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * v.size);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kValuesOfEachKind * 5);
}

// Write and read back: the bytes count once for each direction.
void BM_BlobRoundTrip(benchmark::State& state)
{
    const Values& v = Inputs();
    for (auto _ : state)
    {
        CBlobField blob(v.size, nullptr, StringEncodingUtf16);
        blob.SeekToBegin();
        if (!WriteAll(blob, v))
            state.SkipWithError("write failed");
        blob.SeekToBegin();
        if (!ReadAll(blob))
            state.SkipWithError("read failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * v.size * 2);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kValuesOfEachKind * 5 * 2);
}

// The physical baseline: copying the same number of bytes there and back.
void BM_MemcpyBaseline(benchmark::State& state)
{
    const Values& v = Inputs();
    std::vector<uint8_t> a(v.size, 1), b(v.size);
    for (auto _ : state)
    {
        std::memcpy(b.data(), a.data(), v.size);
        benchmark::ClobberMemory();
        std::memcpy(a.data(), b.data(), v.size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * v.size * 2);
}
}

BENCHMARK(BM_BlobWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlobRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlobRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyBaseline)->Unit(benchmark::kMillisecond);
