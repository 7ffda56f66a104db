#pragma once
// The live prices of one instrument locator in the order its price sorter
// defines, split into levels: prices that the sorter's alignable criteria
// cannot tell apart share a level, and each level keeps its bids and asks
// apart, each side in the sorter's full order. With a sorter that aligns on
// nothing the list has a single level.
//
// Levels are kept in ascending order of the sorter's level comparison, and
// every record of a level compares the same against any other record, so the
// level of a record is found by binary search. The records belong to the
// registry; the list holds pointers. Reads sort what deferred additions left
// pending, so iterators and queries are not const. Window thread only.

#include "prices/registry/InstPriceLevel.h"
#include "prices/registry/PriceLocatorHash.h"
#include "records/InstLocator.h"
#include "records/ZQRecord.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <unordered_map>
#include <vector>

class CInstPriceList
{
public:
    using CAlgorithmPtr = boost::shared_ptr<const PriceSorting::CPriceSortingAlgorithm>;
    using CRecordPointers = std::vector<CZQRecord*>;
    class CSideIterator;
    class CRowIterator;

    CInstPriceList(const CInstLocator& instrument, CAlgorithmPtr algorithm, bool deferred);
    CInstPriceList(const CInstPriceList&) = delete;
    CInstPriceList& operator=(const CInstPriceList&) = delete;
    virtual ~CInstPriceList();

    // Places the record in its level (a record of a side other than 1 or 2 is
    // accepted but placed nowhere); always true.
    bool Insert(CZQRecord& record);
    // True when a level held this very record; an emptied level goes.
    bool Remove(const CZQRecord& record);
    // The sorter's level comparison (0 less, 1 same level, 2 greater) and
    // its strict order.
    int Compare(const CZQRecord& a, const CZQRecord& b) const;
    bool Less(const CZQRecord& a, const CZQRecord& b) const;

    // Every record of one side (1 bids, anything else asks), level by level.
    CSideIterator BeginSide(int32_t side);
    CSideIterator EndSide(int32_t side);
    // Rows pairing the i-th bid with the i-th ask of each level.
    CRowIterator BeginRows(int32_t side);
    CRowIterator EndRows(int32_t side);

    // The first record of the side (3: bids when there are any, else asks);
    // null for another side or an empty side.
    CZQRecord* FirstOnSide(int32_t side);
    // Levels first to last (last to first), each side forwards (backwards),
    // bids before asks unless the matcher names its side.
    CZQRecord* FindFirstMatching(const CPriceMatcher& matcher);
    CZQRecord* FindLastMatching(const CPriceMatcher& matcher);
    // Level by level, the level's bids then its asks.
    void CollectMatching(const CPriceMatcher& matcher, CRecordPointers& out);
    // Level by level, the level's asks then its bids; the vector's new size.
    size_t CollectAllRecords(CRecordPointers& out);
    // The firm quantity available on the record's side up to and including
    // the record (0 when the record does not count): firm records count, and
    // unless untradable ones are included only tradable ones. Cached per side
    // and per flag until the side changes.
    CZQRecord::CQuantity GetCumulativeQuantity(const CZQRecord& record, bool includeUntradable);

    const CInstLocator& GetInstLocator() const noexcept { return m_instrument; }
    const PriceSorting::CPriceSortingAlgorithm& GetAlgorithm() const noexcept { return *m_algorithm; }
    size_t GetLevelCount() const noexcept { return m_levels.size(); }
    bool IsEmpty() const noexcept { return m_levels.empty(); }

private:
    friend class CSideIterator;
    friend class CRowIterator;

    struct CQuantityCache
    {
        bool includeUntradable = false;
        std::unordered_map<CPriceLocator, CZQRecord::CQuantity, CPriceLocatorHash> totals;
    };

    CZQRecord* FindMatching(const CPriceMatcher& matcher, bool forward);
    // The first level that the record does not come after.
    size_t FindLevelSlot(const CZQRecord& record) const;
    CQuantityCache& CacheOf(const CZQRecord& record) noexcept;
    // Empties the cumulative totals of the record's side.
    void ForgetTotals(const CZQRecord& record) noexcept;
    CInstPriceLevel& Level(size_t index) noexcept { return m_levels[index]; }
    // The first level, from `from` on, that has a record on the side.
    size_t NextLevelWith(size_t from, int32_t side) const;

    CInstLocator m_instrument;
    CAlgorithmPtr m_algorithm;
    bool m_deferred;
    // Held by value: a level is two pairs of vectors, cheap to move.
    std::vector<CInstPriceLevel> m_levels;
    CQuantityCache m_bidCache;
    CQuantityCache m_askCache;
};

class CInstPriceList::CSideIterator
{
public:
    CZQRecord* operator*() const { return m_list->Level(m_level).GetSorted(m_side)[m_position]; }
    CSideIterator& operator++();
    bool operator==(const CSideIterator& other) const noexcept;
    bool operator!=(const CSideIterator& other) const noexcept { return !(*this == other); }

private:
    friend class CInstPriceList;
    CSideIterator(CInstPriceList& list, size_t level, int32_t side) noexcept
        : m_list(&list), m_level(level), m_side(side)
    {
    }

    CInstPriceList* m_list;
    size_t m_level;
    int32_t m_side;
    size_t m_position = 0;
};

class CInstPriceList::CRowIterator
{
public:
    // Side 1 the bid, 2 the ask, any other the bid when there is one, else
    // the ask; null where the row has none.
    CZQRecord* GetRecord(int32_t side) const noexcept;
    CZQRecord* operator*() const noexcept { return GetRecord(m_side); }
    CRowIterator& operator++();
    bool operator==(const CRowIterator& other) const noexcept;
    bool operator!=(const CRowIterator& other) const noexcept { return !(*this == other); }

private:
    friend class CInstPriceList;
    CRowIterator(CInstPriceList& list, size_t level, int32_t side);
    void EnterLevel();

    CInstPriceList* m_list;
    size_t m_level;
    int32_t m_side;
    size_t m_bidPosition = 0;
    size_t m_askPosition = 0;
    CZQRecord* m_bid = nullptr;
    CZQRecord* m_ask = nullptr;
};
