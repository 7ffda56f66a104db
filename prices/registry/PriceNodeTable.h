#pragma once
// The registry's nodes by price locator: an open-addressed hash table with
// linear probing. A slot holds the node's address (nodes are 64-byte aligned)
// with the slot's distance from the node's home slot in the low six bits
// (63 standing for 63 or more), so that removal closes the gap without
// reading nodes but in the longest runs; a byte per slot beside
// it holds eight bits of the hash, so that a look-up reads only the nodes
// whose bits match. About 11 bytes a price at most loads. Iteration is in no
// defined order. Window thread only.

#include "prices/registry/PriceNodePool.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CPriceNodeTable
{
public:
    CPriceNodeTable() = default;
    CPriceNodeTable(const CPriceNodeTable&) = delete;
    CPriceNodeTable& operator=(const CPriceNodeTable&) = delete;

    CPriceNode* Find(uint64_t locator) const noexcept;
    // Starts fetching the slot where a search for the locator begins.
    void Prefetch(uint64_t locator) const noexcept;
    // Adds the node unless one with its locator is held: null when added,
    // else the node held. Makes room first, so bad_alloc changes nothing.
    CPriceNode* Insert(CPriceNode* node);
    // The node must be held.
    void Erase(const CPriceNode* node) noexcept;
    void Clear() noexcept;
    size_t GetSize() const noexcept { return m_size; }

    // Every node, in slot order.
    template <typename Visit> void ForEach(Visit&& visit) const
    {
        for (size_t i = 0; m_slots && i <= m_mask; ++i)
            if (m_slots[i])
                visit(NodeOf(m_slots[i]));
    }

private:
    static constexpr uintptr_t kDistanceMask = 63;

    static CPriceNode* NodeOf(uintptr_t slot) noexcept
    {
        return reinterpret_cast<CPriceNode*>(slot & ~kDistanceMask);
    }
    static uint64_t Hash(uint64_t locator) noexcept;
    size_t Home(uint64_t hash) const noexcept { return static_cast<size_t>(hash >> m_shift); }
    // Places a node that is not held; a slot must be free.
    void Place(CPriceNode* node, uint64_t hash) noexcept;
    // Doubles the table (or makes the first one).
    void Grow();

    std::unique_ptr<uintptr_t[]> m_slots;
    std::unique_ptr<uint8_t[]> m_tags;
    size_t m_mask = 0;
    unsigned m_shift = 64;
    size_t m_size = 0;
};
