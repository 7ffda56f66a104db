#pragma once
// A hash of price locators for hash maps keyed by them. Order ids of one
// engine are dense and engine ids few, so both are mixed through a 64-bit
// finaliser rather than combined by shifts and exclusive-or, which would put
// neighbouring orders of different engines into the same buckets.

#include "foundation/HashMix.h"
#include "records/PriceLocator.h"

#include <cstddef>
#include <cstdint>

struct CPriceLocatorHash
{
    size_t operator()(const CPriceLocator& locator) const noexcept
    {
        return Mix(static_cast<uint64_t>(locator.GetEngineId().Get()) << 32 |
                   static_cast<uint32_t>(locator.GetOrderId().Get()));
    }
    // A 64-bit finaliser: every input bit moves every output bit.
    static size_t Mix(uint64_t x) noexcept { return MixHash64(x); }
};
