#include "packages/ServerInfoRecord.h"

namespace ServerInfoPackages
{
CServerInfoRecord::~CServerInfoRecord() = default;

CorePackageTypes::CPackagePtr CServerInfoRecord::Clone() const
{
    return CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CServerInfoRecord(*this));
}

uint32_t CServerInfoRecord::GetSerialisedSize() const
{
    return BaseSerialisedSize() + 21 + GetStringSize(m_text1) + GetStringSize(m_text2) + GetStringSize(m_text3) +
           GetStringSize(m_text4);
}

bool CServerInfoRecord::WriteBody()
{
    if (!BeginWrite())
        return false;
    CWritableBloblet section(*this);
    return section.IsValid() && WriteUInt8(kVersion) && WriteString(m_text1) && WriteString(m_text2) &&
           WriteString(m_text3) && WriteUInt32(m_serverFlags) && WriteUInt32(m_serverVersion) &&
           WriteUInt32(m_versionPart3) && WriteUInt32(m_versionPart1) && WriteString(m_text4);
}

bool CServerInfoRecord::ReadBody()
{
    m_versionPart1 = 0;
    m_serverVersion = 0;
    m_versionPart3 = kUnknownVersionPart3;
    if (!BeginRead())
        return false;
    CReadableBloblet section(*this);
    uint8_t version = 0;
    if (!section.IsValid() || !ReadUInt8(version) || version < kMinimumVersion || !ReadString(m_text1) ||
        !ReadString(m_text2) || !ReadString(m_text3) || !ReadUInt32(m_serverFlags))
        return false;
    if (version >= 2 && (!ReadUInt32(m_serverVersion) || !ReadUInt32(m_versionPart3)))
        return false;
    if (version >= 3 && !ReadUInt32(m_versionPart1))
        return false;
    return version < 4 || ReadString(m_text4);
}
}
