#include "SessionPackageTesting.h"

#include "packages/TimeRecord.h"
#include "platform/time/WinTime.h"

#include "tests/support/Bytes.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

using namespace packagestest;
using testsupport::CWireBytes;

namespace
{
CWireBytes& RecordTime(CWireBytes& bytes, int year, int month, int dayOfWeek, int day, int hour, int minute, int second,
                 int ms)
{
    return bytes.U16(year).U16(month).U16(dayOfWeek).U16(day).U16(hour).U16(minute).U16(second).U16(ms);
}

CWireBytes& Name(CWireBytes& bytes, const std::u16string& name)
{
    for (size_t i = 0; i < 32; ++i)
        bytes.U16(i < name.size() ? name[i] : 0);
    return bytes;
}

// Server time 2024-03-31 01:30:00.250 UTC; a zone one hour east of UTC whose
// daylight time adds another hour (from the last Sunday of March at 02:00 to
// the last Sunday of October at 03:00); value 0x12345678; the daylight flag.
Bytes VersionTwoBody(uint32_t daylight = 1)
{
    CWireBytes bytes;
    bytes.Open().U8(2).U32(0x12345678);
    RecordTime(bytes, 2024, 3, 0, 31, 1, 30, 0, 250);
    bytes.I32(-60);
    Name(bytes, u"CET");
    RecordTime(bytes, 0, 10, 0, 5, 3, 0, 0, 0);
    bytes.I32(0);
    Name(bytes, u"CEST");
    RecordTime(bytes, 0, 3, 0, 5, 2, 0, 0, 0);
    bytes.I32(-60).U32(daylight);
    return bytes.Close().Get();
}
}

TEST(TimeRecordTest, ReceivedBodyWithZoneAndReceiptStamp)
{
    const Bytes body = VersionTwoBody();
    ASSERT_EQ(body.size(), CTimeRecord::kSerialisedSize);
    const FILETIME before = platform::GetSystemTimeAsFileTime();
    const auto record = ReceiveAs<CTimeRecord>(body);
    const FILETIME after = platform::GetSystemTimeAsFileTime();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetValue(), 0x12345678u);
    const SYSTEMTIME server = record->GetServerSystemTime();
    EXPECT_EQ(server.wYear, 2024);
    EXPECT_EQ(server.wDay, 31);
    EXPECT_EQ(server.wHour, 1);
    EXPECT_EQ(server.wMinute, 30);
    EXPECT_EQ(server.wMilliseconds, 250);
    EXPECT_EQ(record->GetTimeZone().Bias, -60);
    EXPECT_EQ(record->GetTimeZone().DaylightBias, -60);
    EXPECT_EQ(std::u16string(record->GetTimeZone().DaylightName), u"CEST");
    EXPECT_EQ(record->GetTimeZone().StandardDate.wMonth, 10);
    EXPECT_TRUE(record->IsDaylight());
    // Daylight time: minus (bias + daylight bias) minutes, two hours ahead.
    EXPECT_EQ(record->GetUtcOffset(), CSystemTimeSpan(0, 2, 0, 0, 0));

    // Stamped with the client's UTC clock when the body was read.
    FILETIME received;
    ASSERT_TRUE(platform::SystemTimeToFileTime(record->GetReceivedAt(), received));
    const auto ticks = [](const FILETIME& t) { return (uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime; };
    EXPECT_LE(ticks(before) / 10000, ticks(received) / 10000);
    EXPECT_LE(ticks(received) / 10000, ticks(after) / 10000);

    // It writes back what it read; a copy carries the same clock fields.
    EXPECT_EQ(EncodeBody(*record), body);
    const auto copy = boost::static_pointer_cast<CTimeRecord>(record->Clone());
    EXPECT_EQ(EncodeBody(*copy), body);

    // Standard time: minus (bias + standard bias) minutes.
    const auto standard = ReceiveAs<CTimeRecord>(VersionTwoBody(0));
    ASSERT_TRUE(standard);
    EXPECT_FALSE(standard->IsDaylight());
    EXPECT_EQ(standard->GetUtcOffset(), CSystemTimeSpan(0, 1, 0, 0, 0));
}

TEST(TimeRecordTest, VersionOneEndsAfterTheServerTimeAndBadBodiesFail)
{
    CWireBytes one;
    one.Open().U8(1).U32(7);
    RecordTime(one, 2024, 3, 0, 31, 1, 30, 0, 250);
    const auto record = ReceiveAs<CTimeRecord>(one.Close().Get());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetValue(), 7u);
    EXPECT_EQ(record->GetServerSystemTime().wMinute, 30);
    EXPECT_EQ(record->GetTimeZone().Bias, 0);
    EXPECT_FALSE(record->IsDaylight());

    Bytes zero = VersionTwoBody();
    zero[4] = 0;
    Bytes cut = VersionTwoBody();
    cut.resize(cut.size() - 2);
    cut[0] = static_cast<uint8_t>(cut.size() - 4);
    CWireBytes month13;
    month13.Open().U8(1).U32(7);
    RecordTime(month13, 2024, 13, 0, 1, 0, 0, 0, 0);
    for (const Bytes& bad : {zero, cut, month13.Close().Get()})
        EXPECT_THROW(Receive(CTimeRecord::Key(), bad), CorePackageTypes::CPackage::XBadPackageData);
}

