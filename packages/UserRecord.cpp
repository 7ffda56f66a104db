#include "packages/UserRecord.h"

#include "packages/RecordChangeKind.h"

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

CUserRecord::~CUserRecord() = default;

CUserRecord& CUserRecord::operator=(const CUserRecord& other)
{
    if (this == &other)
        return *this;
    CopyAttributes(other);
    m_changeKind = other.m_changeKind;
    m_userType = other.m_userType;
    m_userId = other.m_userId;
    m_userName = other.m_userName;
    m_secondName = other.m_secondName;
    m_companyId = other.m_companyId;
    m_trailingValue = other.m_trailingValue;
    m_statusCode = other.m_statusCode;
    return *this;
}

CPackagePtr CUserRecord::Clone() const
{
    return AdoptPackage<CPackage>(new CUserRecord(*this));
}

const wchar_t* CUserRecord::GetChangeKindName() const noexcept
{
    return GetRecordChangeKindName(m_changeKind);
}

bool CUserRecord::SetStatusCode(int32_t code) noexcept
{
    if (!IsValidStatusCode(code))
        return false;
    m_statusCode = code;
    return true;
}

uint32_t CUserRecord::GetSerialisedSize() const
{
    return BaseSerialisedSize() + 31 + GetStringSize(m_userName) + GetStringSize(m_secondName);
}

bool CUserRecord::WriteBody()
{
    if (!BeginWrite())
        return false;
    CWritableBloblet section(*this);
    return section.IsValid() && WriteUInt8(kVersion) && WriteInt32(m_userId) && WriteString(m_userName) &&
           WriteString(m_secondName) && WriteUInt8(m_changeKind) && WriteUInt8(m_userType) &&
           WriteInt32(m_companyId) && WriteUInt32(0) && WriteUInt32(0) && WriteInt32(m_statusCode) &&
           WriteInt32(m_trailingValue);
}

bool CUserRecord::ReadBody()
{
    if (!BeginRead())
        return false;
    CReadableBloblet section(*this);
    uint8_t version = 0;
    if (!section.IsValid() || !ReadUInt8(version) || version == 0)
        return false;
    if (!ReadInt32(m_userId) || !ReadString(m_userName) || !ReadString(m_secondName) || !ReadUInt8(m_changeKind) ||
        !ReadUInt8(m_userType) || !ReadInt32(m_companyId))
        return false;
    if (version >= 2)
    {
        uint32_t discarded = 0;
        if (!ReadUInt32(discarded) || !ReadUInt32(discarded))
            return false;
    }
    if (version >= 3)
    {
        int32_t status = 0;
        if (!ReadInt32(status) || !SetStatusCode(status))
            return false;
    }
    if (version >= 4 && !ReadInt32(m_trailingValue))
        return false;
    return true;
}
