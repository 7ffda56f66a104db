// The price record registry: ownership, lookups, price lists per instrument
// locator, matcher queries by each structure, re-indexing and clearing.

#include "tests/prices/PriceTesting.h"

#include "actions/PriceMatcher.h"
#include "prices/registry/ZQRecordReg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <stdexcept>
#include <string>

using namespace pricestest;

namespace
{
const CInstLocator kPeriod(17, 0x105, 3, 30, 0);
const CInstLocator kOther(18, 0, 0, 0, 0);

std::vector<int32_t> OrderIds(const std::vector<CZQRecord*>& records)
{
    std::vector<int32_t> ids;
    for (const CZQRecord* record : records)
        ids.push_back(record->GetPriceLocator().GetOrderId().Get());
    return ids;
}

// The order ids of the registry's prices of the company.
std::vector<int32_t> OrdersOfCompany(const CZQRecordReg& registry, int32_t companyId)
{
    CPriceMatcher company;
    company.SetCompany(companyId);
    std::vector<CZQRecord*> out;
    registry.CollectMatching(company, out);
    return OrderIds(out);
}

std::vector<int32_t> Sorted(std::vector<int32_t> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}
}

TEST(ZQRecordRegTest, OwnsRecordsAndRefusesDuplicateLocators)
{
    CFixedAlgorithms algorithms;
    CZQRecordReg registry(algorithms, false);
    auto first = Price({.order = 1});
    CZQRecord* held = registry.Insert(first);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(registry.Find(Locator(1)), held);

    auto duplicate = Price({.price = 200, .order = 1});
    EXPECT_EQ(registry.Insert(duplicate), nullptr);
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(registry.Find(Locator(1))->GetPrice(), CZQRecord::CPrice(100));
    EXPECT_EQ(registry.GetRecordCount(), 1u);

    const auto copy = registry.FindCopy(Locator(1));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), held);
    EXPECT_TRUE(*copy == *held);
    EXPECT_EQ(registry.FindCopy(Locator(2)), nullptr);

    // Replacing an unknown locator deletes the new record.
    EXPECT_EQ(registry.Replace(Locator(9), Price({.order = 10})), nullptr);
    EXPECT_EQ(registry.Find(Locator(10)), nullptr);
    CZQRecord* replaced = registry.Replace(Locator(1), Price({.price = 105, .order = 2}));
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(registry.Find(Locator(1)), nullptr);
    EXPECT_EQ(registry.FindInstPriceList(kInstrument)->FirstOnSide(kAskSide), replaced);
    EXPECT_EQ(algorithms.calls, 1);
}

TEST(ZQRecordRegTest, EmptiedListsStayUntilCleared)
{
    CFixedAlgorithms algorithms;
    CZQRecordReg registry(algorithms, false);
    auto record = Price({.order = 1, .instrument = kPeriod});
    registry.Insert(record);
    auto extracted = registry.Extract(Locator(1));
    ASSERT_NE(extracted, nullptr);
    EXPECT_EQ(registry.Extract(Locator(1)), nullptr);
    EXPECT_FALSE(registry.Remove(Locator(1)));
    CInstPriceList* list = registry.FindInstPriceList(kPeriod);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsEmpty());
    std::vector<const CInstLocator*> locators;
    registry.CollectInstrumentLocators(locators);
    ASSERT_EQ(locators.size(), 1u);
    EXPECT_EQ(*locators[0], kPeriod);

    registry.Clear();
    EXPECT_EQ(registry.FindInstPriceList(kPeriod), nullptr);
    EXPECT_EQ(registry.GetRecordCount(), 0u);
}

