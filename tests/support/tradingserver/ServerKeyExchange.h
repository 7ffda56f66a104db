#pragma once
// The server's side of the key exchange: it opens the client's key package
// (decrypting it with the server's key pair when the client encrypted it),
// makes two RC4 session keys on the provider the client uses, sends each to
// the client encrypted for the client's exchange key, and keeps a session
// cipher of its own holding the same keys the other way round: the key the
// client receives with is the one the server sends with.

#include "NetUtils/SessionCipher.h"

#include <cstdint>
#include <vector>

namespace TransportPackages
{
class CNetCryptoPackage;
}

namespace testsupport
{
class CServerKeyExchange
{
public:
    // False when the request cannot be opened or the keys cannot be made.
    bool Answer(TransportPackages::CNetCryptoPackage& request, const std::vector<uint8_t>& keyPair,
                TransportPackages::CNetCryptoPackage& reply);
    CSessionCipher& GetServerCipher() noexcept { return m_cipher; }

private:
    CSessionCipher m_cipher;
};

// A new RSA exchange key pair for a scripted server: its private key blob
// (for ServerOptions::keyPair) and its public key blob (for the client's key
// directory).
bool MakeServerKeyPair(bool enhanced, std::vector<uint8_t>& privateKeyBlob, std::vector<uint8_t>& publicKeyBlob);
// The public key blob of a kept key pair; false when the blob is no key pair.
bool PublicKeyOfPair(const std::vector<uint8_t>& privateKeyBlob, std::vector<uint8_t>& publicKeyBlob);
}
