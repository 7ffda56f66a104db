#include "ActionTesting.h"

#include "actions/DealSummaryAction.h"
#include "actions/DealSummaryTotals.h"
#include "foundation/ValueText.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cwchar>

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

namespace dealsummarytest
{
// One statistics block: last price, last quantity, totals, highest and
// lowest price, trades, the time of the last trade (hour on 5 March).
CDealSummaryRecord Statistics(std::initializer_list<SummaryRational> fields, uint16_t hour, int32_t broker = 0,
                              uint8_t flags = 0)
{
    CDealSummaryRecord record;
    size_t field = 0;
    for (const SummaryRational& value : fields)
        record.SetField(field++, value);
    if (hour != 0)
        record.SetLastTradeTime(CSystemTime(2024, 3, 2, 5, hour, 0, 0, 0));
    record.SetLastTradeBrokerUserId(broker);
    record.SetFlags(flags);
    return record;
}

// Given trades (the bid block) last at 101.5 for 3 at 10:00; paid trades
// (the ask block) last at 102.25 for 2 at 11:00, synthetic, by broker user
// 9, with an aggregated trade of 5 at 102; the previous session's last
// paid trade at 99; reference 100, opening 101, close 100.5; the last
// trade paid.
CDealSummary TradedSummary()
{
    CDealSummary summary(CInstLocator(12, 0, 0, 0, 0));
    summary.GetSide(1).current = Statistics({{203, 2}, 3, 10, 1012, 102, 101, 4}, 10);
    summary.GetSide(2).current = Statistics({{409, 4}, 2, 6, 611, {205, 2}, {403, 4}, 3}, 11, 9, 1);
    summary.GetSide(2).previous = Statistics({99}, 9);
    summary.GetSide(2).values[0] = SummaryRational(102);
    summary.GetSide(2).values[1] = SummaryRational(5);
    const CSystemTime day(2024, 3, 2, 5, 0, 0, 0, 0);
    summary.SetPrice(CDealSummary::ReferencePrice, SummaryRational(100), day);
    summary.SetPrice(CDealSummary::OpeningPrice, SummaryRational(101), day);
    summary.SetPrice(CDealSummary::ClosingPrice, SummaryRational(201, 2), day);
    summary.SetLastTradeSide(2);
    return summary;
}
}

TEST(DealSummaryTest, TheCellsValuesFollowTheirKinds)
{
    const CDealSummary summary = TradedSummary();
    struct Row
    {
        bool price;
        int32_t summaryKind;
        int32_t valueKind;
        double value; // NaN: no value
        uint8_t decimals;
    };
    const double none = std::nan("");
    const Row rows[] = {
        {true, 1, 0, 102.25, 2},  {true, 1, 1, 102.25, 2}, {true, 1, 2, 101.5, 1},  {true, 1, 3, 1.75, 2},
        {true, 1, 4, 1.25, 2},    {true, 1, 5, 100.5, 1},  {true, 1, 6, 101, 0},    {true, 1, 7, 102.5, 1},
        {true, 1, 8, 102.5, 1},   {true, 1, 9, 102, 0},    {true, 1, 10, 100.75, 2}, {true, 1, 12, 101, 0},
        {true, 1, 13, 102.25, 2}, {true, 1, 14, 102, 0},   {true, 1, 15, 102, 0},   {true, 1, 16, none, 0},
        {true, 1, 17, 100, 0},    {true, 1, 19, 204.5, 1}, {true, 1, 21, 304.5, 1}, {true, 1, 22, 1623, 0},
        {true, 1, 23, 611, 0},    {true, 1, 24, 1012, 0},  {true, 1, 18, none, 0},  {true, 1, 27, none, 0},
        {false, 1, 0, 2, 0},      {false, 1, 2, 3, 0},     {false, 1, 6, 16, 0},    {false, 1, 7, 6, 0},
        {false, 1, 8, 10, 0},     {false, 1, 16, 5, 0},    {false, 1, 18, none, 0}, {false, 1, 19, 7, 0},
        {false, 1, 21, 4, 0},     {false, 1, 9, none, 0},
        // The previous session: its last trade was paid at 99; the side
        // values are the current trading's only; kind 3 is no kind.
        {true, 2, 0, 99, 0},      {true, 2, 2, none, 0},   {true, 2, 3, -1.5, 1},   {true, 2, 14, none, 0},
        {true, 3, 0, none, 0},    {false, 0, 0, none, 0},
    };
    for (const Row& row : rows)
    {
        double value = -7;
        uint8_t decimals = 99;
        const bool given = row.price ? summary.GetPriceValue(row.summaryKind, row.valueKind, value, decimals)
                                     : summary.GetQuantityValue(row.summaryKind, row.valueKind, value, decimals);
        SCOPED_TRACE(testing::Message() << (row.price ? "P" : "Q") << row.valueKind << " of kind " << row.summaryKind);
        ASSERT_EQ(given, !std::isnan(row.value));
        if (given)
        {
            EXPECT_DOUBLE_EQ(value, row.value);
            EXPECT_EQ(decimals, row.decimals);
        }
    }

    int32_t side = 0;
    ASSERT_TRUE(summary.GetLastTradeSide(1, side));
    EXPECT_EQ(side, 2);
    ASSERT_TRUE(summary.GetLastTradeSide(2, side));
    EXPECT_EQ(side, 2) << "the previous session's later trade was paid";
    int32_t broker = 0;
    ASSERT_TRUE(summary.GetLastTradeBroker(1, broker));
    EXPECT_EQ(broker, 9);
    EXPECT_FALSE(summary.GetLastTradeBroker(2, broker));
    EXPECT_TRUE(summary.IsLastTradeSynthetic(1, 1));
    EXPECT_FALSE(summary.IsLastTradeSynthetic(1, 2));
    EXPECT_TRUE(summary.IsLastTradeSynthetic(1, 3));
    EXPECT_EQ(summary.GetChangeTime(1, 1).wHour, 11);
    EXPECT_EQ(summary.GetChangeTime(1, 2).wHour, 10);
    EXPECT_EQ(summary.GetChangeTime(2, 2).wYear, 0) << "no given trade in the previous session";

    // The time of the last trade in local time; no automatched times.
    SYSTEMTIME local{};
    ASSERT_TRUE(UtcToLocalSystemTime(CSystemTime(2024, 3, 2, 5, 11, 0, 0, 0), local));
    wchar_t expected[16];
    std::swprintf(expected, 16, L"%02u:00:00", unsigned{local.wHour});
    std::wstring text;
    ASSERT_TRUE(summary.GetTradeTimeText(1, 0, text));
    EXPECT_EQ(text, expected);
    EXPECT_FALSE(summary.GetTradeTimeText(1, 1, text));
    EXPECT_FALSE(CDealSummary().GetTradeTimeText(1, 0, text));
    EXPECT_FALSE(CDealSummary().GetLastTradeSide(2, side));

    // A last traded value beyond the exact range is no value, not a fault.
    CDealSummary huge = summary;
    huge.GetSide(2).current.SetField(CDealSummaryRecord::LastPrice, SummaryRational(INT64_MAX));
    double value = 0;
    uint8_t decimals = 0;
    EXPECT_FALSE(huge.GetPriceValue(1, 19, value, decimals));
    EXPECT_TRUE(huge.GetPriceValue(1, 0, value, decimals));
}
