#include "NetUtils/BaseKeyPairEncryption.h"

namespace crypto = platform::legacy_crypto;

CBaseKeyPairEncryption::~CBaseKeyPairEncryption()
{
    Close(m_createdContainer);
}

bool CBaseKeyPairEncryption::Open(const wchar_t* providerName, uint32_t providerType, const wchar_t* container,
                                  bool createIfMissing)
{
    KXCrypto::DestroyKeyHandle(m_key);
    if (m_context)
        crypto::ReleaseContext(m_context);
    m_context = 0;
    m_createdContainer = false;
    const uint32_t flags = GetAcquireFlags() | crypto::kSilent;
    if (!KXCrypto::AcquireCryptContext(m_context, container, providerName, providerType, flags))
    {
        if (!createIfMissing ||
            !KXCrypto::AcquireCryptContext(m_context, container, providerName, providerType, flags | crypto::kNewKeyset))
            return false;
        m_createdContainer = true;
    }
    m_containerName = container ? std::optional<std::wstring>(container) : std::nullopt;
    m_providerName = providerName ? providerName : L"";
    m_providerType = providerType;
    return true;
}

void CBaseKeyPairEncryption::Close(bool deleteContainer)
{
    KXCrypto::DestroyKeyHandle(m_key);
    if (m_context)
        crypto::ReleaseContext(m_context);
    m_context = 0;
    if (deleteContainer && m_containerName)
    {
        KXCrypto::ProviderHandle none = 0;
        KXCrypto::AcquireCryptContext(none, m_containerName->c_str(), m_providerName.c_str(), m_providerType,
                                      crypto::kSilent | crypto::kDeleteKeyset);
    }
    m_containerName.reset();
    m_createdContainer = false;
}
