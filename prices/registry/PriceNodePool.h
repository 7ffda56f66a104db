#pragma once
// The nodes of live prices and the pool they come from. A node is what the
// registry and the price lists hold for one record: the record, its order key
// and price locator (so that lists compare prices without reading records),
// and the registry's links of the company index. A node is one cache line;
// nodes are carved from large blocks and reused, so a price costs no
// allocation of its own. Window thread only.

#include "prices/registry/PriceSortKeyMaker.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CZQRecord;

struct alignas(64) CPriceNode
{
    COrderKey key;
    // CPriceSortKeyMaker::LocatorWord of the record's price locator.
    uint64_t locator = 0;
    CZQRecord* record = nullptr;
    // The registry's company index: the company's records in the order
    // they came; the pool's free list while the node is free.
    CPriceNode* companyPrevious = nullptr;
    CPriceNode* companyNext = nullptr;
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

private:
    static constexpr size_t kBlockNodes = 1024;

    std::vector<std::unique_ptr<CPriceNode[]>> m_blocks;
    CPriceNode* m_free = nullptr;
    // Nodes of the last block never handed out yet.
    size_t m_fresh = 0;
    size_t m_inUse = 0;
};
