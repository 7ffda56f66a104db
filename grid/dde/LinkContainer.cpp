#include "grid/dde/LinkContainer.h"

#include <algorithm>

#include "app/shell/WorkbookArchive.h"
#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXData.h"

namespace
{
using LinkCause = platform::ArchiveError::Cause;

// A stored formula takes at least its line feed and its range count; a
// stored range its four coordinates, kind and valid flag.
constexpr uint64_t kSmallestStoredFormula = 2 + 4;
constexpr uint64_t kStoredRangeSize = 4 * 4 + 2;
constexpr uint64_t kMostStoredLinks = 0x1000000;

bool IsLinkCell(const gridmodel::CGXRange& range)
{
    return range.IsCells() && range.IsValid() && range.top == range.bottom && range.left == range.right;
}

// A cell a grid can have: every link is made for one cell.
bool IsGridCell(const gridmodel::CGXRange& range)
{
    return IsLinkCell(range) && range.top >= 1 && range.left >= 1 && range.top <= gridmodel::CGXData::kMaxRowCount &&
           range.left <= gridmodel::CGXData::kMaxColCount;
}
}

bool CLinkContainer::Insert(const std::wstring& formula, const gridmodel::CGXRange& range)
{
    if (formula.empty() || formula.find(L'\n') != std::wstring::npos || !IsGridCell(range) || m_cells.count(range))
        return false;
    RangeSet& ranges = m_formulas[formula];
    if (!ranges.insert(range).second)
        return false;
    m_cells.emplace(range, formula);
    return true;
}

bool CLinkContainer::Remove(const gridmodel::CGXRange& range)
{
    const auto cell = m_cells.find(range);
    if (cell == m_cells.end())
        return false;
    const auto formula = m_formulas.find(cell->second);
    if (formula != m_formulas.end())
    {
        formula->second.erase(range);
        if (formula->second.empty())
            m_formulas.erase(formula);
    }
    m_cells.erase(cell);
    return true;
}

const CLinkContainer::RangeSet* CLinkContainer::FindRanges(const std::wstring& formula) const
{
    const auto found = m_formulas.find(formula);
    return found == m_formulas.end() ? nullptr : &found->second;
}

const std::wstring* CLinkContainer::FindFormulaAt(const gridmodel::CGXRange& range) const
{
    const auto found = m_cells.find(range);
    return found == m_cells.end() ? nullptr : &found->second;
}

bool CLinkContainer::AnyLinkIn(const gridmodel::CGXRange& range) const
{
    return std::any_of(m_cells.begin(), m_cells.end(),
                       [&range](const auto& cell) { return cell.first.Intersects(range); });
}

bool CLinkContainer::AnyLinkIn(const gridmodel::CGXRangeList& ranges) const
{
    return std::any_of(ranges.begin(), ranges.end(), [this](const gridmodel::CGXRange& range) { return AnyLinkIn(range); });
}

void CLinkContainer::Collect(const gridmodel::CGXRange& range, CLinkEntryList& list) const
{
    // The linked cells that are single cells of the range, in ascending
    // order; the index is walked instead of every cell of the range, which
    // may be whole rows or columns.
    for (const auto& [cell, formula] : m_cells)
        if (IsLinkCell(cell) && range.IsValid() && range.IsCellInRange(cell.top, cell.left))
            list.emplace_back(formula, cell);
}

void CLinkContainer::Collect(const gridmodel::CGXRangeList& ranges, CLinkEntryList& list) const
{
    CLinkEntryList collected;
    for (const gridmodel::CGXRange& range : ranges)
        Collect(range, collected);
    if (ranges.size() > 1)
    {
        auto less = [](const CLinkEntry& a, const CLinkEntry& b) {
            const int order = platform::CompareUtf16(a.first, b.first);
            return order != 0 ? order < 0 : CLinkRangeLess()(a.second, b.second);
        };
        std::sort(collected.begin(), collected.end(), less);
        collected.erase(std::unique(collected.begin(), collected.end()), collected.end());
    }
    list.insert(list.end(), collected.begin(), collected.end());
}

void CLinkContainer::Store(platform::Archive& archive) const
{
    ReadWriteClassTag(archive, kClassTag, kVersion);
    archive << static_cast<uint32_t>(m_formulas.size());
    for (const auto& [formula, ranges] : m_formulas)
    {
        std::string units = platform::ToUtf16LE(formula);
        units.push_back('\n');
        units.push_back('\0');
        archive.Write(units.data(), units.size());
        archive << static_cast<uint32_t>(ranges.size());
        for (const gridmodel::CGXRange& range : ranges)
            archive << range.top << range.left << range.bottom << range.right << static_cast<uint8_t>(range.kind)
                    << static_cast<uint8_t>(range.valid ? 1 : 0);
    }
}

void CLinkContainer::Load(platform::Archive& archive)
{
    if (ReadWriteClassTag(archive, kClassTag, kVersion) != kVersion)
        ThrowWorkbookArchiveException(archive, LinkCause::badSchema);
    uint32_t formulaCount = 0;
    archive >> formulaCount;
    CheckArchiveCount(archive, uint64_t{formulaCount} * kSmallestStoredFormula, kMostStoredLinks * kSmallestStoredFormula);
    for (uint32_t i = 0; i < formulaCount; ++i)
    {
        // The text runs to the next line feed; reading stops at the end of
        // the stream.
        std::u16string units;
        for (;;)
        {
            uint16_t unit = 0;
            if (archive.Remaining() < 2)
                ThrowWorkbookArchiveException(archive, LinkCause::endOfFile);
            archive >> unit;
            if (unit == u'\n')
                break;
            units.push_back(static_cast<char16_t>(unit));
        }
        const std::wstring formula = platform::FromUtf16(units);
        uint32_t rangeCount = 0;
        archive >> rangeCount;
        CheckArchiveCount(archive, uint64_t{rangeCount} * kStoredRangeSize, kMostStoredLinks * kStoredRangeSize);
        for (uint32_t r = 0; r < rangeCount; ++r)
        {
            gridmodel::CGXRange range;
            uint8_t kind = 0;
            uint8_t valid = 0;
            archive >> range.top >> range.left >> range.bottom >> range.right >> kind >> valid;
            if (kind > gridmodel::CGXRange::table)
                ThrowWorkbookArchiveException(archive, LinkCause::badSchema);
            range.kind = static_cast<gridmodel::CGXRange::Kind>(kind);
            range.valid = valid != 0;
            // A range linked already keeps its first formula.
            Insert(formula, range);
        }
    }
}
