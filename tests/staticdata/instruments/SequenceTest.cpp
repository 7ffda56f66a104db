// Sequences, their item containers, tenor lists and sets: adding items,
// addressing them by position, id and time, tenors, and the blob forms
// against hand-built bytes.
#include "staticdata/instruments/SequenceUserDefined.h"
#include "tests/packages/StaticDataBytes.h"
#include "tests/staticdata/CollectionBuilders.h"
#include "tests/support/SystemTimes.h"

#include <gtest/gtest.h>

using namespace staticdatatest;
using testsupport::MakeSystemTime;

namespace
{
std::unique_ptr<CSequenceItem> Item(uint32_t id, uint32_t position)
{
    auto item = std::make_unique<CSequenceItem>(id, L"i" + std::to_wstring(id));
    item->SetPosition(position);
    return item;
}

void AddTimes(Wire& w, std::initializer_list<int> dayOfMonth)
{
    for (int day : dayOfMonth)
        w.U16(2024).U16(3).U16(0).U16(static_cast<uint32_t>(day)).U16(0).U16(0).U16(0).U16(0);
}
}

TEST(SequenceItemContainerTest, AddingAndAddressing)
{
    CSequenceItemContainer items;
    EXPECT_EQ(items.FindItem(10), nullptr);
    EXPECT_EQ(items.GetItemIdAtPosition(0), 0xFFFFFFFFu);

    auto first = Item(10, 40);
    ASSERT_TRUE(items.Add(first));
    EXPECT_EQ(items.GetFirstPosition(), 40u);
    auto second = Item(7, 99); // renumbered to the next position
    ASSERT_TRUE(items.Add(second));
    EXPECT_EQ(items.FindItem(7)->GetPosition(), 41u);
    EXPECT_EQ(items.GetMinId(), 7u);
    EXPECT_EQ(items.GetMaxId(), 10u);
    EXPECT_EQ(items.FindItem(8), nullptr);
    EXPECT_EQ(items.FindItem(9), nullptr);

    for (uint32_t position : {41u, 40u})
    {
        auto again = Item(10, position);
        EXPECT_FALSE(items.Add(again));
        EXPECT_NE(again, nullptr);
    }
    // Items without an id are held but never found.
    auto anonymous = Item(0, 0);
    auto anonymous2 = Item(0, 0);
    ASSERT_TRUE(items.Add(anonymous));
    ASSERT_TRUE(items.Add(anonymous2));
    EXPECT_EQ(items.FindItem(0), nullptr);
    EXPECT_EQ(items.GetCount(), 4u);
    EXPECT_EQ(items.GetItemIdAtPosition(41), 7u);
    EXPECT_EQ(items.GetItemIdAtPosition(43), 0u);
    EXPECT_EQ(items.GetItemIdAtPosition(44), 0xFFFFFFFFu);
    EXPECT_EQ(items.GetItemAtPosition(39), nullptr);

    // Ids far apart cost nothing for the range between them.
    auto low = Item(1, 0);
    auto high = Item(0xFFFFFFFE, 0);
    ASSERT_TRUE(items.Add(low));
    ASSERT_TRUE(items.Add(high));
    EXPECT_EQ(items.GetMinId(), 1u);
    EXPECT_EQ(items.GetMaxId(), 0xFFFFFFFEu);
    EXPECT_EQ(items.FindItem(0xFFFFFFFE)->GetPosition(), 45u);

    const CSequenceItemContainer copy(items);
    items.Clear();
    EXPECT_EQ(items.GetCount(), 0u);
    EXPECT_EQ(items.GetMaxId(), 0u);
    EXPECT_EQ(copy.GetCount(), 6u);
    EXPECT_EQ(copy.FindItem(7)->GetPosition(), 41u);
}

TEST(SequenceTest, SearchesByTimeAndTenors)
{
    // Trading windows on March 1-5, 10-15 and 20-25; periods start a day
    // after trading ends.
    auto sequence = testsupport::MakeSequence(12, L"Days", {{3, L"A"}, {5, L"B"}, {8, L"C"}});
    const int windows[3][2] = {{1, 5}, {10, 15}, {20, 25}};
    const uint32_t ids[3] = {3, 5, 8};
    for (int i = 0; i < 3; ++i)
    {
        CSequenceItem* item = sequence->GetItems().FindItem(ids[i]);
        item->SetTradingWindow(MakeSystemTime(2024, 3, windows[i][0]), MakeSystemTime(2024, 3, windows[i][1]));
        item->SetPeriod(MakeSystemTime(2024, 3, windows[i][1] + 1), MakeSystemTime(2024, 3, windows[i][1] + 2));
    }
    const auto at = [](int day) { return CSystemTime(MakeSystemTime(2024, 3, day)); };
    EXPECT_EQ(sequence->FindItemContaining(at(12))->GetItemId(), 5u);
    EXPECT_EQ(sequence->FindItemContaining(at(15)), nullptr); // the end is not inside
    EXPECT_EQ(sequence->FindFirstStartingAtOrAfter(at(12))->GetItemId(), 8u);
    EXPECT_EQ(sequence->FindCurrentOrNextItem(at(12))->GetItemId(), 5u);
    EXPECT_EQ(sequence->FindCurrentOrNextItem(at(17))->GetItemId(), 8u);
    EXPECT_EQ(sequence->FindCurrentOrNextItem(at(26)), nullptr);
    EXPECT_EQ(sequence->FindFirstPeriodStartingAtOrAfter(at(16))->GetItemId(), 5u);

    // Tenor 100 "Front" and 200 "Next": item B maps them to B and C, item C
    // to C only.
    sequence->GetTenors().Add(100, L"Front");
    sequence->GetTenors().Add(200, L"Next");
    sequence->GetItems().FindItem(5)->GetTenors().Insert(100, 5);
    sequence->GetItems().FindItem(5)->GetTenors().Insert(200, 8);
    sequence->GetItems().FindItem(8)->GetTenors().Insert(100, 8);
    EXPECT_EQ(sequence->FindTenor(8, at(12))->name, L"Next");
    // Between two windows the next item to start is current.
    EXPECT_EQ(sequence->FindTenor(8, at(17))->name, L"Front");
    EXPECT_EQ(sequence->FindTenor(5, at(17)), nullptr);
    EXPECT_EQ(sequence->FindTenor(5, at(28)), nullptr);

    EXPECT_EQ(sequence->GetItemName(5), L"B");
    EXPECT_EQ(sequence->GetItemName(6), L"");
    EXPECT_STREQ(sequence->GetTypeName(), L"User Defined Sequence");

    const std::unique_ptr<CSequence> clone = sequence->Clone();
    sequence.reset();
    EXPECT_EQ(clone->FindTenor(8, at(12))->name, L"Next");
    EXPECT_EQ(clone->GetItems().GetCount(), 3u);
}

