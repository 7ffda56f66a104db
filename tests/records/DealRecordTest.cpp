#include "records/BlobField.h"
#include "records/DealRecord.h"
#include "records/DealRecordLegacySerializer.h"
#include "records/DynamicExceptions.h"

#include "DealRecordTypes.h"

#include <gtest/gtest.h>

#include <cmath>

using Quintrel_Numeric::CPrecisionDouble;

namespace
{
class DealRecordTest : public ::testing::Test
{
protected:
    void SetUp() override { recordstest::EnsureDealRecordTypes(); }
};

CSystemTime DealTime(uint16_t second, uint16_t milliseconds)
{
    return CSystemTime(2024, 3, 0, 14, 9, 30, second, milliseconds);
}

// A deal with every term set, for the comparisons.
CDealRecord VoiceDeal()
{
    CDealRecord deal;
    deal.SetDealKey(4, CDealId(77));
    deal.SetInstrument(CInstLocator(10, CInstLocator::Sequence | CInstLocator::FirstItem | CInstLocator::SinglePeriod,
                                    3, 5, 0),
                       L"Bund");
    deal.SetSideAndPrice(InitiatorBought, CPrecisionDouble(-101.5, 1));
    deal.SetQuantityAndUnit(CPrecisionDouble(25, 0), L"Lots");
    deal.SetDealTime(DealTime(10, 100));
    deal.SetInitiatorCompany(1, L"North");
    deal.SetAggressorCompany(2, L"South");
    deal.SetFlags(CDealFlags::VoiceDeal);
    return deal;
}
}

TEST_F(DealRecordTest, DefaultRecord)
{
    const CDealRecord deal;
    EXPECT_EQ(deal.GetSide(), 1);
    EXPECT_EQ(deal.GetChangeKind(), 0);
    EXPECT_EQ(deal.GetGroupId().Get(), 0u);
    EXPECT_FALSE(deal.HasSettlementPrice());
    EXPECT_FALSE(deal.HasAnnotations());
    EXPECT_EQ(deal.GetArrivalTime(), CSystemTime());
    const CPrecisionDouble price = deal.GetPrice();
    EXPECT_EQ(price.GetValue(), 0.0);
    EXPECT_FALSE(std::signbit(price.GetValue()));
    EXPECT_EQ(deal.GetAttributeValues().GetEntryCount(), 2u);
    EXPECT_STREQ(GetDealChangeKindName(0), L"Deal Action Unknown");
    EXPECT_STREQ(GetDealChangeKindName(1), L"Delete");
    EXPECT_STREQ(GetDealChangeKindName(2), L"Update");
    EXPECT_STREQ(GetDealChangeKindName(3), L"Insert");
    EXPECT_STREQ(GetDealChangeKindName(4), L"Deal Action Unknown");
}

TEST_F(DealRecordTest, PriceSignFollowsTheSide)
{
    CDealRecord deal;
    deal.SetSideAndPrice(1, CPrecisionDouble(-101.5, 1));
    EXPECT_EQ(deal.GetPrice().GetValue(), 101.5);
    EXPECT_EQ(deal.GetPrice().GetDecimalPlaces(), 1);
    deal.SetSideAndPrice(2, CPrecisionDouble(101.5, 1));
    EXPECT_EQ(deal.GetPrice().GetValue(), 101.5);
}

TEST_F(DealRecordTest, ConsiderationUsesTheSettlementPriceWhenThereIsOne)
{
    CDealRecord deal;
    deal.SetSideAndPrice(2, CPrecisionDouble(101.25, 2));
    deal.SetQuantityAndUnit(CPrecisionDouble(3, 0), L"");
    CPrecisionDouble consideration = deal.GetConsideration();
    EXPECT_DOUBLE_EQ(consideration.GetValue(), 303.75);
    EXPECT_EQ(consideration.GetDecimalPlaces(), 2);

    deal.SetSettlementPrice(CPrecisionDouble(100, 0));
    consideration = deal.GetConsideration();
    EXPECT_DOUBLE_EQ(consideration.GetValue(), 300);
    EXPECT_EQ(consideration.GetDecimalPlaces(), 0);

    // Clearing the flag keeps the stored price.
    const CDealFlags before = deal.ClearSettlementPrice();
    EXPECT_TRUE(before.HasAll(CDealFlags::HasSettlementPrice));
    EXPECT_FALSE(deal.HasSettlementPrice());
    EXPECT_EQ(deal.GetSettlementPrice().GetValue(), 100);
    EXPECT_DOUBLE_EQ(deal.GetConsideration().GetValue(), 303.75);
}

