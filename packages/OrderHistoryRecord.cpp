#include "packages/OrderHistoryRecord.h"

#include "records/BlobField.h"

namespace OrderTrackingTypes
{
uint32_t COrderHistoryRecord::GetSerialisedSize(CBlobField& blob) const
{
    return COrderStateRecord::GetSerialisedSize(blob) + m_deals.GetSerialisedSize(blob);
}

bool COrderHistoryRecord::Serialise(CBlobField& blob) const
{
    return COrderStateRecord::Serialise(blob) && m_deals.Write(blob);
}

bool COrderHistoryRecord::Deserialise(CBlobField& blob)
{
    return COrderStateRecord::Deserialise(blob) && m_deals.Read(blob);
}
}
