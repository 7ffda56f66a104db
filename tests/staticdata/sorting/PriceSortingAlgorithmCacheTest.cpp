// The per-instrument algorithm cache and the load of the server's sorters.

#include "tests/staticdata/SortTesting.h"

#include "staticdata/tradingdb/ClientPriceSortersDB.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/sorting/PriceSortingAlgorithmCache.h"
#include "tests/support/RecordingStaticDataQuerier.h"

#include <gtest/gtest.h>

using namespace PriceSorting;

namespace
{
// Instruments 1 and 2 sort by sorter 7, instrument 3 by sorter 8, instrument
// 4 has none.
struct CCacheFixture
{
    CCacheFixture()
    {
        for (auto [id, sorter] : {std::pair{1, 7}, {2, 7}, {3, 8}, {4, 0}})
        {
            std::unique_ptr<CInstTypeBase> instrument =
                std::make_unique<CInstTypeAtomic>(id, L"C" + std::to_wstring(id), L"N" + std::to_wstring(id));
            instrument->SetPriceSorterId(sorter);
            EXPECT_TRUE(instruments.AddInstrument(instrument));
        }
        sorters.AddSorter(Sorter(7, Quantity));
    }
    static CPriceSorter Sorter(int32_t id, ESortNodeType node)
    {
        auto algorithm = std::make_unique<CPriceSortingAlgorithm>();
        const_cast<ISortNodeContainer&>(algorithm->GetRoot()).AddNode(0, node);
        return CPriceSorter(id, L"S" + std::to_wstring(id), L"", std::move(algorithm));
    }

    CInstCollection instruments;
    CClientPriceSortersDB sorters;
};

CInstLocator Instrument(uint32_t id, uint32_t item = 0)
{
    return item ? CInstLocator(id, 0x105, 5, item, 0) : CInstLocator(id, 0, 0, 0, 0);
}
}

TEST(PriceSortingAlgorithmCacheTest, SharesAsSpecified)
{
    for (bool withLock : {false, true})
    {
        CCacheFixture fixture;
        CPriceSortingAlgorithmCache cache(fixture.instruments, fixture.sorters, withLock);
        const auto first = cache.GetAlgorithm(Instrument(1, 30));
        // Every locator of one instrument shares one entry.
        EXPECT_EQ(cache.GetAlgorithm(Instrument(1)), first);
        EXPECT_TRUE(first->Equals(fixture.sorters.FindSorter(7)->GetAlgorithm()));
        EXPECT_NE(first.get(), &fixture.sorters.FindSorter(7)->GetAlgorithm());
        // One sorter, two instruments: two copies.
        const auto second = cache.GetAlgorithm(Instrument(2));
        EXPECT_NE(second, first);
        EXPECT_TRUE(second->Equals(*first));
        // No sorter of that id, none at all, an unknown instrument: the
        // shared default.
        const auto missing = cache.GetAlgorithm(Instrument(3));
        EXPECT_EQ(missing, cache.GetDefaultAlgorithm());
        EXPECT_EQ(cache.GetAlgorithm(Instrument(4)), missing);
        EXPECT_EQ(cache.GetAlgorithm(Instrument(99)), missing);
        EXPECT_TRUE(missing->Equals(*CPriceSortingAlgorithm::CreateSystemDefault()));

        // A clear makes new entries; the old ones stay with their holders.
        cache.Clear();
        const auto again = cache.GetAlgorithm(Instrument(1));
        EXPECT_NE(again, first);
        EXPECT_EQ(first->GetRoot().GetCount(), 1u);
        EXPECT_EQ(cache.GetAlgorithm(Instrument(4)), missing);
    }
}

TEST(PriceSortingAlgorithmCacheTest, SortersLoadedAfreshAreUsedAtOnce)
{
    CCacheFixture fixture;
    CPriceSortingAlgorithmCache cache(fixture.instruments, fixture.sorters, false);
    const auto before = cache.GetAlgorithm(Instrument(3));
    EXPECT_EQ(before, cache.GetDefaultAlgorithm());
    const auto sortedBy7 = cache.GetAlgorithm(Instrument(1));

    // A reconnection loads the server's sorters again: the cache starts
    // afresh, so no instrument keeps the previous session's sorting.
    testsupport::CRecordingStaticDataQuerier querier;
    auto loaded = CorePackageTypes::AdoptPackage(new CPriceSorterListPackage());
    loaded->GetRecords().push_back(CCacheFixture::Sorter(8, PriceValue));
    loaded->GetRecords().push_back(CCacheFixture::Sorter(7, LastModified));
    querier.Answer(loaded);
    ASSERT_TRUE(fixture.sorters.Load(querier));
    ASSERT_EQ(querier.queries.size(), 1u);
    EXPECT_EQ(querier.queries[0].command, L"DO SORTERS ACTION");
    EXPECT_EQ(querier.queries[0].firstInteger, 0);
    EXPECT_EQ(querier.queries[0].resultKind, CPriceSorterListPackage::Key());
    EXPECT_EQ(querier.queries[0].timeoutMs, 120000u);

    const auto after = cache.GetAlgorithm(Instrument(3));
    EXPECT_NE(after, cache.GetDefaultAlgorithm());
    EXPECT_EQ(after->GetRoot().GetNode(0)->GetType(), PriceValue);
    EXPECT_EQ(cache.GetAlgorithm(Instrument(1))->GetRoot().GetNode(0)->GetType(), LastModified);
    EXPECT_EQ(sortedBy7->GetRoot().GetNode(0)->GetType(), Quantity);

    // A failed load keeps the list and the cache.
    querier.Fail(L"Client timeout during query.");
    EXPECT_FALSE(fixture.sorters.Load(querier));
    EXPECT_FALSE(fixture.sorters.Load(querier));
    EXPECT_EQ(fixture.sorters.GetSorters().size(), 2u);
    EXPECT_EQ(cache.GetAlgorithm(Instrument(3)), after);
}
