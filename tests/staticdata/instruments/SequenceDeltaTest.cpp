// Deltas of sequences, their items, tenor lists and tenor sets: what Diff
// records, how Patch rebuilds an item container, the failures with their
// texts, and the blob forms.
#include "staticdata/instruments/DeltaError.h"
#include "staticdata/instruments/SequenceUserDefined.h"
#include "staticdata/instruments/SequenceUserDefinedDelta.h"
#include "tests/packages/StaticDataBytes.h"
#include "tests/staticdata/DeltaErrorText.h"
#include "tests/staticdata/CollectionBuilders.h"
#include "tests/support/SystemTimes.h"
#include "tests/support/WorkCost.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace staticdatatest;
using testsupport::ErrorOf;
using testsupport::MakeSequence;

namespace
{
std::vector<std::wstring> Names(const CTenorList& list)
{
    std::vector<std::wstring> names;
    for (const auto& tenor : list.GetTenors())
        names.push_back(tenor.name);
    return names;
}

// The (id, position, name) of each item in position order.
std::vector<std::tuple<uint32_t, uint32_t, std::wstring>> Items(const CSequenceItemContainer& items)
{
    std::vector<std::tuple<uint32_t, uint32_t, std::wstring>> out;
    for (size_t i = 0; i < items.GetCount(); ++i)
        out.emplace_back(items.GetItem(i)->GetItemId(), items.GetItem(i)->GetPosition(), items.GetItem(i)->GetName());
    return out;
}

// The item container of a sequence built from (id, name) at positions 1...
CSequenceItemContainer Container(std::initializer_list<std::pair<uint32_t, const wchar_t*>> items)
{
    return MakeSequence(1, L"S", items)->GetItems();
}

using ItemList = std::vector<std::tuple<uint32_t, uint32_t, std::wstring>>;
}

TEST(SequenceItemDeltaTest, DiffPatchAndBlobForm)
{
    CSequenceItem older(3, L"Mar");
    older.SetPosition(1);
    older.GetTenors().Insert(40, 3);
    EXPECT_FALSE(older.Diff(older)->HasChanges());

    CSequenceItem newer = older;
    newer.SetName(L"March");
    newer.SetTradingWindow(testsupport::MakeSystemTime(2024, 3, 1), CSystemTime());
    ASSERT_TRUE(newer.SetWeight(1, 2));
    newer.GetTenors().Insert(41, 5);
    const auto delta = newer.Diff(older);
    EXPECT_EQ(delta->GetChanges(), CSequenceItemDelta::ChangedName | CSequenceItemDelta::ChangedTradingStart |
                                       CSequenceItemDelta::ChangedWeight);

    Wire w;
    w.Open().U8(1).U8(4).U16(0x114).U32(0).U32(3).Text(L"March");
    w.U16(2024).U16(3).U16(0).U16(1).U16(0).U16(0).U16(0).U16(0);
    w.I32(1).I32(2);
    w.Open().U8(1).U8(1).U32(1).U32(41).U32(5).U32(0).U32(0).Close().Close();
    const Bytes golden = w;
    EXPECT_EQ(golden.size(), 16u + 14 + 16 + 8 + 26);
    EXPECT_EQ(Encode(*delta), golden);

    CSequenceItemDelta read;
    ASSERT_TRUE(Decode(golden, read));
    CSequenceItem patched = older;
    patched.Patch(read);
    EXPECT_EQ(Encode(patched), Encode(newer));

    // A version-3 delta leaves the tenor set alone; below 3 it is refused.
    read.SetVersion(3);
    CSequenceItem version3 = older;
    version3.Patch(read);
    EXPECT_EQ(version3.GetName(), L"March");
    EXPECT_EQ(version3.GetTenors().GetEntries().size(), 1u);
    read.SetVersion(2);
    EXPECT_EQ(ErrorOf([&] { version3.Patch(read); }),
              L"Invalid target SequenceItemVersion found while executing CSequenceItem::Patch.Found target "
              L"SequenceItemVersion 3 while expecting SequenceItemVersion 2");

    Bytes zeroWeight = golden;
    zeroWeight[golden.size() - 26 - 4] = 0; // the denominator's low byte
    EXPECT_FALSE(Decode(zeroWeight, read));
}

