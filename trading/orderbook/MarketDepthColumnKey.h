#pragma once
// Names one column of a market depth window: the grid object type of the
// price object that supplies it (105 prices, 110 aggregated prices; none for
// the row-numbers column, field 0), its field in that object's numbering
// (1000 + n for the prices object's price-format attribute n), its side
// (1 bid, 2 ask) and, for an attribute column, the attribute's name.

#include <cstdint>
#include <optional>
#include <string>

struct CMarketDepthColumnKey
{
    static constexpr int32_t kPricesInterest = 105;
    static constexpr int32_t kAggregatedInterest = 110;
    static constexpr int32_t kFirstAttributeField = 1000;

    std::optional<int32_t> interest;
    int32_t field = 0;
    std::optional<int32_t> side;
    std::optional<std::wstring> stringId;

    bool operator==(const CMarketDepthColumnKey&) const = default;
};
