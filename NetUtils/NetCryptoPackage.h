#pragma once
// The package of the key exchange (family 1, type id 200): two key blobs,
// optionally encrypted with the server's public key, sealed so that only
// holders of the protocol's pass phrase can read them.
//
// Body, always 513 bytes: the sealed block's length L and the block, a flags
// byte (bit 0: the blobs are encrypted, bit 1: the provider flag they were
// encrypted with), P = 504 - L and P random bytes. The sealed block is, made
// one final RC2 block with the key of the seal pass phrase (base provider):
// 64, the two blob lengths N1 and N2 (32-bit each), 64 random bytes, the
// first blob and the second. So N1 + N2 can be at most 427.

#include "packages/TypedPackage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TransportPackages
{
class CNetCryptoPackage : public CorePackageTypes::CTypedPackage<1, 200>
{
public:
    static constexpr uint32_t kBodySize = 513;
    static constexpr uint32_t kMostSealedBytes = 504;
    static constexpr uint32_t kRandomBytes = 64;
    static constexpr uint32_t kSealedHeaderSize = 12 + kRandomBytes;

    CNetCryptoPackage() = default;
    CNetCryptoPackage(const CNetCryptoPackage& other) = default;
    ~CNetCryptoPackage() override;

    CorePackageTypes::CPackagePtr Clone() const override;

    const std::vector<uint8_t>& GetFirstBlob() const noexcept { return m_firstBlob; }
    const std::vector<uint8_t>& GetSecondBlob() const noexcept { return m_secondBlob; }
    void SetBlobs(std::vector<uint8_t> first, std::vector<uint8_t> second);
    bool IsEncrypted() const noexcept { return m_encrypted; }
    bool GetProviderFlag() const noexcept { return m_providerFlag; }

    // Encrypts each non-empty blob with the public key blob (on the enhanced
    // provider when providerFlag is set). Refused when already encrypted;
    // the blobs stay as they were on failure.
    bool EncryptKeyBlobs(const uint8_t* publicKeyBlob, size_t length, bool providerFlag);
    // The reverse, with a key pair's private key blob. Refused when not
    // encrypted; both flags are cleared whatever the result, the blobs
    // changed only on success.
    bool DecryptKeyBlobs(const uint8_t* keyPairBlob, size_t length, bool providerFlag);

    uint32_t GetSerialisedSize() const override { return kBodySize; }
    // False when the blobs do not fit the sealed block or the seal cannot be made.
    bool WriteBody() override;
    // Refuses flags with the provider bit but not the encrypted bit, a sealed
    // block longer than 504 bytes, and one that does not open to exactly its
    // header and blobs.
    bool ReadBody() override;

private:
    std::vector<uint8_t> m_firstBlob;
    std::vector<uint8_t> m_secondBlob;
    bool m_encrypted = false;
    bool m_providerFlag = false;
};
}
