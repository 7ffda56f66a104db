// The display lines of an instrument group: bids paired with asks by the
// price list's order up to the depth, empty lines by display state, live
// periods, what the listener hears, type-ahead search and the splicing of
// one entry's lines into the flat index.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "grid/interests/ZqFilter.h"
#include "grid/objects/DisplayRowCache.h"
#include "packages/InstPermissionRecord.h"
#include "prices/registry/ZQRecordReg.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/InstTypeCombination.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "tests/prices/PriceTesting.h"
#include "tests/staticdata/CollectionBuilders.h"

namespace display_row_cache_test
{
const CInstLocator kAtomic(10, 0, 0, 0, 0);
const CInstLocator kCombination(11, 0, 0, 0, 0);
// The single-period wildcard of instrument 12 over the months.
const CInstLocator kPeriods(12, 0x105, 5, INT_MAX, 0);
const CInstLocator kSpreads(12, 0x20D, 5, INT_MAX, INT_MAX);

CInstLocator Period(uint32_t item) { return CInstLocator(12, 0x105, 5, item, 0); }

struct Listener : CInstrumentDisplayProvider::IListener
{
    void OnInstrumentShown(const CInstLocator& locator, bool shown) override { heard.emplace_back(locator, shown); }
    std::vector<std::pair<CInstLocator, bool>> heard;
};

struct DisplayRowCacheTest : ::testing::Test
{
    CClientTradingDB database;
    pricestest::CFixedAlgorithms algorithms;
    std::unique_ptr<CZQRecordReg> registry;
    Listener listener;
    int32_t nextOrder = 1;

    void SetUp() override
    {
        algorithms.algorithm = pricestest::AligningAlgorithm();
        registry = std::make_unique<CZQRecordReg>(algorithms, true);
        CInstCollection& collection = database.GetInstCollection();
        collection.ResetIdCounters();
        const CSystemTime now = database.GetServerTime();
        // March has ended; April and June trade on.
        auto months = testsupport::MakeSequence(5, L"Months", {{3, L"Mar"}, {4, L"Apr"}, {6, L"Jun"}});
        const CSystemTime longAgo = now - CSystemTimeSpan(60, 0, 0, 0, 0);
        months->GetItems().FindItem(3)->SetTradingWindow(longAgo, now - CSystemTimeSpan(1, 0, 0, 0, 0));
        months->GetItems().FindItem(4)->SetTradingWindow(longAgo, now + CSystemTimeSpan(30, 0, 0, 0, 0));
        months->GetItems().FindItem(6)->SetTradingWindow(longAgo, now + CSystemTimeSpan(90, 0, 0, 0, 0));
        testsupport::AddTo(collection, std::move(months));
        std::vector<std::unique_ptr<CInstTypeBase>> instruments;
        instruments.push_back(std::make_unique<CInstTypeAtomic>(10, L"A", L"A"));
        instruments.push_back(std::make_unique<CInstTypeCombination>(11, L"C", L"C"));
        instruments.push_back(testsupport::MakeSequential(12, L"S", {{5, 0x700, 0}}));
        for (auto& instrument : instruments)
        {
            instrument->SetFlags(CInstTypeBase::FlagLiveInstrument);
            testsupport::AddTo(collection, std::move(instrument));
        }
        // Every locator may be seen.
        database.GetPermissions().AddPendingRecord(
            CInstPermissionRecord(CInstLocator(CInstLocator::kWildcard, 0, 0, 0, 0), 0, 0, 0x1));
        ASSERT_TRUE(database.GetPermissions().BuildInstrumentTree());
    }

    int32_t AddPrice(const CInstLocator& instrument, int32_t side, int64_t price, uint16_t second = 0)
    {
        pricestest::CPriceSpec spec;
        spec.second = second;
        spec.instrument = instrument;
        spec.side = side;
        spec.price = price;
        spec.order = nextOrder++;
        auto record = pricestest::Price(spec);
        EXPECT_NE(registry->Insert(record), nullptr);
        return spec.order;
    }

    std::unique_ptr<CDisplayRowCache> Cache(uint32_t depth, const ZqFilter* filter = nullptr)
    {
        return std::make_unique<CDisplayRowCache>(*registry, database, depth, 7, filter, &listener);
    }

