#pragma once
// Names one deal: the transaction engine that made it and the deal's id there.

#include "records/StrongId.h"

#include <cstdint>

class CBlobField;

namespace DealId
{
struct CTag;
}

using CDealId = CStrongId<DealId::CTag, uint32_t>;

class CDealLocator
{
public:
    static constexpr uint32_t kSerializedSize = 13;
    static constexpr uint8_t kVersion = 1;

    CDealLocator() noexcept = default;
    CDealLocator(int32_t engineId, CDealId dealId) noexcept : m_engineId(engineId), m_dealId(dealId) {}

    int32_t GetEngineId() const noexcept { return m_engineId; }
    CDealId GetDealId() const noexcept { return m_dealId; }
    void SetEngineId(int32_t id) noexcept { m_engineId = id; }
    void SetDealId(CDealId id) noexcept { m_dealId = id; }

    bool operator==(const CDealLocator&) const noexcept = default;

    // One section, version 1: engine id (signed), deal id (unsigned), 13
    // bytes. The reader accepts any version from 1 and skips what a newer
    // writer appended.
    bool Write(CBlobField& blob) const;
    bool Read(CBlobField& blob);
    static constexpr uint32_t GetSerializedSize() noexcept { return kSerializedSize; }

private:
    int32_t m_engineId = 0;
    CDealId m_dealId;
};

// The deal key that deal actions carry to name a deal: the same broker
// server (engine) id and deal id, in the same 13-byte section.
using CDealKey = CDealLocator;
