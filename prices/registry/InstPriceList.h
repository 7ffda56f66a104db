#pragma once
// The live prices of one instrument locator in the order its price sorter
// defines, split into levels: prices that the sorter's alignable criteria
// cannot tell apart share a level, and each level keeps its bids and asks
// apart, each side in the sorter's full order. With a sorter that aligns on
// nothing the list has a single level.
//
// The list holds nodes (the record, its precomputed order key and locator)
// and compares them by their keys, which give the sorter's answers without
// reading the records (Less and Compare below still ask the sorter itself).
// Levels are kept by value in ascending order of the sorter's level
// comparison, each with its level key; every record of a level compares the
// same against any other record, so the level of a record is found by binary
// search, over the levels' leads first (see PriceSortKey.h). The list remembers the first level of each side, so the best price
// of a side is found at once. The records belong to the registry (or to the
// caller of a list of its own); the list holds pointers. Reads sort what
// deferred additions left pending, so iterators and queries are not const.
// Window thread only.

#include "prices/registry/InstPriceLevel.h"
#include "prices/registry/PriceLocatorHash.h"
#include "records/InstLocator.h"
#include "records/ZQRecord.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

class CInstPriceList
{
public:
    using CAlgorithmPtr = boost::shared_ptr<const PriceSorting::CPriceSortingAlgorithm>;
    // The sorter compiled for the lists; lists of one sorter can share it.
    using CKeyMakerPtr = std::shared_ptr<const CPriceSortKeyMaker>;
    using CRecordPointers = std::vector<CZQRecord*>;
    class CSideIterator;
    class CRowIterator;

    // A list of its own: Insert and Remove take nodes from a pool of its own.
    CInstPriceList(const CInstLocator& instrument, CAlgorithmPtr algorithm, bool deferred);
    // A registry's list: the registry places and takes out its own nodes,
    // made from the pool it shares with its lists.
    CInstPriceList(const CInstLocator& instrument, CAlgorithmPtr algorithm, bool deferred,
                   std::shared_ptr<CPriceNodePool> pool);
    // The same with the sorter compiled already (made from this algorithm).
    CInstPriceList(const CInstLocator& instrument, CAlgorithmPtr algorithm, CKeyMakerPtr keys, bool deferred,
                   std::shared_ptr<CPriceNodePool> pool);
    CInstPriceList(const CInstPriceList&) = delete;
    CInstPriceList& operator=(const CInstPriceList&) = delete;
    virtual ~CInstPriceList();

    // Places the record in its level (a record of a side other than 1 or 2 is
    // accepted but placed nowhere); always true.
    bool Insert(CZQRecord& record);
    // True when a level held this very record; an emptied level goes.
    bool Remove(const CZQRecord& record);
    // The same for a node whose record and locator are set: Place makes its
    // order key; Unplace is true when a level held it.
    void Place(CPriceNode& node);
    bool Unplace(const CPriceNode& node);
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
    // The first record of one side (1 bids, anything else asks), in the
    // side iterator's order, that `take` accepts; null when none. Unlike
    // the iterator it leaves what deferred additions left pending unsorted
    // while few are.
    template <class Take> CZQRecord* FindFirstOnSide(int32_t side, Take&& take)
    {
        side = side == 1 ? 1 : 2;
        const auto less = NodeLess();
        for (size_t level = FirstLevel(side); level < m_order.size(); level = NextLevelWith(level + 1, side))
            if (CZQRecord* found = Level(level).FindFirstTaken(side, take, less))
                return found;
        return nullptr;
    }
    // Levels first to last (last to first), each side forwards (backwards),
    // bids before asks unless the matcher names its side.
    CZQRecord* FindFirstMatching(const CPriceMatcher& matcher);
    CZQRecord* FindLastMatching(const CPriceMatcher& matcher);
    // Level by level, the level's bids then its asks.
    void CollectMatching(const CPriceMatcher& matcher, CRecordPointers& out);
    // Level by level, the level's asks then its bids; the vector's new size.
    size_t CollectAllRecords(CRecordPointers& out);
    // Every record of one side (1 bids, anything else asks) in the order the
    // side iterator walks them, appended; the nodes are fetched a few ahead,
    // so that a long side is read at the memory's pace. The vector's new
    // size.
    size_t CollectSide(int32_t side, CRecordPointers& out);
    // The firm quantity available on the record's side up to and including
    // the record (0 when the record does not count): firm records count, and
    // unless untradable ones are included only tradable ones. Cached per side
    // and per flag until the side changes.
    CZQRecord::CQuantity GetCumulativeQuantity(const CZQRecord& record, bool includeUntradable);

    // Starts fetching the list's own fields, ahead of a Place or Unplace.
    void Prefetch() const noexcept
    {
        for (size_t offset = 0; offset < sizeof(*this); offset += 64)
            __builtin_prefetch(reinterpret_cast<const char*>(this) + offset);
    }

