#include "NetUtils/SSPIAuthenticator.h"

#include "foundation/OsVersion.h"
#include "platform/security/SecureWipe.h"

#include <cstring>

using namespace platform::sspi;

CSSPIAuthenticator::CSSPIAuthenticator(ISecurityLibraryLoader& loader) : m_loader(loader), m_token(1, 0) {}

CSSPIAuthenticator::~CSSPIAuthenticator()
{
    Release();
}

void CSSPIAuthenticator::Release()
{
    if (m_table)
    {
        if (!IsEmptyHandle(m_context))
            m_table->DeleteSecurityContext(&m_context);
        if (!IsEmptyHandle(m_credentials))
            m_table->FreeCredentialsHandle(&m_credentials);
    }
    m_context = CtxtHandle();
    m_credentials = CredHandle();
    m_table = nullptr;
    if (m_module)
        m_loader.Free(m_module);
    m_module = nullptr;
}

bool CSSPIAuthenticator::Initialize(int mode, const std::wstring& user, const std::wstring& password)
{
    Release();
    if (mode != kModeNtlm || user.empty())
        return false;
    m_module = m_loader.Load(IsWindowsNT4() ? L"security.dll" : L"secur32.dll");
    if (!m_module)
        return false;
    auto init = reinterpret_cast<INIT_SECURITY_INTERFACE_W>(m_loader.GetProc(m_module, "InitSecurityInterfaceW"));
    m_table = init ? init() : nullptr;
    if (!m_table)
    {
        Release();
        return false;
    }
    SecPkgInfoW* info = nullptr;
    if (m_table->QuerySecurityPackageInfoW(m_package.c_str(), &info) != SEC_E_OK || !info)
    {
        Release();
        return false;
    }
    m_maxToken = info->cbMaxToken;
    m_table->FreeContextBuffer(info);

    // "DOMAIN\user" names the domain; a plain name has none.
    const size_t slash = user.find(L'\\');
    std::wstring domain = slash == std::wstring::npos ? std::wstring() : user.substr(0, slash);
    std::wstring name = slash == std::wstring::npos ? user : user.substr(slash + 1);
    std::wstring secret = password;
    SEC_WINNT_AUTH_IDENTITY_W identity;
    identity.User = name.c_str();
    identity.UserLength = static_cast<uint32_t>(name.size());
    identity.Domain = domain.c_str();
    identity.DomainLength = static_cast<uint32_t>(domain.size());
    identity.Password = secret.c_str();
    identity.PasswordLength = static_cast<uint32_t>(secret.size());
    TimeStamp expiry;
    const SECURITY_STATUS status = m_table->AcquireCredentialsHandleW(nullptr, m_package.c_str(),
                                                                     SECPKG_CRED_OUTBOUND, nullptr, &identity,
                                                                     nullptr, nullptr, &m_credentials, &expiry);
    platform::SecureWipe(secret);
    if (status != SEC_E_OK)
    {
        m_credentials = CredHandle();
        Release();
        return false;
    }
    // Room for the Base64 form of the largest token and a terminator.
    m_token.assign((m_maxToken + 2) / 3 * 4 + 1, 0);
    m_tokenLength = 0;
    return true;
}

const char* CSSPIAuthenticator::GetToken() const
{
    return m_token.data();
}

bool CSSPIAuthenticator::MakeToken(SecBufferDesc* input)
{
    if (!m_table)
        return false;
    std::vector<uint8_t> bytes(m_maxToken);
    SecBuffer buffer{m_maxToken, SECBUFFER_TOKEN, bytes.data()};
    SecBufferDesc output{SECBUFFER_VERSION, 1, &buffer};
    uint32_t attributes = 0;
    TimeStamp expiry;
    const bool first = input == nullptr;
    const SECURITY_STATUS status = m_table->InitializeSecurityContextW(
        &m_credentials, first ? nullptr : &m_context, nullptr, 0, 0, SECURITY_NATIVE_DREP, input, 0,
        first ? &m_context : nullptr, &output, &attributes, &expiry);
    if (status != (first ? SEC_I_CONTINUE_NEEDED : SEC_E_OK) || buffer.cbBuffer > m_maxToken)
        return false;
    CBase64Codec codec;
    codec.Encode(bytes.data(), buffer.cbBuffer);
    size_t length = 0;
    const char* text = codec.GetEncoded(length);
    if (length + 1 > m_token.size())
        return false;
    std::memcpy(m_token.data(), text, length);
    m_token[length] = 0;
    m_tokenLength = length;
    return true;
}

bool CSSPIAuthenticator::FirstToken()
{
    if (m_table && !IsEmptyHandle(m_context))
    {
        m_table->DeleteSecurityContext(&m_context);
        m_context = CtxtHandle();
    }
    return MakeToken(nullptr);
}

bool CSSPIAuthenticator::NextToken(size_t challengeLength, const char* challenge)
{
    if (!m_table || IsEmptyHandle(m_context) || !challenge)
        return false;
    CBase64Codec codec;
    if (!codec.Decode(challenge, challengeLength))
        return false;
    size_t length = 0;
    const uint8_t* decoded = codec.GetDecoded(length);
    if (length == 0 || length > 0xFFFFFFFF)
        return false;
    std::vector<uint8_t> bytes(decoded, decoded + length);
    SecBuffer buffer{static_cast<uint32_t>(length), SECBUFFER_TOKEN, bytes.data()};
    SecBufferDesc input{SECBUFFER_VERSION, 1, &buffer};
    return MakeToken(&input);
}
