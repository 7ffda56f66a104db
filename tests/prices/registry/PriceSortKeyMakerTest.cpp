// Sort keys against the sort tree they are made from: for random records
// under the built-in default sorter, an aligning sorter, sorters of every node
// kind and polarity, and randomly built trees, the order and level answers
// through the keys equal the tree's own Less and Compare for every pair
// checked, leads that differ say what the tree says, and sorting many
// records by their leads and keys gives the tree's order and the tree's
// levels. A registry fed a stream of random inserts, replacements
// and removals under each sorter, sorting at once and deferred, holds every
// side in the tree's order and splits its prices into the tree's levels.

#include "prices/registry/PriceSortKeyMaker.h"
#include "prices/registry/ZQRecordReg.h"
#include "staticdata/sorting/PriceSortingAlgorithm.h"
#include "staticdata/sorting/SortNode.h"
#include "staticdata/sorting/SortNodeContainer.h"
#include "tests/prices/PriceTesting.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <limits>
#include <numeric>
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
// others, with the extremes of every value and, unless the times are to be
// real ones, times beyond the usual ranges (which keys leave to the tree).
CZQRecord RandomKeyTestRecord(std::mt19937& random, bool realTimes = false)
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
    static const std::vector<uint16_t> realSeconds = {0, 1, 59};
    static const std::vector<uint16_t> realMilliseconds = {0, 1, 500, 999};
    static const std::vector<uint16_t> realMonths = {1, 6, 12};

    const int32_t side = random() % 2 ? kBidSide : kAskSide;
    CZQRecord record(kInstrument, side);
    record.SetBidAskPrice(side, PickKeyTestValue(random, prices));
    record.SetQuantity(CZQRecord::CQuantity(PickKeyTestValue(random, quantities), random() % 2 ? 1 : 3));
    record.SetState(PickKeyTestValue(random, states));
    record.SetSystemRank(PickKeyTestValue(random, ranks));
    record.SetPriceLocator(CPriceLocator(CEngineId(PickKeyTestValue(random, engines)), COrderId(PickKeyTestValue(random, orders))));
    SYSTEMTIME time{};
    time.wYear = random() % 2 ? 2024 : 65535;
    time.wMonth = PickKeyTestValue(random, realTimes ? realMonths : months);
    time.wDayOfWeek = static_cast<uint16_t>(random() % 7);
    time.wDay = 5;
    time.wHour = random() % 2 ? 10 : (realTimes ? 23 : 31);
    time.wMinute = 0;
    time.wSecond = PickKeyTestValue(random, realTimes ? realSeconds : seconds);
    time.wMilliseconds = PickKeyTestValue(random, realTimes ? realMilliseconds : milliseconds);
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
        // Leads that differ must give the tree's answer (an order lead
        // only for records of distinct locators).
        const uint64_t aLead = maker.OrderLead(aKey);
        const uint64_t bLead = maker.OrderLead(bKey);
        const uint64_t aLevelLead = maker.LevelLead(aLevel);
        const uint64_t bLevelLead = maker.LevelLead(bLevel);
        const bool leadsAgree =
            (aLead == bLead || locatorOf(a) == locatorOf(b) || (aLead < bLead) == algorithm.Less(a, b)) &&
            (aLevelLead == bLevelLead ||
             (aLevelLead < bLevelLead ? PriceSorting::kCompareBefore : PriceSorting::kCompareAfter) ==
                 algorithm.Compare(a, b));
        if (less == algorithm.Less(a, b) && level == algorithm.Compare(a, b) && leadsAgree)
            return;
        ADD_FAILURE() << "keys answer Less " << less << " Compare " << level << " (leads agree " << leadsAgree
                      << "), the tree "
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

// Sorts `count` random records of distinct price locators by their order
// keys, and again by their level keys, and asks the tree about every pair of
// neighbours. Over distinct locators the tree's Less is a strict total order
// and its Compare a weak one, so neighbours that the tree finds in order make
// the whole sequence the tree's order, and neighbours whose level answers
// agree make the same levels in the same order: n - 1 questions to the tree
// prove what every pair would. The times are real ones, as a session's are,
// so that the keys decide as they do in a book; the pairs of
// ExpectKeysAnswerAsTheTree take the times beyond the usual ranges.
// Records of distinct price locators with real times, made once for every
// sorter: more than a busy book holds.
constexpr uint32_t kSortTestRecords = 25000;

