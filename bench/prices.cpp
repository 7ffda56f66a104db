// The session's price registry at book scale: prices spread over 2000
// instruments, with the built-in default sorter (one level per list) and with
// an aligning sorter (a level per price).
//
// - Insert/N: N inserts into an empty registry (ns per insert), then one pass
//   over every list's bids and asks (ns per price read; this pass pays for the
//   deferred sorting). InsertBaseline puts the same records into a standard
//   hash map and sorts each instrument's records with std::sort.
// - Stream: on a registry of 5000, 50000 or 200000 live prices, a stream of inserts,
//   replacements and deletes (40/40/20), each followed (read:1) or not by a
//   read of the best price of the side it touched, as a price window would;
//   p50 and p99 per action. StreamBaseline applies the same stream to a
//   standard hash map with one vector per instrument and side kept sorted by
//   binary search under the same sorter: the least a sorted book can do.
// - MassDelete: 1000 prices of one book deleted one by one.
// - Compare: one comparison of two records in cache under each sorter.
// - Memory: the heap bytes (malloc's own count, its chunk headers included)
//   and the resident bytes that 200000 live prices take, records, lists,
//   levels and indices together, per price; MemoryBaseline the same for the
//   baseline book of Stream. Each row measures in a fresh process of this
//   program, so the figure is the same alone and in the whole run.
#include "prices/registry/ZQRecordReg.h"
#include "records/RecordExtensionMembers.h"
#include "records/ZQRecordOperations.h"
#include "staticdata/sorting/PriceSortingAlgorithmDB.h"
#include "staticdata/sorting/SortNodeContainer.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr uint32_t kInstruments = 2000;

void InitialiseRecords()
{
    static const bool done = [] {
        RegisterRecordExtensionMembers();
        InitialiseZQRecordOperations();
        return true;
    }();
    (void)done;
}

class CAlgorithms : public PriceSorting::IPriceSortingAlgorithmDB
{
public:
    explicit CAlgorithms(bool aligning)
    {
        if (!aligning)
        {
            m_algorithm = PriceSorting::CPriceSortingAlgorithm::CreateSystemDefault();
            return;
        }
        auto algorithm = boost::make_shared<PriceSorting::CPriceSortingAlgorithm>();
        auto& root = const_cast<PriceSorting::ISortNodeContainer&>(algorithm->GetRoot());
        dynamic_cast<PriceSorting::IConfigurableSortAlignability&>(*root.AddNode(0, PriceSorting::PriceValue))
            .SetAlignable(true);
        root.AddNode(1, PriceSorting::LastModified);
        m_algorithm = algorithm;
    }
    boost::shared_ptr<const PriceSorting::CPriceSortingAlgorithm> GetAlgorithm(const CInstLocator&) override
    {
        return m_algorithm;
    }

private:
    boost::shared_ptr<const PriceSorting::CPriceSortingAlgorithm> m_algorithm;
};

const uint32_t kStates[] = {ZQS_FIRM, ZQS_FIRM, ZQS_FIRM, ZQS_FIRM, ZQS_FIRM, ZQS_FIRM, ZQS_INDICATIVE, ZQS_WITHHELD};

// A price of a random instrument and side around 100 (ticks of 0.01), with a
// random update second; order ids count up.
std::unique_ptr<CZQRecord> MakePrice(std::mt19937& random, int32_t order, uint32_t instrument)
{
    const int32_t side = random() % 2 ? kBidSide : kAskSide;
    auto record = std::make_unique<CZQRecord>(CInstLocator(instrument, 0, 0, 0, 0), side);
    record->SetBidAskPrice(side, CZQRecord::CPrice(9500 + static_cast<int64_t>(random() % 1000), 100));
    record->SetQuantity(CZQRecord::CQuantity(1 + random() % 50));
    record->SetState(kStates[random() % 8]);
    record->SetCompanyId(static_cast<int32_t>(random() % 40));
    record->SetPriceLocator(CPriceLocator(CEngineId(1 + random() % 3), COrderId(order)));
    record->SetDateTime(CSystemTime(2024, 3, 0, 5, 10, static_cast<uint16_t>(random() % 60),
                                    static_cast<uint16_t>(random() % 60), static_cast<uint16_t>(random() % 1000)));
    record->SetControlFlag(ZQQ_COUNTERPARTY_OK, true);
    return record;
}

