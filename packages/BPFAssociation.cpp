#include "packages/BPFAssociation.h"

#include "records/BlobField.h"

bool CBPFAssociation::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteUInt32(m_instrumentId) &&
           blob.WriteInt32(m_brokerId) && blob.WriteInt32(m_priceFormatId);
}

bool CBPFAssociation::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    return section.IsValid() && blob.ReadUInt8(version) && version != 0 && blob.ReadUInt32(m_instrumentId) &&
           blob.ReadInt32(m_brokerId) && blob.ReadInt32(m_priceFormatId);
}
