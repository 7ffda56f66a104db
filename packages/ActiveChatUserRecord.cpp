#include "packages/ActiveChatUserRecord.h"

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

CActiveChatUserRecord::CActiveChatUserRecord()
{
    SetTypeId(kTypeId);
}

CActiveChatUserRecord::~CActiveChatUserRecord() = default;

CPackagePtr CActiveChatUserRecord::Clone() const
{
    return AdoptPackage<CPackage>(new CActiveChatUserRecord(*this));
}

uint32_t CActiveChatUserRecord::GetSerialisedSize() const
{
    return CActiveUserRecord::GetSerialisedSize() + 13;
}

bool CActiveChatUserRecord::WriteBody()
{
    if (!CActiveUserRecord::WriteBody())
        return false;
    CWritableBloblet section(*this);
    return section.IsValid() && WriteUInt8(kChatVersion) && WriteInt32(m_roomId) && WriteInt32(m_presenceValue);
}

bool CActiveChatUserRecord::ReadBody()
{
    if (!CActiveUserRecord::ReadBody())
        return false;
    CReadableBloblet section(*this);
    uint8_t version = 0;
    return section.IsValid() && ReadUInt8(version) && version != 0 && ReadInt32(m_roomId) &&
           ReadInt32(m_presenceValue);
}
