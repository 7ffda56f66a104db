// Redraws asked for while a redraw batch is open wait for its end; each
// grid then redraws all it was asked for, one range after the other, and
// knows how many of them follow.

#include "platform/gridmodel/GXGridCore.h"
#include "platform/gridmodel/GXRedrawBatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace gx_redraw_batch_test
{
using namespace gridmodel;

// Notes every redraw with how many held ranges follow it.
class CNotingGrid : public CGXGridCore
{
public:
    CNotingGrid()
    {
        SetRowCount(20, kUpdateNone);
        SetColCount(5, kUpdateNone);
    }
    void RedrawRowCol(const CGXRange& range, unsigned) override
    {
        redraws.emplace_back(range, CGXRedrawBatch::HeldRangesAfter(*this));
        if (onRedraw)
            std::exchange(onRedraw, nullptr)();
    }
    std::vector<std::pair<CGXRange, size_t>> redraws;
    // Runs once, inside the next redraw.
    std::function<void()> onRedraw;
};
}

using gx_redraw_batch_test::CNotingGrid;
using gridmodel::CGXRange;
using gridmodel::CGXRedrawBatch;
using gridmodel::kUpdateNow;

TEST(GXRedrawBatch, HeldRedrawsComeOncePerGridWhenTheOutermostBatchEnds)
{
    CNotingGrid first;
    CNotingGrid second;
    auto gone = std::make_unique<CNotingGrid>();
    {
        const CGXRedrawBatch outer;
        first.RedrawRange(CGXRange(1, 1), kUpdateNow);
        {
            const CGXRedrawBatch inner;
            second.RedrawRange(CGXRange(4, 2), kUpdateNow);
            first.RedrawRange(CGXRange(2, 1, 3, 5), kUpdateNow);
            gone->RedrawRange(CGXRange(1, 1), kUpdateNow);
            // No flags, or the redraw lock on: nothing is asked for.
            first.RedrawRange(CGXRange(9, 9), 0);
            second.GetParam()->SetLockUpdate(true);
            second.RedrawRange(CGXRange(7, 1), kUpdateNow);
            second.GetParam()->SetLockUpdate(false);
        }
        EXPECT_TRUE(first.redraws.empty());
        EXPECT_TRUE(second.redraws.empty());
        // A grid that goes while it holds redraws is forgotten.
        gone.reset();
        EXPECT_TRUE(CGXRedrawBatch::IsOpen());
    }
    EXPECT_FALSE(CGXRedrawBatch::IsOpen());
    const std::vector<std::pair<CGXRange, size_t>> firstRedraws{{CGXRange(1, 1), 1}, {CGXRange(2, 1, 3, 5), 0}};
    const std::vector<std::pair<CGXRange, size_t>> secondRedraws{{CGXRange(4, 2), 0}};
    EXPECT_EQ(first.redraws, firstRedraws);
    EXPECT_EQ(second.redraws, secondRedraws);

    // Without a batch each redraw goes at once.
    first.RedrawRange(CGXRange(5, 5), kUpdateNow);
    ASSERT_EQ(first.redraws.size(), 3u);
    EXPECT_EQ(first.redraws.back(), std::make_pair(CGXRange(5, 5), size_t{0}));
}

TEST(GXRedrawBatch, ABatchThatARedrawOpensAndEndsKeepsTheRedrawsThatFollowIt)
{
    CNotingGrid first;
    CNotingGrid second;
    first.onRedraw = [&] {
        const CGXRedrawBatch nested;
        second.RedrawRange(CGXRange(6, 1), kUpdateNow);
        EXPECT_TRUE(second.redraws.empty());
    };
    {
        const CGXRedrawBatch batch;
        first.RedrawRange(CGXRange(1, 1), kUpdateNow);
        first.RedrawRange(CGXRange(2, 2), kUpdateNow);
    }
    const std::vector<std::pair<CGXRange, size_t>> firstRedraws{{CGXRange(1, 1), 1}, {CGXRange(2, 2), 0}};
    const std::vector<std::pair<CGXRange, size_t>> secondRedraws{{CGXRange(6, 1), 0}};
    EXPECT_EQ(first.redraws, firstRedraws);
    EXPECT_EQ(second.redraws, secondRedraws);
    EXPECT_FALSE(CGXRedrawBatch::IsOpen());
}
