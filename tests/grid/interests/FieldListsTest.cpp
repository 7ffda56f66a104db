#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "grid/interests/BidAskFieldsList.h"
#include "grid/interests/ServerDetailsInterestFieldList.h"
#include "grid/interests/SummaryFieldCaptions.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"
#include "ui/InterestFieldList.h"

namespace
{
using CTaggedListContext = CFixedRangeSerializationContext<0, 1, 0>;

std::vector<std::pair<int32_t, int32_t>> EntriesOf(const CInterestFieldListSpecificsInterface& list)
{
    std::vector<std::pair<int32_t, int32_t>> entries;
    for (size_t i = 0; i < list.GetCount(); ++i)
    {
        int32_t id = 0;
        int32_t side = 0;
        EXPECT_TRUE(list.GetAt(i, id, side));
        entries.emplace_back(id, side);
    }
    return entries;
}

std::vector<uint8_t> Store(CInterestFieldListSpecificsInterface& list, const CSerializationContext& context)
{
    platform::MemoryStream stream;
    platform::Archive archive(stream, platform::Archive::Mode::store);
    list.Serialize(archive, context);
    return stream.Bytes();
}

template <typename List> List Load(const std::vector<uint8_t>& bytes, const CSerializationContext& context)
{
    platform::MemoryStream stream(bytes);
    platform::Archive archive(stream, platform::Archive::Mode::load);
    List list;
    list.Serialize(archive, context);
    return list;
}

std::vector<uint8_t> Le32(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> bytes;
    for (const uint32_t value : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(value >> shift));
    return bytes;
}
}

TEST(BidAskFieldsListTest, IsFieldFullAddsSidesUpToSix)
{
    CBidAskFieldsList list;
    list.AddField(7, CBidAskFieldsList::SideBid);
    list.AddField(7, CBidAskFieldsList::SideAsk);
    list.AddField(0, CBidAskFieldsList::SideEither);
    struct Case
    {
        int32_t id;
        int32_t side;
        bool full;
    };
    for (const Case& c : {Case{7, 3, true}, Case{7, 1, false}, Case{7, 2, false}, Case{0, 6, false},
                          Case{8, 6, true}, Case{8, 3, false}})
        EXPECT_EQ(list.IsFieldFull(c.id, c.side), c.full) << c.id << "," << c.side;
}

TEST(BidAskFieldsListTest, AddRemoveAndSwapKeepTheirRules)
{
    CBidAskFieldsList list;
    list.AddField(0, 1);
    list.AddField(0, 1);
    list.AddField(7, 1);
    list.AddField(7, 1);
    list.AddField(9, 2);
    using Entries = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(EntriesOf(list), (Entries{{0, 1}, {0, 1}, {7, 1}, {9, 2}}));
    std::vector<int32_t> positions;
    list.GetPositionsOfSide(1, positions);
    EXPECT_EQ(positions, (std::vector<int32_t>{0, 1, 2}));

    list.Swap(0, 3);
    EXPECT_EQ(EntriesOf(list), (Entries{{9, 2}, {0, 1}, {7, 1}, {0, 1}}));
    // The first entry equal to (0, 1) goes with everything behind it.
    list.RemoveField(0, 1);
    EXPECT_EQ(EntriesOf(list), (Entries{{9, 2}}));
    EXPECT_FALSE(list.RemoveAt(1));
    int32_t id = 0;
    int32_t side = 0;
    EXPECT_FALSE(list.GetAt(1, id, side));
    EXPECT_EQ(std::wstring(list.GetSideName(3)), L"Either");
    EXPECT_EQ(list.GetSideName(4), nullptr);
}

TEST(ServerDetailsInterestFieldListTest, BareIdsFromACatalogue)
{
    CInterestFieldList catalogue;
    AddServerDetailsStandardFields(catalogue);
    CServerDetailsInterestFieldList list(catalogue);
    EXPECT_EQ(list.GetCount(), 7u);
    EXPECT_TRUE(list.IsFieldFull(3, 1));
    EXPECT_FALSE(list.IsFieldFull(0, 1));
    list.AddField(3, 0);
    list.AddField(0, 0);
    EXPECT_EQ(list.GetCount(), 8u);
    // Removing the second of the ids leaves only the first.
    list.RemoveField(3, 0);
    EXPECT_EQ(list.GetIds(), (std::vector<int32_t>{0}));
    std::vector<CInterestFieldListSpecificsInterface::SideName> sides;
    EXPECT_EQ(list.GetSides(sides), 1u);
}

