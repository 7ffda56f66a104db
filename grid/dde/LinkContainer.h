#pragma once
// The live links of a grid sheet's cells: which link formula each linked
// cell holds, and for each formula its cells. Stored inside the sheet's
// record as "LinkContainer" version 1.

#include <map>
#include <set>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "grid/workbook/SheetLinks.h"
#include "platform/gridmodel/GXRange.h"
#include "platform/text/Text.h"

// Ranges in the order of top row, left column, bottom row, right column.
struct CLinkRangeLess
{
    bool operator()(const gridmodel::CGXRange& a, const gridmodel::CGXRange& b) const noexcept
    {
        return std::tie(a.top, a.left, a.bottom, a.right) < std::tie(b.top, b.left, b.bottom, b.right);
    }
};

// A (formula, cell) pair: what the link commands and operations pass.
using CLinkEntry = std::pair<std::wstring, gridmodel::CGXRange>;
using CLinkEntryList = std::vector<CLinkEntry>;

class CLinkContainer : public ILinkContainer
{
public:
    using RangeSet = std::set<gridmodel::CGXRange, CLinkRangeLess>;
    using FormulaMap = std::map<std::wstring, RangeSet, platform::Utf16Less>;

    static constexpr const char* kClassTag = "LinkContainer";
    static constexpr uint32_t kVersion = 1;

    // False when the range is linked already (to this or another formula),
    // is not one cell a grid can have (every link is made for one cell, so
    // a stored range of another shape is dropped when it is read), or the
    // formula is empty or holds a line feed (the stored form ends a formula
    // with one).
    bool Insert(const std::wstring& formula, const gridmodel::CGXRange& range);
    bool Remove(const gridmodel::CGXRange& range);
    const RangeSet* FindRanges(const std::wstring& formula) const;
    const std::wstring* FindFormulaAt(const gridmodel::CGXRange& range) const;
    bool HasRange(const gridmodel::CGXRange& range) const { return m_cells.count(range) != 0; }
    bool AnyLinkIn(const gridmodel::CGXRange& range) const;
    bool AnyLinkIn(const gridmodel::CGXRangeList& ranges) const;
    void Collect(const gridmodel::CGXRange& range, CLinkEntryList& list) const;
    void Collect(const gridmodel::CGXRangeList& ranges, CLinkEntryList& list) const;
    const FormulaMap& GetFormulas() const noexcept { return m_formulas; }

    // ILinkContainer
    void Load(platform::Archive& archive) override;
    void Store(platform::Archive& archive) const override;
    bool IsEmpty() const override { return m_cells.empty(); }

private:
    FormulaMap m_formulas;
    std::map<gridmodel::CGXRange, std::wstring, CLinkRangeLess> m_cells;
};
