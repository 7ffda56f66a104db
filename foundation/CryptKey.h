#pragma once
// A key imported from a key blob that throws instead of answering false; the
// key is destroyed with the object.

#include "foundation/KXCrypto.h"

#include <cstddef>
#include <cstdint>

class CCryptProvider;

class CCryptKey
{
public:
    // Throws KXCrypto::XCryptoError ("CryptImportKey") when the blob does not
    // import.
    CCryptKey(const CCryptProvider& provider, const uint8_t* bytes, size_t length, KXCrypto::KeyHandle exchangeKey,
              uint32_t flags);
    ~CCryptKey();
    CCryptKey(const CCryptKey&) = delete;
    CCryptKey& operator=(const CCryptKey&) = delete;

    KXCrypto::KeyHandle Get() const noexcept { return m_key; }

private:
    KXCrypto::KeyHandle m_key = 0;
};
