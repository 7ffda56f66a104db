// Hidden rows and columns: runs collected from a grid, their saved form, and
// their restoring only while the grid's shape and object layout match.

#include <gtest/gtest.h>

#include <set>

#include "foundation/BitBucket.h"
#include "grid/views/HiddenGridHelper.h"
#include "platform/gridmodel/GXGridCore.h"
#include "settings/PersistableDetails.h"

namespace hidden_grid_helper_test
{
using gridmodel::CGXGridCore;

std::set<uint32_t> HiddenRowsOf(const CGXGridCore& grid)
{
    std::set<uint32_t> hidden;
    for (uint32_t row = 1; row <= grid.GetRowCount(); ++row)
        if (grid.IsRowHidden(row))
            hidden.insert(row);
    return hidden;
}

struct HiddenGridTest : ::testing::Test
{
    CGXGridCore grid;
    void SetUp() override
    {
        grid.SetRowCount(10);
        grid.SetColCount(6);
    }
};

TEST_F(HiddenGridTest, RunsAreCollectedSavedAndRestored)
{
    struct Case
    {
        std::set<uint32_t> hidden;
        HiddenRuns runs;
    };
    const Case cases[] = {
        {{3, 4, 5}, {{3, 5}}},
        {{10}, {{10, 10}}},
        {{9, 10}, {{9, 10}}},
        {{1, 4, 5, 7}, {{1, 1}, {4, 5}, {7, 7}}},
        {{}, {}},
    };
    for (const Case& c : cases)
    {
        CGXGridCore saved;
        saved.SetRowCount(10);
        saved.SetColCount(6);
        for (uint32_t row : c.hidden)
            saved.HideRows(row, row);
        HiddenRuns runs;
        HiddenRowHelper(saved).CollectRuns(runs);
        EXPECT_EQ(runs, c.runs);

        CPersistableDetails details(L"View");
        SaveHiddenRowsCols(details, saved, 77);
        kx::CBitBucket bucket;
        ASSERT_TRUE(details.GetBytes(L"HiddenRows", bucket));
        EXPECT_EQ(bucket.GetSize(), 4 + 8 * c.runs.size());

        // The target starts with other rows hidden: restoring shows them.
        grid.HideRows(1, 2);
        grid.HideRows(8, 8);
        ASSERT_TRUE(RestoreHiddenRowsCols(details, grid, 77));
        EXPECT_EQ(HiddenRowsOf(grid), c.hidden);
    }
}

TEST_F(HiddenGridTest, SavedFormIsCountThenPairsLittleEndian)
{
    grid.HideCols(2, 3);
    grid.HideCols(6, 6);
    CPersistableDetails details(L"View");
    SaveHiddenRowsCols(details, grid, 0x01020304);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(details.GetBytes(L"HiddenCols", bytes));
    const std::vector<uint8_t> expected = {2, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 6, 0, 0, 0, 6, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
    uint32_t value = 0;
    ASSERT_TRUE(details.GetDWord(L"SheetSig", value));
    EXPECT_EQ(value, 0x01020304u);
    ASSERT_TRUE(details.GetDWord(L"NumRows", value));
    EXPECT_EQ(value, 10u);
}

TEST_F(HiddenGridTest, GuardsThatDoNotMatchLeaveTheGridAlone)
{
    CPersistableDetails details(L"View");
    grid.HideRows(3, 5);
    grid.HideCols(2, 2);
    SaveHiddenRowsCols(details, grid, 5);
    grid.HideRows(3, 5, false);
    grid.HideCols(2, 2, false);

    // Another object layout (an object added or moved since).
    EXPECT_FALSE(RestoreHiddenRowsCols(details, grid, 6));
    // Another shape.
    CGXGridCore taller;
    taller.SetRowCount(11);
    taller.SetColCount(6);
    EXPECT_FALSE(RestoreHiddenRowsCols(details, taller, 5));
    // A row count stored with another length counts as 0.
    CPersistableDetails odd = details;
    odd.SetBinary(L"NumRows", "\x0a\x00", 2);
    EXPECT_FALSE(RestoreHiddenRowsCols(odd, grid, 5));
    // No checksum at all.
    CPersistableDetails unsigned_(L"View");
    unsigned_.SetDWord(L"NumRows", 10);
    unsigned_.SetDWord(L"NumCols", 6);
    EXPECT_FALSE(RestoreHiddenRowsCols(unsigned_, grid, 0));
    EXPECT_TRUE(HiddenRowsOf(grid).empty());
    EXPECT_FALSE(grid.IsColHidden(2));

    const size_t undoEntries = grid.GetParam()->GetUndoList().size();
    EXPECT_TRUE(RestoreHiddenRowsCols(details, grid, 5));
    EXPECT_EQ(HiddenRowsOf(grid), (std::set<uint32_t>{3, 4, 5}));
    EXPECT_TRUE(grid.IsColHidden(2));
    // Restoring is not an undoable change.
    EXPECT_EQ(grid.GetParam()->GetUndoList().size(), undoEntries);
    EXPECT_TRUE(grid.GetParam()->IsEnableUndo());
}

TEST_F(HiddenGridTest, MalformedRunListsAreNotApplied)
{
    CPersistableDetails details(L"View");
    SaveHiddenRowsCols(details, grid, 1);
    const std::vector<std::vector<uint8_t>> lists = {
        {},                                                  // no count
        {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 2, 0, 0, 0},     // count beyond the bytes
        {1, 0, 0, 0, 3, 0, 0, 0},                             // a run cut short
        {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0},                 // row 0
        {1, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0},                 // first after last
        {1, 0, 0, 0, 9, 0, 0, 0, 11, 0, 0, 0},                // beyond the grid
    };
    for (const auto& list : lists)
    {
        grid.HideRows(4, 4);
        details.SetBytes(L"HiddenRows", list);
        EXPECT_TRUE(RestoreHiddenRowsCols(details, grid, 1));
        EXPECT_EQ(HiddenRowsOf(grid), (std::set<uint32_t>{4})) << list.size();
    }
    kx::CBitBucket bucket;
    const std::vector<uint8_t> shortList = {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    ASSERT_TRUE(bucket.Write(shortList.data(), shortList.size()));
    HiddenRuns runs = {{7, 7}};
    EXPECT_FALSE(ReadHiddenRuns(bucket, runs));
    EXPECT_EQ(runs, (HiddenRuns{{7, 7}}));
    EXPECT_EQ(bucket.GetReadPosition(), 0u);
}

// A run list that names rows again and again (as a hand-made or damaged
// workspace may) hides them once: runs are merged whatever their order when
// they overlap, nest or touch, so the work follows the rows of the grid, not
// the number of runs a list holds.
TEST_F(HiddenGridTest, RunsAreMergedBeforeTheyAreHidden)
{
    struct CountingRows : HiddenRowHelper
    {
        using HiddenRowHelper::HiddenRowHelper;
        void Hide(uint32_t first, uint32_t last) override
        {
            hidden.emplace_back(first, last);
            HiddenRowHelper::Hide(first, last);
        }
        HiddenRuns hidden;
    };
    struct Case
    {
        const char* what;
        HiddenRuns runs;
        HiddenRuns merged;
    };
    const Case cases[] = {
        {"out of order", {{5, 6}, {1, 2}}, {{1, 2}, {5, 6}}},
        {"overlapping", {{1, 3}, {2, 5}}, {{1, 5}}},
        {"touching", {{4, 5}, {1, 3}}, {{1, 5}}},
        {"nested", {{2, 9}, {3, 4}}, {{2, 9}}},
        {"repeated", {{7, 7}, {7, 7}, {7, 7}}, {{7, 7}}},
        {"apart", {{1, 1}, {3, 3}, {10, 10}}, {{1, 1}, {3, 3}, {10, 10}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CountingRows rows(grid);
        EXPECT_EQ(rows.ApplyRuns(c.runs), c.merged.size());
        EXPECT_EQ(rows.hidden, c.merged);
        std::set<uint32_t> named;
        for (const auto& [first, last] : c.runs)
            for (uint32_t row = first; row <= last; ++row)
                named.insert(row);
        EXPECT_EQ(HiddenRowsOf(grid), named);
    }

    // The whole of a 2,000-row grid named 40,000 and 160,000 times: each
    // list hides its 2,000 rows once.
    for (const size_t count : {size_t{40000}, size_t{160000}})
    {
        CGXGridCore tall;
        tall.SetRowCount(2000);
        tall.SetColCount(2);
        CountingRows rows(tall);
        EXPECT_EQ(rows.ApplyRuns(HiddenRuns(count, HiddenRun(1, 2000))), 1u) << count;
        EXPECT_EQ(rows.hidden, (HiddenRuns{{1, 2000}})) << count;
    }
}
}
