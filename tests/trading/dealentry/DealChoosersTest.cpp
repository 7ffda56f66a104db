// The three deal choosers over small lists of asks (and one bid), their
// quantity rules given by a table adaptor: one minimum and step for every
// price, an all-or-none price's whole quantity as its minimum.

#include "tests/prices/PriceTesting.h"

#include "prices/implied/PriceAdapt.h"
#include "trading/dealentry/HqDealChooser.h"
#include "trading/dealentry/OTCBestDealChooser.h"
#include "trading/dealentry/SimpleDealChooser.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <random>

namespace
{
using CQuantity = CZQRecord::CQuantity;
using CPrice = CZQRecord::CPrice;

class CTableAdaptor : public CDealChooserPriceAdaptor
{
public:
    CTableAdaptor(const CQuantity& minimum, const CQuantity& step) : m_minimum(minimum), m_step(step) {}
    CQuantity GetQuantityStep(const CZQRecord&) const override { return m_step; }
    CQuantity GetMinimumDealQuantity(const CZQRecord& price) const override
    {
        return price.IsAllOrNone() ? price.GetQuantity() : m_minimum;
    }
    CQuantity GetMaximumDealQuantity(const CZQRecord& price) const override { return price.GetQuantity(); }
    CQuantity GetMinimumQuantity(const CZQRecord&) const override { return m_minimum; }
    CQuantity GetHiddenQuantity(const CZQRecord& price) const override { return price.GetHiddenQuantity(); }

private:
    CQuantity m_minimum;
    CQuantity m_step;
};

// A clock that moves one millisecond every time it is read.
class CTickingClock : public platform::IMonotonicClock
{
public:
    std::uint64_t NowMs() const override { return ++m_now; }
    std::unique_ptr<platform::IEventGroup> CreateEventGroup(unsigned) override { return nullptr; }
    mutable std::uint64_t m_now = 0;
};

struct CBook
{
    // An ask of the price and quantity; order ids count up from 1.
    const CZQRecord& Ask(const CPrice& price, int64_t quantity, bool allOrNone = false)
    {
        auto record = pricestest::Price({.price = 0, .order = static_cast<int32_t>(records.size() + 1),
                                         .quantity = quantity});
        record->SetBidAskPrice(kAskSide, price);
        record->SetControlFlag(ZQQ_ALLORNONE, allOrNone);
        records.push_back(std::move(record));
        prices.push_back(records.back().get());
        return *records.back();
    }
    std::vector<std::unique_ptr<CZQRecord>> records;
    CBestDealChooser::CCandidates prices;
};

std::unique_ptr<COTCBestDealChooser> Combination(const CQuantity& minimum, const CQuantity& step,
                                                 bool reversed = false)
{
    return std::make_unique<COTCBestDealChooser>(std::make_unique<CTableAdaptor>(minimum, step), reversed, nullptr,
                                                 60000);
}

// Every quantity StepUp reaches from zero.
std::vector<int64_t> Keys(CBestDealChooser& chooser)
{
    std::vector<int64_t> keys;
    CQuantity quantity;
    while (chooser.StepUp(quantity) && keys.size() < 1000)
        keys.push_back(quantity.numerator() / quantity.denominator());
    return keys;
}

std::vector<std::pair<int32_t, int64_t>> Deals(const CBestDealChooser::CDeals& deals)
{
    std::vector<std::pair<int32_t, int64_t>> out;
    for (const auto& [price, quantity] : deals)
        out.emplace_back(price->GetPersistentOrderId(), quantity.numerator());
    return out;
}

std::vector<int64_t> Range(int64_t first, int64_t last)
{
    std::vector<int64_t> out;
    for (int64_t i = first; i <= last; ++i)
        out.push_back(i);
    return out;
}
}

