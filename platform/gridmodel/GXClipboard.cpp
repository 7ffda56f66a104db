#include "platform/gridmodel/GXClipboard.h"

#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXArchiveHelpers.h"
#include "platform/gridmodel/GXData.h"

namespace gridmodel
{
std::vector<uint8_t> WriteClipboardBlock(const CGXClipboardBlock& block)
{
    platform::MemoryStream stream;
    platform::Archive ar(stream, platform::Archive::Mode::store);
    ar << block.rows << block.cols << CGXClipboardBlock::kVersion << block.sourceTop << block.sourceLeft;
    for (ROWCOL row = 0; row < block.rows; ++row)
        for (ROWCOL col = 0; col < block.cols; ++col)
        {
            const auto it = block.cells.find(CGXData::Key(row, col));
            ar << static_cast<uint8_t>(it != block.cells.end() ? 1 : 0);
            if (it != block.cells.end())
                it->second.Write(ar);
        }
    return stream.Detach();
}

CGXClipboardBlock ReadClipboardBlock(const uint8_t* bytes, size_t size)
{
    CGXClipboardBlock block;
    archive::ReadAsSchema([&] {
        platform::MemoryStream stream(bytes, size);
        platform::Archive ar(stream, platform::Archive::Mode::load);
        uint32_t version = 0;
        ar >> block.rows >> block.cols >> version >> block.sourceTop >> block.sourceLeft;
        archive::Require(version == CGXClipboardBlock::kVersion);
        // Every cell takes at least its presence byte.
        const uint64_t cellCount = uint64_t(block.rows) * block.cols;
        archive::Require(cellCount <= ar.Remaining());
        for (uint64_t i = 0; i < cellCount; ++i)
            if (archive::ReadFlag(ar))
            {
                CGXStyle style;
                style.Read(ar);
                block.cells.emplace_hint(block.cells.end(),
                                         CGXData::Key(ROWCOL(i / block.cols), ROWCOL(i % block.cols)),
                                         std::move(style));
            }
        archive::Require(ar.Remaining() == 0);
    });
    return block;
}

std::wstring RenderClipboardText(const std::vector<std::wstring>& texts, ROWCOL rows, ROWCOL cols)
{
    std::wstring text;
    if (texts.size() != size_t(rows) * cols)
        return text;
    for (ROWCOL row = 0; row < rows; ++row)
    {
        for (ROWCOL col = 0; col < cols; ++col)
        {
            if (col)
                text += L'\t';
            text += texts[size_t(row) * cols + col];
        }
        text += L"\r\n";
    }
    return text;
}

std::vector<std::vector<std::wstring>> ParseClipboardText(std::wstring_view text)
{
    std::vector<std::vector<std::wstring>> rows;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find(L'\n', start);
        const size_t next = end == std::wstring_view::npos ? text.size() : end + 1;
        if (end == std::wstring_view::npos)
            end = text.size();
        if (end > start && text[end - 1] == L'\r')
            --end;
        std::vector<std::wstring> cells;
        for (size_t cell = start;;)
        {
            const size_t tab = text.find(L'\t', cell);
            if (tab == std::wstring_view::npos || tab >= end)
            {
                cells.emplace_back(text.substr(cell, end - cell));
                break;
            }
            cells.emplace_back(text.substr(cell, tab - cell));
            cell = tab + 1;
        }
        rows.push_back(std::move(cells));
        start = next;
    }
    return rows;
}
}
