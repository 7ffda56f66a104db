#pragma once
// A price record together with the order state it had, as the server reports
// the states a user's orders went through. Records carry no length word and
// no version byte of their own: the state code (32-bit), then the price
// record as the blob's serializer for type id 0 writes it. A received code
// outside 1 to 57010 is stored as 2 ("Updated").

#include "packages/OrderStateName.h"
#include "records/ZQRecord.h"

#include <cstdint>

class CBlobField;

namespace OrderTrackingTypes
{
class COrderStateRecord
{
public:
    // A price record that can be copied from any price record.
    class CCopyableZqRecord : public CZQRecord
    {
    public:
        CCopyableZqRecord() = default;
        explicit CCopyableZqRecord(const CZQRecord& record) : CZQRecord(record) {}
    };

    // An empty price record in state 1.
    COrderStateRecord() = default;
    COrderStateRecord(const CZQRecord& record, int32_t code) : m_record(record), m_code(code) {}
    COrderStateRecord(const COrderStateRecord& other) = default;
    COrderStateRecord& operator=(const COrderStateRecord& other) = default;
    virtual ~COrderStateRecord() = default;

    // 4 + the price record's size.
    virtual uint32_t GetSerialisedSize(CBlobField& blob) const;
    virtual bool Serialise(CBlobField& blob) const;
    // The state code keeps its value when the price record cannot be read.
    virtual bool Deserialise(CBlobField& blob);

    const CCopyableZqRecord& GetRecord() const noexcept { return m_record; }
    CCopyableZqRecord& GetRecord() noexcept { return m_record; }
    int32_t GetStateCode() const noexcept { return m_code; }
    void SetStateCode(int32_t code) noexcept { m_code = code; }
    const wchar_t* GetStateName() const noexcept { return GetOrderStateName(m_code); }

private:
    CCopyableZqRecord m_record;
    int32_t m_code = OrderInserted;
};
}