TEST(SequenceTest, BlobFormOfASequenceWithAnItemAndTenors)
{
    CSequenceUserDefined sequence(12, L"M");
    auto item = std::make_unique<CSequenceItem>(3, L"Mar");
    item->SetTag(9);
    item->SetPosition(1);
    item->SetTradingWindow(MakeSystemTime(2024, 3, 1), MakeSystemTime(2024, 3, 2));
    item->SetPeriod(MakeSystemTime(2024, 3, 3), MakeSystemTime(2024, 3, 4));
    ASSERT_TRUE(item->SetWeight(2, 4));
    item->GetTenors().Insert(100, 3);
    ASSERT_TRUE(sequence.GetItems().Add(item));
    sequence.GetTenors().Add(100, L"Front");

    Wire w;
    w.Open().U8(1);                              // user-defined sequence
    w.Open().U8(2).U32(0).U32(12).Text(L"M");    // sequence, empty base section, id, name
    w.Open().U8(1).U32(1).I32(1);                // items: first position, count
    w.Open().U8(4).U32(9).U32(3).U32(1).Text(L"Mar").U32(0);
    AddTimes(w, {1, 2, 3, 4});
    w.I32(1).I32(2);                             // weight 1/2
    w.Open().U8(1).U32(1).U32(100).U32(3).Close(); // tenor set
    w.Close().Close();
    w.Open().U8(1).U32(1).Open().U8(1).U32(100).Text(L"Front").Close().Close(); // tenor list
    w.Close().Close();
    const Bytes golden = w;
    EXPECT_EQ(golden.size(), 189u);
    EXPECT_EQ(Encode(sequence), golden);

    CSequenceUserDefined read;
    ASSERT_TRUE(Decode(golden, read));
    EXPECT_EQ(Encode(read), golden);
    EXPECT_EQ(read.GetItems().FindItem(3)->GetWeight(), Instruments::CRatio32(1, 2));
}

TEST(SequenceTest, OlderAndMalformedForms)
{
    // An item of version 3 has no tenor set; version 2 is refused.
    const auto itemBytes = [](uint8_t version, int32_t denominator) {
        Wire w;
        w.Open().U8(version).U32(0).U32(3).U32(1).Text(L"x").U32(0);
        AddTimes(w, {1, 2, 3, 4});
        w.I32(4).I32(denominator);
        if (version >= 4)
            w.Open().U8(1).U32(2).U32(1).U32(3).U32(1).U32(3).Close(); // tenor 1 twice
        w.Close();
        return Bytes(w);
    };
    CSequenceItem item;
    ASSERT_TRUE(Decode(itemBytes(3, 6), item));
    EXPECT_TRUE(item.GetTenors().GetEntries().empty());
    EXPECT_EQ(item.GetWeight(), Instruments::CRatio32(2, 3));
    EXPECT_FALSE(Decode(itemBytes(2, 6), item));
    EXPECT_FALSE(Decode(itemBytes(0, 6), item));
    EXPECT_FALSE(Decode(itemBytes(3, 0), item));
    EXPECT_FALSE(Decode(itemBytes(4, 6), item)); // a tenor id repeated in the set

    // A sequence of version 1 has no tenor list.
    Wire old;
    old.Open().U8(1).Open().U8(1).U32(0).U32(12).Text(L"M").Open().U8(1).U32(0).I32(0).Close().Close().Close();
    CSequenceUserDefined sequence;
    ASSERT_TRUE(Decode(old, sequence));
    EXPECT_EQ(sequence.GetSequenceId(), 12u);
    EXPECT_TRUE(sequence.GetTenors().GetTenors().empty());

    // A container keeps reading past an item Add refuses, and fails at one
    // that does not read.
    const Bytes good = Encode(*Item(5, 1));
    Wire twice;
    twice.Open().U8(1).U32(1).I32(2).Append(good).Append(good).Close();
    CSequenceItemContainer items;
    ASSERT_TRUE(Decode(twice, items));
    EXPECT_EQ(items.GetCount(), 1u);
    Wire broken;
    broken.Open().U8(1).U32(1).I32(3).Append(good).Append(itemBytes(2, 1)).Close();
    CSequenceItemContainer partial;
    EXPECT_FALSE(Decode(broken, partial));
    Wire negative;
    negative.Open().U8(1).U32(1).I32(-1).Close();
    EXPECT_FALSE(Decode(negative, partial));
}
