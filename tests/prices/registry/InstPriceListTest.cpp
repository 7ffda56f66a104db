// Instrument price lists: levels, the order of each side in deferred and
// immediate mode, row pairing, removal, matcher searches and the cumulative
// quantity.

#include "tests/prices/PriceTesting.h"

#include "actions/PriceMatcher.h"
#include "prices/registry/InstPriceList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace pricestest;

namespace
{
// Owns the records a list points at.
struct CListFixture
{
    explicit CListFixture(bool deferred, CInstPriceList::CAlgorithmPtr algorithm = CFixedAlgorithms().algorithm)
        : list(kInstrument, std::move(algorithm), deferred)
    {
    }
    CZQRecord* Add(const CPriceSpec& spec)
    {
        records.push_back(Price(spec));
        list.Insert(*records.back());
        return records.back().get();
    }
    std::vector<CZQRecord*> Side(int32_t side)
    {
        std::vector<CZQRecord*> out;
        for (auto at = list.BeginSide(side), end = list.EndSide(side); at != end; ++at)
            out.push_back(*at);
        return out;
    }
    std::vector<std::pair<CZQRecord*, CZQRecord*>> Rows()
    {
        std::vector<std::pair<CZQRecord*, CZQRecord*>> out;
        for (auto at = list.BeginRows(3), end = list.EndRows(3); at != end; ++at)
            out.emplace_back(at.GetRecord(kBidSide), at.GetRecord(kAskSide));
        return out;
    }

    std::vector<std::unique_ptr<CZQRecord>> records;
    CInstPriceList list;
};

CZQRecord::CQuantity Quantity(int64_t value)
{
    return CZQRecord::CQuantity(value);
}
}

TEST(InstPriceListTest, EverySideInSorterOrderInBothModes)
{
    // Random prices, states and times; each side read back after every few
    // changes must be exactly the sorter's order of what the list holds.
    for (bool deferred : {true, false})
    {
        CListFixture fixture(deferred);
        std::mt19937 random(7);
        const uint32_t states[] = {ZQS_FIRM, ZQS_INDICATIVE, ZQS_WITHHELD, ZQS_REFERENCE, ZQS_FIRM | ZQS_IMPLIED};
        std::vector<CZQRecord*> held;
        for (int i = 0; i < 500; ++i)
        {
            // Changes 200 to 399 read the sides seldom, so that more additions
            // wait than a search or a removal looks through one by one.
            const bool burst = i >= 200 && i < 400;
            if (held.size() > 10 && random() % 3 == 0)
            {
                const size_t victim = random() % held.size();
                ASSERT_TRUE(fixture.list.Remove(*held[victim]));
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(victim));
            }
            held.push_back(fixture.Add({.side = random() % 2 ? kBidSide : kAskSide,
                                        .price = static_cast<int64_t>(95 + random() % 10),
                                        .order = i,
                                        .state = states[random() % 5],
                                        .second = static_cast<uint16_t>(random() % 3)}));
            for (int32_t side : {kBidSide, kAskSide})
            {
                if (burst && random() % 60 != 0)
                    continue;
                std::vector<CZQRecord*> expected;
                std::copy_if(held.begin(), held.end(), std::back_inserter(expected),
                             [side](CZQRecord* r) { return r->GetSide() == side; });
                std::sort(expected.begin(), expected.end(),
                          [&](CZQRecord* a, CZQRecord* b) { return fixture.list.Less(*a, *b); });
                // The first price of a state, found without reading the side.
                const uint32_t state = states[random() % 5];
                const auto ofState = [state](const CZQRecord& r) { return r.GetState() == state; };
                const auto first = std::find_if(expected.begin(), expected.end(),
                                                [&](CZQRecord* r) { return ofState(*r); });
                ASSERT_EQ(fixture.list.FindFirstOnSide(side, ofState), first == expected.end() ? nullptr : *first)
                    << deferred << " " << i;
                if (random() % 7 == 0)
                    ASSERT_EQ(fixture.Side(side), expected) << deferred << " " << i;
            }
        }
        // The default sorter aligns on nothing: one level.
        EXPECT_EQ(fixture.list.GetLevelCount(), 1u);
    }
}

