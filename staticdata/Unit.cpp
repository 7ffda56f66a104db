#include "staticdata/Unit.h"

#include "records/BlobField.h"

const wchar_t* CUnit::GetUnitTypeText(int32_t type) noexcept
{
    return type == kBasicUnitType ? L"Basic Unit Type" : L"Unknown Unit Type";
}

uint32_t CUnit::GetSerializedSize(const CBlobField& blob) const
{
    return 13 + CInstObject::GetSerializedSize(blob) + blob.GetStringSize(m_code) + blob.GetStringSize(m_name);
}

bool CUnit::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && CInstObject::Write(blob) &&
           blob.WriteInt32(m_unitType) && blob.WriteInt32(m_unitId) && blob.WriteStdString(m_code) &&
           blob.WriteStdString(m_name);
}

bool CUnit::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    return section.IsValid() && blob.ReadUInt8(version) && version != 0 && CInstObject::Read(blob) &&
           blob.ReadInt32(m_unitType) && blob.ReadInt32(m_unitId) && blob.ReadStdString(m_code) &&
           blob.ReadStdString(m_name);
}
