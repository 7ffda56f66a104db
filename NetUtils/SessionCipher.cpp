#include "NetUtils/SessionCipher.h"

#include "foundation/OsVersion.h"

#include <utility>

namespace crypto = platform::legacy_crypto;

namespace
{
bool NeedsNamedContainer()
{
    return !COsVersion().IsAtLeast(COsVersion::Windows2000);
}

bool Crypt(KXCrypto::KeyHandle key, uint8_t* buffer, size_t length, bool final, bool encrypt)
{
    if (key == 0)
        throw KXCrypto::XNoKey();
    if (length > UINT32_MAX)
        return false;
    uint32_t n = static_cast<uint32_t>(length);
    const bool ok = encrypt ? crypto::Encrypt(key, 0, final, 0, buffer, n, n) : crypto::Decrypt(key, 0, final, 0, buffer, n);
    return ok && n == length;
}
}

CSessionCipher::CSessionCipher() : m_namedContainer(NeedsNamedContainer())
{
}

CSessionCipher::~CSessionCipher()
{
    Reset();
}

void CSessionCipher::swap(CSessionCipher& other) noexcept
{
    std::swap(m_context, other.m_context);
    std::swap(m_exchangeKey, other.m_exchangeKey);
    std::swap(m_sendKey, other.m_sendKey);
    std::swap(m_receiveKey, other.m_receiveKey);
    m_providerName.swap(other.m_providerName);
    m_containerName.swap(other.m_containerName);
    std::swap(m_namedContainer, other.m_namedContainer);
}

bool CSessionCipher::Acquire(const wchar_t* providerName)
{
    if (!Reset())
        return false;
    std::optional<std::wstring> container;
    uint32_t flags = crypto::kVerifyContext;
    if (m_namedContainer)
    {
        container = KXCrypto::MakeUniqueContainerName();
        flags = 0;
    }
    const wchar_t* name = container ? container->c_str() : nullptr;
    if (!KXCrypto::AcquireCryptContext(m_context, name, providerName, crypto::kProviderTypeRsaFull, flags))
    {
        if (crypto::GetLastError() != crypto::kErrorBadKeyset ||
            !KXCrypto::AcquireCryptContext(m_context, name, providerName, crypto::kProviderTypeRsaFull,
                                           flags | crypto::kNewKeyset))
            return false;
    }
    m_providerName = providerName ? providerName : L"";
    m_containerName = std::move(container);
    return true;
}

bool CSessionCipher::AcquireBase()
{
    return Acquire(crypto::kBaseProviderName);
}

bool CSessionCipher::AcquireEnhanced()
{
    return Acquire(crypto::kEnhancedProviderName);
}

bool CSessionCipher::Reset()
{
    const bool send = KXCrypto::DestroyKeyHandle(m_sendKey);
    const bool receive = KXCrypto::DestroyKeyHandle(m_receiveKey);
    if (send && receive)
        KXCrypto::DestroyKeyHandle(m_exchangeKey);
    if (m_context == 0)
        return true;
    if (!crypto::ReleaseContext(m_context))
        return false;
    m_context = 0;
    if (m_containerName)
    {
        KXCrypto::ProviderHandle none = 0;
        if (!crypto::AcquireContext(none, m_containerName->c_str(), m_providerName.c_str(),
                                    crypto::kProviderTypeRsaFull, crypto::kDeleteKeyset))
            return false;
    }
    m_providerName.clear();
    m_containerName.reset();
    return true;
}

bool CSessionCipher::GenerateExchangeKeyPair()
{
    if (m_context == 0)
        throw KXCrypto::XNoContext();
    if (!KXCrypto::DestroyKeyHandle(m_exchangeKey))
        return false;
    return KXCrypto::MakeKey(m_context, crypto::kKeySpecExchange, 0, crypto::kExportable, nullptr, 0, m_exchangeKey);
}

std::vector<uint8_t> CSessionCipher::ExportPublicKey() const
{
    if (m_exchangeKey == 0)
        throw KXCrypto::XNoKey();
    std::vector<uint8_t> blob;
    KXCrypto::ExportKeyBlob(m_exchangeKey, 0, crypto::kPublicKeyBlob, blob);
    return blob;
}

bool CSessionCipher::ImportSessionKey(int direction, const uint8_t* blob, size_t length)
{
    if (direction != kSendDirection && direction != kReceiveDirection)
        return false;
    if (m_context == 0)
        throw KXCrypto::XNoContext();
    if (m_exchangeKey == 0)
        throw KXCrypto::XNoKey();
    KXCrypto::KeyHandle imported = 0;
    if (!KXCrypto::ImportKeyBlob(m_context, blob, length, m_exchangeKey, imported))
        return false;
    KXCrypto::KeyHandle& slot = direction == kSendDirection ? m_sendKey : m_receiveKey;
    if (!KXCrypto::DestroyKeyHandle(slot))
    {
        KXCrypto::DestroyKeyHandle(imported);
        return false;
    }
    slot = imported;
    return true;
}

void CSessionCipher::DropExchangeKeyPair()
{
    KXCrypto::DestroyKeyHandle(m_exchangeKey);
}

bool CSessionCipher::DeriveKeys(const uint8_t* material, size_t length)
{
    if (!KXCrypto::DestroyKeyHandle(m_sendKey) || !KXCrypto::DestroyKeyHandle(m_receiveKey))
        return false;
    return KXCrypto::MakeKey(m_context, crypto::kAlgRc4, crypto::kAlgMd5, crypto::kExportable, material, length,
                             m_sendKey) &&
           KXCrypto::MakeKey(m_context, crypto::kAlgRc4, crypto::kAlgMd5, crypto::kExportable, material, length,
                             m_receiveKey);
}

bool CSessionCipher::Encrypt(uint8_t* buffer, size_t length, bool final)
{
    return Crypt(m_sendKey, buffer, length, final, true);
}

bool CSessionCipher::Decrypt(uint8_t* buffer, size_t length, bool final)
{
    return Crypt(m_receiveKey, buffer, length, final, false);
}
