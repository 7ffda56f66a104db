#pragma once
// Turns a batch of row insertions, deletions and updates of a list shown in
// a fixed window of grid rows into the few window-row ranges to repaint,
// including the rows that fall empty at the bottom when the list shrinks.
// The owner re-initialises it before each batch, feeds it the batch and
// repaints the ranges it reports. Reporting looks only at the displayed
// window, so its cost follows the window, not the list.

#include <cstdint>
#include <vector>

class CRowChangeTracker
{
public:
    // A half-open range of window rows.
    struct CRange
    {
        int32_t first = 0;
        int32_t end = 0;
        bool operator==(const CRange&) const = default;
        bool IsEmpty() const noexcept { return first == end; }
    };
    // One change of the list in list rows after the change: rows first to
    // last (exclusive) changed; delta rows were inserted at first (delta >
    // 0) or removed at last (delta < 0).
    struct CChange
    {
        int32_t first = 0;
        int32_t last = 0;
        int32_t delta = 0;
    };

    // Starts a batch; answers the row count.
    int32_t Init(int32_t visibleRows, int32_t rowCount, int32_t top);
    void ApplyChange(const CChange& change);
    void Finish();
    // The whole window changed.
    void InvalidateAll();

    // The changed ranges without the blank range.
    std::vector<CRange> GetChangedRanges() const;
    // Every range, the blank one last when it is not empty.
    const std::vector<CRange>& GetAllRanges() const noexcept { return m_ranges; }
    const CRange& GetBlankRange() const noexcept { return m_blank; }
    int32_t GetTop() const noexcept { return m_top; }
    int32_t GetRowCount() const noexcept { return m_rowCount; }

private:
    struct CEntry
    {
        int32_t previousIndex = 0;
        bool changed = false;
    };

    // The clamped top and the number of displayed rows for n rows.
    void Clamp(int32_t rows, int32_t& top, int32_t& displayed) const;

    int32_t m_top = 0;
    int32_t m_visibleRows = 0;
    int32_t m_rowCount = 0;
    int32_t m_netChange = 0;
    std::vector<CEntry> m_entries;
    std::vector<CRange> m_ranges;
    CRange m_blank;
};
