// Instrument groups: the group's blob form against hand-built bytes, the
// indices built from a depth-first list, lookups by id and GUID, copies, and
// the lists that are refused.
#include "staticdata/instruments/InstGroupCollection.h"
#include "tests/packages/StaticDataBytes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace staticdatatest;
using InstrumentGroups::CInstrumentGroup;

namespace
{
GUID MakeGuid(uint32_t first)
{
    GUID guid;
    guid.Data1 = first;
    guid.Data2 = 0x1122;
    guid.Data3 = 0x3344;
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = static_cast<uint8_t>(0xA0 + i);
    return guid;
}

// One group's section; guidBlock is the byte count of the GUID's last part.
void GroupSection(Wire& w, int32_t id, int32_t parent, const std::wstring& name, std::vector<int32_t> members,
                  uint32_t guidBlock = 8)
{
    w.Open().U8(1).I32(id).I32(parent).Text(name).U32(0x4).I32(-1).I32(0);
    w.U32(static_cast<uint32_t>(id)).U16(0x1122).U16(0x3344).U32(guidBlock);
    for (uint32_t i = 0; i < guidBlock; ++i)
        w.U8(0xA0 + i);
    w.I32(static_cast<int32_t>(members.size()));
    for (int32_t member : members)
        w.I32(member);
    w.Close();
}

// A (1, root) lists 500; B (2, in A) 200 and 300; C (3, in B) 100 and 200;
// D (4, in A) 400; E (5, a second root) 600.
Bytes TreeBytes()
{
    Wire w;
    w.I32(5);
    GroupSection(w, 1, -1, L"A", {500});
    GroupSection(w, 2, 1, L"B", {200, 300});
    GroupSection(w, 3, 2, L"C", {100, 200});
    GroupSection(w, 4, 1, L"D", {400});
    GroupSection(w, 5, -1, L"E", {600});
    return w;
}

std::vector<int32_t> GroupIds(CInstGroupCollection::Ids ids)
{
    return std::vector<int32_t>(ids.begin(), ids.end());
}

using V = std::vector<int32_t>;
}

TEST(InstrumentGroupTest, BlobForm)
{
    CInstrumentGroup group(2, L"B", 1, 0x4, -1, MakeGuid(2));
    group.GetMembers() = {200, 300};
    Wire w;
    GroupSection(w, 2, 1, L"B", {200, 300});
    const Bytes golden = w;
    EXPECT_EQ(golden.size(), 49u + 6 + 8);
    EXPECT_EQ(Encode(group), golden);

    CInstrumentGroup read;
    ASSERT_TRUE(Decode(golden, read));
    EXPECT_TRUE(read == group);
    read.SetMarker(true);
    EXPECT_FALSE(read == group);

    Wire shortGuid;
    GroupSection(shortGuid, 2, 1, L"B", {200}, 7);
    EXPECT_FALSE(Decode(shortGuid, read));
}

TEST(InstGroupCollectionTest, IndicesOfATree)
{
    CInstGroupCollection groups;
    ASSERT_TRUE(Decode(TreeBytes(), groups));
    ASSERT_EQ(groups.GetGroups().size(), 5u);

    EXPECT_EQ(GroupIds(groups.GetGroupsOfInstrument(100)), (V{1, 2, 3}));
    EXPECT_EQ(GroupIds(groups.GetGroupsOfInstrument(200)), (V{1, 2, 3}));
    EXPECT_EQ(GroupIds(groups.GetGroupsOfInstrument(400)), (V{1, 4})); // D's chain is A, D
    EXPECT_EQ(GroupIds(groups.GetGroupsOfInstrument(600)), (V{5}));
    EXPECT_TRUE(groups.GetGroupsOfInstrument(999).empty());

    // 200 is listed by B and by C: once in A's lists, where B first lists it.
    EXPECT_EQ(GroupIds(groups.GetGroupInstruments(1, CInstGroupCollection::OrderListed)), (V{500, 200, 300, 100, 400}));
    EXPECT_EQ(GroupIds(groups.GetGroupInstruments(1, CInstGroupCollection::OrderSorted)), (V{100, 200, 300, 400, 500}));
    EXPECT_EQ(GroupIds(groups.GetGroupInstruments(2, CInstGroupCollection::OrderListed)), (V{200, 300, 100}));
    EXPECT_EQ(GroupIds(groups.GetGroupInstruments(4, CInstGroupCollection::OrderSorted)), (V{400}));
    EXPECT_TRUE(groups.GetGroupInstruments(1, 2).empty());
    EXPECT_TRUE(groups.GetGroupInstruments(9, 0).empty());
    EXPECT_EQ(GroupIds(groups.GetGroupInstrumentsByGuid(MakeGuid(3), 1)), (V{100, 200}));
    EXPECT_TRUE(groups.GetGroupInstrumentsByGuid(MakeGuid(9), 1).empty());

    EXPECT_TRUE(groups.IsInstrumentInGroup(100, 1));
    EXPECT_FALSE(groups.IsInstrumentInGroup(400, 2));
    EXPECT_FALSE(groups.IsInstrumentInGroup(999, 1));

    // A copy answers from its own list once the original is gone; it writes
    // what was read.
    auto original = std::make_unique<CInstGroupCollection>(groups);
    CInstGroupCollection copy(*original);
    original.reset();
    EXPECT_EQ(GroupIds(copy.GetGroupInstrumentsByGuid(MakeGuid(2), 0)), (V{200, 300, 100}));
    EXPECT_EQ(Encode(copy), TreeBytes());
    EXPECT_TRUE(copy == groups);

    groups.Clear();
    EXPECT_TRUE(groups.GetGroups().empty());
    EXPECT_TRUE(groups.GetGroupsOfInstrument(100).empty());
}

TEST(InstGroupCollectionTest, RefusedLists)
{
    CInstGroupCollection groups;
    Wire shortGuid;
    shortGuid.I32(2);
    GroupSection(shortGuid, 1, -1, L"A", {1});
    GroupSection(shortGuid, 2, 1, L"B", {2}, 7);
    EXPECT_FALSE(Decode(shortGuid, groups));

    Wire tooMany;
    tooMany.I32(3);
    GroupSection(tooMany, 1, -1, L"A", {1});
    EXPECT_FALSE(Decode(tooMany, groups));

    // A chain of 4097 nested groups whose innermost lists 4097 instruments
    // would index each of them under every group of the chain: refused.
    constexpr int32_t kDepth = 4097;
    Wire deep;
    deep.I32(kDepth);
    for (int32_t id = 1; id <= kDepth; ++id)
    {
        std::vector<int32_t> members;
        if (id == kDepth)
            for (int32_t m = 0; m < kDepth; ++m)
                members.push_back(m);
        GroupSection(deep, id, id - 1, L"G", members);
    }
    EXPECT_FALSE(Decode(deep, groups));
    EXPECT_TRUE(groups.GetGroups().empty());
}
