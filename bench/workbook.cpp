// Saving and opening a workbook whose body is 64 MiB (one sheet carrying the
// bytes; the body's other parts are the test fakes), beside zlib's own
// compress2 and uncompress of the same body at level 9 in one call. Saving
// builds the body in memory and compresses it in 64 KiB chunks, several at
// once (on the processors this process may run on: tools/bench.sh with
// ZENTRY_BENCH_CPUS gives them); opening inflates the chunks and reads the
// body back.
#include "NetUtils/ChunkCompressor.h"
#include "app/shell/ZentryDoc.h"
#include "tests/support/FakeWorkbookServices.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <time.h>
#include <vector>

namespace
{
constexpr size_t kBodySize = 64u << 20;

// Mixed content: runs of text-like bytes with a noisy byte every fifth.
std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> bytes(n);
    uint32_t seed = 12345;
    for (size_t i = 0; i < n; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = static_cast<uint8_t>(i % 5 == 0 ? seed >> 24 : 'a' + i % 13);
    }
    return bytes;
}

struct Fixture
{
    Fixture()
    {
        // A first save of a new workbook: its body without the payload, then
        // a workbook whose first save is exactly 64 MiB.
        const size_t overhead = Body(SaveOf(*NewWorkbook())).size();
        document = NewWorkbook();
        dynamic_cast<testsupport::FakeSheet&>(*document->GetSheets().GetAt(0)).payload =
            Pattern(kBodySize - overhead);
        file = Save();
        body = Body(file);
        if (body.size() != kBodySize)
            throw std::runtime_error("the body is not 64 MiB");
    }

    static std::unique_ptr<CZentryDoc> NewWorkbook()
    {
        auto made = std::make_unique<CZentryDoc>();
        made->OnNewDocument();
        return made;
    }
    static std::vector<uint8_t> SaveOf(CZentryDoc& workbook)
    {
        platform::MemoryStream stream;
        platform::Archive archive(stream, platform::Archive::Mode::store);
        workbook.Serialize(archive);
        return stream.Detach();
    }
    std::vector<uint8_t> Save() { return SaveOf(*document); }
    // The body the file holds, inflated with zlib.
    static std::vector<uint8_t> Body(const std::vector<uint8_t>& file)
    {
        const size_t n = file[0];
        uint32_t total = 0;
        std::memcpy(&total, file.data() + 5 + n, 4);
        std::vector<uint8_t> out(total);
        size_t at = 9 + n;
        for (size_t done = 0; done < total;)
        {
            uint32_t size = 0;
            std::memcpy(&size, file.data() + at, 4);
            uLongf produced = std::min<size_t>(65536, total - done);
            uncompress(out.data() + done, &produced, file.data() + at + 4, size);
            done += produced;
            at += 4 + size;
        }
        return out;
    }

    testsupport::FakeWorkbookServices services;
    std::unique_ptr<CZentryDoc> document;
    std::vector<uint8_t> file;
    std::vector<uint8_t> body;
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The save compresses its chunks on a worker for each processor this
// process may run on: workers says how many, cores_used how many processors'
// time the saves took on average (process CPU time over wall time).
void SaveWorkbook(benchmark::State& state)
{
    Fixture& fixture = Shared();
    size_t written = 0;
    double cpu = 0;
    double wall = 0;
    for (auto _ : state)
    {
        const double cpuStart = ProcessCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        const std::vector<uint8_t> bytes = fixture.Save();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        cpu += ProcessCpuSeconds() - cpuStart;
        written = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
    state.counters["file_MiB"] = static_cast<double>(written) / (1 << 20);
    state.counters["workers"] = Compression::CChunkCompressor::AvailableProcessors();
    state.counters["cores_used"] = wall > 0 ? cpu / wall : 0;
}

void OpenWorkbook(benchmark::State& state)
{
    Fixture& fixture = Shared();
    for (auto _ : state)
    {
        CZentryDoc document;
        platform::MemoryStream stream(fixture.file.data(), fixture.file.size());
        platform::Archive archive(stream, platform::Archive::Mode::load);
        document.Serialize(archive);
        benchmark::DoNotOptimize(document.GetSheets().GetCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
}

void ZlibCompress2(benchmark::State& state)
{
    Fixture& fixture = Shared();
    std::vector<uint8_t> out(compressBound(kBodySize));
    uLongf size = 0;
    for (auto _ : state)
    {
        size = out.size();
        if (compress2(out.data(), &size, fixture.body.data(), fixture.body.size(), 9) != Z_OK)
            state.SkipWithError("compress2 failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
    state.counters["file_MiB"] = static_cast<double>(size) / (1 << 20);
}

void ZlibUncompress(benchmark::State& state)
{
    Fixture& fixture = Shared();
    std::vector<uint8_t> compressed(compressBound(kBodySize));
    uLongf size = compressed.size();
    compress2(compressed.data(), &size, fixture.body.data(), fixture.body.size(), 9);
    std::vector<uint8_t> out(kBodySize);
    for (auto _ : state)
    {
        uLongf produced = out.size();
        if (uncompress(out.data(), &produced, compressed.data(), size) != Z_OK || produced != kBodySize)
            state.SkipWithError("uncompress failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
}
}

BENCHMARK(SaveWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ZlibCompress2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OpenWorkbook)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ZlibUncompress)->Unit(benchmark::kMillisecond)->Iterations(5);
