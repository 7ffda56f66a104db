#include "staticdata/instruments/SequenceItemContainerDelta.h"

#include "records/BlobField.h"

CSequenceItemContainerDelta::CSequenceItemContainerDelta(const CSequenceItemContainerDelta& other)
    : m_changes(other.m_changes), m_removals(other.m_removals), m_firstPosition(other.m_firstPosition),
      m_lastPosition(other.m_lastPosition), m_minId(other.m_minId), m_maxId(other.m_maxId),
      m_version(other.m_version)
{
    for (const auto& item : other.m_insertions)
        m_insertions.push_back(item ? std::make_unique<CSequenceItem>(*item) : nullptr);
    for (const auto& [id, delta] : other.m_modifications)
        m_modifications.emplace_back(id, delta ? delta->Clone() : nullptr);
}

CSequenceItemContainerDelta::~CSequenceItemContainerDelta() = default;

void CSequenceItemContainerDelta::SetFirstPosition(uint32_t position) noexcept
{
    m_firstPosition = position;
    m_changes |= ChangedFirstPosition;
}

void CSequenceItemContainerDelta::SetLastPosition(uint32_t position) noexcept
{
    m_lastPosition = position;
    m_changes |= ChangedLastPosition;
}

void CSequenceItemContainerDelta::SetMinId(uint32_t id) noexcept
{
    m_minId = id;
    m_changes |= ChangedMinId;
}

void CSequenceItemContainerDelta::SetMaxId(uint32_t id) noexcept
{
    m_maxId = id;
    m_changes |= ChangedMaxId;
}

uint32_t CSequenceItemContainerDelta::GetSerializedSize(const CBlobField& blob) const
{
    uint32_t size = 20 + 8 * static_cast<uint32_t>(m_removals.size());
    for (const uint16_t bit : {ChangedFirstPosition, ChangedLastPosition, ChangedMinId, ChangedMaxId})
        if (m_changes & bit)
            size += 4;
    for (const auto& item : m_insertions)
        if (item)
            size += item->GetSerializedSize(blob);
    for (const auto& [id, delta] : m_modifications)
        if (delta)
            size += 4 + delta->GetSerializedSize(blob);
    return size;
}

bool CSequenceItemContainerDelta::Write(CBlobField& blob) const
{
    const auto has = [this](uint16_t bit) { return (m_changes & bit) != 0; };
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kFormat) || !blob.WriteUInt8(static_cast<uint8_t>(m_version)) ||
        !blob.WriteInt16(static_cast<int16_t>(m_changes)) ||
        (has(ChangedFirstPosition) && !blob.WriteUInt32(m_firstPosition)) ||
        (has(ChangedLastPosition) && !blob.WriteUInt32(m_lastPosition)) ||
        (has(ChangedMinId) && !blob.WriteUInt32(m_minId)) || (has(ChangedMaxId) && !blob.WriteUInt32(m_maxId)) ||
        m_insertions.size() > UINT32_MAX || !blob.WriteUInt32(static_cast<uint32_t>(m_insertions.size())))
        return false;
    for (const auto& item : m_insertions)
        if (!item || !item->Write(blob))
            return false;
    if (m_removals.size() > UINT32_MAX || !blob.WriteUInt32(static_cast<uint32_t>(m_removals.size())))
        return false;
    for (const auto& [tag, id] : m_removals)
        if (!blob.WriteUInt32(tag) || !blob.WriteUInt32(id))
            return false;
    if (m_modifications.size() > UINT32_MAX || !blob.WriteUInt32(static_cast<uint32_t>(m_modifications.size())))
        return false;
    for (const auto& [id, delta] : m_modifications)
        if (!delta || !blob.WriteUInt32(id) || !delta->Write(blob))
            return false;
    return true;
}

bool CSequenceItemContainerDelta::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t format = 0;
    uint8_t version = 0;
    int16_t changes = 0;
    m_insertions.clear();
    m_removals.clear();
    m_modifications.clear();
    if (!section.IsValid() || !blob.ReadUInt8(format) || format == 0 || !blob.ReadUInt8(version) ||
        !blob.ReadInt16(changes))
        return false;
    m_version = version;
    m_changes = static_cast<uint16_t>(changes) & kChangeMask;
    const auto has = [this](uint16_t bit) { return (m_changes & bit) != 0; };
    uint32_t count = 0;
    if ((has(ChangedFirstPosition) && !blob.ReadUInt32(m_firstPosition)) ||
        (has(ChangedLastPosition) && !blob.ReadUInt32(m_lastPosition)) ||
        (has(ChangedMinId) && !blob.ReadUInt32(m_minId)) || (has(ChangedMaxId) && !blob.ReadUInt32(m_maxId)) ||
        !blob.ReadUInt32(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        auto item = std::make_unique<CSequenceItem>();
        if (!item->Read(blob))
            return false;
        m_insertions.push_back(std::move(item));
    }
    if (!blob.ReadUInt32(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t tag = 0;
        uint32_t id = 0;
        if (!blob.ReadUInt32(tag) || !blob.ReadUInt32(id))
            return false;
        m_removals.emplace_back(tag, id);
    }
    if (!blob.ReadUInt32(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t id = 0;
        auto delta = std::make_unique<CSequenceItemDelta>();
        if (!blob.ReadUInt32(id) || !delta->Read(blob))
            return false;
        m_modifications.emplace_back(id, std::move(delta));
    }
    return true;
}
