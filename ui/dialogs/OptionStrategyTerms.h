#pragma once
// The terms of an option strategy as the attributes editor reads them: the
// strategy named by the first term decides how many strikes (second term, a
// list of numbers) and expiry dates (third term, a list of dates) the
// strategy takes; those counts become the exact item counts of the two lists
// before every row is read and checked.

#include <cstdint>
#include <string>

class CDataTypeDefContainer;
class CScrollingAttributesPane;
namespace PrcFmt
{
class CAttribValueList;
}

class COptionStrategyTerms
{
public:
    // The primary format of the editor's own formats (its counts change),
    // the primary value list and the editor's pane.
    COptionStrategyTerms(CDataTypeDefContainer& format, const PrcFmt::CAttribValueList& values,
                         CScrollingAttributesPane& pane)
        : m_format(format), m_values(values), m_pane(pane)
    {
    }

    // Reads the strategy's row, sets the counts of its strategy and reads
    // every row; a failed check propagates. When the strategy cannot be
    // told (no such row, no name), the rows are still read with the counts
    // as they stand. False when a row could not store its value.
    bool Read();

    // The strategy's number: "Call" 0, "Put" 1, ... "Seagull" 13, compared
    // exactly; -1 for any other name.
    static int32_t StrategyFromName(const std::wstring& name);
    // For strategies 0 to 13: slot 1 (a list of numbers) and then slot 2 (a
    // list of dates) get their strike and date counts as both minimum and
    // maximum; a slot of another kind ends the step.
    void SetLegCounts(int32_t strategy);

private:
    CDataTypeDefContainer& m_format;
    const PrcFmt::CAttribValueList& m_values;
    CScrollingAttributesPane& m_pane;
};
