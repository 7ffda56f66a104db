// The market depth window (offscreen, shown) on one instrument whose book
// holds 2 000, 10 000 or 50 000 prices, in either view (1: aggregated
// levels, 2: every price), fed 10 000 or 50 000 price actions a second
// through the program's own session: a quarter inserts, a quarter deletes,
// half updates (so the book keeps its size), a fifth of them within the ten
// best ticks of a side and the rest over 2 000 ticks below them. One
// package a millisecond; after each the collection's batch end runs, and
// the interest registry's redraw pass runs when the last one ended 50 ms
// before, on a clock that moves a millisecond per package; after a pass the
// window's events are processed until it has repainted what the pass
// changed. Two seconds of that stream:
//
// - action_*: one action through the session collection (price registry,
//   interest registry, the window's object);
// - map_*: the baseline of an action: the same action applied to a plain
//   std::map of levels (price to quantity and count) per side;
// - pass_*: one redraw pass with the repaint after it (paint_*: the repaint
//   alone, what the pass asked to be repainted, delivered by the event
//   loop); rows_*: the baseline of a pass: the window's 250 rows, as the
//   pass left them, written straight into a grid model of the same shape;
// - x_map, x_rows: the window against its baselines (p50 over p50);
// - capacity/s: the actions a second the window thread could take at this
//   cost (actions, batch ends, passes and repaints), levels/s the same for
//   the baseline map;
// - busy%: the window thread's processor time (its thread clock) over the
//   same timed parts, per second of stream; busy_wall%: the same by the
//   wall clock, which also counts the time a loaded machine kept the thread
//   off its core.
//
// OrderBookSelection: an order book object of 1 000 levels over a group of
// 50 instruments holding 1 000 prices, 50 of them selected and followed by
// the selection tracker, under 10 000 actions a second: the tracker's
// re-selection after every pass (apply_*) against selecting the same cells
// straight by row (select_*).
#include "bench/BenchSession.h"

#include "grid/interests/AggregatedInterest.h"
#include "grid/interests/BidAskFieldsList.h"
#include "grid/interests/OrderBookInterest.h"
#include "grid/interests/PricesInterest.h"
#include "features/instruments/InstrumentSourceRegistry.h"
#include "features/instruments/InterestSubscriberMaker.h"
#include "features/instruments/StandardInstrumentSource.h"
#include "features/instruments/WorkbookSourceMaker.h"
#include "features/macros/ActionTypeRegistry.h"
#include "features/macros/MacroManager.h"
#include "grid/workbook/WorkbookModule.h"
#include "platform/gridmodel/GXData.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/gridmodel/GXGridParam.h"
#include "trading/orderbook/MarketDepth.h"
#include "trading/orderbook/MarketDepthView.h"
#include "trading/orderbook/PriceSelectionTracker.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>

#include <cstdlib>
#include <map>
#include <random>
#include <thread>

