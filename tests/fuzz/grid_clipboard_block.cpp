// Untrusted clipboard data pasted into a small formula grid: as the grid's own
// block (refused with the bad-schema cause, the grid untouched, or read whole
// and written back to the same bytes) and as text (UTF-16LE, TAB and CR LF).
#include "platform/framework/Archive.h"
#include "platform/text/Text.h"
#include "platform/gridmodel/GXClipboard.h"
#include "platform/gridmodel/GXFormulaSheet.h"
#include "platform/gridmodel/GXGridCore.h"
#include "tests/fuzz/Check.h"

#include <vector>

namespace
{
std::vector<uint8_t> StoredClipboardGrid(const gridmodel::CGXGridParam& param)
{
    platform::MemoryStream stream;
    platform::Archive ar(stream, platform::Archive::Mode::store);
    param.Write(ar);
    return stream.Detach();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace gridmodel;
    CGXGridCore grid;
    auto sheet = std::make_unique<CGXFormulaSheet>();
    sheet->StoreRowCount(4);
    sheet->StoreColCount(4);
    grid.GetParam()->SetData(std::move(sheet));
    grid.SetValueRange(CGXRange(1, 1), L"1");
    // The grid as it is before any paste (the same for every input).
    static const auto before = StoredClipboardGrid(*grid.GetParam());

    bool read = true;
    CGXClipboardBlock block;
    try
    {
        block = ReadClipboardBlock(data, size);
    }
    catch (const platform::ArchiveError& error)
    {
        fuzzsupport::Check(error.GetCause() == platform::ArchiveError::Cause::badSchema);
        read = false;
    }
    if (read)
    {
        // Written again, the block reads back to the same bytes.
        const auto written = WriteClipboardBlock(block);
        fuzzsupport::Check(WriteClipboardBlock(ReadClipboardBlock(written.data(), written.size())) == written);
        if (grid.PasteBlock(data, size, 2, 2))
        {
            for (ROWCOL row = 1; row <= grid.GetRowCount(); ++row)
                for (ROWCOL col = 1; col <= grid.GetColCount(); ++col)
                    grid.LookupStyleRowCol(row, col);
            fuzzsupport::Check(grid.Undo());
        }
    }
    else
    {
        try
        {
            grid.PasteBlock(data, size, 2, 2);
            fuzzsupport::Check(false);
        }
        catch (const platform::ArchiveError&)
        {
        }
    }
    fuzzsupport::Check(StoredClipboardGrid(*grid.GetParam()) == before);

    const std::wstring text = platform::FromUtf16LE(data, size / 2);
    if (grid.PasteText(text, 1, 1))
    {
        grid.CopyToText(CGXRange(1, 1, 4, 4));
        fuzzsupport::Check(grid.Undo());
        fuzzsupport::Check(StoredClipboardGrid(*grid.GetParam()) == before);
    }
    return 0;
}
