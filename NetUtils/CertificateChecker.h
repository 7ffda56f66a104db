#pragma once
// Judges a server's certificate once a TLS connection stands.

#include "NetUtils/Certificate.h"

#include <functional>
#include <string>

namespace ssl
{
class ICertificateChecker
{
public:
    virtual ~ICertificateChecker() = default;
    // Empty when the certificate passes, otherwise the reason. stop (may be
    // empty) is asked while revocation lists download: true ends them, and
    // the certificate then fails as one whose revocation state is unknown.
    virtual std::wstring Check(const CCertificate& certificate, const std::wstring& serverName,
                               const std::function<bool()>& stop) const = 0;
    std::wstring Check(const CCertificate& certificate, const std::wstring& serverName) const
    {
        return Check(certificate, serverName, {});
    }
};
}
