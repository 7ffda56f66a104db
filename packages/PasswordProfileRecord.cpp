#include "packages/PasswordProfileRecord.h"

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

CPasswordProfileRecord::~CPasswordProfileRecord() = default;

CPackagePtr CPasswordProfileRecord::Clone() const
{
    return AdoptPackage<CPackage>(new CPasswordProfileRecord(*this));
}

uint32_t CPasswordProfileRecord::GetSerialisedSize() const
{
    return BaseSerialisedSize() + kSerialisedSize;
}

bool CPasswordProfileRecord::WriteBody()
{
    if (!BeginWrite())
        return false;
    CWritableBloblet section(*this);
    return section.IsValid() && WriteUInt8(kVersion) && WriteUInt32(m_profileFlags) && WriteInt32(m_value1) &&
           WriteInt32(m_value2) && WriteInt32(m_value3) && WriteInt32(m_value4) && WriteInt32(m_value5) &&
           WriteInt32(m_value6) && WriteSystemTime(m_dateTime1) && WriteSystemTime(m_dateTime2) &&
           WriteInt32(m_value7) && WriteInt32(m_enabled ? 1 : 0) && WriteInt32(m_value8);
}

bool CPasswordProfileRecord::ReadBody()
{
    if (!BeginRead())
        return false;
    CReadableBloblet section(*this);
    uint8_t version = 0;
    return section.IsValid() && ReadUInt8(version) && version != 0 && ReadUInt32(m_profileFlags) &&
           ReadInt32(m_value1) && ReadInt32(m_value2) && ReadInt32(m_value3) && ReadInt32(m_value4) &&
           ReadInt32(m_value5) && ReadInt32(m_value6) && ReadSystemTime(m_dateTime1) &&
           ReadSystemTime(m_dateTime2) && ReadInt32(m_value7) && ReadBool(m_enabled) && ReadInt32(m_value8);
}

bool CPasswordProfileRecord::SetFlags(uint32_t mask)
{
    m_profileFlags |= mask;
    return true;
}

bool CPasswordProfileRecord::ClearFlags(uint32_t mask)
{
    m_profileFlags &= ~mask;
    return true;
}

bool CPasswordProfileRecord::TestFlags(uint32_t bits, uint32_t mask) const
{
    if (mask != 0)
        return (bits & mask) != 0;
    return (bits & m_profileFlags) != 0;
}

bool CPasswordProfileRecord::ResetProfile()
{
    m_profileFlags = 0;
    m_value1 = 7;
    m_value2 = 1;
    m_value3 = 0;
    m_value4 = 1095;
    m_value5 = 0;
    m_value6 = 100000;
    return true;
}

bool CPasswordProfileRecord::SetFlag(uint32_t bit, bool on) noexcept
{
    if (on)
        m_profileFlags |= bit;
    else
        m_profileFlags &= ~bit;
    return true;
}

bool CPasswordProfileRecord::SetFlag01(bool on)
{
    return SetFlag(0x01, on);
}
bool CPasswordProfileRecord::SetFlag02(bool on)
{
    return SetFlag(0x02, on);
}
bool CPasswordProfileRecord::SetFlag04(bool on)
{
    return SetFlag(0x04, on);
}
bool CPasswordProfileRecord::SetFlag08(bool on)
{
    return SetFlag(0x08, on);
}
bool CPasswordProfileRecord::SetFlag10(bool on)
{
    return SetFlag(0x10, on);
}
bool CPasswordProfileRecord::SetFlag20(bool on)
{
    return SetFlag(0x20, on);
}

bool CPasswordProfileRecord::SetValue2(int32_t value)
{
    m_value2 = value;
    return true;
}
bool CPasswordProfileRecord::SetValue3(int32_t value)
{
    m_value3 = value;
    return true;
}
bool CPasswordProfileRecord::SetValue4(int32_t value)
{
    m_value4 = value;
    return true;
}
bool CPasswordProfileRecord::SetValue1(int32_t value)
{
    m_value1 = value;
    return true;
}
bool CPasswordProfileRecord::SetValue6(int32_t value)
{
    m_value6 = value;
    return true;
}
bool CPasswordProfileRecord::SetValue5(int32_t value)
{
    m_value5 = value;
    return true;
}
