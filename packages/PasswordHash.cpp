#include "packages/PasswordHash.h"

#include "foundation/CryptHash.h"
#include "foundation/StringConversions.h"
#include "foundation/SymmetricKey.h"
#include "foundation/SystemInfoReport.h"
#include "platform/security/MachineId.h"
#include "platform/security/SecureWipe.h"
#include "platform/text/Text.h"
#include "platform/security/UserSecret.h"
#include "records/BlobField.h"

#include <limits>

namespace
{
// The password's bytes as they are hashed, wiped when they go.
class CPasswordBytes
{
public:
    explicit CPasswordBytes(const std::wstring& password)
        : m_text(IsAnsiRepresentable(password) ? platform::ToAnsi(password) : platform::ToUtf8(password))
    {
    }
    ~CPasswordBytes() { platform::SecureWipe(m_text.data(), m_text.size()); }
    CPasswordBytes(const CPasswordBytes&) = delete;
    CPasswordBytes& operator=(const CPasswordBytes&) = delete;

    const uint8_t* Data() const noexcept { return reinterpret_cast<const uint8_t*>(m_text.data()); }
    size_t Size() const noexcept { return m_text.size(); }

private:
    std::string m_text;
};

bool Digest(const std::wstring& password, std::vector<uint8_t>& digest)
{
    const CPasswordBytes bytes(password);
    return HashMd5(bytes.Data(), bytes.Size(), digest);
}

// Both directions: RC4 keeps the length, so only the call differs.
bool Crypt(const std::vector<uint8_t>& in, const std::wstring& keyText, bool encrypt, std::vector<uint8_t>& out)
{
    std::string material = platform::ToUtf16LE(keyText);
    CSymmetricKey key;
    const bool opened =
        key.Open(reinterpret_cast<const uint8_t*>(material.data()), material.size(), CSymmetricKey::kRc4, false);
    platform::SecureWipe(material.data(), material.size());
    if (!opened)
        return false;
    out = in;
    try
    {
        return encrypt ? key.EncryptBytes(out) : key.DecryptBytes(out);
    }
    catch (const std::exception&)
    {
        return false;
    }
}
}

CPasswordHash::CPasswordHash(CPasswordHash&& other) noexcept : m_bytes(std::move(other.m_bytes)) {}

CPasswordHash& CPasswordHash::operator=(const CPasswordHash& other)
{
    if (this != &other)
    {
        platform::SecureWipe(m_bytes);
        m_bytes = other.m_bytes;
    }
    return *this;
}

CPasswordHash& CPasswordHash::operator=(CPasswordHash&& other) noexcept
{
    if (this != &other)
    {
        platform::SecureWipe(m_bytes);
        m_bytes = std::move(other.m_bytes);
    }
    return *this;
}

CPasswordHash::~CPasswordHash()
{
    platform::SecureWipe(m_bytes);
}

void CPasswordHash::SetBytes(std::vector<uint8_t> bytes)
{
    platform::SecureWipe(m_bytes);
    m_bytes = std::move(bytes);
}

bool CPasswordHash::Compute(const std::wstring& password)
{
    std::vector<uint8_t> digest;
    if (!Digest(password, digest))
        return false;
    SetBytes(std::move(digest));
    return true;
}

bool CPasswordHash::Matches(const std::wstring& password) const
{
    CPasswordHash other;
    if (!other.Compute(password) || other.m_bytes.size() != m_bytes.size())
        return false;
    uint8_t difference = 0;
    for (size_t i = 0; i < m_bytes.size(); ++i)
        difference |= static_cast<uint8_t>(m_bytes[i] ^ other.m_bytes[i]);
    return difference == 0;
}

CPasswordHash CPasswordHash::Encrypt(const std::wstring& keyText) const
{
    CPasswordHash result;
    if (m_bytes.empty())
        return result;
    if (!Crypt(m_bytes, keyText, true, result.m_bytes))
        throw XEncryptionFailed();
    return result;
}

CPasswordHash CPasswordHash::Decrypt(const std::wstring& keyText) const
{
    CPasswordHash result;
    if (m_bytes.empty())
        return result;
    if (!Crypt(m_bytes, keyText, false, result.m_bytes))
        throw XDecryptionFailed();
    return result;
}

uint32_t CPasswordHash::GetSerialisedSize() const noexcept
{
    constexpr size_t kMost = std::numeric_limits<uint32_t>::max();
    return m_bytes.size() > kMost - 9 ? static_cast<uint32_t>(kMost) : static_cast<uint32_t>(m_bytes.size() + 9);
}

bool CPasswordHash::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteByteVector(m_bytes);
}

bool CPasswordHash::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    std::vector<uint8_t> bytes;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadSizedBytes(bytes))
        return false;
    SetBytes(std::move(bytes));
    return true;
}

bool MachineKeyText(std::wstring& text)
{
    std::wstring name;
    std::string id;
    if (!GetLocalComputerName(name) || !platform::ReadMachineId(id))
        return false;
    text = name + platform::FromAnsi(id);
    return true;
}

bool StoredPasswordKeyText(std::wstring& text)
{
    std::wstring machine;
    std::string secret;
    if (!MachineKeyText(machine) || !platform::GetUserSecret(secret))
        return false;
    text = machine + L'|' + platform::FromAnsi(secret);
    platform::SecureWipe(machine);
    platform::SecureWipe(secret.data(), secret.size());
    return true;
}
