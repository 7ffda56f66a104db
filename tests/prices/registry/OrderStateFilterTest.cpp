// The order-state filter of order management: the periods of finished
// orders, and which order states pass.

#include "tests/prices/PriceSessionFixture.h"

#include "prices/registry/OrderStateFilter.h"

namespace
{
using namespace pricestest;

CSystemTime Day(uint16_t year, uint16_t month, uint16_t day, uint16_t hour = 12)
{
    return CSystemTime(year, month, 0, day, hour, 0, 0, 0) + CSystemTimeSpan(0, 0, 0, 0, 0);
}

class OrderStateFilterTest : public PriceSessionFixture
{
protected:
    static CPriceCache::COrderState State(int32_t code, uint32_t instrument = 17, int32_t company = 5,
                                          int32_t owner = 21)
    {
        auto record = Price({.company = company, .instrument = CInstLocator(instrument, 0, 0, 0, 0)});
        record->SetPriceOwnerId(owner);
        return CPriceCache::COrderState(*record, code);
    }

    COrderStateFilter m_filter{m_session};
};
}

TEST(OrderStateFilterPeriod, PeriodsStartAtMidnightOfTheirFirstDayAndEndTonight)
{
    struct Case
    {
        int32_t kind;
        CSystemTime today;
        CSystemTime start;
    } cases[] = {
        {COrderStateFilter::Today, Day(2024, 2, 2), Day(2024, 2, 2, 0)},
        // A Friday early in a month: the Monday lies in the month before.
        {COrderStateFilter::ThisWeek, Day(2024, 2, 2), Day(2024, 1, 29, 0)},
        // A Sunday ends its week; a Monday starts one.
        {COrderStateFilter::ThisWeek, Day(2024, 2, 4), Day(2024, 1, 29, 0)},
        {COrderStateFilter::ThisWeek, Day(2024, 2, 5), Day(2024, 2, 5, 0)},
        {COrderStateFilter::ThisWeek, Day(2025, 1, 1), Day(2024, 12, 30, 0)},
        {COrderStateFilter::ThisMonth, Day(2024, 2, 29), Day(2024, 2, 1, 0)},
        {COrderStateFilter::ThisYear, Day(2024, 7, 9), Day(2024, 1, 1, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind * 100 + c.today.wDay);
        CSystemTime start;
        CSystemTime end;
        ASSERT_TRUE(COrderStateFilter::GetPeriod(c.kind, c.today, start, end));
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, CSystemTime(c.today.wYear, c.today.wMonth, 0, c.today.wDay, 23, 59, 59, 0));
    }
    CSystemTime start;
    CSystemTime end;
    EXPECT_FALSE(COrderStateFilter::GetPeriod(COrderStateFilter::NoPeriod, Day(2024, 2, 2), start, end));
}

TEST_F(OrderStateFilterTest, StatesPassByFlagsCompanyOwnerGroupAndInstrument)
{
    EXPECT_TRUE(m_filter.Matches(State(1)));
    EXPECT_TRUE(m_filter.Matches(State(57006)));
    EXPECT_FALSE(m_filter.Matches(State(1, 99))); // an unknown instrument

    m_filter.flags = COrderStateFilter::FinishedOrders;
    EXPECT_FALSE(m_filter.Matches(State(5)));
    EXPECT_TRUE(m_filter.Matches(State(57007)));
    m_filter.flags = COrderStateFilter::LiveOrders;
    EXPECT_TRUE(m_filter.Matches(State(5)));
    EXPECT_FALSE(m_filter.Matches(State(57007)));

    m_filter.company = 5;
    m_filter.owner = 21;
    EXPECT_TRUE(m_filter.Matches(State(1)));
    EXPECT_FALSE(m_filter.Matches(State(1, 17, 6)));
    EXPECT_FALSE(m_filter.Matches(State(1, 17, 5, 22)));
    // The owner "any" (0) passes every owner.
    m_filter.owner = 0;
    EXPECT_TRUE(m_filter.Matches(State(1, 17, 5, 22)));

    m_filter.groupMatcher = [](const CInstLocator& instrument) { return instrument.GetInstrumentId() == 17; };
    EXPECT_TRUE(m_filter.Matches(State(1, 17)));
    EXPECT_FALSE(m_filter.Matches(State(1, 18)));
    m_filter.negateGroup = true;
    EXPECT_FALSE(m_filter.Matches(State(1, 17)));
    EXPECT_TRUE(m_filter.Matches(State(1, 18)));
}

TEST_F(OrderStateFilterTest, FinishedOrdersPassOnlyWithinThePeriod)
{
    m_filter.period = COrderStateFilter::ThisYear;
    // Price() stamps its records in March 2024.
    Database().serverTime = Day(2024, 6, 1);
    EXPECT_TRUE(m_filter.Matches(State(57006)));
    Database().serverTime = Day(2025, 6, 1);
    EXPECT_FALSE(m_filter.Matches(State(57006)));
    // Live orders pass whenever they were made.
    EXPECT_TRUE(m_filter.Matches(State(2)));
}
