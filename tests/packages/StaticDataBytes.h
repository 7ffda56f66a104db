#pragma once
// Helpers of the static-data tests: golden bodies built field by field from
// the wire tables (little-endian integers, UTF-16 texts with a byte count,
// length-prefixed sections), and records run through a blob.

#include "records/BlobField.h"
#include "tests/support/WireBytes.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace staticdatatest
{
using Bytes = std::vector<uint8_t>;

// Hand-built wire bytes: little-endian values, texts and sections.
using Wire = testsupport::CWireBytes;

// A blob over a copy of the bytes, cursor at the start.
inline void Load(CBlobField& blob, const Bytes& bytes, int32_t encoding = 3)
{
    blob.AssignCopy(bytes.data(), static_cast<uint32_t>(bytes.size()), encoding);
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

// Writes a record into a blob of exactly its measured size; empty when it
// does not fit or writes less.
template <typename Record, typename Writer> Bytes EncodeWith(const Record& record, Writer write, int32_t encoding = 3)
{
    CBlobField measure(nullptr, encoding);
    uint32_t size = 0;
    if constexpr (requires { record.GetSerialisedSize(measure); })
        size = record.GetSerialisedSize(measure);
    else
        size = record.GetSerializedSize(measure);
    CBlobField blob(size, nullptr, encoding);
    if (!write(record, blob) || blob.GetPosition() != size)
        return {};
    return Written(blob);
}

template <typename Record> Bytes Encode(const Record& record, int32_t encoding = 3)
{
    return EncodeWith(
        record,
        [](const Record& r, CBlobField& blob) {
            if constexpr (requires { r.Serialise(blob); })
                return r.Serialise(blob);
            else
                return r.Write(blob);
        },
        encoding);
}

template <typename Record> bool Decode(const Bytes& bytes, Record& record, int32_t encoding = 3)
{
    CBlobField blob(nullptr, encoding);
    Load(blob, bytes, encoding);
    if constexpr (requires { record.Deserialise(blob); })
        return record.Deserialise(blob);
    else
        return record.Read(blob);
}
}
