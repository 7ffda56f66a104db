// The NTLM package of the security provider stand-in: the client's negotiate
// message, then the authenticate message for the server's challenge, made
// from the credentials given when they were acquired.

#include "platform/security/Ntlm.h"
#include "platform/security/RandomSource.h"
#include "platform/security/SecureWipe.h"
#include "platform/security/SspiPackage.h"

#include <chrono>

namespace platform::sspi
{
namespace
{
struct Identity
{
    std::wstring user;
    std::wstring domain;
    std::wstring password;

    ~Identity()
    {
        SecureWipe(user);
        SecureWipe(domain);
        SecureWipe(password);
    }
};

uint64_t FileTimeNow()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto units = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
    return 116444736000000000ull + static_cast<uint64_t>(units);
}

class CNtlmContext : public IPackageContext
{
public:
    explicit CNtlmContext(std::shared_ptr<const Identity> identity) : m_identity(std::move(identity)) {}

    SECURITY_STATUS Step(const uint8_t* input, size_t inputLength, std::vector<uint8_t>& output, uint32_t&,
                         size_t&) override
    {
        if (m_answered)
            return SEC_E_OUT_OF_SEQUENCE;
        ntlm::Challenge challenge;
        if (!input || !ntlm::ParseChallenge(input, inputLength, challenge))
            return SEC_E_INVALID_TOKEN;
        uint8_t clientChallenge[8];
        if (!GenerateRandomBytes(clientChallenge, sizeof clientChallenge))
            return SEC_E_INTERNAL_ERROR;
        if (!ntlm::AuthenticateMessage(challenge, m_identity->user, m_identity->domain, m_identity->password,
                                       clientChallenge, FileTimeNow(), output))
            return SEC_E_INTERNAL_ERROR;
        if (output.size() > kNtlmMaxToken)
        {
            output.clear();
            return SEC_E_INVALID_TOKEN;
        }
        m_answered = true;
        return SEC_E_OK;
    }

private:
    std::shared_ptr<const Identity> m_identity;
    bool m_answered = false;
};

class CNtlmCredentials : public IPackageCredentials
{
public:
    explicit CNtlmCredentials(std::shared_ptr<const Identity> identity) : m_identity(std::move(identity)) {}

    SECURITY_STATUS Start(const wchar_t*, std::unique_ptr<IPackageContext>& context, std::vector<uint8_t>& output,
                          uint32_t&) override
    {
        output = ntlm::NegotiateMessage();
        context = std::make_unique<CNtlmContext>(m_identity);
        return SEC_I_CONTINUE_NEEDED;
    }

private:
    std::shared_ptr<const Identity> m_identity;
};

std::wstring Text(const wchar_t* text, uint32_t length)
{
    return text ? std::wstring(text, length) : std::wstring();
}
}

SECURITY_STATUS AcquireNtlmCredentials(const SEC_WINNT_AUTH_IDENTITY_W* identity,
                                       std::unique_ptr<IPackageCredentials>& out)
{
    if (!identity || !identity->User || identity->UserLength == 0)
        return SEC_E_NO_CREDENTIALS;
    if (identity->Flags != SEC_WINNT_AUTH_IDENTITY_UNICODE)
        return SEC_E_UNKNOWN_CREDENTIALS;
    auto made = std::make_shared<Identity>();
    made->user = Text(identity->User, identity->UserLength);
    made->domain = Text(identity->Domain, identity->DomainLength);
    made->password = Text(identity->Password, identity->PasswordLength);
    out = std::make_unique<CNtlmCredentials>(std::move(made));
    return SEC_E_OK;
}
}