TEST(DealChoosersTest, CombinationKeepsTheBestPathPerQuantity)
{
    CBook book;
    book.Ask(CPrice(100), 10);
    book.Ask(CPrice(101), 10);
    auto chooser = Combination(CQuantity(1), CQuantity(1));
    ASSERT_TRUE(chooser->Choose(book.prices.begin(), book.prices.end()));
    EXPECT_EQ(Keys(*chooser), Range(1, 20));
    CBestDealChooser::CDeals deals;
    CPrice average;
    ASSERT_TRUE(chooser->CollectDeals(CQuantity(12), deals, average));
    EXPECT_EQ(Deals(deals), (std::vector<std::pair<int32_t, int64_t>>{{1, 10}, {2, 2}}));
    EXPECT_EQ(average, CPrice(601, 6));
    EXPECT_FALSE(chooser->CollectDeals(CQuantity(21), deals, average));
    EXPECT_TRUE(deals.empty());

    struct Step
    {
        bool (CBestDealChooser::*step)(CQuantity&);
        CQuantity from;
        bool moves;
        CQuantity to;
    };
    const Step steps[] = {
        {&CBestDealChooser::StepUp, CQuantity(20), false, CQuantity(20)},
        {&CBestDealChooser::StepUp, CQuantity(25, 2), true, CQuantity(13)},
        {&CBestDealChooser::StepDown, CQuantity(1), false, CQuantity(1)},
        {&CBestDealChooser::StepDown, CQuantity(0), false, CQuantity(0)},
        {&CBestDealChooser::StepDown, CQuantity(25, 2), true, CQuantity(12)},
        {&CBestDealChooser::NextQuantityAbove, CQuantity(12), true, CQuantity(13)},
        {&CBestDealChooser::NextQuantityAbove, CQuantity(25, 2), false, CQuantity(25, 2)},
        {&CBestDealChooser::NextQuantityAbove, CQuantity(20), false, CQuantity(20)},
        {&CBestDealChooser::NextQuantityBelow, CQuantity(1), false, CQuantity(1)},
        {&CBestDealChooser::NextQuantityBelow, CQuantity(12), true, CQuantity(11)},
    };
    for (const Step& s : steps)
    {
        CQuantity quantity = s.from;
        EXPECT_EQ(((*chooser).*s.step)(quantity), s.moves) << s.from.ToDouble();
        EXPECT_EQ(quantity, s.to) << s.from.ToDouble();
    }
    // An empty range empties the chooser.
    chooser->Choose(book.prices.end(), book.prices.end());
    EXPECT_TRUE(Keys(*chooser).empty());
}

TEST(DealChoosersTest, CombinationTiesOrderingAndAllOrNone)
{
    using CDealList = std::vector<std::pair<int32_t, int64_t>>;
    const auto collect = [](CBestDealChooser& chooser, int64_t wanted) {
        CBestDealChooser::CDeals deals;
        CPrice average;
        EXPECT_TRUE(chooser.CollectDeals(CQuantity(wanted), deals, average)) << wanted;
        return Deals(deals);
    };
    {
        // Equal prices: what the first reaches alone stays its own.
        CBook book;
        book.Ask(CPrice(100), 10);
        book.Ask(CPrice(100), 10);
        auto chooser = Combination(CQuantity(1), CQuantity(1));
        chooser->Choose(book.prices.begin(), book.prices.end());
        EXPECT_EQ(collect(*chooser, 10), (CDealList{{1, 10}}));
        EXPECT_EQ(collect(*chooser, 15), (CDealList{{1, 10}, {2, 5}}));
    }
    {
        // A higher value wins with reversed ordering.
        CBook book;
        book.Ask(CPrice(100), 10);
        book.Ask(CPrice(101), 10);
        auto chooser = Combination(CQuantity(1), CQuantity(1), true);
        chooser->Choose(book.prices.begin(), book.prices.end());
        EXPECT_EQ(collect(*chooser, 5), (CDealList{{2, 5}}));
        EXPECT_EQ(collect(*chooser, 12), (CDealList{{1, 2}, {2, 10}}));
    }
    {
        // An all-or-none ask of 5 is in a path whole or not at all.
        CBook book;
        book.Ask(CPrice(100), 10);
        book.Ask(CPrice(101), 5, true);
        book.Ask(CPrice(102), 10);
        auto chooser = Combination(CQuantity(1), CQuantity(1));
        chooser->Choose(book.prices.begin(), book.prices.end());
        EXPECT_EQ(Keys(*chooser), Range(1, 25));
        for (int64_t wanted : Range(1, 25))
            for (const auto& [order, quantity] : collect(*chooser, wanted))
                if (order == 2)
                    EXPECT_EQ(quantity, 5) << wanted;
        EXPECT_EQ(collect(*chooser, 15), (CDealList{{1, 10}, {2, 5}}));
    }
    {
        // A minimum of zero yields no path for its first quantity: the price
        // is dropped whole.
        CBook book;
        book.Ask(CPrice(100), 10);
        auto chooser = Combination(CQuantity(0), CQuantity(1));
        chooser->Choose(book.prices.begin(), book.prices.end());
        EXPECT_TRUE(Keys(*chooser).empty());
    }
}

