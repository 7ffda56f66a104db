#include "packages/OrderTrackingRecord.h"

#include "records/BlobField.h"

namespace OrderTrackingTypes
{
uint32_t COrderTrackingRecord::GetSerialisedSize(CBlobField& blob) const
{
    return COrderStateRecord::GetSerialisedSize(blob) + kBlobSystemTimeSize;
}

bool COrderTrackingRecord::Serialise(CBlobField& blob) const
{
    return COrderStateRecord::Serialise(blob) && blob.WriteSystemTime(m_stamp);
}

bool COrderTrackingRecord::Deserialise(CBlobField& blob)
{
    return COrderStateRecord::Deserialise(blob) && blob.ReadSystemTime(m_stamp);
}
}
