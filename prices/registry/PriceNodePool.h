#pragma once
// The nodes of live prices and the pool they come from. A node is what the
// registry and the price lists hold for one record: the record, its order key
// and price locator (so that lists compare prices without reading records),
// the list the registry placed it in, and the registry's links of the company
// index. A node is one cache line; nodes are carved from large blocks and
// reused, so a price costs no allocation of its own.
//
// Every node has a number in its pool, so that links between nodes take four
// bytes: a block is aligned to its own size and its first line holds the
// block's number, so a node's number comes from its address alone. Number 0
// (the first line of the first block) is never a node. Window thread only.

#include "prices/registry/PriceSortKeyMaker.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CZQRecord;
class CInstPriceList;

struct alignas(64) CPriceNode
{
    COrderKey key;
    // CPriceSortKeyMaker::LocatorWord of the record's price locator.
    uint64_t locator = 0;
    CZQRecord* record = nullptr;
    // The registry's list that holds the node (null outside a registry).
    CInstPriceList* list = nullptr;
    // The registry's company index by node number (0: none): the company's
    // records in the order they came; the pool's free list while the node is
    // free.
    uint32_t companyPrevious = 0;
    uint32_t companyNext = 0;
};
static_assert(sizeof(CPriceNode) == 64, "a node is one cache line");

class CPriceNodePool
{
public:
    CPriceNodePool() = default;
    CPriceNodePool(const CPriceNodePool&) = delete;
    CPriceNodePool& operator=(const CPriceNodePool&) = delete;
    ~CPriceNodePool();

    // A node for the record (its other fields empty); throws bad_alloc.
    CPriceNode* Allocate(CZQRecord& record);
    void Free(CPriceNode* node) noexcept;
    // Gives every block back; only when no node is in use.
    void Release() noexcept;
    size_t GetInUse() const noexcept { return m_inUse; }

    // A node's number, and the node of a number (not 0).
    uint32_t NumberOf(const CPriceNode* node) const noexcept
    {
        const auto address = reinterpret_cast<uintptr_t>(node);
        const uintptr_t block = address & ~(kBlockBytes - 1);
        return *reinterpret_cast<const uint32_t*>(block) << kBlockShift |
               static_cast<uint32_t>((address - block) / sizeof(CPriceNode));
    }
    CPriceNode* At(uint32_t number) const noexcept
    {
        return m_blocks[number >> kBlockShift] + (number & (kBlockNodes - 1));
    }

private:
    static constexpr unsigned kBlockShift = 10;
    static constexpr size_t kBlockNodes = size_t{1} << kBlockShift;
    static constexpr uintptr_t kBlockBytes = kBlockNodes * sizeof(CPriceNode);

    // Each block's first line holds its number; the nodes follow.
    std::vector<CPriceNode*> m_blocks;
    uint32_t m_free = 0;
    // Nodes of the last block never handed out yet.
    size_t m_fresh = 0;
    size_t m_inUse = 0;
};
