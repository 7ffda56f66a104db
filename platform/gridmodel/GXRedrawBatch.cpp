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

// A grid redrawing its held ranges, with how many follow the one being
// redrawn (its grid is null once the grid went). A redraw may open and end
// a batch of its own, whose redraws nest inside: the innermost is current.
struct CDrain
{
    const CGXGridCore* grid;
    size_t following;
    CDrain* outer;
};

// The open batches, the grids holding redraws in the order they first held
// one, and the innermost grid redrawing what it held.
int g_openBatches = 0;
std::vector<CHeld> g_held;
CDrain* g_drain = nullptr;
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
        CDrain drain{held.grid, 0, g_drain};
        g_drain = &drain;
        for (size_t i = 0; i < held.ranges.size() && drain.grid; ++i)
        {
            drain.following = held.ranges.size() - 1 - i;
            held.grid->RedrawRowCol(held.ranges[i].first, held.ranges[i].second);
        }
        g_drain = drain.outer;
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
    for (CDrain* drain = g_drain; drain; drain = drain->outer)
        if (drain->grid == &grid)
            drain->grid = nullptr;
}

size_t CGXRedrawBatch::HeldRangesAfter(const CGXGridCore& grid) noexcept
{
    return g_drain && g_drain->grid == &grid ? g_drain->following : 0;
}
}
