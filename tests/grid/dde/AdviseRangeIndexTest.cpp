// The index of advised ranges finds exactly the items a change meets,
// against a plain look at every item, for random items of every size and
// changes of every kind, while items come and go.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "grid/dde/AdviseRangeIndex.h"

namespace
{
using gridmodel::CGXRange;

struct Indexed
{
    CGXRange range;
    std::wstring item;
};

std::vector<const std::wstring*> Sorted(std::vector<const std::wstring*> items)
{
    std::sort(items.begin(), items.end());
    return items;
}

TEST(AdviseRangeIndex, FindsWhatALookAtEveryItemFinds)
{
    std::mt19937 random(20240611);
    auto upTo = [&random](uint32_t last) { return std::uniform_int_distribution<uint32_t>(1, last)(random); };
    // Cells near the top-left mostly, with tall, wide and huge ranges too.
    auto randomRange = [&]() {
        const uint32_t top = upTo(300);
        const uint32_t left = upTo(60);
        switch (upTo(6))
        {
        case 1:
        case 2: return CGXRange(top, left);
        case 3: return CGXRange(top, left, top + upTo(8) - 1, left + upTo(8) - 1);
        case 4: return CGXRange(top, left, top + upTo(1000) - 1, left);
        case 5: return CGXRange(top, left, top, left + upTo(1000) - 1);
        default: return CGXRange(top, left, UINT32_MAX - upTo(5), left + upTo(3) - 1);
        }
    };
    std::vector<Indexed> items(600);
    for (size_t i = 0; i < items.size(); ++i)
        items[i] = {randomRange(), L"R" + std::to_wstring(i)};
    CAdviseRangeIndex index;
    std::set<size_t> held;

    for (int round = 0; round < 40; ++round)
    {
        // Items come and go.
        for (int change = 0; change < 60; ++change)
        {
            const size_t i = upTo(static_cast<uint32_t>(items.size())) - 1;
            if (held.erase(i))
                index.Remove(items[i].range, &items[i].item);
            else
            {
                held.insert(i);
                index.Insert(items[i].range, &items[i].item);
            }
        }
        std::vector<CGXRange> changes;
        for (int k = 0; k < 30; ++k)
            changes.push_back(randomRange());
        changes.push_back(CGXRange::Rows(upTo(300), 300 + upTo(50)));
        changes.push_back(CGXRange::Cols(upTo(60), 60 + upTo(5)));
        changes.push_back(CGXRange::Table());
        changes.push_back(CGXRange(UINT32_MAX - 1, 1));
        changes.push_back(CGXRange());
        for (const CGXRange& change : changes)
        {
            std::vector<const std::wstring*> expected;
            for (size_t i : held)
                if (items[i].range.Intersects(change))
                    expected.push_back(&items[i].item);
            std::vector<const std::wstring*> found;
            index.Collect(change, found);
            ASSERT_EQ(Sorted(expected), Sorted(found))
                << "round " << round << ", change " << change.top << "," << change.left << " to " << change.bottom
                << "," << change.right << " kind " << int(change.kind);
            ASSERT_EQ(!expected.empty(), index.Intersects(change));
        }
    }
    for (size_t i : held)
        index.Remove(items[i].range, &items[i].item);
    EXPECT_TRUE(index.IsEmpty());
}
}
