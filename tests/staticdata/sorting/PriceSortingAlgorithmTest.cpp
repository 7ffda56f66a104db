// The sorting algorithm: the built-in default order, the cursor over the
// node tree, the algorithm's section, the price line and the ask direction.

#include "tests/staticdata/SortTesting.h"

#include "records/BlobField.h"
#include "staticdata/sorting/PriceAttributeBasedSortNode.h"
#include "staticdata/sorting/PriceSortingAlgorithm.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace PriceSorting;
using namespace sorttest;
using testsupport::CWireBytes;

namespace
{}

TEST(PriceSortingAlgorithmTest, DefaultOrder)
{
    const auto algorithm = CPriceSortingAlgorithm::CreateSystemDefault();
    const CZQRecord firmBid101 = Price({.side = kBidSide, .price = 101, .order = 9});
    const CZQRecord firmBid100 = Price({.side = kBidSide, .price = 100, .order = 1});
    const CZQRecord indicativeBid105 = Price({.side = kBidSide, .price = 105, .state = ZQS_INDICATIVE, .order = 0});
    const CZQRecord withheldBid110 = Price({.side = kBidSide, .price = 110, .state = ZQS_WITHHELD, .order = 0});
    const CZQRecord referenceBid120 = Price({.side = kBidSide, .price = 120, .state = ZQS_REFERENCE, .order = 0});
    const CZQRecord impliedAsk99 = Price({.price = 99, .state = ZQS_FIRM | ZQS_IMPLIED, .order = 1, .second = 0});
    const CZQRecord lateAsk99 = Price({.price = 99, .order = 8, .second = 30});
    const CZQRecord earlyAsk99 = Price({.price = 99, .order = 9, .second = 10});

    std::vector<const CZQRecord*> bids{&referenceBid120, &withheldBid110, &indicativeBid105, &firmBid100, &firmBid101};
    std::sort(bids.begin(), bids.end(), [&](auto* a, auto* b) { return algorithm->Less(*a, *b); });
    EXPECT_EQ(bids, (std::vector<const CZQRecord*>{&firmBid101, &firmBid100, &indicativeBid105, &withheldBid110,
                                                   &referenceBid120}));

    std::vector<const CZQRecord*> asks{&impliedAsk99, &lateAsk99, &earlyAsk99};
    std::sort(asks.begin(), asks.end(), [&](auto* a, auto* b) { return algorithm->Less(*a, *b); });
    EXPECT_EQ(asks, (std::vector<const CZQRecord*>{&earlyAsk99, &lateAsk99, &impliedAsk99}));

    // No node is alignable: a single level.
    EXPECT_EQ(algorithm->Compare(firmBid101, referenceBid120), 1);
    EXPECT_TRUE(OrdersAsksByAscendingPrice(*algorithm, kInstrument));
}

TEST(PriceSortingAlgorithmTest, CursorWalksTheDefaultTreeInPreOrder)
{
    const auto algorithm = CPriceSortingAlgorithm::CreateSystemDefault();
    std::vector<int> walk; // type codes, 0 for an end position
    size_t steps = 0;
    for (auto at = std::as_const(*algorithm).Begin(); at != std::as_const(*algorithm).End() && steps < 100; ++at, ++steps)
        walk.push_back(*at ? (*at)->GetType() : 0);
    EXPECT_EQ(walk, (std::vector<int>{2, 8, 14, 10, 0, 10, 0, 4, 8, 14, 10, 0, 10, 0, 6, 8, 10, 0}));
    EXPECT_EQ(std::count(walk.begin(), walk.end(), 0), 5);

    // At the root's end the cursor stays.
    auto end = std::as_const(*algorithm).End();
    ++end;
    EXPECT_TRUE(end == std::as_const(*algorithm).End());
    EXPECT_EQ(*end, nullptr);
}

