#include "packages/CompanyRecord.h"

CCompanyRecord::~CCompanyRecord() = default;

CCompanyRecord& CCompanyRecord::operator=(const CCompanyRecord& other)
{
    if (this == &other)
        return *this;
    CopyAttributes(other);
    m_companyId = other.m_companyId;
    m_code = other.m_code;
    m_name = other.m_name;
    m_thirdText = other.m_thirdText;
    m_changeKind = other.m_changeKind;
    m_flags = other.m_flags;
    return *this;
}

CorePackageTypes::CPackagePtr CCompanyRecord::Clone() const
{
    return CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CCompanyRecord(*this));
}

void CCompanyRecord::GetChangeKindName(std::wstring& name) const
{
    name = GetRecordChangeKindName(m_changeKind);
}

uint32_t CCompanyRecord::GetSerialisedSize() const
{
    return BaseSerialisedSize() + 17 + GetStringSize(m_code) + GetStringSize(m_name) + GetStringSize(m_thirdText);
}

bool CCompanyRecord::WriteBody()
{
    if (!BeginWrite())
        return false;
    CWritableBloblet section(*this);
    return section.IsValid() && WriteUInt8(kVersion) && WriteInt32(m_companyId) && WriteString(m_code) &&
           WriteString(m_name) && WriteString(m_thirdText) && WriteInt32(m_changeKind) && WriteUInt32(m_flags);
}

bool CCompanyRecord::ReadBody()
{
    if (!BeginRead())
        return false;
    CReadableBloblet section(*this);
    uint8_t version = 0;
    return section.IsValid() && ReadUInt8(version) && version >= kMinimumVersion && ReadInt32(m_companyId) &&
           ReadString(m_code) && ReadString(m_name) && ReadString(m_thirdText) && ReadInt32(m_changeKind) &&
           ReadUInt32(m_flags);
}
