#pragma once
// An order state with the deals recorded with it: the state record, then the
// deals as a 32-bit count and each deal as the blob's serializer for type
// id 12 writes it.

#include "packages/ContainerRecord.h"
#include "packages/OrderStateRecord.h"
#include "records/DealRecord.h"

#include <list>

namespace OrderTrackingTypes
{
class COrderHistoryRecord : public COrderStateRecord
{
public:
    // The deals of one entry. Never a package of its own: only its body
    // travels, inside the history record.
    using CDeals = CorePackageTypes::CContainerRecord<std::list<CDealRecord>, 0, 0>;

    // An empty price record in state 1, no deals.
    COrderHistoryRecord() = default;
    // The price record and state code, no deals.
    explicit COrderHistoryRecord(const COrderStateRecord& state) : COrderStateRecord(state) {}
    COrderHistoryRecord(const COrderHistoryRecord& other) = default;
    // Packages are not assigned, so neither are the deals.
    COrderHistoryRecord& operator=(const COrderHistoryRecord& other) = delete;

    // The state record's size + 4 + the deals' sizes.
    uint32_t GetSerialisedSize(CBlobField& blob) const override;
    bool Serialise(CBlobField& blob) const override;
    // Fails, keeping only the whole deals read, when fewer deals follow than
    // counted.
    bool Deserialise(CBlobField& blob) override;

    std::list<CDealRecord>& GetDeals() noexcept { return m_deals.GetRecords(); }
    const std::list<CDealRecord>& GetDeals() const noexcept { return m_deals.GetRecords(); }

private:
    CDeals m_deals;
};

// The order history list (3/63), the answer to "GET ORDER HISTORY": a 32-bit
// count, then the records.
using COrderHistoryPackage = CorePackageTypes::CContainerRecord<std::list<COrderHistoryRecord>, 3, 63>;
}
