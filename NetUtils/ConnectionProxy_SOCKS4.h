#pragma once
// Reaches a server through a SOCKS proxy with the SOCKS4 CONNECT request:
// in SOCKS4 mode the client resolves the destination and sends its IPv4
// address; in SOCKS4a mode the proxy resolves the host name the client
// sends. No authentication; nothing is exchanged after the proxy's reply.

#include "NetUtils/ConnectionProxy.h"
#include "platform/network/NameResolver.h"

#include <cstdint>
#include <string>
#include <vector>

class CConnectionProxy_SOCKS4 : public CConnectionProxy
{
public:
    static constexpr uint8_t kVersion = 4;
    static constexpr uint8_t kCommandConnect = 1;
    // The destination address that tells the proxy a host name follows.
    static constexpr uint32_t kHostNameFollows = 255;
    static constexpr uint32_t kReplySize = 8;
    // Reply codes.
    static constexpr uint8_t kGranted = 90;
    static constexpr uint8_t kRejected = 91;
    static constexpr uint8_t kNoIdentd = 92;
    static constexpr uint8_t kIdentdMismatch = 93;

    explicit CConnectionProxy_SOCKS4(int32_t useMicrosoftTcpProvider,
                                     platform::INameResolver& resolver = platform::SystemNameResolver());
    // Copies every field but the request bytes.
    CConnectionProxy_SOCKS4(const CConnectionProxy_SOCKS4& other);

    std::unique_ptr<CConnectionProxy> Clone() const override;
    bool Connect(CLowLevelConnection& connection, const std::wstring& host, uint16_t port, uint32_t timeoutMs,
                 std::wstring& reason) override;
    // Always true: nothing follows the reply.
    bool Negotiate(CEndPoint& endPoint, const std::wstring& host, uint16_t port, uint32_t timeoutMs,
                   std::wstring& reason) override;
    std::wstring Describe() const override;
    bool Validate(std::wstring& text) const override;
    // SOCKS4a mode keeps the host name for the proxy; SOCKS4 mode resolves it
    // here (false, with the socket error WSAEINVAL and nothing changed, when
    // it does not resolve).
    virtual bool SetDestination(const std::wstring& host, uint16_t port);

    void SetSocks4a(bool on);
    bool IsSocks4a() const noexcept { return m_socks4a; }
    uint16_t GetDestinationPort() const noexcept { return m_destinationPort; }
    // IPv4 in host byte order.
    uint32_t GetDestinationAddress() const noexcept { return m_destinationAddress; }
    const std::wstring& GetDestinationHost() const noexcept { return m_destinationHost; }
    // The request bytes of the last Connect.
    const std::vector<uint8_t>& GetRequest() const noexcept { return m_request; }
    // Builds the request bytes for the destination set now.
    void BuildRequest();

private:
    uint8_t m_version = kVersion;
    bool m_socks4a = false;
    uint8_t m_command = kCommandConnect;
    uint16_t m_destinationPort = 0;
    uint32_t m_destinationAddress = 0;
    std::wstring m_userId;
    std::wstring m_destinationHost;
    std::vector<uint8_t> m_request;
    platform::INameResolver* m_resolver;
};