const std::vector<CZQRecord>& SortTestRecords()
{
    static const std::vector<CZQRecord> records = [] {
        recordstest::EnsurePriceRecordTypes();
        std::mt19937 random(21);
        static const uint32_t engines[] = {1, 2, 0x80000001u};
        std::vector<CZQRecord> made;
        made.reserve(kSortTestRecords);
        for (uint32_t i = 0; i < kSortTestRecords; ++i)
        {
            made.push_back(RandomKeyTestRecord(random, true));
            // Order ids through an odd multiplier are distinct and of both signs.
            const auto order = static_cast<int32_t>(i * 2654435761u);
            made.back().SetPriceLocator(CPriceLocator(CEngineId(engines[random() % 3]), COrderId(order)));
        }
        return made;
    }();
    return records;
}

void ExpectKeysSortAsTheTree(const CPriceSortingAlgorithm& algorithm, size_t count)
{
    const CPriceSortKeyMaker maker(algorithm);
    const std::vector<CZQRecord>& all = SortTestRecords();
    ASSERT_LE(count, all.size());
    const CZQRecord* records = all.data();
    std::vector<COrderKey> orderKeys(count);
    std::vector<CLevelKey> levelKeys(count);
    std::vector<uint64_t> locators(count);
    std::vector<uint64_t> leads(count);
    std::vector<uint64_t> levelLeads(count);
    for (size_t i = 0; i < count; ++i)
    {
        maker.MakeOrderKey(records[i], orderKeys[i]);
        maker.MakeLevelKey(records[i], levelKeys[i]);
        locators[i] = CPriceSortKeyMaker::LocatorWord(records[i].GetPriceLocator());
        leads[i] = maker.OrderLead(orderKeys[i]);
        levelLeads[i] = maker.LevelLead(levelKeys[i]);
    }
    // As the price lists search: the leads first, the keys where they tie.
    std::vector<uint32_t> sequence(count);
    std::iota(sequence.begin(), sequence.end(), 0u);
    std::sort(sequence.begin(), sequence.end(), [&](uint32_t a, uint32_t b) {
        if (leads[a] != leads[b])
            return leads[a] < leads[b];
        return maker.Less(orderKeys[a], locators[a], records[a], orderKeys[b], locators[b], records[b]);
    });
    size_t failures = 0;
    for (size_t i = 1; i < count && failures < 5; ++i)
    {
        const CZQRecord& before = records[sequence[i - 1]];
        const CZQRecord& after = records[sequence[i]];
        if (algorithm.Less(before, after))
            continue;
        ADD_FAILURE() << "sorted by keys, the tree puts " << DescribeKeyTestRecord(after) << " before "
                      << DescribeKeyTestRecord(before);
        ++failures;
    }

    const auto levelOrder = [&](uint32_t a, uint32_t b) {
        if (levelLeads[a] != levelLeads[b])
            return levelLeads[a] < levelLeads[b] ? PriceSorting::kCompareBefore : PriceSorting::kCompareAfter;
        return maker.CompareLevels(levelKeys[a], records[a], levelKeys[b],
                                   [&]() -> const CZQRecord& { return records[b]; });
    };
    std::sort(sequence.begin(), sequence.end(),
              [&](uint32_t a, uint32_t b) { return levelOrder(a, b) == PriceSorting::kCompareBefore; });
    for (size_t i = 1; i < count && failures < 5; ++i)
    {
        const int keys = levelOrder(sequence[i - 1], sequence[i]);
        const int tree = algorithm.Compare(records[sequence[i - 1]], records[sequence[i]]);
        if (keys == tree && tree != PriceSorting::kCompareAfter)
            continue;
        ADD_FAILURE() << "sorted by level keys, neighbours compare " << keys << " by keys and " << tree
                      << " by the tree: " << DescribeKeyTestRecord(records[sequence[i - 1]]) << " then "
                      << DescribeKeyTestRecord(records[sequence[i]]);
        ++failures;
    }
}
}