std::vector<std::unique_ptr<CZQRecord>> MakePrices(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<std::unique_ptr<CZQRecord>> prices;
    prices.reserve(count);
    for (size_t i = 0; i < count; ++i)
        prices.push_back(MakePrice(random, static_cast<int32_t>(i + 1), 1 + random() % kInstruments));
    return prices;
}

// Reads every list's bids and asks once; the number of prices read.
size_t ReadEveryList(CZQRecordReg& registry)
{
    std::vector<const CInstLocator*> locators;
    registry.CollectInstrumentLocators(locators);
    size_t read = 0;
    for (const CInstLocator* locator : locators)
    {
        CInstPriceList* list = registry.FindInstPriceList(*locator);
        for (int32_t side : {kBidSide, kAskSide})
            for (auto at = list->BeginSide(side), end = list->EndSide(side); at != end; ++at)
            {
                benchmark::DoNotOptimize(*at);
                ++read;
            }
    }
    return read;
}

void Insert(benchmark::State& state)
{
    InitialiseRecords();
    const auto count = static_cast<size_t>(state.range(0));
    CAlgorithms algorithms(state.range(1) != 0);
    double insertSeconds = 0;
    double readSeconds = 0;
    size_t read = 0;
    for (auto _ : state)
    {
        auto prices = MakePrices(count, 11);
        auto registry = std::make_unique<CZQRecordReg>(algorithms, false);
        const auto start = Clock::now();
        for (auto& price : prices)
            registry->Insert(price);
        const auto inserted = Clock::now();
        read = ReadEveryList(*registry);
        const auto done = Clock::now();
        insertSeconds += std::chrono::duration<double>(inserted - start).count();
        readSeconds += std::chrono::duration<double>(done - inserted).count();
        state.SetIterationTime(std::chrono::duration<double>(done - start).count());
        registry.reset();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ns/insert"] = insertSeconds * 1e9 / (iterations * static_cast<double>(count));
    state.counters["ns/read"] = readSeconds * 1e9 / (iterations * static_cast<double>(read));
    state.counters["lists"] = kInstruments;
}

// The same records into a standard hash map by locator, then each
// instrument's records sorted with std::sort under the same comparison.
void InsertBaseline(benchmark::State& state)
{
    InitialiseRecords();
    const auto count = static_cast<size_t>(state.range(0));
    CAlgorithms algorithms(state.range(1) != 0);
    const auto algorithm = algorithms.GetAlgorithm(CInstLocator());
    double insertSeconds = 0;
    double readSeconds = 0;
    for (auto _ : state)
    {
        auto prices = MakePrices(count, 11);
        std::unordered_map<uint64_t, std::unique_ptr<CZQRecord>> map;
        std::vector<std::vector<const CZQRecord*>> books(kInstruments + 1);
        const auto start = Clock::now();
        for (auto& price : prices)
        {
            const CPriceLocator& locator = price->GetPriceLocator();
            const CZQRecord* record = price.get();
            map.emplace(static_cast<uint64_t>(locator.GetEngineId().Get()) << 32 |
                            static_cast<uint32_t>(locator.GetOrderId().Get()),
                        std::move(price));
            books[record->GetInstLocator().GetInstrumentId()].push_back(record);
        }
        const auto inserted = Clock::now();
        for (auto& book : books)
            std::sort(book.begin(), book.end(),
                      [&](const CZQRecord* a, const CZQRecord* b) { return algorithm->Less(*a, *b); });
        const auto done = Clock::now();
        insertSeconds += std::chrono::duration<double>(inserted - start).count();
        readSeconds += std::chrono::duration<double>(done - inserted).count();
        state.SetIterationTime(std::chrono::duration<double>(done - start).count());
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ns/insert"] = insertSeconds * 1e9 / (iterations * static_cast<double>(count));
    state.counters["ns/read"] = readSeconds * 1e9 / (iterations * static_cast<double>(count));
}

double Percentile(std::vector<double>& samples, double fraction)
{
    const size_t at = static_cast<size_t>(fraction * static_cast<double>(samples.size() - 1));
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(at), samples.end());
    return samples[at];
}

// The price store a stream is applied to: the registry, or the baseline.
struct CRegistryBook
{
    static constexpr const char* kMemoryRow = "Memory";
    explicit CRegistryBook(CAlgorithms& algorithms) : registry(algorithms, false) {}
    void Insert(std::unique_ptr<CZQRecord>& price) { registry.Insert(price); }
    void Replace(const CPriceLocator& old, std::unique_ptr<CZQRecord> price) { registry.Replace(old, std::move(price)); }
    void Remove(const CPriceLocator& locator) { registry.Remove(locator); }
    const CZQRecord* Find(const CPriceLocator& locator) const { return registry.Find(locator); }
    const CZQRecord* Best(const CInstLocator& instrument, int32_t side)
    {
        return registry.FindInstPriceList(instrument)->FirstOnSide(side);
    }
    void ReadAll() { ReadEveryList(registry); }

    CZQRecordReg registry;
};

// A standard hash map by locator and, per instrument and side, a vector kept
// in the sorter's order by binary search: the least a sorted book can do.
struct CBaselineBook
{
    static constexpr const char* kMemoryRow = "MemoryBaseline";
    explicit CBaselineBook(CAlgorithms& algorithms) : algorithm(algorithms.GetAlgorithm(CInstLocator())) {}
    struct CLess
    {
        const PriceSorting::CPriceSortingAlgorithm* algorithm;
        bool operator()(const CZQRecord* a, const CZQRecord* b) const { return algorithm->Less(*a, *b); }
    };
    CLess Less() const { return CLess{algorithm.get()}; }
    static uint64_t Key(const CPriceLocator& locator)
    {
        return static_cast<uint64_t>(locator.GetEngineId().Get()) << 32 |
               static_cast<uint32_t>(locator.GetOrderId().Get());
    }
    std::vector<const CZQRecord*>& Side(const CZQRecord& record)
    {
        return books[record.GetInstLocator().GetInstrumentId() * 2 + (record.GetSide() == kBidSide ? 0 : 1)];
    }
    void Insert(std::unique_ptr<CZQRecord>& price)
    {
        auto& side = Side(*price);
        const auto at = std::lower_bound(side.begin(), side.end(), price.get(), Less());
        side.insert(at, price.get());
        records.emplace(Key(price->GetPriceLocator()), std::move(price));
    }
    void Remove(const CPriceLocator& locator)
    {
        const auto found = records.find(Key(locator));
        auto& side = Side(*found->second);
        const auto at = std::lower_bound(side.begin(), side.end(), found->second.get(), Less());
        side.erase(at);
        records.erase(found);
    }
    void Replace(const CPriceLocator& old, std::unique_ptr<CZQRecord> price)
    {
        Remove(old);
        Insert(price);
    }
    const CZQRecord* Find(const CPriceLocator& locator) const { return records.find(Key(locator))->second.get(); }
    const CZQRecord* Best(const CInstLocator& instrument, int32_t side)
    {
        const auto& book = books[instrument.GetInstrumentId() * 2 + (side == kBidSide ? 0 : 1)];
        return book.empty() ? nullptr : book.front();
    }
    void ReadAll() {}

    boost::shared_ptr<const PriceSorting::CPriceSortingAlgorithm> algorithm;
    std::unordered_map<uint64_t, std::unique_ptr<CZQRecord>> records;
    std::vector<std::vector<const CZQRecord*>> books = std::vector<std::vector<const CZQRecord*>>(2 * kInstruments + 2);
};

template <typename Book> void Stream(benchmark::State& state)
{
    InitialiseRecords();
    const auto live = static_cast<size_t>(state.range(1));
    constexpr size_t kActions = 100000;
    const bool readBack = state.range(2) != 0;
    CAlgorithms algorithms(state.range(0) != 0);
    std::vector<double> inserts, updates, deletes;
    for (auto _ : state)
    {
        auto book = std::make_unique<Book>(algorithms);
        auto prices = MakePrices(live, 11);
        std::vector<CPriceLocator> held;
        held.reserve(live + kActions);
        for (auto& price : prices)
        {
            held.push_back(price->GetPriceLocator());
            book->Insert(price);
        }
        book->ReadAll();
        std::mt19937 random(5);
        int32_t nextOrder = static_cast<int32_t>(live) + 1;
        double elapsed = 0;
        const auto timed = [&](std::vector<double>& samples, auto&& action) {
            const auto start = Clock::now();
            action();
            const double nanoseconds = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
            samples.push_back(nanoseconds);
            elapsed += nanoseconds;
        };
        for (size_t i = 0; i < kActions; ++i)
        {
            const uint32_t kind = random() % 10;
            if (kind < 4 || held.empty())
            {
                auto price = MakePrice(random, nextOrder++, 1 + random() % kInstruments);
                const CInstLocator instrument = price->GetInstLocator();
                const int32_t side = price->GetSide();
                held.push_back(price->GetPriceLocator());
                timed(inserts, [&] {
                    book->Insert(price);
                    if (readBack)
                        benchmark::DoNotOptimize(book->Best(instrument, side));
                });
                continue;
            }
            const size_t victim = random() % held.size();
            const CPriceLocator locator = held[victim];
            const CZQRecord* old = book->Find(locator);
            const CInstLocator instrument = old->GetInstLocator();
            const int32_t side = old->GetSide();
            if (kind < 8)
            {
                auto price = std::make_unique<CZQRecord>(*old);
                price->SetBidAskPrice(side, CZQRecord::CPrice(9500 + static_cast<int64_t>(random() % 1000), 100));
                price->SetQuantity(CZQRecord::CQuantity(1 + random() % 50));
                timed(updates, [&] {
                    book->Replace(locator, std::move(price));
                    if (readBack)
                        benchmark::DoNotOptimize(book->Best(instrument, side));
                });
            }
            else
            {
                timed(deletes, [&] {
                    book->Remove(locator);
                    if (readBack)
                        benchmark::DoNotOptimize(book->Best(instrument, side));
                });
                held[victim] = held.back();
                held.pop_back();
            }
        }
        state.SetIterationTime(elapsed * 1e-9);
        // Tearing down 200000 records is not part of the stream.
        book.release();
    }
    state.counters["insert_p50"] = Percentile(inserts, 0.5);
    state.counters["insert_p99"] = Percentile(inserts, 0.99);
    state.counters["update_p50"] = Percentile(updates, 0.5);
    state.counters["update_p99"] = Percentile(updates, 0.99);
    state.counters["delete_p50"] = Percentile(deletes, 0.5);
    state.counters["delete_p99"] = Percentile(deletes, 0.99);
    std::vector<double> all;
    double sum = 0;
    for (auto* samples : {&inserts, &updates, &deletes})
        for (double sample : *samples)
        {
            all.push_back(sample);
            sum += sample;
        }
    state.counters["all_mean"] = sum / static_cast<double>(all.size());
    state.counters["all_p50"] = Percentile(all, 0.5);
    state.counters["all_p99"] = Percentile(all, 0.99);
}

void MassDelete(benchmark::State& state)
{
    InitialiseRecords();
    constexpr int32_t kBook = 1000;
    CAlgorithms algorithms(state.range(0) != 0);
    double seconds = 0;
    for (auto _ : state)
    {
        CZQRecordReg registry(algorithms, false);
        std::mt19937 random(3);
        std::vector<CPriceLocator> book;
        for (int32_t order = 1; order <= kBook; ++order)
        {
            auto price = MakePrice(random, order, 1);
            book.push_back(price->GetPriceLocator());
            registry.Insert(price);
        }
        // Other instruments' prices around the book.
        auto others = MakePrices(20000, 17);
        for (auto& price : others)
        {
            price->SetPriceLocator(CPriceLocator(CEngineId(9), price->GetPriceLocator().GetOrderId()));
            registry.Insert(price);
        }
        ReadEveryList(registry);
        std::shuffle(book.begin(), book.end(), random);
        const auto start = Clock::now();
        for (const CPriceLocator& locator : book)
            registry.Remove(locator);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    state.counters["ns/delete"] = seconds * 1e9 / (static_cast<double>(state.iterations()) * kBook);
    state.counters["us/book"] = seconds * 1e6 / static_cast<double>(state.iterations());
}
}

BENCHMARK(Insert)
    ->ArgNames({"prices", "aligning"})
    ->ArgsProduct({{5000, 50000, 200000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(InsertBaseline)
    ->ArgNames({"prices", "aligning"})
    ->ArgsProduct({{5000, 50000, 200000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Stream<CRegistryBook>)
    ->Name("Stream")
    ->ArgNames({"aligning", "live", "read"})
    ->ArgsProduct({{0, 1}, {5000, 50000, 200000}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Stream<CBaselineBook>)
    ->Name("StreamBaseline")
    ->ArgNames({"aligning", "live", "read"})
    ->ArgsProduct({{0, 1}, {5000, 50000, 200000}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(MassDelete)->ArgNames({"aligning"})->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

namespace
{
// One comparison of two records in cache under each sorter: the unit every
// binary search and sort above is made of.
void Compare(benchmark::State& state)
{
    InitialiseRecords();
    CAlgorithms algorithms(state.range(0) != 0);
    const auto algorithm = algorithms.GetAlgorithm(CInstLocator());
    std::mt19937 random(1);
    auto a = MakePrice(random, 1, 1);
    auto b = std::make_unique<CZQRecord>(*a);
    b->SetPriceLocator(CPriceLocator(CEngineId(1), COrderId(2)));
    for (auto _ : state)
        benchmark::DoNotOptimize(algorithm->Less(*a, *b));
}
}
BENCHMARK(Compare)->ArgNames({"aligning"})->Arg(0)->Arg(1);

namespace
{
// Bytes malloc hands out now, its own chunk headers included.
double HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

double Resident()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    size_t resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// What 200000 live prices take, measured in this process.
template <typename Book> std::pair<double, double> MeasureMemory(bool aligning)
{
    InitialiseRecords();
    constexpr size_t kLive = 200000;
    CAlgorithms algorithms(aligning);
    malloc_trim(0);
    const double heapBefore = HeapInUse();
    const double residentBefore = Resident();
    auto book = std::make_unique<Book>(algorithms);
    {
        auto prices = MakePrices(kLive, 11);
        for (auto& price : prices)
            book->Insert(price);
    }
    book->ReadAll();
    const std::pair<double, double> taken{(HeapInUse() - heapBefore) / kLive, (Resident() - residentBefore) / kLive};
    book.reset();
    return taken;
}

// The child's file of figures: set, this process is a row's fresh process.
constexpr const char* kMemoryFiguresVariable = "ZENTRY_BENCH_MEMORY_FIGURES";

// Runs the row alone in a fresh process of this program and reads its
// figures; false when that failed.
bool MeasureMemoryAlone(const std::string& row, std::pair<double, double>& taken)
{
    char path[] = "/tmp/zentry-bench-memory-XXXXXX";
    const int file = mkstemp(path);
    if (file < 0)
        return false;
    ::close(file);
    const std::string filter = "--benchmark_filter=^" + row + "/";
    const std::string variable = std::string(kMemoryFiguresVariable) + "=" + path;
    char program[] = "/proc/self/exe";
    std::vector<char*> arguments = {program, const_cast<char*>(filter.c_str()), nullptr};
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, kMemoryFiguresVariable, std::strlen(kMemoryFiguresVariable)) != 0)
            environment.push_back(*entry);
    environment.push_back(const_cast<char*>(variable.c_str()));
    environment.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program, &actions, nullptr, arguments.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    const bool ran = spawned == 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                     WEXITSTATUS(status) == 0;
    std::ifstream figures(path);
    const bool read = ran && static_cast<bool>(figures >> taken.first >> taken.second);
    ::unlink(path);
    return read;
}

// Records come from a block pool that keeps the blocks freed, and malloc
// keeps freed memory resident: after other rows in one process a row would
// find its records' memory taken already and miss it. Each row therefore
// measures in a fresh process of this program that runs that row alone.
template <typename Book> void Memory(benchmark::State& state)
{
    const bool aligning = state.range(0) != 0;
    std::pair<double, double> taken{0, 0};
    if (const char* path = std::getenv(kMemoryFiguresVariable))
    {
        for (auto _ : state)
            taken = MeasureMemory<Book>(aligning);
        std::ofstream(path) << taken.first << ' ' << taken.second << '\n';
        return;
    }
    const std::string row = std::string(Book::kMemoryRow) + "/aligning:" + (aligning ? "1" : "0");
    for (auto _ : state)
        if (!MeasureMemoryAlone(row, taken))
        {
            state.SkipWithError("the row's own process did not measure");
            return;
        }
    state.counters["heap_B/price"] = taken.first;
    state.counters["rss_B/price"] = taken.second;
}
}
BENCHMARK(Memory<CRegistryBook>)->Name("Memory")->ArgNames({"aligning"})->Arg(0)->Arg(1)->Iterations(1);
BENCHMARK(Memory<CBaselineBook>)->Name("MemoryBaseline")->ArgNames({"aligning"})->Arg(0)->Arg(1)->Iterations(1);
