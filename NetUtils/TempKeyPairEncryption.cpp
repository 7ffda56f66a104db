#include "NetUtils/TempKeyPairEncryption.h"

#include "foundation/OsVersion.h"
#include "platform/security/SecureWipe.h"

#include <cstring>

namespace crypto = platform::legacy_crypto;

namespace
{
uint32_t ReadWord(const uint8_t* p) noexcept
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
}

CTempKeyPairEncryption::CTempKeyPairEncryption()
    : m_namedContainer(!COsVersion().IsAtLeast(COsVersion::Windows2000))
{
}

CTempKeyPairEncryption::~CTempKeyPairEncryption()
{
    Close();
}

uint32_t CTempKeyPairEncryption::GetAcquireFlags() const
{
    return m_namedContainer ? 0 : crypto::kVerifyContext;
}

bool CTempKeyPairEncryption::OpenTemporary(bool enhanced)
{
    Close();
    std::wstring container;
    if (m_namedContainer)
        container = KXCrypto::MakeUniqueContainerName();
    return Open(enhanced ? crypto::kEnhancedProviderName : crypto::kBaseProviderName, crypto::kProviderTypeRsaFull,
                m_namedContainer ? container.c_str() : nullptr, true);
}

bool CTempKeyPairEncryption::ImportKey(const uint8_t* blob, size_t length)
{
    if (m_context == 0)
        throw KXCrypto::XNoContext();
    KXCrypto::KeyHandle imported = 0;
    if (!KXCrypto::ImportKeyBlob(m_context, blob, length, 0, imported))
        return false;
    KXCrypto::DestroyKeyHandle(m_key);
    m_key = imported;
    return true;
}

bool CTempKeyPairEncryption::EncryptBlocks(std::vector<uint8_t>& buffer)
{
    if (m_key == 0)
        throw KXCrypto::XNoKey();
    uint8_t word[4] = {};
    uint32_t wordLength = sizeof word;
    if (!crypto::GetKeyParam(m_key, crypto::kKeyParamBlockLength, word, wordLength))
        return false;
    const size_t chunk = ReadWord(word) / 16;
    if (chunk == 0)
        return false;
    uint32_t blockSize = static_cast<uint32_t>(chunk);
    if (!crypto::Encrypt(m_key, 0, true, 0, nullptr, blockSize, 0) || blockSize == 0)
        return false;
    const size_t length = buffer.size();
    const size_t blocks = length / chunk + 1;
    std::vector<uint8_t> out((blockSize + 4) * blocks);
    std::vector<uint8_t> block(blockSize);
    size_t read = 0;
    size_t written = 0;
    size_t take = length % chunk;
    bool ok = true;
    for (size_t i = 0; ok && i < blocks; ++i)
    {
        if (take)
            std::memcpy(block.data(), buffer.data() + read, take);
        uint32_t n = static_cast<uint32_t>(take);
        ok = crypto::Encrypt(m_key, 0, true, 0, block.data(), n, blockSize) && n == blockSize;
        if (ok)
        {
            for (int b = 0; b < 4; ++b)
                out[written + b] = static_cast<uint8_t>(n >> (8 * b));
            std::memcpy(out.data() + written + 4, block.data(), n);
            written += 4 + n;
        }
        read += take;
        take = chunk;
    }
    platform::SecureWipe(block);
    if (!ok)
        return false;
    out.resize(written);
    platform::SecureWipe(buffer);
    buffer.swap(out);
    return true;
}

bool CTempKeyPairEncryption::DecryptBlocks(std::vector<uint8_t>& buffer)
{
    if (m_key == 0)
        throw KXCrypto::XNoKey();
    const size_t length = buffer.size();
    size_t position = 0;
    size_t gathered = 0;
    bool allDecrypted = true;
    while (length - position > 4)
    {
        const uint32_t n = ReadWord(buffer.data() + position);
        if (n == 0)
            break;
        if (n <= length - position - 4)
        {
            uint32_t plain = n;
            if (crypto::Decrypt(m_key, 0, true, 0, buffer.data() + position + 4, plain))
            {
                std::memmove(buffer.data() + gathered, buffer.data() + position + 4, plain);
                gathered += plain;
                position += 4 + size_t{n};
                continue;
            }
            allDecrypted = false;
        }
        position += 4;
    }
    platform::SecureResize(buffer, gathered);
    return position == length && allDecrypted;
}

void CTempKeyPairEncryption::Close()
{
    CBaseKeyPairEncryption::Close(m_createdContainer);
}
