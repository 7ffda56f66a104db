#pragma once
// Names one live price (order) on the server: the transaction engine that
// holds it and the order id there.

#include "records/StrongId.h"

#include <cstdint>

class CBlobField;

namespace EngineInstanceRecord
{
struct CEngineIdTag;
}
namespace ZQRecord
{
struct COrderIdTag;
}

using CEngineId = CStrongId<EngineInstanceRecord::CEngineIdTag, uint32_t>;
using COrderId = CStrongId<ZQRecord::COrderIdTag, int32_t>;

class CPriceLocator
{
public:
    static constexpr uint32_t kSerializedSize = 13;
    static constexpr uint8_t kVersion = 1;

    CPriceLocator() noexcept = default;
    CPriceLocator(CEngineId engineId, COrderId orderId) noexcept : m_engineId(engineId), m_orderId(orderId) {}

    CEngineId GetEngineId() const noexcept { return m_engineId; }
    COrderId GetOrderId() const noexcept { return m_orderId; }
    void SetEngineId(CEngineId id) noexcept { m_engineId = id; }
    void SetOrderId(COrderId id) noexcept { m_orderId = id; }

    bool operator==(const CPriceLocator&) const noexcept = default;

    // One section, version 1: engine id, order id (13 bytes). The reader
    // accepts any version from 1 and skips what a newer writer appended.
    bool Write(CBlobField& blob) const;
    bool Read(CBlobField& blob);
    static constexpr uint32_t GetSerializedSize() noexcept { return kSerializedSize; }

private:
    CEngineId m_engineId;
    COrderId m_orderId;
};

// Adaptors that let generic containers and serializers store price locators.
inline uint32_t GetSerializedSize(const CBlobField&, const CPriceLocator&) noexcept
{
    return CPriceLocator::kSerializedSize;
}
inline bool Write(CBlobField& blob, const CPriceLocator& locator)
{
    return locator.Write(blob);
}
inline bool Read(CBlobField& blob, CPriceLocator& locator)
{
    return locator.Read(blob);
}
