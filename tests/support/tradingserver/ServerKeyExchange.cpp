#include "tests/support/tradingserver/ServerKeyExchange.h"

#include "NetUtils/NetCryptoPackage.h"
#include "platform/security/LegacyCrypto.h"

namespace crypto = platform::legacy_crypto;

namespace testsupport
{
namespace
{
// Handles of one provider context, released on every way out.
class CContext
{
public:
    ~CContext()
    {
        for (KXCrypto::KeyHandle key : keys)
            crypto::DestroyKey(key);
        if (context)
            crypto::ReleaseContext(context);
    }
    KXCrypto::ProviderHandle context = 0;
    std::vector<KXCrypto::KeyHandle> keys;
};

bool ImportKey(CContext& holder, const std::vector<uint8_t>& blob, KXCrypto::KeyHandle& key)
{
    if (!crypto::ImportKey(holder.context, blob.data(), static_cast<uint32_t>(blob.size()), 0, 0, key))
        return false;
    holder.keys.push_back(key);
    return true;
}

bool ExportKeyBlob(KXCrypto::KeyHandle key, uint8_t type, std::vector<uint8_t>& blob)
{
    uint32_t length = 0;
    if (!crypto::ExportKey(key, 0, type, 0, nullptr, length))
        return false;
    blob.resize(length);
    if (!crypto::ExportKey(key, 0, type, 0, blob.data(), length))
        return false;
    blob.resize(length);
    return true;
}

bool ExportSessionKey(KXCrypto::KeyHandle key, KXCrypto::KeyHandle exchangeKey, std::vector<uint8_t>& blob)
{
    uint32_t length = 0;
    if (!crypto::ExportKey(key, exchangeKey, crypto::kSimpleBlob, 0, nullptr, length))
        return false;
    blob.resize(length);
    if (!crypto::ExportKey(key, exchangeKey, crypto::kSimpleBlob, 0, blob.data(), length))
        return false;
    blob.resize(length);
    return true;
}
}

bool CServerKeyExchange::Answer(TransportPackages::CNetCryptoPackage& request, const std::vector<uint8_t>& keyPair,
                                TransportPackages::CNetCryptoPackage& reply)
{
    // A client that found no key for the server works on the enhanced
    // provider; one that found an ordinary key on the base provider.
    bool enhanced = true;
    if (request.IsEncrypted())
    {
        enhanced = request.GetProviderFlag();
        if (keyPair.empty() || !request.DecryptKeyBlobs(keyPair.data(), keyPair.size(), enhanced))
            return false;
    }
    const std::vector<uint8_t> clientPublicKey = request.GetFirstBlob();
    if (clientPublicKey.empty())
        return false;

    CContext holder;
    if (!crypto::AcquireContext(holder.context, nullptr,
                                enhanced ? crypto::kEnhancedProviderName : crypto::kBaseProviderName,
                                crypto::kProviderTypeRsaFull, crypto::kVerifyContext))
        return false;
    KXCrypto::KeyHandle clientKey = 0;
    KXCrypto::KeyHandle sendKey = 0;
    KXCrypto::KeyHandle receiveKey = 0;
    if (!ImportKey(holder, clientPublicKey, clientKey) ||
        !crypto::GenerateKey(holder.context, crypto::kAlgRc4, crypto::kExportable, sendKey))
        return false;
    holder.keys.push_back(sendKey);
    if (!crypto::GenerateKey(holder.context, crypto::kAlgRc4, crypto::kExportable, receiveKey))
        return false;
    holder.keys.push_back(receiveKey);

    // The server's own cipher takes the same keys through an exchange pair
    // of its own.
    if (!(enhanced ? m_cipher.AcquireEnhanced() : m_cipher.AcquireBase()) || !m_cipher.GenerateExchangeKeyPair())
        return false;
    KXCrypto::KeyHandle ownKey = 0;
    if (!ImportKey(holder, m_cipher.ExportPublicKey(), ownKey))
        return false;

    std::vector<uint8_t> forClientSend;
    std::vector<uint8_t> forClientReceive;
    std::vector<uint8_t> ownSend;
    std::vector<uint8_t> ownReceive;
    if (!ExportSessionKey(sendKey, clientKey, forClientReceive) ||
        !ExportSessionKey(receiveKey, clientKey, forClientSend) || !ExportSessionKey(sendKey, ownKey, ownSend) ||
        !ExportSessionKey(receiveKey, ownKey, ownReceive))
        return false;
    if (!m_cipher.ImportSessionKey(CSessionCipher::kSendDirection, ownSend.data(), ownSend.size()) ||
        !m_cipher.ImportSessionKey(CSessionCipher::kReceiveDirection, ownReceive.data(), ownReceive.size()))
        return false;
    m_cipher.DropExchangeKeyPair();
    // First the key the client receives with, then the one it sends with.
    reply.SetBlobs(std::move(forClientReceive), std::move(forClientSend));
    return true;
}

bool MakeServerKeyPair(bool enhanced, std::vector<uint8_t>& privateKeyBlob, std::vector<uint8_t>& publicKeyBlob)
{
    CContext holder;
    KXCrypto::KeyHandle pair = 0;
    if (!crypto::AcquireContext(holder.context, nullptr,
                                enhanced ? crypto::kEnhancedProviderName : crypto::kBaseProviderName,
                                crypto::kProviderTypeRsaFull, crypto::kVerifyContext) ||
        !crypto::GenerateKey(holder.context, crypto::kKeySpecExchange, crypto::kExportable, pair))
        return false;
    holder.keys.push_back(pair);
    return ExportKeyBlob(pair, crypto::kPrivateKeyBlob, privateKeyBlob) &&
           ExportKeyBlob(pair, crypto::kPublicKeyBlob, publicKeyBlob);
}

bool PublicKeyOfPair(const std::vector<uint8_t>& privateKeyBlob, std::vector<uint8_t>& publicKeyBlob)
{
    CContext holder;
    KXCrypto::KeyHandle pair = 0;
    return !privateKeyBlob.empty() &&
           crypto::AcquireContext(holder.context, nullptr, crypto::kEnhancedProviderName,
                                  crypto::kProviderTypeRsaFull, crypto::kVerifyContext) &&
           ImportKey(holder, privateKeyBlob, pair) && ExportKeyBlob(pair, crypto::kPublicKeyBlob, publicKeyBlob);
}
}
