// Broker price-format associations: the fall-back to the default broker, the
// blob form against hand-built bytes, and reading that adds.
#include "packages/BPFAssociation.h"
#include "staticdata/instruments/BPFAssociationCollection.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "tests/packages/StaticDataBytes.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace staticdatatest;

namespace
{
class CRecorder : public CBPFAssociationCollection::CBPFProcessor
{
public:
    void Process(uint32_t instrumentId, int32_t brokerId, int32_t priceFormatId) override
    {
        seen.emplace_back(instrumentId, brokerId, priceFormatId);
    }
    std::vector<std::tuple<uint32_t, int32_t, int32_t>> seen;
};

void Pair(Wire& w, uint32_t instrument, int32_t broker, int32_t format)
{
    w.Open().U8(1).U32(instrument).I32(broker).I32(format).Close();
}
}

TEST(BPFAssociationCollectionTest, LookupsFallBackToTheDefaultBroker)
{
    CBPFAssociationCollection associations;
    associations.SetDefaultBrokerId(1);
    associations.SetDefault(10, 100);
    associations.Set(10, 7, 107);
    associations.Set(20, 7, 207);

    EXPECT_EQ(associations.GetFormat(10, 7), 107);
    EXPECT_EQ(associations.GetFormat(10, 8), 100);
    EXPECT_EQ(associations.GetFormat(20, 8), -1);
    EXPECT_EQ(associations.GetFormat(30, 1), -1);
    EXPECT_EQ(associations.GetDefaultFormat(10), 100);
    EXPECT_TRUE(associations.HasDefault(10));
    EXPECT_FALSE(associations.HasDefault(20));

    associations.Set(10, 7, 117);
    EXPECT_EQ(associations.GetFormat(10, 7), 117);
    EXPECT_FALSE(associations.Remove(20, 8));
    EXPECT_TRUE(associations.Remove(20, 7));
    EXPECT_FALSE(associations.Exists(20, 7));

    CRecorder all;
    associations.ForEach(all);
    EXPECT_EQ(all.seen.size(), 2u);
    CRecorder one;
    associations.ForEachOfInstrument(10, one);
    EXPECT_EQ(one.seen, (decltype(one.seen){{10, 1, 100}, {10, 7, 117}}));

    auto clone = associations.Clone();
    associations.Clear();
    EXPECT_EQ(associations.GetDefaultBrokerId(), 1);
    EXPECT_EQ(associations.GetFormat(10, 7), -1);
    EXPECT_EQ(clone->GetFormat(10, 7), 117);
}

TEST(BPFAssociationCollectionTest, BlobFormOrdersInstrumentsThenBrokers)
{
    CBPFAssociationCollection associations;
    associations.SetDefaultBrokerId(3);
    associations.Set(20, 9, 4);
    associations.Set(10, 9, 2);
    associations.Set(20, -1, 3);
    associations.Set(10, 1, 1);

    Wire w;
    w.Open().U8(2).U32(4);
    Pair(w, 10, 1, 1);
    Pair(w, 10, 9, 2);
    Pair(w, 20, -1, 3);
    Pair(w, 20, 9, 4);
    w.I32(3).Close();
    const Bytes golden = w;
    EXPECT_EQ(golden.size(), 13u + 4 * 17);
    EXPECT_EQ(Encode(associations), golden);

    // Reading adds to what is there.
    CBPFAssociationCollection read;
    read.Set(30, 1, 5);
    ASSERT_TRUE(Decode(golden, read));
    EXPECT_EQ(read.GetDefaultBrokerId(), 3);
    EXPECT_EQ(read.GetFormat(30, 1), 5);
    EXPECT_EQ(read.GetFormat(20, 9), 4);

    // Version 1 has no default broker; a failed read keeps the pairs before
    // the failure.
    Wire version1;
    version1.Open().U8(1).U32(1);
    Pair(version1, 10, 1, 1);
    version1.Close();
    CBPFAssociationCollection older;
    older.SetDefaultBrokerId(8);
    ASSERT_TRUE(Decode(version1, older));
    EXPECT_EQ(older.GetDefaultBrokerId(), 8);

    Wire broken;
    broken.Open().U8(2).U32(3);
    Pair(broken, 10, 1, 1);
    broken.Open().U8(0).U32(11).I32(1).I32(1).Close();
    broken.Close();
    CBPFAssociationCollection partial;
    EXPECT_FALSE(Decode(broken, partial));
    EXPECT_TRUE(partial.Exists(10, 1));
    EXPECT_FALSE(partial.Exists(11, 1));
}

TEST(BPFAssociationCollectionTest, DefaultsFromTheInstruments)
{
    CInstCollection collection;
    collection.ResetIdCounters();
    for (uint32_t id : {1u, 2u})
    {
        std::unique_ptr<CInstTypeBase> instrument =
            std::make_unique<CInstTypeAtomic>(id, L"c" + std::to_wstring(id), L"n" + std::to_wstring(id));
        instrument->SetPriceFormatId(static_cast<int32_t>(40 + id));
        ASSERT_TRUE(collection.AddInstrument(instrument));
    }
    CBPFAssociationCollection associations;
    associations.Set(9, 9, 9);
    FillDefaultAssociations(associations, collection, 5);
    EXPECT_EQ(associations.GetDefaultBrokerId(), 5);
    EXPECT_FALSE(associations.Exists(9, 9));
    EXPECT_EQ(associations.GetFormat(2, 77), 42);

    // The element record on its own.
    const CBPFAssociation one(7, -2, 3);
    const Bytes bytes = Encode(one);
    EXPECT_EQ(bytes, Bytes(Wire().Open().U8(1).U32(7).I32(-2).I32(3).Close()));
    CBPFAssociation read;
    ASSERT_TRUE(Decode(bytes, read));
    EXPECT_EQ(read, one);
}
