#include "foundation/CryptHash.h"

#include "foundation/CryptProvider.h"
#include "platform/security/SecureWipe.h"

#include <algorithm>
#include <exception>

namespace crypto = platform::legacy_crypto;

const std::array<uint8_t, 127> CCryptHash::kConstant = {
    0x35, 0x9e, 0xf8, 0xa2, 0x3d, 0x26, 0xf3, 0x64, 0x70, 0xe7, 0x24, 0x57, 0xc4, 0xbf, 0x6b, 0x51,
    0xab, 0xa2, 0xa4, 0x3f, 0x4b, 0x67, 0xf4, 0xab, 0x8f, 0x64, 0x83, 0xa4, 0x43, 0x72, 0x28, 0x2b,
    0xb8, 0x2d, 0xd5, 0x90, 0x41, 0xd7, 0x39, 0x83, 0x0a, 0x43, 0x8a, 0xb3, 0x1f, 0x20, 0x0c, 0x1e,
    0x30, 0xc1, 0xb8, 0x7d, 0x9e, 0xff, 0xe8, 0x77, 0x9e, 0x78, 0xaf, 0xeb, 0xcf, 0x15, 0x8e, 0x79,
    0x1c, 0x8a, 0x51, 0x18, 0x3a, 0xa1, 0xe6, 0xfc, 0xee, 0xc3, 0x41, 0xea, 0xd9, 0x9a, 0xbb, 0xbc,
    0x75, 0x64, 0x65, 0xad, 0x18, 0x00, 0x6f, 0x69, 0x2d, 0x7e, 0x7f, 0x7c, 0xd9, 0x50, 0x11, 0x6d,
    0x8d, 0x7e, 0x66, 0x67, 0x2d, 0x1a, 0xa5, 0x21, 0xb7, 0xde, 0xb9, 0x49, 0xe2, 0x81, 0xfb, 0xd0,
    0x08, 0xa8, 0x3b, 0xaf, 0xbf, 0xf6, 0xdc, 0x65, 0xfb, 0xc0, 0x9a, 0x20, 0x46, 0x81, 0x9a,
};

CCryptHash::CCryptHash(const CCryptProvider& provider, uint32_t algorithm, const uint8_t* data, size_t length)
{
    if (!crypto::CreateHash(provider.Get(), algorithm, 0, 0, m_hash))
        throw KXCrypto::XCryptoError("CryptCreateHash", crypto::GetLastError());
    if (length > UINT32_MAX - kDataOffset)
    {
        crypto::DestroyHash(m_hash);
        throw KXCrypto::XCryptoError("CryptHashData", crypto::kErrorBadLength);
    }
    std::vector<uint8_t> work(std::max(kConstant.size(), length + kDataOffset), 0);
    std::copy(kConstant.begin(), kConstant.end(), work.begin());
    if (length)
        std::copy(data, data + length, work.begin() + kDataOffset);
    const bool ok = crypto::HashData(m_hash, work.data(), static_cast<uint32_t>(work.size()));
    const uint32_t error = crypto::GetLastError();
    platform::SecureWipe(work);
    if (!ok)
    {
        crypto::DestroyHash(m_hash);
        throw KXCrypto::XCryptoError("CryptHashData", error);
    }
}

CCryptHash::~CCryptHash()
{
    crypto::DestroyHash(m_hash);
}

void CCryptHash::GetValue(std::vector<uint8_t>& value) const
{
    uint8_t sizeBytes[4] = {};
    uint32_t length = sizeof sizeBytes;
    if (!crypto::GetHashParam(m_hash, crypto::kHashParamSize, sizeBytes, length) || length != 4)
        throw KXCrypto::XCryptoError("CryptGetHashParam(HP_HASHSIZE)", crypto::GetLastError());
    uint32_t size = uint32_t(sizeBytes[0]) | uint32_t(sizeBytes[1]) << 8 | uint32_t(sizeBytes[2]) << 16 |
                    uint32_t(sizeBytes[3]) << 24;
    value.assign(size, 0);
    if (!crypto::GetHashParam(m_hash, crypto::kHashParamValue, value.data(), size))
        throw KXCrypto::XCryptoError("CryptGetHashParam(HP_HASHVAL)", crypto::GetLastError());
    value.resize(size);
}

bool HashMd5(const uint8_t* data, size_t length, std::vector<uint8_t>& digest)
{
    try
    {
        CCryptProvider provider(crypto::kBaseProviderName, crypto::kVerifyContext);
        CCryptHash hash(provider, crypto::kAlgMd5, data, length);
        hash.GetValue(digest);
        return digest.size() == 16;
    }
    catch (const std::exception&)
    {
        return false;
    }
}