TEST(FieldListArchiveTest, RoundTripsTaggedAndReadsUntagged)
{
    CBidAskFieldsList bidAsk;
    bidAsk.AddField(2000, 1);
    bidAsk.AddField(0, 3);
    const CTaggedListContext tagged(1);
    const std::vector<uint8_t> bytes = Store(bidAsk, CTaggedListContext());
    // The tag as a length-prefixed byte string, version 1, count, entries.
    std::vector<uint8_t> expected{17};
    for (const char c : std::string("CBidAskFieldsList"))
        expected.push_back(static_cast<uint8_t>(c));
    const std::vector<uint8_t> body = Le32({1, 2, 2000, 1, 0, 3});
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(Load<CBidAskFieldsList>(bytes, tagged).GetEntries(), bidAsk.GetEntries());

    const CTaggedListContext untagged(0);
    EXPECT_EQ(Load<CServerDetailsInterestFieldList>(Le32({2, 5, 6}), untagged).GetIds(),
              (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(Load<CServerDetailsInterestFieldList>(Le32({0xFFFFFFFF}), untagged).GetCount(), 0u);
}

TEST(FieldListArchiveTest, CountsBeyondTheRemainingBytesFailTheLoad)
{
    const CTaggedListContext untagged(0);
    EXPECT_THROW(Load<CBidAskFieldsList>(Le32({2, 2000, 1, 2001}), untagged), platform::ArchiveError);
    EXPECT_THROW(Load<CServerDetailsInterestFieldList>(Le32({0x40000000, 1}), untagged), platform::ArchiveError);
    std::vector<uint8_t> wrongVersion{17};
    for (const char c : std::string("CBidAskFieldsList"))
        wrongVersion.push_back(static_cast<uint8_t>(c));
    const std::vector<uint8_t> rest = Le32({2, 0});
    wrongVersion.insert(wrongVersion.end(), rest.begin(), rest.end());
    EXPECT_THROW(Load<CBidAskFieldsList>(wrongVersion, CTaggedListContext(1)), platform::ArchiveError);
}

TEST(InterestFieldListTest, LookupsAndBuildingFromIds)
{
    CInterestFieldList catalogue;
    catalogue.Add(5, L"Five");
    catalogue.Add(6, L"Six");
    catalogue.Add(5, L"Other five");
    std::wstring caption;
    ASSERT_TRUE(catalogue.Find(5, caption));
    EXPECT_EQ(caption, L"Five");
    int32_t id = 0;
    ASSERT_TRUE(catalogue.FindId(L"Other five", id));
    EXPECT_EQ(id, 5);
    EXPECT_TRUE(catalogue.ContainsEntry(6, L"Six"));
    EXPECT_FALSE(catalogue.ContainsEntry(6, L"Five"));
    EXPECT_FALSE(catalogue.Find(7, caption));

    CInterestFieldList built;
    built.BuildFromIds(catalogue, {6, 99, 5});
    EXPECT_EQ(built.GetFields(), (std::vector<CInterestFieldList::Field>{
                                     {6, L"Six"}, {99, L"<Error: Field not found>"}, {5, L"Five"}}));
    built.Append(built);
    EXPECT_EQ(built.GetCount(), 6u);
    EXPECT_TRUE(built.RemoveAt(0));
    std::vector<int32_t> ids;
    built.GetIds(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{99, 5, 6, 99, 5}));
}

TEST(SummaryFieldCaptionsTest, PriceSummaryCatalogueNamesItsSides)
{
    CInterestFieldList eitherOnly;
    AddPriceSummaryFieldCaptions(eitherOnly, true);
    ASSERT_EQ(eitherOnly.GetCount(), 16u);
    EXPECT_EQ(eitherOnly.GetFields().front(), (CInterestFieldList::Field{2032, L"Best Price"}));
    EXPECT_EQ(eitherOnly.GetFields().back(), (CInterestFieldList::Field{2047, L"Traders Best Quantity"}));

    CInterestFieldList sided;
    AddPriceSummaryFieldCaptions(sided, false);
    ASSERT_EQ(sided.GetCount(), 48u);
    EXPECT_EQ(sided.GetFields()[0].second, L"Best Price(Either)");
    EXPECT_EQ(sided.GetFields()[16], (CInterestFieldList::Field{2000, L"Best Price(Bid)"}));
    EXPECT_EQ(sided.GetFields()[33], (CInterestFieldList::Field{2015, L"Best Price: MSDs Partial(Ask)"}));
    for (const auto& field : sided.GetFields())
        EXPECT_TRUE(IsPriceSummaryField(field.first));
}

TEST(SummaryFieldCaptionsTest, DealSummaryCatalogueWithoutSession)
{
    CInterestFieldList all;
    AddDealSummaryFieldCaptions(nullptr, all, false);
    CInterestFieldList eitherOnly;
    AddDealSummaryFieldCaptions(nullptr, eitherOnly, true);
    EXPECT_FALSE(all.Contains(1108));
    for (const int32_t id : {1017, 1018, 1019, 1020, 1048, 1007, 1038})
        EXPECT_FALSE(all.Contains(id)) << id;
    EXPECT_EQ(all.GetFields()[0], (CInterestFieldList::Field{1000, L"Last Traded Price"}));
    EXPECT_EQ(all.GetFields()[1], (CInterestFieldList::Field{1031, L"Last Traded Price (PS)"}));
    EXPECT_EQ(all.GetFields().back(), (CInterestFieldList::Field{1078, L"VWAP Today (PS)"}));
    EXPECT_TRUE(all.Contains(1001));
    EXPECT_FALSE(eitherOnly.Contains(1001));
    EXPECT_FALSE(eitherOnly.Contains(1014));
    // Every offered field classifies as paid or given exactly when its
    // caption says so, and as a (PS) field exactly when it ends in "(PS)".
    for (const auto& [id, caption] : all.GetFields())
    {
        EXPECT_TRUE(IsDealSummaryField(id));
        const bool ps = caption.ends_with(L" (PS)");
        EXPECT_EQ(GetDealSummaryFieldKind(id), ps ? 2 : 1) << id;
        const bool paid = caption.find(L"Paid") != std::wstring::npos;
        const bool given = caption.find(L"Given") != std::wstring::npos;
        EXPECT_EQ(GetDealSummaryFieldSide(id), paid ? 1 : given ? 2 : 3) << id;
    }
}
