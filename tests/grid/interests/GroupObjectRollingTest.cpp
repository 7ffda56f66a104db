// What keeps a group object current: the day-end check on the fake clock,
// the rollers of period instruments whose item ends before the next check,
// a roll reaching the object's next pass, instrument subscriptions kept
// across an equal filter, and changes of the subscription set.

#include "tests/grid/interests/GroupObjectTesting.h"
#include "tests/support/TestSubscriptions.h"

#include "prices/registry/ClientInstLocSubscriptions.h"
#include "staticdata/instruments/InstCollection.h"

namespace
{
using namespace grouptest;

// The UTC clock stands at noon of a fixed day; a sequence's first item ends
// an hour after the server's noon (before its day ends) and its second item
// follows it.
const CSystemTime kUtcNoon(2030, 6, 0, 14, 12, 0, 0, 0);
constexpr uint32_t kDays = 8;
constexpr uint32_t kShortSequence = 9;

class CountingSubscriptions : public CTestSubscriptions
{
public:
    // Bound to the fixture's account (7).
    CountingSubscriptions() : CTestSubscriptions(7, {}) {}
    void ScheduleFlush() override { ++flushes; }
    int flushes = 0;
};

class GroupObjectRollingTest : public GroupObjectFixture
{
protected:
    GroupObjectRollingTest()
    {
        CInstrumentGroupInterest::SetUtcClock([this] {
            ++m_clockReads;
            return kUtcNoon;
        });
        // The server's clock runs the database's time difference ahead of
        // the UTC clock.
        const CSystemTime kNoon = kUtcNoon + Database().GetServerTimeDifference();
        CInstCollection& collection = Database().GetInstCollection();
        auto days = testsupport::MakeSequence(kDays, L"Days", {{1, L"D1"}, {2, L"D2"}, {3, L"D3"}});
        days->GetItems().FindItem(1)->SetTradingWindow(kNoon - CSystemTimeSpan(1, 0, 0, 0, 0),
                                                       kNoon + CSystemTimeSpan(0, 1, 0, 0, 0));
        days->GetItems().FindItem(2)->SetTradingWindow(kNoon + CSystemTimeSpan(0, 1, 0, 0, 0),
                                                       kNoon + CSystemTimeSpan(1, 0, 0, 0, 0));
        days->GetItems().FindItem(3)->SetTradingWindow(kNoon + CSystemTimeSpan(1, 0, 0, 0, 0),
                                                       kNoon + CSystemTimeSpan(2, 0, 0, 0, 0));
        testsupport::AddTo(collection, std::move(days));
        // One item ending within the hour, nothing after it.
        auto lone = testsupport::MakeSequence(kShortSequence, L"Lone", {{1, L"L1"}});
        lone->GetItems().FindItem(1)->SetTradingWindow(kNoon - CSystemTimeSpan(1, 0, 0, 0, 0),
                                                       kNoon + CSystemTimeSpan(0, 1, 0, 0, 0));
        testsupport::AddTo(collection, std::move(lone));
        for (const auto& [id, sequence] : {std::pair{30u, kDays}, std::pair{31u, kShortSequence}})
        {
            auto instrument = testsupport::MakeSequential(id, id == 30 ? L"Daily" : L"Lonely",
                                                          {{static_cast<int32_t>(sequence), 0x700, 0}});
            instrument->SetFlags(CInstTypeBase::FlagLiveInstrument);
            testsupport::AddTo(collection, std::move(instrument));
        }
    }
    ~GroupObjectRollingTest() override
    {
        m_objects.clear();
        CInstrumentGroupInterest::SetUtcClock(nullptr);
    }

    std::vector<CInstLocator> RollerLocators(const CInstrumentGroupInterest& object)
    {
        std::vector<CInstLocator> locators;
        for (size_t i = 0; i < object.GetRollers().GetCount(); ++i)
            locators.push_back(object.GetRollers().GetAt(i).GetInstLocator());
        return locators;
    }

    int m_clockReads = 0;
};
}

TEST(GroupObjectDayEnd, TheCheckFallsJustAfterTheDaysLastMillisecond)
{
    struct Case
    {
        CSystemTime now;
        uint32_t delay;
    };
    const Case cases[] = {
        {CSystemTime(2030, 6, 0, 14, 23, 59, 59, 999), 147},
        {CSystemTime(2030, 6, 0, 14, 0, 0, 0, 0), 86399999 + 147},
        {CSystemTime(2030, 6, 0, 14, 12, 0, 0, 0), 43199999 + 147},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CInstrumentGroupInterest::GetDayEndDelay(c.now), c.delay);
}

TEST(GroupObjectDayEnd, AnObjectWithoutASessionChecksAtTheUtcDayEnd)
{
    interesttest::TimedServices timed;
    ASSERT_TRUE(timed.Start());
    int checks = 0;
    CInstrumentGroupInterest::SetUtcClock([&checks] {
        ++checks;
        return CSystemTime(2030, 6, 0, 14, 23, 59, 0, 0);
    });
    CInterestContext context{nullptr, nullptr, nullptr, nullptr, nullptr, &timed.manager, nullptr};
    {
        std::unique_ptr<CInstrumentGroupInterest> object;
        ASSERT_TRUE(timed.Settle([&] { object = std::make_unique<CInstrumentGroupInterest>(&context); }));
        EXPECT_TRUE(object->HasPendingDayEndCheck());
        const int scheduled = checks;
        // 59 999 ms to the day's last millisecond, then 147.
        timed.AdvanceQuietly(60145);
        EXPECT_EQ(checks, scheduled);
        ASSERT_TRUE(timed.AdvanceAndRun(1));
        EXPECT_EQ(checks, scheduled + 1); // the next check was scheduled
        EXPECT_TRUE(object->HasPendingDayEndCheck());
        EXPECT_EQ(timed.manager.GetPendingCount(), 1u);
    }
    // The destroyed object's check went with it.
    EXPECT_EQ(timed.manager.GetPendingCount(), 0u);
    CInstrumentGroupInterest::SetUtcClock(nullptr);
}

