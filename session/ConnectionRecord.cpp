#include "session/ConnectionRecord.h"

#include "records/SystemInfoReportBlob.h"
#include "session/LoginRecordForms.h"

namespace
{
// Section length, version, words 1 and 2, client version word, the password's
// count word, service type, words 3 and 4, client kind, session flags, client
// version third and first words.
constexpr uint32_t kFixedSize = 49;

int32_t PasswordEncoding(const CPasswordHashSet& password)
{
    return password.AllNamesAnsi() ? StringEncodingAnsi : StringEncodingUtf8;
}

// The password holder in a blob of its own, with its strings in the encoding.
bool SerialisePassword(const CPasswordHashSet& password, int32_t encoding, std::vector<uint8_t>& bytes)
{
    CBlobField blob(nullptr, encoding);
    const uint32_t size = password.GetSerialisedSize(blob);
    if (!blob.Allocate(size) || !password.Write(blob))
        return false;
    const uint8_t* data = nullptr;
    uint32_t total = 0;
    if (!blob.GetBuffer(data, total))
        return false;
    bytes.assign(data, data + blob.GetPosition());
    return true;
}
}

CConnectionRecord::CConnectionRecord(std::vector<uint8_t> clientManifest) : m_clientManifest(std::move(clientManifest))
{
}

CConnectionRecord::~CConnectionRecord() = default;

CorePackageTypes::CPackagePtr CConnectionRecord::Clone() const
{
    return CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CConnectionRecord(*this));
}

uint32_t CConnectionRecord::GetSerialisedSize() const
{
    uint64_t size = kFixedSize;
    for (const std::wstring* text : {&m_applicationName, &m_programPath, &m_computerName})
        size += LoginRecordForms::MaxStringSize(*text);
    std::vector<uint8_t> password;
    if (SerialisePassword(m_password, PasswordEncoding(m_password), password))
        size += password.size();
    size += LoginRecordForms::ServerDetailsSize(m_serverId);
    size += 9;
    for (int index = 0; index < CSystemInfoReport::GetCount(); ++index)
        size += LoginRecordForms::MaxStringSize(m_machineDetails.GetItem(index));
    size += GetSizedBytesSize(static_cast<uint32_t>(m_clientManifest.size()));
    return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

bool CConnectionRecord::WriteBody()
{
    if (!BeginWrite())
        return false;
    LoginRecordForms::UseUtf8(*this);

    const int32_t passwordEncoding = PasswordEncoding(m_password);
    std::vector<uint8_t> password;
    if (!SerialisePassword(m_password, passwordEncoding, password))
        return false;
    // The flag tells the reader how the holder was written, whatever flags
    // the caller passed.
    uint32_t flags = m_sessionFlags & ~kAnsiPasswordFlag;
    if (passwordEncoding == StringEncodingAnsi)
        flags |= kAnsiPasswordFlag;

    CWritableBloblet section(*this);
    return section.IsValid() && WriteUInt8(kVersion) && WriteInt32(m_word1) && WriteInt32(m_word2) &&
           WriteStdString(m_applicationName) && WriteStdString(m_programPath) && WriteUInt32(m_clientVersionWord) &&
           WriteStdString(m_computerName) && WriteByteVector(password) && WriteInt32(m_serviceType) &&
           WriteInt32(m_word3) && WriteInt32(m_word4) && WriteInt32(m_clientKind) &&
           LoginRecordForms::WriteServerDetails(*this, m_serverType, m_serverId) && WriteFlags32(flags) &&
           WriteUInt32(m_clientVersionThird) && WriteUInt32(m_clientVersionFirst) &&
           WriteBlob(*this, m_machineDetails) && WriteByteVector(m_clientManifest);
}

bool CConnectionRecord::ReadBody()
{
    if (!BeginRead())
        return false;
    CReadableBloblet section(*this);
    uint8_t version = 0;
    if (!section.IsValid() || !ReadUInt8(version) || version == 0)
        return false;
    SetStringEncoding(version <= 3 ? StringEncodingAnsi : StringEncodingUtf8);

    std::vector<uint8_t> password;
    if (!(ReadInt32(m_word1) && ReadInt32(m_word2) && ReadStdString(m_applicationName) &&
          ReadStdString(m_programPath) && ReadUInt32(m_clientVersionWord) && ReadStdString(m_computerName) &&
          ReadSizedBytes(password) && ReadInt32(m_serviceType) && ReadInt32(m_word3) && ReadInt32(m_word4) &&
          ReadInt32(m_clientKind) && LoginRecordForms::ReadServerDetails(*this, m_serverType, m_serverId)))
        return false;
    if (version >= 2 && !ReadFlags32(m_sessionFlags))
        return false;
    if (version >= 3 && !ReadUInt32(m_clientVersionThird))
        return false;
    if (version >= 5 && !ReadUInt32(m_clientVersionFirst))
        return false;
    if (version >= 8 && !ReadBlob(*this, m_machineDetails))
        return false;
    if (version >= 9 && !ReadSizedBytes(m_clientManifest))
        return false;

    if (!password.empty())
    {
        const bool ansi = (m_sessionFlags & kAnsiPasswordFlag) != 0 || version < 4;
        CBlobField blob(nullptr, ansi ? StringEncodingAnsi : StringEncodingUtf8);
        CPasswordHashSet decoded;
        if (!blob.AssignCopy(password.data(), static_cast<uint32_t>(password.size()),
                             ansi ? StringEncodingAnsi : StringEncodingUtf8) ||
            !decoded.Read(blob))
            return false;
        m_password = decoded;
    }
    m_version = version;
    return true;
}
