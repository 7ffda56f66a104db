#include "NetUtils/StandardCertificateChecker.h"

#include "NetUtils/SslLogger.h"
#include "foundation/StringConversions.h"
#include "foundation/SystemTime.h"
#include "foundation/WindowsErrorText.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace ssl
{
namespace
{
enum class Role
{
    Server,
    Intermediate,
    Root
};

constexpr const char* kApprovedSignatures[] = {"1.2.840.113549.1.1.5", "1.2.840.113549.1.1.11",
                                               "1.2.840.113549.1.1.12", "1.2.840.113549.1.1.13"};
constexpr const char* kMd5Signature = "1.2.840.113549.1.1.4";

const CSystemTime& CutOver()
{
    static const CSystemTime cutOver(2011, 1, 0, 1, 0, 0, 0, 0);
    return cutOver;
}

std::wstring WithErrorText(const std::wstring& text, uint32_t code)
{
    std::wostringstream message;
    message << text;
    AppendWindowsErrorText(message, code);
    return message.str();
}

[[noreturn]] void Fail(const std::wstring& text)
{
    throw XCheckFail(text);
}

std::wstring Wide(const std::string& text)
{
    return ToWideString(text);
}

// A root whose validity began before the cut-over.
bool IsOldRoot(const platform::CertContext* certificate, Role role)
{
    if (role != Role::Root)
        return false;
    FILETIME notBefore;
    if (!platform::GetNotBefore(certificate, notBefore))
        return false;
    return CSystemTime::FromFileTime(notBefore) < CutOver();
}

void CheckKeyLength(const platform::CertContext* certificate, Role role)
{
    uint32_t error = 0;
    const uint32_t bits = platform::GetPublicKeyLength(certificate, error);
    if (bits == 0)
        Fail(WithErrorText(L"Failed to retrieve length of public key: ", error));
    const uint32_t minimum = IsOldRoot(certificate, role) ? CStandardCertificateChecker::kMinimumOldRootKeyBits
                                                          : CStandardCertificateChecker::kMinimumKeyBits;
    if (bits < minimum)
        Fail(L"Public key too small (" + std::to_wstring(bits) + L" bits)");
}

void CheckSignatureAlgorithm(const platform::CertContext* certificate, Role role)
{
    const std::string algorithm = platform::GetSignatureAlgorithm(certificate);
    const bool approved = std::find(std::begin(kApprovedSignatures), std::end(kApprovedSignatures), algorithm) !=
                          std::end(kApprovedSignatures);
    if (approved || (algorithm == kMd5Signature && IsOldRoot(certificate, role)))
        return;
    Fail(L"Public key uses unapproved algorithm (" + Wide(algorithm) + L")");
}

// The extension's value, or false when the certificate has none.
bool ReadExtension(const platform::CertContext* certificate, const char* oid, std::vector<uint8_t>& value)
{
    return platform::FindExtension(certificate, oid, value);
}

[[noreturn]] void DecodeFailed(const char* oid, uint32_t error)
{
    Fail(WithErrorText(L"Failed to decode certificate extension " + Wide(oid) + L": ", error));
}

void CheckBasicConstraints(const platform::CertContext* certificate)
{
    std::vector<uint8_t> value;
    if (!ReadExtension(certificate, CStandardCertificateChecker::kOldBasicConstraints, value))
        return;
    std::vector<uint8_t> subjectType;
    uint32_t error = 0;
    if (!platform::DecodeOldBasicConstraints(value, subjectType, error))
        DecodeFailed(CStandardCertificateChecker::kOldBasicConstraints, error);
    if (!subjectType.empty() && (subjectType[0] & 0x80))
        Fail(L"Server certificate's basic constraints has cA boolean set");
}

void CheckKeyUsage(const platform::CertContext* certificate)
{
    std::vector<uint8_t> value;
    if (!ReadExtension(certificate, CStandardCertificateChecker::kKeyUsage, value))
        return;
    std::vector<uint8_t> bits;
    uint32_t error = 0;
    if (!platform::DecodeBitString(value, bits, error))
        DecodeFailed(CStandardCertificateChecker::kKeyUsage, error);
    if (bits.empty())
        return;
    if (bits[0] & 0x04)
        Fail(L"Server certificate's key usage has keyCertSign bit set");
    if (bits[0] & 0x02)
        Fail(L"Server certificate's key usage has cRLSign bit set");
}

void CheckExtendedKeyUsage(const platform::CertContext* certificate)
{
    std::vector<uint8_t> value;
    if (!ReadExtension(certificate, CStandardCertificateChecker::kExtendedKeyUsage, value))
        Fail(L"Server certificate does not contain EKU extension");
    std::vector<std::string> usages;
    uint32_t error = 0;
    if (!platform::DecodeObjectIdentifiers(value, usages, error))
        DecodeFailed(CStandardCertificateChecker::kExtendedKeyUsage, error);
    if (std::find(usages.begin(), usages.end(), CStandardCertificateChecker::kServerAuthentication) == usages.end())
        Fail(L"Server certificate's extended key usage does not include server authorization (" +
             Wide(CStandardCertificateChecker::kServerAuthentication) + L")");
}
}

std::wstring CStandardCertificateChecker::Check(const CCertificate& certificate, const std::wstring& serverName,
                                                const std::function<bool()>& stop) const
{
    try
    {
        platform::CertificateChain chain;
        uint32_t error = 0;
        platform::RevocationLimits limits;
        limits.totalMs = kRevocationTotalMs;
        limits.stop = stop;
        if (!chain.Build(certificate.Get(), kServerAuthentication, true, error, limits))
            Fail(WithErrorText(L"Failed to get certificate chain: ", error));

        const std::wstring name = serverName;
        uint32_t policyError = 0;
        if (!chain.VerifySslPolicy(name, policyError, error))
            Fail(WithErrorText(L"Failed to verify certificate chain based on SSL policy: ", error));
        if (policyError != 0)
            return WithErrorText(L"Failed to validate certificate based on SSL policy: ", policyError);

        if (chain.SimpleChainCount() != 1)
            Fail(L"Certificate chain consists of " + std::to_wstring(chain.SimpleChainCount()) + L" simple chains");
        const size_t count = chain.ElementCount();
        for (size_t i = 0; i < count; ++i)
        {
            const Role role = i == 0 ? Role::Server : (i + 1 == count ? Role::Root : Role::Intermediate);
            CheckKeyLength(chain.Element(i), role);
            CheckSignatureAlgorithm(chain.Element(i), role);
        }
        if (count == 0)
            Fail(L"Certificate chain appears to be empty");
        const platform::CertContext* server = chain.Element(0);
        CheckBasicConstraints(server);
        CheckKeyUsage(server);
        CheckExtendedKeyUsage(server);
        return std::wstring();
    }
    catch (const XCheckFail& e)
    {
        const std::wstring text = GetExceptionMessage(e);
        return text.empty() ? L"<unknown error result>" : text;
    }
}
}
