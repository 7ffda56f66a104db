#include "prices/registry/PriceNodeTable.h"

#include "prices/registry/PriceLocatorHash.h"

#include <algorithm>
#include <bit>
#include <utility>

uint64_t CPriceNodeTable::Hash(uint64_t locator) noexcept
{
    return CPriceLocatorHash::Mix(locator);
}

CPriceNode* CPriceNodeTable::Find(uint64_t locator) const noexcept
{
    if (!m_slots)
        return nullptr;
    const uint64_t hash = Hash(locator);
    const auto tag = static_cast<uint8_t>(hash);
    // The table is never full, so an empty slot ends every run.
    for (size_t at = Home(hash);; at = (at + 1) & m_mask)
    {
        const uintptr_t slot = m_slots[at];
        if (!slot)
            return nullptr;
        if (m_tags[at] == tag)
            if (CPriceNode* node = NodeOf(slot); node->locator == locator)
                return node;
    }
}

void CPriceNodeTable::Prefetch(uint64_t locator) const noexcept
{
    if (!m_slots)
        return;
    const size_t home = Home(Hash(locator));
    __builtin_prefetch(&m_slots[home]);
    __builtin_prefetch(&m_tags[home]);
}

void CPriceNodeTable::Place(CPriceNode* node, uint64_t hash) noexcept
{
    size_t at = Home(hash);
    uintptr_t distance = 0;
    while (m_slots[at])
    {
        at = (at + 1) & m_mask;
        distance += distance < kDistanceMask;
    }
    m_slots[at] = reinterpret_cast<uintptr_t>(node) | distance;
    m_tags[at] = static_cast<uint8_t>(hash);
}

CPriceNode* CPriceNodeTable::Insert(CPriceNode* node)
{
    if (CPriceNode* held = Find(node->locator))
        return held;
    // At most four fifths of the slots in use.
    if (!m_slots || (m_size + 1) * 5 > (m_mask + 1) * 4)
        Grow();
    Place(node, Hash(node->locator));
    ++m_size;
    return nullptr;
}

void CPriceNodeTable::Erase(const CPriceNode* node) noexcept
{
    size_t hole = Home(Hash(node->locator));
    while (NodeOf(m_slots[hole]) != node)
        hole = (hole + 1) & m_mask;
    // Every later node of the run that lies at or past the hole's distance
    // from its home moves into the hole, which moves on to where it was.
    for (size_t at = (hole + 1) & m_mask; m_slots[at]; at = (at + 1) & m_mask)
    {
        const uintptr_t slot = m_slots[at];
        uintptr_t distance = slot & kDistanceMask;
        // A saturated distance is worked out again from the node's home.
        if (distance == kDistanceMask)
            distance = (at - Home(Hash(NodeOf(slot)->locator))) & m_mask;
        const uintptr_t gap = (at - hole) & m_mask;
        if (distance < gap)
            continue;
        m_slots[hole] = (slot & ~kDistanceMask) | std::min<uintptr_t>(distance - gap, kDistanceMask);
        m_tags[hole] = m_tags[at];
        hole = at;
    }
    m_slots[hole] = 0;
    --m_size;
}

void CPriceNodeTable::Clear() noexcept
{
    m_slots.reset();
    m_tags.reset();
    m_mask = 0;
    m_shift = 64;
    m_size = 0;
}

void CPriceNodeTable::Grow()
{
    const size_t capacity = m_slots ? (m_mask + 1) * 2 : 1024;
    CPriceNodeTable grown;
    grown.m_slots = std::make_unique<uintptr_t[]>(capacity);
    grown.m_tags = std::make_unique<uint8_t[]>(capacity);
    grown.m_mask = capacity - 1;
    grown.m_shift = 64 - static_cast<unsigned>(std::countr_zero(capacity));
    ForEach([&](CPriceNode* node) { grown.Place(node, Hash(node->locator)); });
    std::swap(m_slots, grown.m_slots);
    std::swap(m_tags, grown.m_tags);
    m_mask = grown.m_mask;
    m_shift = grown.m_shift;
}