TEST(PriceSortKeyMakerTest, KeysOrderAndLevelAsTheSorterTree)
{
    const struct
    {
        const char* name;
        CAlgorithm algorithm;
        // Records sorted by their keys: all of them under the sorters a
        // session has, fewer where the tree decides nearly every pair.
        size_t sorted;
    } sorters[] = {
        {"built-in default", CPriceSortingAlgorithm::CreateSystemDefault(), kSortTestRecords},
        {"aligning", AligningAlgorithm(), kSortTestRecords},
        {"every scalar", EveryScalarSorter(), 20000},
        {"nested switches", NestedSwitchSorter(), 20000},
        {"overflowing", OverflowingSorter(), 5000},
        {"empty", boost::make_shared<CPriceSortingAlgorithm>(), 20000},
    };
    for (const auto& sorter : sorters)
    {
        SCOPED_TRACE(sorter.name);
        ExpectKeysSortAsTheTree(*sorter.algorithm, sorter.sorted);
        ExpectKeysAnswerAsTheTree(*sorter.algorithm, 5000, 22);
    }
}

TEST(PriceSortKeyMakerTest, KeysOrderAndLevelAsRandomTrees)
{
    std::mt19937 random(77);
    for (int tree = 0; tree < 40; ++tree)
    {
        SCOPED_TRACE(tree);
        const CAlgorithm algorithm = RandomKeyTestSorter(random);
        ExpectKeysSortAsTheTree(*algorithm, 3000);
        ExpectKeysAnswerAsTheTree(*algorithm, 1000, 200 + static_cast<uint32_t>(tree));
    }
}

namespace
{
// The records of the registry test: distinct price locators, mostly real
// times as a session's, one in eight beyond the usual ranges.
std::vector<CZQRecord> RegistryTestRecords(size_t count)
{
    recordstest::EnsurePriceRecordTypes();
    std::mt19937 random(31);
    static const uint32_t engines[] = {1, 2, 0x80000001u};
    std::vector<CZQRecord> made;
    made.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        made.push_back(RandomKeyTestRecord(random, random() % 8 != 0));
        const auto order = static_cast<int32_t>(i * 2654435761u);
        made.back().SetPriceLocator(CPriceLocator(CEngineId(engines[random() % 3]), COrderId(order)));
    }
    return made;
}

// The tree's order of a side as a list shows it: level by level (the tree's
// Compare), each level in the tree's Less.
struct CTreeListOrder
{
    const CPriceSortingAlgorithm* algorithm;
    bool operator()(const CZQRecord* a, const CZQRecord* b) const
    {
        const int level = algorithm->Compare(*a, *b);
        return level == PriceSorting::kCompareBefore ||
               (level == PriceSorting::kCompareSameLevel && algorithm->Less(*a, *b));
    }
};

// Instruments the registry test spreads its records over: lists of a
// thousand prices or so, as a busy book has.
constexpr uint32_t kRegistryTestInstruments = 25;
constexpr size_t kRegistryTestRecords = 25000;

CInstLocator RegistryTestInstrument(uint32_t index)
{
    return CInstLocator(1000 + index, 0, 0, 0, 0);
}

