#pragma once
// Our stand-in for the platform's security support provider interface: the
// security library that hands out a table of functions, with two packages
// behind it:
// - "Microsoft Unified Security Protocol Provider": TLS client contexts over
//   OpenSSL 3, driven through memory BIOs. The caller moves every byte: it
//   passes the records it read as input tokens and writes the output tokens
//   itself, then encrypts and decrypts whole records in place;
// - "NTLM": the NTLM client exchange of our own over OpenSSL's MD4 and
//   HMAC-MD5. It only runs with credentials given explicitly: this system
//   has no logged-on user's credentials to offer, so a request without them
//   fails with SEC_E_NO_CREDENTIALS.
//
// Calls answer with a status: negative values are failures. Handles are
// checked on every call; an unknown one gives SEC_E_INVALID_HANDLE.

#include <cstdint>
#include <string>

namespace platform
{
// A certificate context as the provider hands out the server's certificate
// (Certificates.h).
struct CertContext;
}

namespace platform::sspi
{
using SECURITY_STATUS = int32_t;

constexpr SECURITY_STATUS Status(uint32_t value)
{
    return static_cast<SECURITY_STATUS>(value);
}

// Statuses, with the values callers print.
inline constexpr SECURITY_STATUS SEC_E_OK = 0;
inline constexpr SECURITY_STATUS SEC_I_CONTINUE_NEEDED = Status(0x00090312);
inline constexpr SECURITY_STATUS SEC_I_COMPLETE_NEEDED = Status(0x00090313);
inline constexpr SECURITY_STATUS SEC_I_COMPLETE_AND_CONTINUE = Status(0x00090314);
inline constexpr SECURITY_STATUS SEC_I_LOCAL_LOGON = Status(0x00090315);
inline constexpr SECURITY_STATUS SEC_I_CONTEXT_EXPIRED = Status(0x00090317);
inline constexpr SECURITY_STATUS SEC_I_INCOMPLETE_CREDENTIALS = Status(0x00090320);
inline constexpr SECURITY_STATUS SEC_I_RENEGOTIATE = Status(0x00090321);
inline constexpr SECURITY_STATUS SEC_I_NO_LSA_CONTEXT = Status(0x00090323);
inline constexpr SECURITY_STATUS SEC_E_INSUFFICIENT_MEMORY = Status(0x80090300);
inline constexpr SECURITY_STATUS SEC_E_INVALID_HANDLE = Status(0x80090301);
inline constexpr SECURITY_STATUS SEC_E_UNSUPPORTED_FUNCTION = Status(0x80090302);
inline constexpr SECURITY_STATUS SEC_E_TARGET_UNKNOWN = Status(0x80090303);
inline constexpr SECURITY_STATUS SEC_E_INTERNAL_ERROR = Status(0x80090304);
inline constexpr SECURITY_STATUS SEC_E_SECPKG_NOT_FOUND = Status(0x80090305);
inline constexpr SECURITY_STATUS SEC_E_NOT_OWNER = Status(0x80090306);
inline constexpr SECURITY_STATUS SEC_E_CANNOT_INSTALL = Status(0x80090307);
inline constexpr SECURITY_STATUS SEC_E_INVALID_TOKEN = Status(0x80090308);
inline constexpr SECURITY_STATUS SEC_E_CANNOT_PACK = Status(0x80090309);
inline constexpr SECURITY_STATUS SEC_E_QOP_NOT_SUPPORTED = Status(0x8009030A);
inline constexpr SECURITY_STATUS SEC_E_NO_IMPERSONATION = Status(0x8009030B);
inline constexpr SECURITY_STATUS SEC_E_LOGON_DENIED = Status(0x8009030C);
inline constexpr SECURITY_STATUS SEC_E_UNKNOWN_CREDENTIALS = Status(0x8009030D);
inline constexpr SECURITY_STATUS SEC_E_NO_CREDENTIALS = Status(0x8009030E);
inline constexpr SECURITY_STATUS SEC_E_MESSAGE_ALTERED = Status(0x8009030F);
inline constexpr SECURITY_STATUS SEC_E_OUT_OF_SEQUENCE = Status(0x80090310);
inline constexpr SECURITY_STATUS SEC_E_NO_AUTHENTICATING_AUTHORITY = Status(0x80090311);
inline constexpr SECURITY_STATUS SEC_E_BAD_PKGID = Status(0x80090316);
inline constexpr SECURITY_STATUS SEC_E_CONTEXT_EXPIRED = Status(0x80090317);
inline constexpr SECURITY_STATUS SEC_E_INCOMPLETE_MESSAGE = Status(0x80090318);
inline constexpr SECURITY_STATUS SEC_E_INCOMPLETE_CREDENTIALS = Status(0x80090320);
inline constexpr SECURITY_STATUS SEC_E_BUFFER_TOO_SMALL = Status(0x80090321);
inline constexpr SECURITY_STATUS SEC_E_WRONG_PRINCIPAL = Status(0x80090322);
inline constexpr SECURITY_STATUS SEC_E_TIME_SKEW = Status(0x80090324);
inline constexpr SECURITY_STATUS SEC_E_UNTRUSTED_ROOT = Status(0x80090325);
inline constexpr SECURITY_STATUS SEC_E_ILLEGAL_MESSAGE = Status(0x80090326);
inline constexpr SECURITY_STATUS SEC_E_CERT_UNKNOWN = Status(0x80090327);
inline constexpr SECURITY_STATUS SEC_E_CERT_EXPIRED = Status(0x80090328);
inline constexpr SECURITY_STATUS SEC_E_ENCRYPT_FAILURE = Status(0x80090329);
inline constexpr SECURITY_STATUS SEC_E_DECRYPT_FAILURE = Status(0x80090330);
inline constexpr SECURITY_STATUS SEC_E_ALGORITHM_MISMATCH = Status(0x80090331);
inline constexpr SECURITY_STATUS SEC_E_SECURITY_QOS_FAILED = Status(0x80090332);
inline constexpr SECURITY_STATUS SEC_E_UNFINISHED_CONTEXT_DELETED = Status(0x80090333);
inline constexpr SECURITY_STATUS SEC_E_NO_TGT_REPLY = Status(0x80090334);
inline constexpr SECURITY_STATUS SEC_E_NO_IP_ADDRESSES = Status(0x80090335);
inline constexpr SECURITY_STATUS SEC_E_WRONG_CREDENTIAL_HANDLE = Status(0x80090336);
inline constexpr SECURITY_STATUS SEC_E_CRYPTO_SYSTEM_INVALID = Status(0x80090337);
inline constexpr SECURITY_STATUS SEC_E_MAX_REFERRALS_EXCEEDED = Status(0x80090338);
inline constexpr SECURITY_STATUS SEC_E_MUST_BE_KDC = Status(0x80090339);
inline constexpr SECURITY_STATUS SEC_E_STRONG_CRYPTO_NOT_SUPPORTED = Status(0x8009033A);
inline constexpr SECURITY_STATUS SEC_E_TOO_MANY_PRINCIPALS = Status(0x8009033B);
inline constexpr SECURITY_STATUS SEC_E_NO_PA_DATA = Status(0x8009033C);
inline constexpr SECURITY_STATUS SEC_E_PKINIT_NAME_MISMATCH = Status(0x8009033D);
inline constexpr SECURITY_STATUS SEC_E_SMARTCARD_LOGON_REQUIRED = Status(0x8009033E);
inline constexpr SECURITY_STATUS SEC_E_SHUTDOWN_IN_PROGRESS = Status(0x8009033F);
inline constexpr SECURITY_STATUS SEC_E_KDC_INVALID_REQUEST = Status(0x80090340);
inline constexpr SECURITY_STATUS SEC_E_KDC_UNABLE_TO_REFER = Status(0x80090341);
inline constexpr SECURITY_STATUS SEC_E_KDC_UNKNOWN_ETYPE = Status(0x80090342);
inline constexpr SECURITY_STATUS SEC_E_UNSUPPORTED_PREAUTH = Status(0x80090343);
inline constexpr SECURITY_STATUS SEC_E_DELEGATION_REQUIRED = Status(0x80090345);
inline constexpr SECURITY_STATUS SEC_E_BAD_BINDINGS = Status(0x80090346);
inline constexpr SECURITY_STATUS SEC_E_MULTIPLE_ACCOUNTS = Status(0x80090347);
inline constexpr SECURITY_STATUS SEC_E_NO_KERB_KEY = Status(0x80090348);
inline constexpr SECURITY_STATUS SEC_E_CERT_WRONG_USAGE = Status(0x80090349);
inline constexpr SECURITY_STATUS SEC_E_DOWNGRADE_DETECTED = Status(0x80090350);
inline constexpr SECURITY_STATUS SEC_E_SMARTCARD_CERT_REVOKED = Status(0x80090351);
inline constexpr SECURITY_STATUS SEC_E_ISSUING_CA_UNTRUSTED = Status(0x80090352);
inline constexpr SECURITY_STATUS SEC_E_REVOCATION_OFFLINE_C = Status(0x80090353);
inline constexpr SECURITY_STATUS SEC_E_PKINIT_CLIENT_FAILURE = Status(0x80090354);
inline constexpr SECURITY_STATUS SEC_E_SMARTCARD_CERT_EXPIRED = Status(0x80090355);
inline constexpr SECURITY_STATUS SEC_E_NO_S4U_PROT_SUPPORT = Status(0x80090356);
inline constexpr SECURITY_STATUS SEC_E_CROSSREALM_DELEGATION_FAILURE = Status(0x80090357);
inline constexpr SECURITY_STATUS SEC_E_REVOCATION_OFFLINE_KDC = Status(0x80090358);
inline constexpr SECURITY_STATUS SEC_E_ISSUING_CA_UNTRUSTED_KDC = Status(0x80090359);
inline constexpr SECURITY_STATUS SEC_E_KDC_CERT_EXPIRED = Status(0x8009035A);
inline constexpr SECURITY_STATUS SEC_E_KDC_CERT_REVOKED = Status(0x8009035B);

// Package names.
inline constexpr const wchar_t* kTlsPackageName = L"Microsoft Unified Security Protocol Provider";
inline constexpr const wchar_t* kNtlmPackageName = L"NTLM";

// Credential use.
inline constexpr uint32_t SECPKG_CRED_OUTBOUND = 2;

// Data representation of NTLM tokens.
inline constexpr uint32_t SECURITY_NATIVE_DREP = 0x10;

// Context request and return flags (the same bits both ways).
inline constexpr uint32_t ISC_REQ_REPLAY_DETECT = 0x4;
inline constexpr uint32_t ISC_REQ_SEQUENCE_DETECT = 0x8;
inline constexpr uint32_t ISC_REQ_CONFIDENTIALITY = 0x10;
inline constexpr uint32_t ISC_REQ_ALLOCATE_MEMORY = 0x100;
inline constexpr uint32_t ISC_REQ_EXTENDED_ERROR = 0x4000;
inline constexpr uint32_t ISC_REQ_STREAM = 0x8000;
inline constexpr uint32_t ISC_RET_ALLOCATED_MEMORY = 0x100;
inline constexpr uint32_t ISC_RET_EXTENDED_ERROR = 0x4000;

// Buffer types.
inline constexpr uint32_t SECBUFFER_VERSION = 0;
inline constexpr uint32_t SECBUFFER_EMPTY = 0;
inline constexpr uint32_t SECBUFFER_DATA = 1;
inline constexpr uint32_t SECBUFFER_TOKEN = 2;
inline constexpr uint32_t SECBUFFER_MISSING = 4;
inline constexpr uint32_t SECBUFFER_EXTRA = 5;
inline constexpr uint32_t SECBUFFER_STREAM_TRAILER = 6;
inline constexpr uint32_t SECBUFFER_STREAM_HEADER = 7;
inline constexpr uint32_t SECBUFFER_ALERT = 17;

// Context attributes.
inline constexpr uint32_t SECPKG_ATTR_STREAM_SIZES = 4;
inline constexpr uint32_t SECPKG_ATTR_REMOTE_CERT_CONTEXT = 0x53;
inline constexpr uint32_t SECPKG_ATTR_CONNECTION_INFO = 0x5a;

// TLS credentials request.
inline constexpr uint32_t SCHANNEL_CRED_VERSION = 4;
inline constexpr uint32_t SP_PROT_TLS1_CLIENT = 0x80;
inline constexpr uint32_t SP_PROT_TLS1_1_CLIENT = 0x200;
inline constexpr uint32_t SP_PROT_TLS1_2_CLIENT = 0x800;
inline constexpr uint32_t SP_PROT_TLS1_3_CLIENT = 0x2000;
inline constexpr uint32_t SCH_CRED_NO_DEFAULT_CREDS = 0x10;
inline constexpr uint32_t SCH_CRED_MANUAL_CRED_VALIDATION = 0x8;

struct SecHandle
{
    uintptr_t dwLower = ~uintptr_t{0};
    uintptr_t dwUpper = ~uintptr_t{0};
};
using CredHandle = SecHandle;
using CtxtHandle = SecHandle;

// A handle that holds nothing.
inline bool IsEmptyHandle(const SecHandle& handle)
{
    return handle.dwLower == ~uintptr_t{0} && handle.dwUpper == ~uintptr_t{0};
}

struct TimeStamp
{
    uint32_t LowPart = 0;
    int32_t HighPart = 0;
};

struct SecBuffer
{
    uint32_t cbBuffer = 0;
    uint32_t BufferType = SECBUFFER_EMPTY;
    void* pvBuffer = nullptr;
};

struct SecBufferDesc
{
    uint32_t ulVersion = SECBUFFER_VERSION;
    uint32_t cBuffers = 0;
    SecBuffer* pBuffers = nullptr;
};

struct SecPkgContext_StreamSizes
{
    uint32_t cbHeader = 0;
    uint32_t cbTrailer = 0;
    uint32_t cbMaximumMessage = 0;
    uint32_t cBuffers = 0;
    uint32_t cbBlockSize = 0;
};

// The protocol a finished handshake agreed (one SP_PROT_*_CLIENT bit); the
// algorithm fields are not filled.
struct SecPkgContext_ConnectionInfo
{
    uint32_t dwProtocol = 0;
    uint32_t aiCipher = 0;
    uint32_t dwCipherStrength = 0;
    uint32_t aiHash = 0;
    uint32_t dwHashStrength = 0;
    uint32_t aiExch = 0;
    uint32_t dwExchStrength = 0;
};

struct SecPkgInfoW
{
    uint32_t fCapabilities = 0;
    uint16_t wVersion = 0;
    uint16_t wRPCID = 0;
    uint32_t cbMaxToken = 0;
    const wchar_t* Name = nullptr;
    const wchar_t* Comment = nullptr;
};

// The TLS credentials request: which protocol versions, and flags. No client
// certificates, root stores or algorithm lists are offered by this provider.
struct SCHANNEL_CRED
{
    uint32_t dwVersion = 0;
    uint32_t cCreds = 0;
    uint32_t grbitEnabledProtocols = 0;
    uint32_t dwMinimumCipherStrength = 0;
    uint32_t dwMaximumCipherStrength = 0;
    uint32_t dwSessionLifespan = 0;
    uint32_t dwFlags = 0;
};

// Explicit NTLM credentials (wide texts, lengths in characters).
inline constexpr uint32_t SEC_WINNT_AUTH_IDENTITY_UNICODE = 2;
struct SEC_WINNT_AUTH_IDENTITY_W
{
    const wchar_t* User = nullptr;
    uint32_t UserLength = 0;
    const wchar_t* Domain = nullptr;
    uint32_t DomainLength = 0;
    const wchar_t* Password = nullptr;
    uint32_t PasswordLength = 0;
    uint32_t Flags = SEC_WINNT_AUTH_IDENTITY_UNICODE;
};

struct SecurityFunctionTableW
{
    SECURITY_STATUS (*AcquireCredentialsHandleW)(const wchar_t* principal, const wchar_t* package,
                                                 uint32_t credentialUse, void* logonId, void* authData,
                                                 void* getKeyFunction, void* getKeyArgument,
                                                 CredHandle* credentials, TimeStamp* expiry) = nullptr;
    SECURITY_STATUS (*FreeCredentialsHandle)(CredHandle* credentials) = nullptr;
    SECURITY_STATUS (*InitializeSecurityContextW)(CredHandle* credentials, CtxtHandle* context,
                                                  const wchar_t* targetName, uint32_t contextRequest,
                                                  uint32_t reserved1, uint32_t targetDataRep, SecBufferDesc* input,
                                                  uint32_t reserved2, CtxtHandle* newContext, SecBufferDesc* output,
                                                  uint32_t* contextAttributes, TimeStamp* expiry) = nullptr;
    SECURITY_STATUS (*DeleteSecurityContext)(CtxtHandle* context) = nullptr;
    // SECPKG_ATTR_STREAM_SIZES fills a SecPkgContext_StreamSizes;
    // SECPKG_ATTR_REMOTE_CERT_CONTEXT a const CertContext* that the caller
    // frees (Certificates.h); SECPKG_ATTR_CONNECTION_INFO a
    // SecPkgContext_ConnectionInfo.
    SECURITY_STATUS (*QueryContextAttributesW)(CtxtHandle* context, uint32_t attribute, void* buffer) = nullptr;
    SECURITY_STATUS (*FreeContextBuffer)(void* buffer) = nullptr;
    SECURITY_STATUS (*EncryptMessage)(CtxtHandle* context, uint32_t qop, SecBufferDesc* message,
                                      uint32_t sequence) = nullptr;
    SECURITY_STATUS (*DecryptMessage)(CtxtHandle* context, SecBufferDesc* message, uint32_t sequence,
                                      uint32_t* qop) = nullptr;
    SECURITY_STATUS (*QuerySecurityPackageInfoW)(const wchar_t* package, SecPkgInfoW** info) = nullptr;
};

using INIT_SECURITY_INTERFACE_W = SecurityFunctionTableW* (*)();

// Loading the security library by name. The system's loader knows the
// provider's library names ("Secur32.dll", "secur32.dll", "security.dll");
// it exports "InitSecurityInterfaceW". Tests give loaders of their own.
class ISecurityLibraryLoader
{
public:
    virtual ~ISecurityLibraryLoader() = default;
    // Null when the library cannot be loaded.
    virtual void* Load(const std::wstring& name) = 0;
    // Null when the library has no such entry point.
    virtual void* GetProc(void* module, const char* name) = 0;
    virtual void Free(void* module) = 0;
    // The error code of the calling thread's last failed Load or GetProc
    // (errno values).
    virtual uint32_t GetLastError() const = 0;
};

ISecurityLibraryLoader& SystemSecurityLibrary();
}
