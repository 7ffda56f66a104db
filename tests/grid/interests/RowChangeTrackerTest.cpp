#include <gtest/gtest.h>

#include <vector>

#include "grid/interests/RowChangeTracker.h"

namespace
{
using CRange = CRowChangeTracker::CRange;
using CChange = CRowChangeTracker::CChange;

struct TrackerCase
{
    const char* name;
    int32_t visible;
    int32_t rows;
    int32_t top;
    std::vector<CChange> changes;
    bool invalidateAll;
    std::vector<CRange> changed;
    CRange blank;
    int32_t topAfter;
};
}

TEST(RowChangeTrackerTest, ReportsChangedAndBlankRanges)
{
    const std::vector<TrackerCase> cases{
        {"one row updated", 5, 10, 0, {{3, 4, 0}}, false, {{3, 4}}, {}, 0},
        {"a removal shifts the rows below it", 5, 10, 0, {{2, 2, -1}}, false, {{2, 5}}, {}, 0},
        {"a shrinking list leaves blank rows", 5, 4, 0, {{1, 1, -2}}, false, {{1, 2}}, {2, 4}, 0},
        {"a top beyond the end is clamped", 5, 10, 8, {}, false, {{0, 5}}, {}, 5},
        {"everything invalidated", 5, 3, 0, {}, true, {{0, 3}}, {3, 5}, 0},
        {"an insertion above the window shifts every shown row", 3, 10, 5, {{0, 1, 1}}, false, {{0, 3}}, {}, 5},
        {"nothing changed", 5, 10, 0, {}, false, {}, {}, 0},
    };
    for (const TrackerCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CRowChangeTracker tracker;
        EXPECT_EQ(tracker.Init(c.visible, c.rows, c.top), c.rows);
        for (const CChange& change : c.changes)
            tracker.ApplyChange(change);
        if (c.invalidateAll)
            tracker.InvalidateAll();
        else
            tracker.Finish();
        EXPECT_EQ(tracker.GetChangedRanges(), c.changed);
        EXPECT_EQ(tracker.GetBlankRange(), c.blank);
        EXPECT_EQ(tracker.GetTop(), c.topAfter);
        std::vector<CRange> all = c.changed;
        if (!c.blank.IsEmpty())
            all.push_back(c.blank);
        EXPECT_EQ(tracker.GetAllRanges(), all);
    }
}

TEST(RowChangeTrackerTest, ChangesBeyondTheListAreCutToIt)
{
    CRowChangeTracker tracker;
    tracker.Init(4, 3, 0);
    tracker.ApplyChange({1, 1, -7});
    tracker.ApplyChange({-3, 50, 0});
    tracker.Finish();
    EXPECT_EQ(tracker.GetRowCount(), 1);
    EXPECT_EQ(tracker.GetChangedRanges(), (std::vector<CRange>{{0, 1}}));
    EXPECT_EQ(tracker.GetBlankRange(), (CRange{1, 3}));
}
