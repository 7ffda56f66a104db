#include "packages/AuthenticationReplyRecord.h"

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

CAuthenticationReplyRecord::~CAuthenticationReplyRecord() = default;

CPackagePtr CAuthenticationReplyRecord::Clone() const
{
    return AdoptPackage<CPackage>(new CAuthenticationReplyRecord(*this));
}

uint32_t CAuthenticationReplyRecord::GetSerialisedSize() const
{
    return BaseSerialisedSize() + 17 + GetStringSize(m_replyText1) + GetStringSize(m_replyText2);
}

bool CAuthenticationReplyRecord::WriteBody()
{
    if (!BeginWrite())
        return false;
    CWritableBloblet section(*this);
    return section.IsValid() && WriteUInt8(kVersion) && WriteStdString(m_replyText1) && WriteInt32(m_value1) &&
           WriteUInt32(m_flags) && WriteString(m_replyText2) && WriteInt32(m_value2);
}

bool CAuthenticationReplyRecord::ReadBody()
{
    if (!BeginRead())
        return false;
    CReadableBloblet section(*this);
    uint8_t version = 0;
    if (!section.IsValid() || !ReadUInt8(version) || version == 0 || !ReadStdString(m_replyText1) ||
        !ReadInt32(m_value1) || !ReadUInt32(m_flags) || !ReadString(m_replyText2))
        return false;
    return version < 2 || ReadInt32(m_value2);
}