    // Per line: the bid's and the ask's order ids (0 for none).
    static std::vector<std::pair<int32_t, int32_t>> Lines(const CDisplayRowCache& cache)
    {
        std::vector<std::pair<int32_t, int32_t>> lines;
        for (size_t i = 0; i < cache.GetRowCount(); ++i)
        {
            const auto& row = cache.GetRow(i);
            lines.emplace_back(row.GetBid() ? row.GetBid()->GetPriceLocator().GetOrderId().Get() : 0,
                               row.GetAsk() ? row.GetAsk()->GetPriceLocator().GetOrderId().Get() : 0);
        }
        return lines;
    }
};

TEST_F(DisplayRowCacheTest, LinesPairBidsWithAsksByTheListsOrder)
{
    // One level for every price (nothing to sort by): every bid shares its
    // place with the ask beside it. By update time: the earlier price sorts
    // first.
    const auto oneLevel = boost::make_shared<PriceSorting::CPriceSortingAlgorithm>();
    const auto byTime = boost::make_shared<PriceSorting::CPriceSortingAlgorithm>();
    dynamic_cast<PriceSorting::IConfigurableSortAlignability&>(
        *const_cast<PriceSorting::ISortNodeContainer&>(byTime->GetRoot()).AddNode(0, PriceSorting::LastModified))
        .SetAlignable(true);
    struct Price
    {
        int32_t side;
        uint16_t second;
    };
    struct Case
    {
        const char* name;
        boost::shared_ptr<const PriceSorting::CPriceSortingAlgorithm> algorithm;
        uint32_t depth;
        std::vector<Price> prices;                      // order ids 1, 2, ... in turn
        std::vector<std::pair<int32_t, int32_t>> lines; // bid and ask order ids
    };
    const Case cases[] = {
        {"three places of a bid and an ask", oneLevel, 3,
         {{kBidSide, 0}, {kAskSide, 0}, {kBidSide, 0}, {kAskSide, 0}, {kBidSide, 0}, {kAskSide, 0}},
         {{1, 2}, {3, 4}, {5, 6}}},
        {"depth cuts the lines", oneLevel, 2,
         {{kBidSide, 0}, {kAskSide, 0}, {kBidSide, 0}, {kAskSide, 0}, {kBidSide, 0}, {kAskSide, 0}},
         {{1, 2}, {3, 4}}},
        {"a bid sorting first takes the line alone", byTime, 1, {{kBidSide, 0}, {kAskSide, 5}}, {{1, 0}}},
        {"the ask needs the second line", byTime, 2, {{kBidSide, 0}, {kAskSide, 5}}, {{1, 0}, {0, 2}}},
        {"an ask sorting first", byTime, 2, {{kBidSide, 5}, {kAskSide, 0}}, {{0, 2}, {1, 0}}},
        {"bids only", byTime, 3, {{kBidSide, 0}, {kBidSide, 5}}, {{1, 0}, {2, 0}}},
    };
    for (const Case& c : cases)
    {
        algorithms.algorithm = c.algorithm;
        registry = std::make_unique<CZQRecordReg>(algorithms, true);
        nextOrder = 1;
        for (const Price& price : c.prices)
            AddPrice(kAtomic, price.side, 100, price.second);
        auto cache = Cache(c.depth);
        cache->Rebuild({kAtomic}, CDisplayRowCache::kRecentPrices, {}, {});
        EXPECT_EQ(Lines(*cache), c.lines) << c.name;
        // Lines hold copies, not the registry's records.
        const auto& first = cache->GetRow(0);
        const CZQRecord* shown = first.GetBid() ? first.GetBid().get() : first.GetAsk().get();
        ASSERT_NE(shown, nullptr) << c.name;
        EXPECT_NE(shown, registry->Find(shown->GetPriceLocator())) << c.name;
        EXPECT_NE(registry->Find(shown->GetPriceLocator()), nullptr) << c.name;
    }
}

TEST_F(DisplayRowCacheTest, EmptyLinesFollowTheDisplayState)
{
    AddPrice(kAtomic, kBidSide, 100);
    const ZqFilter rejectsAll; // of no session: nothing passes
    struct Case
    {
        const char* name;
        CInstLocator entry;
        uint32_t depth;
        const ZqFilter* filter;
        size_t lines[3]; // in states 0, 1, 2
    };
    const Case cases[] = {
        {"depth 0", kAtomic, 0, nullptr, {1, 0, 1}},
        {"a filter rejecting every price", kAtomic, 3, &rejectsAll, {1, 0, 1}},
        {"no price list", kCombination, 3, nullptr, {0, 0, 1}},
        {"a price", kAtomic, 3, nullptr, {1, 1, 1}},
    };
    for (const Case& c : cases)
        for (uint32_t state = 0; state < 3; ++state)
        {
            auto cache = Cache(c.depth, c.filter);
            cache->Rebuild({c.entry}, state, {}, {});
            EXPECT_EQ(cache->GetRowCount(), c.lines[state]) << c.name << " state " << state;
            for (size_t i = 0; i < cache->GetRowCount() && c.filter; ++i)
                EXPECT_FALSE(cache->GetRow(i).GetBid()) << c.name;
        }
    EXPECT_STREQ(CDisplayRowCache::GetDisplayStateText(2), L"All Instruments");
}

TEST_F(DisplayRowCacheTest, AllInstrumentsShowsEveryLivePeriod)
{
    AddPrice(Period(6), kAskSide, 100);
    AddPrice(CInstLocator(12, 0x20D, 5, 4, 6), kBidSide, 100);
    struct Case
    {
        const char* name;
        CInstLocator entry;
        uint32_t state;
        std::vector<CInstLocator> lines;
    };
    const Case cases[] = {
        {"live periods in sequence order, ended ones left out", kPeriods, CDisplayRowCache::kAllInstruments,
         {Period(4), Period(6)}},
        {"recent prices: only periods with prices", kPeriods, CDisplayRowCache::kRecentPrices, {Period(6)}},
        {"spreads only where prices are", kSpreads, CDisplayRowCache::kAllInstruments,
         {CInstLocator(12, 0x20D, 5, 4, 6)}},
    };
    for (const Case& c : cases)
    {
        auto cache = Cache(3);
        std::vector<CInstLocator> collected;
        cache->RebuildCollecting({c.entry}, c.state, collected, {}, {});
        std::vector<CInstLocator> lines;
        for (size_t i = 0; i < cache->GetRowCount(); ++i)
            lines.push_back(cache->GetRow(i).GetLocator());
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(collected, c.lines) << c.name;
    }
}

TEST_F(DisplayRowCacheTest, ListenerHearsInstrumentsComeAndGo)
{
    auto cache = Cache(3);
    const int32_t order = AddPrice(kAtomic, kBidSide, 100);
    cache->Rebuild({kAtomic, kCombination, kPeriods}, CDisplayRowCache::kOnlyWithPrices, {}, {});
    EXPECT_EQ(listener.heard, (std::vector<std::pair<CInstLocator, bool>>{{kAtomic, true}}));
    listener.heard.clear();

    // The atomic instrument loses its only price; a period gains one.
    ASSERT_TRUE(registry->Remove(pricestest::Locator(order)));
    bool hadNoRows = true;
    EXPECT_EQ(cache->UpdateLocator(kAtomic, hadNoRows), (CDisplayRowCache::CRowChange{0, 0, -1}));
    EXPECT_FALSE(hadNoRows);
    AddPrice(Period(4), kAskSide, 100);
    EXPECT_EQ(cache->UpdateLocator(Period(4), hadNoRows), (CDisplayRowCache::CRowChange{0, 1, 1}));
    EXPECT_TRUE(hadNoRows);
    EXPECT_EQ(listener.heard, (std::vector<std::pair<CInstLocator, bool>>{{kAtomic, false}, {Period(4), true}}));
    listener.heard.clear();

    // A full rebuild first reports what was shown; clearing too.
    cache->Rebuild({kPeriods}, CDisplayRowCache::kOnlyWithPrices, {}, {});
    EXPECT_EQ(listener.heard, (std::vector<std::pair<CInstLocator, bool>>{{kPeriods, false}, {Period(4), true}}));
    listener.heard.clear();
    cache->Clear();
    EXPECT_EQ(listener.heard, (std::vector<std::pair<CInstLocator, bool>>{{kPeriods, false}}));
}

TEST_F(DisplayRowCacheTest, UpdatesSpliceOneEntrysLinesIntoTheIndex)
{
    AddPrice(kAtomic, kBidSide, 100);
    AddPrice(Period(4), kBidSide, 100);
    AddPrice(kCombination, kAskSide, 100);
    auto cache = Cache(3);
    cache->Rebuild({kAtomic, kPeriods, kCombination}, CDisplayRowCache::kOnlyWithPrices, {}, {});
    ASSERT_EQ(cache->GetRowCount(), 3u);

    // Two more lines for the periods' entry at index 1.
    AddPrice(Period(4), kBidSide, 101);
    AddPrice(Period(6), kAskSide, 100);
    bool hadNoRows = true;
    EXPECT_EQ(cache->UpdateLocator(Period(6), hadNoRows), (CDisplayRowCache::CRowChange{1, 4, 2}));
    EXPECT_FALSE(hadNoRows);
    const std::vector<CInstLocator> expected{kAtomic, Period(4), Period(4), Period(6), kCombination};
    ASSERT_EQ(cache->GetRowCount(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(cache->GetRow(i).GetLocator(), expected[i]) << i;

    // A locator of no entry changes nothing.
    EXPECT_EQ(cache->UpdateLocator(CInstLocator(99, 0, 0, 0, 0), hadNoRows), CDisplayRowCache::CRowChange{});
    EXPECT_FALSE(hadNoRows);
    EXPECT_EQ(cache->GetRowCount(), 5u);

    size_t row = 0;
    ASSERT_TRUE(cache->FindRowOfPrice(3, row));
    EXPECT_EQ(row, 4u);
    EXPECT_FALSE(cache->FindRowOfPrice(77, row));
}

TEST_F(DisplayRowCacheTest, AnUpdateKeepsTheCopiesOfUnchangedPricesAndCopiesChangedOnes)
{
    AddPrice(Period(4), kBidSide, 100);
    const int32_t june = AddPrice(Period(6), kAskSide, 100);
    AddPrice(Period(6), kBidSide, 90);
    auto cache = Cache(3);
    cache->Rebuild({kAtomic, kPeriods}, CDisplayRowCache::kOnlyWithPrices, {}, {});
    // Every line's copies by order id.
    const auto copies = [&cache] {
        std::map<int32_t, std::shared_ptr<CZQRecord>> byOrder;
        for (size_t i = 0; i < cache->GetRowCount(); ++i)
            for (const auto& copy : {cache->GetRow(i).GetBid(), cache->GetRow(i).GetAsk()})
                if (copy)
                    byOrder[copy->GetPriceLocator().GetOrderId().Get()] = copy;
        return byOrder;
    };
    const auto before = copies();
    ASSERT_EQ(before.size(), 3u);
    const size_t rows = cache->GetRowCount();

    // June's ask is replaced by one a tick better; the other prices stay.
    pricestest::CPriceSpec spec;
    spec.instrument = Period(6);
    spec.side = kAskSide;
    spec.price = 99;
    spec.order = june;
    ASSERT_NE(registry->Replace(CPriceLocator(CEngineId(1), COrderId(june)), pricestest::Price(spec)), nullptr);
    bool hadNoRows = false;
    EXPECT_EQ(cache->UpdateLocator(Period(6), hadNoRows),
              (CDisplayRowCache::CRowChange{0, rows, 0}));
    const auto after = copies();
    ASSERT_EQ(after.size(), 3u);
    for (const auto& [order, copy] : after)
    {
        // The copies are the registry's records as they are now.
        EXPECT_TRUE(copy->IsExactCopyOf(*registry->Find(copy->GetPriceLocator()))) << order;
        EXPECT_EQ(copy == before.at(order), order != june) << order;
    }
    EXPECT_EQ(after.at(june)->GetPrice(), CZQRecord::CPrice(99));
}

TEST_F(DisplayRowCacheTest, AnUpdateNamesOnlyTheLinesWhoseCopiesChanged)
{
    // One line before the atomic's; its bids 100, 99 and 98 at depth 3.
    AddPrice(kCombination, kBidSide, 100);
    AddPrice(kAtomic, kBidSide, 100);
    const int32_t middle = AddPrice(kAtomic, kBidSide, 99);
    AddPrice(kAtomic, kBidSide, 98);
    auto cache = Cache(3);
    cache->Rebuild({kCombination, kAtomic}, CDisplayRowCache::kOnlyWithPrices, {}, {});
    ASSERT_EQ(cache->GetRowCount(), 4u);
    int32_t hidden = 0;
    struct Step
    {
        const char* what;
        std::function<void()> change;
        CDisplayRowCache::CRowChange differing;
    };
    const Step steps[] = {
        {"the middle price replaced", [&] {
             pricestest::CPriceSpec spec{.side = kBidSide, .price = 99, .order = middle, .quantity = 3,
                                         .instrument = kAtomic};
             ASSERT_NE(registry->Replace(pricestest::Locator(middle), pricestest::Price(spec)), nullptr);
         }, {2, 3, 0}},
        {"a price below the depth", [&] { hidden = AddPrice(kAtomic, kBidSide, 90); }, {4, 4, 0}},
        {"that price gone again", [&] { ASSERT_TRUE(registry->Remove(pricestest::Locator(hidden))); }, {4, 4, 0}},
        {"a better price moves every line", [&] { AddPrice(kAtomic, kBidSide, 101); }, {1, 4, 0}},
    };
    for (const Step& step : steps)
    {
        step.change();
        bool hadNoRows = true;
        CDisplayRowCache::CRowChange differing{9, 9, 9};
        // The change itself still spans the entry's lines.
        EXPECT_EQ(cache->UpdateLocator(kAtomic, hadNoRows, &differing), (CDisplayRowCache::CRowChange{1, 4, 0}))
            << step.what;
        EXPECT_EQ(differing, step.differing) << step.what;
    }
    // A count that changes names the whole change.
    AddPrice(kCombination, kBidSide, 90);
    bool hadNoRows = false;
    CDisplayRowCache::CRowChange differing;
    EXPECT_EQ(cache->UpdateLocator(kCombination, hadNoRows, &differing), (CDisplayRowCache::CRowChange{0, 2, 1}));
    EXPECT_EQ(differing, (CDisplayRowCache::CRowChange{0, 2, 1}));
}

TEST_F(DisplayRowCacheTest, TypeAheadFindsTheFirstShownEntryByPrefix)
{
    const CInstLocator third(13, 0, 0, 0, 0);
    auto instrument = std::make_unique<CInstTypeAtomic>(13, L"T", L"T");
    instrument->SetFlags(CInstTypeBase::FlagLiveInstrument);
    testsupport::AddTo(database.GetInstCollection(), std::move(instrument));
    AddPrice(kCombination, kBidSide, 100);
    AddPrice(third, kBidSide, 100);
    // Names in column 1; column 2 has no text for the combination.
    const std::map<uint32_t, std::wstring> names{{10, L"Apple"}, {11, L"Apricot"}, {13, L"Apron"}};
    const auto texts = [&](const CInstLocator& entry, int column, std::wstring& text) {
        if (column == 2 && entry.GetInstrumentId() == 11)
            return false;
        text = (column == 1 ? L"" : L"x") + names.at(entry.GetInstrumentId());
        return true;
    };
    auto cache = Cache(3);
    // The atomic instrument has no price and so no line.
    cache->Rebuild({kAtomic, kCombination, third}, CDisplayRowCache::kOnlyWithPrices, {1, 2}, texts);
    struct Case
    {
        const wchar_t* text;
        int column;
        bool found;
        size_t row;
    };
    // Apple has no line; Apricot (line 0) is left out of the search, having
    // no text in column 2; Apron has line 1.
    const Case cases[] = {
        {L"Ap", 1, true, 1},  {L"Apro", 1, true, 1}, {L"Apri", 1, false, 0}, {L"ap", 1, false, 0},
        {L"ple", 1, false, 0}, {L"", 1, true, 1},    {L"xApr", 2, true, 1},  {L"Apr", 9, false, 0},
    };
    for (const Case& c : cases)
    {
        size_t row = 99;
        EXPECT_EQ(cache->FindRowByText(c.text, c.column, row), c.found) << c.text;
        if (c.found)
            EXPECT_EQ(row, c.row) << c.text;
    }
    EXPECT_FALSE(CDisplayRowCache::PartialStringMatch(nullptr, L"Apple"));
    EXPECT_FALSE(CDisplayRowCache::PartialStringMatch(L"Apples", L"Apple"));
    EXPECT_FALSE(Cache(3)->FindRowByText(L"A", 1, *std::make_unique<size_t>()));
}
}
