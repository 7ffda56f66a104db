#pragma once
// A 64-bit finaliser for hash maps keyed by packed ids: every input bit moves
// every output bit, so dense ids do not crowd into neighbouring buckets.

#include <cstddef>
#include <cstdint>

inline size_t MixHash64(uint64_t x) noexcept
{
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return static_cast<size_t>(x);
}
