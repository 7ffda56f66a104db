#pragma once
// The blob section of a map of 32-bit keys to 32-bit values (an instrument
// collection's id counters, an item's tenors): section length, version byte,
// entry count, then each key and its value in ascending key order.

#include "records/BlobField.h"

#include <cstdint>

namespace Instruments
{
constexpr uint32_t GetPairSectionSize(size_t entries) noexcept
{
    return 9 + 8 * static_cast<uint32_t>(entries);
}

template <typename Map> bool WritePairSection(CBlobField& blob, uint8_t version, const Map& entries)
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || entries.size() > (UINT32_MAX - 9) / 8 || !blob.WriteUInt8(version) ||
        !blob.WriteUInt32(static_cast<uint32_t>(entries.size())))
        return false;
    for (const auto& [key, value] : entries)
        if (!blob.WriteUInt32(static_cast<uint32_t>(key)) || !blob.WriteUInt32(static_cast<uint32_t>(value)))
            return false;
    return true;
}

// Hands each pair read to take(key, value), which may refuse it; refuses a
// version byte of 0.
template <typename Take> bool ReadPairSection(CBlobField& blob, Take take)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    uint32_t count = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadUInt32(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t key = 0;
        uint32_t value = 0;
        if (!blob.ReadUInt32(key) || !blob.ReadUInt32(value) || !take(key, value))
            return false;
    }
    return true;
}
}
