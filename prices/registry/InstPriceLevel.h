#pragma once
// One level of an instrument's price list: the prices that the sorter's
// alignable criteria cannot tell apart, bids and asks kept apart, each side
// in the sorter's full order. Used by the price list only, which keeps its
// levels by value in one array: a level is its level key (what the sorter's
// alignable criteria say of every price in it) and two sides of node
// pointers; the sorter and the sorting mode are the list's and are handed in.
//
// In deferred mode a side's additions wait unsorted behind its sorted nodes
// and are sorted in by the next read of that side (one binary-search insert
// for a single node, a sort and an in-place merge for several; either way the
// nodes already sorted go first on equal keys and the waiting ones keep their
// order, so ties stay in arrival order whenever the side is read); a removal, and a search for the first
// record a predicate takes, look through a few waiting ones where they lie
// and sort in more. The sorted part is never empty while the side has nodes.

#include "prices/registry/PriceNodePool.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

class CPriceMatcher;

class CInstPriceLevel
{
public:
    // The order of two nodes under the list's sorter. With leads, a node's
    // lead (its order key's, see PriceSortKey.h) decides where it differs;
    // a list whose records may share a price locator does without (the
    // sorter orders such records in ways no key follows).
    struct CNodeLess
    {
        const CPriceSortKeyMaker* keys;
        bool leads = false;
        bool operator()(const CPriceNode* a, const CPriceNode* b) const
        {
            return keys->Less(a->key, a->locator, *a->record, b->key, b->locator, *b->record);
        }
        bool operator()(uint64_t aLead, const CPriceNode* a, uint64_t bLead, const CPriceNode* b) const
        {
            if (leads && aLead != bLead)
                return aLead < bLead;
            return (*this)(a, b);
        }
        uint64_t LeadOf(const CPriceNode* node) const noexcept { return keys->OrderLead(node->key); }
    };

    // The nodes of one side: a single node in place, more in a block of their
    // own, the sorted ones first and then those waiting to be sorted in. A
    // block keeps every node's lead in a packed array before the nodes, so
    // that a search reads the leads and only seldom a node.
    // A side is plain data that the list moves as bytes when levels shift
    // (an aligning sorter's list has a level a price, and moving levels one
    // by one cost more than the rest of an insert); the list gives a block
    // back with Release before it drops a level. An empty side holds none.
    class CSide
    {
    public:
        CSide() noexcept : m_one(nullptr) {}
        // Gives the block back, if any; the side is empty afterwards.
        void Release() noexcept;

        size_t GetSize() const noexcept { return m_size; }
        size_t GetPending() const noexcept { return m_pending; }
        bool IsEmpty() const noexcept { return m_size == 0; }
        // The sorted nodes (call Sort first to have them all).
        std::span<CPriceNode* const> GetSorted() const noexcept { return {Data(), m_size - m_pending}; }
        CPriceNode* GetAt(size_t index) const noexcept { return Data()[index]; }

        // Starts fetching the leads of a block of up to kPrefetchedLeads
        // sorted nodes and the first node's address, which the next search
        // and read of the side want.
        void PrefetchSorted() const noexcept;
        // Makes room for one more node; bad_alloc leaves the side as it was.
        void Reserve(const CNodeLess& less);
        // Room must have been made; lead is the node's.
        void InsertSorted(CPriceNode* node, uint64_t lead, const CNodeLess& less);
        void AppendPending(CPriceNode* node, uint64_t lead) noexcept;
        void Sort(const CNodeLess& less);
        // Takes out the node of that record (sorting in first only when many
        // additions wait); the node, or null.
        CPriceNode* Remove(const CPriceNode& probe, uint64_t lead, const CNodeLess& less);
        // The node that Sort would put first among those whose record
        // `take` accepts, found without sorting: the first taken sorted
        // node, unless a taken pending node comes before it (pending nodes
        // go behind sorted ones of equal keys, and keep their own order
        // among themselves). Null when none is taken.
        template <class Take> CPriceNode* FindFirstTaken(Take&& take, const CNodeLess& less) const
        {
            CPriceNode* const* nodes = Data();
            const size_t sorted = m_size - m_pending;
            CPriceNode* best = nullptr;
            uint64_t bestLead = 0;
            for (size_t at = 0; at < sorted; ++at)
                if (take(*nodes[at]->record))
                {
                    best = nodes[at];
                    bestLead = LeadAt(at, less);
                    break;
                }
            for (size_t at = sorted; at < m_size; ++at)
            {
                const uint64_t lead = LeadAt(at, less);
                if ((!best || less(lead, nodes[at], bestLead, best)) && take(*nodes[at]->record))
                {
                    best = nodes[at];
                    bestLead = lead;
                }
            }
            return best;
        }

