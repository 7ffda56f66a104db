#pragma once
// A unit of measure in which instruments are quoted: its type (100, the basic
// unit, is the only one the system names), id, code and name. The collection
// keys its units by id and by code.

#include "staticdata/instruments/InstObject.h"

#include <cstdint>
#include <memory>
#include <string>

class CUnitDelta;

class CUnit : public CInstObject
{
public:
    static constexpr uint8_t kVersion = 1;
    static constexpr int32_t kBasicUnitType = 100;

    // Key extractors of the collection's unit index.
    struct unary_GetUnitID
    {
        int32_t operator()(const CUnit& unit) const noexcept { return unit.GetUnitId(); }
    };
    struct unary_GetUnitCode
    {
        const std::wstring& operator()(const CUnit& unit) const noexcept { return unit.GetCode(); }
    };

    CUnit() = default;
    CUnit(int32_t unitId, std::wstring code, std::wstring name)
        : m_unitId(unitId), m_code(std::move(code)), m_name(std::move(name))
    {
    }
    CUnit(const CUnit&) = default;
    CUnit& operator=(const CUnit&) = default;

    uint8_t GetVersion() const noexcept { return m_version; }
    int32_t GetUnitType() const noexcept { return m_unitType; }
    void SetUnitType(int32_t type) noexcept { m_unitType = type; }
    int32_t GetUnitId() const noexcept { return m_unitId; }
    void SetUnitId(int32_t id) noexcept { m_unitId = id; }
    const std::wstring& GetCode() const noexcept { return m_code; }
    void SetCode(std::wstring code) { m_code = std::move(code); }
    const std::wstring& GetName() const noexcept { return m_name; }
    void SetName(std::wstring name) { m_name = std::move(name); }
    // Both code and name are set.
    bool IsComplete() const noexcept { return !m_code.empty() && !m_name.empty(); }

    // "Basic Unit Type" for 100, else "Unknown Unit Type".
    static const wchar_t* GetUnitTypeText(int32_t type) noexcept;

    // The delta that turns the other (old) unit into this one; throws
    // XDeltaDataIDMismatch or XDeltaDataTypeMismatch for another unit.
    std::unique_ptr<CUnitDelta> Diff(const CUnit& other) const;
    // Applies the delta after checking its id, type and version; throws the
    // XDelta error of the first check that fails, before any change.
    void Patch(const CUnitDelta& delta);

    // Section, version 1, the empty base section, type, id, code, name.
    uint32_t GetSerializedSize(const CBlobField& blob) const override;
    bool Write(CBlobField& blob) const override;
    // Refuses version 0; the version read is not kept.
    bool Read(CBlobField& blob) override;

private:
    uint8_t m_version = kVersion;
    int32_t m_unitType = kBasicUnitType;
    int32_t m_unitId = 0;
    std::wstring m_code;
    std::wstring m_name;
};