TEST(TenorDeltaTest, ListsAndSets)
{
    CTenorList list;
    list.Add(1, L"A");
    list.Add(2, L"B");
    CTenorListDelta insert;
    insert.GetInsertions().push_back({1, 10, L"X"});
    insert.GetInsertions().push_back({3, 11, L"Y"});
    list.Patch(insert);
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"X", L"A", L"Y", L"B"}));

    // Diff and Patch: moved, renamed, inserted and removed tenors.
    CTenorList newer;
    newer.Add(2, L"B");
    newer.Add(10, L"X2");
    newer.Add(12, L"Z");
    const auto delta = newer.Diff(list);
    EXPECT_EQ(delta->GetRemovals(), (std::set<uint32_t>{1, 11}));
    CTenorListDelta read;
    ASSERT_TRUE(Decode(Encode(*delta), read));
    list.Patch(read);
    EXPECT_EQ(list, newer);
    EXPECT_FALSE(newer.Diff(newer)->HasChanges());

    // Positions beyond the list are failures, not writes outside it.
    CTenorListDelta beyond;
    beyond.GetInsertions().push_back({5, 20, L"far"});
    EXPECT_EQ(ErrorOf([&] { list.Patch(beyond); }), L"Failed to insert Tenor with ID 20 while executing CTenorList::Patch.");
    CTenorListDelta modifyBeyond;
    modifyBeyond.GetModifications().push_back({4, 2, L"B"});
    EXPECT_EQ(ErrorOf([&] { list.Patch(modifyBeyond); }),
              L"Failed to modify Tenor with ID 2 while executing CTenorList::Patch.");

    CTenorSet set;
    set.Insert(5, 9);
    CTenorSetDelta again;
    again.GetInsertions().emplace_back(5, 9);
    EXPECT_EQ(ErrorOf([&] { set.Patch(again); }),
              L"Failed to insert TenorSet with ID (5, 9) while executing CTenorSet::Patch.");
    CTenorSetDelta missing;
    missing.GetRemovals().push_back(6);
    EXPECT_EQ(ErrorOf([&] { set.Patch(missing); }),
              L"Failed to remove TenorSet with ID 6 while executing CTenorSet::Patch.");
    CTenorSetDelta modifyMissing;
    modifyMissing.GetModifications().emplace_back(7, 1);
    EXPECT_EQ(ErrorOf([&] { set.Patch(modifyMissing); }),
              L"Failed to modify TenorSet with ID (7, 1) while executing CTenorSet::Patch.");
    CTenorSetDelta version0;
    version0.SetVersion(0);
    EXPECT_EQ(ErrorOf([&] { set.Patch(version0); }),
              L"Invalid target TenorSetVersion found while executing CTenorSet::Patch.Found target TenorSetVersion 1 "
              L"while expecting TenorSetVersion 0");

    const Bytes setGolden = Wire().Open().U8(1).U8(1).U32(1).U32(5).U32(9).U32(1).U32(6).U32(0).Close();
    CTenorSetDelta mixed;
    mixed.GetInsertions().emplace_back(5, 9);
    mixed.GetRemovals().push_back(6);
    EXPECT_EQ(Encode(mixed), setGolden);
}

