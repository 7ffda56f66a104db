#pragma once
// Reaches a server through an HTTP proxy with the CONNECT method. The tunnel
// always goes to port 443 of the destination host, where the gateway
// listens; once it stands, the gateway proxy header asks the gateway to
// redirect the connection to the server's real port. The proxy may ask for
// credentials: Basic credentials are sent with the request when a login is
// configured, NTLM is answered when the proxy asks for it.
//
// The proxy's reply is read to the end of its header (never past it, so the
// bytes that follow stay for the tunnel) and only a 200 status grants the
// tunnel. Credentials belong to the proxy they were configured for: when the
// proxy address changes after the login was set, they are not sent to the
// new proxy, which then counts as having no login.

#include "NetUtils/ConnectionProxy.h"

#include <cstdint>
#include <string>

class CConnectionProxy_HTTP : public CConnectionProxy
{
public:
    // The port every tunnel is asked for: the gateway's.
    static constexpr uint16_t kTunnelPort = 443;

    explicit CConnectionProxy_HTTP(int32_t useMicrosoftTcpProvider);
    CConnectionProxy_HTTP(const CConnectionProxy_HTTP& other);
    ~CConnectionProxy_HTTP() override;

    std::unique_ptr<CConnectionProxy> Clone() const override;
    bool Connect(CLowLevelConnection& connection, const std::wstring& host, uint16_t port, uint32_t timeoutMs,
                 std::wstring& reason) override;
    bool Negotiate(CEndPoint& endPoint, const std::wstring& host, uint16_t port, uint32_t timeoutMs,
                   std::wstring& reason) override;
    std::wstring Describe() const override;
    bool Validate(std::wstring& text) const override;
    virtual bool SetDestination(const std::wstring& host, uint16_t port);

    // With the flag set the credentials are kept for the proxy address set
    // now; without it both are emptied.
    void SetLogin(bool required, const std::wstring& user, const std::wstring& password);
    bool IsLoginRequired() const noexcept { return m_loginRequired; }
    const std::wstring& GetUserName() const noexcept { return m_userName; }
    const std::wstring& GetDestinationHost() const noexcept { return m_destinationHost; }
    uint16_t GetDestinationPort() const noexcept { return m_destinationPort; }

    // The text after the first realm=" up to the next double quotation mark.
    static std::wstring GetRealm(const std::wstring& text);

private:
    enum class Pass
    {
        First,
        Second
    };
    // The credentials may go to the proxy set now.
    bool HasCredentialsForProxy() const;
    bool ReadReply(CLowLevelConnection& connection, uint32_t timeoutMs, Pass pass);
    bool ConnectNtlm(CLowLevelConnection& connection, uint32_t timeoutMs, const std::string& statusLine);
    // Sends the request text; false when it did not all go.
    bool SendRequest(CLowLevelConnection& connection, const std::string& request, uint32_t timeoutMs);
    std::wstring ProxyText(const wchar_t* format) const;
    std::wstring Rejection(const std::string& statusLine) const;

    std::wstring m_destinationHost;
    uint16_t m_destinationPort = 0;
    bool m_loginRequired = false;
    std::wstring m_userName;
    std::wstring m_password;
    // The proxy the credentials were configured for.
    std::wstring m_loginProxyHost;
    uint16_t m_loginProxyPort = 0;
};
