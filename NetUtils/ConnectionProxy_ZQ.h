#pragma once
// Reaches a server through the gateway on its host: connects to the
// gateway's port of the destination host (443 in SSL mode, 80 in HTTP mode)
// and asks it, with the gateway proxy header, to redirect the connection to
// the server's real port. The header and the reply travel over the
// connection's end point, so under TLS they go inside the TLS channel.

#include "NetUtils/ConnectionProxy.h"

class CConnectionProxy_ZQ : public CConnectionProxy
{
public:
    static constexpr uint16_t kSslEscapePort = 443;
    static constexpr uint16_t kHttpEscapePort = 80;
    // The string resource with the gateway's display name.
    static constexpr uint32_t kGatewayNameResource = 27601;

    // SSL mode.
    explicit CConnectionProxy_ZQ(int32_t useMicrosoftTcpProvider);
    CConnectionProxy_ZQ(const CConnectionProxy_ZQ&) = default;

    void SetSslMode();
    void SetHttpMode();
    uint16_t GetEscapePort() const noexcept { return m_escapePort; }
    const std::wstring& GetGatewayName() const noexcept { return m_gatewayName; }

    std::unique_ptr<CConnectionProxy> Clone() const override;
    bool Connect(CLowLevelConnection& connection, const std::wstring& host, uint16_t port, uint32_t timeoutMs,
                 std::wstring& reason) override;
    bool Negotiate(CEndPoint& endPoint, const std::wstring& host, uint16_t port, uint32_t timeoutMs,
                   std::wstring& reason) override;
    std::wstring Describe() const override;
    bool Validate(std::wstring& text) const override;

private:
    // The text with "%1%" as the gateway's name and the further values.
    std::wstring Text(const wchar_t* format) const;

    uint16_t m_escapePort = kSslEscapePort;
    std::wstring m_gatewayName;
};
