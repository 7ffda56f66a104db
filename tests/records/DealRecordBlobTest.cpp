#include "records/BlobField.h"
#include "records/DealRecord.h"
#include "records/DealRecordCapability.h"
#include "records/DealRecordLegacySerializer.h"

#include "BlobBytes.h"
#include "DealRecordTypes.h"
#include "SessionContainer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using Quintrel_Numeric::CPrecisionDouble;
using recordstest::Bytes;

namespace
{
// Little-endian golden bytes, built field by field.
class CGolden
{
public:
    CGolden& U8(uint8_t v)
    {
        m_bytes.push_back(v);
        return *this;
    }
    CGolden& U16(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
    CGolden& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    CGolden& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    CGolden& Zeros(size_t n)
    {
        m_bytes.insert(m_bytes.end(), n, 0);
        return *this;
    }
    // Byte count, then UTF-16LE (ASCII only here).
    CGolden& Str(const std::string& text)
    {
        U32(static_cast<uint32_t>(2 * text.size()));
        for (char c : text)
            U8(static_cast<uint8_t>(c)).U8(0);
        return *this;
    }
    // Decimal places, then the IEEE double.
    CGolden& Precision(uint8_t places, double value)
    {
        U8(places);
        uint64_t bits = 0;
        std::memcpy(&bits, &value, 8);
        return U32(static_cast<uint32_t>(bits)).U32(static_cast<uint32_t>(bits >> 32));
    }
    CGolden& Time(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute, uint16_t second,
                  uint16_t ms)
    {
        return U16(year).U16(month).U16(0).U16(day).U16(hour).U16(minute).U16(second).U16(ms);
    }
    CGolden& Raw(const Bytes& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // Fills in the section length word at the given offset.
    CGolden& CloseSection(size_t offset)
    {
        const uint32_t length = static_cast<uint32_t>(m_bytes.size() - offset - 4);
        for (int i = 0; i < 4; ++i)
            m_bytes[offset + i] = static_cast<uint8_t>(length >> (8 * i));
        return *this;
    }
    size_t Size() const { return m_bytes.size(); }
    const Bytes& Get() const { return m_bytes; }

private:
    Bytes m_bytes;
};

// The default attribute values: a section of version 16 with two empty
// value-list bodies (8 bytes each), both with format id 1 (33 bytes).
Bytes DefaultAttributeValues(int32_t primaryFormatId = 1)
{
    CGolden golden;
    golden.U32(29).U8(16).U32(0).U32(0).I32(primaryFormatId).U32(2).U32(0).U32(0).I32(1);
    return golden.Get();
}

// An empty party: four ids and four empty strings.
void EmptyParty(CGolden& golden)
{
    golden.Zeros(16).Zeros(16);
}

// The fields of a version-7 section up to the change kind (fields 3 to 19).
void CommonFields(CGolden& g, int32_t side, uint32_t firstFlags, int32_t changeKind,
                  const Bytes& attributeValues = DefaultAttributeValues(), int32_t formatId = 1)
{
    g.U32(9).U8(1).I32(4).U32(77);                          // deal key
    g.U32(0);                                                // unused word
    g.U32(25).U8(1).U32(10).U32(0x105).U32(3).U32(3).U32(5).U32(0); // instrument locator
    g.Str("Bund").Str("Lots");
    g.I32(11).I32(12).I32(13).I32(14).Str("IC").Str("IB").Str("IT").Str("IU");
    g.I32(21).I32(22).I32(23).I32(24).Str("AC").Str("AB").Str("AT").Str("AU");
    g.Precision(1, -101.5).Precision(0, 25);
    g.I32(side);
    g.Time(2024, 3, 14, 9, 30, 10, 100);
    g.U32(firstFlags);
    g.Time(2024, 3, 14, 9, 31, 0, 0);
    g.Raw(attributeValues);
    g.U32(9).U8(1).U32(0).U32(0); // price locator
    g.I32(formatId).I32(changeKind);
}

CDealRecord FullDeal()
{
    CDealRecord deal;
    deal.SetDealKey(4, CDealId(77));
    deal.SetInstrument(CInstLocator(10, 0x105, 3, 5, 0), L"Bund");
    deal.SetQuantityAndUnit(CPrecisionDouble(25, 0), L"Lots");
    deal.SetInitiator(CDealParty{12, 11, 13, 14, L"IC", L"IB", L"IT", L"IU", 31, L"IA"});
    deal.SetAggressor(CDealParty{22, 21, 23, 24, L"AC", L"AB", L"AT", L"AU", 32, L"AA"});
    deal.SetSideAndPrice(InitiatorBought, CPrecisionDouble(-101.5, 1));
    deal.SetDealTime(CSystemTime(2024, 3, 0, 14, 9, 30, 10, 100));
    deal.SetLastUpdateTime(CSystemTime(2024, 3, 0, 14, 9, 31, 0, 0));
    deal.SetFlagWords(0x80000 | 0x4, 0x2);
    deal.SetChangeKind(DealChangeInsert);
    deal.SetRelationshipId(CDealRelationshipId(41));
    deal.SetClearing(CDealClearingId(42), ClearingGranted);
    deal.SetConfirmState(0x10);
    deal.SetSettlementPrice(CPrecisionDouble(99.25, 2));
    deal.SetClearingHouse(L"CH");
    deal.SetForeignRelationshipId(CDealForeignRelationshipId(43));
    return deal;
}

Bytes FullDealSection()
{
    CGolden g;
    g.U32(0).U8(15);
    CommonFields(g, 1, 0x80004 | 0x20000000, 3);
    g.U32(41).U32(42).I32(2).U32(0x10);
    g.I32(31).Str("IA").I32(32).Str("AA");
    g.Precision(2, 99.25).Str("CH").U32(43).U32(0x2);
    return g.CloseSection(0).Get();
}

std::unique_ptr<CSerializerContainer> DealContainerFor(std::initializer_list<uint32_t> dealTags)
{
    CapabilityManifest::CManifest manifest;
    recordstest::AddTags<DealRecord::CSubManifest>(manifest, dealTags);
    return recordstest::SessionContainer(manifest);
}

class DealRecordBlob : public ::testing::Test
{
protected:
    void SetUp() override { recordstest::EnsureDealRecordTypes(); }

    static Bytes WriteLegacy(const CDealRecord& deal)
    {
        CBlobField blob(1024, nullptr, StringEncodingUtf16);
        EXPECT_TRUE(DealRecord::CDealRecordLegacySerializer().Write(deal, blob));
        return recordstest::Written(blob);
    }
    static bool ReadLegacy(const Bytes& bytes, CDealRecord& deal)
    {
        CBlobField blob;
        recordstest::Load(blob, bytes);
        return DealRecord::CDealRecordLegacySerializer().Read(deal, blob);
    }
};
}

TEST_F(DealRecordBlob, DefaultRecordIs255BytesPlusAttributeValues)
{
    const CDealRecord deal;
    CGolden g;
    g.U32(0).U8(15);
    g.U32(9).U8(1).Zeros(8).Zeros(4).U32(25).U8(1).Zeros(24).Zeros(8); // key, word, locator, name, unit
    EmptyParty(g);
    EmptyParty(g);
    g.Zeros(18).I32(1).Zeros(16).Zeros(4).Zeros(16); // price, volume, side, times, flags
    g.Raw(DefaultAttributeValues());
    g.U32(9).U8(1).Zeros(8).I32(1).Zeros(4);           // price locator, format id, change kind
    g.Zeros(16).Zeros(16).Zeros(9).Zeros(12);            // ids, status, state, accounts, settlement, tail
    g.CloseSection(0);
    ASSERT_EQ(g.Size(), 255u + 33u);
    EXPECT_EQ(WriteLegacy(deal), g.Get());
    CBlobField sizing(nullptr, StringEncodingUtf16);
    EXPECT_EQ(DealRecord::CDealRecordLegacySerializer().GetSize(sizing, deal), 288u);

    CDealRecord back;
    ASSERT_TRUE(ReadLegacy(g.Get(), back));
    EXPECT_TRUE(back.HasSameTerms(deal));
    EXPECT_TRUE(static_cast<const CDealDescriptor&>(back) == deal);
    EXPECT_NE(back.GetArrivalTime(), CSystemTime()); // stamped on reading
}

TEST_F(DealRecordBlob, VersionFifteenFieldOrder)
{
    const CDealRecord deal = FullDeal();
    const Bytes golden = FullDealSection();
    EXPECT_EQ(WriteLegacy(deal), golden);
    CBlobField sizing(nullptr, StringEncodingUtf16);
    EXPECT_EQ(DealRecord::CDealRecordLegacySerializer().GetSize(sizing, deal), golden.size());

    CDealRecord back;
    ASSERT_TRUE(ReadLegacy(golden, back));
    EXPECT_TRUE(back.HasSameTerms(deal));
    EXPECT_TRUE(static_cast<const CDealDescriptor&>(back) == deal);
    EXPECT_EQ(back.GetInitiator(), deal.GetInitiator());
    EXPECT_EQ(back.GetAggressor(), deal.GetAggressor());
    EXPECT_EQ(back.GetClearingId().Get(), 42u);
    EXPECT_EQ(back.GetClearingStatus(), ClearingGranted);
    EXPECT_EQ(back.GetConfirmState(), 0x10u);
    EXPECT_EQ(back.GetChangeKind(), DealChangeInsert);
    EXPECT_EQ(back.GetClearingHouse(), L"CH");
    EXPECT_EQ(back.GetForeignRelationshipId().Get(), 43u);
    EXPECT_EQ(back.GetFlags(), deal.GetFlags());
    EXPECT_EQ(back.GetSettlementPrice().GetValue(), 99.25);

    // A newer writer's appended bytes are skipped with the section.
    CGolden newer;
    newer.Raw(golden).U8(0xEE).CloseSection(0);
    newer.U8(0x5A);
    Bytes bytes = newer.Get();
    bytes[4] = 16;
    CBlobField blob;
    recordstest::Load(blob, bytes);
    CDealRecord fromNewer;
    EXPECT_TRUE(DealRecord::CDealRecordLegacySerializer().Read(fromNewer, blob));
    uint8_t next = 0;
    EXPECT_TRUE(blob.ReadUInt8(next));
    EXPECT_EQ(next, 0x5A);
}

TEST_F(DealRecordBlob, OlderVersionsLeaveLaterFieldsAtTheirDefaults)
{
    // Version 7: fields 3 to 19 only.
    CGolden v7;
    v7.U32(0).U8(7);
    CommonFields(v7, 2, 0x80004, 3);
    v7.CloseSection(0);
    CDealRecord deal;
    ASSERT_TRUE(ReadLegacy(v7.Get(), deal));
    EXPECT_EQ(deal.GetSide(), 2);
    EXPECT_EQ(deal.GetChangeKind(), 3);
    EXPECT_EQ(deal.GetInitiator().CompanyName, L"IC");
    EXPECT_EQ(deal.GetRelationshipId().Get(), 0u);
    EXPECT_EQ(deal.GetClearingId().Get(), 0u);
    EXPECT_EQ(deal.GetClearingStatus(), 0);
    EXPECT_EQ(deal.GetConfirmState(), 0u);
    EXPECT_EQ(deal.GetInitiator().AccountId, 0);
    EXPECT_EQ(deal.GetSettlementPrice().GetValue(), 0.0);
    EXPECT_EQ(deal.GetClearingHouse(), L"");
    EXPECT_EQ(deal.GetForeignRelationshipId().Get(), 0u);
    EXPECT_EQ(deal.GetFlags(), CDealFlags(0x80004, 0));

    // Version 12: up to the settlement price; the second word is not there.
    CGolden v12;
    v12.U32(0).U8(12);
    CommonFields(v12, 1, 0, 2);
    v12.U32(41).U32(42).I32(4).U32(0x100).I32(31).Str("IA").I32(32).Str("AA").Precision(0, 7).CloseSection(0);
    CDealRecord twelve;
    ASSERT_TRUE(ReadLegacy(v12.Get(), twelve));
    EXPECT_EQ(twelve.GetRelationshipId().Get(), 41u);
    EXPECT_EQ(twelve.GetClearingStatus(), ClearingRefused);
    EXPECT_EQ(twelve.GetConfirmState(), 0x100u);
    EXPECT_EQ(twelve.GetAggressor().AccountName, L"AA");
    EXPECT_EQ(twelve.GetSettlementPrice().GetValue(), 7.0);
    EXPECT_FALSE(twelve.HasSettlementPrice()); // the value travels whatever the flag says
    EXPECT_EQ(twelve.GetClearingHouse(), L"");
    EXPECT_EQ(twelve.GetFlags().GetSecond(), 0u);

    // Version 6 fails before any field, yet stores the flag words and stamps
    // the arrival time.
    CGolden v6;
    v6.U32(0).U8(6);
    CommonFields(v6, 1, 0x80000, 3);
    v6.CloseSection(0);
    CDealRecord old;
    old.SetFlagWords(0x4, 0x1);
    EXPECT_FALSE(ReadLegacy(v6.Get(), old));
    EXPECT_EQ(old.GetFlags(), CDealFlags());
    EXPECT_TRUE(old.GetDealKey() == CDealLocator());
    EXPECT_NE(old.GetArrivalTime(), CSystemTime());
}

TEST_F(DealRecordBlob, MasksAndChecksOnReading)
{
    CGolden all;
    all.U32(0).U8(15);
    CommonFields(all, 1, 0xFFFFFFFF, 0);
    all.U32(0).U32(0).I32(0).U32(0xFFFFFFFF).I32(0).Str("").I32(0).Str("").Precision(0, 0).Str("").U32(0);
    all.U32(0xFFFFFFFF).CloseSection(0);
    CDealRecord deal;
    ASSERT_TRUE(ReadLegacy(all.Get(), deal));
    EXPECT_EQ(deal.GetFlags(), CDealFlags(0xFFFFA217, 0x37F));
    EXPECT_EQ(deal.GetConfirmState(), 0xF73u);

    struct Case
    {
        const char* name;
        int32_t side;
        int32_t changeKind;
        int32_t clearingStatus;
    };
    const Case cases[] = {
        {"side 0", 0, 0, 0}, {"side 3", 3, 0, 0}, {"change kind 4", 1, 4, 0}, {"change kind -1", 1, -1, 0},
        {"clearing status 3", 1, 0, 3},
    };
    for (const Case& c : cases)
    {
        CGolden g;
        g.U32(0).U8(9);
        CommonFields(g, c.side, 0, c.changeKind);
        g.U32(0).U32(0).I32(c.clearingStatus).CloseSection(0);
        CDealRecord bad;
        EXPECT_FALSE(ReadLegacy(g.Get(), bad)) << c.name;
    }
}

TEST_F(DealRecordBlob, LegacyPrimaryFormatIdTakesFieldEighteen)
{
    CGolden g;
    g.U32(0).U8(7);
    CommonFields(g, 1, 0, 0, DefaultAttributeValues(-1), 57);
    g.CloseSection(0);
    CDealRecord deal;
    ASSERT_TRUE(ReadLegacy(g.Get(), deal));
    EXPECT_EQ(deal.GetAttributeValues().GetPrimaryFormatId(), 57);
}

TEST_F(DealRecordBlob, TruncatedSectionsFail)
{
    const Bytes golden = FullDealSection();
    for (size_t cut = 5; cut < golden.size(); cut += 7)
    {
        CGolden g;
        g.Raw(Bytes(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(cut))).CloseSection(0);
        CDealRecord deal;
        EXPECT_FALSE(ReadLegacy(g.Get(), deal)) << cut;
    }
}

TEST_F(DealRecordBlob, MembersFollowTheSectionByManifest)
{
    CDealRecord deal = FullDeal();
    deal.GetAnnotations().Add(L"b", L"");
    deal.GetAnnotations().Add(L"a", L"x");
    deal.SetGroupId(DealGroupId::CGroupId(0x0A0B0C0D));
    const Bytes section = FullDealSection();
    const Bytes annotations = {2, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 2, 0, 0, 0, 'x', 0, 2, 0, 0, 0, 'b', 0, 0, 0, 0, 0};
    const Bytes groupId = {0x0D, 0x0C, 0x0B, 0x0A};

    struct Case
    {
        const char* name;
        std::initializer_list<uint32_t> tags;
        Bytes expected;
    };
    const Case cases[] = {
        {"no deal capability", {}, section},
        {"group id only", {3}, CGolden().Raw(section).Raw(groupId).Get()},
        {"annotations then group id", {3, 1}, CGolden().Raw(section).Raw(annotations).Raw(groupId).Get()},
    };
    for (const Case& c : cases)
    {
        const auto container = DealContainerFor(c.tags);
        CBlobField blob(1024, container.get(), StringEncodingUtf16);
        ASSERT_TRUE(deal.Serialise(blob)) << c.name;
        EXPECT_EQ(recordstest::Written(blob), c.expected) << c.name;
        CBlobField sizing(container.get(), StringEncodingUtf16);
        EXPECT_EQ(deal.GetSerialisedSize(sizing), c.expected.size()) << c.name;

        CDealRecord back;
        CBlobField in(container.get());
        recordstest::Load(in, c.expected);
        ASSERT_TRUE(back.Deserialise(in)) << c.name;
        EXPECT_EQ(back.GetGroupId().Get(), c.expected.size() > section.size() ? 0x0A0B0C0Du : 0u) << c.name;
        EXPECT_EQ(back.HasAnnotations(), c.expected.size() > section.size() + 4) << c.name;
    }

    // Without a serializer for type 12 the record cannot be written.
    CBlobField unbound(64, nullptr, StringEncodingUtf16);
    EXPECT_THROW(deal.Serialise(unbound), XSerializerException);
}
