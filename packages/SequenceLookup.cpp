#include "packages/SequenceLookup.h"

#include "records/BlobField.h"

CSequenceLookup::~CSequenceLookup() = default;

uint32_t CSequenceLookup::GetSerializedSize(const CBlobField& blob) const
{
    return 13 + blob.GetStringSize(m_text);
}

bool CSequenceLookup::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteStdString(m_text) &&
           blob.WriteInt32(m_sequenceId) && blob.WriteInt32(m_itemId);
}

bool CSequenceLookup::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    return section.IsValid() && blob.ReadUInt8(version) && version != 0 && blob.ReadStdString(m_text) &&
           blob.ReadInt32(m_sequenceId) && blob.ReadInt32(m_itemId);
}