    private:
        CPriceNode** Data() noexcept { return m_capacityLog2 ? m_many : &m_one; }
        CPriceNode* const* Data() const noexcept { return m_capacityLog2 ? m_many : &m_one; }
        // The leads of a block (none in place).
        uint64_t* Leads() const noexcept { return reinterpret_cast<uint64_t*>(m_many) - Capacity(); }
        uint64_t LeadAt(size_t index, const CNodeLess& less) const noexcept
        {
            return m_capacityLog2 ? Leads()[index] : less.LeadOf(m_one);
        }
        size_t Capacity() const noexcept { return size_t{1} << m_capacityLog2; }
        // A block of 2^log2 leads and nodes; null when it cannot be had.
        static CPriceNode** NewBlock(unsigned log2) noexcept;
        static void DeleteBlock(CPriceNode** nodes, unsigned log2) noexcept;
        // Moves the nodes into a block of 2^log2 (0: in place; the node in
        // place has its lead made afresh when it moves to a block); false,
        // with nothing changed, when the block cannot be had.
        bool Resize(unsigned log2, const CNodeLess& less);
        // The first of the first `count` nodes that is not before the given
        // one (upper: that comes after it).
        size_t Bound(size_t count, uint64_t lead, const CPriceNode* node, const CNodeLess& less, bool upper) const;
        // Sorts several pending nodes and merges them in.
        void MergePending(const CNodeLess& less);
        // Puts the node and its lead at index, shifting those from there up
        // to `end` one place on (room must have been made).
        void Put(size_t index, size_t end, CPriceNode* node, uint64_t lead) noexcept;

        union
        {
            CPriceNode* m_one;
            CPriceNode** m_many;
        };
        uint32_t m_size = 0;
        uint32_t m_pending : 26 = 0;
        uint32_t m_capacityLog2 : 6 = 0;
    };

    explicit CInstPriceLevel(const CLevelKey& key) noexcept : m_key(key) {}

    const CLevelKey& GetKey() const noexcept { return m_key; }
    CSide& Side(int32_t side) noexcept { return side == 1 ? m_bids : m_asks; }
    const CSide& Side(int32_t side) const noexcept { return side == 1 ? m_bids : m_asks; }
    bool IsEmpty() const noexcept { return m_bids.IsEmpty() && m_asks.IsEmpty(); }
    // Gives back the blocks of both sides (see CSide).
    void Release() noexcept
    {
        m_bids.Release();
        m_asks.Release();
    }
    bool HasSide(int32_t side) const noexcept { return !Side(side).IsEmpty(); }

    // Adds a node to the side: in order in immediate mode; in deferred mode
    // behind the others unless the side is empty. Room must have been made.
    void Add(CPriceNode* node, uint64_t lead, int32_t side, bool deferred, const CNodeLess& less);
    // The sorted nodes of the side, pending ones sorted in first.
    std::span<CPriceNode* const> GetSorted(int32_t side, const CNodeLess& less);
    // Null when the side has none.
    CZQRecord* GetFirst(int32_t side, const CNodeLess& less);
    // The first record of the side, in its sorted order, that `take`
    // accepts; null when none. Pending additions are looked at where they
    // lie unless so many wait that sorting them in is cheaper.
    template <class Take> CZQRecord* FindFirstTaken(int32_t side, Take&& take, const CNodeLess& less)
    {
        CSide& nodes = Side(side);
        if (nodes.GetPending() > kMostScannedPending)
            nodes.Sort(less);
        CPriceNode* node = nodes.FindFirstTaken(take, less);
        return node ? node->record : nullptr;
    }
    // A record of the level for level comparisons: every record of a level
    // compares the same against any other record. The first sorted bid, else
    // the first sorted ask.
    const CZQRecord* GetRepresentative() const noexcept;

    // The first (or last) record of the side that the matcher accepts.
    CZQRecord* FindFirst(const CPriceMatcher& matcher, int32_t side, const CNodeLess& less);
    CZQRecord* FindLast(const CPriceMatcher& matcher, int32_t side, const CNodeLess& less);

private:
    // Pending additions that FindFirstTaken compares one by one; beyond
    // them it sorts them in.
    static constexpr size_t kMostScannedPending = 64;

    CLevelKey m_key;
    CSide m_bids;
    CSide m_asks;
};
static_assert(std::is_trivially_copyable_v<CInstPriceLevel>, "levels shift as bytes");