TEST(PriceSortingAlgorithmTest, InsertNodeThroughTheCursor)
{
    CPriceSortingAlgorithm algorithm;
    auto at = CPriceSortingAlgorithm::InsertNode(algorithm, algorithm.Begin(), PriceIsFirm);
    ASSERT_NE(*at, nullptr);
    EXPECT_EQ((*at)->GetType(), PriceIsFirm);
    EXPECT_TRUE(CPriceSortingAlgorithm::InsertNode(algorithm, at, 99) == algorithm.End());
    ++at; // into the switch node's list
    at = CPriceSortingAlgorithm::InsertNode(algorithm, at, Quantity);
    EXPECT_EQ(at.GetDepth(), 2u);
    EXPECT_EQ(algorithm.GetRoot().GetNode(0)->GetContainer()->GetNode(0)->GetType(), Quantity);
}

TEST(PriceSortingAlgorithmTest, SectionRoundTripAndRefusedVersion)
{
    const auto algorithm = CPriceSortingAlgorithm::CreateSystemDefault();
    const Bytes bytes = WriteSection(*algorithm);
    ASSERT_EQ(bytes.size(), 5u + algorithm->GetRoot().GetSerialisedSize());
    EXPECT_EQ(bytes[4], 2);

    CPriceSortingAlgorithm read;
    ASSERT_TRUE(ReadSection(read, bytes));
    EXPECT_TRUE(read.Equals(*algorithm));
    EXPECT_FALSE(read.Equals(CPriceSortingAlgorithm()));

    Bytes version1 = bytes;
    version1[4] = 1;
    EXPECT_FALSE(ReadSection(read, version1));
    EXPECT_TRUE(read.Equals(*algorithm));
    Bytes cut(bytes.begin(), bytes.end() - 1);
    EXPECT_FALSE(ReadSection(read, cut));
    EXPECT_TRUE(read.Equals(*algorithm));
}

TEST(PriceSortingAlgorithmTest, SamePriceLine)
{
    CPriceSortingAlgorithm algorithm;
    auto at = CPriceSortingAlgorithm::InsertNode(algorithm, algorithm.Begin(), PriceAttribute);
    static_cast<CPriceAttributeBasedSortNode*>(*at)->SetAttributeIndex(0);
    ++at;
    at = CPriceSortingAlgorithm::InsertNode(algorithm, at, PriceValue);
    ++at;
    at = CPriceSortingAlgorithm::InsertNode(algorithm, at, PriceAttribute);
    static_cast<CPriceAttributeBasedSortNode*>(*at)->SetAttributeIndex(1);

    CZQRecord a = Price({.price = 99, .order = 1});
    CZQRecord b = Price({.price = 99, .order = 2});
    SetAttribute(a, 1, 4, 0);
    SetAttribute(b, 1, 4, 0);
    SetAttribute(a, 0, 4, 5);
    SetAttribute(b, 0, 4, 5);
    // Slot 1 differs, but its node comes after the price node.
    a.GetAttributeValuesForChange().GetPrimaryValues().GetWritableValue(1, 4).SetInt32(1);
    EXPECT_TRUE(algorithm.HasSamePriceLine(a, b));

    CZQRecord marked = b;
    marked.SetState(ZQS_FIRM | ZQS_DELETE_PENDING | ZQS_IMPLIED);
    EXPECT_TRUE(algorithm.HasSamePriceLine(a, marked));
    b.GetAttributeValuesForChange().GetPrimaryValues().GetWritableValue(0, 4).SetInt32(6);
    EXPECT_FALSE(algorithm.HasSamePriceLine(a, b));
    EXPECT_FALSE(algorithm.HasSamePriceLine(Price({.price = 99}), Price({.price = 99, .state = ZQS_WITHHELD})));
    EXPECT_FALSE(algorithm.HasSamePriceLine(Price({.price = 99}), Price({.price = 98})));
}

TEST(PriceSortingAlgorithmTest, AskDirection)
{
    recordstest::EnsurePriceRecordTypes();
    CPriceSortingAlgorithm algorithm;
    EXPECT_TRUE(OrdersAsksByAscendingPrice(algorithm, kInstrument));
    auto at = CPriceSortingAlgorithm::InsertNode(algorithm, algorithm.Begin(), PriceValue);
    EXPECT_TRUE(OrdersAsksByAscendingPrice(algorithm, kInstrument));
    dynamic_cast<IConfigurableSortPolarity*>(*at)->SetDescending(true);
    EXPECT_FALSE(OrdersAsksByAscendingPrice(algorithm, kInstrument));
}
