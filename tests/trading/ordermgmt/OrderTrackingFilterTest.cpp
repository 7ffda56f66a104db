#include "trading/ordermgmt/OrderTrackingFilter.h"

#include "tests/records/PriceRecordTypes.h"

#include "foundation/BitBucket.h"
#include "foundation/SystemTime.h"
#include "packages/OrderStateRecord.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Local noon of a day (day of week not needed: the filter works it out).
CSystemTime TrackingNoon(uint16_t year, uint16_t month, uint16_t day)
{
    return CSystemTime(year, month, 0, day, 12, 0, 0, 0);
}

struct CTrackingPeriodCase
{
    const char* name;
    int32_t kind;
    CSystemTime now;
    double from; // OLE day numbers written by hand
    double to;
    int32_t kindAfter;
};

TEST(OrderTrackingFilterTest, PeriodKindsGiveTheirDayRanges)
{
    const std::vector<CTrackingPeriodCase> cases = {
        // Sunday 13 December 2026: Monday the 7th to Monday the 14th.
        {"this week on a Sunday", 2, TrackingNoon(2026, 12, 13), 46363, 46370, 2},
        // Monday 7 December: the week starts today.
        {"this week on a Monday", 2, TrackingNoon(2026, 12, 7), 46363, 46370, 2},
        {"past 7 days", 1, TrackingNoon(2026, 12, 15), 46372 - 7, 46372, 1},
        {"all available", 5, TrackingNoon(2026, 12, 15), 46372 - 365, 46372, 5},
        {"kind 9 is all available", 9, TrackingNoon(2026, 12, 15), 46372 - 365, 46372, 5},
        {"negative kind is all available", -3, TrackingNoon(2026, 12, 15), 46372 - 365, 46372, 5},
        {"this month in December", 3, TrackingNoon(2026, 12, 15), 46357, 46388, 3},
        // 1 March of a leap year: 1 to 29 February.
        {"last month on 1 March 2024", 4, TrackingNoon(2024, 3, 1), 45323, 45352, 4},
        // January: December of the year before, 31 days.
        {"last month in January", 4, TrackingNoon(2026, 1, 20), 45992, 46023, 4},
    };
    for (const auto& c : cases)
    {
        COrderTrackingFilter filter;
        filter.periodKind = c.kind;
        filter.ComputeDateRange(c.now);
        EXPECT_EQ(filter.from, c.from) << c.name;
        EXPECT_EQ(filter.to, c.to) << c.name;
        EXPECT_EQ(filter.periodKind, c.kindAfter) << c.name;
    }
}

TEST(OrderTrackingFilterTest, ADateRangeIsCutToMidnightAndOrdered)
{
    COrderTrackingFilter filter;
    filter.periodKind = COrderTrackingFilter::kDateRange;
    filter.from = 46152.75; // 10 May 2026 18:00
    filter.to = 46145.25;   // 3 May 2026 06:00
    filter.ComputeDateRange(TrackingNoon(2026, 12, 15));
    EXPECT_EQ(filter.from, 46145.0);
    EXPECT_EQ(filter.to, 46152.0);
}

TEST(OrderTrackingFilterTest, ANewFilterSelectsThisWeeksOrdersOfEveryoneInAllButActivatedStates)
{
    const COrderTrackingFilter filter;
    EXPECT_EQ(filter.company, -1);
    EXPECT_EQ(filter.trader, -1);
    EXPECT_EQ(filter.instrumentGroup, GUID{});
    EXPECT_EQ(filter.periodKind, 2);
    EXPECT_EQ(filter.stateMask, 2015u);
    EXPECT_DOUBLE_EQ(filter.to - filter.from, 7.0);
}

// company 6, trader -1, group {04030201-0605-0807-090A0B0C0D0E0F10}, kind 0,
// from 45000.0, to 45007.0, mask 0x7DF.
const std::vector<uint8_t> kStoredTrackingFilter = {
    0x06, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
    0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0xF9, 0xE5, 0x40, 0x00, 0x00, 0x00, 0x00, 0xE0, 0xF9, 0xE5, 0x40, 0xDF, 0x07, 0x00, 0x00,
};

