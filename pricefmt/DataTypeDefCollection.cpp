#include "pricefmt/DataTypeDefCollection.h"

#include "records/AttribValsCollection.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/FieldReads.h"
#include "records/BlobField.h"

namespace PrcFmt
{
namespace
{
// The definition collection section's version; from it on the section
// carries every format.
constexpr uint8_t kCollectionVersion = 16;
// The least a price-format body takes: its id and legacy count.
constexpr uint32_t kMinBodySize = 8;
constexpr int32_t kUtf16Encoding = 3;
// The term format id that means no term format applies.
constexpr int32_t kNoTermFormatId = 1;
}

CDataTypeDefCollection::CIterator::CIterator(const CDataTypeDefCollection& collection, size_t format,
                                             size_t index) noexcept
    : m_collection(&collection), m_format(format), m_index(index)
{
    SkipEmptyFormats();
}

void CDataTypeDefCollection::CIterator::SkipEmptyFormats() noexcept
{
    const auto& formats = m_collection->m_formats;
    while (m_format < formats.size() && formats[m_format].GetDefinitionCount() == 0)
        ++m_format;
    if (m_format >= formats.size())
    {
        m_format = formats.size();
        m_index = 0;
    }
}

bool CDataTypeDefCollection::CIterator::IsValid() const noexcept
{
    return Current() != nullptr;
}

CDataTypeDefCollection::CIterator& CDataTypeDefCollection::CIterator::operator++() noexcept
{
    const auto& formats = m_collection->m_formats;
    if (m_format >= formats.size())
        return *this;
    if (++m_index < formats[m_format].GetDefinitionCount())
        return *this;
    m_index = 0;
    ++m_format;
    SkipEmptyFormats();
    return *this;
}

const CDataTypeDef* CDataTypeDefCollection::CIterator::Current() const noexcept
{
    const auto& formats = m_collection->m_formats;
    return m_format < formats.size() ? formats[m_format].GetDefinition(m_index) : nullptr;
}

const CDataTypeDef& CDataTypeDefCollection::CIterator::GetDefinition() const
{
    const auto& formats = m_collection->m_formats;
    if (m_format >= formats.size() || m_index >= formats[m_format].GetDefinitionCount())
        throw XIteratorOutOfRange();
    const CDataTypeDef* definition = formats[m_format].GetDefinition(m_index);
    if (!definition)
        throw XMissingData();
    return *definition;
}

bool CDataTypeDefCollection::CIterator::GetDisplayText(const CAttribValsCollection& values, int32_t side,
                                                       std::wstring& text, int32_t& textKind) const
{
    const CDataTypeDef* definition = Current();
    if (!definition || m_format >= values.GetEntryCount())
        return false;
    return definition->GetDisplayText(values.GetEntry(m_format).values, m_index, side, text, textKind);
}

bool CDataTypeDefCollection::CIterator::ResetToDefault(CAttribValsCollection& values, int32_t side) const
{
    const CDataTypeDef* definition = Current();
    if (!definition || m_format >= values.GetEntryCount())
        return false;
    return definition->ResetToDefault(values.GetEntry(m_format).values, m_index, side);
}

bool CDataTypeDefCollection::CIterator::GetValueText(const CAttribValsCollection& values, int32_t side,
                                                     std::wstring& text, int32_t& textKind) const
{
    const CDataTypeDef* definition = Current();
    if (!definition || m_format >= values.GetEntryCount())
        return false;
    CAttribValueList scratch = values.GetEntry(m_format).values;
    if (definition->IsInstrumentPhase() && m_index < scratch.GetCount())
        definition->MakeDefaultValue(scratch.GetWritableValue(m_index, SideCommon));
    return definition->GetValueText(scratch, m_index, side, text, textKind);
}

CDataTypeDefCollection::CDataTypeDefCollection() : m_formats(2)
{
    m_formats[0].SetFormatId(kNoTermFormatId);
}

CDataTypeDefCollection::CDataTypeDefCollection(const CDataTypeDefContainer& primary) : m_formats(2)
{
    m_formats[0].SetFormatId(kNoTermFormatId);
    m_formats[1] = primary;
}

CDataTypeDefCollection::CDataTypeDefCollection(const CDataTypeDefContainer& term, const CDataTypeDefContainer& primary)
{
    m_formats.reserve(2);
    m_formats.push_back(term);
    m_formats.push_back(primary);
}

int32_t CDataTypeDefCollection::GetPrimaryFormatId() const noexcept
{
    return m_formats.size() < 2 ? 0 : m_formats[1].GetFormatId();
}

int32_t CDataTypeDefCollection::GetFirstFormatId() const noexcept
{
    return m_formats.empty() ? 0 : m_formats[0].GetFormatId();
}

size_t CDataTypeDefCollection::GetDefinitionCount() const noexcept
{
    size_t count = 0;
    for (const CDataTypeDefContainer& format : m_formats)
        count += format.GetDefinitionCount();
    return count;
}

bool CDataTypeDefCollection::IsCompatible(const CAttribValsCollection& values) const
{
    if (values.GetEntryCount() != m_formats.size())
        return false;
    for (size_t i = 0; i < m_formats.size(); ++i)
    {
        const CAttribValsCollection::CEntry& entry = values.GetEntry(i);
        if (entry.formatId != m_formats[i].GetFormatId() ||
            entry.values.GetCount() != m_formats[i].GetDefinitionCount())
            return false;
    }
    return true;
}

void CDataTypeDefCollection::MakeDefaultValues(CAttribValsCollection& values, uint8_t sideMask) const
{
    for (size_t i = 0; i < values.GetEntryCount() && i < m_formats.size(); ++i)
        m_formats[i].MakeDefaultList(values.GetEntry(i).values, sideMask);
}

void CDataTypeDefCollection::MakeAllDefaultValues(CAttribValsCollection& values) const
{
    for (size_t i = 0; i < values.GetEntryCount() && i < m_formats.size(); ++i)
        m_formats[i].MakeAllDefaultList(values.GetEntry(i).values);
}

void CDataTypeDefCollection::FillMissingValues(CAttribValsCollection& values, const CFieldSelector& selector) const
{
    for (size_t i = 0; i < values.GetEntryCount() && i < m_formats.size(); ++i)
        m_formats[i].FillMissingValues(values.GetEntry(i).values, selector);
}

uint32_t CDataTypeDefCollection::GetSerialisedSize() const
{
    uint32_t size = 9;
    for (const CDataTypeDefContainer& format : m_formats)
        size += format.GetBodySize();
    return size;
}

bool CDataTypeDefCollection::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kCollectionVersion) || !m_formats.at(1).WriteBody(blob) ||
        !blob.WriteUInt32(static_cast<uint32_t>(m_formats.size())))
        return false;
    for (size_t i = 0; i < m_formats.size(); ++i)
        if (i != 1 && !m_formats[i].WriteBody(blob))
            return false;
    return true;
}

