#include "platform/files/MessageTable.h"

#include "platform/security/Certificates.h"

namespace platform
{
const char* FindSystemMessage(uint32_t code) noexcept
{
    switch (code)
    {
    case kCertErrorExpired:
        return "A certificate of the chain is outside its validity period at the current time.";
    case kCertErrorUntrustedRoot:
        return "The certificate chain ends in a root certificate that is not trusted.";
    case kCertErrorChaining:
        return "No certificate chain could be built to a trusted root certificate.";
    case kTrustErrorFail:
        return "The certificate chain failed a trust check.";
    case kCertErrorNameMismatch:
        return "The certificate's names do not match the name of the server.";
    case kCertErrorWrongUsage:
        return "The certificate is not valid for the requested usage.";
    case kTrustErrorSignature:
        return "The signature of a certificate of the chain cannot be verified.";
    case kTrustErrorBasicConstraints:
        return "A certificate of the chain is used as an authority although its basic constraints do not allow "
               "it.";
    case kCryptErrorRevoked:
        return "The certificate is revoked.";
    case kCryptErrorNoRevocationCheck:
        return "The revocation state of the certificate could not be checked.";
    case kCryptErrorRevocationOffline:
        return "The revocation state of the certificate could not be checked because the revocation server "
               "could not be reached.";
    case kCryptErrorAsn1Corrupt:
        return "The encoded data is corrupt.";
    case kCryptErrorNotFound:
        return "The object or property was not found.";
    default:
        return nullptr;
    }
}
}