// Insertions stand where inserting them one after the other into the list
// puts them, whatever the order of their positions; removals go first and
// modifications follow.
TEST(TenorDeltaTest, InsertionsLandWhereOneByOneInsertsWouldPutThem)
{
    struct Case
    {
        const char* what;
        std::vector<std::wstring> list;
        std::vector<int32_t> positions;
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {"ascending", {L"A", L"B"}, {1, 3}, {L"0", L"A", L"1", L"B"}},
        {"all at the head", {L"A"}, {1, 1, 1}, {L"2", L"1", L"0", L"A"}},
        {"descending", {L"A", L"B"}, {3, 2, 1}, {L"2", L"A", L"1", L"B", L"0"}},
        {"each at the end", {L"A", L"B"}, {3, 4, 5}, {L"A", L"B", L"0", L"1", L"2"}},
        {"one place again and again", {L"A", L"B", L"C"}, {2, 2, 3, 2}, {L"A", L"3", L"1", L"2", L"0", L"B", L"C"}},
        {"into an empty list", {}, {1, 2, 1, 4, 2}, {L"2", L"4", L"0", L"1", L"3"}},
    };
    for (const Case& c : cases)
    {
        CTenorList list;
        for (size_t i = 0; i < c.list.size(); ++i)
            list.Add(static_cast<uint32_t>(i + 1), c.list[i]);
        CTenorListDelta delta;
        for (size_t i = 0; i < c.positions.size(); ++i)
            delta.GetInsertions().push_back({c.positions[i], static_cast<uint32_t>(100 + i), std::to_wstring(i)});
        list.Patch(delta);
        EXPECT_EQ(Names(list), c.expected) << c.what;
    }

    // Random positions, each within the list as it stands at its turn,
    // against inserting one after the other.
    std::mt19937 random(141);
    for (int round = 0; round < 200; ++round)
    {
        CTenorList list;
        std::vector<std::wstring> expected;
        for (size_t i = random() % 6; i != 0; --i)
        {
            list.Add(static_cast<uint32_t>(expected.size() + 1), L"k" + std::to_wstring(expected.size()));
            expected.push_back(L"k" + std::to_wstring(expected.size()));
        }
        CTenorListDelta delta;
        for (size_t i = random() % 13; i != 0; --i)
        {
            const auto position = static_cast<int32_t>(1 + random() % (expected.size() + 1));
            const std::wstring name = L"i" + std::to_wstring(delta.GetInsertions().size());
            delta.GetInsertions().push_back({position, 100, name});
            expected.insert(expected.begin() + (position - 1), name);
        }
        list.Patch(delta);
        ASSERT_EQ(Names(list), expected) << "round " << round;
    }

    // Removed ids go before the insertions count positions; modified
    // positions count them.
    CTenorList list;
    for (const wchar_t* name : {L"A", L"B", L"C"})
        list.Add(static_cast<uint32_t>(list.GetTenors().size() + 1), name);
    CTenorListDelta delta;
    delta.GetRemovals().insert(2);
    delta.GetInsertions().push_back({1, 10, L"X"});
    delta.GetInsertions().push_back({3, 11, L"Y"});
    delta.GetModifications().push_back({2, 12, L"Z"});
    list.Patch(delta);
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"X", L"Z", L"Y", L"C"}));
    EXPECT_EQ(list.GetTenors()[1].id, 12u);

    // An insertion beyond the list as it stands then fails after those
    // before it.
    CTenorListDelta beyond;
    beyond.GetInsertions().push_back({1, 20, L"first"});
    beyond.GetInsertions().push_back({7, 21, L"far"});
    beyond.GetInsertions().push_back({1, 22, L"never"});
    EXPECT_EQ(ErrorOf([&] { list.Patch(beyond); }), L"Failed to insert Tenor with ID 21 while executing CTenorList::Patch.");
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"first", L"X", L"Z", L"Y", L"C"}));
}

TEST(TenorDeltaTest, InsertingAtTheHeadCostsInProportionToTheTenors)
{
    const auto insertAtTheHead = [](uint32_t count) {
        auto delta = std::make_shared<CTenorListDelta>();
        for (uint32_t i = 0; i < count; ++i)
            delta->GetInsertions().push_back({1, i + 2, L"T"});
        return [delta, count] {
            CTenorList list;
            list.Add(1, L"last");
            list.Patch(*delta);
            ASSERT_EQ(count + 1, list.GetTenors().size());
            ASSERT_EQ(count + 1, list.GetTenors().front().id);
            ASSERT_EQ(L"last", list.GetTenors().back().name);
        };
    };
    constexpr uint32_t kSmall = 4000;
    const double ratio = testsupport::CostRatio(insertAtTheHead(kSmall), insertAtTheHead(8 * kSmall));
    EXPECT_LT(ratio, 20.0) << "eight times the tenors cost " << ratio << " times as much";
}