TEST(DealChoosersTest, TimeLimitAndInvalidSteps)
{
    CBook book;
    for (int i = 0; i < 40; ++i)
        book.Ask(CPrice(100 + i), 100);
    // The clock is read at least once a price in either search.
    for (const bool ownPredicate : {false, true})
    {
        CTickingClock clock;
        COTCBestDealChooser chooser(std::make_unique<CTableAdaptor>(CQuantity(1), CQuantity(1)), false,
                                    ownPredicate ? std::make_unique<COTCBestDealChooser::CPathPredicate>() : nullptr,
                                    20, clock);
        try
        {
            chooser.Choose(book.prices.begin(), book.prices.end());
            ADD_FAILURE() << "no time-out";
        }
        catch (const CBestDealChooser::XTimeout& timeout)
        {
            EXPECT_EQ(GetExceptionMessage(timeout),
                      L"The volume dealing algorithm took too long and was stopped. Please contact your "
                      L"administrator.");
        }
    }

    // A step of zero or below is refused by every chooser before any work.
    const std::function<std::unique_ptr<CBestDealChooser>(const CQuantity&)> makers[] = {
        [](const CQuantity& step) { return Combination(CQuantity(1), step); },
        [](const CQuantity& step) {
            return std::make_unique<CSimpleDealChooser>(std::make_unique<CTableAdaptor>(CQuantity(1), step), nullptr);
        },
        [](const CQuantity& step) {
            return std::make_unique<CHqDealChooser>(std::make_unique<CTableAdaptor>(CQuantity(1), step), nullptr);
        },
    };
    for (const auto& make : makers)
        for (const CQuantity& step : {CQuantity(0), CQuantity(-1)})
        {
            auto refusing = make(step);
            try
            {
                refusing->Choose(book.prices.begin(), book.prices.begin() + 2);
                ADD_FAILURE() << "accepted a step of " << step.ToDouble();
            }
            catch (const CBestDealChooser::XInvalidStep& invalid)
            {
                EXPECT_EQ(GetExceptionMessage(invalid),
                          L"The instrument's quantity step is not valid; the trade cannot be made.");
            }
        }
}

namespace
{
// Quantity rules of each price of its own.
class CRulesAdaptor : public CDealChooserPriceAdaptor
{
public:
    struct CRules
    {
        CQuantity minimum;
        CQuantity step;
    };
    CQuantity GetQuantityStep(const CZQRecord& price) const override { return rules.at(&price).step; }
    CQuantity GetMinimumDealQuantity(const CZQRecord& price) const override
    {
        return price.IsAllOrNone() ? price.GetQuantity() : rules.at(&price).minimum;
    }
    CQuantity GetMaximumDealQuantity(const CZQRecord& price) const override { return price.GetQuantity(); }
    CQuantity GetMinimumQuantity(const CZQRecord& price) const override { return rules.at(&price).minimum; }
    CQuantity GetHiddenQuantity(const CZQRecord& price) const override { return price.GetHiddenQuantity(); }

