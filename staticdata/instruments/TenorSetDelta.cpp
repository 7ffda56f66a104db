#include "staticdata/instruments/TenorSetDelta.h"

#include "records/BlobField.h"
#include "staticdata/instruments/CountedLists.h"

namespace
{
bool WritePairs(CBlobField& blob, const CTenorSetDelta::Pairs& pairs)
{
    if (pairs.size() > UINT32_MAX || !blob.WriteUInt32(static_cast<uint32_t>(pairs.size())))
        return false;
    for (const auto& [tenorId, itemId] : pairs)
        if (!blob.WriteUInt32(tenorId) || !blob.WriteUInt32(itemId))
            return false;
    return true;
}

bool ReadPairs(CBlobField& blob, CTenorSetDelta::Pairs& pairs)
{
    uint32_t count = 0;
    if (!blob.ReadUInt32(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t tenorId = 0;
        uint32_t itemId = 0;
        if (!blob.ReadUInt32(tenorId) || !blob.ReadUInt32(itemId))
            return false;
        pairs.emplace_back(tenorId, itemId);
    }
    return true;
}
}

uint32_t CTenorSetDelta::GetSerializedSize(const CBlobField&) const noexcept
{
    return 18 + 8 * static_cast<uint32_t>(m_insertions.size() + m_modifications.size()) +
           4 * static_cast<uint32_t>(m_removals.size());
}

bool CTenorSetDelta::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kFormat) && blob.WriteUInt8(static_cast<uint8_t>(m_version)) &&
           WritePairs(blob, m_insertions) && Instruments::WriteIdList(blob, m_removals) &&
           WritePairs(blob, m_modifications);
}

bool CTenorSetDelta::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t format = 0;
    uint8_t version = 0;
    m_insertions.clear();
    m_modifications.clear();
    m_removals.clear();
    if (!section.IsValid() || !blob.ReadUInt8(format) || format == 0 || !blob.ReadUInt8(version))
        return false;
    m_version = version;
    return ReadPairs(blob, m_insertions) && Instruments::ReadIdList(blob, m_removals) &&
           ReadPairs(blob, m_modifications);
}
