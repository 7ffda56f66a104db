#pragma once
// An order state with the time stamp the server gave it: the state record,
// then the stamp as eight 16-bit fields (16 bytes).

#include "foundation/SystemTime.h"
#include "packages/ContainerRecord.h"
#include "packages/OrderStateRecord.h"

#include <list>

namespace OrderTrackingTypes
{
class COrderTrackingRecord : public COrderStateRecord
{
public:
    // State 1 and an all-zero stamp.
    COrderTrackingRecord() = default;
    COrderTrackingRecord(const COrderStateRecord& state, const CSystemTime& stamp)
        : COrderStateRecord(state), m_stamp(stamp)
    {
    }
    COrderTrackingRecord(const COrderTrackingRecord& other) = default;
    COrderTrackingRecord& operator=(const COrderTrackingRecord& other) = default;

    uint32_t GetSerialisedSize(CBlobField& blob) const override;
    bool Serialise(CBlobField& blob) const override;
    bool Deserialise(CBlobField& blob) override;

    const CSystemTime& GetStamp() const noexcept { return m_stamp; }
    void SetStamp(const CSystemTime& stamp) noexcept { m_stamp = stamp; }

private:
    CSystemTime m_stamp;
};

// The order tracking list (3/62), the answer to "GET ORDERS" and "GET TODAYS
// HISTORY": a 32-bit count, then the records.
using COrderTrackingPackage = CorePackageTypes::CContainerRecord<std::list<COrderTrackingRecord>, 3, 62>;
}
