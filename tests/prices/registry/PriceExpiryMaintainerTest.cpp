// The expiry of good-till-date orders the client sends: relative durations
// count from the server's present, absolute expiry times fill a missing
// duration, and everything else passes unchanged.

#include "tests/prices/PriceTesting.h"

#include "actions/PriceDelAction.h"
#include "prices/registry/PriceExpiryMaintainer.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

#include <gtest/gtest.h>

namespace
{
using namespace pricestest;

std::unique_ptr<CZQRecord> GoodTillDate(uint32_t duration, const CSystemTime& expiry,
                                        ETimeInForce type = TIF_GoodTillDate)
{
    auto record = Price({});
    record->SetTimeInForce(type);
    record->SetDuration(duration);
    record->SetExpiryTime(expiry);
    return record;
}

class PriceExpiryMaintainerTest : public testing::Test
{
protected:
    // The action after the maintainer; the record inside.
    const CZQRecord& AfterInsert(std::unique_ptr<CZQRecord> record)
    {
        m_action = m_maintainer.Process(std::make_unique<CPriceInsAction>(std::move(record), 1));
        return *static_cast<CPriceInsAction&>(*m_action).GetRecord();
    }
    const CZQRecord& AfterUpdate(std::unique_ptr<CZQRecord> record)
    {
        m_action = m_maintainer.Process(std::make_unique<CPriceUpdAction>(Locator(1), std::move(record), 2));
        return *static_cast<CPriceUpdAction&>(*m_action).GetNewRecord();
    }
    static int64_t SecondsFromNow(const CSystemTime& time)
    {
        return time.Difference(CSystemTime::Now()).TotalMilliseconds() / 1000;
    }

    CClientTradingDB m_database;
    bool m_absolute = false;
    CPriceExpiryMaintainer m_maintainer{m_database, [this] { return m_absolute; }};
    std::unique_ptr<CoreActionTypes::CBaseAction> m_action;
};
}

TEST_F(PriceExpiryMaintainerTest, ARelativeInsertExpiresItsDurationAfterTheServersPresent)
{
    const CZQRecord& record = AfterInsert(GoodTillDate(3600, CSystemTime(2001, 1, 0, 1, 0, 0, 0, 0)));
    EXPECT_NEAR(static_cast<double>(SecondsFromNow(record.GetExpiryTime())), 3600.0, 2.0);
    EXPECT_EQ(record.GetDuration(), 3600u);
}

TEST_F(PriceExpiryMaintainerTest, AnAbsoluteInsertFillsItsDurationRoundedToTheNearestSecond)
{
    m_absolute = true;
    const CSystemTime now = CSystemTime::Now();
    struct Case
    {
        int64_t aheadMs;
        uint32_t duration;
        uint32_t expected;
    } cases[] = {{90600 + 300, 0, 91}, {90200 + 100, 0, 90}, {-5000, 0, 0}, {90600, 7, 7}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.aheadMs);
        const CSystemTime expiry = now + CSystemTimeSpan(c.aheadMs * 10000);
        EXPECT_EQ(AfterInsert(GoodTillDate(c.duration, expiry)).GetDuration(), c.expected);
    }
}

TEST_F(PriceExpiryMaintainerTest, OtherOrdersAndActionsPassUnchanged)
{
    const CSystemTime past(2001, 1, 0, 1, 0, 0, 0, 0);
    const CZQRecord& day = AfterInsert(GoodTillDate(3600, past, TIF_GoodForDay));
    EXPECT_EQ(day.GetExpiryTime(), past);
    EXPECT_EQ(day.GetDuration(), 3600u);

    auto remove = std::make_unique<CPriceDelAction>(Locator(1), CActionTarget(1, 2, 3, 4, 0), past, 57007);
    CoreActionTypes::CBaseAction* raw = remove.get();
    EXPECT_EQ(m_maintainer.Process(std::move(remove)).get(), raw);
}

TEST_F(PriceExpiryMaintainerTest, AnUpdateTheInstrumentStateRefusesOnlyFillsAMissingDuration)
{
    // No state of the instrument allows action 0x1 here.
    const CSystemTime expiry = CSystemTime::Now() + CSystemTimeSpan(int64_t(120) * 1000 * 10000);
    const CZQRecord& filled = AfterUpdate(GoodTillDate(0, expiry));
    EXPECT_EQ(filled.GetExpiryTime(), expiry);
    EXPECT_NEAR(static_cast<double>(filled.GetDuration()), 120.0, 1.0);

    const CZQRecord& kept = AfterUpdate(GoodTillDate(30, expiry));
    EXPECT_EQ(kept.GetExpiryTime(), expiry);
    EXPECT_EQ(kept.GetDuration(), 30u);

    // Absolute mode leaves updates alone.
    m_absolute = true;
    EXPECT_EQ(AfterUpdate(GoodTillDate(0, expiry)).GetDuration(), 0u);
}
