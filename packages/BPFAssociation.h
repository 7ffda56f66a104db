#pragma once
// One broker price-format association: the price format a broker uses for an
// instrument. The element of the association list the server sends (family
// 3, type id 107) and of association deltas.

#include <cstdint>

class CBlobField;

class CBPFAssociation
{
public:
    static constexpr uint8_t kVersion = 1;
    // Section length, version, the three values.
    static constexpr uint32_t kSerializedSize = 17;
    static constexpr uint32_t kMinimumSerialisedSize = kSerializedSize;

    CBPFAssociation() = default;
    CBPFAssociation(uint32_t instrumentId, int32_t brokerId, int32_t priceFormatId) noexcept
        : m_instrumentId(instrumentId), m_brokerId(brokerId), m_priceFormatId(priceFormatId)
    {
    }

    uint32_t GetInstrumentId() const noexcept { return m_instrumentId; }
    int32_t GetBrokerId() const noexcept { return m_brokerId; }
    int32_t GetPriceFormatId() const noexcept { return m_priceFormatId; }

    bool operator==(const CBPFAssociation& other) const = default;

    // One section, version 1: instrument id, broker id, price-format id. The
    // reader accepts any version but 0.
    uint32_t GetSerialisedSize(const CBlobField&) const noexcept { return kSerializedSize; }
    bool Serialise(CBlobField& blob) const;
    bool Deserialise(CBlobField& blob);

private:
    uint32_t m_instrumentId = 0;
    int32_t m_brokerId = 0;
    int32_t m_priceFormatId = 0;
};
