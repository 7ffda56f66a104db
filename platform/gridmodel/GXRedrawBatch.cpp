#include "platform/gridmodel/GXRedrawBatch.h"

#include "platform/gridmodel/GXGridCore.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace gridmodel
{
namespace
{
struct CHeld
{
    CGXGridCore* grid;
    std::vector<std::pair<CGXRange, unsigned>> ranges;
};

// The open batches, the grids holding redraws in the order they first held
// one, and the grid redrawing its held ranges with how many follow.
int g_openBatches = 0;
std::vector<CHeld> g_held;
const CGXGridCore* g_redrawing = nullptr;
size_t g_following = 0;
}

CGXRedrawBatch::CGXRedrawBatch()
{
    ++g_openBatches;
}

CGXRedrawBatch::~CGXRedrawBatch()
{
    if (g_openBatches > 1)
    {
        --g_openBatches;
        return;
    }
    // Redrawing may ask for more: those go at once (the batch counts as
    // closed), and a grid that goes meanwhile is dropped by Forget.
    g_openBatches = 0;
    while (!g_held.empty())
    {
        CHeld held = std::move(g_held.front());
        g_held.erase(g_held.begin());
        g_redrawing = held.grid;
        for (size_t i = 0; i < held.ranges.size() && g_redrawing; ++i)
        {
            g_following = held.ranges.size() - 1 - i;
            held.grid->RedrawRowCol(held.ranges[i].first, held.ranges[i].second);
        }
        g_redrawing = nullptr;
        g_following = 0;
    }
}

bool CGXRedrawBatch::IsOpen() noexcept
{
    return g_openBatches > 0;
}

void CGXRedrawBatch::Hold(CGXGridCore& grid, const CGXRange& range, unsigned flags)
{
    const auto found = std::find_if(g_held.begin(), g_held.end(), [&](const CHeld& held) { return held.grid == &grid; });
    if (found == g_held.end())
        g_held.push_back(CHeld{&grid, {{range, flags}}});
    else
        found->ranges.emplace_back(range, flags);
}

void CGXRedrawBatch::Forget(const CGXGridCore& grid) noexcept
{
    std::erase_if(g_held, [&](const CHeld& held) { return held.grid == &grid; });
    if (g_redrawing == &grid)
        g_redrawing = nullptr;
}

size_t CGXRedrawBatch::HeldRangesAfter(const CGXGridCore& grid) noexcept
{
    return g_redrawing == &grid ? g_following : 0;
}
}
