#include "platform/gridmodel/GXGridCore.h"

#include "platform/gridmodel/GXClipboard.h"
#include "platform/gridmodel/GXCoreCommands.h"
#include "platform/gridmodel/GXDrawingAndFormatting.h"
#include "platform/gridmodel/GXFormulaSheet.h"
#include "platform/gridmodel/GXRedrawBatch.h"
#include "platform/locale/TimeFormat.h"
#include "platform/text/OleDateTime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwctype>
#include <cwchar>
#include <set>

namespace gridmodel
{
namespace
{
using Place = CGXCellStylesCommand::Place;

// Column letters: A to Z, then AA, AB...
std::wstring ColumnName(ROWCOL col)
{
    std::wstring name;
    for (uint64_t n = col; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<wchar_t>(L'A' + (n - 1) % 26));
    return name;
}

// Measures without a window: an average glyph of the font's size.
class CAverageGlyphMeasurer : public IGXTextMeasurer
{
public:
    std::pair<int32_t, int32_t> MeasureText(const std::wstring& text, const CGXFont& font) const override
    {
        const double pixels = (font.GetInclude(CGXFont::partSize) ? font.GetSize() : 10.0) * 96.0 / 72.0;
        size_t lines = 1, longest = 0, current = 0;
        for (wchar_t ch : text)
        {
            if (ch == L'\n')
            {
                ++lines;
                longest = std::max(longest, current);
                current = 0;
            }
            else
                ++current;
        }
        longest = std::max(longest, current);
        return {static_cast<int32_t>(std::ceil(longest * pixels * 0.55)),
                static_cast<int32_t>(std::ceil(lines * pixels * 1.25))};
    }
};

// Margins around measured text.
constexpr int32_t kFitMarginHeight = 4;
}

CGXGridCore::CGXGridCore() : m_param(new CGXGridParam), m_ownsParam(true) {}

int32_t CGXGridCore::GetAverageCharWidth() const
{
    static const CAverageGlyphMeasurer averageGlyphs;
    const IGXTextMeasurer& measurer = m_measurer ? *m_measurer : averageGlyphs;
    const int32_t letters =
        measurer.MeasureText(L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz",
                             m_param->GetStylesMap().GetStandardStyle().GetFont())
            .first;
    return std::max<int32_t>(1, (letters / 26 + 1) / 2);
}

int32_t CGXGridCore::CalcTextWidth(const std::wstring& text, const CGXStyle& style)
{
    // The room the drawn text leaves on each side of a cell.
    constexpr int32_t kTextMargin = 2;
    static const CAverageGlyphMeasurer averageGlyphs;
    const IGXTextMeasurer& measurer = m_measurer ? *m_measurer : averageGlyphs;
    return measurer.MeasureText(text, style.GetFont()).first + 2 * kTextMargin;
}

CGXGridCore::~CGXGridCore()
{
    CGXRedrawBatch::Forget(*this);
    if (m_ownsParam)
        delete m_param;
}

void CGXGridCore::SetParam(CGXGridParam* param, bool owns)
{
    if (!param || param == m_param)
    {
        m_ownsParam = param ? owns : m_ownsParam;
        return;
    }
    if (m_ownsParam)
        delete m_param;
    m_param = param;
    m_ownsParam = owns;
    m_transactions.clear();
    m_hasCurrentCell = false;
}

void CGXGridCore::RedrawRange(const CGXRange& range, unsigned flags)
{
    if (!flags || m_param->IsLockUpdate())
        return;
    if (CGXRedrawBatch::IsOpen())
        CGXRedrawBatch::Hold(*this, range, flags);
    else
        RedrawRowCol(range, flags);
}

void CGXGridCore::RedrawGrid(unsigned flags)
{
    if (flags && !m_param->IsLockUpdate())
        Redraw(flags);
}

void CGXGridCore::RecordCommand(std::unique_ptr<CGXCommand> command, GXCmdType type)
{
    if (type != cmdRollback)
        AddCommand(std::move(command), type);
}

CGXRange CGXGridCore::CellsOf(const CGXRange& range) const
{
    if (!range.valid)
        return CGXRange();
    CGXRange block = range;
    block.ExpandRange(1, 1, GetRowCount(), GetColCount());
    block.bottom = std::min(block.bottom, GetRowCount());
    block.right = std::min(block.right, GetColCount());
    if (block.top > block.bottom || block.left > block.right)
        return CGXRange();
    return block;
}

bool CGXGridCore::CanChangeCells(const CGXRange& block)
{
    if (!m_param->IsLockReadOnly())
        return true;
    CGXStyle style;
    for (ROWCOL row = block.top; row <= block.bottom; ++row)
        for (ROWCOL col = block.left; col <= block.right; ++col)
        {
            ComposeStyleRowCol(row, col, style);
            if (style.GetIncludeReadOnly() && style.GetReadOnly())
                return false;
        }
    return true;
}

// --- Shape ---------------------------------------------------------------

bool CGXGridCore::SetRowCount(ROWCOL count, unsigned flags)
{
    const ROWCOL current = GetRowCount();
    if (count > current)
        return InsertRows(current + 1, count - current, nullptr, nullptr, nullptr, 0, flags, cmdDo);
    if (count < current)
        return RemoveRows(count + 1, current, flags, cmdDo);
    return true;
}

bool CGXGridCore::SetColCount(ROWCOL count, unsigned flags)
{
    const ROWCOL current = GetColCount();
    if (count > current)
        return InsertCols(current + 1, count - current, nullptr, nullptr, nullptr, 0, flags, cmdDo);
    if (count < current)
        return RemoveCols(count + 1, current, flags, cmdDo);
    return true;
}

int32_t CGXGridCore::GetRowHeight(ROWCOL row) const
{
    return m_param->GetRows().GetSize(row);
}

int32_t CGXGridCore::GetColWidth(ROWCOL col) const
{
    return m_param->GetCols().GetSize(col);
}

bool CGXGridCore::ChangeAxis(bool rows, unsigned flags, GXCmdType type, const std::function<bool(CGXAxis&)>& change)
{
    CGXAxis& axis = rows ? m_param->GetRows() : m_param->GetCols();
    CGXAxis before = axis;
    if (!change(axis))
        return false;
    if (axis == before)
        return true;
    SetModifiedFlag();
    RecordCommand(std::make_unique<CGXAxisCommand>(rows, std::move(before)), type);
    if (rows)
        OnRowHeightsChanged(0, GetRowCount());
    else
        OnColWidthsChanged(0, GetColCount());
    RedrawGrid(flags);
    return true;
}

bool CGXGridCore::SetRowHeight(ROWCOL first, ROWCOL last, int32_t height, unsigned flags, GXCmdType type)
{
    if (first > last || last > GetRowCount() || height < 0)
        return false;
    return ChangeAxis(true, flags, type, [&](CGXAxis& axis) {
        for (ROWCOL row = first; row <= last && row >= first; ++row)
            axis.sizes[row] = height;
        return true;
    });
}

bool CGXGridCore::SetColWidth(ROWCOL first, ROWCOL last, int32_t width, unsigned flags, GXCmdType type)
{
    if (first > last || last > GetColCount() || width < 0)
        return false;
    return ChangeAxis(false, flags, type, [&](CGXAxis& axis) {
        for (ROWCOL col = first; col <= last && col >= first; ++col)
            axis.sizes[col] = width;
        return true;
    });
}

bool CGXGridCore::SetDefaultRowHeight(int32_t height, unsigned flags, GXCmdType type)
{
    return height >= 0 && ChangeAxis(true, flags, type, [&](CGXAxis& axis) {
               axis.defaultSize = height;
               return true;
           });
}

bool CGXGridCore::SetDefaultColWidth(int32_t width, unsigned flags, GXCmdType type)
{
    return width >= 0 && ChangeAxis(false, flags, type, [&](CGXAxis& axis) {
               axis.defaultSize = width;
               return true;
           });
}

bool CGXGridCore::HideRows(ROWCOL first, ROWCOL last, bool hide, unsigned flags, GXCmdType type)
{
    if (first > last || last > GetRowCount())
        return false;
    return ChangeAxis(true, flags, type, [&](CGXAxis& axis) {
        for (ROWCOL row = first; row <= last && row >= first; ++row)
            hide ? (void)axis.hidden.insert(row) : (void)axis.hidden.erase(row);
        return true;
    });
}

bool CGXGridCore::HideCols(ROWCOL first, ROWCOL last, bool hide, unsigned flags, GXCmdType type)
{
    if (first > last || last > GetColCount())
        return false;
    return ChangeAxis(false, flags, type, [&](CGXAxis& axis) {
        for (ROWCOL col = first; col <= last && col >= first; ++col)
            hide ? (void)axis.hidden.insert(col) : (void)axis.hidden.erase(col);
        return true;
    });
}

bool CGXGridCore::SetFrozenRows(ROWCOL frozen, ROWCOL headers, unsigned flags, GXCmdType type)
{
    if (headers > frozen || frozen > GetRowCount())
        return false;
    return ChangeAxis(true, flags, type, [&](CGXAxis& axis) {
        axis.frozenCount = frozen;
        axis.headerCount = headers;
        return true;
    });
}

bool CGXGridCore::SetFrozenCols(ROWCOL frozen, ROWCOL headers, unsigned flags, GXCmdType type)
{
    if (headers > frozen || frozen > GetColCount())
        return false;
    return ChangeAxis(false, flags, type, [&](CGXAxis& axis) {
        axis.frozenCount = frozen;
        axis.headerCount = headers;
        return true;
    });
}

namespace
{
// The bottom row (right column) of the one block of whole rows (columns)
// that is selected, or 0 when the selection is anything else.
ROWCOL SingleWholeLineBlockEnd(const CGXRangeList& selection, bool rows)
{
    if (selection.size() != 1)
        return 0;
    const CGXRange& range = selection.front();
    if (!range.valid || (rows ? !range.IsRows() : !range.IsCols()))
        return 0;
    return rows ? range.bottom : range.right;
}
}

bool CGXGridCore::CanFreezeRows() const
{
    return GetFrozenRows() == 0 && SingleWholeLineBlockEnd(m_param->GetRangeList(), true) != 0;
}

bool CGXGridCore::CanFreezeCols() const
{
    return GetFrozenCols() == 0 && SingleWholeLineBlockEnd(m_param->GetRangeList(), false) != 0;
}

bool CGXGridCore::FreezeRows(unsigned flags, GXCmdType type)
{
    return CanFreezeRows() && SetFrozenRows(SingleWholeLineBlockEnd(m_param->GetRangeList(), true), 0, flags, type);
}

bool CGXGridCore::FreezeCols(unsigned flags, GXCmdType type)
{
    return CanFreezeCols() && SetFrozenCols(SingleWholeLineBlockEnd(m_param->GetRangeList(), false), 0, flags, type);
}

bool CGXGridCore::UnfreezeRows(unsigned flags, GXCmdType type)
{
    return CanUnfreezeRows() && SetFrozenRows(0, 0, flags, type);
}

bool CGXGridCore::UnfreezeCols(unsigned flags, GXCmdType type)
{
    return CanUnfreezeCols() && SetFrozenCols(0, 0, flags, type);
}

bool CGXGridCore::SetRowBreak(ROWCOL row, bool set, unsigned flags, GXCmdType type)
{
    if (row == 0 || row > GetRowCount())
        return false;
    return ChangeAxis(true, flags, type, [&](CGXAxis& axis) {
        set ? (void)axis.pageBreaks.insert(row) : (void)axis.pageBreaks.erase(row);
        return true;
    });
}

bool CGXGridCore::SetColBreak(ROWCOL col, bool set, unsigned flags, GXCmdType type)
{
    if (col == 0 || col > GetColCount())
        return false;
    return ChangeAxis(false, flags, type, [&](CGXAxis& axis) {
        set ? (void)axis.pageBreaks.insert(col) : (void)axis.pageBreaks.erase(col);
        return true;
    });
}

bool CGXGridCore::SetCoveredCellsRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, unsigned flags,
                                        GXCmdType type)
{
    if (top > bottom || left > right || bottom > GetRowCount() || right > GetColCount())
        return false;
    auto& covered = m_param->MutableCoveredCells();
    std::vector<CGXRange> before = covered;
    std::erase_if(covered, [&](const CGXRange& block) { return block.top == top && block.left == left; });
    if (top != bottom || left != right)
        covered.emplace_back(top, left, bottom, right);
    if (covered == before)
        return true;
    SetModifiedFlag();
    RecordCommand(std::make_unique<CGXCoveredCommand>(std::move(before)), type);
    RedrawRange(CGXRange(top, left, bottom, right), flags);
    return true;
}

