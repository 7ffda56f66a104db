// Hidden-row and hidden-column run lists as a view's saved details hold them:
// any bytes are read as a run list and restored onto a 10 x 6 grid whose
// shape and layout match the saved guards. Reading must not take more runs
// than the bytes hold, and restoring must leave only rows and columns of the
// grid hidden.
#include "Check.h"
#include "foundation/BitBucket.h"
#include "grid/views/HiddenGridHelper.h"
#include "platform/gridmodel/GXGridCore.h"
#include "settings/PersistableDetails.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using fuzzsupport::Check;
    kx::CBitBucket bucket(data, data + size);
    HiddenRuns runs;
    if (ReadHiddenRuns(bucket, runs))
        Check(4 + 8 * runs.size() <= size);
    else
        Check(bucket.GetReadPosition() == 0 && runs.empty());

    gridmodel::CGXGridCore grid;
    grid.SetRowCount(10);
    grid.SetColCount(6);
    CPersistableDetails details(L"View");
    details.SetDWord(L"NumRows", 10);
    details.SetDWord(L"NumCols", 6);
    details.SetDWord(L"SheetSig", 1);
    const std::vector<uint8_t> bytes(data, data + size);
    details.SetBytes(L"HiddenRows", bytes);
    details.SetBytes(L"HiddenCols", bytes);
    Check(RestoreHiddenRowsCols(details, grid, 1));
    Check(grid.GetRowCount() == 10 && grid.GetColCount() == 6);
    for (uint32_t hidden : grid.GetParam()->GetRows().hidden)
        Check(hidden >= 1 && hidden <= 10);
    for (uint32_t hidden : grid.GetParam()->GetCols().hidden)
        Check(hidden >= 1 && hidden <= 6);
    return 0;
}