    const CInstLocator& GetInstLocator() const noexcept { return m_instrument; }
    const PriceSorting::CPriceSortingAlgorithm& GetAlgorithm() const noexcept { return *m_algorithm; }
    size_t GetLevelCount() const noexcept { return m_order.size(); }
    bool IsEmpty() const noexcept { return m_order.empty(); }

private:
    friend class CSideIterator;
    friend class CRowIterator;

    struct CQuantityCache
    {
        bool includeUntradable = false;
        std::unordered_map<CPriceLocator, CZQRecord::CQuantity, CPriceLocatorHash> totals;
    };

    CZQRecord* FindMatching(const CPriceMatcher& matcher, bool forward);
    // Leads decide where they differ, unless the list holds records of its
    // own, which may share a price locator.
    CInstPriceLevel::CNodeLess NodeLess() const noexcept { return CInstPriceLevel::CNodeLess{m_keys.get(), !m_ownsNodes}; }
    // The sorter's level comparison of a record (with its level key) against
    // a level.
    int CompareLevel(const CLevelKey& key, const CZQRecord& record, const CInstPriceLevel& level) const;
    // The first level that the record (with its level key and that key's
    // lead) does not come after.
    size_t FindLevelSlot(const CLevelKey& key, uint64_t lead, const CZQRecord& record) const;
    // Inserts a level with the key at slot; bad_alloc changes nothing.
    void InsertLevel(size_t slot, const CLevelKey& key, uint64_t lead);
    // Gives back the level's blocks and erases it.
    void EraseLevel(size_t slot) noexcept;
    // Takes out the node of the probe's record (the probe's key and locator
    // made from it); the node held, or null.
    CPriceNode* TakeOut(const CPriceNode& probe);
    // Starts fetching what finding a level reads: the levels' leads and
    // places (a list of one level has its level in itself).
    void PrefetchLevels() const noexcept;
    // Starts fetching the first level of the side, which a read of the
    // side's best price wants after the change at hand.
    void PrefetchFirstLevel(int32_t side) const noexcept
    {
        if (const size_t first = m_firstLevel[side == 1 ? 0 : 1]; first < m_order.size())
            __builtin_prefetch(&Level(first));
    }
    CQuantityCache& CacheOf(const CZQRecord& record) noexcept;
    // Empties the cumulative totals of the record's side.
    void ForgetTotals(const CZQRecord& record) noexcept;
    CInstPriceLevel& AtPlace(uint32_t place) noexcept { return place ? m_morePlaces[place - 1] : m_firstPlace; }
    const CInstPriceLevel& AtPlace(uint32_t place) const noexcept
    {
        return place ? m_morePlaces[place - 1] : m_firstPlace;
    }
    CInstPriceLevel& Level(size_t index) noexcept { return AtPlace(m_order[index]); }
    const CInstPriceLevel& Level(size_t index) const noexcept { return AtPlace(m_order[index]); }
    // The first level, from `from` on, that has a record on the side.
    size_t NextLevelWith(size_t from, int32_t side) const;
    size_t& FirstLevel(int32_t side) noexcept { return m_firstLevel[side == 1 ? 0 : 1]; }

    // The first node of each side's first level as FirstOnSide last found
    // it, with its record, so that a read finding the same node there does
    // not read the node; forgotten when the node leaves the list (its node
    // may then be reused).
    struct CFront
    {
        const CPriceNode* node = nullptr;
        CZQRecord* record = nullptr;
    };
    CFront& FrontOf(int32_t side) noexcept { return m_front[side == 1 ? 0 : 1]; }

    CInstLocator m_instrument;
    CAlgorithmPtr m_algorithm;
    CKeyMakerPtr m_keys;
    bool m_deferred;
    std::shared_ptr<CPriceNodePool> m_pool;
    // Whether Remove gives a record's node back to the pool: only a list of
    // its own made the nodes it holds.
    bool m_ownsNodes;
    std::array<CFront, 2> m_front;
    // The levels stay where they were made (a level is its key and two
    // small sides); the list orders their places, so that a level made or
    // dropped (an aligning sorter's list has a level a price) shifts 4-byte
    // places and 8-byte leads, not levels. A dropped level's place is
    // reused. The first place lies in the list itself (a list of one
    // level has no other), the others in a vector.
    CInstPriceLevel m_firstPlace{CLevelKey()};
    std::vector<CInstPriceLevel> m_morePlaces;
    uint32_t m_places = 0;
    std::vector<uint32_t> m_order;
    std::vector<uint32_t> m_freePlaces;
    // The leads of the levels' keys in list order, side by side, so that
    // finding a level reads packed words and seldom a level.
    std::vector<uint64_t> m_levelLeads;
    // The first level that has bids, and asks; the level count when none.
    std::array<size_t, 2> m_firstLevel = {0, 0};
    CQuantityCache m_bidCache;
    CQuantityCache m_askCache;
};

class CInstPriceList::CSideIterator
{
public:
    CZQRecord* operator*() const
    {
        return m_list->Level(m_level).GetSorted(m_side, m_list->NodeLess())[m_position]->record;
    }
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