bool CGXGridCore::SetCoveredCells(std::vector<CGXRange> blocks, const CGXRange& changed, unsigned flags,
                                  GXCmdType type)
{
    std::erase_if(blocks, [this](const CGXRange& block) {
        return !block.valid || !block.IsCells() || block.top > block.bottom || block.left > block.right ||
               block.bottom > GetRowCount() || block.right > GetColCount() ||
               (block.top == block.bottom && block.left == block.right);
    });
    auto& covered = m_param->MutableCoveredCells();
    if (blocks == covered)
        return true;
    std::swap(covered, blocks);
    SetModifiedFlag();
    RecordCommand(std::make_unique<CGXCoveredCommand>(std::move(blocks)), type);
    RedrawRange(changed, flags);
    return true;
}

bool CGXGridCore::GetCoveredCellsRowCol(ROWCOL row, ROWCOL col, CGXRange& range) const
{
    const CGXRange* block = m_param->FindCoveredCells(row, col);
    if (!block)
        return false;
    range = *block;
    return true;
}

// --- Styles --------------------------------------------------------------

bool CGXGridCore::StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style, GXModifyType mt, int nType)
{
    return m_param->GetData().StoreStyleRowCol(row, col, style, mt, nType);
}

bool CGXGridCore::GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType mt, int nType) const
{
    return m_param->GetData().GetStyleRowCol(row, col, style, mt, nType);
}

