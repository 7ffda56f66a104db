#include "session/ServerLoginResponse.h"

#include "session/LoginRecordForms.h"

namespace
{
// Section length, version, server type, identifier, server version word,
// session flags, the previous-login flag, the third and first version words
// and the manifest's count word.
constexpr uint32_t kLoginResponseFixedSize = 53;
constexpr uint64_t kFileTimeUnitsPerMs = 10000;
}

CServerLoginResponse::CServerLoginResponse(uint8_t version) : m_version(version)
{
    m_serverTime.SetServerTime(0, 0);
}

CServerLoginResponse::~CServerLoginResponse() = default;

CorePackageTypes::CPackagePtr CServerLoginResponse::Clone() const
{
    return CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CServerLoginResponse(*this));
}

void CServerLoginResponse::SetServerDetails(uint32_t serverType, std::wstring serverId, const GUID& serverIdentifier)
{
    m_serverType = serverType;
    m_serverId = std::move(serverId);
    m_serverIdentifier = serverIdentifier;
}

uint32_t CServerLoginResponse::GetSerialisedSize() const
{
    uint64_t size = kLoginResponseFixedSize;
    size += LoginRecordForms::MaxStringSize(m_serverId);
    size += 4 + m_serverTime.GetSerialisedSize();
    if (m_previousLogin)
        // The record measures its strings as UTF-16; UTF-8 may take half
        // as much again.
        size += uint64_t{m_previousLogin->GetSize()} * 3 / 2;
    size += LoginRecordForms::MaxStringSize(m_serverText);
    size += m_serverManifest.size();
    return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

bool CServerLoginResponse::WriteBody()
{
    if (!BeginWrite() || m_version == 0)
        return false;
    LoginRecordForms::UseUtf8(*this);
    m_serverTime.SetToNow();
    CWritableBloblet section(*this);
    if (!(section.IsValid() && WriteUInt8(m_version) && WriteUInt32(m_serverType) && WriteStdString(m_serverId) &&
          WriteGuid(m_serverIdentifier) && WriteUInt32(m_serverVersion.word) && WriteFlags32(m_sessionFlags) &&
          WriteEmbedded(m_serverTime)))
        return false;
    if (m_version >= 2)
    {
        if (!WriteInt32(m_previousLogin ? 1 : 0))
            return false;
        if (m_previousLogin && !m_previousLogin->Write(*this))
            return false;
    }
    if (m_version >= 4 && !(WriteUInt32(m_serverVersion.third) && WriteUInt32(m_serverVersion.first)))
        return false;
    if (m_version >= 5 && !WriteStdString(m_serverText))
        return false;
    if (m_version >= 6 && !WriteByteVector(m_serverManifest))
        return false;
    return true;
}

bool CServerLoginResponse::ReadBody()
{
    if (!BeginRead())
        return false;
    CReadableBloblet section(*this);
    uint8_t version = 0;
    if (!section.IsValid() || !ReadUInt8(version) || version == 0)
        return false;
    SetStringEncoding(version <= 2 ? StringEncodingAnsi : StringEncodingUtf8);

    uint32_t serverType = 0;
    if (!(ReadUInt32(serverType) && ReadStdString(m_serverId) && ReadGuid(m_serverIdentifier) &&
          ReadUInt32(m_serverVersion.word) && ReadFlags32(m_sessionFlags) && ReadEmbedded(m_serverTime)))
        return false;
    m_serverType = serverType == 1 || serverType == 2 ? serverType : 0;
    m_previousLogin.reset();
    if (version >= 2)
    {
        bool present = false;
        if (!ReadBool(present))
            return false;
        if (present)
        {
            CSessionDetails login;
            if (!login.Read(*this))
                return false;
            m_previousLogin = std::move(login);
        }
    }
    m_serverVersion.first = 0;
    m_serverVersion.third = 0xFFFFFFFF;
    if (version >= 4 && !(ReadUInt32(m_serverVersion.third) && ReadUInt32(m_serverVersion.first)))
        return false;
    if (version >= 5 && !ReadStdString(m_serverText))
        return false;
    if (version >= 6 && !ReadSizedBytes(m_serverManifest))
        return false;
    m_version = version;
    return true;
}

uint64_t CServerLoginResponse::GetServerFileTime() const noexcept
{
    uint32_t low = 0;
    uint32_t high = 0;
    m_serverTime.GetServerTime(low, high);
    return uint64_t{high} << 32 | low;
}

void CServerLoginResponse::AdvanceServerTime(uint32_t milliseconds) noexcept
{
    const uint64_t moved = GetServerFileTime() + uint64_t{milliseconds} * kFileTimeUnitsPerMs;
    m_serverTime.SetServerTime(static_cast<uint32_t>(moved), static_cast<uint32_t>(moved >> 32));
}
