#include "packages/PasswordProfileCommand.h"

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

CPasswordProfileCommand::CPasswordProfileCommand(int32_t targetId, const CPasswordProfileRecord& profile)
    : m_targetId(targetId), m_profile(profile), m_noProfile(false)
{
}

CPasswordProfileCommand::~CPasswordProfileCommand() = default;

CPackagePtr CPasswordProfileCommand::Clone() const
{
    return AdoptPackage<CPackage>(new CPasswordProfileCommand(*this));
}

uint32_t CPasswordProfileCommand::GetSerialisedSize() const
{
    // Section length, version, target id, flag; the profile with its length word.
    return BaseSerialisedSize() + 13 + (m_noProfile ? 0 : 4 + m_profile.GetSerialisedSize());
}

bool CPasswordProfileCommand::WriteBody()
{
    if (!BeginWrite())
        return false;
    CWritableBloblet section(*this);
    if (!section.IsValid() || !WriteUInt8(kVersion) || !WriteInt32(m_targetId) || !WriteInt32(m_noProfile ? 1 : 0))
        return false;
    return m_noProfile || WriteEmbedded(m_profile);
}

bool CPasswordProfileCommand::ReadBody()
{
    if (!BeginRead())
        return false;
    CReadableBloblet section(*this);
    uint8_t version = 0;
    if (!section.IsValid() || !ReadUInt8(version) || version == 0 || !ReadInt32(m_targetId) ||
        !ReadBool(m_noProfile))
        return false;
    if (m_noProfile)
        return m_targetId != 0;
    return ReadEmbedded(m_profile);
}
