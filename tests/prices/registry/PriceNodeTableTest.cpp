// The registry's table of nodes by price locator, against a standard map:
// random insertions and removals, growth, look-ups of what is not held, and
// runs of nodes longer than a slot's distance can tell.

#include "prices/registry/PriceLocatorHash.h"
#include "prices/registry/PriceNodeTable.h"
#include "records/ZQRecord.h"
#include "tests/records/PriceRecordTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
// Checks that the table holds exactly the model's nodes.
void ExpectHoldsExactly(const CPriceNodeTable& table, std::unordered_map<uint64_t, CPriceNode*>& model)
{
    for (const auto& [locator, node] : model)
        ASSERT_EQ(table.Find(locator), node) << locator;
    size_t visited = 0;
    table.ForEach([&](CPriceNode* node) {
        ++visited;
        EXPECT_EQ(model[node->locator], node);
    });
    ASSERT_EQ(visited, model.size());
}
}

TEST(PriceNodeTableTest, FindsWhatItHoldsThroughGrowthAndRemovals)
{
    CPriceNodePool pool;
    CPriceNodeTable table;
    std::unordered_map<uint64_t, CPriceNode*> model;
    std::vector<uint64_t> held;
    std::mt19937_64 random(3);
    recordstest::EnsurePriceRecordTypes();
    CZQRecord record;
    // Nearly 12,000 nodes at the end: the table grows from 1,024 slots
    // through four doublings on the way.
    for (int step = 0; step < 60000; ++step)
    {
        if (held.empty() || random() % 10 < 6)
        {
            // Dense order ids of a few engines, as servers give them.
            const uint64_t locator = (random() % 4) << 32 | (random() % 100000);
            CPriceNode* node = pool.Allocate(record);
            node->locator = locator;
            CPriceNode* existing = table.Insert(node);
            if (model.count(locator))
            {
                ASSERT_EQ(existing, model[locator]);
                pool.Free(node);
                continue;
            }
            ASSERT_EQ(existing, nullptr);
            model[locator] = node;
            held.push_back(locator);
        }
        else
        {
            const size_t victim = random() % held.size();
            CPriceNode* node = model[held[victim]];
            table.Erase(node);
            model.erase(held[victim]);
            pool.Free(node);
            held[victim] = held.back();
            held.pop_back();
        }
        ASSERT_EQ(table.GetSize(), model.size());
        if (step % 1000 == 0)
        {
            ExpectHoldsExactly(table, model);
            for (int i = 0; i < 100; ++i)
            {
                const uint64_t absent = uint64_t{7} << 32 | random();
                ASSERT_EQ(table.Find(absent), nullptr);
            }
        }
    }
}

// Locators that share their home slot in the first table (1024 slots, homes
// from the top ten bits of the hash) form one run far longer than the 63
// slots a distance can tell; removals from anywhere in the run must keep
// every other node findable, and the table must not grow for it.
TEST(PriceNodeTableTest, ALongRunOfOneHomeStaysFindableThroughRemovals)
{
    CPriceNodePool pool;
    CPriceNodeTable table;
    std::unordered_map<uint64_t, CPriceNode*> model;
    std::vector<uint64_t> held;
    recordstest::EnsurePriceRecordTypes();
    CZQRecord record;
    for (uint64_t locator = 1; held.size() < 150; ++locator)
    {
        if (CPriceLocatorHash::Mix(locator) >> 54 != 5)
            continue;
        CPriceNode* node = pool.Allocate(record);
        node->locator = locator;
        ASSERT_EQ(table.Insert(node), nullptr);
        model[locator] = node;
        held.push_back(locator);
    }
    ExpectHoldsExactly(table, model);
    std::mt19937 random(8);
    std::shuffle(held.begin(), held.end(), random);
    while (!held.empty())
    {
        CPriceNode* node = model[held.back()];
        table.Erase(node);
        model.erase(held.back());
        pool.Free(node);
        held.pop_back();
        ASSERT_EQ(table.GetSize(), model.size());
        ExpectHoldsExactly(table, model);
    }
}
