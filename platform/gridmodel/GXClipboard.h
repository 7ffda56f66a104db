#pragma once
// The grid's own clipboard forms. The block carries the stored styles of a
// block of cells between grids (and program instances): its row and column
// counts as two 32-bit values first, then where it was copied from and every
// cell (ArchiveForm.md). The text form has a TAB between cells and CR LF
// after every row.

#include "platform/gridmodel/GXRange.h"
#include "platform/gridmodel/GXStyle.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace gridmodel
{
struct CGXClipboardBlock
{
    static constexpr uint32_t kVersion = 1;

    ROWCOL rows = 0;
    ROWCOL cols = 0;
    // The top-left cell the block was copied from (copied formulas' relative
    // references move by the distance to where it is pasted).
    ROWCOL sourceTop = 0;
    ROWCOL sourceLeft = 0;
    // The cells that have a style, by their place in the block (row and
    // column from 0, as CGXData::Key).
    std::map<uint64_t, CGXStyle> cells;
};

std::vector<uint8_t> WriteClipboardBlock(const CGXClipboardBlock& block);
// Reads a whole block; a truncated, oversized or otherwise malformed one
// throws the bad-schema archive error.
CGXClipboardBlock ReadClipboardBlock(const uint8_t* bytes, size_t size);

// rows x cols texts, row by row.
std::wstring RenderClipboardText(const std::vector<std::wstring>& texts, ROWCOL rows, ROWCOL cols);
// The rows of a text and the cells of each row; a last row without CR LF
// counts, a lone LF also ends a row.
std::vector<std::vector<std::wstring>> ParseClipboardText(std::wstring_view text);
}
