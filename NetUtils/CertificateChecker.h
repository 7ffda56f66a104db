#pragma once
// Judges a server's certificate once a TLS connection stands.

#include "NetUtils/Certificate.h"

#include <string>

namespace ssl
{
class ICertificateChecker
{
public:
    virtual ~ICertificateChecker() = default;
    // Empty when the certificate passes, otherwise the reason.
    virtual std::wstring Check(const CCertificate& certificate, const std::wstring& serverName) const = 0;
};
}
