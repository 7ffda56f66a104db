#pragma once
// Deal figures summed over several instruments: for each kind of figure
// (0 the current statistics of a side, 1 those of the previous session, 2 the
// side's further values) and each statistic (the field's number), the sum of
// the values present and how many instruments gave one. Sums are rounded to
// the decimals given at construction when read.

#include <array>
#include <cstdint>

#include "actions/DealSummary.h"

class CDealSummaryTotals
{
public:
    static constexpr size_t kKindCount = 3;
    static constexpr size_t kStatisticCount = CDealSummaryRecord::kFieldCount;

    explicit CDealSummaryTotals(uint8_t decimals) noexcept : m_decimals(decimals) {}

    void Reset() noexcept;
    // Adds or takes away the figures of one side (1 bid, 2 ask) of a summary.
    void Add(const CDealSummary& summary, int side);
    void Subtract(const CDealSummary& summary, int side);

    // False when no instrument gives the figure (or the kind or statistic is
    // unknown).
    bool GetValue(size_t kind, size_t statistic, double& value) const noexcept;
    uint8_t GetDecimals() const noexcept { return m_decimals; }

private:
    struct CTotal
    {
        double sum = 0;
        int64_t count = 0;
    };
    void Apply(const CDealSummary& summary, int side, int sign);

    uint8_t m_decimals;
    std::array<std::array<CTotal, kStatisticCount>, kKindCount> m_totals{};
};
