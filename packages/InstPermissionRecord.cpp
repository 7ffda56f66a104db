#include "packages/InstPermissionRecord.h"

#include "records/BlobField.h"

CInstPermissionRecord::~CInstPermissionRecord() = default;

std::unique_ptr<CInstPermissionRecord> CInstPermissionRecord::Clone() const
{
    return std::make_unique<CInstPermissionRecord>(*this);
}

bool CInstPermissionRecord::WriteSection(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && m_locator.Write(blob) && blob.WriteInt32(m_firstValue) &&
           blob.WriteInt32(m_secondValue) && blob.WriteUInt32(m_permissionMask);
}

bool CInstPermissionRecord::ReadSection(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    m_valid = section.IsValid() && blob.ReadUInt8(version) && version != 0 && m_locator.Read(blob) &&
              blob.ReadInt32(m_firstValue) && blob.ReadInt32(m_secondValue) && blob.ReadUInt32(m_permissionMask);
    return m_valid;
}