namespace
{
using namespace benchsession;

constexpr uint32_t kGroupGuid = 0x7100;
constexpr uint64_t kStreamMs = 2000;
constexpr int64_t kTopTicks = 10;
constexpr int64_t kDeepTicks = 2000;
constexpr int64_t kBestBid = 9999;
constexpr int64_t kBestAsk = 10001;

// The window's services, as the program installs them (the application
// object is main's).
void EnsureApplication()
{
    // The window's document takes its sheet services from the program's
    // workbook services.
    static CGridWorkbookServices services{CAccountRelocationServices{}};
    // The document's macro set: a macro manager without step kinds.
    static ZqMacro::CActionTypeRegistry steps;
    // The sourced objects' subscribers, as the program makes them.
    static CInterestSubscriberMaker subscribers;
    static const bool installed = [] {
        SetWorkbookServices(&services);
        SetInterestSubscriberMaker(&subscribers);
        SetWorkbookMacroSetMaker([](std::function<void()> markModified) -> std::unique_ptr<IMacroSet> {
            return std::make_unique<ZqMacro::CMacroManager>(steps, std::move(markModified));
        });
        return true;
    }();
    (void)installed;
}

std::unique_ptr<CZQRecord> MakePrice(int32_t order, int32_t instrument, int32_t side, int64_t ticks, int64_t quantity)
{
    auto record = std::make_unique<CZQRecord>(CInstLocator(static_cast<uint32_t>(instrument), 0, 0, 0, 0), side);
    record->SetBidAskPrice(side, CZQRecord::CPrice(ticks, 100));
    record->SetQuantity(CZQRecord::CQuantity(quantity));
    record->SetState(ZQS_FIRM);
    record->SetCompanyId(1 + order % 40);
    record->SetPriceLocator(CPriceLocator(CEngineId(1), COrderId(order)));
    record->SetPersistentOrderId(order);
    record->SetDateTime(CSystemTime(2024, 3, 0, 5, 10, static_cast<uint16_t>(order % 60), 0, 0));
    record->SetControlFlag(ZQQ_COUNTERPARTY_OK, true);
    return record;
}

// The book as the stream sees it, and the baseline's levels per side.
struct CHeld
{
    int32_t order;
    int32_t instrument;
    int32_t side;
    int64_t ticks;
    int64_t quantity;
};

class CLevelMap
{
public:
    void Add(int32_t side, int64_t ticks, int64_t quantity)
    {
        if (side == kBidSide)
            AddTo(m_bids, ticks, quantity);
        else
            AddTo(m_asks, ticks, quantity);
    }
    void Remove(int32_t side, int64_t ticks, int64_t quantity)
    {
        if (side == kBidSide)
            RemoveFrom(m_bids, ticks, quantity);
        else
            RemoveFrom(m_asks, ticks, quantity);
    }
    size_t Size() const { return m_bids.size() + m_asks.size(); }

private:
    struct CLevel
    {
        int64_t quantity = 0;
        int32_t count = 0;
    };
    template <class Map> static void AddTo(Map& levels, int64_t ticks, int64_t quantity)
    {
        CLevel& level = levels[ticks];
        level.quantity += quantity;
        ++level.count;
    }
    template <class Map> static void RemoveFrom(Map& levels, int64_t ticks, int64_t quantity)
    {
        const auto found = levels.find(ticks);
        if (found == levels.end())
            return;
        found->second.quantity -= quantity;
        if (--found->second.count == 0)
            levels.erase(found);
    }
    // Both sides keep the best level first.
    std::map<int64_t, CLevel, std::greater<>> m_bids;
    std::map<int64_t, CLevel> m_asks;
};

// What an action does to the baseline's levels: takes a price out of its
// side, puts one in, or both.
struct CLevelChange
{
    int32_t side;
    int64_t removedTicks;
    int64_t removedQuantity;
    int64_t addedTicks;
    int64_t addedQuantity;
    bool removes;
    bool adds;

    void ApplyTo(CLevelMap& levels) const
    {
        if (removes)
            levels.Remove(side, removedTicks, removedQuantity);
        if (adds)
            levels.Add(side, addedTicks, addedQuantity);
    }
};

struct CStreamAction
{
    std::unique_ptr<CoreActionTypes::CBaseAction> action;
    CLevelChange change;
};

// The price actions of the stream, made from the stream's own view of the
// book so that the baseline map sees the same ones.
class CBookStream
{
public:
    explicit CBookStream(int32_t instruments) : m_instruments(instruments) {}

    // The starting book: `prices` prices, a fifth near the top.
    std::vector<std::unique_ptr<CZQRecord>> StartingBook(int32_t prices, CLevelMap& levels)
    {
        std::vector<std::unique_ptr<CZQRecord>> records;
        for (int32_t i = 0; i < prices; ++i)
            records.push_back(NewPrice(levels));
        return records;
    }

