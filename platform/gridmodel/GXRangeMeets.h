#pragma once
// Which ranges of one list share a cell with ranges of another, or of the
// same list before or after them: answered for whole lists at once, in
// time about (n log n) for lists of n ranges (the later and earlier forms a
// log n more), where asking each pair would take n squared. A range that is
// not valid meets nothing.

#include "platform/gridmodel/GXRange.h"

#include <vector>

namespace gridmodel
{
// For each subject, whether it meets any of the others.
std::vector<bool> MeetsAnyOf(const std::vector<CGXRange>& subjects, const std::vector<CGXRange>& others);
// For each range of the list, whether it meets a range that comes later in
// the list.
std::vector<bool> MeetsAnyLater(const std::vector<CGXRange>& ranges);
// For each range of the list, whether it meets a range that comes earlier.
std::vector<bool> MeetsAnyEarlier(const std::vector<CGXRange>& ranges);
}
