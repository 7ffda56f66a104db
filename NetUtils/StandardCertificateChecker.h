#pragma once
// The checks every connection makes of its server's certificate, with no
// settings: the chain to a root of the system's trust store is built and put
// to the SSL policy for servers (trust, validity times, revocation of all but
// the root, the server name); then each certificate's key length and
// signature algorithm are checked by its place in the chain, and the server
// certificate's constraints, key usage and extended key usage. A failed
// check is the result text, never an exception. No state: one checker serves
// any number of threads.

#include "NetUtils/CertificateChecker.h"
#include "foundation/Exception.h"

#include <stdexcept>

namespace ssl
{
// A failed check, raised and caught inside the checker.
struct CCheckFailTag
{
};
using XCheckFail = CDiscriminatedException<kx::_std_exception<std::runtime_error>, CCheckFailTag>;

class CStandardCertificateChecker : public ICertificateChecker
{
public:
    static constexpr const char* kServerAuthentication = "1.3.6.1.5.5.7.3.1";
    static constexpr uint32_t kMinimumKeyBits = 2048;
    // Roots whose validity began before the cut-over (2011-01-01 00:00 UTC)
    // may have shorter keys and MD5 signatures.
    static constexpr uint32_t kMinimumOldRootKeyBits = 1024;
    static constexpr const char* kOldBasicConstraints = "2.5.29.10";
    static constexpr const char* kKeyUsage = "2.5.29.15";
    static constexpr const char* kExtendedKeyUsage = "2.5.29.37";

    using ICertificateChecker::Check;
    // The revocation lists of the whole chain download within
    // kRevocationTotalMs.
    std::wstring Check(const CCertificate& certificate, const std::wstring& serverName,
                       const std::function<bool()>& stop) const override;

    static constexpr uint32_t kRevocationTotalMs = 30000;
};
}
