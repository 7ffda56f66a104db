#pragma once
// Our stand-in for the platform's certificate contexts and chain engine, over
// OpenSSL 3: a certificate together with the certificates that came with it
// (what a TLS server sent), the queries the server-certificate checks make of
// a certificate, and a chain built from a server certificate to a root of the
// system's trust store (OpenSSL's default locations; SSL_CERT_FILE and
// SSL_CERT_DIR name others), judged by the SSL policy for servers.
//
// Revocation: every certificate of the chain but the root is looked up in the
// CRLs its issuer publishes at the http addresses of its CRL distribution
// points, fetched when the chain is built. A certificate without such an
// address, or whose CRL cannot be fetched or verified, has an unknown
// revocation state, which the policy refuses.

#include "platform/time/WinTime.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
// Error codes of certificate operations; their texts are in the platform's
// message table (MessageTable.h).
inline constexpr uint32_t kCertErrorExpired = 0x800B0101;         // not within its validity period
inline constexpr uint32_t kCertErrorUntrustedRoot = 0x800B0109;   // ends in an untrusted root
inline constexpr uint32_t kCertErrorChaining = 0x800B010A;        // no chain to a root could be built
inline constexpr uint32_t kTrustErrorFail = 0x800B010B;           // any other trust failure
inline constexpr uint32_t kCertErrorNameMismatch = 0x800B010F;    // the name does not match
inline constexpr uint32_t kCertErrorWrongUsage = 0x800B0110;      // not valid for the usage
inline constexpr uint32_t kTrustErrorSignature = 0x80096004;      // a signature does not verify
inline constexpr uint32_t kTrustErrorBasicConstraints = 0x80096019;
inline constexpr uint32_t kCryptErrorRevoked = 0x80092010;
inline constexpr uint32_t kCryptErrorNoRevocationCheck = 0x80092012;
inline constexpr uint32_t kCryptErrorRevocationOffline = 0x80092013;
inline constexpr uint32_t kCryptErrorAsn1Corrupt = 0x80093102;    // malformed encoded data
inline constexpr uint32_t kCryptErrorNotFound = 0x80092004;       // no such object or property
inline constexpr uint32_t kErrorInvalidArgument = 22; // EINVAL

// Object identifiers.
inline constexpr const char* kServerAuthUsage = "1.3.6.1.5.5.7.3.1";

// A certificate and the certificates that came with it; reference counted.
struct CertContext;

// From DER bytes (null when they are not one certificate), with the
// certificates that came with it (any that do not decode are left out).
const CertContext* CreateCertificateContext(const uint8_t* der, size_t length,
                                            const std::vector<std::vector<uint8_t>>& companions = {});
// One more reference to the same context.
const CertContext* DuplicateCertificateContext(const CertContext* context);
// Drops one reference; false (kErrorInvalidArgument) for null.
bool FreeCertificateContext(const CertContext* context);
std::vector<uint8_t> GetEncodedCertificate(const CertContext* context);

// Bits of the subject's public key; 0 (error set) when it cannot be read.
uint32_t GetPublicKeyLength(const CertContext* context, uint32_t& error);
// The start of the validity period.
bool GetNotBefore(const CertContext* context, FILETIME& notBefore);
// The dotted identifier of the algorithm the certificate was signed with.
std::string GetSignatureAlgorithm(const CertContext* context);
// The encoded value of the extension with the dotted identifier; false when
// the certificate has none.
bool FindExtension(const CertContext* context, const std::string& oid, std::vector<uint8_t>& value);

// Decoders of extension values (outside bytes): false, error
// kCryptErrorAsn1Corrupt, for anything that is not the expected form.
// The subject type bit string of the older basic-constraints extension.
bool DecodeOldBasicConstraints(const std::vector<uint8_t>& value, std::vector<uint8_t>& subjectType,
                               uint32_t& error);
// A bit string (key usage).
bool DecodeBitString(const std::vector<uint8_t>& value, std::vector<uint8_t>& bits, uint32_t& error);
// A sequence of object identifiers (extended key usage), dotted.
bool DecodeObjectIdentifiers(const std::vector<uint8_t>& value, std::vector<std::string>& oids, uint32_t& error);

// How long the revocation check of a whole chain may take, and what stops it.
struct RevocationLimits
{
    // All the downloads of a chain's revocation lists together.
    uint32_t totalMs = 30000;
    // True ends the downloads at once; the state is then unknown (offline).
    std::function<bool()> stop;
};

// A chain of certificates from a server certificate towards a root.
class CertificateChain
{
public:
    CertificateChain();
    ~CertificateChain();
    CertificateChain(const CertificateChain&) = delete;
    CertificateChain& operator=(const CertificateChain&) = delete;

    // Builds the chain as far as it goes at the current time, through the
    // certificates that came with the certificate, and judges it: trust,
    // validity, the usage (every authority above the certificate must allow
    // it; the certificate's own usage is left to its holder) and, when asked,
    // revocation of every element but the root. False only when no chain
    // can be built at all (error set).
    bool Build(const CertContext* certificate, const std::string& usageOid, bool checkRevocationExcludingRoot,
               uint32_t& error, const RevocationLimits& limits = {});

    // One simple chain once built, none before.
    size_t SimpleChainCount() const;
    size_t ElementCount() const;
    const CertContext* Element(size_t index) const;

    // The SSL policy for a server: the chain's trust, validity, usage and
    // revocation state, then the server name (a DNS name or an IP address
    // literal). False (error set) when the chain has not been built;
    // otherwise policyError is 0 when the chain passes, else the first
    // reason it fails.
    bool VerifySslPolicy(const std::wstring& serverName, uint32_t& policyError, uint32_t& error) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
}
