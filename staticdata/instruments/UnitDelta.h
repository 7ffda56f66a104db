#pragma once
// The change of one unit: its new code and name where they changed, with the
// unit's id, type and data version.

#include <cstdint>
#include <memory>
#include <string>

class CBlobField;

class CUnitDelta
{
public:
    static constexpr uint8_t kFormat = 1;
    static constexpr uint16_t ChangedCode = 0x1;
    static constexpr uint16_t ChangedName = 0x2;

    CUnitDelta() = default;
    CUnitDelta(int32_t unitId, int32_t unitType, uint8_t version)
        : m_unitId(unitId), m_unitType(unitType), m_version(version)
    {
    }
    virtual ~CUnitDelta() = default;

    virtual bool HasChanges() const noexcept { return m_changes != 0; }
    std::unique_ptr<CUnitDelta> Clone() const { return std::make_unique<CUnitDelta>(*this); }

    uint16_t GetChanges() const noexcept { return m_changes; }
    int32_t GetUnitId() const noexcept { return m_unitId; }
    int32_t GetUnitType() const noexcept { return m_unitType; }
    uint8_t GetVersion() const noexcept { return m_version; }
    const std::wstring& GetCode() const noexcept { return m_code; }
    const std::wstring& GetName() const noexcept { return m_name; }
    void SetCode(std::wstring code);
    void SetName(std::wstring name);

    // Section, format 1, unit id, version, type, change bits (16-bit), then
    // the code and the name where changed: 16 + the texts.
    uint32_t GetSerializedSize(const CBlobField& blob) const;
    bool Write(CBlobField& blob) const;
    // Keeps only the two change bits.
    bool Read(CBlobField& blob);

private:
    uint16_t m_changes = 0;
    std::wstring m_code;
    std::wstring m_name;
    int32_t m_unitId = 0;
    int32_t m_unitType = 0;
    uint8_t m_version = 0;
};
