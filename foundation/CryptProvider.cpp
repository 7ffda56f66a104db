#include "foundation/CryptProvider.h"

#include "foundation/OsVersion.h"

namespace crypto = platform::legacy_crypto;

CCryptProvider::CCryptProvider(const wchar_t* providerName, uint32_t flags)
    : m_providerName(providerName ? providerName : L"")
{
    if (KXCrypto::AcquireCryptContext(m_context, nullptr, providerName, crypto::kProviderTypeRsaFull, flags))
        return;
    if (!KXCrypto::AcquireCryptContext(m_context, nullptr, providerName, crypto::kProviderTypeRsaFull,
                                       flags | crypto::kNewKeyset))
        throw KXCrypto::XCryptoError("AcquireContext", crypto::GetLastError());
    m_createdDefaultContainer = true;
}

CCryptProvider::~CCryptProvider()
{
    crypto::ReleaseContext(m_context);
    if (!m_createdDefaultContainer)
        return;
    uint32_t flags = crypto::kDeleteKeyset;
    if (!IsWindowsNT4() && !IsWindows98() && !IsWindowsME())
        flags |= crypto::kSilent;
    KXCrypto::ProviderHandle none = 0;
    crypto::AcquireContext(none, nullptr, m_providerName.c_str(), crypto::kProviderTypeRsaFull, flags);
}
