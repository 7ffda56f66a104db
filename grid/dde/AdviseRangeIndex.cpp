#include "grid/dde/AdviseRangeIndex.h"

#include <algorithm>
#include <bit>

uint32_t CAdviseRangeIndex::ShiftFor(uint32_t length) noexcept
{
    return length <= 1 ? 0 : static_cast<uint32_t>(std::bit_width(length - 1));
}

void CAdviseRangeIndex::Insert(const gridmodel::CGXRange& range, const std::wstring* item)
{
    if (!range.valid || !range.IsCells() || range.bottom < range.top || range.right < range.left)
        return;
    const uint32_t rowShift = ShiftFor(range.GetHeight());
    const uint32_t colShift = ShiftFor(range.GetWidth());
    CSizeClass& sizeClass = m_classes[BucketKey(rowShift, colShift)];
    sizeClass.rowShift = rowShift;
    sizeClass.colShift = colShift;
    std::vector<CEntry>& bucket = sizeClass.buckets[CornerBucket(range, rowShift, colShift)];
    for (const CEntry& entry : bucket)
        if (entry.item == item && entry.range == range)
            return;
    bucket.push_back({range, item});
    ++sizeClass.count;
}

void CAdviseRangeIndex::Remove(const gridmodel::CGXRange& range, const std::wstring* item)
{
    if (!range.valid || !range.IsCells() || range.bottom < range.top || range.right < range.left)
        return;
    const uint32_t rowShift = ShiftFor(range.GetHeight());
    const uint32_t colShift = ShiftFor(range.GetWidth());
    const auto sizeClass = m_classes.find(BucketKey(rowShift, colShift));
    if (sizeClass == m_classes.end())
        return;
    const auto bucket = sizeClass->second.buckets.find(CornerBucket(range, rowShift, colShift));
    if (bucket == sizeClass->second.buckets.end())
        return;
    std::vector<CEntry>& entries = bucket->second;
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const CEntry& candidate) {
        return candidate.item == item && candidate.range == range;
    });
    if (entry == entries.end())
        return;
    entries.erase(entry);
    if (entries.empty())
        sizeClass->second.buckets.erase(bucket);
    if (--sizeClass->second.count == 0)
        m_classes.erase(sizeClass);
}

template <typename Visit> bool CAdviseRangeIndex::VisitCandidates(const gridmodel::CGXRange& range, Visit visit) const
{
    if (!range.valid)
        return false;
    const uint32_t firstRow = range.FirstRow();
    const uint32_t lastRow = range.LastRow();
    const uint32_t firstCol = range.FirstCol();
    const uint32_t lastCol = range.LastCol();
    for (const auto& [key, sizeClass] : m_classes)
    {
        // A range of the class reaches at most 2^shift - 1 rows (columns)
        // below (right of) its corner, so corners that can meet the query
        // lie from that far before its first row (column) to its last.
        const uint64_t rowReach = (uint64_t{1} << sizeClass.rowShift) - 1;
        const uint64_t colReach = (uint64_t{1} << sizeClass.colShift) - 1;
        const uint64_t firstRowBucket = (firstRow > rowReach ? firstRow - rowReach : 0) >> sizeClass.rowShift;
        const uint64_t firstColBucket = (firstCol > colReach ? firstCol - colReach : 0) >> sizeClass.colShift;
        const uint64_t rowBuckets = (uint64_t{lastRow} >> sizeClass.rowShift) - firstRowBucket + 1;
        const uint64_t colBuckets = (uint64_t{lastCol} >> sizeClass.colShift) - firstColBucket + 1;
        const uint64_t entries = sizeClass.count;
        // Looking into more buckets than the class holds ranges costs more
        // than looking at each range.
        if (rowBuckets > entries || colBuckets > entries || rowBuckets * colBuckets > entries)
        {
            for (const auto& [bucketKey, bucket] : sizeClass.buckets)
                for (const CEntry& entry : bucket)
                    if (visit(entry))
                        return true;
            continue;
        }
        for (uint64_t row = firstRowBucket; row < firstRowBucket + rowBuckets; ++row)
            for (uint64_t col = firstColBucket; col < firstColBucket + colBuckets; ++col)
            {
                const auto bucket = sizeClass.buckets.find(BucketKey(row, col));
                if (bucket == sizeClass.buckets.end())
                    continue;
                for (const CEntry& entry : bucket->second)
                    if (visit(entry))
                        return true;
            }
    }
    return false;
}

void CAdviseRangeIndex::Collect(const gridmodel::CGXRange& range, std::vector<const std::wstring*>& items) const
{
    VisitCandidates(range, [&](const CEntry& entry) {
        if (entry.range.Intersects(range))
            items.push_back(entry.item);
        return false;
    });
}

bool CAdviseRangeIndex::Intersects(const gridmodel::CGXRange& range) const
{
    return VisitCandidates(range, [&](const CEntry& entry) { return entry.range.Intersects(range); });
}
