#pragma once
// A password hash as it is stored and exchanged: a string of bytes. After
// Compute it holds the 16-byte MD5 digest of the password (mixed with a fixed
// constant, see foundation/CryptHash.h); a remembered hash that is written to
// local settings is kept in its encrypted form, made with a key text that only
// the same machine rebuilds (MachineKeyText). The bytes are wiped whenever
// they are replaced or released.

#include "foundation/Exception.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class CBlobField;

class CPasswordHash
{
public:
    static constexpr uint8_t kVersion = 1;

    class XEncryptionFailed : public kx::_std_exception<std::runtime_error>
    {
    };
    class XDecryptionFailed : public kx::_std_exception<std::runtime_error>
    {
    };

    CPasswordHash() = default;
    explicit CPasswordHash(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    CPasswordHash(const CPasswordHash& other) = default;
    CPasswordHash(CPasswordHash&& other) noexcept;
    CPasswordHash& operator=(const CPasswordHash& other);
    CPasswordHash& operator=(CPasswordHash&& other) noexcept;
    ~CPasswordHash();

    const std::vector<uint8_t>& GetBytes() const noexcept { return m_bytes; }
    void SetBytes(std::vector<uint8_t> bytes);
    bool IsEmpty() const noexcept { return m_bytes.empty(); }

    // Byte by byte as unsigned values; a prefix comes before the longer hash.
    auto operator<=>(const CPasswordHash& other) const = default;
    bool operator==(const CPasswordHash& other) const = default;

    // The digest of the password: of its ANSI bytes when it has an ANSI form
    // without loss, else of its UTF-8 bytes. False when hashing failed (the
    // bytes are then unspecified).
    bool Compute(const std::wstring& password);
    // Whether the password's digest equals these bytes; false when hashing failed.
    bool Matches(const std::wstring& password) const;

    // The bytes encrypted (or decrypted) with RC4 keyed by the MD5 digest of
    // the key text's UTF-16 bytes, on the base provider. An empty hash gives an
    // empty one. Decrypting with another key text gives other bytes, without
    // an exception. Failures throw XEncryptionFailed or XDecryptionFailed.
    CPasswordHash Encrypt(const std::wstring& keyText) const;
    CPasswordHash Decrypt(const std::wstring& keyText) const;

    // One section: version 1, the byte count, the bytes (count + 9 bytes).
    // The reader needs a non-zero version and every counted byte.
    uint32_t GetSerialisedSize() const noexcept;
    bool Write(CBlobField& blob) const;
    bool Read(CBlobField& blob);

private:
    std::vector<uint8_t> m_bytes;
};

// The key text that binds a remembered password to this machine: the
// computer's name followed by the system's machine identifier. False when
// either cannot be read.
bool MachineKeyText(std::wstring& text);
// The key text of passwords stored now: the machine's key text followed by
// the user's own secret (platform/security/UserSecret.h), so that another local user
// cannot rebuild it. False when either cannot be had.
bool StoredPasswordKeyText(std::wstring& text);