void CGXGridCore::ComposeStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style)
{
    CGXData& data = m_param->GetData();
    const CGXStylesMap& map = m_param->GetStylesMap();
    if (const CGXStyle* cell = data.FindStyleRowCol(row, col, 0))
        style = *cell;
    else
        style.Free();
    if (row != 0 && col != 0)
    {
        if (const CGXStyle* rowStyle = data.FindStyleRowCol(row, 0, -1))
            style.ChangeStyle(*rowStyle, modifyApplyNew);
        if (const CGXStyle* colStyle = data.FindStyleRowCol(0, col, -1))
            style.ChangeStyle(*colStyle, modifyApplyNew);
    }
    uint16_t base = 0;
    if (style.GetIncludeBaseStyle())
        base = style.GetBaseStyle();
    else if (row <= GetHeaderRows())
        base = CGXStylesMap::kColHeaderStyleId;
    else if (col <= GetHeaderCols())
        base = CGXStylesMap::kRowHeaderStyleId;
    // Base styles may build on others; a chain longer than this is a loop.
    for (int depth = 0; base && depth < 16; ++depth)
    {
        const CGXStyle* baseStyle = map.LookupStyle(base);
        if (!baseStyle)
            break;
        style.ChangeStyle(*baseStyle, modifyApplyNew);
        base = baseStyle->GetIncludeBaseStyle() ? baseStyle->GetBaseStyle() : 0;
    }
    style.ChangeStyle(map.GetStandardStyle(), modifyApplyNew);
    data.ApplyFormulaValue(row, col, style, m_param->GetViewMode());
}

CGXStyle CGXGridCore::LookupStyleRowCol(ROWCOL row, ROWCOL col)
{
    CGXStyle style;
    ComposeStyleRowCol(row, col, style);
    return style;
}

std::wstring CGXGridCore::GetValueRowCol(ROWCOL row, ROWCOL col)
{
    return LookupStyleRowCol(row, col).GetValue();
}

std::wstring CGXGridCore::GetExpressionRowCol(ROWCOL row, ROWCOL col)
{
    const CGXData& data = m_param->GetData();
    if (data.IsFormulaCell(row, col))
        if (const CGXStyle* cell = data.FindStyleRowCol(row, col, 0))
            return cell->GetValue();
    return GetValueRowCol(row, col);
}

bool CGXGridCore::SetStyleRange(const CGXRange& range, const CGXStyle* style, GXModifyType mt, int /*nType*/,
                                unsigned flags, GXCmdType type)
{
    if (!range.valid || (!style && mt != modifyRemove))
        return false;
    CGXData& data = m_param->GetData();
    std::vector<CGXCellStylesCommand::CEntry> entries;
    switch (range.kind)
    {
    case CGXRange::cells:
    {
        if (range.top > range.bottom || range.left > range.right || range.top > GetRowCount() ||
            range.left > GetColCount())
            return false;
        const CGXRange block(range.top, range.left, std::min(range.bottom, GetRowCount()),
                             std::min(range.right, GetColCount()));
        if (!CanChangeCells(block))
            return false;
        entries.reserve(size_t(block.GetHeight()) * block.GetWidth());
        for (ROWCOL row = block.top; row <= block.bottom; ++row)
            for (ROWCOL col = block.left; col <= block.right; ++col)
            {
                entries.push_back(CGXCellStylesCommand::Capture(*this, Place::cell, row, col));
                StoreStyleRowCol(row, col, style, mt, 0);
            }
        SetModifiedFlag();
        RecordCommand(std::make_unique<CGXCellStylesCommand>(std::move(entries)), type);
        RedrawRange(block, flags);
        return true;
    }
    case CGXRange::rows:
    case CGXRange::columns:
    {
        const bool rows = range.kind == CGXRange::rows;
        const ROWCOL count = rows ? GetRowCount() : GetColCount();
        const ROWCOL first = rows ? range.top : range.left;
        const ROWCOL last = std::min(rows ? range.bottom : range.right, count);
        if (first == 0 || first > last)
            return false;
        for (ROWCOL place = first; place <= last && place >= first; ++place)
        {
            entries.push_back(CGXCellStylesCommand::Capture(*this, rows ? Place::row : Place::col, place, place));
            StoreStyleRowCol(rows ? place : 0, rows ? 0 : place, style, mt, -1);
        }
        break;
    }
    case CGXRange::table:
        if (mt == modifyRemove)
        {
            for (const auto& entry : data.GetCells())
                entries.push_back({Place::cell, CGXData::KeyRow(entry.first), CGXData::KeyCol(entry.first),
                                   entry.second});
            for (const auto& [row, rowStyle] : data.GetRowStyles())
                entries.push_back({Place::row, row, 0, rowStyle});
            for (const auto& [col, colStyle] : data.GetColStyles())
                entries.push_back({Place::col, 0, col, colStyle});
            for (const auto& entry : entries)
                StoreStyleRowCol(entry.place == Place::col ? 0 : entry.row, entry.place == Place::row ? 0 : entry.col,
                                 nullptr, modifyRemove, entry.place == Place::cell ? 0 : -1);
        }
        else
        {
            entries.push_back(CGXCellStylesCommand::Capture(*this, Place::standard, 0, 0));
            m_param->GetStylesMap().GetStandardStyle().ChangeStyle(*style, mt);
        }
        break;
    }
    SetModifiedFlag();
    RecordCommand(std::make_unique<CGXCellStylesCommand>(std::move(entries)), type);
    RedrawGrid(flags);
    return true;
}

