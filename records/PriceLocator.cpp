#include "records/PriceLocator.h"

#include "records/BlobField.h"

bool CPriceLocator::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteUInt32(m_engineId.Get()) &&
           blob.WriteInt32(m_orderId.Get());
}

bool CPriceLocator::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    uint32_t engineId = 0;
    int32_t orderId = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadUInt32(engineId))
        return false;
    m_engineId.Set(engineId);
    if (!blob.ReadInt32(orderId))
        return false;
    m_orderId.Set(orderId);
    return true;
}
