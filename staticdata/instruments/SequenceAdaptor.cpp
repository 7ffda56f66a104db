#include "staticdata/instruments/SequenceAdaptor.h"

#include "records/BlobField.h"
#include "staticdata/instruments/InstFields.h"

#include <unordered_set>

using namespace Instruments;

CSequenceAdaptor::CSequenceAdaptor(const CSequenceAdaptor& other)
    : CInstObject(other), m_sequenceId(other.m_sequenceId), m_allowedForms(other.m_allowedForms),
      m_adaptorFlags(other.m_adaptorFlags), m_seriesOfSessionsId(other.m_seriesOfSessionsId)
{
    m_converters.reserve(other.m_converters.size());
    for (const auto& converter : other.m_converters)
        m_converters.push_back(std::make_unique<CSequenceConverter>(*converter));
}

CSequenceAdaptor& CSequenceAdaptor::operator=(const CSequenceAdaptor& other)
{
    if (this != &other)
    {
        CSequenceAdaptor copy(other);
        m_sequenceId = copy.m_sequenceId;
        m_allowedForms = copy.m_allowedForms;
        m_adaptorFlags = copy.m_adaptorFlags;
        m_converters.swap(copy.m_converters);
        m_seriesOfSessionsId = copy.m_seriesOfSessionsId;
    }
    return *this;
}

CSequenceAdaptor::~CSequenceAdaptor() = default;

void CSequenceAdaptor::AddConverter(std::unique_ptr<CSequenceConverter> converter)
{
    if (converter)
        m_converters.push_back(std::move(converter));
}

const CSequenceConverter* CSequenceAdaptor::GetConverter(size_t index) const noexcept
{
    return index < m_converters.size() ? m_converters[index].get() : nullptr;
}

bool CSequenceAdaptor::IsValid() const
{
    std::unordered_set<uint32_t> targets;
    for (const auto& converter : m_converters)
    {
        const uint32_t target = converter->GetTargetSequenceId();
        if (target == static_cast<uint32_t>(m_sequenceId) || !targets.insert(target).second)
            return false;
    }
    return true;
}

bool CSequenceAdaptor::IsSameAs(const CSequenceAdaptor& other) const noexcept
{
    if (m_sequenceId != other.m_sequenceId || m_allowedForms != other.m_allowedForms ||
        m_adaptorFlags != other.m_adaptorFlags || m_seriesOfSessionsId != other.m_seriesOfSessionsId ||
        m_converters.size() != other.m_converters.size())
        return false;
    for (size_t i = 0; i < m_converters.size(); ++i)
        if (m_converters[i]->GetTargetSequenceId() != other.m_converters[i]->GetTargetSequenceId() ||
            m_converters[i]->GetConversionFlags() != other.m_converters[i]->GetConversionFlags())
            return false;
    return true;
}

uint32_t CSequenceAdaptor::GetSerializedSize(const CBlobField& blob) const
{
    uint32_t size = 25 + CInstObject::GetSerializedSize(blob);
    for (const auto& converter : m_converters)
        size += converter->GetSerializedSize(blob);
    return size;
}

bool CSequenceAdaptor::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || m_converters.size() > INT32_MAX || !blob.WriteUInt8(kVersion) ||
        !CInstObject::Write(blob) || !blob.WriteInt32(m_sequenceId) || !blob.WriteFlags32(m_allowedForms) ||
        !blob.WriteFlags32(m_adaptorFlags) || !blob.WriteInt32(static_cast<int32_t>(m_converters.size())))
        return false;
    for (const auto& converter : m_converters)
        if (!converter->Write(blob))
            return false;
    return blob.WriteInt32(m_seriesOfSessionsId);
}

bool CSequenceAdaptor::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    int32_t count = 0;
    m_converters.clear();
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !CInstObject::Read(blob) ||
        !blob.ReadInt32(m_sequenceId) || !blob.ReadFlags32(m_allowedForms) || !blob.ReadFlags32(m_adaptorFlags) ||
        !blob.ReadInt32(count) || count < 0)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        auto converter = std::make_unique<CSequenceConverter>();
        if (!converter->Read(blob))
            return false;
        m_converters.push_back(std::move(converter));
    }
    return version < 2 || blob.ReadInt32(m_seriesOfSessionsId);
}

bool CSequenceAdaptor::WriteFields(CDataFieldVector& fields) const
{
    if (m_converters.size() > INT32_MAX || !AppendDataFieldByte(fields, kVersion) ||
        !AppendDataFieldInt32(fields, m_sequenceId) || !AppendDataFieldHexWord(fields, m_allowedForms) ||
        !AppendDataFieldHexWord(fields, m_adaptorFlags) ||
        !AppendDataFieldInt32(fields, static_cast<int32_t>(m_converters.size())) ||
        !AppendDataFieldInt32(fields, m_seriesOfSessionsId))
        return false;
    for (const auto& converter : m_converters)
        if (!converter->WriteFields(fields))
            return false;
    return true;
}

bool CSequenceAdaptor::ReadFields(const CDataFieldVector& fields, size_t& index)
{
    uint8_t version = 0;
    int32_t count = 0;
    m_converters.clear();
    if (!ReadFieldByte(fields, index, version) || version == 0 || !ReadFieldInt32(fields, index, m_sequenceId) ||
        !ReadFieldHexWord(fields, index, m_allowedForms) || !ReadFieldHexWord(fields, index, m_adaptorFlags) ||
        !ReadFieldInt32(fields, index, count) || count < 0)
        return false;
    if (version >= 2 && !ReadFieldInt32(fields, index, m_seriesOfSessionsId))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        auto converter = std::make_unique<CSequenceConverter>();
        if (!converter->ReadFields(fields, index))
            return false;
        m_converters.push_back(std::move(converter));
    }
    return true;
}
