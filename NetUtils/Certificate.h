#pragma once
// A server certificate as the TLS layer hands it out: CertificateImpl owns
// one certificate context (never null) and frees it when it ends;
// CCertificate is a value whose copies share that context.

#include "platform/security/Certificates.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ssl
{
class CertificateImpl
{
public:
    // Takes the context from the holder and clears it; a null context throws
    // std::invalid_argument ("pCertContext").
    explicit CertificateImpl(const platform::CertContext*& holder);
    ~CertificateImpl();
    CertificateImpl(const CertificateImpl&) = delete;
    CertificateImpl& operator=(const CertificateImpl&) = delete;

    const platform::CertContext* Get() const noexcept { return m_context; }

private:
    const platform::CertContext* m_context;
};

class CCertificate
{
public:
    explicit CCertificate(std::shared_ptr<CertificateImpl> impl) : m_impl(std::move(impl)) {}
    // Takes the context from the holder (see CertificateImpl).
    explicit CCertificate(const platform::CertContext*& holder);

    const platform::CertContext* Get() const noexcept { return m_impl->Get(); }
    // The certificate's DER bytes.
    std::vector<uint8_t> GetEncoded() const { return platform::GetEncodedCertificate(Get()); }

private:
    std::shared_ptr<CertificateImpl> m_impl;
};
}
