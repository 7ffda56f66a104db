#include "packages/OrderStateRecord.h"

#include "records/BlobField.h"

namespace OrderTrackingTypes
{
uint32_t COrderStateRecord::GetSerialisedSize(CBlobField& blob) const
{
    return 4 + m_record.GetSerialisedSize(blob);
}

bool COrderStateRecord::Serialise(CBlobField& blob) const
{
    return blob.WriteInt32(m_code) && m_record.Serialise(blob);
}

bool COrderStateRecord::Deserialise(CBlobField& blob)
{
    int32_t code = 0;
    if (!blob.ReadInt32(code) || !m_record.Deserialise(blob))
        return false;
    m_code = IsValidOrderState(code) ? code : OrderUpdated;
    return true;
}
}
