#pragma once
// The fixed-layout blob form of the deal record: one section of version 15
// that every server understands, readable back to version 7. The dynamic
// members are not part of it; on sessions that negotiated them they follow
// the section (the type-12 dynamic serializer).

#include "records/Serializer.h"

#include <cstdint>

class CDealRecord;

namespace DealRecord
{
class CDealRecordLegacySerializer : public CSerializer<CDealRecord>
{
public:
    static constexpr uint8_t kVersion = 15;
    static constexpr uint8_t kOldestVersion = 7;
    // Bits a deal read from the server never carries.
    static constexpr uint32_t kFirstFlagWordMask = 0xFFFFA217;
    static constexpr uint32_t kSecondFlagWordMask = 0x37F;
    static constexpr uint32_t kConfirmStateMask = 0xF73;

    // Reads over a default-constructed record. Whatever the outcome, the flag
    // words are stored masked (0 when not read) and the arrival time is set
    // to now. Fails on a malformed section, a version below 7, a side other
    // than 1 or 2, a change kind outside 0 to 3 or a clearing status other
    // than 0, 1, 2 or 4.
    bool Read(CDealRecord& record, CBlobField& blob) const override;
    bool Write(const CDealRecord& record, CBlobField& blob) const override;
    uint32_t GetSize(CBlobField& blob, const CDealRecord& record) const override;
};
}
