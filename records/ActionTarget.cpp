#include "records/ActionTarget.h"

#include "records/BlobField.h"

bool CActionTarget::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteInt32(m_companyId) &&
           blob.WriteInt32(m_userId) && blob.WriteInt32(m_performedByUserId) &&
           blob.WriteInt32(m_brokerCompanyId) && blob.WriteInt32(m_accountId);
}

bool CActionTarget::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0)
        return false;
    if (!blob.ReadInt32(m_companyId) || !blob.ReadInt32(m_userId) || !blob.ReadInt32(m_performedByUserId))
        return false;
    if (version >= 2 && !blob.ReadInt32(m_brokerCompanyId))
        return false;
    if (version >= 3 && !blob.ReadInt32(m_accountId))
        return false;
    return true;
}
