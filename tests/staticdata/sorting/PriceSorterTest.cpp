// Price sorters: their section, copies and sameness, the sorters database,
// and the sorter list package as received.

#include "tests/staticdata/SortTesting.h"

#include "packages/NetPackageFactory.h"
#include "records/BlobField.h"
#include "records/SerializerContainer.h"
#include "staticdata/sorting/PriceSortersDB.h"
#include "staticdata/tradingdb/StaticDataPackageKinds.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

using namespace PriceSorting;
using namespace sorttest;
using testsupport::CWireBytes;

namespace
{
// A sorter's section by hand: version, id, second value, texts, then an
// algorithm holding one ascending PriceValue node.
Bytes SorterBytes(uint8_t version, int32_t id, const std::wstring& name, const Bytes& tail = {})
{
    return CWireBytes()
        .Open()
        .U8(version)
        .I32(id)
        .I32(-4)
        .Text(name)
        .Text(L"d")
        .Open().U8(2).Open().U8(1).U32(1).I32(PriceValue).U32(13).U8(1).U32(0).U32(0).U32(0).Close().Close()
        .Append(tail)
        .Close()
        .Get();
}

CPriceSorter Named(int32_t id, const std::wstring& name)
{
    return CPriceSorter(id, name, L"");
}
}

TEST(PriceSorterTest, EmptySorterIs35Bytes)
{
    CPriceSorter sorter;
    sorter.SetId(7);
    Bytes expected{0x1F, 0, 0, 0, 3, 7, 0, 0, 0};
    expected.insert(expected.end(), 12, 0); // second value, empty name, empty description
    expected.insert(expected.end(), {0x0A, 0, 0, 0, 2, 5, 0, 0, 0, 1, 0, 0, 0, 0});
    ASSERT_EQ(expected.size(), 35u);
    EXPECT_EQ(WriteSection(sorter), expected);
    CPriceSorter read;
    ASSERT_TRUE(ReadSection(read, expected));
    EXPECT_TRUE(read == sorter);
}

TEST(PriceSorterTest, VersionsAndFailedReads)
{
    CPriceSorter sorter;
    ASSERT_TRUE(ReadSection(sorter, SorterBytes(3, 12, L"Best")));
    EXPECT_EQ(sorter.GetId(), 12);
    EXPECT_EQ(sorter.GetSecondValue(), -4);
    EXPECT_EQ(sorter.GetName(), L"Best");
    EXPECT_EQ(sorter.GetDescription(), L"d");
    ASSERT_EQ(sorter.GetAlgorithm().GetRoot().GetCount(), 1u);
    EXPECT_EQ(WriteSection(sorter), SorterBytes(3, 12, L"Best"));

    // A later version's appended bytes are skipped.
    CPriceSorter later;
    ASSERT_TRUE(ReadSection(later, SorterBytes(4, 13, L"Next", {1, 2, 3})));
    EXPECT_EQ(later.GetId(), 13);

    // Version 2, an algorithm of version 1 or a cut section leave the sorter
    // as it was.
    EXPECT_FALSE(ReadSection(sorter, SorterBytes(2, 99, L"Old")));
    Bytes oldAlgorithm = SorterBytes(3, 99, L"Old");
    oldAlgorithm[4 + 1 + 8 + 10 + 6 + 4] = 1;
    EXPECT_FALSE(ReadSection(sorter, oldAlgorithm));
    const Bytes whole = SorterBytes(3, 99, L"Old");
    EXPECT_FALSE(ReadSection(sorter, Bytes(whole.begin(), whole.end() - 2)));
    EXPECT_EQ(sorter.GetId(), 12);
    EXPECT_EQ(sorter.GetName(), L"Best");
}

TEST(PriceSorterTest, CopiesAreDeepAndCompareWhole)
{
    CPriceSorter source;
    ASSERT_TRUE(ReadSection(source, SorterBytes(3, 12, L"Best")));
    CPriceSorter copy(source);
    EXPECT_TRUE(copy == source);
    EXPECT_NE(&copy.GetAlgorithm(), &source.GetAlgorithm());
    CPriceSorter assigned;
    assigned = source;
    EXPECT_TRUE(assigned == source);

    // A change of the copy's tree leaves the source alone.
    const_cast<ISortNodeContainer&>(copy.GetAlgorithm().GetRoot()).AddNode(1, Quantity);
    EXPECT_FALSE(copy == source);
    EXPECT_EQ(source.GetAlgorithm().GetRoot().GetCount(), 1u);

    CPriceSorter other(source);
    other.SetSecondValue(0);
    EXPECT_FALSE(other == source);
}

TEST(PriceSortersDBTest, FindReplaceRemoveSwap)
{
    CPriceSortersDB db;
    EXPECT_EQ(db.FindSorter(1), nullptr);
    const uint64_t start = db.GetRevision();
    db.AddSorter(Named(1, L"first"));
    db.AddSorter(Named(2, L"two"));
    db.AddSorter(Named(1, L"second"));
    ASSERT_NE(db.FindSorter(1), nullptr);
    EXPECT_EQ(db.FindSorter(1)->GetName(), L"first");

    db.ReplaceSorter(Named(1, L"third"));
    ASSERT_EQ(db.GetSorters().size(), 3u);
    EXPECT_EQ(db.GetSorters()[0].GetName(), L"two");
    EXPECT_EQ(db.FindSorter(1)->GetName(), L"second");
    EXPECT_EQ(db.GetSorters()[2].GetName(), L"third");
    // Replacing a sorter with itself.
    db.ReplaceSorter(*db.FindSorter(2));
    EXPECT_EQ(db.GetSorters().back().GetName(), L"two");

    db.RemoveSorter(1);
    db.RemoveSorter(42);
    ASSERT_EQ(db.GetSorters().size(), 2u);
    EXPECT_EQ(db.FindSorter(1)->GetName(), L"third");

    CPriceSorterVector loaded{Named(5, L"five")};
    const uint64_t before = db.GetRevision();
    db.SwapSorters(loaded);
    EXPECT_EQ(loaded.size(), 2u);
    EXPECT_EQ(db.FindSorter(1), nullptr);
    EXPECT_EQ(db.FindSorter(5)->GetName(), L"five");
    EXPECT_GT(db.GetRevision(), before);
    EXPECT_GT(before, start);
}

TEST(PriceSorterListTest, ReceivedThroughTheFactory)
{
    CorePackageTypes::INetPackageFactory factory;
    RegisterStaticDataPackageKinds(factory);
    CSerializerContainer serializers;
    const auto receive = [&](const Bytes& body) {
        CorePackageTypes::CPackagePtr made;
        factory.Create(made, CorePackageTypes::PackageKey(3, 55), body.data(), static_cast<uint32_t>(body.size()),
                       serializers, 3);
        return boost::static_pointer_cast<CPriceSorterListPackage>(made);
    };

    const auto list = receive(CWireBytes().I32(2).Append(SorterBytes(3, 1, L"a")).Append(SorterBytes(3, 2, L"b")));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetRecords().size(), 2u);
    EXPECT_EQ(list->GetRecords()[1].GetName(), L"b");

    // A count the body cannot hold fails before room is made for it; a
    // count of 3 with two sorters fails at the third.
    EXPECT_THROW(receive(CWireBytes().I32(0x7FFFFFFF).Append(SorterBytes(3, 1, L"a"))),
                 CPriceSorterListPackage::XBadPackageData);
    EXPECT_THROW(receive(CWireBytes().I32(3).Append(SorterBytes(3, 1, L"a")).Append(SorterBytes(3, 2, L"b"))),
                 CorePackageTypes::CPackage::XBadPackageData);
}