TEST(InstPriceListTest, DeferredTiesStayInArrivalOrderHoweverOftenASideIsRead)
{
    // Prices of one order that the sorter cannot tell apart (same price, state
    // and time) differ only in their company. Whether additions are sorted in
    // one by one, merged in bulk, searched where they wait or outlast a
    // removal, a side holds the sorter's order with ties in arrival order,
    // and the first price of a company is the first of that order.
    for (auto algorithm : {CFixedAlgorithms().algorithm, AligningAlgorithm()})
    {
        CListFixture fixture(true, algorithm);
        std::mt19937 random(11);
        std::vector<CZQRecord*> held;
        // Two seldom-read runs, each followed by a run read often (every
        // ordering fault this test has found showed within the first run).
        for (int i = 0; i < 1600; ++i)
        {
            // Every other run of 400 changes reads seldom, so that more
            // additions wait than a search or a removal looks through.
            const bool burst = (i / 400) % 2 == 1;
            if (held.size() > 4 && random() % 3 == 0)
            {
                const size_t victim = random() % held.size();
                ASSERT_TRUE(fixture.list.Remove(*held[victim]));
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(victim));
            }
            held.push_back(fixture.Add({.side = random() % 2 ? kBidSide : kAskSide,
                                        .price = static_cast<int64_t>(99 + random() % 2),
                                        .order = 1,
                                        .state = random() % 2 ? ZQS_FIRM : ZQS_INDICATIVE,
                                        .company = static_cast<int32_t>(random() % 3),
                                        .second = static_cast<uint16_t>(random() % 2)}));
            for (int32_t side : {kBidSide, kAskSide})
            {
                if (random() % (burst ? 90 : 2) != 0)
                    continue;
                std::vector<CZQRecord*> expected;
                std::copy_if(held.begin(), held.end(), std::back_inserter(expected),
                             [side](CZQRecord* r) { return r->GetSide() == side; });
                std::stable_sort(expected.begin(), expected.end(),
                                 [&](CZQRecord* a, CZQRecord* b) { return fixture.list.Less(*a, *b); });
                const int32_t company = static_cast<int32_t>(random() % 3);
                const auto ofCompany = [company](const CZQRecord& r) { return r.GetCompanyId() == company; };
                const auto first = std::find_if(expected.begin(), expected.end(),
                                                [&](CZQRecord* r) { return ofCompany(*r); });
                ASSERT_EQ(fixture.list.FindFirstOnSide(side, ofCompany), first == expected.end() ? nullptr : *first)
                    << i;
                if (random() % 5 == 0)
                    ASSERT_EQ(fixture.Side(side), expected) << i;
            }
        }
    }
}

TEST(InstPriceListTest, AligningSorterMakesALevelPerPrice)
{
    for (bool deferred : {true, false})
    {
        CListFixture fixture(deferred, AligningAlgorithm());
        CZQRecord* ask101 = fixture.Add({.price = 101, .order = 1});
        CZQRecord* bid99late = fixture.Add({.side = kBidSide, .price = 99, .order = 2, .second = 5});
        CZQRecord* ask100 = fixture.Add({.price = 100, .order = 3});
        CZQRecord* bid99 = fixture.Add({.side = kBidSide, .price = 99, .order = 4, .second = 1});
        CZQRecord* ask101early = fixture.Add({.price = 101, .order = 5, .second = 0});
        CZQRecord* bid98 = fixture.Add({.side = kBidSide, .price = 98, .order = 6});
        // Stored prices -99, -98, 100, 101: four levels, bids before asks.
        EXPECT_EQ(fixture.list.GetLevelCount(), 4u);
        EXPECT_EQ(fixture.Side(kBidSide), (std::vector<CZQRecord*>{bid99, bid99late, bid98}));
        EXPECT_EQ(fixture.Side(kAskSide), (std::vector<CZQRecord*>{ask100, ask101, ask101early}));
        EXPECT_EQ(fixture.list.Compare(*bid99, *ask100), 0);

        // Removing the only record of a level erases it.
        EXPECT_TRUE(fixture.list.Remove(*ask100));
        EXPECT_EQ(fixture.list.GetLevelCount(), 3u);
        EXPECT_FALSE(fixture.list.Remove(*ask100));
        EXPECT_EQ(fixture.list.FirstOnSide(kAskSide), ask101);
        EXPECT_EQ(fixture.list.FirstOnSide(3), bid99);
        EXPECT_EQ(fixture.list.FirstOnSide(4), nullptr);
    }
}