TEST_F(GroupObjectRollingTest, RollersFollowItemsEndingBeforeTheNextCheck)
{
    // The months of instrument 13 end weeks away: no rollers.
    SetGroup({13, 30, 31});
    CInstrumentGroupInterest& object = Place(NamePriceFields(), 3);
    object.OnDayEndCheck();
    const std::vector<CInstLocator> expected = {
        CInstLocator(30, 0x105, kDays, 1, 0),
        CInstLocator(30, 0x40D, kDays, 1, 2),
        CInstLocator(30, 0x20D, kDays, 1, 2),
        // Nothing follows the lone item: the first item only.
        CInstLocator(31, 0x105, kShortSequence, 1, 0),
        CInstLocator(31, 0x405, kShortSequence, 1, 0),
        CInstLocator(31, 0x205, kShortSequence, 1, 0),
    };
    std::vector<CInstLocator> rollers = RollerLocators(object);
    std::sort(rollers.begin(), rollers.end());
    std::vector<CInstLocator> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(rollers, sorted);
    object.ReleaseRows();
    EXPECT_EQ(object.GetRollers().GetCount(), 0u);
}

TEST_F(GroupObjectRollingTest, ARollReachesTheObjectsNextPass)
{
    SetGroup({30});
    const CInstLocator firstDay(30, 0x105, kDays, 1, 0);
    AddPrice(firstDay, kBidSide, 300, 1);
    CInstrumentGroupInterest& object = Place(NamePriceFields(), 3);
    object.Update();
    ASSERT_GE(object.GetRollers().GetCount(), 1u);
    size_t single = 0;
    while (object.GetRollers().GetAt(single).GetInstLocator() != firstDay)
        ASSERT_LT(++single, object.GetRollers().GetCount());
    auto& roller = const_cast<CInstrumentGroupInterest::CGroupInterestRoller&>(object.GetRollers().GetAt(single));
    const CInstCollection& collection = Database().GetInstCollection();
    const CSequence& days = *collection.FindSequence(kDays);
    // The engine tells of the current item it began with, then of the next.
    EXPECT_TRUE(roller.OnRoll(CSessionLocator(kConnector), collection, days, *days.GetItems().FindItem(1)));
    EXPECT_FALSE(object.GetRollers().HasRolled());
    AddPrice(CInstLocator(30, 0x105, kDays, 2, 0), kBidSide, 310, 2);
    EXPECT_TRUE(roller.OnRoll(CSessionLocator(kConnector), collection, days, *days.GetItems().FindItem(2)));
    EXPECT_EQ(roller.GetInstLocator(), CInstLocator(30, 0x105, kDays, 2, 0));
    // The roll redrew the object, whose pass took the rolled locator.
    EXPECT_FALSE(object.GetRollers().HasRolled());
}

TEST_F(GroupObjectRollingTest, AnEqualFilterKeepsEverySubscriptionAlive)
{
    CountingSubscriptions subscriptions;
    SetClientInstLocSubscriptions(&subscriptions);
    SetGroup({10, 11});
    {
        CInstrumentGroupInterest& object = Place(NamePriceFields(), 3);
        ASSERT_EQ(object.GetSubscriptions().size(), 2u);
        subscriptions.Flush();
        EXPECT_TRUE(subscriptions.IsSubscribed(CInstLocator(10, 0, 0, 0, 0)));
        subscriptions.flushes = 0;
        // The same instruments through a filter of the user's.
        auto same = std::make_unique<CGroupFilter>();
        same->Build(Database(), kGroupId, {CInstLocator(10, 0, 0, 0, 0), CInstLocator(11, 0, 0, 0, 0)});
        object.SetGroupFilter(std::move(same));
        object.UpdateSubscriptions();
        EXPECT_EQ(subscriptions.flushes, 0);
        EXPECT_EQ(object.GetSubscriptions().size(), 2u);
        // Without the object's wish to subscribe nothing is held.
        m_objects.clear();
        EXPECT_GT(subscriptions.flushes, 0);
    }
    SetClientInstLocSubscriptions(nullptr);
}

TEST_F(GroupObjectRollingTest, OnlyChangesOfTheGroupsInstrumentsRedraw)
{
    SetGroup({10, 11});
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kBidSide, 250, 1);
    CInstrumentGroupInterest& object = Place(NamePriceFields(), 3);
    object.Update();
    m_grid.repainted.clear();
    object.OnSubscriptionsUpdated({CInstLocator(12, 0, 0, 0, 0)}, {});
    EXPECT_TRUE(m_grid.repainted.empty());
    object.OnSubscriptionsUpdated({}, {CInstLocator(11, 0, 0, 0, 0)});
    EXPECT_FALSE(m_grid.repainted.empty());
}
