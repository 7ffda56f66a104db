#include "pricefmt/AttribValueChangeList.h"

#include "pricefmt/DataTypeDefContainer.h"
#include "pricefmt/DataTypeDefInteger.h"
#include "records/AttribValueList.h"
#include "records/BlobField.h"

#include "DefinitionFixtures.h"
#include "StreamBytes.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace pricefmttest;
using PrcFmt::CAttribValueList;
using PrcFmt::SideBuyer;
using PrcFmt::SideCommon;
using PrcFmt::SideSeller;
using Bytes = std::vector<uint8_t>;

namespace
{
// Positions 0 to 3 hold integers; position 4 is a definition this client
// did not understand.
CDataTypeDefContainer Format()
{
    CDataTypeDefContainer format;
    for (int i = 0; i < 4; ++i)
        format.AddDefinition(std::make_unique<CDataTypeDefInteger>());
    format.AddDefinition(nullptr);
    return format;
}

struct CValue
{
    size_t index;
    int32_t side;
    int32_t value;
};

CAttribValueList Values(std::initializer_list<CValue> values)
{
    CAttribValueList list;
    list.InitFromFormat(Format());
    for (const CValue& v : values)
        list.GetWritableValue(v.index, v.side) = Int(v.value);
    return list;
}

// (position, side, integer value) of each change.
using Found = std::vector<std::tuple<uint32_t, uint8_t, int32_t>>;
Found Describe(const CAttribValueChangeList& list)
{
    Found found;
    for (const CAttribValueChange& change : list.GetChanges())
    {
        int32_t value = -999;
        change.Value.GetInt32(value);
        found.emplace_back(change.Index, change.Side, value);
    }
    return found;
}

CAttribValueChange Change(uint32_t index, uint8_t side, const CDataField& value)
{
    return CAttribValueChange{index, side, value};
}

bool ReadFrom(const Bytes& bytes, CAttribValueChangeList& list, uint32_t* end = nullptr)
{
    CBlobField blob;
    blob.AssignCopy(bytes.data(), static_cast<uint32_t>(bytes.size()), 3);
    const bool ok = list.Read(blob);
    if (end)
        *end = blob.GetPosition();
    return ok;
}
}

TEST(AttribValueChangeList, DifferenceHoldsTheEditedValuesTheSelectorShows)
{
    const CAttribValueList base = Values({{0, SideBuyer, 1}, {0, SideSeller, 2}, {1, SideCommon, 3}, {2, SideBuyer, 4}});
    struct Case
    {
        const char* name;
        CAttribValueList edited;
        uint8_t selected;
        Found expected;
    };
    const Case cases[] = {
        {"equal lists", base, 0x7, {}},
        {"changed seller value", Values({{0, SideBuyer, 1}, {0, SideSeller, 9}, {1, SideCommon, 3}, {2, SideBuyer, 4}}),
         0x7, {{0, SideSeller, 9}}},
        {"side not selected", Values({{0, SideBuyer, 1}, {0, SideSeller, 9}, {1, SideCommon, 3}, {2, SideBuyer, 4}}),
         SideBuyer | SideCommon, {}},
        {"only in the edited list", Values({{0, SideBuyer, 1}, {0, SideSeller, 2}, {1, SideCommon, 3}, {2, SideBuyer, 4},
                                            {2, SideSeller, 5}, {3, SideCommon, 6}}),
         0x7, {{2, SideSeller, 5}, {3, SideCommon, 6}}},
        {"only in the base list", Values({{0, SideBuyer, 1}}), 0x7, {}},
        {"position order, then the slot's sides",
         Values({{0, SideSeller, 7}, {0, SideBuyer, 8}, {1, SideCommon, 3}, {2, SideBuyer, 6}}), 0x7,
         {{0, SideBuyer, 8}, {0, SideSeller, 7}, {2, SideBuyer, 6}}},
    };
    for (const Case& c : cases)
    {
        CAttribValueChangeList list;
        list.GetChanges().push_back(Change(3, SideCommon, Int(0))); // replaced, not kept
        list.BuildFromDifference(base, c.edited, Format(), FixedSelector(c.selected));
        EXPECT_EQ(Describe(list), c.expected) << c.name;
    }

    // A value at a position the format leaves empty is passed over.
    CAttribValueList wider = base;
    wider.GetWritableValue(4, SideCommon) = Int(5);
    CAttribValueChangeList list;
    list.BuildFromDifference(base, wider, Format(), FixedSelector(0x7));
    EXPECT_TRUE(list.IsEmpty());
}