bool CGXGridCore::SetValueRange(const CGXRange& range, const std::wstring& value, unsigned flags, GXCmdType type)
{
    CGXStyle style;
    style.SetValue(value);
    return SetStyleRange(range, &style, modifyOverride, 0, flags, type);
}

bool CGXGridCore::SetStylesMap(std::unique_ptr<CGXStylesMap> map, unsigned flags, GXCmdType type)
{
    if (!map)
        return false;
    auto before = std::make_unique<CGXStylesMap>(m_param->GetStylesMap());
    m_param->SetStylesMap(std::move(map));
    SetModifiedFlag();
    RecordCommand(std::make_unique<CGXStylesMapCommand>(std::move(before)), type);
    RedrawGrid(flags);
    return true;
}

// --- Clear, copy, move -----------------------------------------------------

bool CGXGridCore::ClearCells(const CGXRangeList& ranges, bool valuesOnly, unsigned flags, GXCmdType type)
{
    std::set<uint64_t> cells;
    std::vector<CGXRange> blocks;
    for (const auto& range : ranges)
    {
        const CGXRange block = CellsOf(range);
        if (!block.valid)
            continue;
        if (!CanChangeCells(block))
            return false;
        blocks.push_back(block);
        for (ROWCOL row = block.top; row <= block.bottom; ++row)
            for (ROWCOL col = block.left; col <= block.right; ++col)
                cells.insert(CGXData::Key(row, col));
    }
    if (blocks.empty())
        return false;
    CGXStyle valueOnly;
    valueOnly.SetValue(std::wstring());
    std::vector<CGXCellStylesCommand::CEntry> entries;
    for (uint64_t key : cells)
    {
        const ROWCOL row = CGXData::KeyRow(key), col = CGXData::KeyCol(key);
        entries.push_back(CGXCellStylesCommand::Capture(*this, Place::cell, row, col));
        if (valuesOnly)
            StoreStyleRowCol(row, col, &valueOnly, modifyExclude, 0);
        else
            StoreStyleRowCol(row, col, nullptr, modifyRemove, 0);
    }
    SetModifiedFlag();
    RecordCommand(std::make_unique<CGXCellStylesCommand>(std::move(entries)), type);
    for (const auto& block : blocks)
        RedrawRange(block, flags);
    return true;
}

namespace
{
// The stored styles of a block, row by row.
std::vector<std::optional<CGXStyle>> ReadBlock(const CGXData& data, const CGXRange& block)
{
    std::vector<std::optional<CGXStyle>> styles;
    for (ROWCOL row = block.top; row <= block.bottom; ++row)
        for (ROWCOL col = block.left; col <= block.right; ++col)
        {
            const CGXStyle* stored = data.FindStyleRowCol(row, col, 0);
            styles.push_back(stored ? std::optional<CGXStyle>(*stored) : std::nullopt);
        }
    return styles;
}
}

bool CGXGridCore::CopyCells(const CGXRange& source, ROWCOL destRow, ROWCOL destCol, unsigned flags, GXCmdType type)
{
    const CGXRange from = CellsOf(source);
    if (!from.valid || destRow == 0 || destCol == 0 || destRow > GetRowCount() || destCol > GetColCount())
        return false;
    const CGXRange to(destRow, destCol, std::min<uint64_t>(uint64_t(destRow) + from.GetHeight() - 1, GetRowCount()),
                      std::min<uint64_t>(uint64_t(destCol) + from.GetWidth() - 1, GetColCount()));
    if (!CanChangeCells(to))
        return false;
    CGXData& data = m_param->GetData();
    const auto styles = ReadBlock(data, from);
    const int64_t rowOffset = int64_t(destRow) - from.top, colOffset = int64_t(destCol) - from.left;
    std::vector<CGXCellStylesCommand::CEntry> entries;
    for (ROWCOL row = to.top; row <= to.bottom; ++row)
        for (ROWCOL col = to.left; col <= to.right; ++col)
        {
            entries.push_back(CGXCellStylesCommand::Capture(*this, Place::cell, row, col));
            auto style = styles[size_t(row - to.top) * from.GetWidth() + (col - to.left)];
            if (style && CGXFormulaSheet::IsFormulaText(*style))
                style->SetValue(data.OffsetFormula(style->GetValue(), rowOffset, colOffset));
            StoreStyleRowCol(row, col, style ? &*style : nullptr, style ? modifyCopy : modifyRemove, 0);
        }
    SetModifiedFlag();
    RecordCommand(std::make_unique<CGXCellStylesCommand>(std::move(entries)), type);
    RedrawRange(to, flags);
    return true;
}

bool CGXGridCore::MoveCells(const CGXRange& source, ROWCOL destRow, ROWCOL destCol, unsigned flags, GXCmdType type)
{
    const CGXRange from = CellsOf(source);
    if (!from.valid || destRow == 0 || destCol == 0 || destRow > GetRowCount() || destCol > GetColCount())
        return false;
    const CGXRange to(destRow, destCol, std::min<uint64_t>(uint64_t(destRow) + from.GetHeight() - 1, GetRowCount()),
                      std::min<uint64_t>(uint64_t(destCol) + from.GetWidth() - 1, GetColCount()));
    if (!CanChangeCells(to) || !CanChangeCells(from))
        return false;
    const auto styles = ReadBlock(m_param->GetData(), from);
    std::vector<CGXCellStylesCommand::CEntry> entries;
    for (ROWCOL row = from.top; row <= from.bottom; ++row)
        for (ROWCOL col = from.left; col <= from.right; ++col)
            if (!to.IsCellInRange(row, col))
            {
                entries.push_back(CGXCellStylesCommand::Capture(*this, Place::cell, row, col));
                StoreStyleRowCol(row, col, nullptr, modifyRemove, 0);
            }
    for (ROWCOL row = to.top; row <= to.bottom; ++row)
        for (ROWCOL col = to.left; col <= to.right; ++col)
        {
            entries.push_back(CGXCellStylesCommand::Capture(*this, Place::cell, row, col));
            const auto& style = styles[size_t(row - to.top) * from.GetWidth() + (col - to.left)];
            StoreStyleRowCol(row, col, style ? &*style : nullptr, style ? modifyCopy : modifyRemove, 0);
        }
    SetModifiedFlag();
    RecordCommand(std::make_unique<CGXCellStylesCommand>(std::move(entries)), type);
    RedrawRange(from, flags);
    RedrawRange(to, flags);
    return true;
}

