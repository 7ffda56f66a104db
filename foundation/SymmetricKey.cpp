#include "foundation/SymmetricKey.h"

#include "platform/security/SecureWipe.h"

namespace crypto = platform::legacy_crypto;

CSymmetricKey::~CSymmetricKey()
{
    Close();
}

bool CSymmetricKey::Open(const uint8_t* material, size_t length, int cipher, bool enhanced)
{
    if (cipher != kRc2 && cipher != kRc4)
        return false;
    Close();
    if (!KXCrypto::AcquireCryptContext(m_context, nullptr,
                                       enhanced ? crypto::kEnhancedProviderName : crypto::kBaseProviderName,
                                       crypto::kProviderTypeRsaFull, crypto::kVerifyContext))
        return false;
    if (!KXCrypto::MakeKey(m_context, cipher == kRc2 ? crypto::kAlgRc2 : crypto::kAlgRc4, crypto::kAlgMd5, 0,
                           material, length, m_key))
    {
        Close();
        return false;
    }
    return true;
}

bool CSymmetricKey::FillRandom(std::vector<uint8_t>& bytes, size_t count, size_t offset)
{
    if (m_context == 0)
        throw KXCrypto::XNoContext();
    if (count > UINT32_MAX || offset > SIZE_MAX - count)
        return false;
    if (bytes.size() < offset + count)
        platform::SecureResize(bytes, offset + count);
    return crypto::GenRandom(m_context, static_cast<uint32_t>(count), bytes.data() + offset);
}

bool CSymmetricKey::EncryptBytes(std::vector<uint8_t>& bytes)
{
    if (m_key == 0)
        throw KXCrypto::XNoKey();
    if (bytes.size() > UINT32_MAX)
        return false;
    uint8_t blockBytes[4] = {};
    uint32_t length = sizeof blockBytes;
    if (!crypto::GetKeyParam(m_key, crypto::kKeyParamBlockLength, blockBytes, length))
        return false;
    const bool blockCipher = (blockBytes[0] | blockBytes[1] | blockBytes[2] | blockBytes[3]) != 0;
    uint32_t dataLength = static_cast<uint32_t>(bytes.size());
    if (blockCipher)
    {
        uint32_t needed = dataLength;
        if (!crypto::Encrypt(m_key, 0, true, 0, nullptr, needed, 0))
            return false;
        if (bytes.size() < needed)
            platform::SecureResize(bytes, needed);
    }
    const uint32_t room = static_cast<uint32_t>(bytes.size());
    return crypto::Encrypt(m_key, 0, true, 0, bytes.data(), dataLength, room) && dataLength <= room;
}

bool CSymmetricKey::DecryptBytes(std::vector<uint8_t>& bytes)
{
    if (m_key == 0)
        throw KXCrypto::XNoKey();
    if (bytes.size() > UINT32_MAX)
        return false;
    uint32_t length = static_cast<uint32_t>(bytes.size());
    if (!crypto::Decrypt(m_key, 0, true, 0, bytes.data(), length))
        return false;
    platform::SecureResize(bytes, length);
    return true;
}

void CSymmetricKey::Close()
{
    KXCrypto::DestroyKeyHandle(m_key);
    if (m_context)
        crypto::ReleaseContext(m_context);
    m_context = 0;
    m_key = 0;
}