TEST_F(DealRecordTest, FlagsAndConfirmationState)
{
    CDealRecord deal;
    deal.SetFlags(0x4 | 0x80000, 0x8);
    EXPECT_TRUE(deal.HasFlags(0x4, 0x8));
    EXPECT_TRUE(deal.HasFlags(0, 0));
    EXPECT_FALSE(deal.HasFlags(0x4, 0x10));
    const CDealFlags before = deal.ClearFlags(0x4, 0x8);
    EXPECT_EQ(before, CDealFlags(0x80004, 0x8));
    EXPECT_EQ(deal.GetFlags(), CDealFlags(0x80000, 0));
    deal.SetPriceSetting(false);
    EXPECT_TRUE(deal.HasFlags(CDealFlags::NotPriceSetting));
    deal.SetPriceSetting(true);
    EXPECT_FALSE(deal.HasFlags(CDealFlags::NotPriceSetting));

    struct Case
    {
        uint32_t state;
        bool hasZero;
        bool awaiting;
        bool pending;
    };
    const Case cases[] = {
        {0, true, false, false},      {0x1, false, false, false},   {0x11, false, false, true},
        {0x10, false, true, true},    {0x100, false, true, true},   {0x200, false, true, false},
    };
    for (const Case& c : cases)
    {
        deal.SetConfirmState(c.state);
        EXPECT_EQ(deal.HasConfirmState(0), c.hasZero) << c.state;
        EXPECT_EQ(deal.IsAwaitingConfirmation(), c.awaiting) << c.state;
        EXPECT_EQ(deal.IsConfirmPending(), c.pending) << c.state;
    }
    deal.SetConfirmState(0x10);
    deal.AddConfirmState(0x100);
    deal.RemoveConfirmState(0x10);
    EXPECT_EQ(deal.GetConfirmState(), 0x100u);
    EXPECT_TRUE(deal.HasConfirmState(0x101));
}

TEST_F(DealRecordTest, DescriptorEquality)
{
    const CDealRecord deal = VoiceDeal();
    CDealRecord other = deal;
    EXPECT_TRUE(deal.IsSameDeal(other));
    other.SetLastUpdateTime(DealTime(1, 0));
    EXPECT_TRUE(deal.IsSameDeal(other));
    EXPECT_FALSE(static_cast<const CDealDescriptor&>(deal) == other);
    other = deal;
    other.SetDealTime(DealTime(10, 101));
    EXPECT_FALSE(deal.IsSameDeal(other));
    other = deal;
    other.SetDescriptorReserved(1);
    EXPECT_FALSE(deal.IsSameDeal(other));
    EXPECT_TRUE(deal.IsCompanyInvolved(2));
    EXPECT_FALSE(deal.IsCompanyInvolved(3));
}

