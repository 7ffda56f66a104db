#pragma once
// Inside the security provider stand-in: what each package implements. The
// provider's table (Sspi.cpp) checks the handles and hands the calls to the
// package objects behind them.

#include "platform/security/Sspi.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::sspi
{
class IPackageContext
{
public:
    virtual ~IPackageContext() = default;
    // A further handshake step with the input token (may be null).
    virtual SECURITY_STATUS Step(const uint8_t* input, size_t inputLength, std::vector<uint8_t>& output,
                                 uint32_t& attributes, size_t& extra) = 0;
    virtual SECURITY_STATUS Query(uint32_t, void*) { return SEC_E_UNSUPPORTED_FUNCTION; }
    virtual SECURITY_STATUS Encrypt(SecBufferDesc*) { return SEC_E_UNSUPPORTED_FUNCTION; }
    virtual SECURITY_STATUS Decrypt(SecBufferDesc*) { return SEC_E_UNSUPPORTED_FUNCTION; }
};

class IPackageCredentials
{
public:
    virtual ~IPackageCredentials() = default;
    // The first handshake step: a new context and its first output token.
    virtual SECURITY_STATUS Start(const wchar_t* target, std::unique_ptr<IPackageContext>& context,
                                  std::vector<uint8_t>& output, uint32_t& attributes) = 0;
};

// TLS client credentials for the request.
SECURITY_STATUS AcquireTlsCredentials(const SCHANNEL_CRED* request, std::unique_ptr<IPackageCredentials>& out);
// NTLM credentials; null identity: none (this system has no logon
// credentials to give).
SECURITY_STATUS AcquireNtlmCredentials(const SEC_WINNT_AUTH_IDENTITY_W* identity,
                                       std::unique_ptr<IPackageCredentials>& out);
// The largest token the NTLM package makes.
inline constexpr uint32_t kNtlmMaxToken = 2888;
}
