#include "grid/interests/RowChangeTracker.h"

#include <algorithm>
#include <cstddef>

int32_t CRowChangeTracker::Init(int32_t visibleRows, int32_t rowCount, int32_t top)
{
    m_visibleRows = std::max(visibleRows, 0);
    m_rowCount = std::max(rowCount, 0);
    m_top = std::max(top, 0);
    m_netChange = 0;
    m_entries.resize(static_cast<size_t>(m_rowCount));
    for (int32_t i = 0; i < m_rowCount; ++i)
        m_entries[static_cast<size_t>(i)] = CEntry{i, false};
    return m_rowCount;
}

void CRowChangeTracker::ApplyChange(const CChange& change)
{
    const auto size = static_cast<int64_t>(m_entries.size());
    // A change that reaches beyond the list is cut to it.
    const auto clampIndex = [](int64_t index, int64_t limit) { return std::clamp<int64_t>(index, 0, limit); };
    if (change.delta < 0)
    {
        const int64_t from = clampIndex(change.last, size);
        const int64_t to = clampIndex(from - int64_t{change.delta}, size);
        m_entries.erase(m_entries.begin() + from, m_entries.begin() + to);
    }
    else if (change.delta > 0)
    {
        const int64_t at = clampIndex(change.first, size);
        m_entries.insert(m_entries.begin() + at, static_cast<size_t>(change.delta), CEntry{-1, true});
    }
    const int64_t first = clampIndex(change.first, static_cast<int64_t>(m_entries.size()));
    const int64_t last = clampIndex(change.last, static_cast<int64_t>(m_entries.size()));
    for (int64_t i = first; i < last; ++i)
        m_entries[static_cast<size_t>(i)] = CEntry{static_cast<int32_t>(i), true};
    m_netChange += change.delta;
}

void CRowChangeTracker::Clamp(int32_t rows, int32_t& top, int32_t& displayed) const
{
    top = std::min(std::max(rows - m_visibleRows, 0), m_top);
    displayed = std::min(rows - top, m_visibleRows);
}

void CRowChangeTracker::Finish()
{
    const auto rows = static_cast<int32_t>(m_entries.size());
    int32_t top = 0;
    int32_t displayed = 0;
    Clamp(rows, top, displayed);

    m_ranges.clear();
    int32_t runStart = -1;
    for (int32_t w = 0; w < displayed; ++w)
    {
        const CEntry& entry = m_entries[static_cast<size_t>(top + w)];
        const bool changed = entry.changed || entry.previousIndex != m_top + w;
        if (changed && runStart < 0)
            runStart = w;
        else if (!changed && runStart >= 0)
        {
            m_ranges.push_back({runStart, w});
            runStart = -1;
        }
    }
    if (runStart >= 0)
        m_ranges.push_back({runStart, displayed});

    m_blank = {};
    if (m_netChange < 0 && displayed < m_visibleRows)
    {
        // The rows that showed data before the batch.
        const int32_t shownBefore = m_visibleRows - std::max(m_visibleRows + m_top - m_rowCount, 0);
        if (shownBefore > displayed)
            m_blank = {displayed, shownBefore};
    }
    m_top = top;
    m_rowCount = rows;
    if (!m_blank.IsEmpty())
        m_ranges.push_back(m_blank);
}

void CRowChangeTracker::InvalidateAll()
{
    int32_t top = 0;
    int32_t displayed = 0;
    Clamp(m_rowCount, top, displayed);
    m_ranges.assign(1, CRange{0, displayed});
    m_blank = displayed < m_visibleRows ? CRange{displayed, m_visibleRows} : CRange{};
    m_top = top;
    if (!m_blank.IsEmpty())
        m_ranges.push_back(m_blank);
}

std::vector<CRowChangeTracker::CRange> CRowChangeTracker::GetChangedRanges() const
{
    std::vector<CRange> ranges = m_ranges;
    if (!m_blank.IsEmpty() && !ranges.empty())
        ranges.pop_back();
    return ranges;
}
