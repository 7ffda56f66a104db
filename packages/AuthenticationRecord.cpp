#include "packages/AuthenticationRecord.h"

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

namespace
{
// Section length, version, the id twice, flag 1, values 1 to 3, the profile's
// length word, flag 2, value 4, flag 3.
constexpr uint32_t kFixedSize = 4 + 1 + 8 + 4 + 12 + 4 + 4 + 4 + 4;
}

CAuthenticationRecord::~CAuthenticationRecord() = default;

CPackagePtr CAuthenticationRecord::Clone() const
{
    return AdoptPackage<CPackage>(new CAuthenticationRecord(*this));
}

uint32_t CAuthenticationRecord::GetSerialisedSize() const
{
    return BaseSerialisedSize() + kFixedSize + GetStringSize(m_text1) + GetStringSize(m_text2) +
           GetStringSize(m_text3) + GetStringSize(m_text4) + m_profile.GetSerialisedSize();
}

bool CAuthenticationRecord::WriteBody()
{
    if (!BeginWrite())
        return false;
    CWritableBloblet section(*this);
    return section.IsValid() && WriteUInt8(kVersion) && WriteInt32(m_id) && WriteInt32(m_id) &&
           WriteString(m_text2) && WriteString(m_text1) && WriteInt32(m_flag1 ? 1 : 0) && WriteInt32(m_value1) &&
           WriteInt32(m_value2) && WriteInt32(m_value3) && WriteString(m_text3) && WriteString(m_text4) &&
           WriteEmbedded(m_profile) && WriteInt32(m_flag2 ? 1 : 0) && WriteInt32(m_value4) &&
           WriteInt32(m_flag3 != 0 ? 1 : 0);
}

bool CAuthenticationRecord::ReadBody()
{
    m_flag3 = 0;
    if (!BeginRead())
        return false;
    CReadableBloblet section(*this);
    uint8_t version = 0;
    return section.IsValid() && ReadUInt8(version) && version != 0 && ReadFields(version);
}

bool CAuthenticationRecord::ReadFields(uint8_t version)
{
    int32_t secondId = 0;
    if (!ReadInt32(m_id) || !ReadInt32(secondId) || !ReadString(m_text2) || !ReadString(m_text1) ||
        !ReadBool(m_flag1) || !ReadInt32(m_value1) || !ReadInt32(m_value2) || !ReadInt32(m_value3) ||
        !ReadString(m_text3) || !ReadString(m_text4) || !ReadEmbedded(m_profile) || !ReadBool(m_flag2) ||
        !ReadInt32(m_value4))
        return false;
    if (version < 2)
        return true;
    int32_t flag3 = 0;
    if (!ReadInt32(flag3))
        return false;
    m_flag3 = flag3 != 0 ? 1 : 0;
    return true;
}
