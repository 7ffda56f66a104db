#include "DealSessionFixture.h"
#include "PackageTesting.h"

#include "packages/GetDealsForInstPackage.h"
#include "packages/GetDealsPackage.h"
#include "packages/GetDealsResultsPackage.h"
#include "packages/NetPackageFactory.h"
#include "records/DealRecord.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

using namespace CorePackageTypes;
using packagestest::Bytes;
using packagestest::Encode;
using testsupport::CWireBytes;

namespace
{
CWireBytes& Locator(CWireBytes& bytes, uint32_t id, uint32_t flags, uint32_t sequence, uint32_t first)
{
    return bytes.Open().U8(1).U32(id).U32(flags).U32(sequence).U32(sequence).U32(first).U32(0).Close();
}

CWireBytes& QueryTime(CWireBytes& bytes, const SYSTEMTIME& t)
{
    return bytes.U16(t.wYear).U16(t.wMonth).U16(t.wDayOfWeek).U16(t.wDay).U16(t.wHour).U16(t.wMinute).U16(t.wSecond)
        .U16(t.wMilliseconds);
}

template <typename P> P ReadBody(const Bytes& body, CSerializerContainer& serializers)
{
    return P(body.data(), static_cast<uint32_t>(body.size()), serializers, 3);
}

template <typename P> P ReadBody(const Bytes& body)
{
    CSerializerContainer serializers;
    return ReadBody<P>(body, serializers);
}

const CSystemTime kFrom1601(1601, 1, 1, 1, 0, 0, 0, 0);
const CSystemTime kTo(2024, 3, 2, 5, 10, 0, 0, 0);

// Limit 50, 1601-01-01 to kTo, every deal, by last-update time, from deal 7,
// the party ids 1 to 8, side 2, two instruments, side ids 11, 12, 13 of the
// buying party.
CDealsQueryRecord FullQuery()
{
    CDealsQueryRecord query;
    query.SetDealLimit(50);
    query.SetFromTime(kFrom1601);
    query.SetToTime(kTo);
    query.SetStateSelector(CDealsQueryRecord::SelectAll);
    query.SetUseLastUpdateTime(true);
    query.SetLowestDealId(7);
    for (int i = 0; i < CDealsQueryRecord::PartyIdCount; ++i)
        query.SetPartyId(static_cast<CDealsQueryRecord::EPartyId>(i), i + 1);
    query.SetDealSide(2);
    query.AddInstrument(CInstLocator(20, 0x101, 4, 0, 0));
    query.AddInstrument(CInstLocator(10, 0, 0, 0, 0));
    query.SetSideTraderId(11);
    query.SetSideCompanyId(12);
    query.SetSideBrokerId(13);
    query.SetPartySide(1);
    return query;
}

struct QueryTail
{
    int32_t selector = 3;
    int32_t dealSide = 2;
    uint32_t instrumentCount = 2;
    int32_t partySide = 1;
    uint8_t version = 1;
};

Bytes FullQueryBody(const QueryTail& tail = {})
{
    CWireBytes bytes;
    bytes.Open().U8(tail.version).U32(50);
    QueryTime(bytes, kFrom1601);
    QueryTime(bytes, kTo).I32(tail.selector).I32(1).I32(0).U32(7);
    for (int32_t id = 1; id <= 8; ++id)
        bytes.I32(id);
    bytes.I32(tail.dealSide).U32(tail.instrumentCount);
    Locator(bytes, 10, 0, 0, 0);
    Locator(bytes, 20, 0x101, 4, 0);
    return bytes.I32(11).I32(12).I32(13).I32(tail.partySide).Close();
}
}

TEST(DealQueryPackagesTest, DealsQueryBody)
{
    CGetDealsPackage package(FullQuery());
    EXPECT_TRUE(package.IsType(3, 114));
    CSerializerContainer serializers;
    EXPECT_EQ(package.GetSerialisedSize(), 5u + 108u + 2u * 29u);
    // The from time travels as stored, although the getter clamps it.
    EXPECT_EQ(Encode(package, serializers), FullQueryBody());
    EXPECT_EQ(package.GetQuery().GetFromTime(), CSystemTime(1753, 1, 1, 1, 0, 0, 0, 0));

    const auto read = ReadBody<CGetDealsPackage>(FullQueryBody());
    EXPECT_EQ(read.GetQuery(), FullQuery());
    EXPECT_TRUE(read.GetQuery().GetUseLastUpdateTime());
    EXPECT_FALSE(read.GetQuery().GetSecondFlag());
    EXPECT_EQ(read.GetQuery().GetPartyId(CDealsQueryRecord::AggressorUserId), 8);
    EXPECT_EQ(read.GetQuery().GetInstruments().size(), 2u);
    const CPackagePtr clone = read.Clone();
    EXPECT_EQ(Encode(*clone, serializers), FullQueryBody());
}

