#include "ActionTesting.h"

#include "actions/DealSummaryAction.h"
#include "actions/DealSummaryTotals.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

using testsupport::CWireBytes;

namespace dealsummarytest
{
using actionstest::Load;
using actionstest::Write;
using SummaryRational = OptionalRational::Rational;

CWireBytes& Optional(CWireBytes& bytes, int64_t numerator, int64_t denominator, bool empty = false)
{
    return bytes.I64(numerator).I64(denominator).U8(empty ? 1 : 0);
}

CWireBytes& Time(CWireBytes& bytes, uint16_t year, uint16_t month, uint16_t day, uint16_t hour)
{
    return bytes.U16(year).U16(month).U16(0).U16(day).U16(hour).U16(0).U16(0).U16(0);
}

// A statistics block whose last price is given and every other value absent.
std::vector<uint8_t> StatisticsBytes(int64_t lastPrice, int32_t broker, uint8_t flags)
{
    CWireBytes bytes;
    bytes.Open().U8(1);
    Optional(bytes, lastPrice, 1);
    for (int i = 1; i < 7; ++i)
        Optional(bytes, 0, 1, true);
    Time(bytes, 2024, 3, 5, 10);
    return bytes.I32(broker).U8(flags).Close();
}

// The summary of instrument 12: a last bid price of 101, a last ask price
// of 102 (synthetic, broker user 9), a bid side value of 7/2, the reference
// price 100 set on 4 March, the last trade paid, at 11:00 on 5 March.
std::vector<uint8_t> SummaryBytes()
{
    CWireBytes bytes;
    bytes.Open().U8(1).U32(12).U32(0).U32(0).U32(0).U32(0).U32(0).Close();
    bytes.Append(StatisticsBytes(101, 0, 0)).Append(StatisticsBytes(99, 0, 0));
    Optional(bytes, 7, 2);
    Optional(Optional(bytes, 0, 1, true), 0, 1, true);
    bytes.Append(StatisticsBytes(102, 9, 1)).Append(StatisticsBytes(98, 0, 0));
    Optional(Optional(Optional(bytes, 0, 1, true), 0, 1, true), 0, 1, true);
    Time(Optional(bytes, 0, 1, true), 0, 0, 0, 0);
    Time(Optional(bytes, 100, 1), 2024, 3, 4, 0);
    Time(Optional(bytes, 0, 1, true), 0, 0, 0, 0);
    Time(Optional(bytes, 0, 1, true), 0, 0, 0, 0);
    bytes.U8(2).U8(1);
    return Time(bytes, 2024, 3, 5, 11);
}

std::vector<uint8_t> ActionBytes(const std::vector<uint8_t>& summary)
{
    return CWireBytes().Open().U8(1).U32(1).U8(0).Append(summary).Close();
}

CDealSummary ReadSummary()
{
    CDealSummaryAction action;
    CBlobField blob(nullptr, 3);
    Load(blob, ActionBytes(SummaryBytes()));
    EXPECT_TRUE(action.Deserialise(blob));
    return action.GetSummary();
}
}

using namespace dealsummarytest;

TEST(DealSummaryTest, TheActionCarriesTheSummaryBehindItsBasePart)
{
    const std::vector<uint8_t> stored = ActionBytes(SummaryBytes());
    CDealSummaryAction action;
    EXPECT_STREQ(action.GetName(), L"Deal Summary");
    EXPECT_EQ(action.GetTypeCode(), 9u);
    CBlobField blob(nullptr, 3);
    Load(blob, stored);
    ASSERT_TRUE(action.Deserialise(blob));
    EXPECT_EQ(action.GetSerialisedSize(blob), stored.size());
    EXPECT_EQ(Write(action), stored);

    const CDealSummary& summary = action.GetSummary();
    EXPECT_EQ(summary.GetInstLocator(), CInstLocator(12, 0, 0, 0, 0));
    EXPECT_EQ(action.GetInstLocator(), CInstLocator(12, 0, 0, 0, 0));
    SummaryRational value;
    ASSERT_TRUE(summary.GetSideRecord(1).GetField(CDealSummaryRecord::LastPrice).Get(value));
    EXPECT_EQ(value, SummaryRational(101, 1));
    ASSERT_TRUE(summary.GetSideRecord(2).GetField(CDealSummaryRecord::LastPrice).Get(value));
    EXPECT_EQ(value, SummaryRational(102, 1));
    ASSERT_TRUE(summary.GetSideSecondRecord(7).GetField(CDealSummaryRecord::LastPrice).Get(value));
    EXPECT_EQ(value, SummaryRational(99, 1)) << "any side but 2 is the bid side";
    EXPECT_FALSE(summary.GetSideRecord(1).GetField(CDealSummaryRecord::TotalQuantity).Get(value));
    EXPECT_TRUE(summary.GetSideRecord(2).IsLastTradeSynthetic());
    EXPECT_EQ(summary.GetSideRecord(2).GetLastTradeBrokerUserId(), 9);
    ASSERT_TRUE(summary.GetSide(1).values[0].Get(value));
    EXPECT_EQ(value, SummaryRational(7, 2));
    ASSERT_TRUE(summary.GetPrice(CDealSummary::ReferencePrice).Get(value));
    EXPECT_EQ(value, SummaryRational(100, 1));
    EXPECT_EQ(summary.GetPriceTime(CDealSummary::ReferencePrice).wDay, 4);
    EXPECT_EQ(summary.GetLastTradeSide(), 2);
    ASSERT_TRUE(summary.GetLastTradeTime());
    EXPECT_EQ(summary.GetLastTradeTime()->wHour, 11);

    // A summary that never read anything writes its empty form, which reads
    // back as itself.
    CDealSummaryAction empty;
    const std::vector<uint8_t> emptyBytes = Write(empty);
    ASSERT_FALSE(emptyBytes.empty());
    CBlobField again(nullptr, 3);
    Load(again, emptyBytes);
    CDealSummaryAction read;
    ASSERT_TRUE(read.Deserialise(again));
    EXPECT_TRUE(read.GetSummary().SameFigures(empty.GetSummary()));
    EXPECT_FALSE(read.GetSummary().GetLastTradeTime());
}

