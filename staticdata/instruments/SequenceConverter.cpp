#include "staticdata/instruments/SequenceConverter.h"

#include "records/BlobField.h"
#include "staticdata/instruments/InstFields.h"

using namespace Instruments;

uint32_t CSequenceConverter::GetSerializedSize(const CBlobField& blob) const
{
    return 13 + CInstObject::GetSerializedSize(blob);
}

bool CSequenceConverter::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && CInstObject::Write(blob) &&
           blob.WriteUInt32(m_targetSequenceId) && blob.WriteFlags32(m_conversionFlags);
}

bool CSequenceConverter::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    return section.IsValid() && blob.ReadUInt8(version) && version != 0 && CInstObject::Read(blob) &&
           blob.ReadUInt32(m_targetSequenceId) && blob.ReadFlags32(m_conversionFlags);
}

bool CSequenceConverter::WriteFields(CDataFieldVector& fields) const
{
    return AppendDataFieldByte(fields, kVersion) && AppendDataFieldUInt32(fields, m_targetSequenceId) &&
           AppendDataFieldHexWord(fields, m_conversionFlags);
}

bool CSequenceConverter::ReadFields(const CDataFieldVector& fields, size_t& index)
{
    uint8_t version = 0;
    return ReadFieldByte(fields, index, version) && ReadFieldUInt32(fields, index, m_targetSequenceId) &&
           ReadFieldHexWord(fields, index, m_conversionFlags);
}