bool CDataTypeDefCollection::Deserialise(CBlobField& blob)
{
    m_formats.assign(2, CDataTypeDefContainer());
    m_formats[0].SetFormatId(kNoTermFormatId);
    m_formats[1].SetFormatId(kNoTermFormatId);

    CBlobField::CReadableBloblet section(blob);
    uint8_t version;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !m_formats[1].ReadBody(blob, version))
        return false;
    if (version < kCollectionVersion)
        return true;
    uint32_t count;
    if (!blob.ReadUInt32(count) || (version == kCollectionVersion && count != 2))
        return false;
    // Every further format takes a body of its own: a count the bytes left
    // cannot hold is refused before any entry is added.
    if (count > 1 && static_cast<uint64_t>(count - 1) * kMinBodySize > blob.GetRemaining())
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (i == 1)
            continue;
        if (i >= m_formats.size())
            m_formats.emplace_back();
        if (!m_formats[i].ReadBody(blob, version))
            return false;
    }
    return true;
}

bool CDataTypeDefCollection::WriteToFields(CDataFieldVector& fields) const
{
    const uint32_t size = GetSerialisedSize();
    CBlobField blob(size, nullptr, kUtf16Encoding);
    if (!Serialise(blob))
        return false;
    const uint8_t* bytes;
    uint32_t written;
    if (!blob.GetBuffer(bytes, written))
        return false;
    return AppendDataFieldByte(fields, kCollectionVersion) && AppendDataFieldBinary(fields, written, bytes);
}

bool CDataTypeDefCollection::ReadFromFields(const CDataFieldVector& fields)
{
    size_t index = 0;
    uint8_t version;
    if (!TakeByteField(fields, index, version))
        return false;
    CDataTypeDefCollection read;
    if (version >= kCollectionVersion)
    {
        uint32_t size;
        const uint8_t* bytes;
        CBlobField blob;
        if (!GetDataFieldBinaryAt(fields, 1, size, bytes) || !blob.AssignCopy(bytes, size, kUtf16Encoding) ||
            !read.Deserialise(blob))
            return false;
    }
    else if (!read.m_formats[1].ReadFromFields(fields))
    {
        return false;
    }
    Swap(read);
    return true;
}
}
