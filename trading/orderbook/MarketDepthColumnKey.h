#pragma once
// Names one column of a market depth window: the grid object type of the
// price object that supplies it (105 prices, 110 aggregated prices; none for
// the row-numbers column, field 0), its field in that object's numbering
// (1000 + n for the prices object's price-format attribute n), its side
// (1 bid, 2 ask) and, for an attribute column, the attribute's name.
//
// Keys order member by member, an absent member before a present one and
// names by their UTF-16 code units. A column's details are persisted under
// its key text, such as "Interest-105:Field-6:Side-1" or ":Field-0".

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
    bool operator<(const CMarketDepthColumnKey& other) const noexcept;

    // "Interest-<n>" when there is an interest, then ":Field-<n>", then
    // ":Side-<n>" and ":StringID-<name>" when present, digits in the classic
    // locale.
    std::wstring GetKeyText() const;

    // A prices-object column of one of the object's own fields.
    bool IsPricesField() const noexcept
    {
        return interest == kPricesInterest && field < kFirstAttributeField;
    }
    bool IsAggregatedField() const noexcept { return interest == kAggregatedInterest; }
};