    std::map<const CZQRecord*, CRules> rules;
};

// A predicate of the caller's own that accepts every path: the chooser then
// searches over the map of shared paths.
class CAcceptingPredicate : public COTCBestDealChooser::CPathPredicate
{
};

// Everything a caller can ask of a chooser, as text, for the quantities
// probed.
std::vector<std::string> Answers(CBestDealChooser& chooser, const std::vector<CQuantity>& probes)
{
    const auto text = [](const CQuantity& quantity) {
        return std::to_string(quantity.numerator()) + "/" + std::to_string(quantity.denominator());
    };
    std::vector<std::string> answers;
    std::vector<CQuantity> keys;
    for (CQuantity quantity; chooser.StepUp(quantity) && keys.size() < 2000;)
        keys.push_back(quantity);
    for (const CQuantity& key : keys)
    {
        CBestDealChooser::CDeals deals;
        CPrice average;
        std::string line = "key " + text(key) + (chooser.CollectDeals(key, deals, average) ? " =" : " missing");
        for (const auto& [price, quantity] : deals)
            line += " " + std::to_string(price->GetPersistentOrderId()) + "x" + text(quantity);
        answers.push_back(line + " @" + std::to_string(average.numerator()) + "/" +
                          std::to_string(average.denominator()));
    }
    for (const CQuantity& probe : probes)
    {
        std::string line = "probe " + text(probe);
        for (auto step : {&CBestDealChooser::StepUp, &CBestDealChooser::StepDown, &CBestDealChooser::NextQuantityAbove,
                          &CBestDealChooser::NextQuantityBelow})
        {
            CQuantity quantity = probe;
            line += (chooser.*step)(quantity) ? " " + text(quantity) : " -";
        }
        CBestDealChooser::CDeals deals;
        CPrice average;
        line += chooser.CollectDeals(probe, deals, average) ? " deals" : " none";
        answers.push_back(line);
    }
    return answers;
}
}

// The search over paths keeps one path for every achievable quantity, so a
// side whose quantities pass what it may hold is refused, with the reason,
// before it holds or steps through any of them: the work done for a side
// just past the bound and for one a thousand times larger is the same.
TEST(DealChoosersTest, ASideOfMoreQuantitiesThanTheSearchHoldsIsRefusedBeforeAnyWork)
{
    std::vector<std::uint64_t> reads;
    for (const int64_t quantity : {int64_t{1} << 22, int64_t{1} << 32})
    {
        CBook book;
        book.Ask(CPrice(100), quantity + 1);
        CTickingClock clock;
        COTCBestDealChooser chooser(std::make_unique<CTableAdaptor>(CQuantity(1), CQuantity(1)), false, nullptr,
                                    60000, clock);
        try
        {
            chooser.Choose(book.prices.begin(), book.prices.end());
            ADD_FAILURE() << "searched " << quantity;
        }
        catch (const std::exception& refused)
        {
            EXPECT_EQ(GetExceptionMessage(refused),
                      L"The prices on this side offer too many quantities to choose from; the trade cannot be made.");
        }
        reads.push_back(clock.m_now);
    }
    EXPECT_LE(reads[0], 4u);
    EXPECT_EQ(reads[0], reads[1]);

    // Two asks of 2000, whose combinations pass the bound: the second is
    // refused before its combinations are made.
    CBook book;
    book.Ask(CPrice(100), 2000);
    book.Ask(CPrice(101), 2000);
    CTickingClock clock;
    COTCBestDealChooser chooser(std::make_unique<CTableAdaptor>(CQuantity(1), CQuantity(1)), false,
                                std::make_unique<CAcceptingPredicate>(), 60000, clock);
    try
    {
        chooser.Choose(book.prices.begin(), book.prices.end());
        ADD_FAILURE() << "searched the combinations";
    }
    catch (const std::exception& refused)
    {
        EXPECT_EQ(GetExceptionMessage(refused),
                  L"The prices on this side offer too many quantities to choose from; the trade cannot be made.");
    }
    EXPECT_LT(clock.m_now, 10000u) << "the first ask's work only";
}

