// Which ranges meet ranges of another list, or of their own list before or
// after them: against asking every pair, for lists of many small ranges in
// a small grid (so that they meet often), with whole rows and columns, the
// whole table and ranges that are not valid among them; and the cost for a
// long list.

#include "platform/gridmodel/GXRangeMeets.h"
#include "tests/support/WorkCost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace gx_range_meets_test
{
using namespace gridmodel;

std::vector<CGXRange> RandomRanges(std::mt19937& random, size_t count)
{
    std::uniform_int_distribution<ROWCOL> place(1, 12);
    std::uniform_int_distribution<ROWCOL> size(0, 3);
    std::uniform_int_distribution<int> kind(0, 19);
    std::vector<CGXRange> ranges;
    for (size_t i = 0; i < count; ++i)
    {
        const ROWCOL top = place(random), left = place(random);
        CGXRange range(top, left, top + size(random), left + size(random));
        switch (kind(random))
        {
        case 0:
            range = CGXRange::Rows(top, top + size(random));
            break;
        case 1:
            range = CGXRange::Cols(left, left + size(random));
            break;
        case 2:
            range = CGXRange::Table();
            break;
        case 3:
            range.valid = false;
            break;
        default:
            break;
        }
        ranges.push_back(range);
    }
    return ranges;
}

TEST(GXRangeMeets, AnswersAsAskingEveryPairWould)
{
    std::mt19937 random(145);
    for (int round = 0; round < 200; ++round)
    {
        const std::vector<CGXRange> subjects = RandomRanges(random, 1 + round % 23);
        const std::vector<CGXRange> others = RandomRanges(random, round % 17);
        std::vector<bool> anyOf(subjects.size(), false), later(subjects.size(), false),
            earlier(subjects.size(), false);
        for (size_t i = 0; i < subjects.size(); ++i)
        {
            for (const CGXRange& other : others)
                anyOf[i] = anyOf[i] || subjects[i].Intersects(other);
            for (size_t j = 0; j < subjects.size(); ++j)
                if (subjects[i].Intersects(subjects[j]))
                {
                    later[i] = later[i] || j > i;
                    earlier[i] = earlier[i] || j < i;
                }
        }
        SCOPED_TRACE(round);
        EXPECT_EQ(anyOf, MeetsAnyOf(subjects, others));
        EXPECT_EQ(later, MeetsAnyLater(subjects));
        EXPECT_EQ(earlier, MeetsAnyEarlier(subjects));
    }
    EXPECT_TRUE(MeetsAnyLater({}).empty());
}

// Rows of blocks two columns wide, each meeting the block below it: four
// times the blocks take about four times as long.
TEST(GXRangeMeets, CostGrowsWithTheRangesNotTheirPairs)
{
    auto blocks = [](ROWCOL count) {
        std::vector<CGXRange> made;
        for (ROWCOL n = 0; n < count; ++n)
            made.emplace_back(1 + n / 40, 1 + 2 * (n % 40), 2 + n / 40, 2 + 2 * (n % 40));
        return made;
    };
    const std::vector<CGXRange> small = blocks(2000), large = blocks(8000);
    std::vector<bool> smallLater, largeLater;
    const double ratio = testsupport::CostRatio([&] { smallLater = MeetsAnyLater(small); },
                                                [&] { largeLater = MeetsAnyLater(large); });
    // Every block but those of the last row meets the one below it.
    EXPECT_EQ(std::count(smallLater.begin(), smallLater.end(), true), 2000 - 40);
    EXPECT_EQ(std::count(largeLater.begin(), largeLater.end(), true), 8000 - 40);
    EXPECT_LT(ratio, 8.0) << "four times the blocks cost " << ratio << " times as much";
}
}
