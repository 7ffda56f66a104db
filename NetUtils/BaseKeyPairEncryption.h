#pragma once
// A provider context with one RSA key, opened on a named container (created
// when asked) or on an ephemeral context, depending on the acquire flags of
// the kind.

#include "foundation/KXCrypto.h"

#include <cstdint>
#include <optional>
#include <string>

class CBaseKeyPairEncryption
{
public:
    CBaseKeyPairEncryption() = default;
    // Releases the key and the context, deleting a container this object created.
    virtual ~CBaseKeyPairEncryption();
    CBaseKeyPairEncryption(const CBaseKeyPairEncryption&) = delete;
    CBaseKeyPairEncryption& operator=(const CBaseKeyPairEncryption&) = delete;

    // The flags the context is acquired with (besides the silent flag).
    virtual uint32_t GetAcquireFlags() const { return 0; }

    // Releases any key and context, then opens the provider on the container
    // (none: no container), creating the container when it is missing and
    // creation is allowed.
    bool Open(const wchar_t* providerName, uint32_t providerType, const wchar_t* container, bool createIfMissing);
    // Destroys the key, releases the context and, when asked, deletes the container.
    void Close(bool deleteContainer);

    bool IsOpen() const noexcept { return m_context != 0; }
    bool CreatedContainer() const noexcept { return m_createdContainer; }
    const std::optional<std::wstring>& GetContainerName() const noexcept { return m_containerName; }

protected:
    std::optional<std::wstring> m_containerName;
    std::wstring m_providerName;
    uint32_t m_providerType = 0;
    KXCrypto::ProviderHandle m_context = 0;
    KXCrypto::KeyHandle m_key = 0;
    bool m_createdContainer = false;
};
