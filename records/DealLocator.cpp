#include "records/DealLocator.h"

#include "records/BlobField.h"

bool CDealLocator::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteInt32(m_engineId) &&
           blob.WriteUInt32(m_dealId.Get());
}

bool CDealLocator::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    int32_t engineId = 0;
    uint32_t dealId = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadInt32(engineId))
        return false;
    m_engineId = engineId;
    if (!blob.ReadUInt32(dealId))
        return false;
    m_dealId.Set(dealId);
    return true;
}
