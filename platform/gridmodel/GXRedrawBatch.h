#pragma once
// While a redraw batch lives (window thread only; nested ones join the
// outermost), the grids hold the ranges they are asked to redraw instead of
// redrawing each at once. When the outermost batch ends, each grid that
// held some redraws them, in the order asked, one after the other; a grid
// whose redraws are costly as a whole (a view laying out its merged runs)
// does that part once, with the last of its held ranges. A pass that writes
// many rows of a grid so lays the grid out once.

#include "platform/gridmodel/GXRange.h"

#include <cstddef>

namespace gridmodel
{
class CGXGridCore;

class CGXRedrawBatch
{
public:
    CGXRedrawBatch();
    ~CGXRedrawBatch();
    CGXRedrawBatch(const CGXRedrawBatch&) = delete;
    CGXRedrawBatch& operator=(const CGXRedrawBatch&) = delete;

    static bool IsOpen() noexcept;
    // Holds the range for the grid until the outermost batch ends.
    static void Hold(CGXGridCore& grid, const CGXRange& range, unsigned flags);
    // The grid goes: what it held is dropped.
    static void Forget(const CGXGridCore& grid) noexcept;
    // While the grid redraws what it held: how many of its held ranges
    // follow the one being redrawn; 0 otherwise.
    static size_t HeldRangesAfter(const CGXGridCore& grid) noexcept;
};
}
