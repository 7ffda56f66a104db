// Time priority and validity of prices, and the price summary observers.

#include "tests/prices/PriceTesting.h"

#include "session/PriceSummaryProvider.h"
#include "prices/registry/PriceTimeFunctions.h"

#include <gtest/gtest.h>

#include <set>

using namespace pricestest;

TEST(PriceTimeFunctionsTest, UpdateTimeOrderThenOrderId)
{
    const auto early = Price({.order = 9, .second = 1});
    const auto late = Price({.order = 1, .second = 2});
    const auto sameTime = Price({.order = 3, .second = 1});
    EXPECT_TRUE(UpdateTimeOrder(*early, *late));
    EXPECT_FALSE(UpdateTimeOrder(*late, *early));
    EXPECT_TRUE(UpdateTimeOrder(*sameTime, *early));
    EXPECT_FALSE(UpdateTimeOrder(*early, *early));
    std::set<const CZQRecord*, CUpdateTimeOrder> ordered{late.get(), early.get(), sameTime.get()};
    EXPECT_EQ(*ordered.begin(), sameTime.get());
}

TEST(PriceTimeFunctionsTest, AddSecondsAcrossDaysAndMonths)
{
    struct Case
    {
        CSystemTime from;
        uint32_t seconds;
        CSystemTime to;
    };
    const Case cases[] = {
        {CSystemTime(2024, 1, 0, 31, 23, 59, 30, 250), 45, CSystemTime(2024, 2, 0, 1, 0, 0, 15, 250)},
        {CSystemTime(2024, 2, 0, 28, 12, 0, 0, 0), 86400, CSystemTime(2024, 2, 0, 29, 12, 0, 0, 0)},
        {CSystemTime(2023, 12, 0, 31, 0, 0, 0, 0), 86400, CSystemTime(2024, 1, 0, 1, 0, 0, 0, 0)},
        {CSystemTime(2024, 3, 0, 5, 10, 0, 0, 0), 0xFFFFFFFF, CSystemTime(2160, 4, 0, 11, 16, 28, 15, 0)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(AddSeconds(c.from, c.seconds) == c.to) << c.seconds;
    EXPECT_THROW(AddSeconds(CSystemTime(), 1), CSystemTime::XBadConversion);
}

TEST(PriceTimeFunctionsTest, RelativeValidityOfGoodTillDateOrders)
{
    const CSystemTime base(2024, 3, 0, 5, 10, 0, 0, 0);
    auto record = Price({});
    record->SetTimeInForce(TIF_GoodTillDate);
    EXPECT_FALSE(ApplyRelativeValidity(*record, base));
    record->SetDuration(90);
    ASSERT_TRUE(ApplyRelativeValidity(*record, base));
    EXPECT_TRUE(record->GetExpiryTime() == CSystemTime(2024, 3, 0, 5, 10, 1, 30, 0));

    auto forDay = Price({});
    forDay->SetTimeInForce(TIF_GoodForDay);
    forDay->SetExpiryTime(CSystemTime(2030, 1, 0, 1, 0, 0, 0, 0));
    forDay->SetDuration(90);
    EXPECT_TRUE(ApplyRelativeValidity(*forDay, base));
    EXPECT_TRUE(forDay->GetExpiryTime() == CSystemTime(2030, 1, 0, 1, 0, 0, 0, 0));
}

namespace
{
class CProvider : public Zentry::ServerConnection::CPriceSummaryProvider
{
public:
    const CPriceSummary* GetPriceSummary(const CInstLocator&) const override { return nullptr; }
};
}

TEST(PriceSummaryProviderTest, ObserversPerInstrument)
{
    CProvider provider;
    Zentry::ServerConnection::IPriceSummaryObserver first, second;
    const CInstLocator other(18, 0, 0, 0, 0);
    provider.RemoveObserver(first, kInstrument);
    EXPECT_FALSE(provider.HasObservers(kInstrument));

    provider.AddObserver(first, kInstrument);
    provider.AddObserver(first, kInstrument);
    provider.AddObserver(second, other);
    EXPECT_TRUE(provider.HasObservers(kInstrument));
    provider.RemoveObserver(second, kInstrument);
    EXPECT_TRUE(provider.HasObservers(kInstrument));
    provider.RemoveObserver(first, kInstrument);
    EXPECT_FALSE(provider.HasObservers(kInstrument));
    EXPECT_TRUE(provider.HasObservers(other));

    CProvider copy(provider);
    copy.RemoveObserver(second, other);
    EXPECT_FALSE(copy.HasObservers(other));
    EXPECT_TRUE(provider.HasObservers(other));
}
