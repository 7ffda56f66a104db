// Feeds untrusted bytes to the certificate checks: as a server certificate
// (DER) put through every check of the standard checker, and as the encoded
// values of the extensions the checker decodes. Nothing may crash; a
// malformed certificate or extension is a refusal.
#include "NetUtils/StandardCertificateChecker.h"
#include "platform/security/Certificates.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> value(data, data + size);
    std::vector<uint8_t> bits;
    std::vector<std::string> oids;
    uint32_t error = 0;
    platform::DecodeOldBasicConstraints(value, bits, error);
    platform::DecodeBitString(value, bits, error);
    platform::DecodeObjectIdentifiers(value, oids, error);

    const platform::CertContext* context = platform::CreateCertificateContext(data, size);
    if (context)
    {
        ssl::CCertificate certificate(context);
        ssl::CStandardCertificateChecker().Check(certificate, L"fuzz.example");
    }
    return 0;
}
