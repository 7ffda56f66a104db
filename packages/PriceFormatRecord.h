#pragma once
// One price format as the server lists it: its name, description, definition
// (format id, attribute definitions, intrinsic facets) and a 32-bit value that
// the client only carries. The record's format id is the definition's.

#include "pricefmt/DataTypeDefContainer.h"

#include <cstdint>
#include <memory>
#include <string>

class CBlobField;

class CPriceFormatRecord final
{
public:
    static constexpr uint8_t kVersion = 1;
    static constexpr uint8_t kMinimumVersion = 1;

    CPriceFormatRecord();
    CPriceFormatRecord(const CPriceFormatRecord& other);
    CPriceFormatRecord& operator=(const CPriceFormatRecord& other);
    ~CPriceFormatRecord();

    std::unique_ptr<CPriceFormatRecord> Clone() const;

    const std::wstring& GetName() const noexcept { return m_name; }
    void SetName(std::wstring name) { m_name = std::move(name); }
    const std::wstring& GetDescription() const noexcept { return m_description; }
    void SetDescription(std::wstring description) { m_description = std::move(description); }
    const CDataTypeDefContainer& GetDefinition() const noexcept { return m_definition; }
    CDataTypeDefContainer& GetDefinition() noexcept { return m_definition; }
    int32_t GetFormatId() const noexcept { return m_definition.GetFormatId(); }
    uint32_t GetValue() const noexcept { return m_value; }
    void SetValue(uint32_t value) noexcept { m_value = value; }

    // Names and descriptions compare exactly, definitions by their own
    // equality.
    bool operator==(const CPriceFormatRecord& other) const;

    // One section: version 1, the format id, name, description, the
    // definition's own section, the value. The reader takes the format id
    // from the definition and ignores the separate field.
    uint32_t GetSerialisedSize(const CBlobField& blob) const;
    bool Serialise(CBlobField& blob) const;
    bool Deserialise(CBlobField& blob);

private:
    std::wstring m_name;
    std::wstring m_description;
    CDataTypeDefContainer m_definition;
    uint32_t m_value = 0;
};
