#include "packages/GroupRecord.h"

#include "records/BlobField.h"

uint32_t CGroupRecord::GetSerialisedSize(const CBlobField& blob) const
{
    return 9 + blob.GetStringSize(m_name) + blob.GetStringSize(m_secondText);
}

bool CGroupRecord::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteString(m_name) &&
           blob.WriteString(m_secondText) && blob.WriteInt32(m_groupId);
}

bool CGroupRecord::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    return section.IsValid() && blob.ReadUInt8(version) && version >= kMinimumVersion && blob.ReadString(m_name) &&
           blob.ReadString(m_secondText) && blob.ReadInt32(m_groupId);
}
