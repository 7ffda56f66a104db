#include "packages/ActiveUserRecord.h"

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

CActiveUserRecord::CActiveUserRecord(int32_t userId, std::wstring userName, int32_t companyId,
                                     std::wstring companyName, std::wstring companyDisplayName, uint8_t userType,
                                     uint8_t eventCode)
    : m_userId(userId), m_userName(std::move(userName)), m_companyId(companyId),
      m_companyName(std::move(companyName)), m_companyDisplayName(std::move(companyDisplayName)),
      m_userType(userType), m_eventCode(eventCode)
{
}

CActiveUserRecord::~CActiveUserRecord() = default;

CPackagePtr CActiveUserRecord::Clone() const
{
    return AdoptPackage<CPackage>(new CActiveUserRecord(*this));
}

uint32_t CActiveUserRecord::GetSerialisedSize() const
{
    return BaseSerialisedSize() + kFixedSize + GetStringSize(m_userName) + GetStringSize(m_companyName) +
           GetStringSize(m_companyDisplayName);
}

bool CActiveUserRecord::WriteBody()
{
    return BeginWrite() && WriteActiveUserSection();
}

bool CActiveUserRecord::ReadBody()
{
    return BeginRead() && ReadActiveUserSection();
}

bool CActiveUserRecord::WriteActiveUserSection()
{
    CWritableBloblet section(*this);
    return section.IsValid() && WriteUInt8(kVersion) && WriteInt32(m_userId) && WriteString(m_userName) &&
           WriteInt32(m_companyId) && WriteString(m_companyName) && WriteString(m_companyDisplayName) &&
           WriteUInt8(m_userType) && WriteUInt8(m_eventCode);
}

bool CActiveUserRecord::ReadActiveUserSection()
{
    CReadableBloblet section(*this);
    uint8_t version = 0;
    return section.IsValid() && ReadUInt8(version) && version != 0 && ReadInt32(m_userId) &&
           ReadString(m_userName) && ReadInt32(m_companyId) && ReadString(m_companyName) &&
           ReadString(m_companyDisplayName) && ReadUInt8(m_userType) && ReadUInt8(m_eventCode);
}