TEST(DealQueryPackagesTest, DealsQueryBodiesThatFailToRead)
{
    const struct
    {
        const char* name;
        QueryTail tail;
        bool reads;
    } cases[] = {
        {"every deal", {.selector = 3}, true},
        {"selector 4", {.selector = 4}, false},
        {"negative selector", {.selector = -1}, false},
        {"deal side 4", {.dealSide = 4}, false},
        {"party side 4", {.partySide = 4}, false},
        {"version 0", {.version = 0}, false},
        {"more instruments than bytes", {.instrumentCount = 0x10000000}, false},
        {"an instrument missing", {.instrumentCount = 3}, false},
    };
    for (const auto& c : cases)
    {
        if (c.reads)
            EXPECT_NO_THROW(ReadBody<CGetDealsPackage>(FullQueryBody(c.tail))) << c.name;
        else
            EXPECT_THROW(ReadBody<CGetDealsPackage>(FullQueryBody(c.tail)), CPackage::XBadPackageData) << c.name;
    }
    Bytes truncated = FullQueryBody();
    truncated.resize(truncated.size() - 1);
    EXPECT_THROW(ReadBody<CGetDealsPackage>(truncated), CPackage::XBadPackageData);
}

TEST(DealQueryPackagesTest, QueryTimesReadClampedAndCompareClamped)
{
    const struct
    {
        CSystemTime stored;
        CSystemTime read;
    } cases[] = {
        {CSystemTime(), CSystemTime(1753, 1, 1, 1, 0, 0, 0, 0)},
        {kFrom1601, CSystemTime(1753, 1, 1, 1, 0, 0, 0, 0)},
        {CSystemTime(1752, 12, 0, 31, 23, 59, 59, 999), CSystemTime(1753, 1, 1, 1, 0, 0, 0, 0)},
        {CSystemTime(1753, 1, 1, 1, 0, 0, 0, 0), CSystemTime(1753, 1, 1, 1, 0, 0, 0, 0)},
        {kTo, kTo},
        {CSystemTime(9999, 12, 5, 31, 23, 59, 59, 997), CSystemTime(9999, 12, 5, 31, 23, 59, 59, 997)},
        {CSystemTime(9999, 12, 5, 31, 23, 59, 59, 998), CSystemTime(9999, 12, 5, 31, 23, 59, 59, 997)},
        {CSystemTime(30827, 12, 0, 31, 0, 0, 0, 0), CSystemTime(9999, 12, 5, 31, 23, 59, 59, 997)},
    };
    for (const auto& c : cases)
    {
        CDealsQueryRecord query;
        query.SetFromTime(c.stored);
        query.SetToTime(c.stored);
        EXPECT_EQ(query.GetFromTime(), c.read) << c.stored.wYear;
        EXPECT_EQ(query.GetToTime(), c.read) << c.stored.wYear;
    }

    CDealsQueryRecord a = FullQuery();
    CDealsQueryRecord b = FullQuery();
    b.SetFromTime(CSystemTime(1700, 6, 0, 1, 0, 0, 0, 0));
    EXPECT_EQ(a, b);
    b.SetSecondFlag(true);
    EXPECT_NE(a, b);
    b = FullQuery();
    b.SetPartySide(2);
    EXPECT_NE(a, b);
}

TEST(DealQueryPackagesTest, DealsForInstrumentBody)
{
    CGetDealsForInstPackage package(CInstLocator(10, 0x101, 4, 0, 0), 100);
    EXPECT_TRUE(package.IsType(3, 120));
    CSerializerContainer serializers;
    CWireBytes expected;
    expected.Open().U8(1);
    Locator(expected, 10, 0x101, 4, 0).U32(100).Close();
    EXPECT_EQ(CGetDealsForInstPackage::GetSerialisedSize(), 38u);
    EXPECT_EQ(Encode(package, serializers), expected.Get());

    const auto read = ReadBody<CGetDealsForInstPackage>(expected);
    EXPECT_EQ(read.GetInstrument(), package.GetInstrument());
    EXPECT_EQ(read.GetDealCount(), 100u);

    Bytes versionZero = expected;
    versionZero[4] = 0;
    Bytes truncated = expected;
    truncated.resize(truncated.size() - 1);
    for (const Bytes& bad : {versionZero, truncated})
        EXPECT_THROW(ReadBody<CGetDealsForInstPackage>(bad), CPackage::XBadPackageData);
}

TEST(DealQueryPackagesTest, OnlyTheResultsAreRegisteredForReceipt)
{
    EXPECT_TRUE(GetNetPackageFactory().IsRegistered(PackageKey(3, 115)));
    EXPECT_FALSE(GetNetPackageFactory().IsRegistered(PackageKey(3, 114)));
    EXPECT_FALSE(GetNetPackageFactory().IsRegistered(PackageKey(3, 120)));
}

class DealResultsTest : public packagestest::CDealSessionFixture
{
protected:
    static std::shared_ptr<CDealRecord> Deal(uint32_t id)
    {
        auto deal = std::make_shared<CDealRecord>();
        deal->SetDealKey(4, CDealId(id));
        deal->SetInstrument(CInstLocator(10, 0, 0, 0, 0), L"Bund");
        return deal;
    }
};

