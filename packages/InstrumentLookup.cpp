#include "packages/InstrumentLookup.h"

#include "records/BlobField.h"

#include <limits>

CInstrumentLookup::~CInstrumentLookup() = default;

uint32_t CInstrumentLookup::GetSerializedSize(const CBlobField& blob) const
{
    return 17 + blob.GetStringSize(m_text) + 4 * static_cast<uint32_t>(m_sequenceIds.size());
}

bool CInstrumentLookup::Write(CBlobField& blob) const
{
    if (m_sequenceIds.size() > std::numeric_limits<uint32_t>::max())
        return false;
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion) || !blob.WriteInt32(m_instrumentId) ||
        !blob.WriteStdString(m_text) || !blob.WriteUInt32(static_cast<uint32_t>(m_sequenceIds.size())))
        return false;
    for (int32_t sequenceId : m_sequenceIds)
        if (!blob.WriteInt32(sequenceId))
            return false;
    return blob.WriteInt32(m_spread ? 1 : 0);
}

bool CInstrumentLookup::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    int32_t count = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadInt32(m_instrumentId) ||
        !blob.ReadStdString(m_text) || !blob.ReadInt32(count))
        return false;
    // Each id takes 4 bytes: a count beyond the data ends at the first id
    // that is not there.
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t sequenceId = 0;
        if (!blob.ReadInt32(sequenceId))
            return false;
        m_sequenceIds.insert(sequenceId);
    }
    return version < 2 || blob.ReadBool(m_spread);
}
