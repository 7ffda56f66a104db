#include "packages/PriceFormatRecord.h"

#include "records/BlobField.h"

CPriceFormatRecord::CPriceFormatRecord() = default;
CPriceFormatRecord::CPriceFormatRecord(const CPriceFormatRecord& other) = default;
CPriceFormatRecord& CPriceFormatRecord::operator=(const CPriceFormatRecord& other) = default;
CPriceFormatRecord::~CPriceFormatRecord() = default;

std::unique_ptr<CPriceFormatRecord> CPriceFormatRecord::Clone() const
{
    return std::make_unique<CPriceFormatRecord>(*this);
}

bool CPriceFormatRecord::operator==(const CPriceFormatRecord& other) const
{
    return m_name == other.m_name && m_description == other.m_description && m_definition == other.m_definition &&
           m_value == other.m_value;
}

uint32_t CPriceFormatRecord::GetSerialisedSize(const CBlobField& blob) const
{
    return 13 + blob.GetStringSize(m_name) + blob.GetStringSize(m_description) +
           static_cast<uint32_t>(m_definition.GetSerialisedSize());
}

bool CPriceFormatRecord::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteInt32(m_definition.GetFormatId()) &&
           blob.WriteString(m_name) && blob.WriteString(m_description) && m_definition.Serialise(blob) &&
           blob.WriteUInt32(m_value);
}

bool CPriceFormatRecord::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    int32_t ignoredFormatId = 0;
    return section.IsValid() && blob.ReadUInt8(version) && version >= kMinimumVersion &&
           blob.ReadInt32(ignoredFormatId) && blob.ReadString(m_name) && blob.ReadString(m_description) &&
           m_definition.Deserialise(blob) && blob.ReadUInt32(m_value);
}
