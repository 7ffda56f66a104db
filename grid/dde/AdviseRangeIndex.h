#pragma once
// The cell ranges of a sheet's advised items, indexed by where they lie, so
// that a cell write finds the items it touches without looking at the
// others: a write nobody follows costs the same however many items are
// followed elsewhere.
//
// Ranges are grouped by size class (their height and width rounded up to a
// power of two); within a class a range sits in the bucket of its top-left
// corner on a grid of that class's size, so the ranges of a class that can
// meet a query lie in the few buckets its corner can fall into. A query
// wider than its class's buckets are worth looks at the class's ranges one
// by one instead.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gridmodel/GXRange.h"

class CAdviseRangeIndex
{
public:
    // The item (not owned: it outlives its entry) covering a block of
    // cells; each (range, item) pair is held once.
    void Insert(const gridmodel::CGXRange& range, const std::wstring* item);
    void Remove(const gridmodel::CGXRange& range, const std::wstring* item);
    // Appends every item whose range meets the range (of any kind), each
    // once, in no particular order.
    void Collect(const gridmodel::CGXRange& range, std::vector<const std::wstring*>& items) const;
    // Whether any item's range meets the range.
    bool Intersects(const gridmodel::CGXRange& range) const;
    bool IsEmpty() const noexcept { return m_classes.empty(); }

private:
    struct CEntry
    {
        gridmodel::CGXRange range;
        const std::wstring* item;
    };
    struct CSizeClass
    {
        // Buckets are 2^rowShift rows by 2^colShift columns.
        uint32_t rowShift = 0;
        uint32_t colShift = 0;
        size_t count = 0;
        std::unordered_map<uint64_t, std::vector<CEntry>> buckets;
    };

    static uint32_t ShiftFor(uint32_t length) noexcept;
    static uint64_t BucketKey(uint64_t row, uint64_t col) noexcept { return (row << 32) | col; }
    // The bucket of a range's top-left corner in its class.
    static uint64_t CornerBucket(const gridmodel::CGXRange& range, uint32_t rowShift, uint32_t colShift) noexcept
    {
        return BucketKey(uint64_t{range.top} >> rowShift, uint64_t{range.left} >> colShift);
    }
    // Calls visit for every entry of every class that may meet the range;
    // stops when it returns true, and answers whether one did.
    template <typename Visit> bool VisitCandidates(const gridmodel::CGXRange& range, Visit visit) const;

    std::map<uint64_t, CSizeClass> m_classes;
};
