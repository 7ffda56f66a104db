#pragma once
// The fixed-layout blob form of the price record: one section, version 12,
// holding the presence word, the fixed fields and the optional fields whose
// presence bit is set. Fields were only ever appended: the writer writes
// version 12, the reader takes every version from 2 on and reads what the
// stored version has (newer versions as version 12, their extra bytes
// skipped). The receipt time is never written; a read sets it to now.

#include "records/Serializer.h"

#include <cstdint>

class CZQRecord;

class CZQRecordLegacySerializer : public CSerializer<CZQRecord>
{
public:
    static constexpr uint8_t kVersion = 12;
    // The section length word, the version, the presence word, the price
    // locator, the fixed words and times, and the instrument locator.
    static constexpr uint32_t kFixedSize = 77 + 13 + 29;

    // Resets the record first. False for an invalid section, a version below
    // 2, a time in force above 5, both activation-price bits (version 12 on)
    // or any failed read; the record then holds what was read before.
    bool Read(CZQRecord& record, CBlobField& blob) const override;
    bool Write(const CZQRecord& record, CBlobField& blob) const override;
    uint32_t GetSize(CBlobField& blob, const CZQRecord& record) const override;
};
