#pragma once
// One level of an instrument's price list: the prices that the sorter's
// alignable criteria cannot tell apart, bids and asks kept apart, each side
// in the sorter's full order. Used by the price list only.
//
// In deferred mode a side's additions wait unsorted in a pending list and are
// sorted in by the next read or removal of that side (one binary-search
// insert for a single record, a sort and merge for several); the sorted
// sequence is never empty while the side has records.

#include <boost/container/small_vector.hpp>

#include <cstddef>
#include <cstdint>

class CZQRecord;
class CPriceMatcher;

namespace PriceSorting
{
class CPriceSortingAlgorithm;
}

class CInstPriceLevel
{
public:
    // Most levels of an aligning sorter hold a price or two: those need no
    // room of their own.
    using CRecords = boost::container::small_vector<CZQRecord*, 2>;

    CInstPriceLevel(const PriceSorting::CPriceSortingAlgorithm& algorithm, bool deferred) noexcept
        : m_algorithm(&algorithm), m_deferred(deferred)
    {
    }
    CInstPriceLevel(CInstPriceLevel&&) noexcept = default;
    CInstPriceLevel& operator=(CInstPriceLevel&&) noexcept = default;
    virtual ~CInstPriceLevel() = default;

    // Side 1 bids, any other asks.
    void Add(CZQRecord& record, int32_t side);
    // True when this very record was held on the side.
    bool Remove(const CZQRecord& record, int32_t side);
    // The sorted records of the side, pending ones sorted in first.
    const CRecords& GetSorted(int32_t side);
    // Null when the side has none.
    CZQRecord* GetFirst(int32_t side);
    bool IsEmpty() const noexcept;
    bool HasSide(int32_t side) const noexcept;
    // A record of the level for level comparisons: every record of a level
    // compares the same against any other record.
    const CZQRecord* GetRepresentative() const noexcept;

    // The first (or last) record of the side that the matcher accepts.
    CZQRecord* FindFirst(const CPriceMatcher& matcher, int32_t side);
    CZQRecord* FindLast(const CPriceMatcher& matcher, int32_t side);

private:
    struct CSide
    {
        CRecords sorted;
        CRecords pending;
    };

    CSide& Side(int32_t side) noexcept { return side == 1 ? m_bids : m_asks; }
    const CSide& Side(int32_t side) const noexcept { return side == 1 ? m_bids : m_asks; }
    void Sort(CSide& side);
    void InsertSorted(CRecords& sorted, CZQRecord& record) const;

    const PriceSorting::CPriceSortingAlgorithm* m_algorithm;
    bool m_deferred;
    CSide m_bids;
    CSide m_asks;
};