    // One action, made ahead of its package: the action for the session and
    // its change to the map.
    CStreamAction Next()
    {
        const uint32_t kind = m_random() % 4;
        const bool top = m_random() % 5 == 0;
        std::vector<CHeld>& pool = top ? m_top : m_deep;
        if (kind == 0 || pool.empty())
        {
            const CHeld held = Make(top);
            Keep(held);
            return {std::make_unique<CPriceInsAction>(
                        MakePrice(held.order, held.instrument, held.side, held.ticks, held.quantity),
                        OrderTrackingTypes::OrderInserted),
                    CLevelChange{held.side, 0, 0, held.ticks, held.quantity, false, true}};
        }
        const size_t victim = m_random() % pool.size();
        const CHeld old = pool[victim];
        const CPriceLocator locator(CEngineId(1), COrderId(old.order));
        if (kind == 1)
        {
            pool[victim] = pool.back();
            pool.pop_back();
            return {std::make_unique<CPriceDelAction>(locator, CActionTarget(1, 7, 7, 0, 0),
                                                      CSystemTime(2024, 3, 0, 5, 10, 0, 0, 0),
                                                      OrderTrackingTypes::OrderCancelled),
                    CLevelChange{old.side, old.ticks, old.quantity, 0, 0, true, false}};
        }
        CHeld moved = old;
        moved.ticks = Ticks(old.side, top);
        moved.quantity = 1 + static_cast<int64_t>(m_random() % 50);
        pool[victim] = moved;
        return {std::make_unique<CPriceUpdAction>(
                    locator, MakePrice(moved.order, moved.instrument, moved.side, moved.ticks, moved.quantity),
                    OrderTrackingTypes::OrderUpdated),
                CLevelChange{old.side, old.ticks, old.quantity, moved.ticks, moved.quantity, true, true}};
    }

private:
    std::unique_ptr<CZQRecord> NewPrice(CLevelMap& levels)
    {
        const CHeld held = Make(m_random() % 5 == 0);
        Keep(held);
        levels.Add(held.side, held.ticks, held.quantity);
        return MakePrice(held.order, held.instrument, held.side, held.ticks, held.quantity);
    }
    CHeld Make(bool top)
    {
        const int32_t side = m_random() % 2 ? kBidSide : kAskSide;
        return CHeld{m_nextOrder++, 1 + static_cast<int32_t>(m_random() % static_cast<uint32_t>(m_instruments)), side,
                     Ticks(side, top), 1 + static_cast<int64_t>(m_random() % 50)};
    }
    int64_t Ticks(int32_t side, bool top)
    {
        const int64_t away = top ? static_cast<int64_t>(m_random() % kTopTicks)
                                 : kTopTicks + static_cast<int64_t>(m_random() % kDeepTicks);
        return side == kBidSide ? kBestBid - away : kBestAsk + away;
    }
    void Keep(const CHeld& held)
    {
        const bool top = held.side == kBidSide ? kBestBid - held.ticks < kTopTicks : held.ticks - kBestAsk < kTopTicks;
        (top ? m_top : m_deep).push_back(held);
    }

    int32_t m_instruments;
    std::mt19937 m_random{11};
    int32_t m_nextOrder = 1;
    std::vector<CHeld> m_top;
    std::vector<CHeld> m_deep;
};
}

