#pragma once
// The instruments whose prices changed, each with a side mask (0x1 bid, 0x2
// ask): what the engine hands its relations, and what the caching client
// collects from their publications. A hash map keyed by instrument locator.

#include "prices/registry/PriceLocatorHash.h"
#include "records/InstLocator.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace DuviZode
{
// Side mask bits.
inline constexpr uint32_t kBidChanged = 0x1;
inline constexpr uint32_t kAskChanged = 0x2;

// The side's bit of the mask (sides other than bid and ask have none).
constexpr uint32_t SideMask(int32_t side) noexcept
{
    return side == 1 ? kBidChanged : side == 2 ? kAskChanged : 0;
}

// ((instrument id << 12 | sequence id) << 12) | first item id, over the ids
// the locator's flags name, so that locators the locator order holds equal
// hash alike; the second item id is mixed in too, or every spread of one
// first period would share a bucket.
struct CInstLocatorHash
{
    size_t operator()(const CInstLocator& locator) const noexcept
    {
        const uint32_t sequence = locator.HasSequence() ? locator.GetFirstSequenceId() : 0;
        const uint32_t first = locator.HasFirstItem() ? locator.GetFirstItemId() : 0;
        const uint32_t second = locator.HasSecondItem() ? locator.GetSecondItemId() : 0;
        const uint32_t base = ((locator.GetInstrumentId() << 12 | sequence) << 12) | first;
        return CPriceLocatorHash::Mix(static_cast<uint64_t>(second) << 32 | base);
    }
};

// Equal under the locator order: the same instrument and flags, and the same
// ids wherever the flags name them.
using CInstLocatorEquivalent = CInstLocatorKeyEqual;

using CChangedInstruments = std::unordered_map<CInstLocator, uint32_t, CInstLocatorHash, CInstLocatorEquivalent>;
}
