#pragma once
// A reference from one instrument to another instrument locator, with a flag
// word and a ratio: the legs of a combination and the underlying of a
// sequential instrument.

#include "records/DataField.h"
#include "records/InstLocator.h"
#include "staticdata/instruments/InstObject.h"
#include "staticdata/instruments/Ratio.h"

#include <cstddef>
#include <cstdint>

class CInstDeviator : public CInstObject
{
public:
    static constexpr uint8_t kVersion = 2;
    // Deviation flags; other bits are kept and sent unchanged.
    static constexpr uint32_t ReverseBuySellPolarity = 0x1;
    static constexpr uint32_t ReciprocalValue = 0x2;
    static constexpr uint32_t GeneratePrices = 0x4;
    static constexpr uint32_t LegacyCalDealing = 0x8;

    CInstDeviator() = default;
    CInstDeviator(uint32_t flags, const CInstLocator& locator) : m_flags(flags), m_locator(locator) {}
    CInstDeviator(const CInstDeviator&) = default;
    CInstDeviator& operator=(const CInstDeviator&) = default;

    uint32_t GetFlags() const noexcept { return m_flags; }
    void SetFlags(uint32_t flags) noexcept { m_flags = flags; }
    const CInstLocator& GetLocator() const noexcept { return m_locator; }
    void SetLocator(const CInstLocator& locator) noexcept { m_locator = locator; }
    const Instruments::CRatio32& GetRatio() const noexcept { return m_ratio; }
    // Normalises; false, ratio unchanged, for a zero denominator or an
    // INT32_MIN part.
    bool SetRatio(int32_t numerator, int32_t denominator) noexcept;

    // Flags, locator (every field but the copy of the sequence id) and ratio.
    bool IsSameAs(const CInstDeviator& other) const noexcept;

    // Section, version 2, the empty base section, flags, the locator's
    // 29-byte section, numerator, denominator: 50 bytes.
    uint32_t GetSerializedSize(const CBlobField& blob) const override;
    bool Write(CBlobField& blob) const override;
    // Refuses versions below 2 and a ratio that cannot be normalised.
    bool Read(CBlobField& blob) override;

    // Byte 2, flags (type 4), the locator's six fields, numerator and
    // denominator (type 1).
    bool WriteFields(CDataFieldVector& fields) const;
    bool ReadFields(const CDataFieldVector& fields, size_t& index);

private:
    uint32_t m_flags = 0;
    CInstLocator m_locator;
    Instruments::CRatio32 m_ratio{1, 1};
};
