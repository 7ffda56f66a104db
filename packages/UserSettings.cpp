#include "packages/UserSettings.h"

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

CUserSettings::~CUserSettings() = default;

CPackagePtr CUserSettings::Clone() const
{
    return AdoptPackage<CPackage>(new CUserSettings(*this));
}

uint32_t CUserSettings::GetSerialisedSize() const
{
    return BaseSerialisedSize() + kSerialisedSize;
}

bool CUserSettings::WriteBody()
{
    if (!BeginWrite())
        return false;
    CWritableBloblet section(*this);
    return section.IsValid() && WriteUInt8(kVersion) && WriteInt32(m_userId) && WriteInt32(m_flag ? 1 : 0);
}

bool CUserSettings::ReadBody()
{
    if (!BeginRead())
        return false;
    CReadableBloblet section(*this);
    uint8_t version = 0;
    return section.IsValid() && ReadUInt8(version) && version != 0 && ReadInt32(m_userId) && ReadBool(m_flag);
}