TEST(TimeRecordTest, SetToNowAndTheServerTimeHalves)
{
    CTimeRecord record;
    const FILETIME before = platform::GetSystemTimeAsFileTime();
    record.SetToNow();
    uint32_t low = 0, high = 0;
    record.GetServerTime(low, high);
    EXPECT_GE((uint64_t{high} << 32) | low, (uint64_t{before.dwHighDateTime} << 32) | before.dwLowDateTime);

    record.SetServerTime(0x89ABCDEF, 0x01D9F000);
    record.GetServerTime(low, high);
    EXPECT_EQ(low, 0x89ABCDEFu);
    EXPECT_EQ(high, 0x01D9F000u);
    SYSTEMTIME bad;
    bad.wYear = 2024;
    bad.wMonth = 2;
    bad.wDay = 30;
    EXPECT_FALSE(record.SetServerSystemTime(bad));
    record.GetServerTime(low, high);
    EXPECT_EQ(low, 0x89ABCDEFu);
}

// A record the client builds: the bytes it writes, by hand, and what a
// reader makes of them and of a version 1 body; a refused body leaves the
// record as it was.
TEST(TimeRecordTest, BuiltRecordWritesItsFieldsAndReadsBack)
{
    CTimeRecord record;
    record.SetValue(0x01020304);
    const SYSTEMTIME serverTime{2024, 3, 2, 5, 6, 7, 8, 9};
    ASSERT_TRUE(record.SetServerSystemTime(serverTime));
    TIME_ZONE_INFORMATION zone{};
    zone.Bias = -60;
    zone.DaylightBias = -60;
    zone.StandardName[0] = u'C';
    record.SetTimeZone(zone);
    record.SetDaylight(true);
    const Bytes body = EncodeBody(record);
    ASSERT_EQ(body.size(), 201u);
    using testsupport::ByteVector;
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 25),
              ByteVector({0xC5, 0, 0, 0, 2, 4, 3, 2, 1, 0xE8, 0x07, 3, 0, 2, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0}));
    EXPECT_EQ(Bytes(body.begin() + 25, body.begin() + 31), ByteVector({0xC4, 0xFF, 0xFF, 0xFF, 'C', 0}));
    EXPECT_EQ(Bytes(body.end() - 8, body.end()), ByteVector({0xC4, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}));

    const auto time = ReceiveAs<CTimeRecord>(body);
    ASSERT_TRUE(time);
    EXPECT_EQ(time->GetValue(), 0x01020304u);
    EXPECT_EQ(time->GetServerSystemTime().wMilliseconds, 9);
    EXPECT_TRUE(time->IsDaylight());
    EXPECT_EQ(time->GetTimeZone().StandardName[0], u'C');
    EXPECT_EQ(time->GetUtcOffset().TotalMilliseconds(), 120 * 60000);
    EXPECT_NE(time->GetReceivedAt().wYear, 0);

    const Bytes versionOne =
        ByteVector({0x15, 0, 0, 0, 1, 1, 0, 0, 0, 0xE8, 0x07, 3, 0, 2, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0});
    const auto old = ReceiveAs<CTimeRecord>(versionOne);
    ASSERT_TRUE(old);
    EXPECT_FALSE(old->IsDaylight());
    EXPECT_EQ(old->GetTimeZone().Bias, 0);

    // Read over a record that holds a time, a bad body changes nothing.
    Bytes badMonth = versionOne;
    badMonth[11] = 13;
    Bytes versionZero = versionOne;
    versionZero[4] = 0;
    for (const Bytes& bad : {badMonth, versionZero, Bytes(body.begin(), body.end() - 1)})
    {
        CTimeRecord kept(*time);
        EXPECT_FALSE(DecodeInto(kept, bad));
        EXPECT_EQ(EncodeBody(kept), body);
    }
}

TEST(TimeRecordTest, OffsetFromTheZonesBiases)
{
    CTimeRecord record;
    TIME_ZONE_INFORMATION zone{};
    zone.Bias = 300;
    zone.StandardBias = 0;
    zone.DaylightBias = -60;
    record.SetTimeZone(zone);
    EXPECT_EQ(record.GetUtcOffset().TotalMilliseconds(), -300 * 60000);
    record.SetDaylight(true);
    EXPECT_EQ(record.GetUtcOffset().TotalMilliseconds(), -240 * 60000);
    record.SetToNow();
    EXPECT_GE(record.GetServerSystemTime().wYear, 2024);
}
