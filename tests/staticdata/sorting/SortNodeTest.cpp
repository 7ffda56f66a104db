// Sort nodes: how each kind compares two records, the node list's order and
// its final tie-break, sameness, the list operations, and the byte forms.

#include "tests/staticdata/SortTesting.h"

#include "records/BlobField.h"
#include "staticdata/sorting/PriceAttributeBasedSortNode.h"
#include "staticdata/sorting/SortNodeList.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

using namespace PriceSorting;
using namespace sorttest;
using testsupport::CWireBytes;

namespace
{
// The 17-byte section of a scalar node.
CWireBytes& Scalar(CWireBytes& bytes, bool alignable = false, bool descending = false)
{
    return bytes.U32(13).U8(1).U32(0).U32(alignable).U32(descending);
}

template <typename Interface> Interface& As(CSortNode* node)
{
    return dynamic_cast<Interface&>(*node);
}

CSortNodeList ListOf(std::initializer_list<ESortNodeType> types)
{
    CSortNodeList list;
    for (ESortNodeType type : types)
        list.AddNode(list.GetCount(), type);
    return list;
}
}

TEST(SortNodeTest, ScalarNodeSectionIs17Bytes)
{
    CSortNodeList list = ListOf({PriceValue});
    EXPECT_EQ(list.GetNode(0)->GetSerialisedSize(), 17u);
    CWireBytes expected;
    expected.U32(26).U8(1).U32(1).I32(PriceValue);
    Scalar(expected);
    ASSERT_EQ(WriteSection(list), expected.Get());
    EXPECT_EQ(Bytes(expected.Get().end() - 17, expected.Get().end()),
              (Bytes{0x0D, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(SortNodeTest, FirmSwitchListIs56Bytes)
{
    CSortNodeList list = ListOf({PriceIsFirm});
    list.GetNode(0)->GetContainer()->AddNode(0, PriceValue);
    CWireBytes expected;
    expected.U32(0x34).U8(1).U32(1).U32(2).U32(0x27).U8(1).U32(0).U32(0x1A).U8(1).U32(1).U32(8);
    Scalar(expected).U32(0);
    ASSERT_EQ(expected.Size(), 56u);
    EXPECT_EQ(WriteSection(list), expected.Get());

    CSortNodeList read;
    ASSERT_TRUE(ReadSection(read, expected));
    EXPECT_TRUE(read.IsSameAs(list));
    EXPECT_EQ(read.GetNode(0)->GetContainer()->GetNode(0)->GetType(), PriceValue);
}

TEST(SortNodeTest, EveryKindRoundTripsWithItsSettings)
{
    CSortNodeList list = ListOf({PriceAttribute, Quantity, SystemRank, PriceIsNotTradable});
    auto& attribute = As<CPriceAttributeBasedSortNode>(list.GetNode(0));
    attribute.SetAttributeIndex(3);
    attribute.SetSides(2);
    attribute.SetDescending(true);
    As<IConfigurableSortAlignability>(list.GetNode(1)).SetAlignable(true);
    As<IConfigurableSortAlignability>(list.GetNode(3)).SetAlignable(true);
    list.GetNode(3)->GetContainer()->AddNode(0, LastModified);
    EXPECT_EQ(list.GetNode(0)->GetSerialisedSize(), 30u);
    EXPECT_EQ(list.GetNode(2)->GetSerialisedSize(), 8u);
    EXPECT_EQ(list.GetSerialisedSize(), 9u + 4 * 4 + 30 + 17 + 8 + (13 + 9 + 4 + 17));

    const Bytes bytes = WriteSection(list);
    CSortNodeList read;
    ASSERT_TRUE(ReadSection(read, bytes));
    EXPECT_TRUE(read.IsSameAs(list));
    const auto& readAttribute = As<CPriceAttributeBasedSortNode>(read.GetNode(0));
    EXPECT_EQ(readAttribute.GetAttributeIndex(), 3u);
    EXPECT_EQ(readAttribute.GetSides(), 2);
    EXPECT_TRUE(readAttribute.IsDescending());
    EXPECT_TRUE(As<IConfigurableSortAlignability>(read.GetNode(3)).IsAlignable());
    EXPECT_EQ(WriteSection(read), bytes);
}

TEST(SortNodeTest, UnreadableListsFail)
{
    const auto listOf = [](int32_t type, const Bytes& node) {
        return CWireBytes().Section(CWireBytes().U8(1).U32(1).I32(type).Append(node)).Get();
    };
    CWireBytes scalar;
    Scalar(scalar);
    // Attribute section of version 1: no sides, read as 4.
    const Bytes attributeV1 = CWireBytes().Open().U8(1).Append(scalar.Get()).U32(5).Close();

    struct Case
    {
        const char* what;
        Bytes bytes;
        bool reads;
    };
    const Case cases[] = {
        {"type 0", listOf(0, scalar), false},
        {"type 16", listOf(16, scalar), false},
        {"list version 0", CWireBytes().Section(CWireBytes().U8(0).U32(0)), false},
        {"scalar version 0", listOf(PriceValue, CWireBytes().U32(13).U8(0).U32(0).U32(0).U32(0)), false},
        {"scalar version 7", listOf(PriceValue, CWireBytes().U32(13).U8(7).U32(0).U32(0).U32(0)), true},
        {"count beyond the data", CWireBytes().Section(CWireBytes().U8(1).U32(0xFFFFFFFF)), false},
        {"cut node", listOf(Quantity, CWireBytes().U32(13).U8(1).U32(0)), false},
        {"attribute version 1", listOf(PriceAttribute, attributeV1), true},
    };
    for (const Case& c : cases)
    {
        CSortNodeList list;
        EXPECT_EQ(ReadSection(list, c.bytes), c.reads) << c.what;
    }
    CSortNodeList list;
    ASSERT_TRUE(ReadSection(list, listOf(PriceAttribute, attributeV1)));
    EXPECT_EQ(As<CPriceAttributeBasedSortNode>(list.GetNode(0)).GetSides(), 4);
    EXPECT_EQ(As<CPriceAttributeBasedSortNode>(list.GetNode(0)).GetAttributeIndex(), 5u);
}

TEST(SortNodeTest, NestingIsBoundedWhenRead)
{
    // Switch nodes nested n deep, each list holding the next switch.
    const auto nested = [](unsigned depth) {
        CSortNodeList root;
        ISortNodeContainer* list = &root;
        for (unsigned i = 0; i < depth; ++i)
            list = list->AddNode(0, PriceIsFirm)->GetContainer();
        return WriteSection(root);
    };
    CSortNodeList list;
    EXPECT_TRUE(ReadSection(list, nested(CSortNodeList::kMaximumDepth - 1)));
    EXPECT_FALSE(ReadSection(list, nested(CSortNodeList::kMaximumDepth)));
}

TEST(SortNodeTest, EmptyListOrdersByLocatorAlone)
{
    const CSortNodeList list;
    const CZQRecord a = Price({.price = 200, .order = 9, .engine = 1});
    const CZQRecord b = Price({.price = 100, .order = 1, .engine = 2});
    const CZQRecord c = Price({.price = 100, .order = 2, .engine = 2});
    EXPECT_TRUE(list.Less(a, b));
    EXPECT_TRUE(list.Less(b, c));
    EXPECT_FALSE(list.Less(c, b));
    EXPECT_EQ(list.Compare(a, b), 1);
    EXPECT_FALSE(list.Equal(a, b));
    EXPECT_TRUE(list.Equal(b, Price({.price = 5, .order = 1, .engine = 2})));
    // Engine ids are unsigned, order ids signed.
    EXPECT_TRUE(list.Less(b, Price({.engine = 0x80000000})));
    EXPECT_TRUE(list.Less(Price({.order = -5}), Price({.order = 1})));
}

TEST(SortNodeTest, ScalarNodesInBothPolarities)
{
    CSortNodeList ascending = ListOf({PriceValue});
    const CZQRecord bid100 = Price({.side = kBidSide, .price = 100, .order = 2});
    const CZQRecord bid99 = Price({.side = kBidSide, .price = 99, .order = 1});
    const CZQRecord ask99 = Price({.price = 99, .order = 2});
    const CZQRecord ask100 = Price({.price = 100, .order = 1});
    EXPECT_TRUE(ascending.Less(bid100, bid99));
    EXPECT_TRUE(ascending.Less(ask99, ask100));
    const CSortNode& node = *ascending.GetNode(0);
    EXPECT_FALSE(node.Less(ask99, ask99));
    EXPECT_TRUE(node.Equal(ask99, ask99));
    EXPECT_EQ(node.Compare(ask99, ask99), 1);

    As<IConfigurableSortPolarity>(ascending.GetNode(0)).SetDescending(true);
    EXPECT_TRUE(ascending.Less(bid99, bid100));
    EXPECT_TRUE(ascending.Less(ask100, ask99));

    // Levels: only an alignable node separates them.
    CSortNodeList quantity = ListOf({Quantity});
    As<IConfigurableSortPolarity>(quantity.GetNode(0)).SetDescending(true);
    const CZQRecord ten = Price({.quantity = 10});
    const CZQRecord five = Price({.quantity = 5});
    EXPECT_EQ(quantity.Compare(ten, five), 1);
    As<IConfigurableSortAlignability>(quantity.GetNode(0)).SetAlignable(true);
    EXPECT_EQ(quantity.Compare(ten, five), 0);
    EXPECT_EQ(quantity.Compare(ten, ten), 1);
    EXPECT_EQ(quantity.Compare(five, ten), 2);

    CSortNodeList time = ListOf({LastModified});
    EXPECT_TRUE(time.Less(Price({.order = 9, .second = 1}), Price({.order = 1, .second = 2})));
}

TEST(SortNodeTest, SwitchNodeDecidesWithinItsOwnList)
{
    CSortNodeList list = ListOf({PriceIsFirm, Quantity});
    const CZQRecord firmLate = Price({.order = 9, .quantity = 1});
    const CZQRecord firmEarly = Price({.order = 2, .quantity = 9});
    const CZQRecord indicative = Price({.state = ZQS_INDICATIVE, .order = 1, .quantity = 1});
    const CZQRecord withheld = Price({.state = ZQS_WITHHELD, .order = 5, .quantity = 2});
    // Both firm: the empty list's tie-break decides; the quantity node after
    // the switch is never consulted.
    EXPECT_TRUE(list.Less(firmEarly, firmLate));
    EXPECT_TRUE(list.Less(firmLate, indicative));
    EXPECT_FALSE(list.Less(indicative, firmLate));
    // Neither firm: the next node decides.
    EXPECT_TRUE(list.Less(indicative, withheld));
    const CSortNode& node = *list.GetNode(0);
    EXPECT_TRUE(node.Equal(indicative, withheld));
    EXPECT_FALSE(node.Equal(firmLate, firmEarly));
    EXPECT_EQ(node.Compare(firmLate, indicative), 1);
    As<IConfigurableSortAlignability>(list.GetNode(0)).SetAlignable(true);
    EXPECT_EQ(node.Compare(firmLate, indicative), 0);
    EXPECT_EQ(node.Compare(indicative, firmLate), 2);
    EXPECT_EQ(node.Compare(firmLate, firmEarly), 1);

    // Negated and function predicates.
    CSortNodeList notFirm = ListOf({PriceIsNotFirm});
    EXPECT_TRUE(notFirm.Less(indicative, firmEarly));
    CSortNodeList tradable = ListOf({PriceIsTradable});
    CZQRecord unapproved = Price({.order = 0});
    unapproved.SetControlFlag(ZQQ_COUNTERPARTY_OK, false);
    EXPECT_TRUE(tradable.Less(firmLate, unapproved));
    CSortNodeList untradable = ListOf({PriceIsNotTradable});
    EXPECT_TRUE(untradable.Less(unapproved, firmEarly));
}

TEST(SortNodeTest, AttributeNodeFindsTheValueOfItsSide)
{
    CSortNodeList list = ListOf({PriceAttribute});
    auto& node = As<CPriceAttributeBasedSortNode>(list.GetNode(0));
    CZQRecord small = Price({.order = 9});
    CZQRecord large = Price({.order = 1});
    CZQRecord none = Price({.order = 0});
    SetAttribute(small, 1, 4, 3);
    SetAttribute(large, 1, 4, 7);
    // As created, its index finds no value on any record.
    EXPECT_TRUE(node.Equal(small, large));
    EXPECT_TRUE(list.Less(large, small));

    node.SetAttributeIndex(1);
    EXPECT_TRUE(list.Less(small, large));
    EXPECT_TRUE(list.Less(large, none));
    EXPECT_FALSE(node.Equal(large, none));
    EXPECT_FALSE(list.Less(none, small));
    node.SetDescending(true);
    EXPECT_TRUE(list.Less(large, small));
    EXPECT_TRUE(list.Less(none, small));

    // A side mask uses the record's own side; a side it lacks has no value.
    CZQRecord bid = Price({.side = kBidSide, .order = 4});
    SetAttribute(bid, 1, 1, 5);
    node.SetSides(1);
    EXPECT_NE(node.FindValue(bid), nullptr);
    EXPECT_EQ(node.FindValue(small), nullptr);
    node.SetSides(2);
    EXPECT_EQ(node.FindValue(bid), nullptr);
}

TEST(SortNodeTest, Sameness)
{
    CSortNodeList a = ListOf({PriceAttribute, PriceIsFirm, SystemRank});
    CSortNodeList b = ListOf({PriceAttribute, PriceIsFirm, SystemRank});
    As<CPriceAttributeBasedSortNode>(b.GetNode(0)).SetAttributeIndex(4);
    As<CPriceAttributeBasedSortNode>(b.GetNode(0)).SetSides(1);
    EXPECT_TRUE(a.IsSameAs(b));

    As<IConfigurableSortAlignability>(b.GetNode(0)).SetAlignable(true);
    EXPECT_FALSE(a.IsSameAs(b));
    As<IConfigurableSortAlignability>(b.GetNode(0)).SetAlignable(false);
    b.GetNode(1)->GetContainer()->AddNode(0, PriceValue);
    EXPECT_FALSE(a.IsSameAs(b));
    EXPECT_FALSE(a.IsSameAs(ListOf({PriceAttribute, PriceIsNotFirm, SystemRank})));
    EXPECT_FALSE(a.IsSameAs(ListOf({PriceAttribute, PriceIsFirm})));
    EXPECT_FALSE(ListOf({Quantity}).IsSameAs(ListOf({PriceValue})));
}

TEST(SortNodeTest, ListOperationsAndDeepClones)
{
    CSortNodeList list;
    EXPECT_EQ(list.AddNode(0, 0), nullptr);
    EXPECT_EQ(list.AddNode(0, 16), nullptr);
    EXPECT_EQ(list.GetCount(), 0u);
    list.AddNode(7, Quantity);
    list.AddNode(0, PriceValue);
    list.AddNode(1, PriceIsFirm);
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.GetNode(0)->GetType(), PriceValue);
    EXPECT_EQ(list.GetNode(1)->GetType(), PriceIsFirm);
    EXPECT_EQ(list.GetNode(2)->GetType(), Quantity);
    EXPECT_EQ(list.GetNode(3), nullptr);

    list.SwapNodes(0, 2);
    list.SwapNodes(0, 3);
    EXPECT_EQ(list.GetNode(0)->GetType(), Quantity);
    EXPECT_FALSE(list.RemoveNode(3));
    EXPECT_TRUE(list.RemoveNode(0));
    EXPECT_EQ(list.GetNode(0)->GetType(), PriceIsFirm);

    // A clone shares no node with its source.
    auto clone = list.Clone();
    list.GetNode(0)->GetContainer()->AddNode(0, LastModified);
    As<IConfigurableSortAlignability>(list.GetNode(0)).SetAlignable(true);
    EXPECT_EQ(clone->GetNode(0)->GetContainer()->GetCount(), 0u);
    EXPECT_FALSE(As<IConfigurableSortAlignability>(clone->GetNode(0)).IsAlignable());
    EXPECT_FALSE(clone->IsSameAs(list));
}
