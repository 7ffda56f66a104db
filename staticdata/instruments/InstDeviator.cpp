#include "staticdata/instruments/InstDeviator.h"

#include "records/BlobField.h"
#include "staticdata/instruments/InstFields.h"

using namespace Instruments;

bool CInstDeviator::SetRatio(int32_t numerator, int32_t denominator) noexcept
{
    return MakeRatio(numerator, denominator, m_ratio);
}

bool CInstDeviator::IsSameAs(const CInstDeviator& other) const noexcept
{
    return m_flags == other.m_flags && m_locator == other.m_locator && m_ratio == other.m_ratio;
}

uint32_t CInstDeviator::GetSerializedSize(const CBlobField& blob) const
{
    return 17 + CInstObject::GetSerializedSize(blob) + CInstLocator::GetSerializedSize();
}

bool CInstDeviator::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && CInstObject::Write(blob) && blob.WriteFlags32(m_flags) &&
           m_locator.Write(blob) && WriteRatio(blob, m_ratio);
}

bool CInstDeviator::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    return section.IsValid() && blob.ReadUInt8(version) && version >= kVersion && CInstObject::Read(blob) &&
           blob.ReadFlags32(m_flags) && m_locator.Read(blob) && ReadRatio(blob, m_ratio);
}

bool CInstDeviator::WriteFields(CDataFieldVector& fields) const
{
    return AppendDataFieldByte(fields, kVersion) && AppendDataFieldHexWord(fields, m_flags) &&
           m_locator.AppendToDataFields(fields) && AppendRatio(fields, m_ratio);
}

bool CInstDeviator::ReadFields(const CDataFieldVector& fields, size_t& index)
{
    uint8_t version = 0;
    return ReadFieldByte(fields, index, version) && version >= kVersion && ReadFieldHexWord(fields, index, m_flags) &&
           m_locator.ReadFromDataFields(fields, index) && ReadRatio(fields, index, m_ratio);
}