TEST(ZQRecordRegTest, MatcherQueriesWalkTheRightStructure)
{
    CFixedAlgorithms algorithms;
    CZQRecordReg registry(algorithms, false);
    for (auto spec : {CPriceSpec{.side = kBidSide, .price = 99, .order = 1, .company = 5},
                      CPriceSpec{.price = 101, .order = 2, .company = 6},
                      CPriceSpec{.side = kBidSide, .price = 98, .order = 3, .company = 6, .instrument = kPeriod},
                      CPriceSpec{.price = 103, .order = 4, .company = 5, .instrument = kOther},
                      CPriceSpec{.side = kBidSide, .price = 100, .order = 5, .company = 6}})
    {
        auto record = Price(spec);
        ASSERT_NE(registry.Insert(record), nullptr);
    }
    std::vector<CZQRecord*> out;
    CPriceMatcher byInstrument;
    byInstrument.SetInstrument(kInstrument);
    registry.CollectMatching(byInstrument, out);
    EXPECT_EQ(OrderIds(out), (std::vector<int32_t>{5, 1, 2}));

    // The company index never meets another company's record; a broker query
    // scans and agrees with the full set.
    CPriceMatcher byCompany;
    byCompany.SetCompany(6);
    out.assign(1, nullptr);
    registry.CollectMatching(byCompany, out);
    EXPECT_EQ(out.front(), nullptr);
    out.erase(out.begin());
    EXPECT_EQ(Sorted(OrderIds(out)), (std::vector<int32_t>{2, 3, 5}));

    CPriceMatcher everything;
    everything.SetPriceStates(ZQS_FIRM);
    out.clear();
    registry.CollectMatching(everything, out);
    EXPECT_EQ(Sorted(OrderIds(out)), (std::vector<int32_t>{1, 2, 3, 4, 5}));

    // Explicit locators: in their own order, unknown ones skipped.
    CPriceMatcher byLocators;
    byLocators.SetPriceLocators({Locator(4), Locator(99), Locator(1), Locator(5)});
    byLocators.SetCompany(5);
    out.clear();
    registry.CollectMatching(byLocators, out);
    EXPECT_EQ(OrderIds(out), (std::vector<int32_t>{4, 1}));

    // The finders use the matcher's instrument locator as a key, never as a
    // pattern.
    CPriceMatcher first;
    first.SetInstrument(kInstrument);
    first.SetBidAsk(kBidSide);
    ASSERT_NE(registry.FindFirstMatching(first), nullptr);
    EXPECT_EQ(registry.FindFirstMatching(first)->GetPriceLocator(), Locator(5));
    EXPECT_EQ(registry.FindLastMatching(first)->GetPriceLocator(), Locator(1));
    CPriceMatcher pattern;
    pattern.SetInstrument(CInstLocator(17, 0x105, CInstLocator::kWildcard, CInstLocator::kWildcard, 0));
    EXPECT_EQ(registry.FindFirstMatching(pattern), nullptr);
    EXPECT_EQ(registry.FindFirstMatchingIn(kPeriod, everything)->GetPriceLocator(), Locator(3));
    EXPECT_TRUE(registry.SortsLowerPricesFirst(kInstrument));
}

TEST(ZQRecordRegTest, PriceListsByInstrumentAndPattern)
{
    CFixedAlgorithms algorithms;
    CZQRecordReg registry(algorithms, false);
    const CInstLocator secondPeriod(17, 0x105, 3, 31, 0);
    int32_t order = 0;
    for (const CInstLocator& instrument : {kOther, secondPeriod, kPeriod, kInstrument})
    {
        auto record = Price({.order = ++order, .instrument = instrument});
        registry.Insert(record);
    }
    std::vector<const CInstLocator*> locators;
    registry.CollectLocatorsOfInstrument(17, locators);
    ASSERT_EQ(locators.size(), 3u);
    EXPECT_EQ(*locators[0], kInstrument);
    EXPECT_EQ(*locators[1], kPeriod);
    EXPECT_EQ(*locators[2], secondPeriod);

    // The plain locator comes first and ends the walk.
    CZQRecordReg::CPriceLists lists{nullptr};
    EXPECT_TRUE(registry.CollectMatchingPriceLists(CInstLocator(17, 0, 0, 0, 0), lists));
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->GetInstLocator(), kInstrument);
    // Without it, every period of the sequence matches.
    registry.Remove(Locator(4));
    registry.Clear();
    for (const CInstLocator& instrument : {kOther, secondPeriod, kPeriod})
    {
        auto record = Price({.order = ++order, .instrument = instrument});
        registry.Insert(record);
    }
    const CInstLocator anyPeriod(17, 0x105, 3, CInstLocator::kWildcard, 0);
    EXPECT_TRUE(registry.CollectMatchingPriceLists(anyPeriod, lists));
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[1]->GetInstLocator(), secondPeriod);
    EXPECT_TRUE(registry.CollectMatchingPriceLists(CInstLocator(CInstLocator::kWildcard, 0, 0, 0, 0), lists));
    EXPECT_EQ(lists.size(), 3u);
    EXPECT_FALSE(registry.CollectMatchingPriceLists(CInstLocator(19, 0, 0, 0, 0), lists));
}