TEST_F(DealRecordTest, SameTerms)
{
    const CDealRecord deal = VoiceDeal();
    struct Case
    {
        const char* name;
        void (*change)(CDealRecord&);
        bool same;
    };
    const Case cases[] = {
        {"copy", [](CDealRecord&) {}, true},
        {"400 ms later", [](CDealRecord& d) { d.SetDealTime(DealTime(10, 500)); }, true},
        {"a second later", [](CDealRecord& d) { d.SetDealTime(DealTime(11, 100)); }, false},
        {"forced", [](CDealRecord& d) { d.SetFlags(CDealFlags::ForcedDeal); }, true},
        {"not voice, no QRB", [](CDealRecord& d) { d.ClearFlags(CDealFlags::VoiceDeal); }, true},
        {"not voice, QRB",
         [](CDealRecord& d) {
             d.ClearFlags(CDealFlags::VoiceDeal);
             d.SetFlags(CDealFlags::QRB);
         },
         true},
        {"synthetic", [](CDealRecord& d) { d.SetFlags(CDealFlags::Synthetic); }, false},
        {"price within tolerance", [](CDealRecord& d) { d.SetStoredPrice(CPrecisionDouble(-101.50000001, 1)); }, true},
        {"price", [](CDealRecord& d) { d.SetStoredPrice(CPrecisionDouble(-101.6, 1)); }, false},
        {"second sequence id",
         [](CDealRecord& d) {
             auto image = d.GetInstLocator().GetRawImage();
             image[12] ^= 1; // the copy of the sequence id
             CInstLocator locator;
             locator.SetFromRawImage(image.data(), image.size());
             d.SetInstLocator(locator);
         },
         true},
        {"first item id",
         [](CDealRecord& d) {
             auto image = d.GetInstLocator().GetRawImage();
             image[16] ^= 1;
             CInstLocator locator;
             locator.SetFromRawImage(image.data(), image.size());
             d.SetInstLocator(locator);
         },
         false},
        {"clearing and confirmation",
         [](CDealRecord& d) {
             d.SetClearing(CDealClearingId(9), ClearingGranted);
             d.SetConfirmState(0x10);
             d.SetChangeKind(DealChangeUpdate);
             d.SetForeignRelationshipId(CDealForeignRelationshipId(3));
             d.SetGroupId(DealGroupId::CGroupId(8));
         },
         true},
        {"relationship", [](CDealRecord& d) { d.SetRelationshipId(CDealRelationshipId(3)); }, false},
        {"aggressor user", [](CDealRecord& d) { d.SetAggressorUser(5, L"u"); }, false},
        {"settlement price on one side", [](CDealRecord& d) { d.SetSettlementPrice(CPrecisionDouble(1, 0)); }, false},
        {"last update", [](CDealRecord& d) { d.SetLastUpdateTime(DealTime(0, 0)); }, false},
    };
    for (const Case& c : cases)
    {
        CDealRecord other = deal;
        c.change(other);
        EXPECT_EQ(deal.HasSameTerms(other), c.same) << c.name;
    }
}

TEST_F(DealRecordTest, SettlementPricesEqual)
{
    CDealRecord a;
    CDealRecord b;
    EXPECT_TRUE(SettlementPricesEqual(a, b));
    a.SetSettlementPrice(CPrecisionDouble(99.5, 1));
    EXPECT_FALSE(SettlementPricesEqual(a, b));
    b.SetSettlementPrice(CPrecisionDouble(99.50000001, 2));
    EXPECT_TRUE(SettlementPricesEqual(a, b));
    b.SetSettlementPrice(CPrecisionDouble(99.6, 1));
    EXPECT_FALSE(SettlementPricesEqual(a, b));
}

TEST_F(DealRecordTest, CopiesAreDeep)
{
    CDealRecord deal = VoiceDeal();
    deal.GetAnnotations().Add(L"k", L"v");
    deal.SetGroupId(DealGroupId::CGroupId(12));
    deal.GetPriceReferences().push_back(CDealPriceReference{1, 2, CPriceLocator(), 3});
    const std::unique_ptr<CDealRecord> clone = deal.Clone();
    deal.GetAnnotations().Set(L"k", L"changed");
    deal.SetGroupId(DealGroupId::CGroupId(13));
    EXPECT_EQ(clone->GetAnnotations().Get(L"k"), L"v");
    EXPECT_EQ(clone->GetGroupId().Get(), 12u);
    EXPECT_EQ(clone->GetPriceReferences().size(), 1u);
    EXPECT_TRUE(clone->HasSameTerms(deal));
    CDealNotes notes;
    notes.Add(L"x", L"y");
    deal.SetAnnotations(notes);
    EXPECT_EQ(deal.GetAnnotations(), notes);
    deal.ClearAnnotations();
    EXPECT_FALSE(deal.HasAnnotations());
}