// --- Rows and columns ----------------------------------------------------

void CGXGridCore::ChangeLines(bool rows, bool insert, ROWCOL first, ROWCOL count, bool adjust)
{
    CGXData& data = m_param->GetData();
    CGXAxis& axis = rows ? m_param->GetRows() : m_param->GetCols();
    const ROWCOL last = first + count - 1;
    if (insert)
    {
        rows ? data.StoreInsertRows(first, count, adjust) : data.StoreInsertCols(first, count, adjust);
        lines::InsertIntoAxis(axis, first, count);
        lines::InsertIntoCovered(m_param->MutableCoveredCells(), rows, first, count);
    }
    else
    {
        rows ? data.StoreRemoveRows(first, last, adjust) : data.StoreRemoveCols(first, last, adjust);
        lines::RemoveFromAxis(axis, first, last);
        lines::RemoveFromCovered(m_param->MutableCoveredCells(), rows, first, last);
    }
    // The current cell stays on its cell, or on the first line after a
    // removed one; the selection no longer means the same cells.
    if (m_hasCurrentCell)
    {
        ROWCOL& place = rows ? m_currentRow : m_currentCol;
        if (insert && place >= first)
            place += count;
        else if (!insert && place > last)
            place -= count;
        else if (!insert && place >= first)
            place = std::min(first, rows ? GetRowCount() : GetColCount());
        if (place == 0)
            m_hasCurrentCell = false;
    }
    m_param->GetRangeList().clear();
    // A pending cut no longer names the cells that were cut.
    m_param->ClearCut();
    SetModifiedFlag();
}

bool CGXGridCore::InsertLines(bool rows, ROWCOL at, ROWCOL count, const std::vector<int32_t>* sizes,
                              const std::vector<CGXStyle>* cells, const std::vector<CGXStyle>* lineStyles,
                              ROWCOL otherCount, unsigned flags, GXCmdType type)
{
    const ROWCOL lineCount = rows ? GetRowCount() : GetColCount();
    const ROWCOL most = rows ? CGXData::kMaxRowCount : CGXData::kMaxColCount;
    if (!count || at == 0 || at > lineCount + 1 || uint64_t(lineCount) + count > most)
        return false;
    auto undo = std::make_unique<CGXRowColCommand>(rows, false, at, count, CGXRowColCommand::CLines(),
                                                   CGXRowColCommand::CaptureState(*this, rows, at, 0));
    ChangeLines(rows, true, at, count, true);
    CGXAxis& axis = rows ? m_param->GetRows() : m_param->GetCols();
    if (sizes)
        for (ROWCOL i = 0; i < count && i < sizes->size(); ++i)
            axis.sizes[at + i] = std::max<int32_t>((*sizes)[i], 0);
    if (cells && otherCount)
        for (size_t i = 0; i < cells->size() && i / otherCount < count; ++i)
        {
            const ROWCOL line = at + ROWCOL(i / otherCount), other = ROWCOL(i % otherCount) + 1;
            if (!(*cells)[i].IsEmpty())
                StoreStyleRowCol(rows ? line : other, rows ? other : line, &(*cells)[i], modifyCopy, 0);
        }
    if (lineStyles)
        for (ROWCOL i = 0; i < count && i < lineStyles->size(); ++i)
            if (!(*lineStyles)[i].IsEmpty())
                StoreStyleRowCol(rows ? at + i : 0, rows ? 0 : at + i, &(*lineStyles)[i], modifyCopy, -1);
    RecordCommand(std::move(undo), type);
    if (rows)
        OnRowHeightsChanged(at, GetRowCount());
    else
        OnColWidthsChanged(at, GetColCount());
    RedrawGrid(flags);
    return true;
}

bool CGXGridCore::RemoveLines(bool rows, ROWCOL first, ROWCOL last, unsigned flags, GXCmdType type)
{
    const ROWCOL lineCount = rows ? GetRowCount() : GetColCount();
    if (first == 0 || first > last || last > lineCount)
        return false;
    const ROWCOL count = last - first + 1;
    auto undo = std::make_unique<CGXRowColCommand>(rows, true, first, count,
                                                   CGXRowColCommand::CaptureLines(*this, rows, first, count),
                                                   CGXRowColCommand::CaptureState(*this, rows, first, count));
    ChangeLines(rows, false, first, count, true);
    RecordCommand(std::move(undo), type);
    if (rows)
        OnRowHeightsChanged(first, GetRowCount());
    else
        OnColWidthsChanged(first, GetColCount());
    RedrawGrid(flags);
    return true;
}

bool CGXGridCore::InsertRows(ROWCOL row, ROWCOL count, const std::vector<int32_t>* heights,
                             const std::vector<CGXStyle>* cells, const std::vector<CGXStyle>* rowStyles,
                             ROWCOL colCount, unsigned flags, GXCmdType type)
{
    return InsertLines(true, row, count, heights, cells, rowStyles, colCount, flags, type);
}

bool CGXGridCore::InsertCols(ROWCOL col, ROWCOL count, const std::vector<int32_t>* widths,
                             const std::vector<CGXStyle>* cells, const std::vector<CGXStyle>* colStyles,
                             ROWCOL rowCount, unsigned flags, GXCmdType type)
{
    return InsertLines(false, col, count, widths, cells, colStyles, rowCount, flags, type);
}

bool CGXGridCore::RemoveRows(ROWCOL first, ROWCOL last, unsigned flags, GXCmdType type)
{
    return RemoveLines(true, first, last, flags, type);
}

bool CGXGridCore::RemoveCols(ROWCOL first, ROWCOL last, unsigned flags, GXCmdType type)
{
    return RemoveLines(false, first, last, flags, type);
}

