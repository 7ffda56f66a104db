#pragma once
// The 32-bit rationals of static data (a deviator's ratio, a sequence item's
// weight): always in lowest terms with a positive denominator, zero as 0/1.
// Their parts travel as two signed 32-bit values, numerator first. A zero
// denominator, or a part of INT32_MIN (whose normal form may not fit in 32
// bits), is bad data: a failed read, never an exception.

#include "records/DataField.h"

#include <boost/rational.hpp>

#include <cstddef>
#include <cstdint>

class CBlobField;

namespace Instruments
{
using CRatio32 = boost::rational<int32_t>;

// The normal form of numerator / denominator into ratio; false, ratio
// unchanged, for the values above.
bool MakeRatio(int32_t numerator, int32_t denominator, CRatio32& ratio) noexcept;

bool WriteRatio(CBlobField& blob, const CRatio32& ratio);
// Both parts are consumed even when they do not make a ratio.
bool ReadRatio(CBlobField& blob, CRatio32& ratio);
// Two signed 32-bit data fields (type 1).
bool AppendRatio(CDataFieldVector& fields, const CRatio32& ratio);
bool ReadRatio(const CDataFieldVector& fields, size_t& index, CRatio32& ratio);
}
