#pragma once
// The price formats that apply to one instrument. Entry 1 is the primary
// format (the instrument's price format); entry 0 the term format, whose id 1
// means that no term format applies. Streams of later versions may carry more
// entries. The iterator walks every definition position of every format.

#include "foundation/Exception.h"
#include "pricefmt/DataTypeDefContainer.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace PrcFmt
{
class CAttribValsCollection;
class CFieldSelector;

class CDataTypeDefCollection
{
public:
    class XDataTypeDefCollection : public kx::_std_exception<std::runtime_error>
    {
    public:
        using kx::_std_exception<std::runtime_error>::_std_exception;
    };
    class XIteratorOutOfRange : public XDataTypeDefCollection
    {
    public:
        XIteratorOutOfRange() : XDataTypeDefCollection(L"CDataTypeDefCollection iterator out of range.") {}
    };
    class XMissingData : public XDataTypeDefCollection
    {
    public:
        XMissingData() : XDataTypeDefCollection(L"CDataTypeDefCollection has missing data.") {}
    };

    // A position over every definition of every format, empty positions
    // included, in collection order.
    class CIterator
    {
    public:
        CIterator(const CDataTypeDefCollection& collection, size_t format, size_t index) noexcept;

        // The index lies within the format and the position holds a definition.
        bool IsValid() const noexcept;
        CIterator& operator++() noexcept;
        bool operator==(const CIterator& other) const noexcept
        {
            return m_collection == other.m_collection && m_format == other.m_format && m_index == other.m_index;
        }
        bool operator!=(const CIterator& other) const noexcept { return !(*this == other); }

        // XMissingData on an empty position, XIteratorOutOfRange outside the
        // format (at the end too).
        const CDataTypeDef& GetDefinition() const;
        size_t GetFormatIndex() const noexcept { return m_format; }
        size_t GetIndex() const noexcept { return m_index; }

        // The definition applied to the value list of the same entry of a
        // value collection; false, nothing done, when the position is out of
        // range or empty.
        bool GetDisplayText(const CAttribValsCollection& values, int32_t side, std::wstring& text,
                            int32_t& textKind) const;
        bool ResetToDefault(CAttribValsCollection& values, int32_t side) const;
        // Works on a copy of the entry's list: an instrument-phase definition
        // first gets its default common value there.
        bool GetValueText(const CAttribValsCollection& values, int32_t side, std::wstring& text,
                          int32_t& textKind) const;

    private:
        const CDataTypeDef* Current() const noexcept;
        void SkipEmptyFormats() noexcept;

        const CDataTypeDefCollection* m_collection;
        size_t m_format;
        size_t m_index;
    };

    // Two empty formats; entry 0 gets id 1, entry 1 keeps id 0.
    CDataTypeDefCollection();
    // Entry 0 an empty format with id 1, entry 1 a copy of the primary.
    explicit CDataTypeDefCollection(const CDataTypeDefContainer& primary);
    CDataTypeDefCollection(const CDataTypeDefContainer& term, const CDataTypeDefContainer& primary);

    const CDataTypeDefContainer& GetPrimaryFormat() const { return m_formats.at(1); }
    CDataTypeDefContainer& GetPrimaryFormat() { return m_formats.at(1); }
    // Entry 0, the start of the entries.
    const CDataTypeDefContainer* GetFormats() const noexcept { return m_formats.data(); }
    size_t GetFormatCount() const noexcept { return m_formats.size(); }
    const CDataTypeDefContainer& GetFormat(size_t index) const { return m_formats.at(index); }
    CDataTypeDefContainer& GetFormat(size_t index) { return m_formats.at(index); }
    // 0 when there are fewer than two entries (no entries for the first).
    int32_t GetPrimaryFormatId() const noexcept;
    int32_t GetFirstFormatId() const noexcept;

    CIterator Begin() const noexcept { return CIterator(*this, 0, 0); }
    CIterator End() const noexcept { return CIterator(*this, m_formats.size(), 0); }
    bool IsEmpty() const noexcept { return Begin() == End(); }
    // Iterator steps from Begin to End.
    size_t GetDefinitionCount() const noexcept;

    // Same entry count as the formats, and at every position the same id and
    // as many slots as the format has positions.
    bool IsCompatible(const CAttribValsCollection& values) const;
    // Entry i of the values is rebuilt by format i. The value collection must
    // have no more entries than there are formats.
    void MakeDefaultValues(CAttribValsCollection& values, uint8_t sideMask) const;
    void MakeAllDefaultValues(CAttribValsCollection& values) const;
    void FillMissingValues(CAttribValsCollection& values, const CFieldSelector& selector) const;

    bool operator==(const CDataTypeDefCollection& other) const { return m_formats == other.m_formats; }
    bool operator!=(const CDataTypeDefCollection& other) const { return !(*this == other); }
    void Swap(CDataTypeDefCollection& other) noexcept { m_formats.swap(other.m_formats); }

    // The definition collection section: a section (version 16) holding the
    // primary format's body, the entry count and every other format's body.
    bool Serialise(CBlobField& blob) const;
    bool Deserialise(CBlobField& blob);
    uint32_t GetSerialisedSize() const;
    // Field-vector form: a byte (16) and a binary field with the section.
    bool WriteToFields(CDataFieldVector& fields) const;
    // Either field form (older ones carry the primary format alone); the
    // collection changes only on success.
    bool ReadFromFields(const CDataFieldVector& fields);

private:
    std::vector<CDataTypeDefContainer> m_formats;
};
}
