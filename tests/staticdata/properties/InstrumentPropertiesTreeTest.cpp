// The instrument properties tree: resolution through the control tree's
// levels, the cache of resolved records, rebuilding, and the accessors.
#include "staticdata/properties/InstrumentPropertiesTree.h"

#include "tests/staticdata/InstrumentPropertiesTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace propertiestest;
using InstrumentProperties::CPrice;
using InstrumentProperties::CQuantity;

namespace
{
class InstrumentPropertiesTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitialiseRecords();
        FillCollection(collection);
    }

    // The records of the precedence table; each carries its own auxiliary
    // bit and a definition value naming it.
    static CRecordList PrecedenceRecords()
    {
        CRecordList records;
        records.push_back(Marked(Locator(kAny, 0, 0, 0, 0), 1, 0x1));            // every instrument
        records.push_back(Marked(Locator(1, 0, 0, 0, 0), 2, 0x2));               // instrument 1
        records.push_back(Marked(Locator(7, 0, kAny, kAny, kAny), 3, 0x4));      // 7, every sequence
        records.push_back(Marked(Locator(7, 0x1, 12, kAny, kAny), 4, 0x8));      // 7 on sequence 12, every kind
        records.push_back(Marked(Locator(7, 0x105, 12, 3, 7), 5, 0x10));        // single periods 3 to 7
        records.push_back(Marked(Locator(7, 0x105, 12, 5, 9), 6, 0x20));        // single periods 5 to 9
        records.push_back(Marked(Locator(7, 0x40D, 12, 3, 7), 7, 0x40));         // ranges within 3 to 7
        records.push_back(Marked(Locator(7, 0x1, 0, kAny, kAny), 8, 0x80));      // 7 on sequence 0 only
        return records;
    }

    CInstCollection collection;
};

TEST_F(InstrumentPropertiesTreeTest, ResolutionPrecedence)
{
    CInstrumentPropertiesTree tree(collection);
    ASSERT_TRUE(tree.Rebuild(PrecedenceRecords()));

    struct Case
    {
        CInstLocator locator;
        uint32_t applied; // the auxiliary bits of the records laid over it
        int32_t winner;   // the definition value of the most specific one
    };
    const Case cases[] = {
        {Locator(1, 0, 0, 0, 0), 0x1 | 0x2, 2},
        {Locator(99, 0, 0, 0, 0), 0x1, 1},                           // unknown: the all-instruments record
        {Locator(7, 0x105, 12, 6, 0), 0x1 | 0x4 | 0x8 | 0x10, 5},    // first matching range only
        {Locator(7, 0x105, 12, 8, 0), 0x1 | 0x4 | 0x8 | 0x20, 6},
        {Locator(7, 0x105, 12, 2, 0), 0x1 | 0x4 | 0x8, 4},           // no range covers item 2
        {Locator(7, 0x40D, 12, 4, 6), 0x1 | 0x4 | 0x8 | 0x40, 7},    // a range inside [3, 7]
        {Locator(7, 0x40D, 12, 2, 6), 0x1 | 0x4 | 0x8, 4},           // reaches outside it
        {Locator(7, 0x20D, 12, 4, 6), 0x1 | 0x4 | 0x8, 4},           // spreads have no range records
        {Locator(7, 0x1, 12, 6, 0), 0x1 | 0x4 | 0x8, 4},             // no period: kind 0 and no range
        {Locator(7, 0x105, 12, kAny, kAny), 0x1 | 0x4 | 0x8, 4},     // any items: the all-items record
        {Locator(7, 0x105, 13, 6, 0), 0x1 | 0x4, 3},                 // another sequence
        {Locator(7, 0x105, 0, 6, 0), 0x1 | 0x4 | 0x80, 8},           // sequence 0
    };
    for (const Case& c : cases)
    {
        const CRecord& record = tree.GetRecord(c.locator);
        SCOPED_TRACE(c.locator.ToString());
        EXPECT_EQ(record.AuxiliaryMask, c.applied);
        EXPECT_EQ(record.DefinitionValue, c.winner);
        EXPECT_EQ(record.Locator, c.locator);
        EXPECT_EQ(record.SectionMask, InstrumentProperties::InstrumentDefinition);
        EXPECT_EQ(record.PriceTick, CPrice(1, 100)); // defined nowhere: the default
    }
}