TEST(SequenceItemContainerDeltaTest, DiffAndPatch)
{
    // Old: 3 A, 5 B, 7 C, 9 D at positions 1 to 4. New: the lowest id gone,
    // B renamed, C removed, D kept, 11 E added, all renumbered from 1.
    const CSequenceItemContainer older = Container({{3, L"A"}, {5, L"B"}, {7, L"C"}, {9, L"D"}});
    const CSequenceItemContainer newer = Container({{5, L"B2"}, {9, L"D"}, {11, L"E"}});
    EXPECT_FALSE(older.Diff(older)->HasChanges());

    const auto delta = newer.Diff(older);
    ASSERT_EQ(delta->GetRemovals().size(), 2u);
    EXPECT_EQ(delta->GetRemovals()[0].second, 3u); // the lost lowest id comes first
    EXPECT_EQ(delta->GetRemovals()[1].second, 7u);
    EXPECT_EQ(delta->GetChanges(),
              CSequenceItemContainerDelta::ChangedLastPosition | CSequenceItemContainerDelta::ChangedMinId |
                  CSequenceItemContainerDelta::ChangedMaxId);

    CSequenceItemContainerDelta read;
    ASSERT_TRUE(Decode(Encode(*delta), read));
    CSequenceItemContainer patched = older;
    patched.Patch(read);
    EXPECT_EQ(Items(patched), (ItemList{{5, 1, L"B2"}, {9, 2, L"D"}, {11, 3, L"E"}}));
    EXPECT_EQ(patched.GetMinId(), 5u);
    EXPECT_EQ(patched.GetMaxId(), 11u);
    EXPECT_EQ(patched.FindItem(11)->GetName(), L"E");
    EXPECT_EQ(patched.FindItem(3), nullptr);
    EXPECT_FALSE(newer.Diff(patched)->HasChanges());

    // An insertion of an id that is held and not removed replaces the item;
    // a removal of an id nobody has changes nothing.
    CSequenceItemContainerDelta replace;
    auto copy = std::make_unique<CSequenceItem>(5, L"new B");
    copy->SetPosition(2);
    replace.GetInsertions().push_back(std::move(copy));
    replace.GetRemovals().emplace_back(0, 6);
    CSequenceItemContainer target = older;
    target.Patch(replace);
    EXPECT_EQ(Items(target), (ItemList{{3, 1, L"A"}, {5, 2, L"new B"}, {7, 3, L"C"}, {9, 4, L"D"}}));
}

