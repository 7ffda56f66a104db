#include "pricefmt/DataTypeDefContainer.h"

#include "records/AttribValueList.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefFactory.h"
#include "pricefmt/FieldReads.h"
#include "pricefmt/FieldSelector.h"
#include "records/BlobEncodingRestorer.h"
#include "records/BlobField.h"

#include <deque>

namespace
{
// The price-format section's version; the body versions that first carried
// the additional value with the facets, and the position markers.
constexpr uint8_t kFormatVersion = 6;
constexpr uint8_t kFirstFacetsVersion = 2;
constexpr uint8_t kFirstMarkerVersion = 6;
// Position markers: a legacy definition taken from the legacy list, or a
// definition that follows. A reader drops a definition announced by a marker
// above the one it knows and leaves its position empty.
constexpr uint8_t kLegacyMarker = 2;
constexpr uint8_t kDefinitionMarker = 6;
// The body without its definitions and facets: id, legacy count,
// additional value, position count.
constexpr uint32_t kBodyFixedSize = 16;
// The least a stream definition takes: its type tag.
constexpr uint32_t kMinDefinitionSize = 4;
constexpr int32_t kContainerUtf16Encoding = 3;

std::wstring InvalidAttributeMessage(const std::wstring& name, const std::wstring& valueText)
{
    if (name.empty())
        return L"Invalid attribute";
    return L"Invalid value \"" + valueText + L"\" for attribute \"" + name + L"\"";
}

std::wstring FieldText(const CDataField& value)
{
    std::wstring text;
    if (!value.ToString(text))
        text.clear();
    return text;
}
}

CDataTypeDefContainer::XInvalidAttribute::XInvalidAttribute(const std::wstring& name, const std::wstring& valueText)
    : XInvalidAttributeBase(InvalidAttributeMessage(name, valueText)), m_name(name), m_valueText(valueText)
{
}

CDataTypeDefContainer::XInvalidAttribute::XInvalidAttribute(const CDataField& value, const CDataTypeDef& definition)
    : XInvalidAttribute(definition.Label, FieldText(value))
{
}

CDataTypeDefContainer::CDataTypeDefContainer() = default;

CDataTypeDefContainer::CDataTypeDefContainer(const CDataTypeDefContainer& other)
{
    Assign(other);
}