TEST(OrderTrackingFilterTest, StoredFormIsFortyEightBytesWithoutHeader)
{
    COrderTrackingFilter filter;
    filter.company = 6;
    filter.trader = -1;
    filter.instrumentGroup.Data1 = 0x04030201;
    filter.instrumentGroup.Data2 = 0x0605;
    filter.instrumentGroup.Data3 = 0x0807;
    for (uint8_t i = 0; i < 8; ++i)
        filter.instrumentGroup.Data4[i] = static_cast<uint8_t>(0x09 + i);
    filter.periodKind = 0;
    filter.from = 45000.0;
    filter.to = 45007.0;
    filter.stateMask = 0x7DF;
    kx::CBitBucket written;
    ASSERT_TRUE(filter.Write(written));
    EXPECT_EQ(written.GetBytes(), kStoredTrackingFilter);

    kx::CBitBucket stored(kStoredTrackingFilter.data(), kStoredTrackingFilter.data() + kStoredTrackingFilter.size());
    COrderTrackingFilter read;
    ASSERT_TRUE(read.Read(stored));
    EXPECT_EQ(read.company, 6);
    EXPECT_EQ(read.trader, -1);
    EXPECT_EQ(read.instrumentGroup, filter.instrumentGroup);
    EXPECT_EQ(read.periodKind, 0);
    EXPECT_EQ(read.from, 45000.0);
    EXPECT_EQ(read.to, 45007.0);
    EXPECT_EQ(read.stateMask, 0x7DFu);
}

TEST(OrderTrackingFilterTest, AnIncompleteStoredFilterLeavesTheFilterAsItWas)
{
    for (size_t size : {size_t{0}, size_t{4}, size_t{47}})
    {
        kx::CBitBucket stored(kStoredTrackingFilter.data(), kStoredTrackingFilter.data() + size);
        COrderTrackingFilter filter;
        const COrderTrackingFilter before = filter;
        EXPECT_FALSE(filter.Read(stored)) << size;
        EXPECT_EQ(filter.company, before.company) << size;
        EXPECT_EQ(filter.periodKind, before.periodKind) << size;
        EXPECT_EQ(filter.from, before.from) << size;
        EXPECT_EQ(filter.stateMask, before.stateMask) << size;
    }
}

struct CTrackingSelectionCase
{
    const char* name;
    int32_t company;
    int32_t trader;
    uint32_t mask;
    std::set<uint32_t> instruments;
    // the record
    int32_t recordCompany;
    int32_t recordOwner;
    int32_t code;
    uint32_t instrument;
    bool passes;
};

TEST(OrderTrackingFilterTest, SelectionRule)
{
    const std::vector<CTrackingSelectionCase> cases = {
        {"everything by default", -1, -1, 0x7DF, {}, 6, 7, 1, 10, true},
        {"own company", 6, -1, 0x7DF, {}, 6, 7, 1, 10, true},
        {"other company", 6, -1, 0x7DF, {}, 1, 7, 1, 10, false},
        {"reserved company -10", -10, -1, 0x7DF, {}, 6, 7, 1, 10, false},
        {"reserved company -11 matches", -11, -1, 0x7DF, {}, -11, 7, 1, 10, true},
        {"company 0 selects all", 0, -1, 0x7DF, {}, 1, 7, 1, 10, true},
        {"company -5 selects all", -5, -1, 0x7DF, {}, 1, 7, 1, 10, true},
        {"other trader", -1, 8, 0x7DF, {}, 6, 7, 1, 10, false},
        {"reserved trader -12", -1, -12, 0x7DF, {}, 6, 7, 1, 10, false},
        {"trader -13 selects all", -1, -13, 0x7DF, {}, 6, 7, 1, 10, true},
        {"activated not in the default mask", -1, -1, 0x7DF, {}, 6, 7, 6, 10, false},
        {"activated with its bit", -1, -1, 0x20, {}, 6, 7, 6, 10, true},
        {"cancelled 57007 is bit 0x80", -1, -1, 0x80, {}, 6, 7, 57007, 10, true},
        {"expired instrument 57010 is bit 0x400", -1, -1, 0x3FF, {}, 6, 7, 57010, 10, false},
        {"code 7 uses bit 6", -1, -1, 0x40, {}, 6, 7, 7, 10, true},
        {"code 33 wraps to bit 0", -1, -1, 0x1, {}, 6, 7, 33, 10, true},
        {"code 0 names no state", -1, -1, 0xFFFFFFFF, {}, 6, 7, 0, 10, false},
        {"mask 0 passes nothing", -1, -1, 0, {}, 6, 7, 1, 10, false},
        {"instrument in the group", -1, -1, 0x7DF, {10, 20}, 6, 7, 1, 10, true},
        {"instrument outside the group", -1, -1, 0x7DF, {20}, 6, 7, 1, 10, false},
    };
    recordstest::EnsurePriceRecordTypes();
    for (const auto& c : cases)
    {
        COrderTrackingFilter filter;
        filter.company = c.company;
        filter.trader = c.trader;
        filter.stateMask = c.mask;
        CZQRecord price;
        price.SetCompanyId(c.recordCompany);
        price.SetPriceOwnerId(c.recordOwner);
        price.SetInstLocator(CInstLocator(c.instrument, 0, 0, 0, 0));
        const OrderTrackingTypes::COrderStateRecord record(price, c.code);
        EXPECT_EQ(filter.PassesFilter(record, c.instruments), c.passes) << c.name;
    }
}
} // namespace
