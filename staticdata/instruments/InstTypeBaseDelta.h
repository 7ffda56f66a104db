#pragma once
// The change of one instrument: the base fields that changed (each marked by
// a change bit), the instrument id and the base data version it was taken
// from. Each instrument kind has its own delta, which adds the kind's fields.
//
// Blob form of the base part: a section with format 2, the base version, the
// instrument id, the change bits (16-bit) and the changed fields in a fixed
// order. The kinds wrap it in a section of their own: format 1, the kind's
// version, the base section, the kind's change bits (16-bit), its fields.

#include "records/BlobField.h"
#include "records/PriceLocator.h"

#include <cstdint>
#include <memory>
#include <string>


class CInstTypeBaseDelta
{
public:
    enum EDeltaKind : int32_t
    {
        DeltaAtomic = 0,
        DeltaCombination = 1,
        DeltaSequential = 2,
    };

    static constexpr uint8_t kBaseFormat = 2;
    static constexpr uint8_t kKindFormat = 1;
    // Base change bits.
    static constexpr uint16_t ChangedUnit = 0x001;
    static constexpr uint16_t ChangedReserved = 0x002;
    static constexpr uint16_t ChangedFlags = 0x004;
    static constexpr uint16_t ReservedBit = 0x008;
    static constexpr uint16_t ChangedPriceFormat = 0x010;
    static constexpr uint16_t ChangedCode = 0x020;
    static constexpr uint16_t ChangedName = 0x040;
    static constexpr uint16_t ChangedEngine = 0x080;
    static constexpr uint16_t ChangedPriceSorter = 0x100;
    static constexpr uint16_t ChangedAliasBundle = 0x200;
    static constexpr uint16_t ChangedValueC = 0x400;
    static constexpr uint16_t kBaseChangeMask = 0x7FF;

    virtual ~CInstTypeBaseDelta() = default;

    virtual std::unique_ptr<CInstTypeBaseDelta> Clone() const = 0;
    // Any base change bit set (the kinds add their own).
    virtual bool HasChanges() const noexcept { return m_baseChanges != 0; }
    // The kind's whole form.
    virtual uint32_t GetSerializedSize(const CBlobField& blob) const = 0;
    virtual bool Write(CBlobField& blob) const = 0;
    virtual bool Read(CBlobField& blob) = 0;

    int32_t GetDeltaKind() const noexcept { return m_deltaKind; }
    uint16_t GetBaseChanges() const noexcept { return m_baseChanges; }
    uint32_t GetInstrumentId() const noexcept { return m_instrumentId; }
    uint8_t GetBaseVersion() const noexcept { return m_baseVersion; }
    void SetInstrument(uint32_t instrumentId, uint8_t baseVersion) noexcept
    {
        m_instrumentId = instrumentId;
        m_baseVersion = baseVersion;
    }

    int32_t GetUnitId() const noexcept { return m_unitId; }
    uint32_t GetFlags() const noexcept { return m_flags; }
    int32_t GetPriceFormatId() const noexcept { return m_priceFormatId; }
    const std::wstring& GetCode() const noexcept { return m_code; }
    const std::wstring& GetName() const noexcept { return m_name; }
    CEngineId GetEngineId() const noexcept { return m_engineId; }
    int32_t GetPriceSorterId() const noexcept { return m_priceSorterId; }
    int32_t GetAliasBundleId() const noexcept { return m_aliasBundleId; }
    int32_t GetValueC() const noexcept { return m_valueC; }
    // Each sets the value and its change bit.
    void SetUnitId(int32_t id) noexcept;
    void SetFlags(uint32_t flags) noexcept;
    void SetPriceFormatId(int32_t id) noexcept;
    void SetCode(std::wstring code);
    void SetName(std::wstring name);
    void SetEngineId(CEngineId id) noexcept;
    void SetPriceSorterId(int32_t id) noexcept;
    void SetAliasBundleId(int32_t id) noexcept;
    void SetValueC(int32_t value) noexcept;

    // The type name of a delta kind: "Atomic Instrument" (0), "Combination
    // Instrument" (1), "Sequential Instrument" (2), else "Unknown Instrument".
    static const wchar_t* GetDeltaKindTypeName(int32_t deltaKind) noexcept;

protected:
    explicit CInstTypeBaseDelta(int32_t deltaKind) noexcept : m_deltaKind(deltaKind) {}
    CInstTypeBaseDelta(const CInstTypeBaseDelta&) = default;
    CInstTypeBaseDelta& operator=(const CInstTypeBaseDelta&) = default;

    // The base section: 12 + 4 per carried number + the carried texts. Bit
    // 0x8 carries nothing on writing; a reader skips 4 bytes for it and
    // reads value C only from format 2 on.
    uint32_t GetBaseSize(const CBlobField& blob) const;
    bool WriteBase(CBlobField& blob) const;
    bool ReadBase(CBlobField& blob);

    // The framing of a kind's form around its own fields: section, format,
    // the kind's version, the base section, the kind's change bits, then
    // writeFields() / readFields(bits). Reading masks the bits with mask.
    template <typename WriteFields>
    bool WriteKind(CBlobField& blob, uint8_t kindVersion, uint16_t kindChanges, WriteFields writeFields) const;
    template <typename ReadFields>
    bool ReadKind(CBlobField& blob, uint8_t& kindVersion, uint16_t& kindChanges, uint16_t mask,
                  ReadFields readFields);

private:
    int32_t m_deltaKind;
    uint16_t m_baseChanges = 0;
    int32_t m_unitId = 0;
    uint32_t m_flags = 0;
    int32_t m_priceFormatId = 0;
    std::wstring m_code;
    std::wstring m_name;
    CEngineId m_engineId;
    int32_t m_priceSorterId = 0;
    int32_t m_aliasBundleId = 0;
    int32_t m_valueC = 0;
    uint32_t m_instrumentId = 0;
    int32_t m_reserved = 0;
    uint8_t m_baseVersion = 0;
};

template <typename WriteFields>
bool CInstTypeBaseDelta::WriteKind(CBlobField& blob, uint8_t kindVersion, uint16_t kindChanges,
                                   WriteFields writeFields) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kKindFormat) && blob.WriteUInt8(kindVersion) && WriteBase(blob) &&
           blob.WriteInt16(static_cast<int16_t>(kindChanges)) && writeFields();
}

template <typename ReadFields>
bool CInstTypeBaseDelta::ReadKind(CBlobField& blob, uint8_t& kindVersion, uint16_t& kindChanges, uint16_t mask,
                                  ReadFields readFields)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t format = 0;
    int16_t changes = 0;
    if (!section.IsValid() || !blob.ReadUInt8(format) || format == 0 || !blob.ReadUInt8(kindVersion) ||
        !ReadBase(blob) || !blob.ReadInt16(changes))
        return false;
    kindChanges = static_cast<uint16_t>(changes) & mask;
    return readFields();
}
