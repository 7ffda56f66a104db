#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "grid/interests/InterestReg.h"
#include "session/PriceInterestSelectNotification.h"
#include "tests/grid/interests/InterestTesting.h"

namespace
{
using namespace interesttest;

using CPrices = FakeLinkedInterest<IPricesInterest>;

// The registry's passes on the fake clock, callbacks run by pumping.
struct InterestRegPassTest : testing::Test
{
    InterestRegPassTest() { EXPECT_TRUE(timed.Start()); }

    // A pass request that may queue a callback, settled.
    void RequestPass()
    {
        ASSERT_TRUE(timed.Settle([this] { registry.ProcessPending(); }));
    }
    TimedServices timed;
    CInterestReg registry{nullptr, nullptr, &timed.manager, timed.loop, timed.clock};
    CInterestContext context{nullptr, nullptr, nullptr, &registry, nullptr, &timed.manager, nullptr};
};
}

TEST_F(InterestRegPassTest, PassesComeAtMostOnceIn50Milliseconds)
{
    CPrices prices(context, 1, CInstLocator(5, 0, 0, 0, 0), false);
    registry.Register(static_cast<IPricesInterest&>(prices));

    registry.MarkSessionDirty(1, 0);
    registry.ProcessPending();
    EXPECT_EQ(prices.redraws, 1);
    EXPECT_FALSE(registry.IsPending(prices));

    // 10 ms after the last pass: one callback 80 ms later, however often
    // asked.
    timed.AdvanceQuietly(10);
    registry.MarkSessionDirty(1, 0);
    RequestPass();
    registry.ProcessPending();
    EXPECT_EQ(timed.manager.GetPendingCount(), 1u);
    EXPECT_EQ(prices.redraws, 1);
    timed.AdvanceQuietly(79);
    EXPECT_EQ(prices.redraws, 1);
    ASSERT_TRUE(timed.AdvanceAndRun(1));
    EXPECT_EQ(prices.redraws, 2);
    EXPECT_EQ(timed.manager.GetPendingCount(), 0u);

    // Deferred again, then asked 60 ms after the last pass: it runs at once
    // and the queued callback goes.
    timed.AdvanceQuietly(10);
    registry.MarkSessionDirty(1, 0);
    RequestPass();
    EXPECT_EQ(timed.manager.GetPendingCount(), 1u);
    timed.AdvanceQuietly(50);
    registry.ProcessPending();
    EXPECT_EQ(prices.redraws, 3);
    EXPECT_EQ(timed.manager.GetPendingCount(), 0u);
}

TEST_F(InterestRegPassTest, AnInterestMarkedDuringAPassIsDrawnInIt)
{
    CPrices first(context, 1, CInstLocator(5, 0, 0, 0, 0), false);
    CPrices second(context, 2, CInstLocator(5, 0, 0, 0, 0), false);
    registry.Register(static_cast<IPricesInterest&>(first));
    registry.Register(static_cast<IPricesInterest&>(second));
    first.onRedraw = [&] {
        if (second.redraws == 0)
            registry.MarkSessionDirty(2, 0);
    };
    second.onRedraw = [&] {
        if (first.redraws == 0)
            registry.MarkSessionDirty(1, 0);
    };
    timed.AdvanceQuietly(100);
    registry.MarkSessionDirty(1, 0);
    registry.ProcessPending();
    EXPECT_EQ(first.redraws, 1);
    EXPECT_EQ(second.redraws, 1);
    EXPECT_FALSE(registry.IsPending(first));
    EXPECT_FALSE(registry.IsPending(second));
}

TEST_F(InterestRegPassTest, InterestsGoneBeforeTheirTurnAreNotTouched)
{
    timed.AdvanceQuietly(100);
    // Whichever of the two is drawn first destroys the other; the other is
    // never touched (the address sanitizer would see it).
    auto first = std::make_unique<CPrices>(context, 1, CInstLocator(5, 0, 0, 0, 0), false);
    auto second = std::make_unique<CPrices>(context, 1, CInstLocator(6, 0, 0, 0, 0), false);
    registry.Register(static_cast<IPricesInterest&>(*first));
    registry.Register(static_cast<IPricesInterest&>(*second));
    int drawn = 0;
    first->onRedraw = [&] {
        ++drawn;
        second.reset();
    };
    second->onRedraw = [&] {
        ++drawn;
        first.reset();
    };
    registry.MarkSessionDirty(1, 0);
    registry.ProcessPending();
    EXPECT_EQ(drawn, 1);

    // One unregistered during the pass is not drawn either, and one
    // unregistered before it has no entry left.
    CPrices third(context, 3, CInstLocator(5, 0, 0, 0, 0), false);
    CPrices fourth(context, 3, CInstLocator(6, 0, 0, 0, 0), false);
    registry.Register(static_cast<IPricesInterest&>(third));
    registry.Register(static_cast<IPricesInterest&>(fourth));
    third.onRedraw = [&] { registry.Unregister(static_cast<IPricesInterest&>(fourth)); };
    fourth.onRedraw = [&] { registry.Unregister(static_cast<IPricesInterest&>(third)); };
    timed.AdvanceQuietly(100);
    registry.MarkSessionDirty(3, 0);
    registry.ProcessPending();
    EXPECT_EQ(third.redraws + fourth.redraws, 1);

    CPrices fifth(context, 4, CInstLocator(5, 0, 0, 0, 0), false);
    registry.Register(static_cast<IPricesInterest&>(fifth));
    registry.MarkSessionDirty(4, 1);
    EXPECT_TRUE(registry.Unregister(static_cast<IPricesInterest&>(fifth)));
    EXPECT_FALSE(registry.Unregister(static_cast<IPricesInterest&>(fifth)));
    EXPECT_FALSE(registry.IsPending(fifth));
    registry.MarkSessionDirty(9, 0);
    EXPECT_FALSE(registry.IsRegistered(fifth));
}

TEST_F(InterestRegPassTest, ADestroyedInterestLeavesEveryContainer)
{
    auto prices = std::make_unique<CPrices>(context, 1, CInstLocator(5, 0, 0, 0, 0), true);
    const CBaseInterest* address = prices.get();
    registry.Register(static_cast<IPricesInterest&>(*prices));
    registry.MarkSessionDirty(1, 2);
    ASSERT_TRUE(registry.IsPending(*prices));
    EXPECT_EQ(registry.FindPending(*prices)->GetFlags(), 4u);
    prices.reset();
    EXPECT_FALSE(registry.IsRegistered(*address));
    EXPECT_FALSE(registry.IsPending(*address));
    // A selection on a channel no longer reaches it.
    registry.OnDynamicInstSelection(
        CPriceInterestSelectNotification(1, CInstLocator(6, 0, 0, 0, 0), nsDynamicInstLink::kNoChannel, L""));
}

TEST(InterestRefreshTest, BitsAboveTwoAreOutOfRange)
{
    CInterestRefresh refresh;
    refresh.SetFlag(CInterestRefresh::NewDay);
    EXPECT_THROW(refresh.SetFlag(3), std::out_of_range);
    EXPECT_EQ(refresh.GetFlags(), 4u);
}
