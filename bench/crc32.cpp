// CRC-32 over 1 MiB, beside zlib's crc32 over the same buffer. The two
// compute different variants (ours is not reflected); the comparison is of
// throughput. The sliced row is the form used where the processor lacks
// carry-less multiplication.
#include "foundation/Crc32.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace
{
const std::vector<unsigned char>& Buffer()
{
    static const std::vector<unsigned char> buffer = [] {
        std::vector<unsigned char> bytes(1 << 20);
        uint32_t x = 0x12345678;
        for (auto& b : bytes)
        {
            x = x * 1664525u + 1013904223u;
            b = static_cast<unsigned char>(x >> 24);
        }
        return bytes;
    }();
    return buffer;
}

void BM_CCrc32(benchmark::State& state)
{
    const auto& buffer = Buffer();
    for (auto _ : state)
    {
        CCrc32 crc(0xFFFFFFFF);
        crc.Update(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(crc.GetValue());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
}

void BM_CCrc32Sliced(benchmark::State& state)
{
    const auto& buffer = Buffer();
    CCrc32::FillTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(Crc32Detail::UpdateSliced(0xFFFFFFFF, buffer.data(), buffer.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
}

void BM_ZlibCrc32(benchmark::State& state)
{
    const auto& buffer = Buffer();
    for (auto _ : state)
    {
        uLong crc = crc32(0L, Z_NULL, 0);
        crc = crc32(crc, buffer.data(), static_cast<uInt>(buffer.size()));
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
}
}

BENCHMARK(BM_CCrc32);
BENCHMARK(BM_CCrc32Sliced);
BENCHMARK(BM_ZlibCrc32);
