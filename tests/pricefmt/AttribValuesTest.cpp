#include "records/AttribValsCollection.h"
#include "records/AttribValueList.h"

#include "StreamBytes.h"

#include <gtest/gtest.h>

using namespace PrcFmt;
using namespace pricefmttest;

namespace
{
// A list read from a stream: slots with the given flags, each value an int.
CAttribValueList ListWithFlags(std::initializer_list<int> flags)
{
    CBytes b;
    b.U32(0).U32(static_cast<uint32_t>(flags.size()));
    int next = 100;
    for (int f : flags)
    {
        b.U8(f);
        for (int bit : {1, 2, 4})
            if (f & bit)
                b.IntField(next++);
    }
    CBlobField blob;
    Load(blob, b.Get());
    CAttribValueList list;
    EXPECT_TRUE(list.ReadBody(blob, 6));
    return list;
}

int32_t IntOf(const CDataField* field)
{
    int32_t v = -1;
    if (field)
        field->GetInt32(v);
    return v;
}
}

TEST(AttribValueListTest, SidesKeepTheirOrderInsideASlot)
{
    CAttribValueList list = ListWithFlags({0});
    list.GetWritableValue(0, SideSeller).SetInt32(2);
    list.GetWritableValue(0, SideBuyer).SetInt32(1);
    ASSERT_EQ(list.GetSlots()[0].flags, 0x03);
    EXPECT_EQ(IntOf(&list.GetSlots()[0].values[0]), 1) << "buyer first";
    EXPECT_EQ(IntOf(list.GetValue(0, SideSeller)), 2);
    EXPECT_EQ(IntOf(list.GetValue(0, SideBuyer)), 1);
    EXPECT_EQ(list.GetValue(0, SideBoth), nullptr) << "side 3 names no value";
    EXPECT_EQ(list.GetValue(0, SideCommon), nullptr);
    EXPECT_EQ(list.GetValue(1, SideBuyer), nullptr);

    // An existing value is returned unchanged.
    EXPECT_EQ(IntOf(&list.GetWritableValue(0, SideBuyer)), 1);
    EXPECT_EQ(list.GetSlots()[0].values.size(), 2u);

    std::vector<uint8_t> sides;
    ASSERT_TRUE(list.GetSlotSides(0, sides));
    EXPECT_EQ(sides, (std::vector<uint8_t>{1, 2}));
    EXPECT_FALSE(list.GetSlotSides(1, sides));

    const CAttribValueList odd = ListWithFlags({0x06});
    ASSERT_TRUE(odd.GetSlotSides(0, sides));
    EXPECT_EQ(sides, (std::vector<uint8_t>{2, 4}));
}

TEST(AttribValueListTest, ClearSlotRemovesValuesAndTheLegacyMark)
{
    CBlobField blob;
    // One legacy value, three slots: legacy, buyer, seller-in-a-stream-only bit kept.
    Load(blob, CBytes().U32(1).IntField(5).U32(2).U8(0x14).U8(0x01).IntField(6).Get());
    CAttribValueList list;
    ASSERT_TRUE(list.ReadBody(blob, 6));
    ASSERT_TRUE(list.IsLegacySlot(0));
    EXPECT_FALSE(list.IsLegacySlot(1));
    EXPECT_FALSE(list.IsLegacySlot(7));
    list.ClearSlot(0);
    EXPECT_FALSE(list.IsLegacySlot(0));
    EXPECT_EQ(list.GetSlots()[0].flags, 0);
    EXPECT_TRUE(list.GetSlots()[0].values.empty());
    list.ClearSlot(9); // out of range: nothing happens
    EXPECT_EQ(list.GetCount(), 2u);
}

TEST(AttribValueListTest, EqualityIgnoresTheLegacyFlag)
{
    CBlobField blob;
    Load(blob, CBytes().U32(1).IntField(5).Get());
    CAttribValueList legacy;
    ASSERT_TRUE(legacy.ReadBody(blob, 5));
    EXPECT_TRUE(legacy.IsLegacy());
    Load(blob, CBytes().U32(1).IntField(5).U32(1).U8(0x14).Get());
    CAttribValueList current;
    ASSERT_TRUE(current.ReadBody(blob, 6));
    EXPECT_FALSE(current.IsLegacy());
    EXPECT_EQ(legacy, current);

    CAttribValueList copy = legacy;
    EXPECT_TRUE(copy.IsLegacy());
    copy.Swap(current);
    EXPECT_FALSE(copy.IsLegacy());
    EXPECT_TRUE(current.IsLegacy());
}

TEST(AttribValueListTest, SideNames)
{
    EXPECT_STREQ(SideName(1), L"buyer");
    EXPECT_STREQ(SideName(2), L"seller");
    EXPECT_STREQ(SideName(4), L"common");
    EXPECT_STREQ(SideName(3), L"unknown");
    EXPECT_STREQ(SideName(0), L"unknown");
}