namespace
{
// A millisecond of the stream: its package of actions, made first, then
// each timed through the session; then the batch end, timed; then the same
// changes, each timed against the baseline map. Returns the batch end's
// time.
// `drawn`: the object was marked by the package and the batch end drew it.
// `cpu`: the thread's processor time of the actions and the batch end is
// added to it (the thread clock is read around the package, not around each
// action: a read is a system call that cost as much as a small action).
double StreamPackage(CBenchSession& session, CBookStream& stream, CLevelMap& levels, int64_t perPackage,
                     std::vector<double>& actions, std::vector<double>& maps, const CBaseInterest& object,
                     bool& drawn, double& cpu)
{
    std::vector<CStreamAction> package;
    package.reserve(static_cast<size_t>(perPackage));
    for (int64_t i = 0; i < perPackage; ++i)
        package.push_back(stream.Next());
    const double cpuStart = ThreadCpuNanoseconds();
    for (const CStreamAction& next : package)
    {
        const auto start = Clock::now();
        session.Sessions().ProcessAction(session.Session(), *next.action, Zentry::FlashingOn);
        actions.push_back(Nanoseconds(start, Clock::now()));
    }
    session.PassClock().Advance(1);
    const bool pending = session.Registry().IsPending(object);
    const auto start = Clock::now();
    session.Sessions().ProcessEndOfBatch();
    double elapsed = Nanoseconds(start, Clock::now());
    cpu += ThreadCpuNanoseconds() - cpuStart;
    elapsed += session.RunQueuedBatchEnds(&cpu);
    drawn = pending && !session.Registry().IsPending(object);
    for (const CStreamAction& next : package)
    {
        const auto mapStart = Clock::now();
        next.change.ApplyTo(levels);
        maps.push_back(Nanoseconds(mapStart, Clock::now()));
        benchmark::DoNotOptimize(levels);
    }
    return elapsed;
}

// The repaint the pass asked for, as the window's event loop delivers it:
// events are processed until the view has drawn (at most 100 ms of waiting
// for the window system's update request, which is not timed). The time
// the event processing took; its processor time is added to `cpu`.
double DeliverPaint(CMarketDepthView& view, double& cpu)
{
    const int drawn = view.GetDrawCount();
    double elapsed = 0;
    const auto give = Clock::now() + std::chrono::milliseconds(100);
    while (view.GetDrawCount() == drawn && Clock::now() < give)
    {
        const double cpuStart = ThreadCpuNanoseconds();
        const auto start = Clock::now();
        QCoreApplication::processEvents();
        elapsed += Nanoseconds(start, Clock::now());
        cpu += ThreadCpuNanoseconds() - cpuStart;
        if (view.GetDrawCount() == drawn)
            std::this_thread::yield();
    }
    return elapsed;
}

// The grid's rows as the pass left them, stored once each straight into the
// baseline grid; the time it took.
double WriteRows(gridmodel::CGXGridCore& grid, gridmodel::CGXGridCore& baseline)
{
    std::vector<std::tuple<gridmodel::ROWCOL, gridmodel::ROWCOL, gridmodel::CGXStyle>> styles;
    for (gridmodel::ROWCOL row = 1; row <= grid.GetRowCount(); ++row)
        for (gridmodel::ROWCOL col = 1; col <= grid.GetColCount(); ++col)
            if (const gridmodel::CGXStyle* style = grid.GetData().FindStyleRowCol(row, col))
                styles.emplace_back(row, col, *style);
    gridmodel::CGXData& target = baseline.GetData();
    const auto start = Clock::now();
    for (const auto& [row, col, style] : styles)
        target.StoreStyleRowCol(row, col, &style, gridmodel::modifyOverride, 0);
    const double elapsed = Nanoseconds(start, Clock::now());
    benchmark::ClobberMemory();
    return elapsed;
}

void MarketDepth(benchmark::State& state)
{
    EnsureApplication();
    const auto view = static_cast<int32_t>(state.range(0));
    const auto prices = static_cast<int32_t>(state.range(1));
    const int64_t rate = state.range(2);
    std::vector<double> actions, maps, passes, paints, rows;
    double busy = 0;
    double cpu = 0;
    int shownCells = 0;
    for (auto _ : state)
    {
        actions.clear(), maps.clear(), passes.clear(), paints.clear(), rows.clear();
        busy = 0;
        cpu = 0;
        CBenchSession session("depth", 1, kGroupGuid);
        CBookStream stream(1);
        CLevelMap levels;
        session.Reload(stream.StartingBook(prices, levels));
        // The document's instrument sources, as the program installs them.
        CWorkbookSourceMaker sources(session.Sessions());
        IWorkbookSourceMaker* const sourcesBefore = SetWorkbookSourceMaker(&sources);
        CInstrumentSourceRegistry registry(session.Sessions());
        CStandardInstrumentSource standard(session.Sessions());
        registry.RegisterSource(standard);
        CInstrumentSourceRegistry::SetProcessWide(&registry);
        std::unique_ptr<CMarketDepth> window;
        try
        {
            window = std::make_unique<CMarketDepth>(
                nullptr, nullptr, nullptr, nullptr, session.Sessions(), nsDynamicInstLink::kNoChannel,
                std::make_unique<CMarketDepthSource>(CInstLocator(1, 0, 0, 0, 0), kAccount, &session.Context()),
                std::wstring());
        }
        catch (const std::exception& e)
        {
            SetWorkbookSourceMaker(sourcesBefore);
            CInstrumentSourceRegistry::SetProcessWide(nullptr);
            state.SkipWithError((std::string("the market depth window was not made: ") + e.what()).c_str());
            return;
        }
        window->SetViewMode(view);
        window->resize(640, 900);
        window->show();
        QCoreApplication::processEvents();
        auto* object = dynamic_cast<CBaseInterest*>(window->GetGridObject());
        gridmodel::CGXGridCore& grid = *window->GetGridView();
        if (!object || grid.GetRowCount() != 250)
        {
            window.reset();
            SetWorkbookSourceMaker(sourcesBefore);
            CInstrumentSourceRegistry::SetProcessWide(nullptr);
            state.SkipWithError("the window shows no object of 250 rows");
            return;
        }
        gridmodel::CGXGridCore baseline;
        baseline.GetParam()->EnableUndo(false);
        baseline.SetRowCount(grid.GetRowCount(), gridmodel::kUpdateNone);
        baseline.SetColCount(grid.GetColCount(), gridmodel::kUpdateNone);
        const int64_t perPackage = rate / 1000;
        for (uint64_t ms = 0; ms < kStreamMs; ++ms)
        {
            const size_t before = actions.size();
            bool drawn = false;
            const double end =
                StreamPackage(session, stream, levels, perPackage, actions, maps, *object, drawn, cpu);
            for (size_t i = before; i < actions.size(); ++i)
                busy += actions[i];
            busy += end;
            if (!drawn)
                continue;
            const double paint = DeliverPaint(*window->GetView(), cpu);
            busy += paint;
            paints.push_back(paint);
            passes.push_back(end + paint);
            rows.push_back(WriteRows(grid, baseline));
        }
        shownCells = 0;
        for (gridmodel::ROWCOL col = 1; col <= grid.GetColCount(); ++col)
            shownCells += window->GetView()->GetCellText(1, col).empty() ? 0 : 1;
        state.SetIterationTime(busy * 1e-9);
        window.reset();
        SetWorkbookSourceMaker(sourcesBefore);
            CInstrumentSourceRegistry::SetProcessWide(nullptr);
    }
    const double seconds = static_cast<double>(kStreamMs) / 1000.0;
    state.counters["row1_cells"] = shownCells;
    state.counters["action_p50_ns"] = Percentile(actions, 0.5);
    state.counters["action_p99_ns"] = Percentile(actions, 0.99);
    state.counters["map_p50_ns"] = Percentile(maps, 0.5);
    state.counters["map_p99_ns"] = Percentile(maps, 0.99);
    state.counters["x_map"] = Percentile(actions, 0.5) / Percentile(maps, 0.5);
    state.counters["passes"] = static_cast<double>(passes.size());
    state.counters["pass_p50_us"] = Percentile(passes, 0.5) / 1000;
    state.counters["pass_p99_us"] = Percentile(passes, 0.99) / 1000;
    state.counters["paint_p50_us"] = Percentile(paints, 0.5) / 1000;
    state.counters["rows_p50_us"] = Percentile(rows, 0.5) / 1000;
    state.counters["rows_p99_us"] = Percentile(rows, 0.99) / 1000;
    state.counters["x_rows"] = Percentile(passes, 0.5) / Percentile(rows, 0.5);
    state.counters["us/s"] = busy / 1000 / seconds;
    state.counters["busy%"] = cpu / 1e7 / seconds;
    state.counters["busy_wall%"] = busy / 1e7 / seconds;
    state.counters["capacity/s"] = static_cast<double>(rate) * seconds * 1e9 / busy;
    state.counters["levels/s"] = 1e9 / Mean(maps);
}

// The order book's owner: the tracker re-selects after every drawing.
class CBookOwner : public IOrderBookOwner
{
public:
    explicit CBookOwner(gridmodel::CGXGridCore& grid) : m_grid(grid) {}
    const gridmodel::CGXRangeList& GetSelectionRanges() const override { return m_grid.GetParam()->GetRangeList(); }
    void OnBookDrawn(COrderBookInterest&) override
    {
        if (!tracker)
            return;
        const auto start = Clock::now();
        tracker->ApplySelection();
        applies.push_back(Nanoseconds(start, Clock::now()));
    }
    void* GetParentWindow() const override { return nullptr; }

