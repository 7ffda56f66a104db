// The price sanity checker: each rule's codes against a small market; the
// own resting order is recognised by its persistent order id.

#include "tests/prices/PriceTesting.h"

#include "prices/registry/PriceSanityChecker.h"
#include "prices/registry/ZQRecordReg.h"
#include "records/InstrumentPropertiesRecord.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"

#include <gtest/gtest.h>

using namespace pricestest;

namespace
{
struct CMarket
{
    CMarket() : registry(algorithms, false)
    {
        recordstest::EnsureInstrumentPropertyTypes();
        properties = std::make_unique<InstrumentProperties::CRecord>();
        properties->SectionMask |= InstrumentProperties::CorePropertyFlags;
        properties->AllowedPriceStates = ZQS_FIRM | ZQS_INDICATIVE | ZQS_STOP_ORDER | ZQS_TAKE_PROFIT_ORDER;
        properties->PriceRangeFraction = 0.1;
        properties->SecondPriceBounds[0] = CZQRecord::CPrice(50);
        properties->SecondPriceBounds[1] = CZQRecord::CPrice(150);
    }
    void Rest(const CPriceSpec& spec)
    {
        auto record = Price(spec);
        ASSERT_NE(registry.Insert(record), nullptr);
    }
    // The code of one check of the record: 0 for a pass.
    int32_t Run(const CZQRecord& record, bool ownCompanyOnly = false,
                bool (CPriceSanityChecker::*check)(EOrderValidationResult&) = &CPriceSanityChecker::Check)
    {
        CPriceSanityChecker checker(record, registry, *properties, ownCompanyOnly);
        EOrderValidationResult code = OVR_Valid;
        const bool passed = (checker.*check)(code);
        EXPECT_EQ(passed, code == OVR_Valid) << code;
        return code;
    }
    void SetFlags(uint64_t flags) { properties->PropertyFlags = flags; }

    CFixedAlgorithms algorithms;
    CZQRecordReg registry;
    std::unique_ptr<InstrumentProperties::CRecord> properties;
};

constexpr uint64_t kNeverCross = CPriceSanityChecker::kNeverBidHigherThanAsk;
constexpr uint64_t kChoiceMarket = CPriceSanityChecker::kAllowChoiceMarket;
constexpr uint64_t kNoSelfTrade = CPriceSanityChecker::kDisallowSelfTrading;
}

TEST(PriceSanityCheckerTest, OffMarketBandAndSaneRange)
{
    CMarket market;
    market.Rest({.price = 100, .order = 1});
    market.Rest({.price = 110, .order = 2});
    struct Case
    {
        int64_t price;
        double tolerance;
        int32_t code;
    };
    const Case cases[] = {
        {120, 0.1, 0}, {121, 0.1, 12}, {91, 0.1, 0}, {90, 0.1, 12},
        {121, 100001.0, 0}, {149, 100001.0, 0}, {151, 100001.0, 8},
    };
    for (const Case& c : cases)
    {
        market.properties->PriceRangeFraction = c.tolerance;
        EXPECT_EQ(market.Run(*Price({.price = c.price, .order = 9})), c.code) << c.price << " " << c.tolerance;
    }
    // Without a market on its side an order is measured against the other
    // side; without any market against fixed bounds far away.
    market.properties->PriceRangeFraction = 0.1;
    EXPECT_EQ(market.Run(*Price({.side = kBidSide, .price = 95, .order = 9})), 0);
    EXPECT_EQ(market.Run(*Price({.side = kBidSide, .price = 80, .order = 9})), 12);
    CMarket empty;
    EXPECT_EQ(empty.Run(*Price({.price = 140, .order = 9})), 0);
    // A bid inside the spread is never off the market; the warnings are left
    // out of CheckWithoutWarnings.
    market.Rest({.side = kBidSide, .price = 50, .order = 3});
    EXPECT_EQ(market.Run(*Price({.side = kBidSide, .price = 99, .order = 9})), 0);
    EXPECT_EQ(market.Run(*Price({.side = kBidSide, .price = 40, .order = 9})), 12);
    EXPECT_EQ(market.Run(*Price({.price = 300, .order = 9}), false, &CPriceSanityChecker::CheckWithoutWarnings), 0);
}