// Feeds `count` records to a registry, spread over the instruments: each
// inserted, and now and then a held price replaced by a changed one, one
// removed, a price of a new locator inserted, or the best price of a side
// read (which sorts what a deferred list left pending). Then every side of
// every list must list its held records in the tree's order, and each list
// must have as many levels as the tree's Compare makes of its records.
void ExpectRegistryOrdersAsTheTree(const CAlgorithm& algorithm, size_t count, bool immediate)
{
    static const std::vector<CZQRecord> records = RegistryTestRecords(kRegistryTestRecords);
    ASSERT_LE(count, records.size());
    CFixedAlgorithms algorithms;
    algorithms.algorithm = algorithm;
    CZQRecordReg registry(algorithms, immediate);
    std::mt19937 random(41);
    std::vector<CPriceLocator> held;
    uint32_t nextOrder = 1;
    const auto copyOf = [&](const CZQRecord& record) {
        auto copy = std::make_unique<CZQRecord>(record);
        copy->SetInstLocator(RegistryTestInstrument(random() % kRegistryTestInstruments));
        return copy;
    };
    for (size_t i = 0; i < count; ++i)
    {
        auto record = copyOf(records[i]);
        held.push_back(record->GetPriceLocator());
        ASSERT_NE(registry.Insert(record), nullptr);
        const uint32_t action = random() % 16;
        if (action < 3)
        {
            // The same price locator, another price, time, state or list.
            const size_t victim = random() % held.size();
            auto changed = copyOf(records[random() % count]);
            changed->SetPriceLocator(held[victim]);
            ASSERT_NE(registry.Replace(held[victim], std::move(changed)), nullptr);
        }
        else if (action < 6)
        {
            const size_t victim = random() % held.size();
            ASSERT_TRUE(registry.Remove(held[victim]));
            held[victim] = held.back();
            held.pop_back();
        }
        else if (action < 9)
        {
            auto late = copyOf(records[random() % count]);
            late->SetPriceLocator(CPriceLocator(CEngineId(7), COrderId(static_cast<int32_t>(nextOrder++))));
            held.push_back(late->GetPriceLocator());
            ASSERT_NE(registry.Insert(late), nullptr);
        }
        else if (action < 12)
        {
            if (CInstPriceList* list =
                    registry.FindInstPriceList(RegistryTestInstrument(random() % kRegistryTestInstruments)))
                list->FirstOnSide(random() % 2 ? kBidSide : kAskSide);
        }
    }
    ASSERT_EQ(registry.GetRecordCount(), held.size());

    const CTreeListOrder order{algorithm.get()};
    std::vector<std::vector<const CZQRecord*>> byList(kRegistryTestInstruments);
    for (const CPriceLocator& locator : held)
    {
        const CZQRecord* record = registry.Find(locator);
        byList[record->GetInstLocator().GetInstrumentId() - 1000].push_back(record);
    }
    size_t failures = 0;
    for (uint32_t index = 0; index < kRegistryTestInstruments && failures < 5; ++index)
    {
        std::vector<const CZQRecord*>& all = byList[index];
        CInstPriceList* list = registry.FindInstPriceList(RegistryTestInstrument(index));
        ASSERT_NE(list, nullptr);
        for (int32_t side : {kBidSide, kAskSide})
        {
            std::vector<const CZQRecord*> expected;
            for (const CZQRecord* record : all)
                if (record->GetSide() == side)
                    expected.push_back(record);
            std::stable_sort(expected.begin(), expected.end(), order);
            std::vector<const CZQRecord*> listed;
            for (auto at = list->BeginSide(side), end = list->EndSide(side); at != end; ++at)
                listed.push_back(*at);
            ASSERT_EQ(listed.size(), expected.size()) << "list " << index << " side " << side;
            for (size_t i = 0; i < listed.size() && failures < 5; ++i)
                if (listed[i] != expected[i])
                {
                    ADD_FAILURE() << "list " << index << " side " << side << " at " << i << " has "
                                  << DescribeKeyTestRecord(*listed[i]) << ", the tree "
                                  << DescribeKeyTestRecord(*expected[i]);
                    ++failures;
                }
            EXPECT_EQ(list->FirstOnSide(side), expected.empty() ? nullptr : expected.front());
        }
        std::stable_sort(all.begin(), all.end(), [&](const CZQRecord* a, const CZQRecord* b) {
            return algorithm->Compare(*a, *b) == PriceSorting::kCompareBefore;
        });
        size_t levels = all.empty() ? 0 : 1;
        for (size_t i = 1; i < all.size(); ++i)
            if (algorithm->Compare(*all[i - 1], *all[i]) != PriceSorting::kCompareSameLevel)
                ++levels;
        EXPECT_EQ(list->GetLevelCount(), levels) << "list " << index;
    }
}
}

TEST(PriceSortKeyMakerTest, RegistryListsOrderAsTheSorterTree)
{
    const struct
    {
        const char* name;
        CAlgorithm algorithm;
        // A thousand records a list under the sorters a session has, fewer
        // where the tree decides nearly every pair.
        size_t records;
    } sorters[] = {
        {"built-in default", CPriceSortingAlgorithm::CreateSystemDefault(), kRegistryTestRecords},
        {"aligning", AligningAlgorithm(), kRegistryTestRecords},
        {"every scalar", EveryScalarSorter(), 10000},
        {"nested switches", NestedSwitchSorter(), 10000},
        {"overflowing", OverflowingSorter(), 3000},
        {"empty", boost::make_shared<CPriceSortingAlgorithm>(), 10000},
    };
    for (const auto& sorter : sorters)
        for (bool immediate : {false, true})
        {
            SCOPED_TRACE(std::string(sorter.name) + (immediate ? ", sorting at once" : ", sorting deferred"));
            ExpectRegistryOrdersAsTheTree(sorter.algorithm, sorter.records, immediate);
        }
}