// --- Fitting -------------------------------------------------------------

std::wstring CGXGridCore::GetCellText(ROWCOL row, ROWCOL col)
{
    // One composed style gives the value and its format.
    const CGXStyle style = LookupStyleRowCol(row, col);
    const std::wstring& text = style.GetValue();
    if (text.empty() && row == 0 && col != 0)
        return ColumnName(col);
    if (text.empty() && col == 0 && row != 0)
        return std::to_wstring(row);
    if (row == 0 || col == 0)
        return text;
    return GetStyleText(style);
}

std::wstring CGXGridCore::GetStyleText(const CGXStyle& style)
{
    return CGXDrawingAndFormatting::Get().FormatText(
        style, style.GetValue(), static_cast<unsigned>(style.GetValueType()),
        style.GetIncludeFormat() ? style.GetFormat() : 0u, style.GetIncludePlaces() ? style.GetPlaces() : 0u);
}

namespace
{
const CGXDrawingAndFormatting* g_drawingAndFormatting = nullptr;
}

const CGXDrawingAndFormatting& CGXDrawingAndFormatting::Get() noexcept
{
    static const CGXDrawingAndFormatting kitOwn;
    return g_drawingAndFormatting ? *g_drawingAndFormatting : kitOwn;
}

const CGXDrawingAndFormatting* CGXDrawingAndFormatting::Install(const CGXDrawingAndFormatting* hook) noexcept
{
    const CGXDrawingAndFormatting* previous = g_drawingAndFormatting;
    g_drawingAndFormatting = hook;
    return previous;
}

std::wstring CGXDrawingAndFormatting::FormatText(const CGXStyle& style, const std::wstring& text, unsigned, unsigned,
                                                 unsigned) const
{
    // A number under the date format shows as the date it stands for.
    if (!text.empty() && (std::iswdigit(text.front()) || text.front() == L'-'))
    {
        if (style.GetIncludeFormat() && style.GetFormat() == CGXGridCore::kDateFormat)
        {
            wchar_t* end = nullptr;
            const double date = std::wcstod(text.c_str(), &end);
            SYSTEMTIME day{};
            if (end && *end == L'\0' && platform::VariantTimeToSystemTime(date, day))
                if (const auto shown = platform::FormatUserDate(day))
                    return *shown;
        }
        // A number under the fixed or number format shows its cell's places.
        if (style.GetIncludeFormat() && (style.GetFormat() == CGXGridCore::kFixedFormat || style.GetFormat() == CGXGridCore::kNumberFormat) &&
            style.GetIncludePlaces())
        {
            wchar_t* end = nullptr;
            const double number = std::wcstod(text.c_str(), &end);
            if (end && *end == L'\0' && std::isfinite(number))
            {
                // Fixed-point with the places, as the "C" locale prints it
                // (the largest double takes 309 digits before the point).
                char shown[400];
                const auto [last, error] = std::to_chars(shown, shown + sizeof shown, number, std::chars_format::fixed,
                                                         std::min<int>(style.GetPlaces(), CGXGridCore::kMaxShownPlaces));
                if (error == std::errc())
                    return std::wstring(shown, last);
            }
        }
    }
    return text;
}

std::pair<int32_t, int32_t> CGXGridCore::CalcCellSize(ROWCOL row, ROWCOL col)
{
    const std::wstring text = GetCellText(row, col);
    if (text.empty())
        return {0, 0};
    static const CAverageGlyphMeasurer averageGlyphs;
    const IGXTextMeasurer& measurer = m_measurer ? *m_measurer : averageGlyphs;
    CGXStyle style;
    ComposeStyleRowCol(row, col, style);
    const auto [width, height] = measurer.MeasureText(text, style.GetFont());
    return {width + kFitMarginWidth, height + kFitMarginHeight};
}

int32_t CGXGridCore::CalcFitWidth(const std::wstring& text, const CGXFont& font) const
{
    return text.empty() ? 0 : MeasureTextWidth(text, font) + kFitMarginWidth;
}

int32_t CGXGridCore::MeasureTextWidth(const std::wstring& text, const CGXFont& font) const
{
    static const CAverageGlyphMeasurer averageGlyphs;
    const IGXTextMeasurer& measurer = m_measurer ? *m_measurer : averageGlyphs;
    return measurer.MeasureText(text, font).first;
}

bool CGXGridCore::ResizeToFit(bool rows, const CGXRange& range, unsigned flags, GXCmdType type)
{
    if (!range.valid)
        return false;
    CGXRange block = range;
    block.ExpandRange(rows ? 0 : 1, rows ? 1 : 0, GetRowCount(), GetColCount());
    block.bottom = std::min(block.bottom, GetRowCount());
    block.right = std::min(block.right, GetColCount());
    if (block.top > block.bottom || block.left > block.right)
        return false;
    std::map<ROWCOL, int32_t> fitted;
    for (ROWCOL row = block.top; row <= block.bottom; ++row)
        for (ROWCOL col = block.left; col <= block.right; ++col)
        {
            // A covered block counts at its top-left cell, spread over its lines.
            ROWCOL span = 1;
            if (const CGXRange* covered = m_param->FindCoveredCells(row, col))
            {
                if (covered->top != row || covered->left != col)
                    continue;
                span = rows ? covered->GetHeight() : covered->GetWidth();
            }
            const auto [width, height] = CalcCellSize(row, col);
            if (width == 0 && height == 0)
                continue;
            const int32_t need = rows ? height : width;
            const int32_t share = static_cast<int32_t>((need + span - 1) / span);
            const ROWCOL line = rows ? row : col;
            for (ROWCOL i = 0; i < span; ++i)
                fitted[line + i] = std::max(fitted[line + i], share);
        }
    return ChangeAxis(rows, flags, type, [&](CGXAxis& axis) {
        for (const auto& [line, size] : fitted)
            axis.sizes[line] = size;
        return true;
    });
}

bool CGXGridCore::ResizeRowHeightsToFit(const CGXRange& range, unsigned flags, GXCmdType type)
{
    return ResizeToFit(true, range, flags, type);
}

bool CGXGridCore::ResizeColWidthsToFit(const CGXRange& range, unsigned flags, GXCmdType type)
{
    return ResizeToFit(false, range, flags, type);
}

void CGXGridCore::Recalc(bool force)
{
    m_param->GetData().Recalc(force);
}

// --- Window-side state -----------------------------------------------------

