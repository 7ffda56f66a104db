#pragma once
// The counted lists of static-data deltas: a 32-bit count, then each entry.
// Records (in a vector or list) are written with their own Serialise and
// read with Deserialise; ids (in a vector or set) are 32-bit values. Reading
// appends until the count is reached or an entry does not read.

#include "records/BlobField.h"

#include <cstdint>
#include <vector>

namespace Instruments
{
template <typename Records> uint32_t GetRecordListSize(const CBlobField& blob, const Records& records)
{
    uint32_t size = 4;
    for (const auto& record : records)
        size += record.GetSerialisedSize(blob);
    return size;
}

template <typename Records> bool WriteRecordList(CBlobField& blob, const Records& records)
{
    if (records.size() > UINT32_MAX || !blob.WriteUInt32(static_cast<uint32_t>(records.size())))
        return false;
    for (const auto& record : records)
        if (!record.Serialise(blob))
            return false;
    return true;
}

template <typename Records> bool ReadRecordList(CBlobField& blob, Records& records)
{
    using Record = typename Records::value_type;
    uint32_t count = 0;
    if (!blob.ReadUInt32(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        Record record;
        if (!record.Deserialise(blob))
            return false;
        records.push_back(std::move(record));
    }
    return true;
}

template <typename Ids> bool WriteIdList(CBlobField& blob, const Ids& ids)
{
    if (ids.size() > UINT32_MAX || !blob.WriteUInt32(static_cast<uint32_t>(ids.size())))
        return false;
    for (const auto id : ids)
        if (!blob.WriteUInt32(static_cast<uint32_t>(id)))
            return false;
    return true;
}

// Appends (or, for a set, inserts) each id read.
template <typename Ids> bool ReadIdList(CBlobField& blob, Ids& ids)
{
    using Id = typename Ids::value_type;
    uint32_t count = 0;
    if (!blob.ReadUInt32(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t id = 0;
        if (!blob.ReadUInt32(id))
            return false;
        ids.insert(ids.end(), static_cast<Id>(id));
    }
    return true;
}
}