// A re-index that throws part-way (its algorithm source fails for the
// second instrument) gives everything back to the old lists and index.
TEST(ZQRecordRegTest, AReindexThatThrowsKeepsTheOldStructures)
{
    class CFailingSecondTime : public CFixedAlgorithms
    {
    public:
        boost::shared_ptr<const PriceSorting::CPriceSortingAlgorithm> GetAlgorithm(const CInstLocator& locator) override
        {
            if (failFrom > 0 && calls + 1 >= failFrom)
                throw std::runtime_error("no algorithm");
            return CFixedAlgorithms::GetAlgorithm(locator);
        }
        int failFrom = 0;
    } algorithms;
    CZQRecordReg registry(algorithms, false);
    for (int32_t order : {1, 2, 3})
    {
        auto record = Price({.side = kBidSide, .price = 100 + order, .order = order, .company = order,
                             .instrument = order == 3 ? kOther : kInstrument});
        registry.Insert(record);
    }
    CInstPriceList* before = registry.FindInstPriceList(kInstrument);
    algorithms.failFrom = algorithms.calls + 2;
    EXPECT_THROW(registry.Reindex(), std::runtime_error);
    EXPECT_EQ(registry.GetPriceListCount(), 2u);
    EXPECT_EQ(registry.FindInstPriceList(kInstrument), before);
    EXPECT_NE(registry.FindInstPriceList(kOther), nullptr);
    EXPECT_EQ(OrdersOfCompany(registry, 2), (std::vector<int32_t>{2}));
    EXPECT_TRUE(registry.Remove(Locator(2)));
    EXPECT_TRUE(OrdersOfCompany(registry, 2).empty());
    EXPECT_TRUE(registry.Remove(Locator(1)));
    EXPECT_EQ(before->FirstOnSide(kBidSide), nullptr);
}

TEST(ZQRecordRegTest, ReindexFollowsTheAlgorithmSourceNow)
{
    CFixedAlgorithms algorithms;
    CZQRecordReg registry(algorithms, false);
    for (int32_t order : {1, 2, 3})
    {
        auto record = Price({.side = kBidSide, .price = 100 + order, .order = order, .company = order});
        registry.Insert(record);
    }
    EXPECT_EQ(registry.FindInstPriceList(kInstrument)->GetLevelCount(), 1u);
    algorithms.algorithm = AligningAlgorithm();
    registry.Reindex();
    CInstPriceList* list = registry.FindInstPriceList(kInstrument);
    EXPECT_EQ(list->GetLevelCount(), 3u);
    EXPECT_EQ(list->FirstOnSide(kBidSide)->GetPriceLocator(), Locator(3));
    EXPECT_EQ(OrdersOfCompany(registry, 2), (std::vector<int32_t>{2}));
    EXPECT_TRUE(registry.Remove(Locator(2)));
    EXPECT_TRUE(OrdersOfCompany(registry, 2).empty());
}

TEST(ZQRecordRegTest, ListsCompileTheirOwnSorter)
{
    // Instrument 17 has the default sorter, 18 and 19 share one aligning
    // sorter, and every instrument from 100 on has an aligning sorter object
    // of its own (as sorters edited between two lists are).
    class CMixedAlgorithms : public PriceSorting::IPriceSortingAlgorithmDB
    {
    public:
        boost::shared_ptr<const PriceSorting::CPriceSortingAlgorithm> GetAlgorithm(const CInstLocator& locator) override
        {
            if (locator.GetInstrumentId() == 17)
                return plain;
            if (locator.GetInstrumentId() < 100)
                return aligning;
            return AligningAlgorithm();
        }
        boost::shared_ptr<const PriceSorting::CPriceSortingAlgorithm> plain =
            PriceSorting::CPriceSortingAlgorithm::CreateSystemDefault();
        boost::shared_ptr<const PriceSorting::CPriceSortingAlgorithm> aligning = AligningAlgorithm();
    } algorithms;
    std::vector<uint32_t> instruments = {17, 18, 19};
    for (uint32_t id = 100; id < 140; ++id)
        instruments.push_back(id);
    CZQRecordReg registry(algorithms, false);
    for (int round = 0; round < 2; ++round)
    {
        int32_t order = 1;
        for (const uint32_t id : instruments)
            for (const int64_t price : {105, 100})
            {
                auto record = Price({.price = price,
                                     .order = order++,
                                     .second = static_cast<uint16_t>(price),
                                     .instrument = CInstLocator(id, 0, 0, 0, 0)});
                ASSERT_NE(registry.Insert(record), nullptr);
            }
        for (const uint32_t id : instruments)
        {
            CInstPriceList* list = registry.FindInstPriceList(CInstLocator(id, 0, 0, 0, 0));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->GetLevelCount(), id == 17 ? 1u : 2u) << id;
            std::vector<CZQRecord*> asks;
            for (auto at = list->BeginSide(kAskSide); at != list->EndSide(kAskSide); ++at)
                asks.push_back(*at);
            ASSERT_EQ(asks.size(), 2u);
            EXPECT_TRUE(list->Less(*asks[0], *asks[1])) << id;
            EXPECT_EQ(asks[0]->GetPrice(), CZQRecord::CPrice(100)) << id;
        }
        registry.Clear();
    }
}