bool CGXGridCore::SetCurrentCell(ROWCOL row, ROWCOL col, unsigned flags)
{
    if (row == kInvalidRowCol || col == kInvalidRowCol)
    {
        m_hasCurrentCell = false;
        return true;
    }
    if (row > GetRowCount() || col > GetColCount())
        return false;
    m_currentRow = row;
    m_currentCol = col;
    m_hasCurrentCell = true;
    RedrawRange(CGXRange(row, col), flags);
    return true;
}

bool CGXGridCore::GetCurrentCell(ROWCOL& row, ROWCOL& col) const
{
    if (!m_hasCurrentCell)
        return false;
    row = m_currentRow;
    col = m_currentCol;
    return true;
}

void CGXGridCore::SetTopRow(ROWCOL row, unsigned flags)
{
    m_topRow = std::max<ROWCOL>(1, std::min(row, std::max<ROWCOL>(GetRowCount(), 1)));
    RedrawGrid(flags);
}

void CGXGridCore::SetLeftCol(ROWCOL col, unsigned flags)
{
    m_leftCol = std::max<ROWCOL>(1, std::min(col, std::max<ROWCOL>(GetColCount(), 1)));
    RedrawGrid(flags);
}

void CGXGridCore::SetZoom(int zoom, unsigned flags)
{
    m_zoom = zoom;
    RedrawGrid(flags);
}

void CGXGridCore::SelectRange(const CGXRange& range, bool select, unsigned flags)
{
    auto& list = m_param->GetRangeList();
    if (select)
        list.push_back(range);
    else
        std::erase(list, range);
    RedrawRange(range, flags);
}

void CGXGridCore::ClearSelection(unsigned flags)
{
    m_param->GetRangeList().clear();
    RedrawGrid(flags);
}

bool CGXGridCore::CopyRangeList(CGXRangeList& list, bool currentCellIfEmpty) const
{
    list = m_param->GetRangeList();
    if (list.empty() && currentCellIfEmpty && m_hasCurrentCell)
        list.emplace_back(m_currentRow, m_currentCol);
    return !list.empty();
}

// --- Clipboard -------------------------------------------------------------

std::vector<uint8_t> CGXGridCore::CopyToBlock(const CGXRange& range)
{
    const CGXRange block = CellsOf(range);
    CGXClipboardBlock clip;
    if (block.valid)
    {
        clip.rows = block.GetHeight();
        clip.cols = block.GetWidth();
        clip.sourceTop = block.top;
        clip.sourceLeft = block.left;
        const CGXData& data = m_param->GetData();
        for (ROWCOL row = block.top; row <= block.bottom; ++row)
            for (ROWCOL col = block.left; col <= block.right; ++col)
                if (const CGXStyle* stored = data.FindStyleRowCol(row, col, 0))
                    clip.cells.emplace(CGXData::Key(row - block.top, col - block.left), *stored);
    }
    return WriteClipboardBlock(clip);
}

std::wstring CGXGridCore::CopyToText(const CGXRange& range)
{
    const CGXRange block = CellsOf(range);
    if (!block.valid)
        return std::wstring();
    std::vector<std::wstring> texts;
    for (ROWCOL row = block.top; row <= block.bottom; ++row)
        for (ROWCOL col = block.left; col <= block.right; ++col)
            texts.push_back(GetValueRowCol(row, col));
    return RenderClipboardText(texts, block.GetHeight(), block.GetWidth());
}

bool CGXGridCore::PasteBlock(const uint8_t* bytes, size_t size, ROWCOL row, ROWCOL col, unsigned flags,
                             GXCmdType type)
{
    const CGXClipboardBlock clip = ReadClipboardBlock(bytes, size);
    if (!clip.rows || !clip.cols || row == 0 || col == 0 || row > GetRowCount() || col > GetColCount())
        return false;
    const CGXRange to(row, col, std::min<uint64_t>(uint64_t(row) + clip.rows - 1, GetRowCount()),
                      std::min<uint64_t>(uint64_t(col) + clip.cols - 1, GetColCount()));
    if (!CanChangeCells(to))
        return false;
    CGXData& data = m_param->GetData();
    const int64_t rowOffset = int64_t(row) - clip.sourceTop, colOffset = int64_t(col) - clip.sourceLeft;
    std::vector<CGXCellStylesCommand::CEntry> entries;
    for (ROWCOL r = to.top; r <= to.bottom; ++r)
        for (ROWCOL c = to.left; c <= to.right; ++c)
        {
            entries.push_back(CGXCellStylesCommand::Capture(*this, Place::cell, r, c));
            const auto it = clip.cells.find(CGXData::Key(r - to.top, c - to.left));
            auto style = it == clip.cells.end() ? std::nullopt : std::optional<CGXStyle>(it->second);
            if (style && CGXFormulaSheet::IsFormulaText(*style))
                style->SetValue(data.OffsetFormula(style->GetValue(), rowOffset, colOffset));
            StoreStyleRowCol(r, c, style ? &*style : nullptr, style ? modifyCopy : modifyRemove, 0);
        }
    SetModifiedFlag();
    RecordCommand(std::make_unique<CGXCellStylesCommand>(std::move(entries)), type);
    RedrawRange(to, flags);
    return true;
}

bool CGXGridCore::SetControlTextRowCol(ROWCOL row, ROWCOL col, const std::wstring& text)
{
    CGXStyle value;
    value.SetValue(text);
    return StoreStyleRowCol(row, col, &value, modifyOverride, 0);
}

bool CGXGridCore::PasteText(const std::wstring& text, ROWCOL row, ROWCOL col, unsigned flags, GXCmdType type)
{
    const auto table = ParseClipboardText(text);
    if (table.empty() || row == 0 || col == 0 || row > GetRowCount() || col > GetColCount())
        return false;
    size_t width = 0;
    for (const auto& line : table)
        width = std::max(width, line.size());
    const CGXRange to(row, col, std::min<uint64_t>(uint64_t(row) + table.size() - 1, GetRowCount()),
                      std::min<uint64_t>(uint64_t(col) + width - 1, GetColCount()));
    std::vector<std::wstring> texts;
    texts.reserve(size_t(to.GetHeight()) * to.GetWidth());
    for (ROWCOL r = to.top; r <= to.bottom; ++r)
        for (ROWCOL c = to.left; c <= to.right; ++c)
        {
            const auto& line = table[r - to.top];
            texts.push_back(c - to.left < line.size() ? line[c - to.left] : std::wstring());
        }
    return SetControlTextRange(to, texts, flags, type);
}

