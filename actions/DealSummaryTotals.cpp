#include "actions/DealSummaryTotals.h"

#include <cmath>

void CDealSummaryTotals::Reset() noexcept
{
    m_totals = {};
}

void CDealSummaryTotals::Add(const CDealSummary& summary, int side)
{
    Apply(summary, side, 1);
}

void CDealSummaryTotals::Subtract(const CDealSummary& summary, int side)
{
    Apply(summary, side, -1);
}

void CDealSummaryTotals::Apply(const CDealSummary& summary, int side, int sign)
{
    const CDealSummary::CSideBlock& block = summary.GetSide(side);
    auto apply = [&](CTotal& total, const OptionalRational& value) {
        OptionalRational::Rational held;
        if (!value.Get(held))
            return;
        total.sum += sign * held.ToDouble();
        total.count += sign;
    };
    for (size_t statistic = 0; statistic < kStatisticCount; ++statistic)
    {
        apply(m_totals[0][statistic], block.current.GetField(statistic));
        apply(m_totals[1][statistic], block.previous.GetField(statistic));
        if (statistic < block.values.size())
            apply(m_totals[2][statistic], block.values[statistic]);
    }
}

bool CDealSummaryTotals::GetValue(size_t kind, size_t statistic, double& value) const noexcept
{
    if (kind >= kKindCount || statistic >= kStatisticCount)
        return false;
    const CTotal& total = m_totals[kind][statistic];
    if (total.count <= 0)
        return false;
    const double scale = std::pow(10.0, m_decimals);
    value = std::round(total.sum * scale) / scale;
    if (value == 0)
        value = 0; // never "-0"
    return true;
}
