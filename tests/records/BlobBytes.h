#pragma once
// Helpers of the records tests: blobs over hand-written bytes and the bytes
// a blob holds up to its cursor.

#include "records/BlobField.h"

#include <cstdint>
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
}
