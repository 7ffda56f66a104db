// The sorted list control at 100000 items, each with its default text and a
// price cell, sorted by the default column (texts compared ignoring case):
//
// - FillOneByOne: every item added with AddItem, each going to its sorted
//   place (before its equals).
// - FillBatch: all items given to AddItems at once (an empty list sorts the
//   batch and then makes the rows).
// - Resort: the full list sorted again by its price cells (SetSortColumn).
// - StableSortBaseline / StableSortCellsBaseline: std::stable_sort of the same
//   items with the same two comparisons, the least a stable sort can cost.
//
// Each runs without a window (items only) and with one (offscreen; the list's
// rows are made and moved too). Items are made outside the timed part.
#include "ui/lists/SortedListCtrl.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kItems = 100000;

const CFieldName& PriceColumn()
{
    static const CFieldName price(L"Price");
    return price;
}

void EnsureApplication()
{
    if (QApplication::instance())
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static auto* application = new QApplication(argc, argv);
    (void)application;
}

// The same texts every run: instrument-like names in random order, with
// duplicates, and price texts.
struct CData
{
    std::vector<std::wstring> names;
    std::vector<std::wstring> prices;
    CData()
    {
        std::mt19937 random(47);
        std::uniform_int_distribution<int> code(0, kItems / 2);
        std::uniform_int_distribution<int> price(0, 999999);
        for (int i = 0; i < kItems; ++i)
        {
            names.push_back((i % 3 ? L"inst " : L"INST ") + std::to_wstring(code(random)));
            prices.push_back(std::to_wstring(100 + price(random) / 10000) + L"." + std::to_wstring(price(random) % 10000));
        }
    }
};

const CData& Data()
{
    static const CData data;
    return data;
}

CSortedListCtrl::ItemList MakeItems(CSortedListCtrl& list)
{
    CSortedListCtrl::ItemList items;
    items.reserve(kItems);
    const CData& data = Data();
    for (int i = 0; i < kItems; ++i)
    {
        auto item = std::make_shared<CSortedListCtrl::CItem>(list);
        item->SetDefaultText(data.names[static_cast<size_t>(i)]);
        item->SetCell(PriceColumn(), data.prices[static_cast<size_t>(i)]);
        items.push_back(std::move(item));
    }
    return items;
}

std::unique_ptr<CSortedListCtrl> MakeList(bool window)
{
    EnsureApplication();
    auto list = std::make_unique<CSortedListCtrl>(L"Instrument", L"", 0);
    if (window)
        list->PreSubclassWindow();
    return list;
}

void Report(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kItems);
    state.counters["ns_per_item"] =
        benchmark::Counter(static_cast<double>(kItems), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

// Times one way of filling a fresh list with the items.
template <typename Fill> void TimeFill(benchmark::State& state, Fill fill)
{
    const bool window = state.range(0) != 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto list = MakeList(window);
        CSortedListCtrl::ItemList items = MakeItems(*list);
        state.ResumeTiming();
        fill(*list, items);
        state.PauseTiming();
        benchmark::DoNotOptimize(list->GetItemListCount());
        list.reset();
        state.ResumeTiming();
    }
    Report(state);
}

void FillOneByOne(benchmark::State& state)
{
    TimeFill(state, [](CSortedListCtrl& list, CSortedListCtrl::ItemList& items) {
        for (const auto& item : items)
            list.AddItem(item, false);
    });
}

void FillBatch(benchmark::State& state)
{
    TimeFill(state, [](CSortedListCtrl& list, CSortedListCtrl::ItemList& items) { list.AddItems(items); });
}

void Resort(benchmark::State& state)
{
    const bool window = state.range(0) != 0;
    auto list = MakeList(window);
    CSortedListCtrl::ItemList items = MakeItems(*list);
    list->AddItems(items);
    bool ascending = true;
    for (auto _ : state)
    {
        // By price, alternately up and down, so every pass moves the items.
        list->SetSortColumn(PriceColumn(), ascending);
        ascending = !ascending;
    }
    Report(state);
}

void StableSortBaseline(benchmark::State& state)
{
    auto list = MakeList(false);
    const CSortedListCtrl::ItemList items = MakeItems(*list);
    for (auto _ : state)
    {
        state.PauseTiming();
        CSortedListCtrl::ItemList copy = items;
        state.ResumeTiming();
        std::stable_sort(copy.begin(), copy.end(), [](const auto& a, const auto& b) {
            return CSortedListCtrl::CompareItemText(a.get(), b.get());
        });
        benchmark::DoNotOptimize(copy.data());
    }
    Report(state);
}

void StableSortCellsBaseline(benchmark::State& state)
{
    auto list = MakeList(false);
    CSortedListCtrl::ItemList items = MakeItems(*list);
    bool ascending = true;
    for (auto _ : state)
    {
        std::stable_sort(items.begin(), items.end(), [ascending](const auto& a, const auto& b) {
            const auto* first = ascending ? a.get() : b.get();
            const auto* second = ascending ? b.get() : a.get();
            return CSortedListCtrl::CompareCells(PriceColumn(), &CSortedListCtrl::LessNoCase, first, second);
        });
        ascending = !ascending;
        benchmark::DoNotOptimize(items.data());
    }
    Report(state);
}
}

BENCHMARK(FillOneByOne)->ArgName("window")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FillBatch)->ArgName("window")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StableSortBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Resort)->ArgName("window")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(StableSortCellsBaseline)->Unit(benchmark::kMillisecond)->Iterations(4);