TEST(AttribValueChangeList, ApplyStopsAtTheFirstPositionTheValuesLack)
{
    CAttribValueChangeList list;
    list.GetChanges() = {Change(0, SideSeller, Int(7)), Change(2, SideBuyer, Int(8)), Change(9, SideCommon, Int(9)),
                         Change(1, SideCommon, Int(10))};
    CAttribValueList values = Values({{0, SideBuyer, 1}, {0, SideSeller, 2}});
    list.ApplyTo(values);
    EXPECT_EQ(values, Values({{0, SideBuyer, 1}, {0, SideSeller, 7}, {2, SideBuyer, 8}}));

    CAttribValueChangeList edits;
    edits.BuildFromDifference(values, Values({{0, SideBuyer, 5}, {3, SideCommon, 6}}), Format(), FixedSelector(0x7));
    edits.ApplyTo(values);
    EXPECT_EQ(values, Values({{0, SideBuyer, 5}, {0, SideSeller, 7}, {2, SideBuyer, 8}, {3, SideCommon, 6}}));
}

TEST(AttribValueChangeList, BlobForm)
{
    CAttribValueChangeList empty;
    CBlobField blob(64, nullptr, 3);
    ASSERT_TRUE(empty.Write(blob));
    EXPECT_EQ(Written(blob), (Bytes{5, 0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(empty.GetSerialisedSize(), 9u);

    CAttribValueChangeList list;
    list.GetChanges() = {Change(2, SideSeller, Int(0x01020304)), Change(0x100, SideCommon, Text(L"ab"))};
    // Length 31, version 1, count 2; position 2, side 2, an Int32 field;
    // position 0x100, side 4, a string field (UTF-16 with its NUL).
    const Bytes expected = {31, 0, 0, 0, 1, 2, 0, 0, 0, 2, 0, 0, 0, 2, 1, 4, 3, 2, 1, 0, 1, 0, 0, 4,
                            102, 6, 0, 0, 0, 'a', 0, 'b', 0, 0, 0};
    CBlobField out(64, nullptr, 3);
    ASSERT_TRUE(list.Write(out));
    EXPECT_EQ(Written(out), expected);
    EXPECT_EQ(list.GetSerialisedSize(), expected.size());

    CAttribValueChangeList back;
    back.GetChanges() = {Change(1, 1, Int(1)), Change(1, 1, Int(1)), Change(1, 1, Int(1))};
    ASSERT_TRUE(ReadFrom(expected, back));
    ASSERT_EQ(back.GetChanges().size(), 2u);
    EXPECT_EQ(back.GetChanges()[1].Index, 0x100u);
    EXPECT_EQ(back.GetChanges()[1].Side, SideCommon);
    EXPECT_EQ(back.GetChanges()[1].Value, Text(L"ab"));

    // A newer writer's appended bytes are skipped with the section.
    Bytes newer = {7, 0, 0, 0, 2, 0, 0, 0, 0, 0xEE, 0xEE, 0x55};
    uint32_t end = 0;
    EXPECT_TRUE(ReadFrom(newer, back, &end));
    EXPECT_TRUE(back.IsEmpty());
    EXPECT_EQ(end, 11u);

    // A write that runs out of room fails.
    CBlobField small(20, nullptr, 3);
    EXPECT_FALSE(list.Write(small));
}

TEST(AttribValueChangeList, ReadFailures)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"version 0", {5, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"section longer than the blob", {50, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"count beyond the section", {9, 0, 0, 0, 1, 0x40, 0, 0, 0, 1, 0, 0, 0}},
        {"count of 2^32 - 1", {5, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases)
    {
        CAttribValueChangeList list;
        list.GetChanges() = {Change(1, 1, Int(1)), Change(1, 1, Int(1)), Change(1, 1, Int(1))};
        EXPECT_FALSE(ReadFrom(c.bytes, list)) << c.name;
        EXPECT_EQ(list.GetChanges().size(), 3u) << c.name; // left as it was
    }

    // Two changes, the second's value cut short: the list has the stored
    // count, the first change read, the second's value empty.
    CAttribValueChangeList list;
    ASSERT_FALSE(ReadFrom({23, 0, 0, 0, 1, 2, 0, 0, 0, 2, 0, 0, 0, 2, 1, 4, 3, 2, 1, 5, 0, 0, 0, 4, 102, 9, 9}, list));
    ASSERT_EQ(list.GetChanges().size(), 2u);
    EXPECT_EQ(list.GetChanges()[0].Value, Int(0x01020304));
    EXPECT_EQ(list.GetChanges()[1].Index, 5u);
    EXPECT_TRUE(list.GetChanges()[1].Value.IsEmpty());
}
