#pragma once
// A provider context that throws instead of answering false: a context of the
// full RSA type without a container of its own. When the provider cannot be
// opened as asked, it is opened again creating the user's default container,
// which is then deleted again when the context is released.

#include "foundation/KXCrypto.h"

#include <cstdint>
#include <string>

class CCryptProvider
{
public:
    // Throws KXCrypto::XCryptoError ("AcquireContext") when the provider
    // cannot be opened either way.
    CCryptProvider(const wchar_t* providerName, uint32_t flags);
    ~CCryptProvider();
    CCryptProvider(const CCryptProvider&) = delete;
    CCryptProvider& operator=(const CCryptProvider&) = delete;

    KXCrypto::ProviderHandle Get() const noexcept { return m_context; }
    // Whether opening it created the default container.
    bool CreatedDefaultContainer() const noexcept { return m_createdDefaultContainer; }

private:
    KXCrypto::ProviderHandle m_context = 0;
    std::wstring m_providerName;
    bool m_createdDefaultContainer = false;
};