TEST_F(InstrumentPropertiesTreeTest, SpecificSectionsWinAndLaterRecordsReplaceEarlier)
{
    CRecordList records;
    auto general = Marked(Locator(kAny, 0, 0, 0, 0), 1, 0x1);
    general->SectionMask |= InstrumentProperties::Prices;
    general->PriceTick = CPrice(1, 4);
    general->OwnerServerId = 5;
    records.push_back(std::move(general));
    auto specific = Marked(Locator(1, 0, 0, 0, 0), 2, 0x2);
    specific->OwnerServerId = 6;
    records.push_back(std::move(specific));
    // A second record on the path of the first replaces it; the wildcard
    // instrument's other ids are ignored.
    auto replacing = Marked(Locator(kAny, 0x105, 12, 3, 7), 9, 0x100);
    replacing->SectionMask |= InstrumentProperties::Prices;
    replacing->PriceTick = CPrice(1, 8);
    records.push_back(std::move(replacing));
    // Excluded settings are reset as records are taken in.
    auto negotiating = Marked(Locator(7, 0, kAny, kAny, kAny), 3, 0x4);
    negotiating->SectionMask |= InstrumentProperties::Negotiation;
    negotiating->NegotiationMode = 4;
    records.push_back(std::move(negotiating));
    CInstrumentPropertiesTree tree(collection);
    ASSERT_TRUE(tree.Rebuild(records));

    const CRecord& atomic = tree.GetRecord(Locator(1, 0, 0, 0, 0));
    EXPECT_EQ(atomic.AuxiliaryMask, 0x102u);
    EXPECT_EQ(atomic.DefinitionValue, 2);
    EXPECT_EQ(atomic.PriceTick, CPrice(1, 8));
    EXPECT_EQ(atomic.OwnerServerId, 6); // that of the last record applied
    EXPECT_EQ(atomic.SectionMask, InstrumentProperties::InstrumentDefinition | InstrumentProperties::Prices);
    const CRecord& sequential = tree.GetRecord(Locator(7, 0x105, 12, 3, 0));
    EXPECT_EQ(sequential.NegotiationMode, 0);
    EXPECT_EQ(sequential.SectionMask & InstrumentProperties::Negotiation, 0u);

    CRecordList stored;
    ASSERT_TRUE(tree.CollectRecords(stored));
    ASSERT_EQ(stored.size(), 3u); // in key order: instrument 1, 7, then the wildcard
    EXPECT_EQ(stored[0]->DefinitionValue, 2);
    EXPECT_EQ(stored[1]->DefinitionValue, 3);
    EXPECT_EQ(stored[2]->DefinitionValue, 9);
    EXPECT_EQ(records.size(), 4u); // the caller's records stay
}

TEST_F(InstrumentPropertiesTreeTest, OneCachedRecordPerEquivalentLocator)
{
    CInstrumentPropertiesTree tree(collection);
    // An empty tree: the default record with the asked locator.
    const CInstLocator asked = Locator(7, 0x105, 12, 3, 0);
    const CRecord& first = tree.GetRecord(asked);
    CRecord expected;
    expected.Locator = asked;
    EXPECT_EQ(first, expected);

    // Ids the flags do not name, and the copy of the sequence id, are not
    // part of the key.
    CInstLocator equivalent = Locator(7, 0x105, 12, 3, 44);
    const auto image = Locator(7, 0x105, 12, 3, 44).GetRawImage();
    std::array<uint8_t, 24> changed = image;
    changed[12] = 99; // the copy of the sequence id
    ASSERT_TRUE(equivalent.SetFromRawImage(changed.data(), changed.size()));
    EXPECT_EQ(&tree.GetRecord(equivalent), &first);
    EXPECT_NE(&tree.GetRecord(Locator(7, 0x105, 12, 5, 0)), &first);
    EXPECT_EQ(&tree.GetRecord(Locator(1, 0, 5, 6, 7)), &tree.GetRecord(Locator(1, 0, 0, 0, 0)));

    // Many readers at once resolve each locator once.
    std::vector<std::vector<const CRecord*>> seen(4);
    std::vector<std::thread> readers;
    for (auto& mine : seen)
        readers.emplace_back([&tree, &mine] {
            for (uint32_t item = 1; item <= 200; ++item)
                mine.push_back(&tree.GetRecord(Locator(7, 0x105, 12, item, 0)));
        });
    for (auto& reader : readers)
        reader.join();
    for (const auto& mine : seen)
        EXPECT_EQ(mine, seen[0]);
    EXPECT_EQ(std::set<const CRecord*>(seen[0].begin(), seen[0].end()).size(), 200u);

    // A rebuild empties the cache: the next request resolves afresh.
    CRecordList records;
    records.push_back(Marked(Locator(7, 0, kAny, kAny, kAny), 3, 0x4));
    const GUID before = tree.GetVersionGuid();
    ASSERT_TRUE(tree.Rebuild(records));
    EXPECT_NE(tree.GetVersionGuid(), before);
    EXPECT_EQ(tree.GetRecord(asked).DefinitionValue, 3);
}

