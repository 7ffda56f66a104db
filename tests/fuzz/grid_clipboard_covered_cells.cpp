// Untrusted clipboard bytes read as the covered-cells record
// ("CoveredCellsFormat") and applied to a 20 x 10 grid: malformed bytes end
// with the paste error and leave the grid's covered blocks as they were; a
// record that applies leaves only blocks inside the grid.
#include "grid/views/ClipboardHelper.h"
#include "platform/gridmodel/GXGridCore.h"
#include "tests/fuzz/Check.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gridmodel::CGXGridCore grid;
    grid.SetRowCount(20);
    grid.SetColCount(10);
    grid.SetCoveredCellsRowCol(2, 2, 3, 3);
    const std::vector<gridmodel::CGXRange> before = grid.GetParam()->GetCoveredCells();
    uint32_t version = 0;
    gridmodel::CGXRange source;
    try
    {
        CClipboardHelper::ReadCoveredCellsHeader(data, size, version, source);
    }
    catch (const CClipboardHelper::XClipboardPasteError&)
    {
    }
    try
    {
        CClipboardHelper::ReadCoveredCells(data, size, grid, gridmodel::CGXRange(4, 4));
    }
    catch (const CClipboardHelper::XClipboardPasteError&)
    {
        fuzzsupport::Check(grid.GetParam()->GetCoveredCells() == before);
        return 0;
    }
    for (const gridmodel::CGXRange& block : grid.GetParam()->GetCoveredCells())
        if (block.valid)
            fuzzsupport::Check(block.top >= 1 && block.left >= 1 && block.bottom <= 20 && block.right <= 10);
    return 0;
}
