#pragma once
// One conversion from the sequence of an adaptor to another sequence of the
// same sequential instrument: the target sequence and a flag word the client
// only keeps and sends.

#include "records/DataField.h"
#include "staticdata/instruments/InstObject.h"

#include <cstddef>
#include <cstdint>

class CSequenceConverter : public CInstObject
{
public:
    static constexpr uint8_t kVersion = 1;

    CSequenceConverter() = default;
    CSequenceConverter(uint32_t targetSequenceId, uint32_t conversionFlags)
        : m_targetSequenceId(targetSequenceId), m_conversionFlags(conversionFlags)
    {
    }
    CSequenceConverter(const CSequenceConverter&) = default;
    CSequenceConverter& operator=(const CSequenceConverter&) = default;

    uint32_t GetTargetSequenceId() const noexcept { return m_targetSequenceId; }
    uint32_t GetConversionFlags() const noexcept { return m_conversionFlags; }

    // Section, version 1, the empty base section, target, flags: 17 bytes.
    uint32_t GetSerializedSize(const CBlobField& blob) const override;
    bool Write(CBlobField& blob) const override;
    bool Read(CBlobField& blob) override;

    // Byte 1, target (type 7), flags (type 4); the byte is read, not tested.
    bool WriteFields(CDataFieldVector& fields) const;
    bool ReadFields(const CDataFieldVector& fields, size_t& index);

private:
    uint32_t m_targetSequenceId = 0;
    uint32_t m_conversionFlags = 0;
};