TEST(DealSummaryTest, CutOrMalformedBytesLeaveTheSummaryAsItWas)
{
    const std::vector<uint8_t> good = SummaryBytes();
    std::vector<std::vector<uint8_t>> refused;
    for (size_t cut : {size_t(0), size_t(10), size_t(29), good.size() / 2, good.size() - 1})
        refused.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    std::vector<uint8_t> zeroDenominator = good;
    zeroDenominator[29 + 5 + 8] = 0; // the bid side's last price: 101/0
    refused.push_back(zeroDenominator);
    std::vector<uint8_t> versionZero = good;
    versionZero[29 + 4] = 0; // the bid side's first statistics block
    refused.push_back(versionZero);
    for (const auto& bytes : refused)
    {
        CDealSummary summary = ReadSummary();
        const CDealSummary before(summary);
        CBlobField blob(nullptr, 3);
        Load(blob, bytes);
        EXPECT_FALSE(summary.Deserialise(blob)) << bytes.size();
        EXPECT_TRUE(summary.SameFigures(before));
    }

    // A newer server's appended bytes inside the action's section are skipped.
    std::vector<uint8_t> longer = SummaryBytes();
    longer.insert(longer.end(), {1, 2, 3});
    CDealSummaryAction action;
    CBlobField blob(nullptr, 3);
    Load(blob, ActionBytes(longer));
    ASSERT_TRUE(action.Deserialise(blob));
    EXPECT_TRUE(action.GetSummary().SameFigures(ReadSummary()));
}

TEST(DealSummaryTest, CopiesTakeEveryMemberAndTheOptionalTimeAsPresentOrAbsent)
{
    const CDealSummary source = ReadSummary();
    CDealSummary copy(source);
    EXPECT_TRUE(copy.SameFigures(source));
    EXPECT_EQ(copy.GetCreationTime(), source.GetCreationTime());
    EXPECT_EQ(copy.GetAssociated(), source.GetAssociated());

    int marker = 0;
    CDealSummary target(CInstLocator(3, 0, 0, 0, 0), &marker);
    target.SetLastTradeTime(CSystemTime(2020, 1, 0, 1, 0, 0, 0, 0));
    CDealSummary timeless = source;
    timeless.SetLastTradeTime(std::nullopt);
    target = timeless;
    EXPECT_FALSE(target.GetLastTradeTime()) << "assigning from a summary without the time clears it";
    EXPECT_EQ(target.GetAssociated(), nullptr);
    target = source;
    EXPECT_TRUE(target.SameFigures(source));

    const std::unique_ptr<CBaseSummary> clone = source.Clone();
    ASSERT_NE(dynamic_cast<CDealSummary*>(clone.get()), nullptr);
    EXPECT_TRUE(static_cast<CDealSummary&>(*clone).SameFigures(source));

    CDealSummaryAction action;
    EXPECT_TRUE(action.SetSummary(source));
    EXPECT_TRUE(action.GetSummary().SameFigures(source));
    EXPECT_TRUE(static_cast<CDealSummaryAction&>(*action.Clone()).GetSummary().SameFigures(source));
}

TEST(DealSummaryTest, TotalsAddAndTakeAwayTheFiguresOfOneSide)
{
    CDealSummary first = ReadSummary();
    CDealSummary second(CInstLocator(13, 0, 0, 0, 0));
    CDealSummaryRecord record;
    record.SetField(CDealSummaryRecord::LastPrice, SummaryRational(1, 8));
    record.SetField(CDealSummaryRecord::TotalQuantity, SummaryRational(5, 1));
    second.GetSide(1).current = record;

    CDealSummaryTotals totals(2);
    double value = -1;
    EXPECT_FALSE(totals.GetValue(0, CDealSummaryRecord::LastPrice, value));
    totals.Add(first, 1);
    totals.Add(second, 1);
    ASSERT_TRUE(totals.GetValue(0, CDealSummaryRecord::LastPrice, value));
    EXPECT_DOUBLE_EQ(value, 101.13) << "rounded to the totals' two decimals";
    ASSERT_TRUE(totals.GetValue(0, CDealSummaryRecord::TotalQuantity, value));
    EXPECT_DOUBLE_EQ(value, 5);
    ASSERT_TRUE(totals.GetValue(1, CDealSummaryRecord::LastPrice, value));
    EXPECT_DOUBLE_EQ(value, 99);
    ASSERT_TRUE(totals.GetValue(2, 0, value));
    EXPECT_DOUBLE_EQ(value, 3.5);

    totals.Subtract(second, 1);
    EXPECT_FALSE(totals.GetValue(0, CDealSummaryRecord::TotalQuantity, value)) << "no instrument gives it now";
    ASSERT_TRUE(totals.GetValue(0, CDealSummaryRecord::LastPrice, value));
    EXPECT_DOUBLE_EQ(value, 101);
    EXPECT_FALSE(totals.GetValue(3, 0, value));
    EXPECT_FALSE(totals.GetValue(0, CDealSummaryRecord::kFieldCount, value));
    totals.Reset();
    EXPECT_FALSE(totals.GetValue(0, CDealSummaryRecord::LastPrice, value));
}
