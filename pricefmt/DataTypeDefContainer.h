#pragma once
// One price format: its id, its attribute definitions in position order (a
// position may be empty when a stream carried a definition this reader does
// not understand), an additional value and the intrinsic facet settings. It
// builds and completes the value lists of its prices.

#include "foundation/Exception.h"
#include "pricefmt/PriceIntrinsicFacetDefinitions.h"
#include "records/DataField.h"

#include <boost/operators.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class CBlobField;
class CDataTypeDef;

namespace PrcFmt
{
class CAttribValueList;
class CFieldSelector;
}

class CDataTypeDefContainer final : public boost::equality_comparable<CDataTypeDefContainer>
{
public:
    class XInvalidAttributeBase : public kx::_std_exception<std::runtime_error>
    {
    public:
        using kx::_std_exception<std::runtime_error>::_std_exception;
    };
    // A changed attribute value that fails its definition. The message is
    // "Invalid attribute" without a name, else
    // Invalid value "<value text>" for attribute "<name>".
    class XInvalidAttribute : public XInvalidAttributeBase
    {
    public:
        XInvalidAttribute(const std::wstring& name, const std::wstring& valueText);
        // The definition's label and the value's text.
        XInvalidAttribute(const CDataField& value, const CDataTypeDef& definition);
        const std::wstring& GetAttributeName() const noexcept { return m_name; }
        const std::wstring& GetValueText() const noexcept { return m_valueText; }

    private:
        std::wstring m_name;
        std::wstring m_valueText;
    };

    CDataTypeDefContainer();
    // Clones every definition; when a position is empty or a clone fails the
    // copy has id 0 and no definitions (the additional value and the facets
    // are still copied).
    CDataTypeDefContainer(const CDataTypeDefContainer& other);
    CDataTypeDefContainer& operator=(const CDataTypeDefContainer& other);
    CDataTypeDefContainer(CDataTypeDefContainer&& other) noexcept;
    CDataTypeDefContainer& operator=(CDataTypeDefContainer&& other) noexcept;
    ~CDataTypeDefContainer();

    void Assign(const CDataTypeDefContainer& other);
    static void SwapFormats(CDataTypeDefContainer& a, CDataTypeDefContainer& b);

    int32_t GetFormatId() const noexcept { return m_formatId; }
    void SetFormatId(int32_t formatId) noexcept { m_formatId = formatId; }
    // Positions, empty ones included.
    size_t GetDefinitionCount() const noexcept { return m_definitions.size(); }
    // Null for an index out of range or an empty position.
    const CDataTypeDef* GetDefinition(size_t index) const noexcept;
    // For an owner that adjusts its own copy of a format.
    CDataTypeDef* GetDefinition(size_t index) noexcept;
    // Appends a position (null leaves it empty).
    void AddDefinition(std::unique_ptr<CDataTypeDef> definition);
    int32_t GetAdditionalValue() const noexcept { return m_additionalValue; }
    void SetAdditionalValue(int32_t value) noexcept { m_additionalValue = value; }
    const CPriceIntrinsicFacetDefinitions& GetFacets() const noexcept { return m_facets; }
    CPriceIntrinsicFacetDefinitions& GetFacets() noexcept { return m_facets; }

    // The first definition whose label equals the name exactly; when none
    // does, false or null and the index is the definition count.
    bool FindDefinitionIndex(const std::wstring& name, size_t& index) const;
    const CDataTypeDef* FindDefinition(const std::wstring& name, size_t& index) const;

    bool operator==(const CDataTypeDefContainer& other) const;

    // Rebuilds the list with the defaults of the price-phase definitions for
    // the side mask (1 buyer, 2 seller; common definitions always).
    void MakeDefaultList(PrcFmt::CAttribValueList& values, uint8_t sideMask) const;
    // Both sides, price and deal phases.
    void MakeAllDefaultList(PrcFmt::CAttribValueList& values) const;
    void MakeDefaultListForPhase(PrcFmt::CAttribValueList& values, uint8_t sideMask, int32_t phase) const;
    // Gives every missing or empty value the selector shows its default;
    // existing values stay.
    void FillMissingValues(PrcFmt::CAttribValueList& values, const PrcFmt::CFieldSelector& selector) const;
    // A list read from a legacy stream whose slots do not match the positions.
    bool HasLegacyCountMismatch(const PrcFmt::CAttribValueList& values) const;

    // The price-format section: a section (version 6) around the body.
    virtual bool Serialise(CBlobField& blob) const;
    virtual bool Deserialise(CBlobField& blob);
    virtual int32_t GetSerialisedSize() const;

    // The body: id, the legacy definitions, the additional value and the
    // facets (from version 2), then one marker per position (from version 6).
    // Writing fails on an empty position.
    bool WriteBody(CBlobField& blob) const;
    bool ReadBody(CBlobField& blob, uint8_t version);
    uint32_t GetBodySize() const;
    // The price-format field forms: a byte version, then a binary field with
    // the section (version 6 or more) or the legacy row form. The format
    // changes only on success.
    bool ReadFromFields(const CDataFieldVector& fields);

private:
    bool ReadLegacyRows(const CDataFieldVector& fields, uint8_t version);

    int32_t m_formatId = 0;
    std::vector<std::unique_ptr<CDataTypeDef>> m_definitions;
    int32_t m_additionalValue = 0;
    CPriceIntrinsicFacetDefinitions m_facets;
};
