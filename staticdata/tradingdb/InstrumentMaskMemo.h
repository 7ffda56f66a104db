#pragma once
// The instrument permission masks resolved so far, by locator: its
// instrument id, flags, sequence id and both item ids, every id the tree
// reads while it resolves (also those the flags of a locator of no valid
// shape do not select). Asked once for every price that arrives, so it
// is a flat table probed in adjacent slots: a look-up reads one or two cache
// lines where a node-based map reads a bucket and a chain of nodes.
//
// The ids come from the server, which may vary those no record reads with
// every price: the memo holds at most kMostEntries masks and starts afresh
// when a new one would pass that (a mask forgotten is resolved again).

#include "records/InstLocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CInstrumentMaskMemo
{
public:
    static constexpr size_t kMostEntries = 32768;

    // The mask kept for the locator; null when none is.
    const uint32_t* Find(const CInstLocator& locator) const noexcept;
    // Keeps the mask of a locator not kept yet (after Find found none);
    // a full memo forgets every mask first. Throws std::bad_alloc with
    // nothing changed.
    void Add(const CInstLocator& locator, uint32_t mask);
    void Clear() noexcept;
    size_t Size() const noexcept { return m_count; }

private:
    struct CSlot
    {
        CInstLocator locator;
        uint32_t mask = 0;
        bool used = false;
    };

    static constexpr size_t kFirstCapacity = 64;

    // The slot of the locator, or the free slot where it goes.
    static size_t Probe(const std::vector<CSlot>& slots, const CInstLocator& locator) noexcept;

    std::vector<CSlot> m_slots; // a power of two of them, at most half used
    size_t m_count = 0;
};
