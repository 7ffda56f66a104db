// Sort keys against the sort tree they are made from: for random records
// under the built-in default sorter, an aligning sorter, sorters of every node
// kind and polarity, and randomly built trees, the order and level answers
// through the keys equal the tree's own Less and Compare for every pair.

#include "prices/registry/PriceSortKeyMaker.h"
#include "staticdata/sorting/PriceSortingAlgorithm.h"
#include "staticdata/sorting/SortNode.h"
#include "staticdata/sorting/SortNodeContainer.h"
#include "tests/prices/PriceTesting.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace pricestest;
using PriceSorting::CPriceSortingAlgorithm;
using PriceSorting::ISortNodeContainer;

namespace
{
using CAlgorithm = boost::shared_ptr<const CPriceSortingAlgorithm>;

ISortNodeContainer& KeyTestRootOf(CPriceSortingAlgorithm& algorithm)
{
    return const_cast<ISortNodeContainer&>(algorithm.GetRoot());
}

// Appends a node with its alignability and polarity; the node.
PriceSorting::CSortNode& AddKeyTestNode(ISortNodeContainer& list, int32_t type, bool alignable = false, bool descending = false)
{
    PriceSorting::CSortNode& node = *list.AddNode(list.GetCount(), type);
    if (auto* alignability = dynamic_cast<PriceSorting::IConfigurableSortAlignability*>(&node))
        alignability->SetAlignable(alignable);
    if (auto* polarity = dynamic_cast<PriceSorting::IConfigurableSortPolarity*>(&node))
        polarity->SetDescending(descending);
    return node;
}

// Every scalar kind, both polarities, aligning on all of them, behind an
// alignable switch.
CAlgorithm EveryScalarSorter()
{
    auto algorithm = boost::make_shared<CPriceSortingAlgorithm>();
    ISortNodeContainer& root = KeyTestRootOf(*algorithm);
    AddKeyTestNode(root, PriceSorting::PriceIsNotWithheld, true);
    AddKeyTestNode(root, PriceSorting::PriceValue, true, true);
    AddKeyTestNode(root, PriceSorting::Quantity, true, false);
    AddKeyTestNode(root, PriceSorting::LastModified, true, true);
    AddKeyTestNode(root, PriceSorting::SystemRank);
    return algorithm;
}

// Nested switches of all three predicate forms, with nodes after them.
CAlgorithm NestedSwitchSorter()
{
    auto algorithm = boost::make_shared<CPriceSortingAlgorithm>();
    ISortNodeContainer& root = KeyTestRootOf(*algorithm);
    ISortNodeContainer& tradable = *AddKeyTestNode(root, PriceSorting::PriceIsTradable, true).GetContainer();
    ISortNodeContainer& implied = *AddKeyTestNode(tradable, PriceSorting::PriceIsImplied).GetContainer();
    AddKeyTestNode(implied, PriceSorting::Quantity, false, true);
    AddKeyTestNode(tradable, PriceSorting::PriceValue);
    AddKeyTestNode(tradable, PriceSorting::SystemRank);
    ISortNodeContainer& indicative = *AddKeyTestNode(root, PriceSorting::PriceIsNotIndicative, true).GetContainer();
    AddKeyTestNode(indicative, PriceSorting::LastModified);
    AddKeyTestNode(root, PriceSorting::PriceValue, true);
    AddKeyTestNode(root, PriceSorting::Quantity);
    return algorithm;
}

// Nodes a key cannot hold (an attribute node) or more switches than a key
// has room for: the tree decides from there.
CAlgorithm OverflowingSorter()
{
    auto algorithm = boost::make_shared<CPriceSortingAlgorithm>();
    ISortNodeContainer& root = KeyTestRootOf(*algorithm);
    for (int i = 0; i < 30; ++i)
        AddKeyTestNode(root, i % 2 ? PriceSorting::PriceIsNotFirm : PriceSorting::PriceIsWithheld, i < 20);
    AddKeyTestNode(root, PriceSorting::PriceValue, true);
    AddKeyTestNode(root, PriceSorting::Quantity, true);
    AddKeyTestNode(root, PriceSorting::PriceAttribute, true);
    for (int i = 0; i < 30; ++i)
        AddKeyTestNode(root, i % 2 ? PriceSorting::PriceIsIndicative : PriceSorting::PriceIsNotImplied);
    AddKeyTestNode(root, PriceSorting::LastModified);
    return algorithm;
}

void AddRandomKeyTestNodes(ISortNodeContainer& list, std::mt19937& random, int depth)
{
    const int count = static_cast<int>(random() % 5);
    for (int i = 0; i < count; ++i)
    {
        const auto type = static_cast<int32_t>(1 + random() % 15);
        PriceSorting::CSortNode& node = AddKeyTestNode(list, type, random() % 2 == 0, random() % 2 == 0);
        if (ISortNodeContainer* inner = node.GetContainer(); inner && depth < 3)
            AddRandomKeyTestNodes(*inner, random, depth + 1);
    }
}

CAlgorithm RandomKeyTestSorter(std::mt19937& random)
{
    auto algorithm = boost::make_shared<CPriceSortingAlgorithm>();
    AddRandomKeyTestNodes(KeyTestRootOf(*algorithm), random, 0);
    return algorithm;
}

template <typename T> const T& PickKeyTestValue(std::mt19937& random, const std::vector<T>& values)
{
    return values[random() % values.size()];
}

// Fields from small sets, so that records tie on some criteria and differ on
// others, with the extremes of every value and times beyond the usual ranges.
CZQRecord RandomKeyTestRecord(std::mt19937& random)
{
    static const std::vector<CZQRecord::CPrice> prices = {
        CZQRecord::CPrice(9950, 100), CZQRecord::CPrice(995, 10), CZQRecord::CPrice(1, 3), CZQRecord::CPrice(0),
        CZQRecord::CPrice(std::numeric_limits<int64_t>::max(), 7),
        CZQRecord::CPrice(std::numeric_limits<int64_t>::max() - 1, std::numeric_limits<int64_t>::max()),
        CZQRecord::CPrice(-5, 2)};
    static const std::vector<int64_t> quantities = {1, 10, std::numeric_limits<int64_t>::max()};
    static const std::vector<uint32_t> states = {ZQS_FIRM, ZQS_INDICATIVE, ZQS_WITHHELD, ZQS_FIRM | ZQS_IMPLIED,
                                                 ZQS_FIRM | ZQS_WITHHELD, 0};
    static const std::vector<int64_t> ranks = {0, -1, 7, std::numeric_limits<int64_t>::min(),
                                               std::numeric_limits<int64_t>::max()};
    static const std::vector<uint32_t> engines = {1, 2, 0x80000001u};
    static const std::vector<int32_t> orders = {1, 2, -1, std::numeric_limits<int32_t>::min()};
    static const std::vector<uint16_t> seconds = {0, 59, 63, 64};
    static const std::vector<uint16_t> milliseconds = {0, 999, 1023, 1024, 65535};
    static const std::vector<uint16_t> months = {1, 12, 15, 16};

    const int32_t side = random() % 2 ? kBidSide : kAskSide;
    CZQRecord record(kInstrument, side);
    record.SetBidAskPrice(side, PickKeyTestValue(random, prices));
    record.SetQuantity(CZQRecord::CQuantity(PickKeyTestValue(random, quantities), random() % 2 ? 1 : 3));
    record.SetState(PickKeyTestValue(random, states));
    record.SetSystemRank(PickKeyTestValue(random, ranks));
    record.SetPriceLocator(CPriceLocator(CEngineId(PickKeyTestValue(random, engines)), COrderId(PickKeyTestValue(random, orders))));
    SYSTEMTIME time{};
    time.wYear = random() % 2 ? 2024 : 65535;
    time.wMonth = PickKeyTestValue(random, months);
    time.wDayOfWeek = static_cast<uint16_t>(random() % 7);
    time.wDay = 5;
    time.wHour = random() % 2 ? 10 : 31;
    time.wMinute = 0;
    time.wSecond = PickKeyTestValue(random, seconds);
    time.wMilliseconds = PickKeyTestValue(random, milliseconds);
    record.SetDateTime(time);
    record.SetControlFlag(ZQQ_COUNTERPARTY_OK, random() % 4 != 0);
    record.SetControlFlag(ZQQ_QTY_NOT_VALID, random() % 4 == 0);
    record.SetPermittedActions(random() % 2 ? 0x6 : 0x2);
    return record;
}

std::string DescribeKeyTestRecord(const CZQRecord& record)
{
    const SYSTEMTIME& time = record.GetDateTime();
    std::ostringstream out;
    out << "[side " << record.GetSide() << " price " << record.GetPrice().numerator() << '/'
        << record.GetPrice().denominator() << " quantity " << record.GetQuantity().numerator() << '/'
        << record.GetQuantity().denominator() << " state " << std::hex << record.GetState() << std::dec
        << " tradable " << IsRecordTradable(record) << " rank " << record.GetSystemRank() << " time "
        << time.wYear << '-' << time.wMonth << '-' << time.wDay << ' ' << time.wHour << ':' << time.wMinute << ':'
        << time.wSecond << '.' << time.wMilliseconds << " locator " << record.GetPriceLocator().GetEngineId().Get()
        << '/' << record.GetPriceLocator().GetOrderId().Get() << ']';
    return out.str();
}

// Compares the keys' answers with the tree's on `count` random records, each
// against a random other, a copy of itself under another locator, itself,
// and a record of the same locator that is another object.
void ExpectKeysAnswerAsTheTree(const CPriceSortingAlgorithm& algorithm, size_t count, uint32_t seed)
{
    recordstest::EnsurePriceRecordTypes();
    const CPriceSortKeyMaker maker(algorithm);
    std::mt19937 random(seed);
    std::vector<CZQRecord> records;
    records.reserve(count);
    for (size_t i = 0; i < count; ++i)
        records.push_back(RandomKeyTestRecord(random));
    std::vector<COrderKey> orderKeys(count);
    std::vector<CLevelKey> levelKeys(count);
    for (size_t i = 0; i < count; ++i)
    {
        maker.MakeOrderKey(records[i], orderKeys[i]);
        maker.MakeLevelKey(records[i], levelKeys[i]);
    }
    const auto locatorOf = [](const CZQRecord& record) {
        return CPriceSortKeyMaker::LocatorWord(record.GetPriceLocator());
    };
    size_t failures = 0;
    const auto expectPair = [&](const CZQRecord& a, const COrderKey& aKey, const CLevelKey& aLevel, const CZQRecord& b,
                                const COrderKey& bKey, const CLevelKey& bLevel) {
        const bool less = maker.Less(aKey, locatorOf(a), a, bKey, locatorOf(b), b);
        const int level = maker.CompareLevels(aLevel, a, bLevel, [&]() -> const CZQRecord& { return b; });
        if (less == algorithm.Less(a, b) && level == algorithm.Compare(a, b))
            return;
        ADD_FAILURE() << "keys answer Less " << less << " Compare " << level << ", the tree "
                      << algorithm.Less(a, b) << " and " << algorithm.Compare(a, b) << " for "
                      << DescribeKeyTestRecord(a) << (&a == &b ? " itself" : " against ") << DescribeKeyTestRecord(b);
        ++failures;
    };
    for (size_t i = 0; i < count && failures < 5; ++i)
    {
        const size_t j = random() % count;
        expectPair(records[i], orderKeys[i], levelKeys[i], records[j], orderKeys[j], levelKeys[j]);
        expectPair(records[j], orderKeys[j], levelKeys[j], records[i], orderKeys[i], levelKeys[i]);
        expectPair(records[i], orderKeys[i], levelKeys[i], records[i], orderKeys[i], levelKeys[i]);

        CZQRecord moved = records[i];
        moved.SetPriceLocator(records[j].GetPriceLocator());
        COrderKey movedKey;
        CLevelKey movedLevel;
        maker.MakeOrderKey(moved, movedKey);
        maker.MakeLevelKey(moved, movedLevel);
        expectPair(moved, movedKey, movedLevel, records[i], orderKeys[i], levelKeys[i]);
        expectPair(records[i], orderKeys[i], levelKeys[i], moved, movedKey, movedLevel);
        // Same locator, other object: the tree's answer stands.
        expectPair(moved, movedKey, movedLevel, records[j], orderKeys[j], levelKeys[j]);
        expectPair(records[j], orderKeys[j], levelKeys[j], moved, movedKey, movedLevel);
    }
}
}

TEST(PriceSortKeyMakerTest, KeysOrderAndLevelAsTheSorterTree)
{
    const struct
    {
        const char* name;
        CAlgorithm algorithm;
    } sorters[] = {
        {"built-in default", CPriceSortingAlgorithm::CreateSystemDefault()},
        {"aligning", AligningAlgorithm()},
        {"every scalar", EveryScalarSorter()},
        {"nested switches", NestedSwitchSorter()},
        {"overflowing", OverflowingSorter()},
        {"empty", boost::make_shared<CPriceSortingAlgorithm>()},
    };
    for (const auto& sorter : sorters)
    {
        SCOPED_TRACE(sorter.name);
        ExpectKeysAnswerAsTheTree(*sorter.algorithm, 100000, 21);
    }
}

TEST(PriceSortKeyMakerTest, KeysOrderAndLevelAsRandomTrees)
{
    std::mt19937 random(77);
    for (int tree = 0; tree < 40; ++tree)
    {
        SCOPED_TRACE(tree);
        const CAlgorithm algorithm = RandomKeyTestSorter(random);
        ExpectKeysAnswerAsTheTree(*algorithm, 5000, 100 + static_cast<uint32_t>(tree));
    }
}