TEST_F(DealResultsTest, EmptyAndNegativeCountsReadAsNoDeals)
{
    for (int32_t count : {0, -1, -0x7FFFFFFF})
    {
        const auto read = ReadBody<CGetDealsResultsPackage>(CWireBytes().Open().U8(1).I32(count).Close(), Serializers());
        EXPECT_TRUE(read.GetDeals().empty()) << count;
    }
    CGetDealsResultsPackage empty;
    EXPECT_TRUE(empty.IsType(3, 115));
    EXPECT_EQ(Encode(empty, Serializers()), Bytes(CWireBytes().Open().U8(1).I32(0).Close()));
}

TEST_F(DealResultsTest, EntriesAddTheOrdersTheyName)
{
    const Bytes record = RecordBytes(*Deal(77));
    const struct
    {
        const char* name;
        uint32_t source;
        int32_t secondValue, secondPriceId, firstValue, firstPriceId;
        std::vector<CDealPriceReference> references;
    } cases[] = {
        {"no source", 0, 3, 13, 5, 12, {}},
        {"first side only", 7, 3, 0, 5, 12, {{1, 5, CPriceLocator(CEngineId(7), COrderId(12))}}},
        {"second side only", 7, 3, 13, 5, 0, {{2, 3, CPriceLocator(CEngineId(7), COrderId(13))}}},
        {"both sides", 7, 3, 13, 5, 12,
         {{1, 5, CPriceLocator(CEngineId(7), COrderId(12))}, {2, 3, CPriceLocator(CEngineId(7), COrderId(13))}}},
    };
    for (const auto& c : cases)
    {
        const Bytes body = CWireBytes()
                               .Open()
                               .U8(1)
                               .I32(1)
                               .Append(record)
                               .U32(c.source)
                               .I32(c.secondValue)
                               .I32(c.secondPriceId)
                               .I32(c.firstValue)
                               .I32(c.firstPriceId)
                               .Close();
        const auto read = ReadBody<CGetDealsResultsPackage>(body, Serializers());
        ASSERT_EQ(read.GetDeals().size(), 1u) << c.name;
        EXPECT_EQ(read.GetDeals()[0]->GetDealKey(), CDealLocator(4, CDealId(77))) << c.name;
        EXPECT_EQ(read.GetDeals()[0]->GetPriceReferences(), c.references) << c.name;
    }
}

TEST_F(DealResultsTest, WritingTakesTheValuesFromTheOrders)
{
    CGetDealsResultsPackage package;
    auto both = Deal(1);
    both->GetPriceReferences() = {{2, 3, CPriceLocator(CEngineId(7), COrderId(13))},
                                  {1, 5, CPriceLocator(CEngineId(7), COrderId(12))}};
    auto none = Deal(2);
    auto second = Deal(3);
    second->GetPriceReferences() = {{2, 6, CPriceLocator(CEngineId(8), COrderId(14))}};
    package.GetDeals() = {both, none, second};

    const Bytes expected = CWireBytes()
                               .Open()
                               .U8(1)
                               .I32(3)
                               .Append(RecordBytes(*both))
                               .U32(7).I32(3).I32(13).I32(5).I32(12)
                               .Append(RecordBytes(*none))
                               .U32(0).I32(0).I32(0).I32(0).I32(0)
                               .Append(RecordBytes(*second))
                               .U32(8).I32(6).I32(14).I32(0).I32(0)
                               .Close();
    const Bytes written = Encode(package, Serializers());
    EXPECT_EQ(written, expected);
    CBlobField sizing(&Serializers(), 3);
    EXPECT_EQ(package.GetSerialisedSize(sizing), expected.size());

    // Read back, each deal carries its orders again; the copy shares the deals.
    const auto read = ReadBody<CGetDealsResultsPackage>(written, Serializers());
    ASSERT_EQ(read.GetDeals().size(), 3u);
    EXPECT_EQ(read.GetDeals()[0]->GetPriceReferences().size(), 2u);
    EXPECT_TRUE(read.GetDeals()[1]->GetPriceReferences().empty());
    EXPECT_EQ(read.GetDeals()[2]->GetPriceReferences(), second->GetPriceReferences());
    const CGetDealsResultsPackage copy(read);
    EXPECT_EQ(copy.GetDeals()[0], read.GetDeals()[0]);
}

TEST_F(DealResultsTest, AFailingEntryFailsTheRead)
{
    const Bytes record = RecordBytes(*Deal(77));
    const Bytes twoAnnounced =
        CWireBytes().Open().U8(1).I32(2).Append(record).U32(0).I32(0).I32(0).I32(0).I32(0).Close();
    const Bytes shortTail = CWireBytes().Open().U8(1).I32(1).Append(record).U32(0).I32(0).Close();
    const Bytes hugeCount = CWireBytes().Open().U8(1).I32(0x7FFFFFFF).Close();
    const Bytes versionZero = CWireBytes().Open().U8(0).I32(0).Close();
    for (const Bytes& bad : {twoAnnounced, shortTail, hugeCount, versionZero, Bytes{}})
        EXPECT_THROW(ReadBody<CGetDealsResultsPackage>(bad, Serializers()), CPackage::XBadPackageData);
}