bool CGXGridCore::SetControlTextRange(const CGXRange& block, const std::vector<std::wstring>& texts, unsigned flags,
                                      GXCmdType type)
{
    if (!block.IsValid() || block.kind != CGXRange::cells || block.top == 0 || block.left == 0 ||
        block.top > block.bottom || block.left > block.right || block.bottom > GetRowCount() ||
        block.right > GetColCount() || texts.size() < size_t(block.GetHeight()) * block.GetWidth())
        return false;
    if (!CanChangeCells(block))
        return false;
    std::unique_ptr<CGXCommand> state = CaptureControlState(block);
    std::vector<CGXCellStylesCommand::CEntry> entries;
    entries.reserve(size_t(block.GetHeight()) * block.GetWidth());
    size_t index = 0;
    for (ROWCOL r = block.top; r <= block.bottom; ++r)
        for (ROWCOL c = block.left; c <= block.right; ++c)
        {
            entries.push_back(CGXCellStylesCommand::Capture(*this, Place::cell, r, c));
            SetControlTextRowCol(r, c, texts[index++]);
        }
    SetModifiedFlag();
    auto styles = std::make_unique<CGXCellStylesCommand>(std::move(entries));
    if (state)
    {
        // One change: the styles go back first, then the window's state.
        auto both = std::make_unique<CGXBlockCommand>(styles->GetName());
        both->Add(std::move(state));
        both->Add(std::move(styles));
        RecordCommand(std::move(both), type);
    }
    else
        RecordCommand(std::move(styles), type);
    RedrawRange(block, flags);
    return true;
}

void CGXGridCore::RestoreCellStyle(ROWCOL row, ROWCOL col, const CGXStyle* style)
{
    StoreStyleRowCol(row, col, style, modifyCopy, 0);
}

bool CGXGridCore::CanCopy()
{
    CGXRangeList list;
    return CopyRangeList(list, true);
}

bool CGXGridCore::CanCut()
{
    return CanCopy();
}

bool CGXGridCore::CanPaste()
{
    return m_hasCurrentCell || !m_param->GetRangeList().empty();
}

bool CGXGridCore::CanClear()
{
    return CanCopy();
}

// --- Undo ----------------------------------------------------------------

void CGXGridCore::AddCommand(std::unique_ptr<CGXCommand> command, GXCmdType type)
{
    if (!command || m_recordingHeld)
        return;
    if (m_collector)
    {
        m_collector->Add(std::move(command));
        return;
    }
    if (!m_transactions.empty())
    {
        m_transactions.back()->Add(std::move(command));
        return;
    }
    if (!m_param->IsEnableUndo())
        return;
    auto& undo = m_param->GetUndoList();
    auto& redo = m_param->GetRedoList();
    switch (type)
    {
    case cmdDo:
        redo.clear();
        undo.push_back(std::move(command));
        break;
    case cmdRedo:
        undo.push_back(std::move(command));
        break;
    case cmdRollback:
    case cmdUndo:
        redo.push_back(std::move(command));
        break;
    }
}

void CGXGridCore::BeginTrans(const std::wstring& name)
{
    m_transactions.push_back(std::make_unique<CGXBlockCommand>(name));
}

void CGXGridCore::CommitTrans()
{
    if (m_transactions.empty())
        return;
    std::unique_ptr<CGXBlockCommand> block = std::move(m_transactions.back());
    m_transactions.pop_back();
    if (!block->IsEmpty())
        AddCommand(std::move(block), cmdDo);
}

void CGXGridCore::Rollback()
{
    if (m_transactions.empty())
        return;
    std::unique_ptr<CGXBlockCommand> block = std::move(m_transactions.back());
    m_transactions.pop_back();
    block->Execute(*this, cmdRollback);
}

namespace
{
// Collects what one undo or redo records, and always stops collecting.
class CCollecting
{
public:
    CCollecting(CGXBlockCommand*& collector, CGXBlockCommand* block) : m_collector(collector)
    {
        m_collector = block;
    }
    ~CCollecting() { m_collector = nullptr; }
    CCollecting(const CCollecting&) = delete;
    CCollecting& operator=(const CCollecting&) = delete;

private:
    CGXBlockCommand*& m_collector;
};
}

bool CGXGridCore::Undo()
{
    auto& undo = m_param->GetUndoList();
    if (undo.empty() || m_collector || IsInTransaction())
        return false;
    std::unique_ptr<CGXCommand> command = std::move(undo.back());
    undo.pop_back();
    auto redo = std::make_unique<CGXBlockCommand>(command->GetName());
    bool done = false;
    {
        CCollecting collecting(m_collector, redo.get());
        done = command->Execute(*this, cmdUndo);
    }
    if (!redo->IsEmpty() && m_param->IsEnableUndo())
        m_param->GetRedoList().push_back(std::move(redo));
    return done;
}

bool CGXGridCore::Redo()
{
    auto& redoList = m_param->GetRedoList();
    if (redoList.empty() || m_collector || IsInTransaction())
        return false;
    std::unique_ptr<CGXCommand> command = std::move(redoList.back());
    redoList.pop_back();
    auto undo = std::make_unique<CGXBlockCommand>(command->GetName());
    bool done = false;
    {
        CCollecting collecting(m_collector, undo.get());
        done = command->Execute(*this, cmdRedo);
    }
    if (!undo->IsEmpty() && m_param->IsEnableUndo())
        m_param->GetUndoList().push_back(std::move(undo));
    return done;
}

std::wstring CGXGridCore::GetUndoName() const
{
    const auto& undo = m_param->GetUndoList();
    return undo.empty() ? std::wstring() : undo.back()->GetName();
}

std::wstring CGXGridCore::GetRedoName() const
{
    const auto& redo = m_param->GetRedoList();
    return redo.empty() ? std::wstring() : redo.back()->GetName();
}

void CGXGridCore::EmptyUndoRedoLists()
{
    m_param->GetUndoList().clear();
    m_param->GetRedoList().clear();
    m_transactions.clear();
}

bool CGXBlockCommand::Execute(CGXGridCore& grid, GXCmdType type)
{
    bool done = true;
    for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it)
        done = (*it)->Execute(grid, type) && done;
    return done;
}
}
