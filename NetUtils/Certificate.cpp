#include "NetUtils/Certificate.h"

#include "NetUtils/SslLogger.h"
#include "foundation/WindowsErrorText.h"

#include <cerrno>
#include <stdexcept>

namespace ssl
{
CertificateImpl::CertificateImpl(const platform::CertContext*& holder) : m_context(holder)
{
    if (!m_context)
        throw std::invalid_argument("pCertContext");
    holder = nullptr;
}

CertificateImpl::~CertificateImpl()
{
    if (!platform::FreeCertificateContext(m_context))
    {
        CLogLine line;
        line << L"CertFreeCertificateContext() returned ";
        AppendWindowsErrorText(line.Stream(), EINVAL);
    }
}

CCertificate::CCertificate(const platform::CertContext*& holder)
    : m_impl(std::make_shared<CertificateImpl>(holder))
{
}
}