TEST(PriceSanityCheckerTest, SpreadRule)
{
    CMarket market;
    market.Rest({.price = 100, .order = 1, .company = 6});
    market.Rest({.price = 101, .order = 2, .company = 5});
    const auto bid = [](int64_t price, int32_t order = 9) {
        return Price({.side = kBidSide, .price = price, .order = order, .company = 5});
    };
    EXPECT_EQ(market.Run(*bid(100)), 0);
    market.SetFlags(kNeverCross);
    EXPECT_EQ(market.Run(*bid(100)), 9);
    EXPECT_EQ(market.Run(*bid(99)), 0);
    // Only the own company's asks, when the engine asks for that.
    EXPECT_EQ(market.Run(*bid(100), true), 0);
    EXPECT_EQ(market.Run(*bid(101), true), 9);
    // A locked market is allowed by choice.
    market.SetFlags(kNeverCross | kChoiceMarket);
    EXPECT_EQ(market.Run(*bid(100)), 0);
    EXPECT_EQ(market.Run(*bid(100), false, &CPriceSanityChecker::CheckWithoutWarnings), 0);
    EXPECT_EQ(market.Run(*bid(101)), 9);
    // The order's own resting price is never the market it crosses.
    market.Rest({.side = kAskSide, .price = 95, .order = 7, .company = 5});
    EXPECT_EQ(market.Run(*bid(99, 7)), 0);
    EXPECT_EQ(market.Run(*bid(99, 8)), 9);
    // A firm market order skips the market rules.
    market.properties->PropertyFlags |= InstrumentProperties::Flags::ALLOW_MARKET_ORDER;
    auto marketOrder = bid(200, 8);
    marketOrder->SetTimeInForce(TIF_MarketOrder);
    EXPECT_EQ(market.Run(*marketOrder), 0);
}

TEST(PriceSanityCheckerTest, ActivationPrices)
{
    CMarket market;
    market.Rest({.price = 100, .order = 1});
    const auto order = [](uint32_t state, int64_t limit, int64_t activation) {
        auto record = Price({.price = limit, .order = 9, .state = 0});
        if (state == ZQS_STOP_ORDER)
            record->SetStopActivationPrice(kAskSide, CZQRecord::CPrice(activation));
        else
            record->SetTakeProfitActivationPrice(CZQRecord::CPrice(activation));
        record->SetState(state);
        return record;
    };
    // A stop sell triggered below its limit.
    EXPECT_EQ(market.Run(*order(ZQS_STOP_ORDER, 100, 99)), 30);
    EXPECT_EQ(market.Run(*order(ZQS_STOP_ORDER, 102, 103)), 31);
    EXPECT_EQ(market.Run(*order(ZQS_STOP_ORDER, 98, 99)), 0);
    EXPECT_EQ(market.Run(*order(ZQS_TAKE_PROFIT_ORDER, 97, 98)), 46);
    EXPECT_EQ(market.Run(*order(ZQS_TAKE_PROFIT_ORDER, 100, 101)), 0);
    // Mirrored for a sorter that ranks higher stored prices first.
    auto descending = boost::make_shared<PriceSorting::CPriceSortingAlgorithm>();
    auto& root = const_cast<PriceSorting::ISortNodeContainer&>(descending->GetRoot());
    dynamic_cast<PriceSorting::IConfigurableSortPolarity&>(*root.AddNode(0, PriceSorting::PriceValue))
        .SetDescending(true);
    market.algorithms.algorithm = descending;
    market.registry.Reindex();
    EXPECT_EQ(market.Run(*order(ZQS_STOP_ORDER, 102, 101)), 0);
    EXPECT_EQ(market.Run(*order(ZQS_STOP_ORDER, 100, 99)), 31);
    EXPECT_EQ(market.Run(*order(ZQS_STOP_ORDER, 100, 101)), 30);
}

