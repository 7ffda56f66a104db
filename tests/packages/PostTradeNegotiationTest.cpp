// The post-trade negotiation package (3/70) against bodies laid out by hand
// around a deal record's own blob form.
#include "DealSessionFixture.h"
#include "PackageTesting.h"

#include "packages/PostTradeNegotiationPackage.h"
#include "records/DealRecord.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

using namespace CorePackageTypes;
using packagestest::Bytes;
using packagestest::Encode;
using testsupport::CWireBytes;

namespace
{
class PostTradeNegotiationTest : public packagestest::CDealSessionFixture
{
protected:
    static std::unique_ptr<CDealRecord> Deal()
    {
        auto deal = std::make_unique<CDealRecord>();
        deal->SetDealKey(4, CDealId(77));
        deal->SetInstrument(CInstLocator(10, 0, 0, 0, 0), L"Bund");
        return deal;
    }

    // Version, negotiation 9, the kind, sequence 3, phase 0, 30 seconds and
    // the deal; the caller adds the party ids and closes the section.
    CWireBytes Head(uint8_t version, int32_t kind)
    {
        CWireBytes bytes;
        bytes.Open().U8(version).U32(9).I32(kind).U32(3).I32(0).U32(30).Append(RecordBytes(*Deal()));
        return bytes;
    }

    CPostTradeNegotiationPackage Read(const Bytes& body)
    {
        return CPostTradeNegotiationPackage(body.data(), static_cast<uint32_t>(body.size()), Serializers(), 3);
    }
};
}

TEST_F(PostTradeNegotiationTest, RepeatedPartyIdsAreKeptOnceAndWrittenInOrder)
{
    const auto read = Read(Head(2, 1).U32(3).I32(7).I32(3).I32(7).Close());
    EXPECT_TRUE(read.IsType(3, 70));
    EXPECT_EQ(read.GetNegotiationId(), 9u);
    EXPECT_EQ(read.GetNegotiationKind(), 1);
    EXPECT_EQ(read.GetSequenceNumber(), 3u);
    EXPECT_EQ(read.GetPhase(), 0);
    EXPECT_EQ(read.GetProposalTimeout(), 30u);
    EXPECT_EQ(read.GetDeal().GetDealKey(), CDealLocator(4, CDealId(77)));
    EXPECT_EQ(read.GetPartyIds(), (CPostTradeNegotiationPackage::CPartyIds{3, 7}));

    CPostTradeNegotiationPackage copy(read);
    const Bytes expected = Head(2, 1).U32(2).I32(3).I32(7).Close();
    EXPECT_EQ(Encode(copy, Serializers()), expected);
    CBlobField sizing(&Serializers(), 3);
    EXPECT_EQ(copy.GetSerialisedSize(sizing), expected.size());
    EXPECT_NE(&copy.GetDeal(), &read.GetDeal());
}

TEST_F(PostTradeNegotiationTest, AVersionOneBodyHasNoPartyIds)
{
    const auto read = Read(Head(1, 1).Close());
    EXPECT_TRUE(read.GetPartyIds().empty());
    EXPECT_EQ(read.GetProposalTimeout(), 30u);
}

TEST_F(PostTradeNegotiationTest, BodiesThatAreRejected)
{
    const Bytes record = RecordBytes(*Deal());
    const struct
    {
        const char* name;
        Bytes body;
    } cases[] = {
        {"kind 2", Head(2, 2).U32(0).Close()},
        {"unknown kind in version 1", Head(1, -1).Close()},
        {"version 0", Head(0, 1).U32(0).Close()},
        {"no section", Bytes{}},
        {"section longer than the body", Bytes{0x40, 0, 0, 0, 2}},
        {"short party ids", Head(2, 1).U32(2).I32(3).Close()},
        {"count beyond the body", Head(2, 1).U32(0x40000000).Close()},
        {"cut deal record",
         CWireBytes().Open().U8(2).U32(9).I32(1).U32(3).I32(0).U32(30).Append(Bytes(record.begin(), record.end() - 3))
             .Close()},
    };
    for (const auto& c : cases)
        EXPECT_THROW(Read(c.body), CPackage::XBadPackageData) << c.name;
}

TEST_F(PostTradeNegotiationTest, EmptyPackageAndKindNames)
{
    const CPostTradeNegotiationPackage empty;
    EXPECT_EQ(empty.GetNegotiationId(), 0xFFFFFFFFu);
    EXPECT_EQ(empty.GetNegotiationKind(), -1);
    EXPECT_EQ(empty.GetSequenceNumber(), 0xFFFFFFFFu);
    EXPECT_EQ(empty.GetPhase(), -1);
    EXPECT_EQ(empty.GetProposalTimeout(), 0xFFFFFFFFu);
    EXPECT_TRUE(empty.GetPartyIds().empty());
    EXPECT_STREQ(CPostTradeNegotiationPackage::GetNegotiationKindName(1), L"VolumeWorkup");
    EXPECT_STREQ(CPostTradeNegotiationPackage::GetNegotiationKindName(2), L"<Unknown>");

    CPostTradeNegotiationPackage made(5, 1, 6, 1, 0, Deal(), {4});
    const CPackagePtr clone = made.Clone();
    const auto& cloned = dynamic_cast<const CPostTradeNegotiationPackage&>(*clone);
    EXPECT_EQ(cloned.GetPhase(), 1);
    EXPECT_EQ(cloned.GetDeal().GetDealKey(), made.GetDeal().GetDealKey());
    EXPECT_NE(&cloned.GetDeal(), &made.GetDeal());
}
