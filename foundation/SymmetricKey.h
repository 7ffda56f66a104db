#pragma once
// One RC2 or RC4 key made from key material (its MD5 digest) on a context of
// its own, for one operation at a time: the gateway proxy header and the
// sealed crypto package use RC2 on the base provider, the remembered password
// RC4 on the base provider. Each encryption and decryption is one final
// block, so the key starts afresh every time.

#include "foundation/KXCrypto.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CSymmetricKey
{
public:
    static constexpr int kRc2 = 0;
    static constexpr int kRc4 = 1;

    CSymmetricKey() = default;
    ~CSymmetricKey();
    CSymmetricKey(const CSymmetricKey&) = delete;
    CSymmetricKey& operator=(const CSymmetricKey&) = delete;

    // cipher kRc2 or kRc4 (any other value answers false and leaves the key
    // as it was); the base or the enhanced provider. Empty material makes a
    // random key.
    bool Open(const uint8_t* material, size_t length, int cipher, bool enhanced);
    bool Open(const std::vector<uint8_t>& material, int cipher, bool enhanced)
    {
        return Open(material.data(), material.size(), cipher, enhanced);
    }
    bool IsOpen() const noexcept { return m_key != 0; }

    // Grows bytes to offset + count if it is shorter and fills that range
    // with random bytes. Throws KXCrypto::XNoContext when not open.
    bool FillRandom(std::vector<uint8_t>& bytes, size_t count, size_t offset);

    // The whole vector in place as one final block: RC2 lengthens it to the
    // next multiple of 8 (at least one byte more), RC4 keeps its length.
    // Decrypting shrinks it to the plaintext. Both throw KXCrypto::XNoKey
    // when not open.
    bool EncryptBytes(std::vector<uint8_t>& bytes);
    bool DecryptBytes(std::vector<uint8_t>& bytes);

    void Close();

private:
    KXCrypto::ProviderHandle m_context = 0;
    KXCrypto::KeyHandle m_key = 0;
};