// The search in whole lots gives every answer the search over shared paths
// gives, on random books: prices with ties and both signs, quantity rules of
// their own with fractional steps and minimums, all-or-none prices, prices
// dropped (minimum of zero) or without any quantity (minimum above the
// maximum), both orderings.
TEST(DealChoosersTest, CombinationInWholeLotsAnswersAsTheSearchOverPaths)
{
    std::mt19937 random(118);
    const auto pick = [&random](int64_t low, int64_t high) {
        return low + static_cast<int64_t>(random() % static_cast<uint32_t>(high - low + 1));
    };
    const CQuantity steps[] = {CQuantity(1), CQuantity(2), CQuantity(1, 2), CQuantity(5, 2), CQuantity(3, 10)};
    const int64_t priceDenominators[] = {1, 2, 4, 100, 3};
    int inLots = 0;
    for (int round = 0; round < 400; ++round)
    {
        CBook book;
        auto rules = std::make_unique<CRulesAdaptor>();
        const int asks = static_cast<int>(pick(1, 7));
        for (int i = 0; i < asks; ++i)
        {
            const CPrice price(pick(round % 5 == 0 ? -30 : 95, 105), priceDenominators[pick(0, 4)]);
            const CQuantity step = steps[pick(0, 4)];
            const int64_t lots = pick(1, 9);
            const CZQRecord& ask = book.Ask(price, 1, pick(0, 5) == 0);
            book.records.back()->SetQuantity(step * CQuantity(lots) + (pick(0, 3) == 0 ? CQuantity(1, 7) : 0));
            CQuantity minimum = step * CQuantity(pick(1, 3));
            if (pick(0, 12) == 0)
                minimum = CQuantity(0);
            else if (pick(0, 12) == 0)
                minimum = step * CQuantity(lots + 2);
            rules->rules[&ask] = {minimum, step};
        }
        const bool reversed = pick(0, 1) == 1;
        auto copy = std::make_unique<CRulesAdaptor>(*rules);
        COTCBestDealChooser lots(std::move(rules), reversed, nullptr, 60000);
        COTCBestDealChooser paths(std::move(copy), reversed, std::make_unique<CAcceptingPredicate>(), 60000);
        lots.Choose(book.prices.begin(), book.prices.end());
        paths.Choose(book.prices.begin(), book.prices.end());
        ASSERT_FALSE(paths.SearchedInLots());
        inLots += lots.SearchedInLots() ? 1 : 0;
        std::vector<CQuantity> probes = {CQuantity(0), CQuantity(-3), CQuantity(1000), CQuantity(1, 3)};
        for (int i = 0; i < 12; ++i)
            probes.push_back(CQuantity(pick(-2, 120), pick(1, 10)));
        const auto expected = Answers(paths, probes);
        const auto got = Answers(lots, probes);
        ASSERT_EQ(got, expected) << "round " << round;
    }
    EXPECT_EQ(inLots, 400);
}