TEST(InstPriceListTest, RowsPairTheBidsAndAsksOfEachLevel)
{
    CListFixture fixture(true);
    CZQRecord* b2 = fixture.Add({.side = kBidSide, .price = 99, .order = 1});
    CZQRecord* a1 = fixture.Add({.price = 101, .order = 2});
    CZQRecord* b1 = fixture.Add({.side = kBidSide, .price = 100, .order = 3});
    CZQRecord* b3 = fixture.Add({.side = kBidSide, .price = 98, .order = 4});
    using Row = std::pair<CZQRecord*, CZQRecord*>;
    EXPECT_EQ(fixture.Rows(), (std::vector<Row>{{b1, a1}, {b2, nullptr}, {b3, nullptr}}));
    // A side value that is not a side gives the bid, else the ask.
    auto row = fixture.list.BeginRows(3);
    EXPECT_EQ(*row, b1);
    ++row;
    EXPECT_EQ(*row, b2);

    CListFixture aligned(true, AligningAlgorithm());
    CZQRecord* bid = aligned.Add({.side = kBidSide, .price = 100, .order = 1});
    CZQRecord* ask = aligned.Add({.price = 101, .order = 2});
    EXPECT_EQ(aligned.Rows(), (std::vector<Row>{{bid, nullptr}, {nullptr, ask}}));

    CListFixture empty(true);
    EXPECT_TRUE(empty.list.BeginRows(1) == empty.list.EndRows(1));
    EXPECT_TRUE(empty.list.BeginSide(2) == empty.list.EndSide(2));
}

TEST(InstPriceListTest, MatcherSearchesAndCollections)
{
    CListFixture fixture(true, AligningAlgorithm());
    CZQRecord* bid99 = fixture.Add({.side = kBidSide, .price = 99, .order = 1, .company = 7});
    CZQRecord* bid98 = fixture.Add({.side = kBidSide, .price = 98, .order = 2});
    CZQRecord* ask101 = fixture.Add({.price = 101, .order = 3});
    CZQRecord* ask102 = fixture.Add({.price = 102, .order = 4, .company = 7});
    CZQRecord* oddSide = fixture.Add({.side = 0, .price = 50, .order = 5});

    CPriceMatcher all;
    all.SetPriceStates(ZQS_FIRM);
    EXPECT_EQ(fixture.list.FindFirstMatching(all), bid99);
    EXPECT_EQ(fixture.list.FindLastMatching(all), ask102);
    CPriceMatcher asks(all);
    asks.SetBidAsk(kAskSide);
    EXPECT_EQ(fixture.list.FindFirstMatching(asks), ask101);
    CPriceMatcher company(all);
    company.SetCompany(7);
    company.SetBidAsk(kBidSide);
    EXPECT_EQ(fixture.list.FindLastMatching(company), bid99);

    std::vector<CZQRecord*> matched;
    fixture.list.CollectMatching(all, matched);
    EXPECT_EQ(matched, (std::vector<CZQRecord*>{bid99, bid98, ask101, ask102}));

    CListFixture single(true);
    CZQRecord* b = single.Add({.side = kBidSide, .price = 99, .order = 1});
    CZQRecord* a = single.Add({.price = 101, .order = 2});
    std::vector<CZQRecord*> collected{oddSide};
    EXPECT_EQ(single.list.CollectAllRecords(collected), 3u);
    EXPECT_EQ(collected, (std::vector<CZQRecord*>{oddSide, a, b}));
    matched.clear();
    single.list.CollectMatching(all, matched);
    EXPECT_EQ(matched, (std::vector<CZQRecord*>{b, a}));
    // A record with no side is held nowhere.
    EXPECT_FALSE(fixture.list.Remove(*oddSide));
}

