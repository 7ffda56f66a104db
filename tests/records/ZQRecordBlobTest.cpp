#include "records/ZQRecordLegacySerializer.h"

#include "foundation/DataSource.h"
#include "foundation/DiagnosticsRegistry.h"
#include "foundation/ForwardingRegistry.h"
#include "records/AttribValsCollection.h"
#include "records/BlobField.h"
#include "records/SerializerContainer.h"
#include "records/ZQRecord.h"

#include "BlobBytes.h"
#include "PriceRecordTypes.h"

#include <gtest/gtest.h>

#include <map>

using recordstest::Bytes;
using recordstest::Concat;
using recordstest::Le32;
using recordstest::Rational;

namespace
{
using CPrice = CZQRecord::CPrice;
using CQuantity = CZQRecord::CQuantity;

// Little-endian building blocks of hand-written blobs.
Bytes Le(uint64_t value, size_t size)
{
    Bytes bytes;
    for (size_t i = 0; i < size; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return bytes;
}
// A section: its length word and the content.
Bytes Section(const Bytes& content)
{
    return Concat({Le32(static_cast<uint32_t>(content.size())), content});
}

const CSystemTime kDateTime(2024, 5, 1, 6, 7, 8, 9, 10);
// 2024-05-06 07:08:09.010, day of week 1: year, month, day of week, day,
// hour, minute, second, milliseconds.
const Bytes kDateTimeBytes = {0xE8, 0x07, 5, 0, 1, 0, 6, 0, 7, 0, 8, 0, 9, 0, 10, 0};
const Bytes kNoTime(16, 0);
const Bytes kPriceLocator = Section({1, 0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF});
const Bytes kInstLocator = Section(Concat({{1}, Le32(1234), Le32(0x105), Le32(7), Le32(7), Le32(31), Le32(0)}));

// The record every blob below starts from: no optional field.
CZQRecord BaseRecord()
{
    CZQRecord record;
    record.SetPriceLocator(CPriceLocator(CEngineId(0x01020304), COrderId(-2)));
    record.SetServerWord(0xAABBCCDD);
    record.SetPersistentOrderId(77);
    record.SetInstLocator(CInstLocator(1234, 0x105, 7, 31, 0));
    record.SetState(ZQS_FIRM);
    record.SetDateTime(kDateTime);
    record.SetSystemRank(0x0102030405060708);
    return record;
}

// Rows 2 to 5 of the base record.
const Bytes kHead = Concat({Le32(0), kPriceLocator, Le32(0xAABBCCDD), Le32(77)});

class ZQRecordBlob : public ::testing::Test
{
protected:
    void SetUp() override { recordstest::EnsurePriceRecordTypes(); }

    static Bytes Write(const CZQRecord& record)
    {
        CBlobField blob(nullptr, 3);
        const uint32_t size = CZQRecordLegacySerializer().GetSize(blob, record);
        blob.Allocate(size);
        EXPECT_TRUE(CZQRecordLegacySerializer().Write(record, blob));
        EXPECT_EQ(blob.GetPosition(), size);
        return recordstest::Written(blob);
    }
    static bool Read(const Bytes& bytes, CZQRecord& record, uint32_t* end = nullptr)
    {
        CBlobField blob;
        recordstest::Load(blob, bytes);
        const bool ok = CZQRecordLegacySerializer().Read(record, blob);
        if (end)
            *end = blob.GetPosition();
        return ok;
    }
};

TEST_F(ZQRecordBlob, PresenceZeroWritesTheFixedSection)
{
    const Bytes expected = Concat({Le32(115), {12}, kHead, kInstLocator, Le32(0), Le32(0xFFFFFFFF), Le32(1), kDateTimeBytes,
                                Le32(0), kNoTime, Le32(0), {8, 7, 6, 5, 4, 3, 2, 1}});
    ASSERT_EQ(expected.size(), 119u);
    EXPECT_EQ(Write(BaseRecord()), expected);

    CZQRecord read;
    const CSystemTime before = CSystemTime::Now();
    ASSERT_TRUE(Read(expected, read));
    EXPECT_TRUE(read == BaseRecord());
    EXPECT_FALSE(read.GetReceiptTime() < before);
}

TEST_F(ZQRecordBlob, OptionalFieldsFollowTheirPresenceBits)
{
    CZQRecord record = BaseRecord();
    record.SetCompanyId(5);
    record.SetBidAskPrice(kBidSide, CPrice(101));
    record.SetFreeText(L"Hi");
    record.SetExtraValue(-1);
    record.SetTakeProfitActivationPrice(CPrice(-90));
    const uint32_t presence = 0x1 | 0x4 | 0x8 | 0x800000 | 0x2000000 | 0x4000000;
    const Bytes expected =
        Concat({Le32(168), {12}, Le32(presence), kPriceLocator, Le32(0xAABBCCDD), Le32(77), Le32(5), kInstLocator, {1},
             Rational(-101, 1), Le32(0), Le32(0xFFFFFFFF), Le32(1), kDateTimeBytes, Le32(0), kNoTime, Le32(0),
             {8, 7, 6, 5, 4, 3, 2, 1}, Le32(4), {'H', 0, 'i', 0}, Le(0xFFFFFFFFFFFFFFFF, 8), Rational(-90, 1)});
    ASSERT_EQ(expected.size(), 172u);
    EXPECT_EQ(Write(record), expected);

    CZQRecord read;
    ASSERT_TRUE(Read(expected, read));
    EXPECT_TRUE(read == record);
    EXPECT_EQ(read.GetPriceValue(), CPrice(101));
    EXPECT_EQ(read.GetActivationPriceValue(), CPrice(90));
    EXPECT_EQ(read.GetFreeText(), L"Hi");
    EXPECT_EQ(read.GetExtraValue(), -1);
}

TEST_F(ZQRecordBlob, EveryOptionalFieldRoundTrips)
{
    CZQRecord record = BaseRecord();
    record.SetCompanyId(1);
    record.SetBrokerCompanyId(2);
    record.SetBidAskPrice(kAskSide, CPrice(7, 4));
    record.SetSecondPrice(CPrice(-3, 8));
    record.SetQuantity(CQuantity(1000));
    record.SetHiddenQuantity(CQuantity(50), CQuantity(20), CPrice(1, 100));
    record.SetPriceOwnerId(3);
    record.SetActionUserId(4);
    record.SetControlFlag(ZQQ_ALLORNONE | ZQQ_DARK, true);
    record.SetPermittedActions(0x1E);
    record.SetStopActivationPrice(kAskSide, CPrice(2));
    record.SetState(ZQS_STOP_ORDER);
    record.SetExpiryTime(CSystemTime(2031, 1, 0, 2, 3, 4, 5, 6));
    record.SetTimeInForce(TIF_GoodTillDate);
    record.SetDuration(600);
    record.SetAccountId(9);
    record.SetSettlementPrice(CPrice(99, 2));
    record.SetFreeText(L"\u00E9t\u00E9");
    record.SetPresence(ZQP_DISCONTINUED_RATIONAL);
    record.SetExtraValue(1);
    PrcFmt::CAttribValsCollection& values = record.GetAttributeValuesForChange();
    values.GetEntry(1).formatId = 42;
    values.GetEntry(0).formatId = 7;

    const Bytes written = Write(record);
    CZQRecord read;
    uint32_t end = 0;
    ASSERT_TRUE(Read(written, read, &end));
    EXPECT_EQ(end, written.size());
    EXPECT_TRUE(read == record);
    EXPECT_EQ(read.GetAttributeValues().GetPrimaryFormatId(), 42);
    EXPECT_EQ(read.GetAttributeValues().GetFirstFormatId(), 7);
    EXPECT_EQ(read.GetHiddenOrderQuantity(), CQuantity(50));

    // Measured in the blob's own string encoding.
    CBlobField utf8(nullptr, 2);
    EXPECT_EQ(CZQRecordLegacySerializer().GetSize(utf8, record) + 1, static_cast<uint32_t>(written.size()));
}

// Rows 2 to 22 of a blob of the given presence: the base record's fields
// and, under their bits, a quantity (0x10) and a stop activation price kept
// for rows 28 on.
Bytes RowsTo22(uint32_t presence, uint32_t timeInForce = 0, const Bytes& quantity = Rational(5, 1))
{
    return Concat({Le32(presence), kPriceLocator, Le32(0xAABBCCDD), Le32(77), kInstLocator,
                (presence & 0x10) ? quantity : Bytes{}, Le32(0), Le32(0xFFFFFFFF), Le32(1), kDateTimeBytes,
                Le32(timeInForce)});
}

TEST_F(ZQRecordBlob, VersionTwoHasTheFirstFieldsOnly)
{
    CZQRecord read;
    uint32_t end = 0;
    const Bytes blob = Concat({Section(Concat({{2}, RowsTo22(0x10 | 0x400)})), {0xEE}});
    ASSERT_TRUE(Read(blob, read, &end));
    EXPECT_EQ(end, blob.size() - 1);
    EXPECT_EQ(read.GetQuantity(), CQuantity(5));
    EXPECT_EQ(read.GetExpiryTime(), CSystemTime());
    EXPECT_EQ(read.GetDuration(), 0u);
    EXPECT_EQ(read.GetSystemRank(), 0);
    EXPECT_EQ(read.GetActivationPrice(), CPrice(0));
    EXPECT_EQ(read.GetPersistentOrderId(), 77);
}

TEST_F(ZQRecordBlob, VersionThreeWorksOutTheDurationOfAGoodTillDateOrder)
{
    CSystemTime expiry = CSystemTime::Now();
    expiry.wYear = static_cast<uint16_t>(expiry.wYear + 1);
    expiry.wMonth = 1;
    expiry.wDay = 1;
    SYSTEMTIME raw = expiry;
    Bytes expiryBytes = Le(raw.wYear, 2);
    for (uint16_t field : {raw.wMonth, raw.wDayOfWeek, raw.wDay, raw.wHour, raw.wMinute, raw.wSecond,
                           raw.wMilliseconds})
    {
        const Bytes part = Le(field, 2);
        expiryBytes.insert(expiryBytes.end(), part.begin(), part.end());
    }
    CZQRecord read;
    const CSystemTime before = CSystemTime::Now();
    ASSERT_TRUE(Read(Section(Concat({{3}, RowsTo22(0, 4), expiryBytes})), read));
    const CSystemTime after = CSystemTime::Now();
    EXPECT_EQ(read.GetExpiryTime(), expiry);
    EXPECT_EQ(read.GetTimeInForce(), TIF_GoodTillDate);
    EXPECT_GE(read.GetDuration(), SecondsBetween(expiry, after));
    EXPECT_LE(read.GetDuration(), SecondsBetween(expiry, before));
    EXPECT_GT(read.GetDuration(), 0u);
}

// Rows 25 to 33 of a version-11 blob: expiry, duration, rank, the stop
// activation price (0x400) and the extra value (0x2000000).
Bytes Rows25To33(uint32_t presence)
{
    return Concat({kNoTime, Le32(30), {1, 0, 0, 0, 0, 0, 0, 0}, (presence & 0x400) ? Rational(3, 2) : Bytes{},
                (presence & 0x2000000) ? Le(6, 8) : Bytes{}});
}

TEST_F(ZQRecordBlob, VersionElevenDropsATakeProfitBit)
{
    const uint32_t presence = 0x400 | 0x2000000 | 0x4000000;
    CZQRecord read;
    ASSERT_TRUE(Read(Section(Concat({{11}, RowsTo22(presence), Rows25To33(presence)})), read));
    EXPECT_EQ(read.GetPresence(), 0x400u | 0x2000000u);
    EXPECT_EQ(read.GetActivationPrice(), CPrice(3, 2));
    EXPECT_EQ(read.GetDuration(), 30u);
    EXPECT_EQ(read.GetSystemRank(), 1);
    EXPECT_EQ(read.GetExtraValue(), 6);

    // Without the stop bit nothing is read as an activation price.
    ASSERT_TRUE(Read(Section(Concat({{11}, RowsTo22(0x4000000), Rows25To33(0)})), read));
    EXPECT_EQ(read.GetPresence(), 0u);
    EXPECT_EQ(read.GetActivationPrice(), CPrice(0));
}

TEST_F(ZQRecordBlob, LaterVersionsReadAsVersionTwelve)
{
    const Bytes body = Concat({RowsTo22(0x4000000), Rows25To33(0), Rational(-4, 1)});
    for (uint8_t version : {12, 13, 200})
    {
        const Bytes trailing = version > 12 ? Bytes{1, 2, 3} : Bytes{};
        const Bytes blob = Concat({Section(Concat({{version}, body, trailing})), {0xEE}});
        CZQRecord read;
        uint32_t end = 0;
        ASSERT_TRUE(Read(blob, read, &end)) << int(version);
        EXPECT_EQ(end, blob.size() - 1) << int(version);
        EXPECT_TRUE(read.IsTakeProfit());
        EXPECT_EQ(read.GetActivationPrice(), CPrice(-4));
    }
}

TEST_F(ZQRecordBlob, MalformedBlobsFail)
{
    const struct
    {
        const char* what;
        Bytes blob;
    } cases[] = {
        {"version 1", Section(Concat({{1}, RowsTo22(0), Rows25To33(0)}))},
        {"version 0", Section({0})},
        {"no version", Section({})},
        {"both activation prices",
         Section(Concat({{12}, RowsTo22(0x4000400), Rows25To33(0x400), Rational(1, 1)}))},
        {"time in force 6", Section(Concat({{12}, RowsTo22(0, 6), Rows25To33(0)}))},
        {"time in force -1", Section(Concat({{12}, RowsTo22(0, 0xFFFFFFFF), Rows25To33(0)}))},
        {"short section", Section(Concat({{12}, RowsTo22(0x10)}))},
        {"zero denominator", Section(Concat({{12}, RowsTo22(0x10, 0, Rational(5, 0)), Rows25To33(0)}))},
        {"length beyond the blob", Concat({Le32(500), {12}, RowsTo22(0)})},
    };
    for (const auto& c : cases)
    {
        CZQRecord read;
        EXPECT_FALSE(Read(c.blob, read)) << c.what;
        EXPECT_FALSE(read.IsTakeProfit()) << c.what;
    }
}

// A diagnostics target that keeps the sources it is given.
class CProbeCountingRegistry : public Diagnostics::IRegistry
{
public:
    bool Register(const std::wstring& name, std::shared_ptr<Diagnostics::IDataSource> source) override
    {
        sources[name] = std::move(source);
        return true;
    }
    void SetPollInterval(uint32_t) override {}
    void ActivateAll() override
    {
        for (auto& [name, source] : sources)
            source->Activate();
    }
    int64_t Reading(const std::wstring& name)
    {
        Diagnostics::DataValue value;
        sources.at(name)->Read(value);
        return value.index() == 3 ? std::get<int64_t>(value) : 0;
    }
    std::map<std::wstring, std::shared_ptr<Diagnostics::IDataSource>> sources;
};

TEST_F(ZQRecordBlob, RecordSlotsGoThroughTheSessionsSerializer)
{
    auto registry = std::make_shared<CProbeCountingRegistry>();
    SetDiagnosticsTarget(registry);
    registry->ActivateAll();
    const int64_t written = registry->Reading(L"ZQRecord.Serialised");
    const int64_t read = registry->Reading(L"ZQRecord.Deserialised");

    CSerializerContainer container;
    container.Insert(CZQRecord::kSerializerTypeId, std::make_shared<CZQRecordLegacySerializer>());
    const CZQRecord record = BaseRecord();
    CBlobField blob(&container, 3);
    ASSERT_EQ(record.GetSerialisedSize(blob), 119u);
    blob.Allocate(119);
    ASSERT_TRUE(record.Serialise(blob));
    blob.SeekToBegin();
    CZQRecord back;
    ASSERT_TRUE(back.Deserialise(blob));
    EXPECT_TRUE(back == record);
    EXPECT_EQ(registry->Reading(L"ZQRecord.Serialised"), written + 1);
    EXPECT_EQ(registry->Reading(L"ZQRecord.Deserialised"), read + 1);
    SetDiagnosticsTarget(nullptr);

    CBlobField withoutContainer(119, nullptr, 3);
    EXPECT_THROW(record.Serialise(withoutContainer), XSerializerException);
}
}