TEST_F(InstrumentPropertiesTreeTest, RefusedRebuildKeepsTheHeldSet)
{
    CInstrumentPropertiesTree tree(collection);
    CRecordList held;
    held.push_back(Marked(Locator(1, 0, 0, 0, 0), 2, 0x2));
    ASSERT_TRUE(tree.Rebuild(held));
    GUID version{};
    version.Data1 = 42;
    tree.SetVersionGuid(version);
    const CRecord& before = tree.GetRecord(Locator(1, 0, 0, 0, 0));

    CRecordList refused;
    refused.push_back(Marked(Locator(kAny, 0, 0, 0, 0), 1, 0x1));
    refused.push_back(Marked(Locator(50, 0, 0, 0, 0), 5, 0x10)); // not in the collection
    refused.push_back(nullptr);
    EXPECT_FALSE(tree.Rebuild(refused));
    EXPECT_EQ(tree.GetVersionGuid(), version);
    EXPECT_EQ(&tree.GetRecord(Locator(1, 0, 0, 0, 0)), &before);
    EXPECT_EQ(before.DefinitionValue, 2);
    EXPECT_EQ(tree.GetRecord(Locator(99, 0, 0, 0, 0)).AuxiliaryMask, 0u);

    tree.Clear();
    EXPECT_NE(tree.GetVersionGuid(), version);
    EXPECT_EQ(tree.GetRecord(Locator(1, 0, 0, 0, 0)).DefinitionValue, 1);
    CRecordList none;
    EXPECT_TRUE(tree.CollectRecords(none));
    EXPECT_TRUE(none.empty());
}

TEST_F(InstrumentPropertiesTreeTest, Accessors)
{
    auto record = std::make_unique<CRecord>();
    record->Locator = Locator(1, 0, 0, 0, 0);
    record->SectionMask = InstrumentProperties::Prices | InstrumentProperties::ManualDealQuantities |
                          InstrumentProperties::CorePropertyFlags | InstrumentProperties::InstrumentDefinition;
    record->PropertyFlags = InstrumentProperties::Flags::TRADEABLE | InstrumentProperties::Flags::ENABLE_FOK;
    record->UseManualDealQuantities = true;
    record->ManualMinQuantity = CQuantity(5);
    record->ManualMaxQuantity = CQuantity(50);
    record->ManualDefaultQuantity = CQuantity(7);
    record->ManualQuantityIncrement = CQuantity(1, 2);
    record->AllowedPriceStates = 0x3;
    record->PriceRangeLevels[0] = CPrice(9); // not read: levels come from the ticks
    record->PriceRangeTicks[0] = 4;
    record->PriceStepping.SetDefaultStep(CPrice(1, 4));
    record->DefinitionText = L"Baseload";
    record->PriceFormats = FormatsImage(3, 44);
    CRecordList records;
    records.push_back(std::move(record));
    CInstrumentPropertiesTree tree(collection);
    ASSERT_TRUE(tree.Rebuild(records));

    const CInstLocator one = Locator(1, 0, 0, 0, 0);
    const CInstLocator other = Locator(99, 0, 0, 0, 0);
    EXPECT_EQ(tree.GetQuantityLimits(one, false), std::make_pair(CQuantity(5), CQuantity(50)));
    EXPECT_EQ(tree.GetQuantityLimits(one, true), std::make_pair(CQuantity(1), CQuantity(32000)));
    EXPECT_EQ(tree.GetQuantityLimits(other, false), std::make_pair(CQuantity(1), CQuantity(32000)));
    EXPECT_EQ(tree.GetDefaultQuantity(one, false), CQuantity(7));
    EXPECT_EQ(tree.GetQuantityIncrement(one, false), CQuantity(1, 2));
    EXPECT_EQ(tree.GetQuantityIncrement(one, true), CQuantity(1));

    EXPECT_TRUE(tree.HasPropertyFlags(other, 0)); // without the flags section too
    EXPECT_TRUE(tree.HasPropertyFlags(one, InstrumentProperties::Flags::ENABLE_FOK | 0x1));
    EXPECT_FALSE(tree.HasPropertyFlags(one, InstrumentProperties::Flags::ENABLE_AON | 0x1));
    EXPECT_TRUE(tree.HasExtendedFlags(one, 0x2));
    EXPECT_FALSE(tree.HasExtendedFlags(one, 0x4));

    const auto levels = tree.GetPriceRangeLevels(one);
    EXPECT_EQ(levels[0], CPrice(1));
    EXPECT_EQ(levels[1], CPrice(25, 4));
    const auto defaults = tree.GetPriceRangeLevels(other);
    EXPECT_EQ(defaults, (std::array<CPrice, 5>{CPrice(1, 2), CPrice(1, 4), CPrice(1, 10), CPrice(1, 20),
                                               CPrice(1, 100)}));
    EXPECT_EQ(tree.GetRationalPair(other), std::make_pair(CPrice(-1000000000), CPrice(1000000000)));
    EXPECT_EQ(tree.GetDefinitionText(one), L"Baseload");
    EXPECT_EQ(tree.GetPriceFormats(one).GetPrimaryFormatId(), 44);
    EXPECT_EQ(tree.GetPriceFormats(other).GetPrimaryFormatId(), PrcFmt::CDataTypeDefCollection().GetPrimaryFormatId());

    // The interface the price fields read through.
    IInstrumentPropertiesSource& source = tree;
    EXPECT_EQ(&source.GetRecord(one), &tree.GetRecord(one));
}

