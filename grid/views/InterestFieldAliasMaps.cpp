#include "grid/views/InterestFieldAliasMaps.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace
{
using CFieldAliasPair = std::pair<int32_t, int32_t>;

constexpr CFieldAliasPair kPricesFieldAliases[] = {
    {1, 6},   {2, 7},   {3, 9},   {4, 10},  {5, 12},  {6, 13},  {7, 14},  {8, 15},  {9, 16},
    {10, 17}, {11, 18}, {12, 19}, {13, 20}, {14, 21}, {15, 22}, {19, 5},  {20, 30}, {21, 31},
    {24, 41}, {25, 81}, {26, 61}, {27, 62}, {29, 40}, {34, 71}, {39, 76},
};

constexpr CFieldAliasPair kAggregatedFieldAliases[] = {
    {1, 12}, {2, 13}, {3, 65}, {4, 61}, {5, 62}, {8, 72}, {9, 76}, {10, 73},
};

template <size_t N> bool FindFieldAlias(const CFieldAliasPair (&table)[N], int32_t field, int32_t& alias) noexcept
{
    const auto found = std::find_if(std::begin(table), std::end(table),
                                    [field](const CFieldAliasPair& entry) { return entry.first == field; });
    if (found == std::end(table))
        return false;
    alias = found->second;
    return true;
}
}

bool MapPricesFieldToAlias(int32_t field, int32_t& alias) noexcept
{
    return FindFieldAlias(kPricesFieldAliases, field, alias);
}

bool MapAggregatedFieldToAlias(int32_t field, int32_t& alias) noexcept
{
    return FindFieldAlias(kAggregatedFieldAliases, field, alias);
}