    std::unique_ptr<CPriceSelectionTracker> tracker;
    std::vector<double> applies;

private:
    gridmodel::CGXGridCore& m_grid;
};

// The selection as the tracker left it, selected again straight by row.
double SelectAgain(gridmodel::CGXGridCore& grid)
{
    std::vector<gridmodel::CGXRange> ranges;
    for (const gridmodel::CGXRange& range : grid.GetParam()->GetRangeList())
        ranges.push_back(range);
    const auto start = Clock::now();
    grid.ClearSelection(0);
    for (const gridmodel::CGXRange& range : ranges)
        grid.SelectRange(range, true, 0);
    return Nanoseconds(start, Clock::now());
}

void OrderBookSelection(benchmark::State& state)
{
    constexpr int32_t kInstruments = 50;
    constexpr int32_t kPrices = 1000;
    constexpr int32_t kSelected = 50;
    const int64_t rate = state.range(0);
    std::vector<double> actions, maps, passes, selects;
    std::vector<double> applies;
    double tracked = 0;
    for (auto _ : state)
    {
        actions.clear(), maps.clear(), passes.clear(), selects.clear();
        CBenchSession session("orderbook", kInstruments, kGroupGuid);
        CBookStream stream(kInstruments);
        CLevelMap levels;
        session.Reload(stream.StartingBook(kPrices, levels));
        gridmodel::CGXGridCore grid;
        grid.GetParam()->EnableUndo(false);
        CBookOwner owner(grid);
        CBidAskFieldsList fields;
        fields.AddField(1, CBidAskFieldsList::SideEither);
        for (const int32_t side : {CBidAskFieldsList::SideBid, CBidAskFieldsList::SideAsk})
            for (const int32_t field : {6, 3})
                fields.AddField(field, side);
        grid.SetRowCount(static_cast<gridmodel::ROWCOL>(kPrices + 1), gridmodel::kUpdateNone);
        grid.SetColCount(static_cast<gridmodel::ROWCOL>(fields.GetCount()), gridmodel::kUpdateNone);
        COrderBookInterest book(&session.Context(), &owner, &grid, kAccount, session.Group(kGroupGuid), fields,
                                kPrices, kPrices, nullptr);
        book.OnPlaced();
        book.Update();
        for (int32_t i = 0; i < kSelected; ++i)
            grid.SelectRange(gridmodel::CGXRange(static_cast<gridmodel::ROWCOL>(1 + i * 7), 3), true, 0);
        owner.tracker = std::make_unique<CPriceSelectionTracker>(book, grid, true);
        owner.tracker->ReadSelection();
        tracked = static_cast<double>(owner.tracker->GetSelectedCount());
        if (tracked < kSelected / 2)
        {
            state.SkipWithError("the book shows too few prices to select");
            return;
        }
        owner.applies.clear();
        double busy = 0;
        double cpu = 0;
        for (uint64_t ms = 0; ms < kStreamMs; ++ms)
        {
            const size_t applied = owner.applies.size();
            bool drawn = false;
            const double end = StreamPackage(session, stream, levels, rate / 1000, actions, maps, book, drawn, cpu);
            busy += end;
            if (owner.applies.size() == applied)
                continue;
            passes.push_back(end);
            selects.push_back(SelectAgain(grid));
        }
        applies = owner.applies;
        state.SetIterationTime(busy * 1e-9);
        owner.tracker.reset();
        book.OnRemoved();
    }
    state.counters["tracked"] = tracked;
    state.counters["passes"] = static_cast<double>(passes.size());
    state.counters["pass_p50_us"] = Percentile(passes, 0.5) / 1000;
    state.counters["pass_p99_us"] = Percentile(passes, 0.99) / 1000;
    state.counters["apply_p50_us"] = Percentile(applies, 0.5) / 1000;
    state.counters["apply_p99_us"] = Percentile(applies, 0.99) / 1000;
    state.counters["select_p50_us"] = Percentile(selects, 0.5) / 1000;
    state.counters["select_p99_us"] = Percentile(selects, 0.99) / 1000;
    state.counters["x_select"] = Percentile(applies, 0.5) / Percentile(selects, 0.5);
}
}

BENCHMARK(MarketDepth)
    ->ArgNames({"view", "prices", "rate"})
    ->ArgsProduct({{1, 2}, {2000, 10000, 50000}, {10000, 50000}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(OrderBookSelection)->ArgNames({"rate"})->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The application object lives in main, as the program's does, and goes
// before the exit handlers run: destroyed in them, after Qt's own globals had
// gone, it ended every run with a crash.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int applicationArgc = 1;
    char name[] = "bench_market_depth";
    char* applicationArgv[] = {name, nullptr};
    const QApplication application(applicationArgc, applicationArgv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
