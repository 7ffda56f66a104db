#include "NetUtils/NetCryptoPackage.h"

#include "NetUtils/ProtocolPhraseSettings.h"
#include "NetUtils/TempKeyPairEncryption.h"
#include "foundation/SymmetricKey.h"
#include "platform/security/SecureWipe.h"
#include "records/StringSerializer.h"

namespace TransportPackages
{
namespace
{
constexpr uint8_t kEncryptedBit = 0x1;
constexpr uint8_t kProviderBit = 0x2;

bool OpenSeal(CSymmetricKey& key)
{
    return key.Open(ProtocolPhraseSettings::GetSealPassPhrase(), CSymmetricKey::kRc2, false);
}

void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetWord(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

// Both blobs through one operation of a temporary key pair, on copies.
template <typename Operation>
bool TransformBlobs(std::vector<uint8_t>& first, std::vector<uint8_t>& second, const uint8_t* keyBlob, size_t length,
                    bool providerFlag, Operation operation)
{
    CTempKeyPairEncryption encryption;
    if (!encryption.OpenTemporary(providerFlag) || !encryption.ImportKey(keyBlob, length))
        return false;
    std::vector<uint8_t> newFirst = first;
    std::vector<uint8_t> newSecond = second;
    const bool ok = (newFirst.empty() || operation(encryption, newFirst)) &&
                    (newSecond.empty() || operation(encryption, newSecond));
    encryption.Close();
    if (!ok)
        return false;
    first.swap(newFirst);
    second.swap(newSecond);
    return true;
}
}

CNetCryptoPackage::~CNetCryptoPackage()
{
    platform::SecureWipe(m_firstBlob);
    platform::SecureWipe(m_secondBlob);
}

CorePackageTypes::CPackagePtr CNetCryptoPackage::Clone() const
{
    return CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CNetCryptoPackage(*this));
}

void CNetCryptoPackage::SetBlobs(std::vector<uint8_t> first, std::vector<uint8_t> second)
{
    m_firstBlob = std::move(first);
    m_secondBlob = std::move(second);
}

bool CNetCryptoPackage::EncryptKeyBlobs(const uint8_t* publicKeyBlob, size_t length, bool providerFlag)
{
    if (m_encrypted)
        return false;
    if (!TransformBlobs(m_firstBlob, m_secondBlob, publicKeyBlob, length, providerFlag,
                        [](CTempKeyPairEncryption& e, std::vector<uint8_t>& blob) { return e.EncryptBlocks(blob); }))
        return false;
    m_encrypted = true;
    m_providerFlag = providerFlag;
    return true;
}

bool CNetCryptoPackage::DecryptKeyBlobs(const uint8_t* keyPairBlob, size_t length, bool providerFlag)
{
    if (!m_encrypted)
        return false;
    const bool ok =
        TransformBlobs(m_firstBlob, m_secondBlob, keyPairBlob, length, providerFlag,
                       [](CTempKeyPairEncryption& e, std::vector<uint8_t>& blob) { return e.DecryptBlocks(blob); });
    m_encrypted = false;
    m_providerFlag = false;
    return ok;
}

bool CNetCryptoPackage::WriteBody()
{
    if (!BeginWrite())
        return false;
    SetStringEncoding(StringEncodingUtf8);
    const uint64_t plainLength = uint64_t{kSealedHeaderSize} + m_firstBlob.size() + m_secondBlob.size();
    const uint64_t sealedLength = (plainLength / 8 + 1) * 8;
    if (sealedLength > kMostSealedBytes)
        return false;
    CSymmetricKey key;
    if (!OpenSeal(key))
        return false;
    std::vector<uint8_t> sealed(12);
    PutWord(sealed, 0, kRandomBytes);
    PutWord(sealed, 4, static_cast<uint32_t>(m_firstBlob.size()));
    PutWord(sealed, 8, static_cast<uint32_t>(m_secondBlob.size()));
    if (!key.FillRandom(sealed, kRandomBytes, 12))
        return false;
    platform::SecureResize(sealed, plainLength);
    std::copy(m_firstBlob.begin(), m_firstBlob.end(), sealed.begin() + kSealedHeaderSize);
    std::copy(m_secondBlob.begin(), m_secondBlob.end(), sealed.begin() + kSealedHeaderSize + m_firstBlob.size());
    if (!key.EncryptBytes(sealed) || sealed.size() != sealedLength)
    {
        platform::SecureWipe(sealed);
        return false;
    }
    const uint32_t padding = kMostSealedBytes - static_cast<uint32_t>(sealed.size());
    std::vector<uint8_t> fill;
    if (!key.FillRandom(fill, padding, 0))
        return false;
    const uint8_t flags = (m_encrypted ? kEncryptedBit : 0) | (m_providerFlag ? kProviderBit : 0);
    return WriteByteVector(sealed) && WriteUInt8(flags) && WriteByteVector(fill);
}

bool CNetCryptoPackage::ReadBody()
{
    if (!BeginRead())
        return false;
    SetStringEncoding(StringEncodingUtf8);
    CSymmetricKey key;
    if (!OpenSeal(key))
        return false;
    // A sealed block longer than the body holds could never have been written.
    std::vector<uint8_t> sealed;
    if (!ReadSizedBytes(sealed) || sealed.size() > kMostSealedBytes)
        return false;
    uint8_t flags = 0;
    if (GetRemaining() > 0 && !ReadUInt8(flags))
        return false;
    if ((flags & kProviderBit) && !(flags & kEncryptedBit))
        return false;
    // The key runs once before its first use.
    std::vector<uint8_t> probe(1, 0);
    if (!key.EncryptBytes(probe) || !key.DecryptBytes(probe) || !key.DecryptBytes(sealed))
        return false;
    if (sealed.size() <= 11 || GetWord(sealed, 0) != kRandomBytes)
        return false;
    const uint64_t first = GetWord(sealed, 4);
    const uint64_t second = GetWord(sealed, 8);
    if (kSealedHeaderSize + first + second != sealed.size())
        return false;
    const auto start = sealed.begin() + kSealedHeaderSize;
    m_firstBlob.assign(start, start + static_cast<std::ptrdiff_t>(first));
    m_secondBlob.assign(start + static_cast<std::ptrdiff_t>(first), sealed.end());
    m_encrypted = (flags & kEncryptedBit) != 0;
    m_providerFlag = (flags & kProviderBit) != 0;
    platform::SecureWipe(sealed);
    return true;
}
}
