#include "NetUtils/SslErrors.h"

#include "NetUtils/SslLogger.h"

namespace ssl
{
namespace
{
using namespace platform::sspi;

struct StatusText
{
    SECURITY_STATUS status;
    const wchar_t* text;
};

// Every status of the provider interface that has a text of its own.
constexpr StatusText kStatusTexts[] = {
    {SEC_E_OK, L"The operation completed successfully."},
    {SEC_I_CONTINUE_NEEDED,
     L"The function completed successfully, but you must call this function again to complete the context."},
    {SEC_I_COMPLETE_NEEDED, L"The function completed successfully, but the token must be completed before it is "
                            L"sent."},
    {SEC_I_COMPLETE_AND_CONTINUE, L"The function completed successfully, but the token must be completed and the "
                                  L"function called again."},
    {SEC_I_LOCAL_LOGON, L"The logon was completed, but no network authority was available; the logon used "
                        L"locally known information."},
    {SEC_I_CONTEXT_EXPIRED,
     L"The message sender has finished using the connection and has initiated a shutdown. For information about "
     L"initiating or recognizing a shutdown, see Shutting Down an Schannel Connection."},
    {SEC_I_INCOMPLETE_CREDENTIALS, L"The credentials supplied were not complete and could not be verified. "
                                   L"Additional information can be returned from the context."},
    {SEC_I_RENEGOTIATE, L"The context data must be renegotiated with the peer."},
    {SEC_I_NO_LSA_CONTEXT, L"There is no security authority context associated with this context."},
    {SEC_E_INSUFFICIENT_MEMORY, L"Not enough memory is available to complete the request."},
    {SEC_E_INVALID_HANDLE, L"The handle passed to the function is not valid."},
    {SEC_E_UNSUPPORTED_FUNCTION, L"The function requested is not supported."},
    {SEC_E_TARGET_UNKNOWN, L"The specified target is unknown or unreachable."},
    {SEC_E_INTERNAL_ERROR, L"An error occurred that did not map to an SSPI error code."},
    {SEC_E_SECPKG_NOT_FOUND, L"The security package was not recognized."},
    {SEC_E_NOT_OWNER, L"The caller is not the owner of the desired credentials."},
    {SEC_E_CANNOT_INSTALL, L"The security package failed to initialize and cannot be installed."},
    {SEC_E_INVALID_TOKEN, L"The token passed to the function is not valid."},
    {SEC_E_CANNOT_PACK, L"The security package is not able to marshal the logon buffer."},
    {SEC_E_QOP_NOT_SUPPORTED, L"The per-message quality of protection is not supported by the security package."},
    {SEC_E_NO_IMPERSONATION, L"The security context does not allow impersonation of the client."},
    {SEC_E_LOGON_DENIED, L"The logon attempt failed."},
    {SEC_E_UNKNOWN_CREDENTIALS, L"The credentials supplied to the package were not recognized."},
    {SEC_E_NO_CREDENTIALS, L"No credentials are available."},
    {SEC_E_MESSAGE_ALTERED, L"The message supplied for verification has been altered."},
    {SEC_E_OUT_OF_SEQUENCE, L"The message supplied for verification is out of sequence."},
    {SEC_E_NO_AUTHENTICATING_AUTHORITY, L"No authority could be contacted for authentication."},
    {SEC_E_BAD_PKGID, L"The requested security package does not exist."},
    {SEC_E_CONTEXT_EXPIRED, L"The context has expired and can no longer be used."},
    {SEC_E_INCOMPLETE_MESSAGE, L"The message supplied was incomplete. The signature was not verified."},
    {SEC_E_INCOMPLETE_CREDENTIALS, L"The credentials supplied were not complete and could not be verified."},
    {SEC_E_BUFFER_TOO_SMALL, L"The buffers supplied to the function were too small."},
    {SEC_E_WRONG_PRINCIPAL, L"The target principal name is incorrect."},
    {SEC_E_TIME_SKEW, L"The clocks of the client and the server machines are too far apart."},
    {SEC_E_UNTRUSTED_ROOT, L"The certificate chain was issued by an authority that is not trusted."},
    {SEC_E_ILLEGAL_MESSAGE, L"The message received was unexpected or badly formatted."},
    {SEC_E_CERT_UNKNOWN, L"An unknown error occurred while processing the certificate."},
    {SEC_E_CERT_EXPIRED, L"The received certificate has expired."},
    {SEC_E_ENCRYPT_FAILURE, L"The specified data could not be encrypted."},
    {SEC_E_DECRYPT_FAILURE, L"The specified data could not be decrypted."},
    {SEC_E_ALGORITHM_MISMATCH,
     L"The client and server cannot communicate because they do not possess a common algorithm."},
    {SEC_E_SECURITY_QOS_FAILED, L"The security context could not be established because of a failure in the "
                                L"requested quality of service."},
    {SEC_E_UNFINISHED_CONTEXT_DELETED, L"A security context was deleted before the context was completed."},
    {SEC_E_NO_TGT_REPLY, L"The client is trying to negotiate a context and the server requires user-to-user but "
                         L"did not send a ticket reply."},
    {SEC_E_NO_IP_ADDRESSES, L"Unable to accomplish the requested task because the local machine does not have any "
                            L"IP addresses."},
    {SEC_E_WRONG_CREDENTIAL_HANDLE, L"The supplied credential handle does not match the credential associated with "
                                    L"the security context."},
    {SEC_E_CRYPTO_SYSTEM_INVALID, L"The cryptographic system or checksum function is not valid."},
    {SEC_E_MAX_REFERRALS_EXCEEDED, L"The number of maximum ticket referrals has been exceeded."},
    {SEC_E_MUST_BE_KDC, L"The local machine must be a key distribution centre and it is not."},
    {SEC_E_STRONG_CRYPTO_NOT_SUPPORTED, L"The other end of the security negotiation requires strong cryptography, "
                                        L"but it is not supported on the local machine."},
    {SEC_E_TOO_MANY_PRINCIPALS, L"The key distribution centre reply contained more than one principal name."},
    {SEC_E_NO_PA_DATA, L"Expected to find pre-authentication data for an encryption type hint, but did not."},
    {SEC_E_PKINIT_NAME_MISMATCH, L"The client certificate does not contain a valid user principal name, or does "
                                 L"not match the client name in the logon request."},
    {SEC_E_SMARTCARD_LOGON_REQUIRED, L"Smart card logon is required and was not used."},
    {SEC_E_SHUTDOWN_IN_PROGRESS, L"A system shutdown is in progress."},
    {SEC_E_KDC_INVALID_REQUEST, L"An invalid request was sent to the key distribution centre."},
    {SEC_E_KDC_UNABLE_TO_REFER, L"The key distribution centre was unable to generate a referral for the service "
                                L"requested."},
    {SEC_E_KDC_UNKNOWN_ETYPE, L"The encryption type requested is not supported by the key distribution centre."},
    {SEC_E_UNSUPPORTED_PREAUTH, L"An unsupported pre-authentication mechanism was presented to the key "
                                L"distribution service."},
    {SEC_E_DELEGATION_REQUIRED, L"The requested operation cannot be completed because the computer must be trusted "
                                L"for delegation."},
    {SEC_E_BAD_BINDINGS, L"The client's supplied channel bindings were incorrect."},
    {SEC_E_MULTIPLE_ACCOUNTS, L"The received certificate was mapped to multiple accounts."},
    {SEC_E_NO_KERB_KEY, L"No Kerberos key was found."},
    {SEC_E_CERT_WRONG_USAGE, L"The certificate is not valid for the requested usage."},
    {SEC_E_DOWNGRADE_DETECTED, L"The system detected a possible attempt to compromise security."},
    {SEC_E_SMARTCARD_CERT_REVOKED, L"The smart card certificate used for authentication has been revoked."},
    {SEC_E_ISSUING_CA_UNTRUSTED, L"An untrusted certificate authority was detected while processing the "
                                 L"certificate used for authentication."},
    {SEC_E_REVOCATION_OFFLINE_C, L"The revocation status of the certificate used for authentication could not be "
                                 L"determined."},
    {SEC_E_PKINIT_CLIENT_FAILURE, L"The certificate used for authentication is not trusted."},
    {SEC_E_SMARTCARD_CERT_EXPIRED, L"The smart card certificate used for authentication has expired."},
    {SEC_E_NO_S4U_PROT_SUPPORT, L"The Kerberos subsystem encountered an error: a service for user protocol request "
                                L"was made against a domain controller that does not support it."},
    {SEC_E_CROSSREALM_DELEGATION_FAILURE, L"An attempt was made by this server to make a Kerberos constrained "
                                          L"delegation request for a target outside the server's realm."},
    {SEC_E_REVOCATION_OFFLINE_KDC, L"The revocation status of the domain controller certificate used for smart card "
                                   L"authentication could not be determined."},
    {SEC_E_ISSUING_CA_UNTRUSTED_KDC, L"An untrusted certificate authority was detected while processing the domain "
                                     L"controller certificate used for authentication."},
    {SEC_E_KDC_CERT_EXPIRED, L"The domain controller certificate used for smart card logon has expired."},
    {SEC_E_KDC_CERT_REVOKED, L"The domain controller certificate used for smart card logon has been revoked."},
};
static_assert(sizeof kStatusTexts / sizeof kStatusTexts[0] == 76);
}

const wchar_t* GetSecurityStatusText(SECURITY_STATUS status) noexcept
{
    for (const StatusText& row : kStatusTexts)
    {
        if (row.status == status)
            return row.text;
    }
    return L"(Unrecognised error value)";
}

std::wstring FormatSecurityStatus(SECURITY_STATUS status)
{
    return L"[" + std::to_wstring(static_cast<uint32_t>(status)) + L"] " + GetSecurityStatusText(status);
}

ILogger& GetLogger() noexcept
{
    static CNullLogger logger;
    return logger;
}

CLogLine::~CLogLine()
{
    try
    {
        if (m_level == 0)
            GetLogger().LogLevel0(m_text.str());
        else
            GetLogger().LogLevel1(m_text.str());
    }
    catch (...)
    {
        // Diagnostic lines never fail.
    }
}
}
