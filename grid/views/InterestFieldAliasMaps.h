#pragma once
// The alias field that names a field of a prices object (type 105) or an
// aggregated prices object (type 110): the market depth window names its
// columns through these, so a server's alias for the alias field renames
// the column.

#include <cstdint>

// True, with the alias field, for a mapped prices field; false for any other.
bool MapPricesFieldToAlias(int32_t field, int32_t& alias) noexcept;
// True, with the alias field, for a mapped aggregated field; false for any
// other (6 and 7 included).
bool MapAggregatedFieldToAlias(int32_t field, int32_t& alias) noexcept;