TEST(DealChoosersTest, SimpleChooserFillsGreedily)
{
    CBook book;
    book.Ask(CPrice(100), 10);
    book.Ask(CPrice(101), 10);
    book.Ask(CPrice(102), 10);
    CSimpleDealChooser fives(std::make_unique<CTableAdaptor>(CQuantity(5), CQuantity(5)), nullptr);
    fives.Choose(book.prices.begin(), book.prices.end());
    CBestDealChooser::CDeals deals;
    CPrice average;
    // 2 is below the minimum of the others: a partial fill, averaged over
    // what was filled.
    EXPECT_FALSE(fives.CollectDeals(CQuantity(12), deals, average));
    EXPECT_EQ(Deals(deals), (std::vector<std::pair<int32_t, int64_t>>{{1, 10}}));
    EXPECT_EQ(average, CPrice(100));
    EXPECT_FALSE(fives.CollectDeals(CQuantity(0), deals, average));
    EXPECT_EQ(average, CPrice(0));

    CSimpleDealChooser ones(std::make_unique<CTableAdaptor>(CQuantity(1), CQuantity(1)), nullptr);
    ones.Choose(book.prices.begin(), book.prices.begin() + 2);
    EXPECT_TRUE(ones.CollectDeals(CQuantity(12), deals, average));
    EXPECT_EQ(Deals(deals), (std::vector<std::pair<int32_t, int64_t>>{{1, 10}, {2, 2}}));
    EXPECT_EQ(average, CPrice(601, 6));

    struct Step
    {
        CSimpleDealChooser* chooser;
        bool up;
        int64_t from;
        bool moves;
        int64_t to;
    };
    const Step steps[] = {
        {&fives, true, 12, true, 15}, {&fives, false, 12, true, 10}, {&fives, false, 0, false, 0},
        {&ones, true, 12, true, 13},  {&ones, true, 20, false, 20},  {&ones, false, 12, true, 11},
        {&ones, false, 0, false, 0},
    };
    for (const Step& s : steps)
    {
        CQuantity quantity(s.from);
        EXPECT_EQ(s.up ? s.chooser->StepUp(quantity) : s.chooser->StepDown(quantity), s.moves) << s.from;
        EXPECT_EQ(quantity, CQuantity(s.to)) << s.from << (s.up ? " up" : " down");
    }
}

TEST(DealChoosersTest, HqChooserDealsHiddenQuantityAtTheSamePrice)
{
    const auto bid = [](const CPrice& delta) {
        auto record = pricestest::Price({.side = kBidSide, .price = 99, .order = 7, .quantity = 10});
        record->SetHiddenQuantity(CQuantity(20), CQuantity(20), delta);
        return record;
    };
    struct Case
    {
        CPrice delta;
        int64_t dealt;
    };
    for (const Case& c : {Case{CPrice(0), 25}, Case{CPrice(1), 10}})
    {
        const auto record = bid(c.delta);
        const CBestDealChooser::CCandidates prices = {record.get()};
        CHqDealChooser chooser(std::make_unique<CTableAdaptor>(CQuantity(1), CQuantity(1)), nullptr);
        chooser.Choose(prices.begin(), prices.end());
        CBestDealChooser::CDeals deals;
        CPrice average;
        EXPECT_TRUE(chooser.CollectDeals(CQuantity(25), deals, average));
        EXPECT_EQ(Deals(deals), (std::vector<std::pair<int32_t, int64_t>>{{7, c.dealt}}));
        EXPECT_EQ(average, record->GetPrice());
        CQuantity zero;
        EXPECT_FALSE(chooser.StepDown(zero));
        EXPECT_EQ(zero, CQuantity(0));

        // Stepping reaches into the hidden quantity: a price is never taken
        // whole or capped by what it shows, unlike the simple chooser.
        CSimpleDealChooser simple(std::make_unique<CTableAdaptor>(CQuantity(1), CQuantity(1)), nullptr);
        simple.Choose(prices.begin(), prices.end());
        struct Step
        {
            CBestDealChooser* chooser;
            bool up;
            int64_t from;
            bool moves;
            int64_t to;
        };
        const Step steps[] = {
            {&chooser, true, 10, true, 11}, {&simple, true, 10, false, 10},
            {&chooser, false, 12, true, 11}, {&simple, false, 12, true, 10},
        };
        for (const Step& s : steps)
        {
            CQuantity quantity(s.from);
            EXPECT_EQ(s.up ? s.chooser->StepUp(quantity) : s.chooser->StepDown(quantity), s.moves) << s.from;
            EXPECT_EQ(quantity, CQuantity(s.to)) << s.from << (s.up ? " up" : " down");
        }
    }
}
