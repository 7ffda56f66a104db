#pragma once
// Encryption with a public key for one network crypto package: open a
// temporary context, import the server's public key blob, encrypt each key
// blob as a sequence of RSA blocks, close. The reverse (decrypting with a key
// pair imported as a private key blob) is the server's side.
//
// Block sequence: the input is cut into chunks of C bytes, C being half the
// key's length in bytes, the first chunk taking the remainder (possibly
// none); each chunk is one block: a 32-bit little-endian length B and B
// encrypted bytes.

#include "NetUtils/BaseKeyPairEncryption.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CTempKeyPairEncryption : public CBaseKeyPairEncryption
{
public:
    CTempKeyPairEncryption();
    ~CTempKeyPairEncryption() override;

    // An ephemeral context, or on systems that need it a uniquely named
    // container.
    uint32_t GetAcquireFlags() const override;

    // Closes what is open, then opens the base or enhanced provider.
    bool OpenTemporary(bool enhanced);
    // Throws KXCrypto::XNoContext when not open.
    bool ImportKey(const uint8_t* blob, size_t length);
    // Replaces buffer with its block sequence; on failure leaves it unchanged.
    // Throws KXCrypto::XNoKey without a key.
    bool EncryptBlocks(std::vector<uint8_t>& buffer);
    // Replaces buffer with the plaintext gathered from its blocks. A block
    // that does not fit or does not decrypt is skipped 4 bytes at a time; a
    // length of 0 ends the walk. True when the walk ended at the buffer's end
    // and no block that fitted failed to decrypt (so a wrong key is a
    // failure, not an empty success). Throws KXCrypto::XNoKey without a key.
    bool DecryptBlocks(std::vector<uint8_t>& buffer);
    // Closes, deleting the container when this object created it.
    void Close();
    using CBaseKeyPairEncryption::Close;

private:
    bool m_namedContainer;
};
