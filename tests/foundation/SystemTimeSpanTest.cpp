#include "foundation/SystemTimeSpan.h"

#include "foundation/Exception.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
std::wstring SpanText(const CSystemTimeSpan& s)
{
    return s.ToText();
}
}

TEST(SystemTimeSpan, SplitsFileTimeUnitsWithOneSign)
{
    struct Case
    {
        int64_t units;
        CSystemTimeSpan expected;
    };
    const Case cases[] = {
        {-900000000, CSystemTimeSpan(0, 0, -1, -30, 0)},
        {900000000, CSystemTimeSpan(0, 0, 1, 30, 0)},
        {864000000000 + 36000000000 * 2 + 600000000 * 3 + 10000000 * 4 + 10000 * 5, CSystemTimeSpan(1, 2, 3, 4, 5)},
        {-(864000000000 * 3 + 10000 * 999 + 9999), CSystemTimeSpan(-3, 0, 0, 0, -999)},
        // The largest count: about 10675199 days, beyond the 32-bit minute total.
        {INT64_MAX, CSystemTimeSpan(10675199, 2, 48, 5, 477)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, CSystemTimeSpan(c.units)) << c.units;
        EXPECT_EQ(c.units / 10000, CSystemTimeSpan(c.units).TotalMilliseconds()) << c.units;
    }
}

TEST(SystemTimeSpan, TotalsAreExactAcrossTheWholeDayRange)
{
    // 3615897 days in minutes do not fit 32 bits; the totals are 64-bit.
    const CSystemTimeSpan big(3615897, 23, 59, 59, 999);
    EXPECT_EQ(3615897LL * 24 + 23, big.TotalHours());
    EXPECT_EQ(3615897LL * 1440 + 23 * 60 + 59, big.TotalMinutes());
    EXPECT_EQ((3615897LL * 1440 + 23 * 60 + 59) * 60 + 59, big.TotalSeconds());
    EXPECT_EQ(((3615897LL * 1440 + 23 * 60 + 59) * 60 + 59) * 1000 + 999, big.TotalMilliseconds());
    EXPECT_EQ(-1501, CSystemTimeSpan(0, 0, 0, -1, -501).TotalMilliseconds());
}

TEST(SystemTimeSpan, SetFromDaysRoundsToTheSecondAndChecksTheRange)
{
    CSystemTimeSpan s(0, 0, 0, 0, 123);
    s.SetFromDays(1.5);
    EXPECT_EQ(CSystemTimeSpan(1, 12, 0, 0, 123), s) << "milliseconds untouched";
    s.SetFromDays(-1.25);
    EXPECT_EQ(CSystemTimeSpan(-1, -6, 0, 0, 123), s);
    s.SetFromDays(59.0 / 86400 + 0.4 / 86400);
    EXPECT_EQ(CSystemTimeSpan(0, 0, 0, 59, 123), s);
    EXPECT_EQ(CSystemTimeSpan(0, 0, 1, 0, 0), CSystemTimeSpan(1.0 / 1440 - 0.4 / 86400));

    for (double bad : {3615897.5, -3615897.5, 1e300})
    {
        CSystemTimeSpan keep(1, 2, 3, 4, 5);
        try
        {
            keep.SetFromDays(bad);
            ADD_FAILURE() << bad;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(L"CSystemTimeSpan", GetExceptionMessage(e));
        }
        EXPECT_EQ(CSystemTimeSpan(1, 2, 3, 4, 5), keep);
    }
}

TEST(SystemTimeSpan, AdditionRenormalises)
{
    CSystemTimeSpan s(0, 0, 0, 59, 0);
    s.AddSeconds(1);
    EXPECT_EQ(CSystemTimeSpan(0, 0, 1, 0, 0), s);

    CSystemTimeSpan ms(0, 0, 0, 0, 800);
    ms.AddMilliseconds(1500);
    EXPECT_EQ(CSystemTimeSpan(0, 0, 0, 2, 300), ms);

    // A 16-bit count near its limit carries without overflowing.
    CSystemTimeSpan near(0, 0, 0, 0, 999);
    near.AddMilliseconds(32767);
    EXPECT_EQ(CSystemTimeSpan(0, 0, 0, 33, 766), near);

    CSystemTimeSpan h(0, 23, 0, 0, 0);
    h.AddHours(2);
    EXPECT_EQ(CSystemTimeSpan(1, 1, 0, 0, 0), h);
    h.AddMinutes(-61);
    EXPECT_EQ(CSystemTimeSpan(0, 23, 59, 0, 0), h);
}

TEST(SystemTimeSpan, SpanArithmetic)
{
    const CSystemTimeSpan a(1, 2, 30, 40, 900);
    const CSystemTimeSpan b(0, 22, 30, 20, 200);
    EXPECT_EQ(CSystemTimeSpan(2, 1, 1, 1, 100), a + b);
    EXPECT_EQ(CSystemTimeSpan(0, 4, 0, 20, 700), a - b);
    EXPECT_EQ(a, a + CSystemTimeSpan() - CSystemTimeSpan());

    CSystemTimeSpan edge(3615897, 0, 0, 0, 0);
    EXPECT_THROW(edge += CSystemTimeSpan(1, 0, 0, 0, 0), std::runtime_error);
    EXPECT_EQ(CSystemTimeSpan(3615897, 0, 0, 0, 0), edge) << "a failed addition leaves the span as it was";
}

TEST(SystemTimeSpan, ComparisonAndNormalisation)
{
    EXPECT_TRUE(CSystemTimeSpan(0, 1, 0, 0, 0) < CSystemTimeSpan(0, 1, 0, 0, 1));
    EXPECT_TRUE(CSystemTimeSpan(-1, 23, 0, 0, 0) < CSystemTimeSpan(0, -23, 0, 0, 0));
    EXPECT_FALSE(CSystemTimeSpan(1, 0, 0, 0, 0) < CSystemTimeSpan(1, 0, 0, 0, 0));
    EXPECT_NE(CSystemTimeSpan(1, 0, 0, 0, 0), CSystemTimeSpan(0, 24, 0, 0, 0));
    EXPECT_TRUE(CSystemTimeSpan(99999, -23, 59, -59, 999).IsNormalised());
    EXPECT_FALSE(CSystemTimeSpan(0, 24, 0, 0, 0).IsNormalised());
    EXPECT_FALSE(CSystemTimeSpan(0, 0, 0, 0, -1000).IsNormalised());
}

TEST(SystemTimeSpan, TextForms)
{
    struct Case
    {
        CSystemTimeSpan span;
        const wchar_t* text;
    };
    const Case cases[] = {
        {CSystemTimeSpan(0, 2, 5, 0, 0), L"2 hours, 5 mins"},
        {CSystemTimeSpan(0, 1, 0, 0, 0), L"1 hour"},
        {CSystemTimeSpan(0, 0, 5, 1, 0), L"5 mins, 1 second"},
        {CSystemTimeSpan(0, 0, 0, 42, 0), L"42 seconds"},
        {CSystemTimeSpan(0, 1, 1, 5, 0), L"1 hour, 1 min"},
        {CSystemTimeSpan(0, -1, -1, 0, 0), L"-1 hours, -1 mins"},
        {CSystemTimeSpan(0, 0, 0, -1, 0), L"-1 seconds"},
        {CSystemTimeSpan(3, 0, 0, 0, 500), L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, SpanText(c.span));
}
