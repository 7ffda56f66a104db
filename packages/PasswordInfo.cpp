#include "packages/PasswordInfo.h"

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

CPasswordInfo::CPasswordInfo(const uint8_t* body, uint32_t length, CSerializerContainer& serializers,
                             const int32_t& encoding)
{
    Deserialise(body, length, serializers, encoding);
}

CPasswordInfo::~CPasswordInfo() = default;

CPackagePtr CPasswordInfo::Clone() const
{
    return AdoptPackage<CPackage>(new CPasswordInfo(*this));
}

uint32_t CPasswordInfo::GetSerialisedSize() const
{
    return BaseSerialisedSize() + kSerialisedSize;
}

bool CPasswordInfo::WriteBody()
{
    if (!BeginWrite())
        return false;
    CWritableBloblet section(*this);
    return section.IsValid() && WriteUInt8(kVersion) && WriteUInt32(m_infoValue) && WriteSystemTime(m_dateTime);
}

bool CPasswordInfo::ReadBody()
{
    if (!BeginRead())
        return false;
    CReadableBloblet section(*this);
    uint8_t version = 0;
    if (!section.IsValid() || !ReadUInt8(version) || version == 0)
        return false;
    m_bodyVersion = version;
    return ReadUInt32(m_infoValue) && ReadSystemTime(m_dateTime);
}
