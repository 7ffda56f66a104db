#include "staticdata/instruments/TenorListDelta.h"

#include "records/BlobField.h"
#include "staticdata/instruments/CountedLists.h"
#include "staticdata/instruments/TenorList.h"

namespace
{
uint32_t EntriesSize(const CBlobField& blob, const CTenorListDelta::Entries& entries)
{
    uint32_t size = 4;
    for (const auto& entry : entries)
        size += 4 + 9 + blob.GetStringSize(entry.name);
    return size;
}

bool WriteEntries(CBlobField& blob, const CTenorListDelta::Entries& entries)
{
    if (entries.size() > UINT32_MAX || !blob.WriteUInt32(static_cast<uint32_t>(entries.size())))
        return false;
    for (const auto& entry : entries)
    {
        if (!blob.WriteInt32(entry.position))
            return false;
        CBlobField::CWritableBloblet section(blob);
        if (!section.IsValid() || !blob.WriteUInt8(CTenorList::kVersion) || !blob.WriteUInt32(entry.id) ||
            !blob.WriteStdString(entry.name))
            return false;
    }
    return true;
}

bool ReadEntries(CBlobField& blob, CTenorListDelta::Entries& entries)
{
    uint32_t count = 0;
    if (!blob.ReadUInt32(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        CTenorListDelta::CEntry entry;
        if (!blob.ReadInt32(entry.position))
            return false;
        CBlobField::CReadableBloblet section(blob);
        uint8_t version = 0;
        if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadUInt32(entry.id) ||
            !blob.ReadStdString(entry.name))
            return false;
        entries.push_back(std::move(entry));
    }
    return true;
}
}

uint32_t CTenorListDelta::GetSerializedSize(const CBlobField& blob) const
{
    return 6 + EntriesSize(blob, m_insertions) + EntriesSize(blob, m_modifications) + 4 +
           4 * static_cast<uint32_t>(m_removals.size());
}

bool CTenorListDelta::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kFormat) && blob.WriteUInt8(static_cast<uint8_t>(m_version)) &&
           WriteEntries(blob, m_insertions) && Instruments::WriteIdList(blob, m_removals) &&
           WriteEntries(blob, m_modifications);
}

bool CTenorListDelta::Read(CBlobField& blob)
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
    return ReadEntries(blob, m_insertions) && Instruments::ReadIdList(blob, m_removals) &&
           ReadEntries(blob, m_modifications);
}
