#pragma once
// TLS sessions. CClientSession runs the client side of the TLS handshake for
// one connection attempt: it acquires client credentials for TLS 1.0 with
// manual validation (the server's certificate is judged later by the
// certificate checker) and no client certificate, and Connect hands back the
// channel that carries the application data.
//
// A session is used by one connection thread; channels outlive it.

#include "NetUtils/SecureChannel.h"
#include "NetUtils/SecurityLibraryHandle.h"
#include "NetUtils/Stream.h"

#include <memory>
#include <string>

namespace ssl
{
class CSession
{
public:
    // Loads the security library (throws the library handle's exception).
    explicit CSession(platform::sspi::ISecurityLibraryLoader& loader = platform::sspi::SystemSecurityLibrary())
        : m_library(std::make_shared<impl::CSecurityLibraryHandle>(loader))
    {
    }
    // Runs the handshake over the stream; throws on failure.
    virtual std::unique_ptr<CSecureChannel> Connect(std::shared_ptr<CStream> stream) = 0;
    virtual ~CSession() = default;
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;

protected:
    std::shared_ptr<impl::CSecurityLibraryHandle> m_library;
};

class CClientSession : public CSession
{
public:
    // The protocols and flags of the credentials request: TLS 1.0 to 1.3, the
    // highest the server speaks preferred.
    static constexpr uint32_t kEnabledProtocols =
        platform::sspi::SP_PROT_TLS1_CLIENT | platform::sspi::SP_PROT_TLS1_1_CLIENT |
        platform::sspi::SP_PROT_TLS1_2_CLIENT | platform::sspi::SP_PROT_TLS1_3_CLIENT;
    static constexpr uint32_t kCredentialFlags =
        platform::sspi::SCH_CRED_MANUAL_CRED_VALIDATION | platform::sspi::SCH_CRED_NO_DEFAULT_CREDS;
    static constexpr uint32_t kRequestFlags =
        platform::sspi::ISC_REQ_REPLAY_DETECT | platform::sspi::ISC_REQ_SEQUENCE_DETECT |
        platform::sspi::ISC_REQ_CONFIDENTIALITY | platform::sspi::ISC_REQ_ALLOCATE_MEMORY |
        platform::sspi::ISC_REQ_EXTENDED_ERROR | platform::sspi::ISC_REQ_STREAM;
    // One TLS record: the largest body and its header.
    static constexpr int32_t kInputSize = 16389;

    // The server name is the handshake's target name. Throws XSession when
    // the credentials are refused.
    explicit CClientSession(const std::wstring& serverName,
                            platform::sspi::ISecurityLibraryLoader& loader = platform::sspi::SystemSecurityLibrary());
    ~CClientSession() override;

    std::unique_ptr<CSecureChannel> Connect(std::shared_ptr<CStream> stream) override;
    // The target name of the handshakes that start from now on.
    void SetServerName(const std::wstring& serverName) { m_serverName = serverName; }

private:
    std::wstring m_serverName;
    platform::sspi::CredHandle m_credentials;
};
}
