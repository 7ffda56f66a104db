#pragma once
// NTLM authentication towards an HTTP proxy through the security provider:
// the first (negotiate) token and, from the proxy's challenge, the answering
// token, each as Base64 text to put after "Proxy-Authorization: NTLM ".
//
// It authenticates only with the credentials it is given, those configured
// for the proxy being asked: the logged-on user's own credentials are never
// offered to a proxy. One authenticator serves one connection attempt.

#include "NetUtils/Base64Codec.h"
#include "platform/security/Sspi.h"

#include <string>
#include <vector>

class CSSPIAuthenticator
{
public:
    static constexpr int kModeNtlm = 0;

    explicit CSSPIAuthenticator(
        platform::sspi::ISecurityLibraryLoader& loader = platform::sspi::SystemSecurityLibrary());
    // Releases the context, the credentials and the library.
    virtual ~CSSPIAuthenticator();
    CSSPIAuthenticator(const CSSPIAuthenticator&) = delete;
    CSSPIAuthenticator& operator=(const CSSPIAuthenticator&) = delete;

    // Mode 0 only: the NTLM package with the user ("DOMAIN\user" or "user")
    // and password. False without a user name, for any other mode, or when
    // the library or the package is missing; the object is then unusable.
    virtual bool Initialize(int mode, const std::wstring& user, const std::wstring& password);
    // The current token as zero-terminated Base64 text; empty before the first.
    virtual const char* GetToken() const;
    virtual bool FirstToken();
    // The Base64 challenge text that followed "Proxy-Authenticate: NTLM ".
    virtual bool NextToken(size_t challengeLength, const char* challenge);

private:
    bool MakeToken(platform::sspi::SecBufferDesc* input);
    void Release();

    platform::sspi::ISecurityLibraryLoader& m_loader;
    platform::sspi::CredHandle m_credentials;
    platform::sspi::CtxtHandle m_context;
    platform::sspi::SecurityFunctionTableW* m_table = nullptr;
    uint32_t m_maxToken = 0;
    size_t m_tokenLength = 0;
    std::wstring m_package = platform::sspi::kNtlmPackageName;
    std::vector<char> m_token;
    void* m_module = nullptr;
};