CDataTypeDefContainer& CDataTypeDefContainer::operator=(const CDataTypeDefContainer& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CDataTypeDefContainer::CDataTypeDefContainer(CDataTypeDefContainer&& other) noexcept = default;
CDataTypeDefContainer& CDataTypeDefContainer::operator=(CDataTypeDefContainer&& other) noexcept = default;
CDataTypeDefContainer::~CDataTypeDefContainer() = default;

void CDataTypeDefContainer::Assign(const CDataTypeDefContainer& other)
{
    std::vector<std::unique_ptr<CDataTypeDef>> definitions;
    definitions.reserve(other.m_definitions.size());
    bool complete = true;
    for (const auto& definition : other.m_definitions)
    {
        std::unique_ptr<CDataTypeDef> clone = definition ? definition->Clone() : nullptr;
        if (!clone)
        {
            complete = false;
            break;
        }
        definitions.push_back(std::move(clone));
    }
    if (complete)
    {
        m_formatId = other.m_formatId;
        m_definitions.swap(definitions);
    }
    else
    {
        m_formatId = 0;
        m_definitions.clear();
    }
    m_additionalValue = other.m_additionalValue;
    m_facets = other.m_facets;
}

void CDataTypeDefContainer::SwapFormats(CDataTypeDefContainer& a, CDataTypeDefContainer& b)
{
    if (&a == &b)
        return;
    CDataTypeDefContainer copy(a);
    a.Assign(b);
    b.Assign(copy);
}

const CDataTypeDef* CDataTypeDefContainer::GetDefinition(size_t index) const noexcept
{
    return index < m_definitions.size() ? m_definitions[index].get() : nullptr;
}

CDataTypeDef* CDataTypeDefContainer::GetDefinition(size_t index) noexcept
{
    return index < m_definitions.size() ? m_definitions[index].get() : nullptr;
}

void CDataTypeDefContainer::AddDefinition(std::unique_ptr<CDataTypeDef> definition)
{
    m_definitions.push_back(std::move(definition));
}

bool CDataTypeDefContainer::FindDefinitionIndex(const std::wstring& name, size_t& index) const
{
    for (index = 0; index < m_definitions.size(); ++index)
        if (m_definitions[index] && m_definitions[index]->Label == name)
            return true;
    return false;
}

const CDataTypeDef* CDataTypeDefContainer::FindDefinition(const std::wstring& name, size_t& index) const
{
    return FindDefinitionIndex(name, index) ? m_definitions[index].get() : nullptr;
}

bool CDataTypeDefContainer::operator==(const CDataTypeDefContainer& other) const
{
    if (m_formatId != other.m_formatId || m_definitions.size() != other.m_definitions.size() ||
        m_additionalValue != other.m_additionalValue || m_facets != other.m_facets)
        return false;
    for (size_t i = 0; i < m_definitions.size(); ++i)
    {
        const CDataTypeDef* mine = m_definitions[i].get();
        const CDataTypeDef* theirs = other.m_definitions[i].get();
        if (!mine || !theirs)
        {
            if (mine != theirs)
                return false;
        }
        else if (!mine->Equals(*theirs))
        {
            return false;
        }
    }
    return true;
}

void CDataTypeDefContainer::MakeDefaultList(PrcFmt::CAttribValueList& values, uint8_t sideMask) const
{
    MakeDefaultListForPhase(values, sideMask, PhasePrice);
}

void CDataTypeDefContainer::MakeAllDefaultList(PrcFmt::CAttribValueList& values) const
{
    MakeDefaultListForPhase(values, PrcFmt::SideBuyer | PrcFmt::SideSeller, PhaseDeal);
}

void CDataTypeDefContainer::MakeDefaultListForPhase(PrcFmt::CAttribValueList& values, uint8_t sideMask,
                                                    int32_t phase) const
{
    PrcFmt::CAttribValueList list;
    list.InitFromFormat(*this);
    for (size_t i = 0; i < m_definitions.size(); ++i)
    {
        const CDataTypeDef* definition = m_definitions[i].get();
        if (!definition || definition->GetPhase() > phase)
            continue;
        const int32_t sides = definition->GetCounterparty();
        if (sides == CounterpartyCommon)
        {
            definition->MakeDefaultValue(list.GetWritableValue(i, PrcFmt::SideCommon));
            continue;
        }
        if ((sideMask & PrcFmt::SideSeller) && (sides & CounterpartySeller))
            definition->MakeDefaultValue(list.GetWritableValue(i, PrcFmt::SideSeller));
        if ((sideMask & PrcFmt::SideBuyer) && (sides & CounterpartyBuyer))
            definition->MakeDefaultValue(list.GetWritableValue(i, PrcFmt::SideBuyer));
    }
    values.Swap(list);
}

void CDataTypeDefContainer::FillMissingValues(PrcFmt::CAttribValueList& values,
                                              const PrcFmt::CFieldSelector& selector) const
{
    const auto missing = [&](size_t index, int32_t side) {
        const CDataField* value = values.GetValue(index, side);
        return !value || value->IsEmpty();
    };
    // Empty positions are passed over like MakeDefaultListForPhase does, so
    // the attributes after them still get their defaults.
    for (size_t i = 0; i < m_definitions.size() && i < values.GetCount(); ++i)
    {
        const CDataTypeDef* definition = m_definitions[i].get();
        if (!definition)
            continue;
        const uint8_t mask = selector.Select(*definition);
        const int32_t sides = definition->GetCounterparty();
        if (sides == CounterpartyCommon)
        {
            if ((mask & PrcFmt::SideCommon) && missing(i, PrcFmt::SideCommon))
                definition->MakeDefaultValue(values.GetWritableValue(i, PrcFmt::SideCommon));
            continue;
        }
        for (int32_t side : {PrcFmt::SideBuyer, PrcFmt::SideSeller})
            if ((sides & side) && (mask & side) && missing(i, side))
                definition->MakeDefaultValue(values.GetWritableValue(i, side));
    }
}

bool CDataTypeDefContainer::HasLegacyCountMismatch(const PrcFmt::CAttribValueList& values) const
{
    return values.IsLegacy() && values.GetCount() != m_definitions.size();
}

uint32_t CDataTypeDefContainer::GetBodySize() const
{
    uint32_t size = kBodyFixedSize + static_cast<uint32_t>(m_facets.GetSerialisedSize());
    for (const auto& definition : m_definitions)
        size += 1 + (definition ? static_cast<uint32_t>(GetDataTypeDefSize(*definition)) : 0);
    return size;
}

bool CDataTypeDefContainer::WriteBody(CBlobField& blob) const
{
    // Definitions travel with UTF-16 strings whatever the blob's own
    // encoding, as GetBodySize measures them.
    const CBlobEncodingRestorer restorer(blob);
    blob.SetStringEncoding(kContainerUtf16Encoding);
    std::vector<const CDataTypeDef*> legacy;
    for (const auto& definition : m_definitions)
    {
        if (!definition)
            return false;
        if (definition->IsLegacy())
            legacy.push_back(definition.get());
    }
    if (!blob.WriteInt32(m_formatId) || !blob.WriteInt32(static_cast<int32_t>(legacy.size())))
        return false;
    for (const CDataTypeDef* definition : legacy)
        if (!WriteDataTypeDef(blob, *definition))
            return false;
    if (!blob.WriteInt32(m_additionalValue) || !m_facets.Serialise(blob) ||
        !blob.WriteInt32(static_cast<int32_t>(m_definitions.size())))
        return false;
    for (const auto& definition : m_definitions)
    {
        if (definition->IsLegacy())
        {
            if (!blob.WriteUInt8(kLegacyMarker))
                return false;
        }
        else if (!blob.WriteUInt8(kDefinitionMarker) || !WriteDataTypeDef(blob, *definition))
        {
            return false;
        }
    }
    return true;
}

bool CDataTypeDefContainer::ReadBody(CBlobField& blob, uint8_t version)
{
    const CBlobEncodingRestorer restorer(blob);
    blob.SetStringEncoding(kContainerUtf16Encoding);
    int32_t legacyCount;
    if (!blob.ReadInt32(m_formatId) || !blob.ReadInt32(legacyCount) || legacyCount < 0 ||
        static_cast<uint64_t>(legacyCount) * kMinDefinitionSize > blob.GetRemaining())
        return false;
    std::deque<std::unique_ptr<CDataTypeDef>> held;
    for (int32_t i = 0; i < legacyCount; ++i)
    {
        std::unique_ptr<CDataTypeDef> definition = ReadDataTypeDef(blob);
        if (!definition)
            return false;
        held.push_back(std::move(definition));
    }
    if (version >= kFirstFacetsVersion && (!blob.ReadInt32(m_additionalValue) || !m_facets.Deserialise(blob)))
        return false;
    if (version < kFirstMarkerVersion)
    {
        m_definitions.clear();
        for (auto& definition : held)
            m_definitions.push_back(std::move(definition));
        return true;
    }
    // Every position takes at least its marker byte.
    int32_t count;
    if (!blob.ReadInt32(count) || count < 0 || static_cast<uint64_t>(count) > blob.GetRemaining())
        return false;
    // Positions are appended as their markers read, so memory follows the
    // bytes present.
    m_definitions.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        auto& position = m_definitions.emplace_back();
        uint8_t marker;
        if (!blob.ReadUInt8(marker))
            return false;
        if (marker < kDefinitionMarker)
        {
            if (held.empty())
                return false;
            position = std::move(held.front());
            held.pop_front();
        }
        else
        {
            std::unique_ptr<CDataTypeDef> definition = ReadDataTypeDef(blob);
            if (!definition)
                return false;
            if (marker == kDefinitionMarker)
                position = std::move(definition);
        }
    }
    return true;
}

