#pragma once
// Helpers of the records tests: blobs over hand-written bytes and the bytes
// a blob holds up to its cursor.

#include "records/BlobField.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace recordstest
{
using Bytes = std::vector<uint8_t>;

// A blob over a copy of the bytes, cursor at the start, no encoding chosen.
inline void Load(CBlobField& blob, const Bytes& bytes)
{
    blob.AssignCopy(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
}

// The bytes written so far (up to the cursor).
inline Bytes Written(const CBlobField& blob)
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!blob.GetBuffer(data, size))
        return {};
    return Bytes(data, data + blob.GetPosition());
}

// A 32-bit word, little-endian.
inline Bytes Le32(uint32_t v)
{
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

// A rational's blob form: numerator, then denominator, 8 bytes each.
inline Bytes Rational(int64_t numerator, int64_t denominator)
{
    Bytes out;
    for (const uint64_t part : {static_cast<uint64_t>(numerator), static_cast<uint64_t>(denominator)})
        for (int i = 0; i < 8; ++i)
            out.push_back(static_cast<uint8_t>(part >> (8 * i)));
    return out;
}

// The parts one after the other.
inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
}
