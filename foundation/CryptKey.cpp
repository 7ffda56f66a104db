#include "foundation/CryptKey.h"

#include "foundation/CryptProvider.h"

#include <cstdint>

namespace crypto = platform::legacy_crypto;

CCryptKey::CCryptKey(const CCryptProvider& provider, const uint8_t* bytes, size_t length,
                     KXCrypto::KeyHandle exchangeKey, uint32_t flags)
{
    if (length > UINT32_MAX ||
        !crypto::ImportKey(provider.Get(), bytes, static_cast<uint32_t>(length), exchangeKey, flags, m_key))
        throw KXCrypto::XCryptoError("CryptImportKey",
                                     length > UINT32_MAX ? crypto::kErrorBadLength : crypto::GetLastError());
}

CCryptKey::~CCryptKey()
{
    KXCrypto::DestroyKeyHandle(m_key);
}
