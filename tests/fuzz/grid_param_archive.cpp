// Untrusted bytes read as a grid's stored parameter object. A malformed
// record fails with the bad-schema cause and leaves the grid as it was; one
// that reads must store again to bytes that read back to themselves, and its
// cells (formulas computed) and an undone removal of its rows must hold up.
#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXGridCore.h"
#include "tests/fuzz/Check.h"

#include <vector>

namespace
{
std::vector<uint8_t> StoredGridParam(const gridmodel::CGXGridParam& param)
{
    platform::MemoryStream stream;
    platform::Archive ar(stream, platform::Archive::Mode::store);
    param.Write(ar);
    return stream.Detach();
}

bool ReadGridParam(gridmodel::CGXGridParam& param, const uint8_t* data, size_t size)
{
    platform::MemoryStream stream(data, size);
    platform::Archive ar(stream, platform::Archive::Mode::load);
    try
    {
        param.Read(ar);
        return true;
    }
    catch (const platform::ArchiveError& error)
    {
        fuzzsupport::Check(error.GetCause() == platform::ArchiveError::Cause::badSchema);
        return false;
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace gridmodel;
    CGXGridCore grid;
    // What an untouched grid stores (the same for every input).
    static const auto untouched = StoredGridParam(*grid.GetParam());
    if (!ReadGridParam(*grid.GetParam(), data, size))
    {
        fuzzsupport::Check(StoredGridParam(*grid.GetParam()) == untouched);
        return 0;
    }
    const auto stored = StoredGridParam(*grid.GetParam());
    CGXGridParam again;
    fuzzsupport::Check(ReadGridParam(again, stored.data(), stored.size()));
    fuzzsupport::Check(StoredGridParam(again) == stored);

    // Every stored cell's effective style, formulas computed.
    std::vector<uint64_t> keys;
    for (const auto& entry : grid.GetData().GetCells())
        keys.push_back(entry.first);
    for (uint64_t key : keys)
        grid.LookupStyleRowCol(CGXData::KeyRow(key), CGXData::KeyCol(key));
    if (grid.GetRowCount() >= 1)
    {
        grid.GetParam()->EnableUndo(true);
        const auto before = StoredGridParam(*grid.GetParam());
        fuzzsupport::Check(grid.RemoveRows(1, 1));
        fuzzsupport::Check(grid.Undo());
        fuzzsupport::Check(StoredGridParam(*grid.GetParam()) == before);
    }
    return 0;
}