int32_t CDataTypeDefContainer::GetSerialisedSize() const
{
    return static_cast<int32_t>(5 + GetBodySize());
}

bool CDataTypeDefContainer::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kFormatVersion) && WriteBody(blob);
}

bool CDataTypeDefContainer::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version;
    return section.IsValid() && blob.ReadUInt8(version) && version != 0 && ReadBody(blob, version);
}

bool CDataTypeDefContainer::ReadFromFields(const CDataFieldVector& fields)
{
    size_t index = 0;
    uint8_t version;
    if (!PrcFmt::TakeByteField(fields, index, version) || version == 0)
        return false;
    CDataTypeDefContainer read;
    if (version >= kFormatVersion)
    {
        uint32_t size;
        const uint8_t* bytes;
        if (!GetDataFieldBinaryAt(fields, 1, size, bytes))
            return false;
        CBlobField blob;
        if (!blob.AssignCopy(bytes, size, kContainerUtf16Encoding) || !read.Deserialise(blob))
            return false;
    }
    else if (!read.ReadLegacyRows(fields, version))
    {
        return false;
    }
    *this = std::move(read);
    return true;
}

bool CDataTypeDefContainer::ReadLegacyRows(const CDataFieldVector& fields, uint8_t version)
{
    size_t index = 1;
    int32_t count;
    if (!PrcFmt::TakeInt32Field(fields, index, m_formatId) || !PrcFmt::TakeInt32Field(fields, index, count) ||
        count < 0 || static_cast<size_t>(count) > PrcFmt::FieldsLeft(fields, index))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        std::unique_ptr<CDataTypeDef> definition = ReadDataTypeDefFromFields(fields, index);
        if (!definition)
            return false;
        m_definitions.push_back(std::move(definition));
    }
    if (version < kFirstFacetsVersion)
        return true;
    return PrcFmt::TakeInt32Field(fields, index, m_additionalValue) && m_facets.ReadFromFields(fields, index);
}
