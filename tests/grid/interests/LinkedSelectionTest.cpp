#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "grid/interests/InterestReg.h"
#include "session/PriceInterestSelectNotification.h"
#include "tests/grid/interests/InterestTesting.h"
#include "tests/session/SessionFakes.h"
#include "tests/support/SessionCollectionWiring.h"

namespace
{
using namespace interesttest;
using CLinkedPrices = FakeLinkedInterest<IPricesInterest>;
using nsDynamicInstLink::CChannelId;

const CInstLocator kA(10, 0, 0, 0, 0);
const CInstLocator kB(11, 0, 0, 0, 0);

struct LinkedSelectionTest : testing::Test
{
    LinkedSelectionTest()
    {
        for (FakeTradingGrid* grid : {&sheetOne, &sheetTwo, &follower})
            grid->SetChannel(CChannelId(3));
        sheetTwo.identifier = L"22222222-2222-2222-2222-222222222222";
        other.SetChannel(CChannelId(4));
        follower.identifier = L"K1";
        follower.selectionSource = false;
    }

    std::unique_ptr<CLinkedPrices> Place(FakeTradingGrid& grid, int32_t account, const CInstLocator& locator,
                                         bool dynamic = true)
    {
        auto interest = std::make_unique<CLinkedPrices>(context, account, locator, dynamic, &grid);
        registry.Register(static_cast<IPricesInterest&>(*interest));
        return interest;
    }
    void Select(int32_t account, const CInstLocator& locator, CChannelId channel, const std::wstring& source)
    {
        registry.OnDynamicInstSelection(CPriceInterestSelectNotification(account, locator, channel, source));
    }

    testsupport::FakeMonotonicClock clock;
    testsupport::PumpedWindowLoop loop{clock};
    CInterestReg registry{nullptr, nullptr, nullptr, loop, clock};
    CInterestContext context{nullptr, nullptr, nullptr, &registry, nullptr, nullptr, nullptr};
    FakeTradingGrid sheetOne;
    FakeTradingGrid sheetTwo;
    FakeTradingGrid other;
    FakeTradingGrid follower;
};
}

TEST_F(LinkedSelectionTest, ASelectionRepointsTheLinkedObjectsOfItsChannelAndAccount)
{
    auto onOne = Place(sheetOne, 1, kA);
    auto onTwo = Place(sheetTwo, 1, kA);
    auto alreadyB = Place(sheetTwo, 1, kB);
    auto otherChannel = Place(other, 1, kA);
    auto notDynamic = Place(sheetOne, 1, kA, false);
    auto otherAccount = Place(sheetOne, 2, kA);
    Select(1, kB, CChannelId(3), sheetOne.identifier);

    struct Expectation
    {
        const CLinkedPrices* interest;
        CInstLocator locator;
        int follows;
    };
    for (const Expectation& e : {Expectation{onOne.get(), kB, 1}, Expectation{onTwo.get(), kB, 1},
                                 Expectation{alreadyB.get(), kB, 0}, Expectation{otherChannel.get(), kA, 0},
                                 Expectation{notDynamic.get(), kA, 0}, Expectation{otherAccount.get(), kA, 0}})
    {
        EXPECT_EQ(e.interest->locator, e.locator);
        EXPECT_EQ(e.interest->follows, e.follows);
        // A re-pointed object is drawn at once; the others are not drawn.
        EXPECT_EQ(e.interest->passes, e.follows);
    }
}

TEST_F(LinkedSelectionTest, OnlyAFollowerThatIsNoSourceIsRestrictedToItsKey)
{
    follower.restricted = true;
    sheetTwo.restricted = true;
    auto restricted = Place(follower, 1, kA);
    auto source = Place(sheetTwo, 1, kA);
    Select(1, kB, CChannelId(3), L"K2");
    EXPECT_EQ(restricted->locator, kA);
    EXPECT_EQ(source->locator, kB);
    Select(1, kB, CChannelId(3), L"K1");
    EXPECT_EQ(restricted->locator, kB);
}

TEST_F(LinkedSelectionTest, AnObjectGoingLiveCatchesUpWithItsChannelsLastSelection)
{
    Select(1, kA, CChannelId(3), sheetOne.identifier);
    Select(1, kB, CChannelId(3), sheetOne.identifier);
    CLinkedPrices late(context, 1, kA, true, &sheetOne);
    registry.ApplyLastSelection(static_cast<IPricesInterest&>(late));
    EXPECT_EQ(late.locator, kB);
    EXPECT_EQ(late.passes, 1);

    // Another account, another key: nothing to catch up with.
    CLinkedPrices otherAccount(context, 2, kA, true, &sheetOne);
    registry.ApplyLastSelection(static_cast<IPricesInterest&>(otherAccount));
    EXPECT_EQ(otherAccount.locator, kA);
    CLinkedPrices otherKey(context, 1, kA, true, &sheetTwo);
    registry.ApplyLastSelection(static_cast<IPricesInterest&>(otherKey));
    EXPECT_EQ(otherKey.locator, kA);
}

TEST_F(LinkedSelectionTest, TheCopyOfTheSequenceIdDoesNotCount)
{
    const CInstLocator withSequence(10, 0x101, 7, 0, 0);
    auto interest = Place(sheetOne, 1, withSequence);
    std::array<uint8_t, CInstLocator::kRawImageSize> image = withSequence.GetRawImage();
    image[12] = 9; // the copy of the sequence id
    CInstLocator copyDiffers;
    ASSERT_TRUE(copyDiffers.SetFromRawImage(image.data(), image.size()));
    Select(1, copyDiffers, CChannelId(3), sheetOne.identifier);
    EXPECT_EQ(interest->follows, 0);
}

namespace
{
struct LinkedSessionWorld : testsupport::SessionCollectionWiring<>
{
    using SessionCollectionWiring::m_clock;
    sessiontest::FakeSession session{1, m_sessions, m_delayed, m_journal};
    testsupport::PumpedWindowLoop loop{m_clock};
    CInterestReg registry{&m_sessions, nullptr, &m_delayed, loop, m_clock};
    CInterestContext context{nullptr, &m_sessions, nullptr, &registry, nullptr, &m_delayed, nullptr};
    FakeTradingGrid grid;
};
}

TEST(LinkedSelectionPublishingTest, SelectionNotificationsAreThrottledBeforeTheObjectsFollow)
{
    LinkedSessionWorld world;
    world.grid.SetChannel(CChannelId(3));
    auto interest = std::make_unique<CLinkedPrices>(world.context, 1, kA, true, &world.grid);
    world.registry.Register(static_cast<IPricesInterest&>(*interest));
    const CInstLocator kC(12, 0, 0, 0, 0);
    auto select = [&](const CInstLocator& locator) {
        EXPECT_TRUE(world.registry.OnInternalNotification(
            world.session, CPriceInterestSelectNotification(1, locator, CChannelId(3), world.grid.identifier)));
    };

    select(kB);
    EXPECT_EQ(interest->locator, kB);
    // Within the interval: held, and the later of two held ones wins.
    world.m_clock.Advance(100);
    select(kA);
    select(kC);
    EXPECT_EQ(interest->locator, kB);
    world.m_clock.Advance(349);
    world.loop.Pump();
    EXPECT_EQ(interest->locator, kB);
    world.m_clock.Advance(1);
    world.loop.Pump();
    EXPECT_EQ(interest->locator, kC);
    EXPECT_EQ(interest->follows, 2);
}
