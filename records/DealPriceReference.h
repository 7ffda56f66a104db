#pragma once
// One order that took part in a deal: whose order it was (1 the initiator's,
// 2 the aggressor's), a reference value, the order's price locator, and a
// value kept in memory only.

#include "records/PriceLocator.h"

#include <cstdint>

class CBlobField;

class CDealPriceReference
{
public:
    static constexpr uint8_t kVersion = 1;
    static constexpr uint32_t kSerializedSize = 23;

    enum EKind : int32_t
    {
        InitiatorOrder = 1,
        AggressorOrder = 2,
    };

    int32_t Kind = 0;
    int32_t ReferenceValue = 0;
    CPriceLocator Locator;
    int32_t MemoryValue = 0; // never written

    bool operator==(const CDealPriceReference&) const noexcept = default;

    // One section, version 1: the kind's low byte, the reference value, the
    // price locator in its own section (23 bytes). The reader accepts any
    // version from 1, sets the kind only once every field was read and leaves
    // the in-memory value alone.
    bool Write(CBlobField& blob) const;
    bool Read(CBlobField& blob);
    static constexpr uint32_t GetSerializedSize() noexcept { return kSerializedSize; }
};