TEST(SequenceItemContainerDeltaTest, DeltasThatDoNotFitAreRefused)
{
    const CSequenceItemContainer older = Container({{3, L"A"}, {5, L"B"}});
    const auto patchWith = [&](const std::function<void(CSequenceItemContainerDelta&)>& build) {
        CSequenceItemContainerDelta delta;
        build(delta);
        CSequenceItemContainer target = older;
        const std::wstring error = ErrorOf([&] { target.Patch(delta); });
        EXPECT_EQ(Items(target), Items(older)) << "changed by a refused delta";
        return error;
    };
    const auto item = [](uint32_t id, uint32_t position) {
        auto made = std::make_unique<CSequenceItem>(id, L"x");
        made->SetPosition(position);
        return made;
    };
    // A modification of an item not held.
    EXPECT_EQ(patchWith([](auto& d) { d.GetModifications().emplace_back(4, std::make_unique<CSequenceItemDelta>()); }),
              L"Failed to modify SequenceItem with ID 4 while executing CSequenceItemContainer::Patch.");
    // An item moved beyond the last position.
    EXPECT_EQ(patchWith([](auto& d) {
                  auto move = std::make_unique<CSequenceItemDelta>();
                  move->SetPosition(7);
                  d.GetModifications().emplace_back(5, std::move(move));
              }),
              L"Failed to modify SequenceItem with ID 5 while executing CSequenceItemContainer::Patch.");
    // An insertion onto a position already taken.
    EXPECT_EQ(patchWith([&](auto& d) {
                  d.SetLastPosition(3);
                  d.SetMaxId(8);
                  d.GetInsertions().push_back(item(8, 2));
              }),
              L"Failed to insert SequenceItem with ID 8 while executing CSequenceItemContainer::Patch.");
    // An insertion whose id lies outside the new id range.
    EXPECT_EQ(patchWith([&](auto& d) {
                  d.SetLastPosition(3);
                  d.GetInsertions().push_back(item(8, 3));
              }),
              L"Failed to insert SequenceItem with ID 8 while executing CSequenceItemContainer::Patch.");
    // A position left empty.
    EXPECT_EQ(patchWith([&](auto& d) {
                  d.SetLastPosition(4);
                  d.SetMaxId(8);
                  d.GetInsertions().push_back(item(8, 4));
              }),
              L"Failed to insert SequenceItemPosition with ID 3 while executing CSequenceItemContainer::Patch.");
    CSequenceItemContainerDelta version0;
    version0.SetVersion(0);
    CSequenceItemContainer target = older;
    EXPECT_EQ(ErrorOf([&] { target.Patch(version0); }),
              L"Invalid target SequenceItemContainer found while executing CSequenceItemContainer::Patch.Found target "
              L"SequenceItemContainer 1 while expecting SequenceItemContainer 0");
}

TEST(SequenceDeltaTest, UserDefinedSequences)
{
    auto older = MakeSequence(12, L"Months", {{3, L"Mar"}, {5, L"May"}});
    auto newer = MakeSequence(12, L"Months2", {{3, L"Mar"}, {5, L"May"}, {8, L"Aug"}});
    newer->GetTenors().Add(40, L"Front");
    const auto delta = newer->Diff(*older);
    EXPECT_TRUE(delta->HasChanges());

    CSequenceUserDefinedDelta read;
    const Bytes bytes = Encode(*delta);
    EXPECT_EQ(bytes.size(), delta->GetSerializedSize(CBlobField(nullptr, 3)));
    ASSERT_TRUE(Decode(bytes, read));
    older->Patch(read);
    EXPECT_EQ(Encode(*older), Encode(*newer));

    // Another kind of delta is refused before anything changes.
    class COtherDelta : public CSequenceDelta
    {
    public:
        COtherDelta() : CSequenceDelta(1) {}
        std::unique_ptr<CSequenceDelta> Clone() const override { return std::make_unique<COtherDelta>(*this); }
    };
    COtherDelta other;
    other.SetName(L"Other");
    EXPECT_EQ(ErrorOf([&] { older->Patch(other); }),
              L"Incompatible SequenceType found while executing CSequenceUserDefined::Patch.Found target SequenceType "
              L"User Defined Sequence while expecting SequenceType Unknown Sequence");
    EXPECT_EQ(older->GetName(), L"Months2");

    read.SetUserDefinedVersion(0);
    EXPECT_EQ(ErrorOf([&] { older->Patch(read); }),
              L"Invalid target SequenceUserDefinedVersion found while executing CSequenceUserDefined::Patch.Found "
              L"target SequenceUserDefinedVersion 1 while expecting SequenceUserDefinedVersion 0");
    read.SetUserDefinedVersion(1);
    read.SetVersion(0);
    EXPECT_EQ(ErrorOf([&] { older->Patch(read); }),
              L"Invalid target SequenceVersion found while executing CSequence::PatchInternal.Found target "
              L"SequenceVersion 1 while expecting SequenceVersion 0");
}