TEST(PriceSanityCheckerTest, SelfTradeAndHiddenDelta)
{
    CMarket market;
    market.SetFlags(kNoSelfTrade);
    market.Rest({.price = 100, .order = 1, .company = 5});
    const auto bid = [](int64_t price, int32_t account) {
        auto record = Price({.side = kBidSide, .price = price, .order = 9, .company = 5});
        if (account)
            record->SetAccountId(account);
        return record;
    };
    const auto selfTrading = &CPriceSanityChecker::CheckSelfTrading;
    EXPECT_EQ(market.Run(*bid(99, 0), false, selfTrading), 0);
    EXPECT_EQ(market.Run(*bid(100, 0), false, selfTrading), 10);
    EXPECT_EQ(market.Run(*bid(100, 0), false), 0);

    // Both carry accounts and they differ: the company's ask is no obstacle.
    market.registry.Clear();
    auto ask = Price({.price = 100, .order = 1, .company = 5});
    ask->SetAccountId(3);
    market.registry.Insert(ask);
    EXPECT_EQ(market.Run(*bid(100, 4), false, selfTrading), 0);
    EXPECT_EQ(market.Run(*bid(100, 3), false, selfTrading), 10);

    auto hidden = bid(90, 0);
    hidden->SetHiddenQuantity(CZQRecord::CQuantity(20), CZQRecord::CQuantity(10), CZQRecord::CPrice(-1));
    EXPECT_EQ(market.Run(*hidden, false, &CPriceSanityChecker::CheckHiddenDelta), 11);
    hidden->SetHiddenQuantity(CZQRecord::CQuantity(20), CZQRecord::CQuantity(10), CZQRecord::CPrice(1));
    EXPECT_EQ(market.Run(*hidden, false, &CPriceSanityChecker::CheckHiddenDelta), 0);
    market.SetFlags(0);
    hidden->SetHiddenQuantity(CZQRecord::CQuantity(20), CZQRecord::CQuantity(10), CZQRecord::CPrice(-1));
    EXPECT_EQ(market.Run(*hidden, false, &CPriceSanityChecker::CheckHiddenDelta), 0);
}

TEST(PriceSanityCheckerTest, BasicChecksComeFirst)
{
    CMarket market;
    market.properties->AllowedPriceStates = ZQS_INDICATIVE;
    EXPECT_EQ(market.Run(*Price({.price = 100, .order = 9})), OVR_OrderTypeNotPermitted);
}

// Built from the session's properties tree, the checker applies the record
// the tree resolves for the order's own instrument: only instrument 17 may
// never be crossed.
TEST(PriceSanityCheckerTest, PropertiesResolvedFromTheTree)
{
    CMarket market;
    const CInstLocator uncrossable = kInstrument;
    const CInstLocator other(18, 0, 0, 0, 0);
    CInstCollection collection;
    collection.ResetIdCounters();
    std::vector<std::unique_ptr<InstrumentProperties::CRecord>> records;
    for (const CInstLocator& locator : {uncrossable, other})
    {
        const std::wstring code = std::to_wstring(locator.GetInstrumentId());
        std::unique_ptr<CInstTypeBase> instrument =
            std::make_unique<CInstTypeAtomic>(locator.GetInstrumentId(), code, L"I" + code);
        ASSERT_TRUE(collection.AddInstrument(instrument));
        auto record = std::make_unique<InstrumentProperties::CRecord>(*market.properties);
        record->Locator = locator;
        record->SectionMask = 0x7FFF;
        record->PropertyFlags = locator == uncrossable ? kNeverCross : 0;
        records.push_back(std::move(record));
    }
    CInstrumentPropertiesTree tree(collection);
    ASSERT_TRUE(tree.Rebuild(records));

    for (const CInstLocator& locator : {uncrossable, other})
    {
        market.Rest({.price = 100, .order = static_cast<int32_t>(locator.GetInstrumentId()), .instrument = locator});
        const auto bid = Price({.side = kBidSide, .price = 100, .order = 9, .instrument = locator});
        CPriceSanityChecker checker(*bid, market.registry, tree, false);
        EOrderValidationResult code = OVR_Valid;
        const bool crossingRefused = locator == uncrossable;
        SCOPED_TRACE(locator.ToString());
        EXPECT_EQ(checker.Check(code), !crossingRefused);
        EXPECT_EQ(code, crossingRefused ? OVR_InvalidSpread : OVR_Valid);
    }
}