TEST(AttribValsCollectionTest, DefaultCollectionHasTwoEmptyEntries)
{
    CAttribValsCollection values;
    EXPECT_EQ(values.GetEntryCount(), 2u);
    EXPECT_EQ(values.GetFirstFormatId(), 1);
    EXPECT_EQ(values.GetPrimaryFormatId(), 1);
    EXPECT_TRUE(values.HasNoSlots());
    EXPECT_TRUE(values.Begin() == values.End());
    const CAttribValsCollection& constant = values;
    EXPECT_TRUE(constant.Begin() == constant.End());
    EXPECT_THROW(values.Begin().Current(), CAttribValsCollection::XIteratorOutOfRange);
    // Stepping from the end is refused and leaves the iterator there.
    auto end = values.Begin();
    EXPECT_THROW(++end, CAttribValsCollection::XIteratorOutOfRange);
    EXPECT_TRUE(end == values.End());
}

TEST(AttribValsCollectionTest, PrimaryFormatIdIsSetOnlyWhenUnknown)
{
    CAttribValsCollection values;
    values.SetPrimaryFormatIdIfUnknown(9);
    EXPECT_EQ(values.GetPrimaryFormatId(), 1) << "already set";

    CBlobField blob;
    Load(blob, CBytes().Begin().U8(1).U32(0).End().Get());
    ASSERT_TRUE(values.Deserialise(blob));
    EXPECT_EQ(values.GetPrimaryFormatId(), -1);
    values.SetPrimaryFormatIdIfUnknown(9);
    EXPECT_EQ(values.GetPrimaryFormatId(), 9);
}

TEST(AttribValsCollectionTest, AssignChangedFormatsKeepsEntriesOfTheSameFormat)
{
    CAttribValsCollection mine;
    mine.GetEntry(0).formatId = 5;
    mine.GetFirstValues() = ListWithFlags({0x04});
    mine.GetEntry(1).formatId = 6;
    mine.GetPrimaryValues() = ListWithFlags({0x04});

    CAttribValsCollection source;
    source.GetEntry(0).formatId = 5;
    source.GetFirstValues() = ListWithFlags({0x01, 0x02});
    source.GetEntry(1).formatId = 7;
    source.GetPrimaryValues() = ListWithFlags({0x03});

    const CAttribValueList ownFirst = mine.GetFirstValues();
    mine.AssignChangedFormats(source);
    EXPECT_EQ(mine.GetFirstValues(), ownFirst) << "same id: own values kept";
    EXPECT_EQ(mine.GetPrimaryFormatId(), 7);
    EXPECT_EQ(mine.GetPrimaryValues(), source.GetPrimaryValues());
    EXPECT_NE(mine, source);
    EXPECT_TRUE(mine.HasSameFormats(source)) << "same ids, other values";
}

TEST(AttribValsCollectionTest, SwapsEntries)
{
    CAttribValsCollection a, b;
    a.GetEntry(0).formatId = 10;
    a.GetEntry(1).formatId = 11;
    a.GetPrimaryValues() = ListWithFlags({0x04});
    b.GetEntry(0).formatId = 20;
    b.GetEntry(1).formatId = 21;

    a.SwapFirstEntry(b);
    EXPECT_EQ(a.GetFirstFormatId(), 20);
    EXPECT_EQ(b.GetFirstFormatId(), 10);
    a.SwapPrimaryEntry(b);
    EXPECT_EQ(a.GetPrimaryFormatId(), 21);
    EXPECT_EQ(b.GetPrimaryValues().GetCount(), 1u);
    a.Swap(b);
    EXPECT_EQ(a.GetPrimaryFormatId(), 11);
    a.Reset();
    EXPECT_EQ(a, CAttribValsCollection());
}

TEST(AttribValsCollectionTest, IteratorVisitsEverySlotOfEveryEntry)
{
    CAttribValsCollection values;
    values.GetPrimaryValues() = ListWithFlags({0x04, 0x01});
    EXPECT_EQ(values.GetSlotCount(), 2u);
    EXPECT_FALSE(values.HasNoSlots());

    auto it = values.Begin();
    EXPECT_EQ(it.GetEntryIndex(), 1u) << "entry 0 has no slots";
    EXPECT_EQ(it.Current().GetIndex(), 0u);
    EXPECT_EQ(IntOf(&it.Current().GetValue(SideCommon)), 100);
    EXPECT_THROW(it.Current().GetValue(SideBuyer), CAttribValsCollection::XMissingData);
    ++it;
    EXPECT_EQ(IntOf(&it.Current().GetValue(SideBuyer)), 101);
    ++it;
    EXPECT_TRUE(it == values.End());
    try
    {
        it.Current();
        FAIL();
    }
    catch (const CAttribValsCollection::XIteratorOutOfRange& e)
    {
        EXPECT_EQ(GetExceptionMessage(e), L"CAttribValsCollection iterator out of range.");
    }
    try
    {
        values.Begin().Current().GetValue(SideSeller);
        FAIL();
    }
    catch (const CAttribValsCollection::XAttribValsCollection& e)
    {
        EXPECT_EQ(GetExceptionMessage(e), L"CAttribValsCollection iterator Get() methods data is missing.");
    }
}
