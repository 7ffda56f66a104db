#pragma once
// The cipher of a framed connection's byte stream (transport mode 0): a
// provider context, the exchange key pair of the key exchange and one RC4
// key for each direction. Before the key exchange both keys are made from a
// built-in phrase; the key exchange then imports the keys the server chose,
// encrypted to the exchange key pair, into a fresh cipher that is swapped in.
// A cipher belongs to its connection's thread.

#include "foundation/KXCrypto.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CSessionCipher
{
public:
    static constexpr int kSendDirection = 0;
    static constexpr int kReceiveDirection = 1;

    CSessionCipher();
    // Resets.
    ~CSessionCipher();
    CSessionCipher(const CSessionCipher&) = delete;
    CSessionCipher& operator=(const CSessionCipher&) = delete;
    void swap(CSessionCipher& other) noexcept;

    // Resets, then opens a context on the provider: an ephemeral one, or on
    // systems that need it a uniquely named container that Reset deletes.
    bool Acquire(const wchar_t* providerName);
    bool AcquireBase();
    bool AcquireEnhanced();
    // Destroys the keys (the exchange pair only when both session keys went),
    // releases the context and deletes a named container; false when any of
    // that fails.
    bool Reset();

    // A new exchange key pair of the provider's default length, in place of
    // any earlier one. Throws KXCrypto::XNoContext without a context.
    bool GenerateExchangeKeyPair();
    // The exchange pair's public key blob (empty when it cannot be exported).
    // Throws KXCrypto::XNoKey without the pair.
    std::vector<uint8_t> ExportPublicKey() const;
    // Replaces the key of a direction (kSendDirection or kReceiveDirection;
    // any other answers false) with a session key blob encrypted to the
    // exchange pair. Throws KXCrypto::XNoContext or KXCrypto::XNoKey when the
    // context or the pair is missing.
    bool ImportSessionKey(int direction, const uint8_t* blob, size_t length);
    // Once the session keys are in place the pair is no longer needed.
    void DropExchangeKeyPair();
    // Both keys anew: RC4 from the MD5 digest of the material (so equal at
    // the start).
    bool DeriveKeys(const uint8_t* material, size_t length);

    // In place, keeping the length; the key streams run on from call to call.
    // Throw KXCrypto::XNoKey when the direction's key is missing.
    bool Encrypt(uint8_t* buffer, size_t length, bool final);
    bool Decrypt(uint8_t* buffer, size_t length, bool final);

    bool HasContext() const noexcept { return m_context != 0; }
    bool HasExchangeKeyPair() const noexcept { return m_exchangeKey != 0; }
    bool HasSessionKeys() const noexcept { return m_sendKey != 0 && m_receiveKey != 0; }
    const std::wstring& GetProviderName() const noexcept { return m_providerName; }
    const std::optional<std::wstring>& GetContainerName() const noexcept { return m_containerName; }

private:
    KXCrypto::ProviderHandle m_context = 0;
    KXCrypto::KeyHandle m_exchangeKey = 0;
    KXCrypto::KeyHandle m_sendKey = 0;
    KXCrypto::KeyHandle m_receiveKey = 0;
    std::wstring m_providerName;
    std::optional<std::wstring> m_containerName;
    // Systems older than Windows 2000 keep temporary keys in a named container.
    bool m_namedContainer;
};

inline void swap(CSessionCipher& a, CSessionCipher& b) noexcept
{
    a.swap(b);
}