TEST_F(InstrumentPropertiesTreeTest, NodeOperations)
{
    InstrumentProperties::CNodeRoot root;
    const auto insert = [&](std::unique_ptr<CRecord> record) { return root.Insert(*record, collection); };
    ASSERT_TRUE(insert(Marked(Locator(1, 0, 0, 0, 0), 2, 0x2)));
    ASSERT_TRUE(insert(Marked(Locator(7, 0x105, 12, 3, 7), 5, 0x10)));
    ASSERT_TRUE(insert(Marked(Locator(7, 0x105, 12, 5, 9), 6, 0x20)));
    ASSERT_TRUE(insert(Marked(Locator(kAny, 0, 0, 0, 0), 1, 0x1)));
    EXPECT_FALSE(insert(Marked(Locator(50, 0, 0, 0, 0), 9, 0x1)));

    // The record at exactly a path.
    CRecord exact;
    exact.Locator = Locator(7, 0x105, 12, 5, 9);
    ASSERT_TRUE(root.GetExact(exact));
    EXPECT_EQ(exact.DefinitionValue, 6);
    exact.Locator = Locator(7, 0x105, 12, 6, 0);
    EXPECT_FALSE(root.GetExact(exact));

    // The wildcard's record, then every range record of the locator's branch.
    CRecord probe;
    probe.Locator = Locator(7, 0x105, 12, 6, 0);
    CRecordList collected;
    root.CollectForLocator(probe, collected);
    ASSERT_EQ(collected.size(), 3u);
    EXPECT_EQ(collected[0]->DefinitionValue, 1);
    EXPECT_EQ(collected[1]->DefinitionValue, 5);
    EXPECT_EQ(collected[2]->DefinitionValue, 6);

    // A copy is deep; the root itself has none.
    EXPECT_EQ(root.Clone(), nullptr);
    const auto& children = root.GetChildren();
    auto copy = children.at(7)->Clone();
    ASSERT_NE(copy, nullptr);
    CRecord resolved;
    resolved.Locator = Locator(7, 0x105, 12, 8, 0);
    copy->Resolve(resolved);
    EXPECT_EQ(resolved.DefinitionValue, 6);

    // A visitor of sequence-type nodes stops at them.
    struct CCounter : CInstCtrlTreeVisitor<CInstControlNodeSequenceType<CRecord>>
    {
        void Visit(CInstControlNodeSequenceType<CRecord>& node) override
        {
            ++visits;
            EXPECT_EQ(node.GetChildren().size(), 1u);
        }
        int visits = 0;
    } counter;
    root.Accept(counter);
    EXPECT_EQ(counter.visits, 1);

    // Removing leaves takes out the nodes that become empty.
    CRecord gone;
    gone.Locator = Locator(7, 0x105, 12, 3, 7);
    EXPECT_TRUE(root.Remove(gone));
    EXPECT_TRUE(root.GetChildren().count(7));
    gone.Locator = Locator(7, 0x105, 12, 5, 9);
    EXPECT_TRUE(root.Remove(gone));
    EXPECT_FALSE(root.GetChildren().count(7));
    EXPECT_FALSE(root.Remove(gone));
    EXPECT_FALSE(root.IsEmpty());
}
}
