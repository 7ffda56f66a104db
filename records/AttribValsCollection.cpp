#include "records/AttribValsCollection.h"

#include "records/BlobField.h"

namespace PrcFmt
{
namespace
{
// The value collection section's version; from it on the section carries
// every entry with its format id.
constexpr uint8_t kCollectionVersion = 16;
// A format id not yet known (a legacy stream carries none).
constexpr int32_t kUnknownFormatId = -1;
}

CAttribValsCollection::CAttribValsCollection() : m_entries(2)
{
}

void CAttribValsCollection::SetPrimaryFormatIdIfUnknown(int32_t formatId) noexcept
{
    if (m_entries.size() >= 2 && m_entries[1].formatId == kUnknownFormatId)
        m_entries[1].formatId = formatId;
}

void CAttribValsCollection::SwapFirstEntry(CAttribValsCollection& other)
{
    CEntry& mine = m_entries.at(0);
    CEntry& theirs = other.m_entries.at(0);
    std::swap(mine.formatId, theirs.formatId);
    mine.values.Swap(theirs.values);
}

void CAttribValsCollection::SwapPrimaryEntry(CAttribValsCollection& other)
{
    CEntry& mine = m_entries.at(1);
    CEntry& theirs = other.m_entries.at(1);
    std::swap(mine.formatId, theirs.formatId);
    mine.values.Swap(theirs.values);
}

void CAttribValsCollection::Reset()
{
    m_entries.assign(2, CEntry());
}

void CAttribValsCollection::AssignChangedFormats(const CAttribValsCollection& source)
{
    m_entries.resize(source.m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].formatId != source.m_entries[i].formatId)
            m_entries[i] = source.m_entries[i];
}

bool CAttribValsCollection::operator==(const CAttribValsCollection& other) const
{
    if (m_entries.size() != other.m_entries.size())
        return false;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].formatId != other.m_entries[i].formatId || m_entries[i].values != other.m_entries[i].values)
            return false;
    return true;
}

bool CAttribValsCollection::HasSameFormats(const CAttribValsCollection& other) const
{
    if (m_entries.size() != other.m_entries.size())
        return false;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].formatId != other.m_entries[i].formatId)
            return false;
    return true;
}

size_t CAttribValsCollection::GetSlotCount() const noexcept
{
    size_t count = 0;
    for (const CEntry& entry : m_entries)
        count += entry.values.GetCount();
    return count;
}

uint32_t CAttribValsCollection::GetSerialisedSize() const
{
    uint32_t size = 9;
    for (const CEntry& entry : m_entries)
        size += entry.values.GetBodySize() + 4;
    return size;
}

bool CAttribValsCollection::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    const CEntry& primary = m_entries.at(1);
    if (!section.IsValid() || !blob.WriteUInt8(kCollectionVersion) || !primary.values.WriteBody(blob) ||
        !blob.WriteInt32(primary.formatId) || !blob.WriteUInt32(static_cast<uint32_t>(m_entries.size())))
        return false;
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        if (i == 1)
            continue;
        if (!m_entries[i].values.WriteBody(blob) || !blob.WriteInt32(m_entries[i].formatId))
            return false;
    }
    return true;
}

bool CAttribValsCollection::Deserialise(CBlobField& blob)
{
    Reset();
    CBlobField::CReadableBloblet section(blob);
    uint8_t version;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0)
        return false;
    CEntry& primary = m_entries[1];
    if (!primary.values.ReadBody(blob, version))
        return false;
    primary.formatId = kUnknownFormatId;
    if (version < kCollectionVersion)
        return true;
    uint32_t count;
    if (!blob.ReadInt32(primary.formatId) || !blob.ReadUInt32(count))
        return false;
    if (version == kCollectionVersion && count != 2)
        return false;
    // Entries beyond the second are skipped with the rest of the section.
    if (count >= 1)
        return m_entries[0].values.ReadBody(blob, version) && blob.ReadInt32(m_entries[0].formatId);
    return true;
}
}