TEST(InstPriceListTest, CumulativeQuantity)
{
    CListFixture fixture(true);
    CZQRecord* ask1 = fixture.Add({.price = 100, .order = 1, .quantity = 5});
    CZQRecord* withheld = fixture.Add({.price = 100, .order = 2, .quantity = 50, .state = ZQS_WITHHELD});
    CZQRecord* ask2 = fixture.Add({.price = 101, .order = 3, .quantity = 7});
    CZQRecord* untradable = fixture.Add({.price = 101, .order = 4, .quantity = 20});
    untradable->SetControlFlag(ZQQ_COUNTERPARTY_OK, false);
    CZQRecord* ask3 = fixture.Add({.price = 102, .order = 5, .quantity = 11});
    fixture.Add({.side = kBidSide, .price = 99, .order = 6, .quantity = 1000});

    EXPECT_EQ(fixture.list.GetCumulativeQuantity(*ask3, false), Quantity(23));
    EXPECT_EQ(fixture.list.GetCumulativeQuantity(*ask2, false), Quantity(12));
    EXPECT_EQ(fixture.list.GetCumulativeQuantity(*withheld, false), Quantity(0));
    EXPECT_EQ(fixture.list.GetCumulativeQuantity(*untradable, false), Quantity(0));
    // The totals remember which flag they were computed for.
    EXPECT_EQ(fixture.list.GetCumulativeQuantity(*ask3, true), Quantity(43));
    EXPECT_EQ(fixture.list.GetCumulativeQuantity(*untradable, true), Quantity(32));
    EXPECT_EQ(fixture.list.GetCumulativeQuantity(*ask3, false), Quantity(23));

    // A change of the side is seen by the next query.
    CZQRecord* ask0 = fixture.Add({.price = 99, .order = 7, .quantity = 100});
    EXPECT_EQ(fixture.list.GetCumulativeQuantity(*ask3, false), Quantity(123));
    ASSERT_TRUE(fixture.list.Remove(*ask1));
    EXPECT_EQ(fixture.list.GetCumulativeQuantity(*ask3, false), Quantity(118));
    EXPECT_EQ(fixture.list.GetCumulativeQuantity(*ask0, false), Quantity(100));
}

// A side whose running total leaves 64 bits: the prices before that point
// still have their totals, the first one past it throws, and the cache stays
// sound for the next query.
TEST(InstPriceListTest, CumulativeQuantityStopsAtTheRecordAsked)
{
    CListFixture fixture(true);
    const int64_t half = int64_t{1} << 62;
    CZQRecord* first = fixture.Add({.price = 100, .order = 1, .quantity = half});
    CZQRecord* second = fixture.Add({.price = 101, .order = 2, .quantity = half - 1});
    CZQRecord* third = fixture.Add({.price = 102, .order = 3, .quantity = 1});
    EXPECT_EQ(fixture.list.GetCumulativeQuantity(*first, false), Quantity(half));
    EXPECT_THROW(fixture.list.GetCumulativeQuantity(*third, false), Quintrel_Numeric::XRationalOverflow);
    EXPECT_EQ(fixture.list.GetCumulativeQuantity(*second, false), Quantity(INT64_MAX));
    EXPECT_EQ(fixture.list.GetCumulativeQuantity(*first, false), Quantity(half));
}