// Small books where freed nodes come straight back: after every insert,
// replacement and removal the best price of each side is the side's first
// record, and each company's records come in the order they came, under a
// sorter of one level and an aligning one, sorting at once and deferred.
TEST(ZQRecordRegTest, BestPricesAndCompaniesFollowEveryChange)
{
    struct CAlgorithmOf : PriceSorting::IPriceSortingAlgorithmDB
    {
        boost::shared_ptr<const PriceSorting::CPriceSortingAlgorithm> algorithm;
        boost::shared_ptr<const PriceSorting::CPriceSortingAlgorithm> GetAlgorithm(const CInstLocator&) override
        {
            return algorithm;
        }
    };
    const CInstLocator instruments[] = {kInstrument, kOther};
    for (bool aligning : {false, true})
        for (bool immediate : {false, true})
        {
            SCOPED_TRACE(std::string(aligning ? "aligning" : "default") + (immediate ? ", immediate" : ", deferred"));
            CAlgorithmOf algorithms;
            algorithms.algorithm = aligning ? AligningAlgorithm() : CFixedAlgorithms().algorithm;
            CZQRecordReg registry(algorithms, immediate);
            std::mt19937 random(aligning * 2 + immediate);
            std::vector<int32_t> held;
            std::map<int32_t, std::vector<int32_t>> companies;
            int32_t nextOrder = 1;
            const auto forget = [&](int32_t order) {
                for (auto& [company, orders] : companies)
                    std::erase(orders, order);
            };
            for (int step = 0; step < 3000; ++step)
            {
                const uint32_t action = random() % 10;
                CPriceSpec spec{.side = random() % 2 ? kBidSide : kAskSide,
                                .price = 95 + static_cast<int64_t>(random() % 8),
                                .order = nextOrder++,
                                .state = random() % 4 ? ZQS_FIRM : ZQS_INDICATIVE,
                                .company = static_cast<int32_t>(random() % 3),
                                .second = static_cast<uint16_t>(random() % 4),
                                .instrument = instruments[random() % 2]};
                if (action < 4 || held.empty() || held.size() < 3)
                {
                    auto record = Price(spec);
                    ASSERT_NE(registry.Insert(record), nullptr);
                    held.push_back(spec.order);
                    companies[spec.company].push_back(spec.order);
                }
                else
                {
                    const size_t victim = random() % held.size();
                    forget(held[victim]);
                    if (action < 8)
                    {
                        ASSERT_NE(registry.Replace(Locator(held[victim]), Price(spec)), nullptr);
                        held[victim] = spec.order;
                        companies[spec.company].push_back(spec.order);
                    }
                    else
                    {
                        ASSERT_TRUE(registry.Remove(Locator(held[victim])));
                        held[victim] = held.back();
                        held.pop_back();
                    }
                }
                for (const CInstLocator& instrument : instruments)
                    if (CInstPriceList* list = registry.FindInstPriceList(instrument))
                        for (int32_t side : {kBidSide, kAskSide})
                        {
                            // The first price of a company, found without sorting in
                            // what waits, is the one the side's walk reaches first.
                            const int32_t company = static_cast<int32_t>(random() % 3);
                            const auto ofCompany = [company](const CZQRecord& price) {
                                return price.GetCompanyId() == company;
                            };
                            CZQRecord* const found = list->FindFirstOnSide(side, ofCompany);
                            CZQRecord* walked = nullptr;
                            for (auto at = list->BeginSide(side), end = list->EndSide(side); at != end && !walked;
                                 ++at)
                                walked = ofCompany(**at) ? *at : nullptr;
                            ASSERT_EQ(found, walked) << "step " << step;
                            // Read often enough that a read finds a node it read before.
                            if (random() % 3 == 0)
                                continue;
                            CZQRecord* best = list->FirstOnSide(side);
                            auto first = list->BeginSide(side);
                            ASSERT_EQ(best, first == list->EndSide(side) ? nullptr : *first) << "step " << step;
                        }
                if (step % 50 == 0)
                    for (const auto& [company, orders] : companies)
                        ASSERT_EQ(OrdersOfCompany(registry, company), orders) << "step " << step;
            }
        }
}
